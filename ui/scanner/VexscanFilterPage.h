#pragma once
// The scanner window's "Filter" page ("/VexscanOptions.htm"): high/low choice, default time
// span, indication choice, imbalance sides and markets directly; the range filters and
// excluded symbols as a list of current filters with Add, Remove and Clear. It edits working
// copies and writes the window's "NBF" and "EXCL" only when the dialog passes its values.
// User-interface thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Business/sorter/VexscanFilter.h"
#include "config/ValueAtomic.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::scanner {

// What the page edits: the record, the excluded symbols and the five time-span maps keyed by
// the span texts ("2" to "60", "Day").
struct VexscanFilterWork {
  using SpanMap = std::map<std::string, nbsorter::IntervalSet>;
  // The list kinds with a time span, in list order.
  static const std::vector<std::string>& SpanKinds();
  // "2" to "60", then "Day".
  static const std::vector<std::string>& SpanChoices();

  nbsorter::VexscanFilter record{nullptr};  // taken from the filter by InitFrom
  std::vector<std::string> symbols;
  SpanMap volume, volumeRate, range, change, percentChange;

  void InitFrom(const nbsorter::VexscanFilter& filter, const std::vector<std::string>& excluded);
  // The record with the maps written back.
  nbsorter::VexscanFilter Build() const;
  SpanMap* MapOf(std::string_view kind);
  const SpanMap* MapOf(std::string_view kind) const;

  // "Min must be lower than Max" when both bounds are there and min > max; else empty and
  // the filter is added (a symbol for "ExSym", which takes the lower text).
  std::string Add(std::string_view kind, const std::string& minText, const std::string& maxText,
                  const std::string& span, const std::string& symbol);
  // item: the list item's text ("ExVOL Day:10.00 to 30.00").
  void Remove(const std::string& item);
  void Clear();
  // The list's item texts, in list order.
  std::vector<std::string> Items() const;
};

// "lower to upper", a bound in the price format or "*".
std::string RangeText(const nbsorter::IntervalSet::Bound& lower, const nbsorter::IntervalSet::Bound& upper);

class QVFormWindowsVexscanFilter : public nbui::html::LoadSaveHtmlPage {
 public:
  static constexpr const char* kPage = "/VexscanOptions.htm";

  QVFormWindowsVexscanFilter(frame::QVBaseWnd2& window, plat::CWnd* parent);
  ~QVFormWindowsVexscanFilter() override;

  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  bool OKToCloseOut() override { return true; }
  void OnReady() override;
  void LoadHtml() override;
  void SaveHtml() override;
  void RefreshList();
  void OnAdd(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnRemove(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnClear(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  void OnItemClick(nbui::html::HtmlElement*, nbui::html::HtmlEvent*);
  // The markup of the market table's rows (names escaped).
  static std::vector<std::string> MarketRows(const nbconfig::QVConfigRights* rights, const std::set<int32_t>& checked);

  frame::QVBaseWnd2& window;
  nbconfig::ValueAtomic<nbsorter::VexscanFilter>* filterValue = nullptr;
  nbconfig::ValueAtomic<std::vector<std::string>>* symbolsValue = nullptr;
  VexscanFilterWork work;
  nbui::html::HTMLEventSinkMap<QVFormWindowsVexscanFilter> sinks;
  // The message box; unset: the program's.
  std::function<void(const std::string&)> messageBox;

 private:
  std::string SelectedItem() const;
};

class VexscanFilterPage : public frame::FormHostPage<QVFormWindowsVexscanFilter> {
 public:
  static constexpr UINT kTemplate = 11388;
  explicit VexscanFilterPage(frame::QVBaseWnd2& window);
};

}  // namespace nbui::scanner
