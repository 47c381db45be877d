/*
 * Carries the ticker alert filter from the window's setting into an HTML form and back. The path
 * runs through one working copy: InitValues fills it from the setting, LoadHtml writes it to the
 * form, SaveHtml reads the form back into it, and PassValues builds a new filter from it and
 * stores that if it differs. Pasting symbols changes only the lists in the form, so they reach the
 * working copy with the next SaveHtml. The scroll choice travels separately, through the window's
 * SCV value and its pending wrap choice.
 */
#include "ui/news/TickerAlertFilterPage.h"

#include "common/ReplaceAll.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/Clipboard.h"
#include "ui/html/HtmlResources.h"
#include "ui/news/QVTickerAlertWnd2.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::QVConfig;
using nbconfig::ValueLong;
using plat::CWnd;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::QVFormWindowsHtml;
using nbui::settings::QVTabFormAutoConfig;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;

namespace nbui::news {

using nbnews::PriceBand;
using nbnews::TAFilter;
using nbnews::ValueTAFilter;

namespace {
constexpr const char* kItemClass = "sellistitem";

struct MarketBox {
  const char* id;
  const char* letter;
};
// Pairs each check box with its letter in the filter's markets. LoadHtml and SaveHtml both walk
// this table, so a box listed here is both shown and read back.
constexpr MarketBox kMarkets[] = {
    {"marketnyse", "N"}, {"marketnasdaq", "Q"}, {"marketamex", "A"}, {"marketsmallcap", "S"}};
}  // namespace

// ---- working copy ------------------------------------------------------------------------

void TickerAlertFilterWork::InitFrom(const TAFilter& f, const ValueLong* scv) {
  fifteenLows = f.fifteenLows;
  fifteenHighs = f.fifteenHighs;
  fifteenLows.enabled = fifteenHighs.enabled = false;
  highs = f.highs.enabled;
  lows = f.lows.enabled;
  // The page has one price range for highs and lows: it is read from the highs band alone, and
  // Build writes it to both bands.
  minPrice = f.highs.lowPrice;
  maxPrice = f.highs.highPrice;
  minVolume = f.minVolume;
  maxVolume = f.maxVolume;
  included = f.includedSymbols;
  excluded = f.excludedSymbols;
  includePositions = f.includePositions;
  restrictToList = f.restrictToList;
  markets = f.markets;
  wrap = !scv || scv->value == 3;
  direction = f.direction;
}

TAFilter TickerAlertFilterWork::Build(const TAFilter& current) const {
  // Starting from the current filter keeps the fields this page does not know about; the
  // assignments below replace the rest.
  TAFilter n = current;
  n.fifteenLows = fifteenLows;
  n.fifteenHighs = fifteenHighs;
  n.fifteenLows.enabled = n.fifteenHighs.enabled = false;
  // The values follow PriceBand's member order. With a minimum of 5 and a maximum of 20 and the
  // band switched on, it becomes {true, 20.01, 5, 0.01, 20, 20.01}.
  const auto band = [this](bool enabled) {
    return PriceBand{enabled, maxPrice + 0.01, minPrice, 0.01, maxPrice, maxPrice + 0.01};
  };
  n.highs = band(highs);
  n.lows = band(lows);
  n.minVolume = minVolume;
  n.maxVolume = maxVolume;
  n.includedSymbols = included;
  n.excludedSymbols = excluded;
  n.includePositions = includePositions;
  n.includePhantomPositions = false;
  n.restrictToList = restrictToList;
  n.markets = markets;
  n.direction = direction;
  return n;
}

// Adds to the set and removes nothing. "AAA, BBB;AAA" splits into AAA, an empty piece, BBB and
// AAA; the empty piece is skipped and the set drops the repeat, leaving AAA and BBB. Letter case
// is kept as pasted.
void PasteSymbols(std::set<std::string>& into, std::string_view clipboard) {
  for (std::string& piece : StringUtil::SplitTextAtAny(clipboard, ",.; \n\r\t"))
    if (!piece.empty()) into.insert(std::move(piece));
}

// ---- page --------------------------------------------------------------------------------

QVFormWindowsTickerAlert2Filter::QVFormWindowsTickerAlert2Filter(QVBaseWnd2& w, CWnd* parent)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}), window(w) {
  // Null when the window has no "FILTER" value of this type; InitValues then leaves the working
  // copy alone and PassValues stores nothing.
  filterValue = dynamic_cast<ValueTAFilter*>(window.FindValue("FILTER"));
}

// The click sinks were set up with this page's address, so they are released before the page goes.
QVFormWindowsTickerAlert2Filter::~QVFormWindowsTickerAlert2Filter() { HTMLEventSinks::Release(sinks); }

bool QVFormWindowsTickerAlert2Filter::Entitled(const std::string& name) const {
  if (entitled) return entitled(name);
  return config && config->Rights().HasEntitlement(name);
}

void QVFormWindowsTickerAlert2Filter::InitValues(QVConfig* c) {
  config = c;
  if (filterValue) work.InitFrom(filterValue->value, dynamic_cast<const ValueLong*>(window.FindValue("SCV")));
  QVTabFormAutoConfig::InitValues(c);
}

void QVFormWindowsTickerAlert2Filter::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonPasteIncludes").shared(), this,
                            &QVFormWindowsTickerAlert2Filter::PasteIncludes);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("ButtonPasteExcludes").shared(), this,
                            &QVFormWindowsTickerAlert2Filter::PasteExcludes);
  }
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsTickerAlert2Filter::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  Suppress quiet(*this);
  // Hiding changes only the display. The market boxes are still set below and read by SaveHtml, so
  // a hidden market stays in the filter as it was. "NASDAQ" covers two boxes.
  if (!Entitled("NYSE")) doc.SetDisplay("nyse_display", "none");
  if (!Entitled("AMEX")) doc.SetDisplay("amex_display", "none");
  if (!Entitled("NASDAQ")) {
    doc.SetDisplay("nasdaq_display", "none");
    doc.SetDisplay("smallcap_display", "none");
  }
  doc.SetChecked("displaynewhighs", work.highs);
  doc.SetChecked("displaynewlows", work.lows);
  for (const MarketBox& m : kMarkets) doc.SetChecked(m.id, work.markets.count(m.letter) != 0);
  doc.SetValue<double>("minprice", work.minPrice);
  doc.SetValue<double>("maxprice", work.maxPrice);
  doc.SetValue<double>("minvolume", work.minVolume);
  doc.SetValue<double>("maxvolume", work.maxVolume);
  doc.SetChecked("usesymbollist", work.restrictToList);
  doc.FillTextListFromSet("IncludedSymbols", work.included, kItemClass, "li");
  doc.SetChecked("includepositions", work.includePositions);
  doc.FillTextListFromSet("ExcludedSymbols", work.excluded, kItemClass, "li");
  doc.SetChecked("scrollingwrap", work.wrap);
  doc.SetChecked("scrollingfrombottom", !work.wrap && work.direction > 0);
  doc.SetChecked("scrollingfromtop", !work.wrap && work.direction < 0);
}

void QVFormWindowsTickerAlert2Filter::SaveHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  doc.GetChecked("displaynewhighs", work.highs);
  doc.GetChecked("displaynewlows", work.lows);
  for (const MarketBox& m : kMarkets) {
    bool on = false;
    // A box that cannot be read leaves its market as it was, rather than counting as unchecked.
    if (!doc.GetChecked(m.id, on)) continue;
    if (on)
      work.markets.insert(m.letter);
    else
      work.markets.erase(m.letter);
  }
  doc.GetValue<double>("minprice", work.minPrice);
  doc.GetValue<double>("maxprice", work.maxPrice);
  doc.GetValue<double>("minvolume", work.minVolume);
  doc.GetValue<double>("maxvolume", work.maxVolume);
  doc.GetChecked("usesymbollist", work.restrictToList);
  doc.GetChildTextSet("IncludedSymbols", work.included);
  doc.GetChecked("includepositions", work.includePositions);
  doc.GetChildTextSet("ExcludedSymbols", work.excluded);
  // The later reads override the earlier ones. With the wrap box checked the result is direction 1
  // and wrap on. With wrap unchecked and "from top" checked, the first read gives 1 and off, the
  // second -1 and off. The defaults set here last only if none of the boxes can be read, or the
  // two others are unchecked and wrap is unreadable.
  work.direction = -1;
  work.wrap = true;
  bool on = false;
  if (doc.GetChecked("scrollingwrap", on)) {
    work.direction = 1;
    work.wrap = on;
  }
  if (doc.GetChecked("scrollingfromtop", on) && on) {
    work.direction = -1;
    work.wrap = false;
  }
  if (doc.GetChecked("scrollingfrombottom", on) && on) {
    work.direction = 1;
    work.wrap = false;
  }
}

void QVFormWindowsTickerAlert2Filter::PassValues(QVConfig* c) {
  QVFormWindowsHtml::PassValues(c);
  if (!filterValue) return;
  const TAFilter n = work.Build(filterValue->value);
  if (auto* scv = dynamic_cast<ValueLong*>(window.FindValue("SCV")); scv && scv->value != work.ScrollMode())
    scv->Set(work.ScrollMode(), true);
  // The window applies this choice in its UpdateWnd, where it changes SCV only if that still
  // disagrees. It is handed over before the filter is set, so an update that follows finds both.
  if (auto* ticker = dynamic_cast<QVTickerAlertWnd2*>(&window)) ticker->SetWrapChoice(work.wrap);
  if (!(n == filterValue->value)) filterValue->Set(n, true);
}

void QVFormWindowsTickerAlert2Filter::PasteInto(std::string_view listId) {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::set<std::string> items;
  // Starts from the list in the form, not from the working copy, so entries the user changed since
  // the last save survive the paste. The merged set then replaces the whole list.
  doc.GetChildTextSet(listId, items);
  PasteSymbols(items, clipboardText ? clipboardText() : plat::GetClipboardText());
  Suppress quiet(*this);
  doc.FillTextListFromSet(listId, items, kItemClass, "li");
}

// The form is not made here: the host gets a function that builds one for the window and parent it
// is called with.
TickerAlertFilterPage::TickerAlertFilterPage(QVBaseWnd2& w)
    : FormHostPage(kTemplate, w, [](QVBaseWnd2& window, CWnd* parent) {
        return std::make_unique<QVFormWindowsTickerAlert2Filter>(window, parent);
      }) {}

}  // namespace nbui::news
