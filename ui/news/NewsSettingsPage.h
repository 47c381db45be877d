#pragma once
// The news window's "News" page: the age limit "DAYS" and the headlines asked of the server
// "HDLS", each a combo of fixed choices, edited on copies and written back on save.
// User-interface thread only.
#include <memory>

#include "config/ValueAtomic.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::news {

class QVNewsWnd2;

class QVFormWindowsNews2 : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1096;
  static constexpr int kDays = 10783, kHeadlines = 10784;

  QVFormWindowsNews2(QVNewsWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsNews2() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QVNewsWnd2& window;
  nbconfig::ValueAtomic<long> days{30}, headlines{50};
  nbui::controls::ColoredComboBox daysCombo, headlinesCombo;

  DECLARE_MESSAGE_MAP()
};

class NewsSettingsPage : public frame::FormHostPage<QVFormWindowsNews2> {
 public:
  static constexpr UINT kTemplate = 11389;
  explicit NewsSettingsPage(QVNewsWnd2& window);
};

}  // namespace nbui::news
