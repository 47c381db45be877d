#pragma once
// The complex order window's two settings pages: "Style" ("/COEStyle.htm"), its own colours
// and fonts, written into the window at every change and put back on Cancel; and "Defaults"
// ("/COEDefs.htm"), the trading section's complex-order defaults every window starts from,
// written when the dialog saves. User-interface thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The grid units first: the HTML page base declares an RpRect of its own.
#include "ui/grid/GridUnits.h"
#include "config/StyleText.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/StyleFormPage.h"

namespace nbui::options {

class NBComplexOptionOrderEntryWnd;

class QVFormWindowsCOEStyle : public nbui::html::StyleFormPage {
 public:
  static constexpr const char* kPage = "/COEStyle.htm";

  QVFormWindowsCOEStyle(NBComplexOptionOrderEntryWnd& window, plat::CWnd* parent);
  ~QVFormWindowsCOEStyle() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;

  void ApplyStyleToWindow() override;
  void ReadStyleFromWindow() override;

  NBComplexOptionOrderEntryWnd& window;
  // (key, text) of the 21 settings as they were when the page was made.
  std::vector<std::pair<std::string, std::string>> snapshot;
  // The label font as the order entry part of a style keeps it.
  nbconfig::OEUIStyle labelStyle{0x64E164, 0x3232FF};
  nbui::html::HTMLEventSinkMap<QVFormWindowsCOEStyle> sinks;
  int32_t busy = 0;

 private:
  void ApplyToWindow();
};

class QVFormWindowsCOEDefsHTML : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/COEDefs.htm";
  // 0 before the page is filled, 1 once filled, 2 while saving.
  enum Mode : int32_t { kInit = 0, kFilled = 1, kSaving = 2 };
  // The error label's colours: hidden in the page's background, shown in yellow.
  static constexpr COLORREF kErrorHidden = RGB(107, 132, 115), kErrorShown = RGB(255, 255, 0);

  QVFormWindowsCOEDefsHTML(NBComplexOptionOrderEntryWnd& window, plat::CWnd* parent);
  ~QVFormWindowsCOEDefsHTML() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override;
  void OnReady() override;
  void UpdateHTMLFromConfig() override { LoadHtml(); }
  void UpdateConfigFromHTML() override;
  void LoadHtml();

  // The time-in-force choices (text, code); GTC only with the right.
  static std::vector<std::pair<std::string, int32_t>> TifChoices(bool gtcAllowed);
  // A route list's text split at ","; empty pieces are dropped.
  static std::vector<std::string> Routes(const std::string& text);

  NBComplexOptionOrderEntryWnd& window;
  int32_t mode = kInit;
  int32_t busy = 0;
};

// The pages inside the window's settings dialog.
class COEStyleSettingsPage : public frame::FormHostPage<QVFormWindowsCOEStyle> {
 public:
  static constexpr UINT kTemplate = 11421;
  explicit COEStyleSettingsPage(NBComplexOptionOrderEntryWnd& window);
};

class COEDefaultsSettingsPage : public frame::FormHostPage<QVFormWindowsCOEDefsHTML> {
 public:
  static constexpr UINT kTemplate = 11422;
  explicit COEDefaultsSettingsPage(NBComplexOptionOrderEntryWnd& window);
  // A zero quantity keeps the page.
  bool OKToCloseOut() override { return !form || form->OKToCloseOut(); }
};

}  // namespace nbui::options
