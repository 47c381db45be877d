/*
 * Moves option defaults between the config and two HTML forms, with one load-state cycle behind
 * both. InitValues resets the state, LoadHtml hands its fill to FillOnce, which marks the page
 * shown, and PassValues switches to saving before the base class goes on. SaveHtml is the way
 * back: it does nothing while busy_ or suppressCount is above zero, and it copies the controls
 * into the settings only in the saving state. OnReady hooks the watched elements' property
 * changes, so the guards matter whenever code here writes to the page itself.
 */
#include "ui/options/OL2SettingsPages.h"

#include <algorithm>
#include <climits>
#include <type_traits>

#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"
#include "runtime/TimeInForce.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/OptionPageOps.h"
#include "ui/options/OptionsQuoteWnd.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::MMBoxesOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::RightsOf;
using nbconfig::TradingOf;
using nbconfig::ValueString;
using nbconfig::rgb_color;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::LoadSaveHtmlPage;
using nbui::html::QVFormWindowsHtml;

namespace nbui::options {

using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifImmediateOrCancel;

namespace {

// The hot button, auto-fill and call/put controls are not watched: a change to one of them is
// picked up when SaveHtml next runs in the saving state.
constexpr const char* kOl2Watched[] = {"showprints", "hideprints",   "showgreeks",     "hidegreeks",
                                       "showpositions", "hidepositions", "showticket", "hideticket",
                                       "hlcolordiv",    "orderhighlight", "priceseq",  "alphaseq"};

// A control counts as off when GetChecked returns false, so a failed read saves false and does not
// stop the save.
bool Ol2Checked(const HtmlDoc& doc, const char* id) {
  bool on = false;
  return doc.GetChecked(id, on) && on;
}

// A show/hide pair from one flag.
void Ol2SetPair(const HtmlDoc& doc, const char* first, const char* second, bool on) {
  // The first id must be the one that stands for "on", because SaveHtml reads back only that half.
  // Both halves are written, so the pair is right whatever the page had checked before.
  doc.SetChecked(first, on);
  doc.SetChecked(second, !on);
}

bool Ol2GreeksPermitted(QVConfig& c) { return RightsOf(&c)->HasEntitlement("GREEKS"); }

// Null when "DCP" yields no value or one of another type, so callers test it. The call/put choice
// belongs to this window's own values, not to the option defaults.
ValueString* Ol2CallPutValue(QVOptionsQuote& window) { return dynamic_cast<ValueString*>(window.FindValue("DCP")); }

}  // namespace

// The window is held by reference, so it has to outlive the page.
QVFormWindowsOL2Html::QVFormWindowsOL2Html(QVOptionsQuote& w, CWnd* parent, const char* page)
    : LoadSaveHtmlPage(&w, parent, GetResourceUrlPrefix() + page, {0, 2, 766, 254}), window(w) {}

QVFormWindowsOL2Html::~QVFormWindowsOL2Html() = default;

void QVFormWindowsOL2Html::FillOnce(
    const std::function<void(const HtmlDoc&, QVConfig*, QVConfigOptionDefaults&)>& fill) {
  ComPtr<HtmlElementCollection> all;
  QVConfig* c = config ? config : window.Config();
  // On any of these returns the state stays as it was. A page whose elements or config are not
  // there yet remains not loaded, and a later LoadHtml can still fill it.
  if (loadState != kNotLoaded || !GetAllElements(all) || !c || !OptionDefaultsOf(c)) return;
  const HtmlDoc doc(all);
  // SaveHtml tests busy_, so changes the fill makes to watched elements cannot come back as edits.
  ++busy_;
  {
    Suppress quiet(*this);
    fill(doc, c, *OptionDefaultsOf(c));
  }
  // Set only after the fill has finished: until then SaveHtml would find neither the shown nor the
  // saving state and leave the settings alone.
  loadState = kShown;
  --busy_;
}

void QVFormWindowsOL2Html::InitValues(QVConfig* c) {
  // The reset comes before the base call, so a load started from there finds kNotLoaded. With an
  // old kShown, FillOnce would return at once and the page would keep its earlier values.
  loadState = kNotLoaded;
  QVFormWindowsHtml::InitValues(c);
}

void QVFormWindowsOL2Html::PassValues(QVConfig* c) {
  // Has to be set before the base call, since a SaveHtml reached from there writes settings only
  // in this state. Nothing here sets it back to shown; a new InitValues starts the cycle again.
  loadState = kSaving;
  QVFormWindowsHtml::PassValues(c);
}

QVFormWindowsOL2SettingsHTML::QVFormWindowsOL2SettingsHTML(QVOptionsQuote& w, CWnd* parent)
    : QVFormWindowsOL2Html(w, parent, kPage) {}

QVFormWindowsOL2SettingsHTML::~QVFormWindowsOL2SettingsHTML() = default;

void QVFormWindowsOL2SettingsHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // The handlers go on before the base OnReady, so they are in place for whatever it starts.
  for (const char* id : kOl2Watched) AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  HTMLEventSinks::OnClick(sinks, doc.GetElement("hlcolordiv").shared(), this,
                          &QVFormWindowsOL2SettingsHTML::OnHighlightColorClick);
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsOL2SettingsHTML::LoadHtml() {
  FillOnce([&](const HtmlDoc& doc, QVConfig* c, QVConfigOptionDefaults& o) {
    Ol2SetPair(doc, "showticket", "hideticket", o.OOEVisible.value);
    // This changes the setting itself, not just the page: without the permission, loading the page
    // is enough to turn a stored "visible" off, with no save needed.
    if (!Ol2GreeksPermitted(*c) && o.OpLvl2GreeksVisible.value) o.OpLvl2GreeksVisible.Set(false, true);
    Ol2SetPair(doc, "showgreeks", "hidegreeks", o.OpLvl2GreeksVisible.value);
    Ol2SetPair(doc, "showprints", "hideprints", o.OpLvl2PrintsVisible.value);
    Ol2SetPair(doc, "showpositions", "hidepositions", o.OpLvl2PositionsVisible.value);
    Ol2SetPair(doc, "showhotbuttons", "hidehotbuttons", o.OpLvl2HotButtonsVisible.value);
    QVConfigMMBoxes* mmb = MMBoxesOf(c);
    Ol2SetPair(doc, "autofillsymbol", "dontautofillsymbol", mmb && mmb->MMB_AutoFillOption.value);
    const ValueString* callPut = Ol2CallPutValue(window);
    // The empty test guards the [0]. Only a text beginning with 'P' shows puts; "C", an empty text
    // and a missing value all show calls.
    const bool puts = callPut && !callPut->value.empty() && callPut->value[0] == 'P';
    Ol2SetPair(doc, "defaultcallput_P", "defaultcallput_C", puts);
    doc.SetChecked("orderhighlight", o.OpLvl2ShowOwnOrder.value);
    HTMLSetElementBackgroundColorById(doc, "hlcolordiv", static_cast<COLORREF>(o.OpLvl2HiliteOwnOrderColor.value.value));
    Ol2SetPair(doc, "priceseq", "alphaseq", o.OpLvl2PriceSequence.value);
  });
}

void QVFormWindowsOL2SettingsHTML::SaveHtml() {
  ComPtr<HtmlElementCollection> all;
  QVConfig* c = config ? config : window.Config();
  if (busy_ > 0 || suppressCount > 0 || !loaded || !GetAllElements(all) || !c || !OptionDefaultsOf(c)) return;
  const HtmlDoc doc(all);
  ++busy_;
  // Before a save is asked, a change leads to one thing only: a tick on Greeks without the
  // permission is taken back at once. No setting is touched here.
  if (loadState == kShown) {
    if (Ol2Checked(doc, "showgreeks") && !Ol2GreeksPermitted(*c)) {
      Suppress quiet(*this);
      Ol2SetPair(doc, "showgreeks", "hidegreeks", false);
    }
  } else if (loadState == kSaving) {
    QVConfigOptionDefaults& o = *OptionDefaultsOf(c);
    // These flags are all read before the first Set, so nothing a Set sets off can alter them
    // halfway through the save.
    const bool ticket = Ol2Checked(doc, "showticket"), greeks = Ol2Checked(doc, "showgreeks");
    const bool prints = Ol2Checked(doc, "showprints"), positions = Ol2Checked(doc, "showpositions");
    const bool hotButtons = Ol2Checked(doc, "showhotbuttons"), autoFill = Ol2Checked(doc, "autofillsymbol");
    const bool puts = Ol2Checked(doc, "defaultcallput_P");
    o.OOEVisible.Set(ticket, true);
    o.OpLvl2GreeksVisible.Set(greeks, true);
    o.OpLvl2PrintsVisible.Set(prints, true);
    o.OpLvl2PositionsVisible.Set(positions, true);
    o.OpLvl2HotButtonsVisible.Set(hotButtons, true);
    if (QVConfigMMBoxes* mmb = MMBoxesOf(c)) mmb->MMB_AutoFillOption.Set(autoFill, true);
    if (ValueString* callPut = Ol2CallPutValue(window)) callPut->value = puts ? "P" : "C";
    o.OpLvl2ShowOwnOrder.Set(Ol2Checked(doc, "orderhighlight"), true);
    COLORREF colour = 0;
    // A missing swatch or an unreadable background stores 0, which is black. The colour is cleared
    // again in case the failed call had written to it.
    if (auto swatch = doc.GetElement("hlcolordiv"); !swatch || !HTMLGetElementBackgroundColor(swatch.get(), colour))
      colour = 0;
    o.OpLvl2HiliteOwnOrderColor.Set(rgb_color(colour), true);
    o.OpLvl2PriceSequence.Set(Ol2Checked(doc, "priceseq"), true);
  }
  --busy_;
}

void QVFormWindowsOL2SettingsHTML::OnHighlightColorClick(HtmlElement* element, HtmlEvent* event) {
  PickElementColor(element, event);
  // With the page already shown or saving, FillOnce returns at once, so the stored colour does not
  // overwrite the one just picked.
  LoadHtml();
}

// The lambda refers to the window itself, not to the parameter, so it may run after this
// constructor has returned as long as the window lives.
OL2SettingsPage::OL2SettingsPage(QVOptionsQuote& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsOL2SettingsHTML>(w, parent);
      }) {}

// ---- OE Settings ---------------------------------------------------------------------------

namespace {

// The quantity box is not watched; OKToCloseOut and SaveHtml read it when they run.
constexpr const char* kOl2OeWatched[] = {"options_market", "order_type", "tif",    "price",  "mkt",
                                         "qty",            "setqty",     "defbid", "defask", "defnone",
                                         "cxllast",        "cxlall",     "buyleft", "buyright"};

std::string Ol2Text(const HtmlDoc& doc, const char* id) {
  // Starts empty, so a box that yields no value reads as 0 in ParseTypedWholeNumber.
  std::string text;
  doc.GetValue<std::string>(id, text);
  return text;
}

// The options, with the stored value added (and so selectable) when none carries it.
template <class T>
void Ol2FillAndSelect(const HtmlDoc& doc, const char* id, std::vector<std::string>& captions, std::vector<T>& values,
                      const T& stored, const std::string& storedCaption) {
  // Captions and values run in parallel, so an unlisted value is added to both. They are the
  // caller's own vectors and stay longer by that entry after the call.
  if (std::find(values.begin(), values.end(), stored) == values.end()) {
    captions.push_back(storedCaption);
    values.push_back(stored);
  }
  doc.FillSelect(id, captions, values);
  if constexpr (std::is_same_v<T, std::string>)
    doc.SelectValue<std::string>(id, stored);
  else
    doc.SelectValue<long>(id, static_cast<long>(stored));
}

// Gives 180 its own words, while a number with no case falls to the last line: 240 becomes "240
// seconds", unless one of the named constants has that value.
std::string Ol2TifCaption(int32_t value) {
  switch (value) {
    case kTifImmediateOrCancel: return "IOC";
    case 180: return "3 minutes";
    case 3600: return "1 hour";
    case kTifFillOrKill: return "FOK";
    case kTifDay: return "Day";
    case kTifGoodTillCanceled: return "GTC";
    default: return std::to_string(value) + " seconds";
  }
}

}  // namespace

int32_t ParseTypedWholeNumber(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is read and stepped over in one go, and only one is taken: "-12a" gives -12, but
  // "--5" stops at the second sign and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t n = 0;
  // Clamping at each digit keeps n * 10 + 9 well inside 64 bits however long the text is.
  // "9999999999" is 999999999 after nine digits and becomes 2147483647 at the tenth. A separator
  // ends the number, so "1,000" reads as 1.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min<int64_t>(n * 10 + (text[i] - '0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -n : n);
}

QVFormWindowsOL2OESettingsHTML::QVFormWindowsOL2OESettingsHTML(QVOptionsQuote& w, CWnd* parent)
    : QVFormWindowsOL2Html(w, parent, kPage) {}

QVFormWindowsOL2OESettingsHTML::~QVFormWindowsOL2OESettingsHTML() = default;

bool QVFormWindowsOL2OESettingsHTML::OKToCloseOut() {
  // The view's last keys reach the page first (false: the dialog went meanwhile).
  if (!QVFormWindowsHtml::OKToCloseOut()) return false;
  ComPtr<HtmlElementCollection> all;
  // With no loaded page there is no typed quantity to check, so closing is allowed.
  if (!loaded || !GetAllElements(all)) return true;
  // An empty box and "abc" read as 0 just as "0" does, and all three keep the dialog open.
  return ParseTypedWholeNumber(Ol2Text(HtmlDoc(all), "quantity")) != 0;
}

void QVFormWindowsOL2OESettingsHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  for (const char* id : kOl2OeWatched) AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsOL2OESettingsHTML::LoadHtml() {
  FillOnce([&](const HtmlDoc& doc, QVConfig* c, QVConfigOptionDefaults& o) {
    markets = optionsquote::OptionMarketNames(TradingOf(c)->OptionMarkets.value);
    // A separate copy, because the fill may append the stored market to captions and to values;
    // one vector passed for both would get it twice.
    std::vector<std::string> marketValues = markets;
    Ol2FillAndSelect(doc, "options_market", markets, marketValues, o.OOEDefltMkt.value, o.OOEDefltMkt.value);
    doc.SetValue<std::string>("quantity", std::to_string(o.OOEDefltQty.value));
    optionsquote::OptionTimesInForce(RightsOf(c)->UserRightsAllowGTCOrders.value, tifCaptions, tifValues);
    // A stored time in force that is no choice (GTC without the right) shows the first, IOC,
    // and is stored as such: what tickets open on is one the trader may send.
    const int32_t stored = static_cast<int32_t>(o.OOEDefltTIF.value);
    const bool listed = std::find(tifValues.begin(), tifValues.end(), stored) != tifValues.end();
    // Only an empty list keeps an unlisted number here. That is also the one case where the call
    // below appends an entry, with the caption Ol2TifCaption makes.
    const int32_t tif = listed || tifValues.empty() ? stored : tifValues.front();
    Ol2FillAndSelect(doc, "tif", tifCaptions, tifValues, tif, Ol2TifCaption(tif));
    // The four types only: a stored type none of them is shows the first, "Limit".
    orderTypes = {"Limit", "Market", "Stop", "Stop Limit"};
    const std::string& storedType = o.OOEDefltOrderType.value;
    const bool typeListed = std::find(orderTypes.begin(), orderTypes.end(), storedType) != orderTypes.end();
    std::vector<std::string> typeValues = orderTypes;
    // The chosen type is always in typeValues, so nothing is appended to orderTypes. That matters
    // because the arguments may refer to its first element, and a push_back could move it.
    Ol2FillAndSelect(doc, "order_type", orderTypes, typeValues, typeListed ? storedType : orderTypes.front(),
                     orderTypes.front());
    // Three flags share one number: 1 for price, 2 for mkt, 4 for qty. A stored 5 ticks price and
    // qty; SaveHtml adds the same weights up again.
    const uint32_t bits = o.OpLvl2SetOnClick.value;
    doc.SetChecked("price", (bits & 1) != 0);
    doc.SetChecked("mkt", (bits & 2) != 0);
    doc.SetChecked("qty", (bits & 4) != 0);
    doc.SetChecked("setqty", o.OpLvl2PositionClick.value);
    // One radio of the three: with both flags set the ask one (the later) is shown.
    const bool bid = o.OpLvl2DefaultToBid.value, ask = o.OpLvl2DefaultToAsk.value;
    // When both flags were stored, defbid is left off, so the next save clears the bid flag and
    // the two no longer clash.
    doc.SetChecked("defbid", bid && !ask);
    doc.SetChecked("defask", ask);
    doc.SetChecked("defnone", !bid && !ask);
    Ol2SetPair(doc, "cxlall", "cxllast", o.OpLvl2CxlAll.value);
    Ol2SetPair(doc, "buyright", "buyleft", o.OpLvl2BuyRight.value);
  });
}

void QVFormWindowsOL2OESettingsHTML::SaveHtml() {
  ComPtr<HtmlElementCollection> all;
  QVConfig* c = config ? config : window.Config();
  // Unlike the settings page, this one has nothing to do on a change before a save is asked, so
  // the state is part of the guard.
  if (busy_ > 0 || suppressCount > 0 || !loaded || loadState != kSaving || !GetAllElements(all) || !c ||
      !OptionDefaultsOf(c))
    return;
  const HtmlDoc doc(all);
  QVConfigOptionDefaults& o = *OptionDefaultsOf(c);
  ++busy_;
  const int32_t quantity = ParseTypedWholeNumber(Ol2Text(doc, "quantity"));
  // SaveHtml does not ask OKToCloseOut itself, so a quantity that reads 0 can get this far; it is
  // stored as 1.
  o.OOEDefltQty.Set(static_cast<uint32_t>(quantity == 0 ? 1 : quantity), true);
  std::string text;
  // Where GetSelectedValue returns false the stored setting stays as it is. The same holds for the
  // order type and the time in force.
  if (doc.GetSelectedValue<std::string>("options_market", text)) o.OOEDefltMkt.Set(text, true);
  if (doc.GetSelectedValue<std::string>("order_type", text)) o.OOEDefltOrderType.Set(text, true);
  if (doc.GetSelectedValue<std::string>("tif", text)) o.OOEDefltTIF.Set(static_cast<uint32_t>(ParseTypedWholeNumber(text)), true);
  o.OpLvl2SetOnClick.Set((Ol2Checked(doc, "qty") ? 4u : 0u) + (Ol2Checked(doc, "mkt") ? 2u : 0u) +
                             (Ol2Checked(doc, "price") ? 1u : 0u),
                         true);
  o.OpLvl2AddToCOECurrentPage.Set(true, true);
  o.OpLvl2PositionClick.Set(Ol2Checked(doc, "setqty"), true);
  o.OpLvl2DefaultToBid.Set(Ol2Checked(doc, "defbid"), true);
  o.OpLvl2DefaultToAsk.Set(Ol2Checked(doc, "defask"), true);
  o.OpLvl2CxlAll.Set(Ol2Checked(doc, "cxlall"), true);
  o.OpLvl2BuyRight.Set(Ol2Checked(doc, "buyright"), true);
  --busy_;
}

OL2OESettingsPage::OL2OESettingsPage(QVOptionsQuote& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsOL2OESettingsHTML>(w, parent);
      }) {}

}  // namespace nbui::options
