#pragma once
// The most active options window's "Filter" page ("/OMAOptions.htm"): the underlier kinds, the
// restrict-to-list flag and the include, exclude and highlight lists with their paste
// buttons. Every change is written to the window at once; cancelling puts back what the page
// found. User-interface thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/options/OptionsMostActiveWnd.h"

namespace nbui::options {

// Symbols pasted into a list, in order: split at ",", ";", blanks, tabs and line ends, but
// not at "." (".SPX", "BRK.A"); empty pieces and symbols already listed are dropped.
void PasteSymbolsInto(std::vector<std::string>& list, std::string_view clipboard);
// The most active options page's paste: split at ",", ".", ";", blanks, tabs and line ends,
// empty pieces dropped; the list comes out sorted in byte order and free of duplicates.
void PasteSortedSymbolsInto(std::vector<std::string>& list, std::string_view clipboard);

class QVFormWindowsOMA : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/OMAOptions.htm";

  QVFormWindowsOMA(NBOptionsMostActive& window, plat::CWnd* parent);

  bool OKToCancel() override;
  void OnReady() override;
  void UpdateHTMLFromConfig() override { LoadHtml(); }
  void UpdateConfigFromHTML() override;
  void LoadHtml();
  void OnPasteIncludes(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { PasteInto("IncludedSymbols"); }
  void OnPasteExcludes(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { PasteInto("ExcludedSymbols"); }
  void OnPasteHighlights(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { PasteInto("HighlightedSymbols"); }

  // The window's lists as stored (include, exclude, highlight).
  std::vector<std::string> List(int which) const;
  void StoreList(int which, const std::vector<std::string>& list);

  NBOptionsMostActive& window;
  std::string filterSnapshot;
  std::vector<std::string> snapshots[3];
  nbui::html::HTMLEventSinkMap<QVFormWindowsOMA> sinks;
  // The clipboard's text; unset: the system clipboard.
  std::function<std::string()> clipboardText;

 private:
  void PasteInto(std::string_view listId);
};

class OMAFilterPage : public frame::FormHostPage<QVFormWindowsOMA> {
 public:
  static constexpr UINT kTemplate = 11395;
  explicit OMAFilterPage(NBOptionsMostActive& window);
};

}  // namespace nbui::options
