#pragma once
// The order ticket's design page ("Style"): the window's colours, side colours and fonts, the
// order buttons' three shared switches and the named styles. Every change is saved at once
// and reaches every open order entry window; Cancel puts back what the page found.
// User-interface thread only.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ui/html/HtmlEvents.h"
#include "ui/html/StyleFormPage.h"

namespace nbui::orderentry {

class QVFormWindowsOE4Design : public nbui::html::StyleFormPage {
 public:
  static constexpr const char* kPage = "/OE4Design.htm";
  // The sixteen design keys of the window's settings.
  static const std::vector<const char*> kDesignKeys;

  QVFormWindowsOE4Design(frame::ConfigEmbed* embed, plat::CWnd* parent);
  ~QVFormWindowsOE4Design() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void ApplyStyleToWindow() override;
  void ReadStyleFromWindow() override;

  // Whether the font samples show the sell side: the settings are a window's whose ticket sells.
  bool PreviewSellSide() const;

  // (key, text) of the design values as the page found them, and the three shared switches.
  std::vector<std::pair<std::string, std::string>> snapshot;
  bool goButtonAtOpen = true, solidButtonsAtOpen = false, buyRightAtOpen = true;
  nbui::html::HTMLEventSinkMap<QVFormWindowsOE4Design> sinks;
  int32_t busy = 0;
  // Reloads the page when another page of the same settings saved.
  std::shared_ptr<std::function<void()>> reload;
  // A size of 0 (fitted to the window) shows the samples at this size, which a save leaves out.
  static constexpr double kSampleSize = 9;
  bool fittedLabel = false, fittedText = false;
};

}  // namespace nbui::orderentry
