/*
 * Runs the style and defaults pages of the complex order window's settings, each an HTML form
 * filled from settings and read back into them. The style page saves straight into the window's
 * live values, so it copies them at construction and puts them back on Cancel. The defaults page
 * only checks its input while it is being edited and stores it when PassValues switches its mode
 * to saving. Both raise a busy count while they fill or read the form, and their save routines
 * return at once when it is raised, so a half-filled page is not stored.
 */
#include "ui/options/coe/COESettingsPages.h"

#include <cstdlib>

#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"
#include "runtime/TimeInForce.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlStyle.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbui::grid::Tp;
using nbui::grid::ValueTp;
using nbconfig::QVConfig;
using nbconfig::QVConfigOptionDefaults;
using nbconfig::RightsOf;
using nbconfig::TradingOf;
using nbconfig::Value;
using nbconfig::ValueBool;
using nbconfig::ValueRgb;
using nbconfig::ValueString;
using nbconfig::rgb_color;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFont;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementColorById;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;
using nbui::html::StyleFormPage;
using nbui::settings::QVTabFormAutoConfig;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;

namespace nbui::options {

using nbrt::kTifDay;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifImmediateOrCancel;

namespace {

using StylePage = QVFormWindowsCOEStyle;

// The style keys, in the order their values are copied for Cancel.
const char* const kStyleKeys[] = {"LFNN", "LFNS", "LFNB", "LFNI", "FNN", "FNS", "FNB", "FNI", "HFNN", "HFNS", "HFNB",
                                  "HFNI", "BGC",  "FGC",  "TC",   "BC",  "SC",  "AC",  "IC",  "HBC",  "HTC"};
// The colour swatches and the settings they show.
struct Swatch {
  // Id of the page element whose background colour shows, and holds, the setting's value.
  const char* element;
  // A pointer to member, so one table serves any window's settings object.
  ValueRgb NBComplexOptionOrderEntryImpl::*value;
};
// Click wiring, loading and saving all walk this table, so a new colour needs one row here. Its id
// must also be added to kStyleWatched, which is a separate list.
const Swatch kSwatches[] = {
    {"bgcolordiv", &NBComplexOptionOrderEntryImpl::backColor},
    {"fgcolordiv", &NBComplexOptionOrderEntryImpl::foreColor},
    {"txtcolordiv", &NBComplexOptionOrderEntryImpl::textColor},
    {"specialcolordiv", &NBComplexOptionOrderEntryImpl::accentColor},
    {"hbgcolordiv", &NBComplexOptionOrderEntryImpl::headerBackColor},
    {"htxtcolordiv", &NBComplexOptionOrderEntryImpl::headerTextColor},
    {"importantcolordiv", &NBComplexOptionOrderEntryImpl::importantColor},
    {"goodglobaldiv", &NBComplexOptionOrderEntryImpl::goodColor},
    {"badglobaldiv", &NBComplexOptionOrderEntryImpl::badColor},
};
// A font sample and its four settings.
struct FontRow {
  // Id of the sample element; its own font is the value that is shown and later read back.
  const char* element;
  ValueString NBComplexOptionOrderEntryImpl::*face;
  ValueTp NBComplexOptionOrderEntryImpl::*size;
  ValueBool NBComplexOptionOrderEntryImpl::*bold;
  ValueBool NBComplexOptionOrderEntryImpl::*italic;
};
// Each sample carries four settings that are loaded and saved together.
const FontRow kFonts[] = {
    {"textfontdiv", &NBComplexOptionOrderEntryImpl::textFontFace, &NBComplexOptionOrderEntryImpl::textFontSize,
     &NBComplexOptionOrderEntryImpl::textFontBold, &NBComplexOptionOrderEntryImpl::textFontItalic},
    {"labelfontdiv", &NBComplexOptionOrderEntryImpl::labelFontFace, &NBComplexOptionOrderEntryImpl::labelFontSize,
     &NBComplexOptionOrderEntryImpl::labelFontBold, &NBComplexOptionOrderEntryImpl::labelFontItalic},
    {"headerdiv", &NBComplexOptionOrderEntryImpl::headerFontFace, &NBComplexOptionOrderEntryImpl::headerFontSize,
     &NBComplexOptionOrderEntryImpl::headerFontBold, &NBComplexOptionOrderEntryImpl::headerFontItalic},
};
// Holds the ids of both tables above, nine swatches and three font samples. An element left out
// would still open its picker on a click, but its property changes would not reach elementHandler.
const char* const kStyleWatched[] = {"bgcolordiv",   "fgcolordiv",  "txtcolordiv",     "goodglobaldiv",
                                     "badglobaldiv", "labelfontdiv", "textfontdiv",    "headerdiv",
                                     "specialcolordiv", "hbgcolordiv", "htxtcolordiv", "importantcolordiv"};

// Keeps the low 24 bits, the three colour bytes of a COLORREF, and clears the top byte.
COLORREF Colour(const ValueRgb& v) { return static_cast<COLORREF>(v.value.value & 0xFFFFFF); }

}  // namespace

// ---- Style

QVFormWindowsCOEStyle::QVFormWindowsCOEStyle(NBComplexOptionOrderEntryWnd& w, CWnd* parent)
    : StyleFormPage(&w, parent, kPage),
      window(w) {
  // Values are copied as text, so settings of different types fit one list. A key the window does
  // not know is skipped.
  for (const char* key : kStyleKeys)
    if (Value* v = window.FindValue(key)) snapshot.emplace_back(key, v->ToText());
  const NBComplexOptionOrderEntryImpl& m = *window.impl;
  // The label font is also kept in typed form, and OKToCancel writes it back ahead of the text
  // snapshot.
  labelStyle.labelFace = m.labelFontFace.value;
  labelStyle.labelSize = m.labelFontSize.Points();
  labelStyle.labelItalic = m.labelFontItalic.value;
  labelStyle.labelBold = m.labelFontBold.value;
}

// The click sinks were given this page as their target, so they are released before it goes.
QVFormWindowsCOEStyle::~QVFormWindowsCOEStyle() { HTMLEventSinks::Release(sinks); }

void QVFormWindowsCOEStyle::ApplyToWindow() {
  window.impl->ApplyCOEStyle();
  window.ScheduleSettingsApply();
}

// The style goes into the window's settings first, and the page is then filled from them; the
// other way round the samples would show the old values.
void QVFormWindowsCOEStyle::ApplyStyleToWindow() {
  window.WriteStyle(&state->working);
  LoadHtml();
}

void QVFormWindowsCOEStyle::ReadStyleFromWindow() { window.ReadStyle(&state->working); }

// Without the element collection the wiring is skipped, but the base and style steps still run.
void QVFormWindowsCOEStyle::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    for (const Swatch& s : kSwatches)
      HTMLEventSinks::OnClick(sinks, doc.GetElement(s.element).shared(), this, &StylePage::PickElementColor);
    for (const FontRow& f : kFonts)
      HTMLEventSinks::OnClick(sinks, doc.GetElement(f.element).shared(), this, &StylePage::PickElementFont);
    for (const char* id : kStyleWatched) AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  }
  QVFormWindowsHtml::OnReady();
  StyleOnReady();
}

// Fills the samples from the window's current settings; nothing is written to those settings by
// the swatch and font loops.
void QVFormWindowsCOEStyle::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  const NBComplexOptionOrderEntryImpl& m = *window.impl;
  // While this is raised SaveHtml does nothing. Otherwise the first colour written could trigger a
  // save that reads the samples not yet filled and overwrites good settings.
  ++busy;
  {
    // Lasts for this inner block only; StyleLoadHtml runs after it has ended, still under the busy
    // count.
    Suppress quiet(*this);
    for (const Swatch& s : kSwatches) HTMLSetElementBackgroundColorById(doc, s.element, Colour(m.*s.value));
    for (const char* cell : {"b1", "b2", "b3", "b4", "b5", "c2", "c3"})
      HTMLSetElementBackgroundColorById(doc, cell, Colour(m.backColor));
    for (const char* cell : {"b6", "b7", "c4"}) HTMLSetElementBackgroundColorById(doc, cell, Colour(m.headerBackColor));
    // The label colour is no setting of its own but an even mix of foreground and text colour, so
    // black and white would show as a middle grey. SaveHtml reads only this sample's font, never
    // its colour.
    HTMLSetElementColorById(doc, "labelfontdiv", coentry::MixColour(Colour(m.foreColor), Colour(m.textColor), 0.5));
    HTMLSetElementColorById(doc, "textfontdiv", Colour(m.textColor));
    for (const FontRow& f : kFonts)
      HTMLSetElementFont(doc.GetElement(f.element).get(), (m.*f.face).value, (m.*f.size).Points(),
                         (m.*f.italic).value ? "italic" : "normal", (m.*f.bold).value ? "bold" : "normal");
    HTMLSetElementColorById(doc, "headerdiv", Colour(m.headerTextColor));
  }
  StyleLoadHtml();
  --busy;
}

// Reads each swatch and font sample back into the live settings, then the style part, and applies
// the result to the window once at the end.
void QVFormWindowsCOEStyle::SaveHtml() {
  // A page that has not loaded holds no real values, and a busy one may be half filled.
  if (busy >= 1 || !loaded) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  NBComplexOptionOrderEntryImpl& m = *window.impl;
  ++busy;
  for (const Swatch& s : kSwatches) {
    COLORREF c = 0;
    // A colour that cannot be read leaves its setting as it was.
    if (HTMLGetElementBackgroundColor(doc.GetElement(s.element).get(), c)) (m.*s.value).Set(rgb_color(c), true);
  }
  for (const FontRow& f : kFonts) {
    std::string face, style, weight;
    double size = 0;
    // If the font cannot be read, all four settings of the row stay unchanged. The comparisons
    // below are exact: only "italic" and "bold" count, so a weight of "700" would store as not
    // bold.
    if (!HTMLGetElementFont(doc.GetElement(f.element).get(), face, size, style, weight)) continue;
    (m.*f.face).Set(face, true);
    (m.*f.size).Set(Tp(size), true);
    (m.*f.italic).Set(style == "italic", true);
    (m.*f.bold).Set(weight == "bold", true);
  }
  StyleSaveHtml();
  ApplyToWindow();
  --busy;
}

void QVFormWindowsCOEStyle::InitValues(QVConfig* c) {
  config = c;
  QVTabFormAutoConfig::InitValues(c);
  // Loads the working style from the window, so that editing starts from what it shows now.
  ReadStyleFromWindow();
}

void QVFormWindowsCOEStyle::PassValues(QVConfig* c) {
  // When the page's values were not passed on, the typed style is not stored either.
  if (!PassValuesFromPage(c)) return;
  StoreTypedStyle();
}

// Edits have already reached the window, so Cancel has to undo them rather than just drop them.
// Label font, snapshot and styles are all restored before the single apply, so the window is not
// drawn from a mixture.
bool QVFormWindowsCOEStyle::OKToCancel() {
  NBComplexOptionOrderEntryImpl& m = *window.impl;
  m.labelFontFace.Set(labelStyle.labelFace, true);
  m.labelFontSize.Set(Tp(labelStyle.labelSize), true);
  m.labelFontItalic.Set(labelStyle.labelItalic, true);
  m.labelFontBold.Set(labelStyle.labelBold, true);
  // Only values whose text has changed are written, which spares untouched settings a needless
  // set.
  for (const auto& [key, text] : snapshot)
    if (Value* v = window.FindValue(key); v && v->ToText() != text) v->SetText(text);
  RestoreStylesAtOpen();
  ApplyToWindow();
  return true;
}

// ---- Defaults

namespace {

// Element ids whose property changes are reported to elementHandler.
const char* const kDefaultsWatched[] = {"options_market", "coptions_market", "order_type", "tif",       "buybid",
                                        "buymid",         "buyask",          "buylast",    "buynone",   "sellbid",
                                        "sellmid",        "sellask",         "selllast",   "sellnone",  "autoupdate",
                                        "quantity",       "single",          "multi",      "ordermode", "chaindblclk"};
// The price radios of one side and the quote codes they stand for, in the order a save reads them.
struct PriceRadio {
  // Joined to "buy" or "sell" to form the element id, as in "buymid".
  const char* suffix;
  int32_t code;
};
// The codes do not follow the row order: mid is 2 and ask is 1. They are stored in the settings,
// so changing one would change the meaning of saved defaults.
constexpr PriceRadio kPriceRadios[] = {{"bid", 0}, {"mid", 2}, {"ask", 1}, {"last", 3}, {"none", -1}};

// A missing element counts as not checked.
bool Checked(const HtmlDoc& doc, const std::string& id) {
  bool on = false;
  return doc.GetChecked(id, on) && on;
}

// The first checked radio wins. With none checked the result is -1, the same code as the "none"
// radio.
int32_t ReadPriceCode(const HtmlDoc& doc, const char* side) {
  for (const PriceRadio& r : kPriceRadios)
    if (Checked(doc, std::string(side) + r.suffix)) return r.code;
  return -1;
}

// Text that does not start with a number gives 0, as does an empty or unreadable field; "12abc"
// gives 12.
int32_t ReadInteger(const HtmlDoc& doc, const char* id) {
  std::string text;
  doc.GetValue<std::string>(id, text);
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

// Pairs each label with the value that is stored. The two timed choices are plain seconds, 180 for
// 3 minutes and 3600 for 1 hour, while the others use the named codes. GTC is offered only to
// users with the right to it.
std::vector<std::pair<std::string, int32_t>> QVFormWindowsCOEDefsHTML::TifChoices(bool gtcAllowed) {
  std::vector<std::pair<std::string, int32_t>> out{
      {"IOC", kTifImmediateOrCancel}, {"3 minutes", 180}, {"1 hour", 3600},
      {"FOK", kTifFillOrKill},        {"Day", kTifDay},   {"Market Day", kTifGoodTillClose}};
  if (gtcAllowed) out.emplace_back("GTC", kTifGoodTillCanceled);
  return out;
}

// Empty pieces are dropped, so "A,,B" gives two routes and an empty text gives none.
std::vector<std::string> QVFormWindowsCOEDefsHTML::Routes(const std::string& text) {
  std::vector<std::string> out;
  for (std::string& piece : coentry::SplitCommas(text))
    if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

QVFormWindowsCOEDefsHTML::QVFormWindowsCOEDefsHTML(NBComplexOptionOrderEntryWnd& w, CWnd* parent)
    : QVFormWindowsHtml(&w, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}), window(w) {}

QVFormWindowsCOEDefsHTML::~QVFormWindowsCOEDefsHTML() = default;

void QVFormWindowsCOEDefsHTML::InitValues(QVConfig* c) {
  // UpdateConfigFromHTML acts only on kFilled and kSaving, so in this state it neither checks nor
  // stores anything.
  mode = kInit;
  QVFormWindowsHtml::InitValues(c);
}

void QVFormWindowsCOEDefsHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;  // the page stays not loaded
  const HtmlDoc doc(all);
  for (const char* id : kDefaultsWatched) AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsCOEDefsHTML::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  // Uses the config handed to the page, or the window's own when there is none.
  QVConfig* c = config ? config : window.Config();
  if (!GetAllElements(all) || !c) return;
  const HtmlDoc doc(all);
  QVConfigOptionDefaults& o = *OptionDefaultsOf(c);
  ++busy;
  {
    Suppress quiet(*this);
    const std::vector<std::string> routes = Routes(TradingOf(c)->OptionMarkets.value);
    const std::vector<std::string> complexRoutes = Routes(TradingOf(c)->ComplexOptionMarkets.value);
    // The lists must be filled before the SelectValue calls below, which pick an entry from them.
    doc.FillSelect("options_market", routes, routes);
    doc.FillSelect("coptions_market", complexRoutes, complexRoutes);
    const std::vector<std::string> types{"Limit", "Market", "Stop", "Stop Limit"};
    doc.FillSelect("order_type", types, types);
    std::vector<std::string> tifNames;
    std::vector<int32_t> tifCodes;
    for (const auto& [name, code] : TifChoices(RightsOf(c)->UserRightsAllowGTCOrders.value)) {
      tifNames.push_back(name);
      tifCodes.push_back(code);
    }
    doc.FillSelect("tif", tifNames, tifCodes);
    doc.SelectValue<std::string>("options_market", o.COEDefltMkt.value);
    doc.SelectValue<std::string>("coptions_market", o.COEDefltCMkt.value);
    doc.SetValue<std::string>("quantity", std::to_string(o.COEDefltQty.value));
    doc.SelectValue<long>("tif", static_cast<long>(o.COEDefltTIF.value));
    doc.SelectValue<std::string>("order_type", o.COEDefltOrderType.value);
    // Only a stored 1 means single; every other value shows as multi, and a save then writes 2.
    doc.SetChecked("single", o.COEDefltMode.value == 1);
    doc.SetChecked("multi", o.COEDefltMode.value != 1);
    // Exactly one radio per side matches a known code: a stored buy code of 1 checks "buyask" and
    // clears the other four.
    for (const PriceRadio& r : kPriceRadios) {
      doc.SetChecked(std::string("buy") + r.suffix, o.COEDefltBuyPriceX2.value == r.code);
      doc.SetChecked(std::string("sell") + r.suffix, o.COEDefltSellPriceX2.value == r.code);
    }
    doc.SetChecked("autoupdate", o.COEDefltAutoUpdate.value);
    doc.SetChecked("ordermode", o.COEDefltResetOrder.value);
    doc.SetChecked("chaindblclk", o.COEChainAddDblClick.value);
  }
  // Set once the controls hold real values; from here on, changes are checked.
  mode = kFilled;
  --busy;
}

// Does one of two jobs, depending on the mode. While the page is being edited it corrects
// auto-update and hides the error text; while saving it copies the controls into the option
// defaults.
void QVFormWindowsCOEDefsHTML::UpdateConfigFromHTML() {
  ComPtr<HtmlElementCollection> all;
  QVConfig* c = config ? config : window.Config();
  if (busy > 0 || !loaded || !GetAllElements(all) || !c) return;
  const HtmlDoc doc(all);
  ++busy;
  if (mode == kFilled) {
    // Auto-update needs a side that is priced from the bid, mid or ask.
    if (Checked(doc, "autoupdate")) {
      bool priced = false;
      // Last and none do not count: "buylast" with "sellnone" turns auto-update off, while
      // "buymid" with "sellnone" keeps it.
      for (const char* id : {"buybid", "buymid", "buyask", "sellbid", "sellmid", "sellask"}) priced |= Checked(doc, id);
      if (!priced) {
        // Keeps the page's own change of the checkbox from being handled as an edit by the user.
        Suppress quiet(*this);
        doc.SetChecked("autoupdate", false);
      }
    }
    Suppress quiet(*this);
    HTMLSetElementColorById(doc, "error_msg", kErrorHidden);
  } else if (mode == kSaving) {
    QVConfigOptionDefaults& o = *OptionDefaultsOf(c);
    const int32_t quantity = ReadInteger(doc, "quantity");
    // Anything below 1 is stored as 1, which also keeps a negative number out of the unsigned
    // cast.
    o.COEDefltQty.Set(static_cast<uint32_t>(quantity > 0 ? quantity : 1), true);
    std::string text;
    // Each list is stored only if a selection could be read; otherwise the previous default stays.
    if (doc.GetSelectedValue<std::string>("options_market", text)) o.COEDefltMkt.Set(text, true);
    if (doc.GetSelectedValue<std::string>("coptions_market", text)) o.COEDefltCMkt.Set(text, true);
    if (doc.GetSelectedValue<std::string>("order_type", text)) o.COEDefltOrderType.Set(text, true);
    long tif = 0;
    if (doc.GetSelectedValue<long>("tif", tif)) o.COEDefltTIF.Set(static_cast<uint32_t>(tif), true);
    o.COEDefltBuyPriceX2.Set(ReadPriceCode(doc, "buy"), true);
    o.COEDefltSellPriceX2.Set(ReadPriceCode(doc, "sell"), true);
    o.COEDefltAutoUpdate.Set(Checked(doc, "autoupdate"), true);
    o.COEDefltMode.Set(Checked(doc, "single") ? 1u : 2u, true);
    o.COEDefltResetOrder.Set(Checked(doc, "ordermode"), true);
    o.COEChainAddDblClick.Set(Checked(doc, "chaindblclk"), true);
  }
  --busy;
}

void QVFormWindowsCOEDefsHTML::PassValues(QVConfig* c) {
  // Must come before PassValuesFromPage, so that an update made during that call stores the values
  // instead of only checking them.
  mode = kSaving;
  if (!PassValuesFromPage(c)) return;
  QVConfig* target = c ? c : window.Config();
  // Looks at the setting after the page has been passed on, so a box ticked just now already takes
  // effect.
  if (target && OptionDefaultsOf(target)->COEChainAddDblClick.value) {
    // A double click in the chain then only adds to the complex order window.
    auto& commands = OptionDefaultsOf(target)->OL2ChainDblClickCommands;
    for (const auto& key : commands.Keys()) commands.Remove(key);
  }
  mode = kFilled;
}

bool QVFormWindowsCOEDefsHTML::OKToCloseOut() {
  // The view's last keys reach the page first (false: the dialog went meanwhile).
  if (!QVFormWindowsHtml::OKToCloseOut()) return false;
  ComPtr<HtmlElementCollection> all;
  if (!loaded || !GetAllElements(all)) return true;
  const HtmlDoc doc(all);
  // Zero also stands for an empty or nonnumeric field. The dialog is then kept open with the error
  // text shown, which the next checked edit hides again.
  if (ReadInteger(doc, "quantity") != 0) return true;
  Suppress quiet(*this);
  HTMLSetElementColorById(doc, "error_msg", kErrorShown);
  return false;
}

// ---- the pages in the settings dialog

COEStyleSettingsPage::COEStyleSettingsPage(NBComplexOptionOrderEntryWnd& w)
    : FormHostPage(kTemplate, w, [&w](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsCOEStyle>(w, parent); }) {}

// The form is built later by the factory, which holds a reference to the window, so the window
// must outlive this page.
COEDefaultsSettingsPage::COEDefaultsSettingsPage(NBComplexOptionOrderEntryWnd& w)
    : FormHostPage(kTemplate, w,
                   [&w](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsCOEDefsHTML>(w, parent); }) {}

}  // namespace nbui::options
