#include "ui/scanner/VexscanFilterPage.h"

#include <cstdlib>
#include <type_traits>

#include "Business/sorter/SortColumns.h"
#include "config/QVConfigRights.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::QVConfig;
using nbconfig::ValueAtomic;
using plat::AfxMessageBox;
using plat::CWnd;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVTabFormAutoConfig;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
namespace HtmlText = nbui::html::HtmlText;

namespace nbui::scanner {

using nbsorter::DefaultScannerMarkets;
using nbsorter::IntervalSet;
using nbsorter::ScannerMarketName;
namespace SorterText = nbsorter::SorterText;
using nbsorter::TimeFrameIntervals;
using nbsorter::VexscanFilter;

namespace {
constexpr const char* kItemClass = "sellistitem";

struct Bounds {
  const char* kind;
  const char* min;
  const char* max;
  const char* span;  // the kind's time-span select; none for the last price
};
constexpr Bounds kBounds[] = {{"ExLP", "ExMinPrice", "ExMaxPrice", nullptr},
                              {"ExVR", "ExMinVolRate", "ExMaxVolRate", "ExVolRateTimeFrame"},
                              {"ExVOL", "ExMinVol", "ExMaxVol", "ExVolTimeFrame"},
                              {"ExPR", "ExMinPR", "ExMaxPR", "ExPRTimeFrame"},
                              {"ExNC", "ExMinNC", "ExMaxNC", "ExNCTimeFrame"},
                              {"ExNCP", "ExMinNCP", "ExMaxNCP", "ExNCPTimeFrame"}};

const Bounds* BoundsOf(std::string_view kind) {
  for (const Bounds& b : kBounds)
    if (kind == b.kind) return &b;
  return nullptr;
}

IntervalSet::Bound ReadBound(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

std::string BoundText(const IntervalSet::Bound& b) { return b ? SorterText::Price(*b) : std::string(); }

std::string SpanKey(int32_t minutes) { return minutes == -1 ? "Day" : std::to_string(minutes); }
int32_t SpanMinutes(const std::string& key) { return key == "Day" ? -1 : std::atoi(key.c_str()); }

std::pair<std::string, std::string> Cut(const std::string& text, char at) {
  const size_t i = text.find(at);
  if (i == std::string::npos) return {text, std::string()};
  return {text.substr(0, i), text.substr(i + 1)};
}

std::string CodeCharacter(int32_t code) { return std::string(1, static_cast<char>(code)); }
}  // namespace

std::string RangeText(const IntervalSet::Bound& lower, const IntervalSet::Bound& upper) {
  const auto text = [](const IntervalSet::Bound& b) { return b ? SorterText::Price(*b) : std::string("*"); };
  return text(lower) + " to " + text(upper);
}

// ---- working data -------------------------------------------------------------------------

const std::vector<std::string>& VexscanFilterWork::SpanKinds() {
  static const std::vector<std::string> kinds{"ExVOL", "ExVR", "ExPR", "ExNC", "ExNCP"};
  return kinds;
}

const std::vector<std::string>& VexscanFilterWork::SpanChoices() {
  static const std::vector<std::string> choices = [] {
    std::vector<std::string> c;
    for (int i = 2; i <= 60; ++i) c.push_back(std::to_string(i));
    c.push_back("Day");
    return c;
  }();
  return choices;
}

namespace {

// The span map of a kind in a work, const or not; null for another kind.
template <class Work>
auto* SpanMapOf(Work& work, std::string_view kind) {
  using Map = std::remove_pointer_t<decltype(&work.volume)>;
  if (kind == "ExVOL") return &work.volume;
  if (kind == "ExVR") return &work.volumeRate;
  if (kind == "ExPR") return &work.range;
  if (kind == "ExNC") return &work.change;
  if (kind == "ExNCP") return &work.percentChange;
  return static_cast<Map*>(nullptr);
}

}  // namespace

VexscanFilterWork::SpanMap* VexscanFilterWork::MapOf(std::string_view kind) { return SpanMapOf(*this, kind); }
const VexscanFilterWork::SpanMap* VexscanFilterWork::MapOf(std::string_view kind) const {
  return SpanMapOf(*this, kind);
}

void VexscanFilterWork::InitFrom(const VexscanFilter& filter, const std::vector<std::string>& excluded) {
  record = filter;
  symbols = excluded;
  const auto load = [](SpanMap& to, const TimeFrameIntervals& from) {
    to.clear();
    for (const auto& [minutes, set] : from) to[SpanKey(minutes)] = set;
  };
  load(volumeRate, filter.excludedVolumeRate);
  load(volume, filter.excludedVolume);
  load(range, filter.excludedRange);
  load(change, filter.excludedChange);
  load(percentChange, filter.excludedPercentChange);
}

VexscanFilter VexscanFilterWork::Build() const {
  VexscanFilter f = record;
  const auto store = [](TimeFrameIntervals& to, const SpanMap& from) {
    to.clear();
    for (const auto& [key, set] : from) to[SpanMinutes(key)] = set;
  };
  store(f.excludedVolumeRate, volumeRate);
  store(f.excludedVolume, volume);
  store(f.excludedRange, range);
  store(f.excludedChange, change);
  store(f.excludedPercentChange, percentChange);
  return f;
}

std::string VexscanFilterWork::Add(std::string_view kind, const std::string& minText, const std::string& maxText,
                                   const std::string& span, const std::string& symbol) {
  if (kind == "ExSym") {
    symbols.push_back(symbol);
    return {};
  }
  const IntervalSet::Bound lower = ReadBound(minText), upper = ReadBound(maxText);
  if (!BoundsOf(kind)) return {};
  if (lower && upper && !(*lower <= *upper)) return "Min must be lower than Max";
  if (kind == "ExLP") {
    record.excludedLast.Insert(lower, upper);
  } else if (SpanMap* map = MapOf(kind)) {
    (*map)[span].Insert(lower, upper);
  }
  return {};
}

void VexscanFilterWork::Remove(const std::string& item) {
  const auto [kind, value] = Cut(item, ' ');
  if (kind == "ExLP") {
    auto& intervals = record.excludedLast.Mutable();
    for (auto it = intervals.begin(); it != intervals.end(); ++it)
      if (RangeText(it->first, it->second) == value) {
        intervals.erase(it);
        break;
      }
  } else if (kind == "ExSym") {
    std::erase(symbols, value);
  } else if (SpanMap* map = MapOf(kind)) {
    const auto [span, range] = Cut(value, ':');
    auto found = map->find(span);
    if (found == map->end()) return;
    auto& intervals = found->second.Mutable();
    for (auto it = intervals.begin(); it != intervals.end(); ++it)
      if (RangeText(it->first, it->second) == range) {
        intervals.erase(it);
        break;
      }
    if (intervals.empty()) map->erase(found);
  }
}

void VexscanFilterWork::Clear() {
  record.excludedLast = IntervalSet();
  for (const std::string& kind : SpanKinds()) MapOf(kind)->clear();
  symbols.clear();
}

std::vector<std::string> VexscanFilterWork::Items() const {
  std::vector<std::string> items;
  for (const auto& [lower, upper] : record.excludedLast.Intervals()) items.push_back("ExLP " + RangeText(lower, upper));
  for (const std::string& s : symbols) items.push_back("ExSym " + s);
  for (const std::string& kind : SpanKinds())
    for (const auto& [span, set] : *MapOf(kind))
      for (const auto& [lower, upper] : set.Intervals()) items.push_back(kind + " " + span + ":" + RangeText(lower, upper));
  return items;
}

// ---- page ---------------------------------------------------------------------------------

QVFormWindowsVexscanFilter::QVFormWindowsVexscanFilter(QVBaseWnd2& w, CWnd* parent)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}), window(w) {}

QVFormWindowsVexscanFilter::~QVFormWindowsVexscanFilter() { HTMLEventSinks::Release(sinks); }

void QVFormWindowsVexscanFilter::InitValues(QVConfig* c) {
  filterValue = dynamic_cast<ValueAtomic<VexscanFilter>*>(window.FindValue("NBF"));
  symbolsValue = dynamic_cast<ValueAtomic<std::vector<std::string>>*>(window.FindValue("EXCL"));
  work.InitFrom(filterValue ? filterValue->value : VexscanFilter(nbsorter::ScannerRightsOf(window.Config())),
                symbolsValue ? symbolsValue->value : std::vector<std::string>());
  config = c;
  QVTabFormAutoConfig::InitValues(c);
}

void QVFormWindowsVexscanFilter::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    using Self = QVFormWindowsVexscanFilter;
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonAddFilter").shared(), this, &Self::OnAdd);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("filters").shared(), this, &Self::OnItemClick);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonRemoveFilter").shared(), this, &Self::OnRemove);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonRemoveAllFilters").shared(), this, &Self::OnClear);
  }
  QVFormWindowsHtml::OnReady();
}

std::vector<std::string> QVFormWindowsVexscanFilter::MarketRows(const nbconfig::QVConfigRights* rights,
                                                                const std::set<int32_t>& checked) {
  std::vector<std::string> cells;
  for (int32_t code : DefaultScannerMarkets(rights)) {
    const std::string name = HtmlText::EscapeMarkup(ScannerMarketName(rights, code));
    const std::string id = HtmlText::EscapeMarkup(CodeCharacter(code));
    cells.push_back("<td align=\"left\" valign=\"middle\" style=\"width:75pt\"><label><input id=\"primarymarket_id_" + id +
                    "\" class=\"side\"" + (checked.count(code) ? " checked=\"checked\"" : "") +
                    " type=\"checkbox\" name=\"" + name + "\" />" + name + "</label></td>");
  }
  std::vector<std::string> rows;
  for (size_t i = 0; i < cells.size(); i += 2) rows.push_back(cells[i] + (i + 1 < cells.size() ? cells[i + 1] : "<td></td>"));
  return rows;
}

void QVFormWindowsVexscanFilter::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  {
    Suppress quiet(*this);
    const VexscanFilter& r = work.record;
    doc.SelectValue<int32_t>("highlow", r.highLowMode);
    doc.SetChecked("newHL", r.newHighsLowsOnly);
    doc.SetDisabled("newHL", r.highLowMode == 0);
    const auto& choices = VexscanFilterWork::SpanChoices();
    doc.FillSelect("defaultTime", choices, choices);
    doc.SelectValue<std::string>("defaultTime", SpanKey(r.timeFrame == -1 ? -1 : r.timeFrame));
    doc.SelectValue<int32_t>("PMSelect", r.indicationMode);
    doc.FillHtmlList("primary_markets", MarketRows(nbsorter::ScannerRightsOf(window.Config()), r.markets), "", "tr");
    doc.SetChecked("BuyImb", r.showBuyHeavy);
    doc.SetChecked("SellImb", r.showSellHeavy);
    doc.SetChecked("NoImb", r.showBalanced);
    doc.SetChecked("RegBuyImb", r.showRegBuy);
    doc.SetChecked("RegSellImb", r.showRegSell);
    for (const Bounds& b : kBounds)
      if (b.span) {
        doc.FillSelect(b.span, choices, choices);
        doc.SelectValue<std::string>(b.span, "Day");
      }
  }
  RefreshList();
}

void QVFormWindowsVexscanFilter::RefreshList() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  doc.FillTextList("filters", work.Items(), kItemClass, "li");
}

void QVFormWindowsVexscanFilter::SaveHtml() {
  if (suppressCount > 0 || !loaded) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  VexscanFilter& r = work.record;
  doc.GetSelectedValue<int32_t>("highlow", r.highLowMode);
  doc.GetChecked("newHL", r.newHighsLowsOnly);
  std::string span;
  if (doc.GetSelectedValue<std::string>("defaultTime", span)) r.timeFrame = SpanMinutes(span);
  doc.GetSelectedValue<int32_t>("PMSelect", r.indicationMode);
  std::set<int32_t> markets;
  for (int32_t code : DefaultScannerMarkets(nbsorter::ScannerRightsOf(window.Config()))) {
    bool on = false;
    if (doc.GetChecked("primarymarket_id_" + CodeCharacter(code), on) && on) markets.insert(code);
  }
  r.markets = markets;
  doc.GetChecked("BuyImb", r.showBuyHeavy);
  doc.GetChecked("SellImb", r.showSellHeavy);
  doc.GetChecked("NoImb", r.showBalanced);
  doc.GetChecked("RegBuyImb", r.showRegBuy);
  doc.GetChecked("RegSellImb", r.showRegSell);
}

void QVFormWindowsVexscanFilter::PassValues(QVConfig* c) {
  QVFormWindowsHtml::PassValues(c);
  if (filterValue) {
    const VexscanFilter built = work.Build();
    if (!(built == filterValue->value)) filterValue->Set(built, true);
  }
  if (symbolsValue && symbolsValue->value != work.symbols) symbolsValue->Set(work.symbols, true);
}

std::string QVFormWindowsVexscanFilter::SelectedItem() const {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return {};
  const HtmlDoc doc(all);
  std::vector<std::string> texts, values;
  doc.GetChildTextsAndAttribute("filters", texts, "selected", values, "");
  for (size_t i = 0; i < texts.size() && i < values.size(); ++i)
    if (values[i] == "true") return texts[i];
  return {};
}

void QVFormWindowsVexscanFilter::OnAdd(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::string kind;
  doc.GetSelectedValue<std::string>("filtertoadd", kind);
  std::string minText, maxText, span, symbol;
  const Bounds* b = BoundsOf(kind);
  if (b) {
    doc.GetValue<std::string>(b->min, minText);
    doc.GetValue<std::string>(b->max, maxText);
    if (b->span) doc.GetSelectedValue<std::string>(b->span, span);
  }
  if (kind == "ExSym") doc.GetValue<std::string>("SymbolToExclude", symbol);
  const std::string refused = work.Add(kind, minText, maxText, span, symbol);
  if (!refused.empty()) {
    if (messageBox)
      messageBox(refused);
    else
      AfxMessageBox(refused.c_str());
    return;
  }
  {
    Suppress quiet(*this);
    if (b) {
      doc.SetValue<std::string>(b->min, "");
      doc.SetValue<std::string>(b->max, "");
    }
    if (kind == "ExSym") doc.SetValue<std::string>("SymbolToExclude", "");
  }
  RefreshList();
}

void QVFormWindowsVexscanFilter::OnRemove(HtmlElement*, HtmlEvent*) {
  const std::string item = SelectedItem();
  if (!item.empty()) work.Remove(item);
  RefreshList();
}

void QVFormWindowsVexscanFilter::OnClear(HtmlElement*, HtmlEvent*) {
  work.Clear();
  RefreshList();
}

void QVFormWindowsVexscanFilter::OnItemClick(HtmlElement*, HtmlEvent*) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  const auto [kind, value] = Cut(SelectedItem(), ' ');
  Suppress quiet(*this);
  if (kind == "ExSym") {
    doc.SetValue<std::string>("SymbolToExclude", value);
  } else if (const Bounds* b = BoundsOf(kind)) {
    std::string minText, maxText;
    if (kind == "ExLP") {
      for (const auto& [lower, upper] : work.record.excludedLast.Intervals())
        if (RangeText(lower, upper) == value) {
          minText = BoundText(lower);
          maxText = BoundText(upper);
          break;
        }
    } else if (VexscanFilterWork::SpanMap* map = work.MapOf(kind)) {
      const auto [span, range] = Cut(value, ':');
      if (auto it = map->find(span); it != map->end())
        for (const auto& [lower, upper] : it->second.Intervals())
          if (RangeText(lower, upper) == range) {
            minText = BoundText(lower);
            maxText = BoundText(upper);
            break;
          }
      if (b->span) doc.SelectValue<std::string>(b->span, span);
    }
    doc.SetValue<std::string>(b->min, minText);
    doc.SetValue<std::string>(b->max, maxText);
  }
  doc.SelectValue<std::string>("filtertoadd", kind);
  for (const char* division : {"ExLP", "ExSym", "ExVR", "ExVOL", "ExPR", "ExNC", "ExNCP"})
    doc.SetDisplay(division, kind == division ? "block" : "none");
  // The range inputs of the other span kinds start empty.
  for (const Bounds& other : kBounds)
    if (other.span && kind != other.kind && std::string_view(other.kind) != "ExVR" && std::string_view(other.kind) != "ExVOL") {
      doc.SetValue<std::string>(other.min, "");
      doc.SetValue<std::string>(other.max, "");
    }
}

VexscanFilterPage::VexscanFilterPage(QVBaseWnd2& w)
    : FormHostPage(kTemplate, w, [](QVBaseWnd2& window, CWnd* parent) {
        return std::make_unique<QVFormWindowsVexscanFilter>(window, parent);
      }) {}

}  // namespace nbui::scanner
