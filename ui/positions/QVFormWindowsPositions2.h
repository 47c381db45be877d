#pragma once
// The positions window's "Display" page: eight check boxes over the window's own settings
// (closed, hidden, mock and phantom positions shown, the link filter, the three window sum
// rows). Loading and saving the page read and write the window's settings; the window then
// applies them. User-interface thread only.
#include <array>
#include <memory>

#include "ui/controls/QVCheckBox.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::positions {

class QVPositionsWnd2;

class QVFormWindowsPositions2 : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1105;
  static constexpr int kShowClosed = 10617, kShowHidden = 10618, kShowMock = 11135, kShowPhantom = 11134,
                       kLinkFilter = 11250, kSummarizeAll = 10614, kSummarizeLong = 10615, kSummarizeShort = 10616;
  static constexpr int kIds[8] = {kShowClosed, kShowHidden, kShowMock, kShowPhantom,
                                  kLinkFilter, kSummarizeAll, kSummarizeLong, kSummarizeShort};
  static constexpr const char* kKeys[8] = {"SHCL", "SHHI", "SMP", "SHPH", "LF", "SUMF", "SUML", "SUMS"};

  QVFormWindowsPositions2(QVPositionsWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsPositions2() override;
  static const plat::DialogTemplate& Template();

  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  QVPositionsWnd2& window;
  std::array<std::unique_ptr<nbui::controls::QVCheckBox>, 8> boxes;
};

// Hosts the page in the settings dialog.
class PositionsSettingsPage : public frame::FormHostPage<QVFormWindowsPositions2> {
 public:
  static constexpr UINT kTemplate = 21105;
  explicit PositionsSettingsPage(QVPositionsWnd2& window);
};

}  // namespace nbui::positions
