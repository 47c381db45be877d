#pragma once
// The "Filters" page of a time and sales window: the market centres whose prints the window
// shows (all of them when none or every one is checked), the hidden quote sources list, and
// the program-wide switch that shows prints of markets the configuration does not list.
#include <memory>
#include <set>
#include <string>

#include "ui/controls/CheckListBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace nbui::quote {

class QVTimeAndSalesWnd;

class QVFormWindowsTimeAndSales : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1108;
  static constexpr int kCentersList = 11002, kSourcesList = 11003, kShowOtherBox = 31661;

  QVFormWindowsTimeAndSales(QVTimeAndSalesWnd& window, plat::CWnd* parent);
  ~QVFormWindowsTimeAndSales() override;

  BOOL OnInitDialog() override;
  // From the window's settings into the page, and back.
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;

  static void RegisterTemplate();

  QVTimeAndSalesWnd& window;
  nbui::controls::CheckListBox sourcesList;
  std::set<std::string> allSources{"ISLD"};
  nbui::controls::CheckListBox centersList;
  std::set<std::string> allCenters;
  nbui::controls::QVCheckBox showOtherBox;
};

// The page inside the window's settings dialog: hosts the form and saves it with the dialog.
class TimeAndSalesFiltersPage : public nbui::frame::FormHostPage<QVFormWindowsTimeAndSales> {
 public:
  static constexpr UINT kTemplate = 11397;
  TimeAndSalesFiltersPage(QVTimeAndSalesWnd& window, plat::CWnd* parent);
};

}  // namespace nbui::quote
