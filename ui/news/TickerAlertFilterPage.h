#pragma once
// The ticker alert window's "Filter" page ("/QVTickerAlert.htm"): alert kinds, markets by
// entitlement, the price and volume bounds, the symbol lists with their paste buttons and the
// scrolling choice. It edits a working copy and writes the window's "FILTER" and "SCV" only
// when the dialog passes its values. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "Business/news/TAFilter.h"
#include "config/ValueAtomic.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::news {

class QVTickerAlertWnd2;

// What the page edits, apart from the page itself.
struct TickerAlertFilterWork {
  nbnews::PriceBand fifteenLows, fifteenHighs;
  bool highs = true, lows = true;
  double minPrice = 0, maxPrice = 1000000, minVolume = 0, maxVolume = 0;
  bool includePositions = true, restrictToList = false;
  std::set<std::string> included, excluded, markets;
  bool wrap = false;
  int32_t direction = -1;

  // From the window's filter and its "SCV" (null: none).
  void InitFrom(const nbnews::TAFilter& filter, const nbconfig::ValueLong* scv);
  // The filter the page stores, built on the window's current one.
  nbnews::TAFilter Build(const nbnews::TAFilter& current) const;
  // The "SCV" the page stores for the wrap choice.
  int32_t ScrollMode() const { return wrap ? 3 : 1; }
};

// Symbols pasted into a list: split at ",", ";", spaces and line ends (not at ".", which
// belongs to symbols such as "BRK.A"), empty pieces dropped, merged into the set.
void PasteSymbols(std::set<std::string>& into, std::string_view clipboard);

class QVFormWindowsTickerAlert2Filter : public nbui::html::LoadSaveHtmlPage {
 public:
  static constexpr const char* kPage = "/QVTickerAlert.htm";

  QVFormWindowsTickerAlert2Filter(frame::QVBaseWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsTickerAlert2Filter() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return true; }
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void PasteIncludes(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { PasteInto("IncludedSymbols"); }
  void PasteExcludes(nbui::html::HtmlElement*, nbui::html::HtmlEvent*) { PasteInto("ExcludedSymbols"); }

  frame::QVBaseWnd2& window;
  nbnews::ValueTAFilter* filterValue = nullptr;
  TickerAlertFilterWork work;
  nbui::html::HTMLEventSinkMap<QVFormWindowsTickerAlert2Filter> sinks;
  // The clipboard's text; unset: the system clipboard.
  std::function<std::string()> clipboardText;
  // Whether the user holds a market-data entitlement; unset: the configuration's rights.
  std::function<bool(const std::string&)> entitled;

 private:
  void PasteInto(std::string_view listId);
  bool Entitled(const std::string& name) const;
};

// The page in the window's settings book.
class TickerAlertFilterPage : public frame::FormHostPage<QVFormWindowsTickerAlert2Filter> {
 public:
  static constexpr UINT kTemplate = 11388;
  explicit TickerAlertFilterPage(frame::QVBaseWnd2& window);
};

}  // namespace nbui::news
