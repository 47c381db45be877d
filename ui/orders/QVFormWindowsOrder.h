#pragma once
// The orders window's "Display" page: which order states the window shows, untriggered
// trigger orders (test mode only), the link filter, and the twelve row colours. Every change
// goes into the window's settings at once and the window applies them; Cancel restores the
// settings the window had when the page was made. User-interface thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "ui/controls/Colors.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/ShadeButton.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/grid/WeakCallbackList.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::orders {

class QVOrderWnd;

class QVFormWindowsOrder : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1104;
  static constexpr int kShowActive = 10609, kShowExecuted = 10611, kShowCancelled = 10610, kShowTriggered = 10612,
                       kLinkFilter = 11249, kFirstSwatch = 11333, kLastSwatch = 11344, kReset = 6;
  static constexpr COLORREF kPageColour = nbui::controls::Colors::kPageColour;
  static constexpr COLORREF kRefused = 0xFF000000;

  QVFormWindowsOrder(QVOrderWnd& window, plat::CWnd* parent);
  ~QVFormWindowsOrder() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  // The controls from the window (LoadPage).
  void InitValues(nbconfig::QVConfig* config) override;
  // The controls into the window, which applies them (SavePage).
  void PassValues(nbconfig::QVConfig* config) override;
  // Puts back the six settings the window had when the page was made.
  bool OKToCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);

  void PickColour(int swatch);
  void ResetColours();
  // "a Pending Buy order", ... by swatch index (state × 3 + side).
  static std::string SwatchName(int index);
  // The swatch index of a state and side: 4 × side + state, as the template numbers them.
  static int SwatchIndexOfControl(int controlId);

  // The colour picker: colour in, chosen colour out (kRefused for none); tests set their own.
  std::function<COLORREF(COLORREF start, const std::string& name)> runColourPicker;

  QVOrderWnd& window;
  std::array<std::unique_ptr<nbui::controls::QVCheckBox>, 5> boxes;  // SA, SE, SC, ST, LF
  nbui::controls::CShadeButtonST resetButton;
  std::array<plat::CButton, 12> swatches;
  std::array<COLORREF, 12> colours{};  // state × 3 + side
  std::array<plat::RECT, 12> swatchRects{};
  std::array<std::string, 6> savedTexts;  // SA, SE, SC, ST, LF, OC as the page found them
  std::shared_ptr<nbui::grid::CallbackListener> listener;

  DECLARE_MESSAGE_MAP()

 private:
  void RepaintSwatch(int index);
  void TellOthersAndApply();
};

// Hosts the page in the settings dialog; Cancel reaches the page.
class OrderSettingsPage : public frame::FormHostPage<QVFormWindowsOrder> {
 public:
  static constexpr UINT kTemplate = 21104;
  explicit OrderSettingsPage(QVOrderWnd& window);
  bool OKToCancel() override { return !form || form->OKToCancel(); }
};

}  // namespace nbui::orders
