#pragma once
// The risers and fallers window's "Filter" page ("/RnFOptions.htm"): price and volume bounds,
// the markets, "Preferred" and the include, exclude and highlight lists with their paste
// buttons. Every change applies to the window at once; Cancel puts back what the window had
// when the page was made. User-interface thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/scanner/RnFFilter.h"

namespace nbui::scanner {

class NBRisersAndFallersWnd;

class QVFormWindowsRnF : public nbui::html::LoadSaveHtmlPage {
 public:
  static constexpr const char* kPage = "/RnFOptions.htm";

  QVFormWindowsRnF(NBRisersAndFallersWnd& window, plat::CWnd* parent);
  ~QVFormWindowsRnF() override;

  bool OKToCancel() override;
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void OnPasteIncludes(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { PasteInto(0); }
  void OnPasteExcludes(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { PasteInto(1); }
  void OnPasteHighlights(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { PasteInto(2); }
  // The markup of the market check boxes (names escaped).
  static std::string MarketBoxes(const std::vector<std::string>& names);

  NBRisersAndFallersWnd& window;
  ValueRnFFilter* filterValue = nullptr;
  RnFFilter savedFilter{nullptr};
  std::vector<std::string> savedLists[3];
  std::vector<std::string> marketNames;
  nbui::html::HTMLEventSinkMap<QVFormWindowsRnF> sinks;
  // The clipboard's text; unset: the system clipboard.
  std::function<std::string()> clipboardText;

 private:
  void PasteInto(int which);
};

class RnFFilterPage : public frame::FormHostPage<QVFormWindowsRnF> {
 public:
  static constexpr UINT kTemplate = 11403;
  explicit RnFFilterPage(NBRisersAndFallersWnd& window);
};

}  // namespace nbui::scanner
