/*
 * Shows and edits the colours, fonts and button options of an order entry window on an HTML page.
 * LoadHtml paints the page from the embed's keyed values and from the configuration, and SaveHtml
 * reads the page back into both, then refreshes the other pages and the order entry windows.
 * Painting changes the very properties the page watches, so a busy count and a suppress scope keep
 * SaveHtml from running in the middle of a load. Edits go straight into the live values, so the
 * constructor records their starting state and OKToCancel puts it back.
 */
#include "ui/orderentry/OE4DesignPage.h"

#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/StyleText.h"
#include "ui/html/HtmlStyle.h"
#include "ui/orderentry/OEConfigValues.h"
#include "ui/orderentry/OrderEntryRoutesPage.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

using nbui::frame::ConfigEmbed;

using nbconfig::MixColor;
using nbconfig::QVConfig;
using nbconfig::Rp;
using nbconfig::Value;
using nbconfig::ValueBool;
using nbconfig::ValueRgb;
using nbconfig::ValueRp;
using nbconfig::ValueString;
using nbconfig::rgb_color;
using nbconfig::side_colors;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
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

namespace nbui::orderentry {

using nborderentry::IsSellSideChar;

namespace {

using Page = QVFormWindowsOE4Design;

// The main swatches and their keys.
constexpr std::pair<const char*, const char*> kSwatches[] = {
    {"bgcolordiv", "BGC"}, {"fgcolordiv", "FGC"}, {"txtcolordiv", "TC"}, {"goodglobaldiv", "BC"}, {"badglobaldiv", "SC"}};
// The side swatches by colour index, buy then sell.
constexpr const char* kBuySwatches[] = {"bbgcolordiv", "bfgcolordiv", "btxtcolordiv", "bgoodglobaldiv", "bbadglobaldiv"};
constexpr const char* kSellSwatches[] = {"sbgcolordiv", "sfgcolordiv", "stxtcolordiv", "sgoodglobaldiv",
                                         "sbadglobaldiv"};
// A sample element and the keys of the four values that make up its font.
struct FontKeys {
  const char* element;
  const char *face, *size, *bold, *italic;
};
// Label first, text second. LoadHtml and SaveHtml tell the two apart by comparing the element
// pointer with that of entry 0, which also works for copies of an entry because they carry the
// same pointer.
constexpr FontKeys kFonts[] = {{"labelfontdiv", "LFNN", "LFNS", "LFNB", "LFNI"}, {"textfontdiv", "FNN", "FNS", "FNB", "FNI"}};
// Elements whose property changes reach elementHandler; a control added to the page has to be
// listed here too for its changes to be noticed that way.
constexpr const char* kWatched[] = {"usego",          "usesolidbuttons", "buyleft",       "buyright",     "bgcolordiv",
                                    "fgcolordiv",     "txtcolordiv",     "goodglobaldiv", "badglobaldiv", "labelfontdiv",
                                    "textfontdiv",    "usesidecolors",   "bbgcolordiv",   "bfgcolordiv",  "btxtcolordiv",
                                    "bgoodglobaldiv", "bbadglobaldiv",   "sbgcolordiv",   "sfgcolordiv",  "stxtcolordiv",
                                    "sgoodglobaldiv", "sbadglobaldiv"};

}  // namespace

// The keys whose text is recorded at opening. They cover what SaveHtml writes through the embed,
// so a key added there belongs here as well, or cancelling would leave its edit in place.
const std::vector<const char*> QVFormWindowsOE4Design::kDesignKeys = {
    "LFNN", "LFNS", "LFNB", "LFNI", "FNN", "FNS", "FNB", "FNI", "BGC", "FGC", "TC", "BC", "SC", "USC", "BSC", "SSC"};

QVFormWindowsOE4Design::QVFormWindowsOE4Design(ConfigEmbed* embed, CWnd* parent)
    : StyleFormPage(embed, parent, kPage),
      reload(std::make_shared<std::function<void()>>([this] { LoadHtml(); })) {
  if (embed)
    for (const char* key : kDesignKeys)
      if (Value* v = embed->FindValue(key)) snapshot.emplace_back(key, v->ToText());
  // These three live in the configuration, not in the embed, so the snapshot does not cover them.
  if (QVConfig* c = config) {
    goButtonAtOpen = c->Settings().OEWindowUseGoButton.value;
    solidButtonsAtOpen = c->Settings().OEWindowUseSolidButtons.value;
    buyRightAtOpen = c->Trading().OEBuyBtnRight.value;
  }
}

// The click sinks were registered with a pointer to this page, so they are released along with it.
QVFormWindowsOE4Design::~QVFormWindowsOE4Design() { HTMLEventSinks::Release(sinks); }

bool QVFormWindowsOE4Design::PreviewSellSide() const {
  // The cast gives null for no embed or for one that is not an order entry window, and the preview
  // then uses the buy side.
  auto* window = dynamic_cast<QVOrderEntryWnd2*>(embed);
  return window && IsSellSideChar(window->Ticket().side);
}

void QVFormWindowsOE4Design::ApplyStyleToWindow() {
  // Written to the window first, because LoadHtml paints from the embed's values and not from the
  // working style.
  if (embed) embed->WriteStyle(&state->working);
  LoadHtml();
}

void QVFormWindowsOE4Design::ReadStyleFromWindow() {
  if (embed) embed->ReadStyle(&state->working);
}

void QVFormWindowsOE4Design::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Lets a save made on another page of the same embed repaint this one.
  if (embed) embed->AddListener(reload);
  for (const auto& [element, key] : kSwatches)
    HTMLEventSinks::OnClick(sinks, doc.GetElement(element).shared(), this, &Page::PickElementColor);
  for (const FontKeys& f : kFonts)
    HTMLEventSinks::OnClick(sinks, doc.GetElement(f.element).shared(), this, &Page::PickElementFont);
  // The arrays decay to pointers in this list and lose their length, hence the written-out 5,
  // which must match both swatch arrays.
  for (const char* const* side : {kBuySwatches, kSellSwatches})
    for (int i = 0; i < 5; ++i)
      HTMLEventSinks::OnClick(sinks, doc.GetElement(side[i]).shared(), this, &Page::PickElementColor);
  for (const char* id : kWatched) AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  StyleOnReady();
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsOE4Design::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!embed || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // A missing key or a value of another type reads as black. The mask keeps the 24 colour bits and
  // drops the top byte.
  auto colour = [&](const char* key) -> COLORREF {
    auto* v = dynamic_cast<ValueRgb*>(embed->FindValue(key));
    return v ? static_cast<COLORREF>(v->value.value & 0xFFFFFF) : 0;
  };
  auto sides = [&](const char* key) {
    auto* v = dynamic_cast<ValueSideColors*>(embed->FindValue(key));
    return v ? v->value : side_colors(0);
  };
  auto flag = [&](const char* key) {
    auto* v = dynamic_cast<ValueBool*>(embed->FindValue(key));
    return v && v->value;
  };
  // A count and not a flag, so a load or save that starts inside another does not clear the mark
  // early. It stays raised through StyleLoadHtml, after the suppress scope has ended.
  ++busy;
  {
    Suppress quiet(*this);
    for (const auto& [element, key] : kSwatches) HTMLSetElementBackgroundColorById(doc, element, colour(key));
    for (const char* cell : {"b1", "b2", "b3", "b4"}) HTMLSetElementBackgroundColorById(doc, cell, colour("BGC"));
    // One of the two colour panels is shown at a time, though the swatches of both are filled
    // either way.
    const bool useSides = flag("USC");
    doc.SetDisplay("maincolorsdiv", useSides ? "none" : "block");
    doc.SetDisplay("sidecolorsdiv", useSides ? "block" : "none");
    COLORREF sampleBack = colour("BGC"), label = MixColor(0.5, colour("FGC"), colour("TC")), text = colour("TC");
    if (useSides) {
      // The font samples follow the side of the ticket's current order. Of the side's colours,
      // index 0 is the background, and the label mixes 1 and 2 just as the main set mixes FGC and
      // TC.
      const side_colors s = sides(PreviewSellSide() ? "SSC" : "BSC");
      sampleBack = s.colors[0];
      label = MixColor(0.5, s.colors[1], s.colors[2]);
      text = s.colors[2];
    }
    HTMLSetElementColorById(doc, "labelfontdiv", label);
    for (const char* cell : {"c2", "c3"}) HTMLSetElementBackgroundColorById(doc, cell, sampleBack);
    HTMLSetElementColorById(doc, "textfontdiv", text);
    for (const FontKeys& f : kFonts) {
      Value* face = embed->FindValue(f.face);
      auto* size = dynamic_cast<ValueRp*>(embed->FindValue(f.size));
      // A missing size, or one of 0 or less, means the font is fitted; the sample then needs some
      // size to show, and the flag remembers for SaveHtml that it was not a stored one.
      const bool fitted = !size || size->value.value <= 0;
      (f.element == kFonts[0].element ? fittedLabel : fittedText) = fitted;
      HTMLSetElementFont(doc.GetElement(f.element).get(), face ? face->ToText() : "Arial",
                         fitted ? kSampleSize : size->value.value, flag(f.italic) ? "italic" : "normal",
                         flag(f.bold) ? "bold" : "normal");
    }
    if (QVConfig* c = config) {
      doc.SetChecked("usego", c->Settings().OEWindowUseGoButton.value);
      doc.SetChecked("usesolidbuttons", c->Settings().OEWindowUseSolidButtons.value);
      // Both choices show one setting: with OEBuyBtnRight false, buyleft is checked and buyright
      // is not.
      doc.SetChecked("buyleft", !c->Trading().OEBuyBtnRight.value);
      doc.SetChecked("buyright", c->Trading().OEBuyBtnRight.value);
    }
    doc.SetChecked("usesidecolors", useSides);
    const side_colors buy = sides("BSC"), sell = sides("SSC");
    for (int i = 0; i < 5; ++i) {
      HTMLSetElementBackgroundColorById(doc, kBuySwatches[i], buy.colors[static_cast<size_t>(i)]);
      HTMLSetElementBackgroundColorById(doc, kSellSwatches[i], sell.colors[static_cast<size_t>(i)]);
    }
    for (const char* cell : {"bb1", "bb2", "bb3", "bb4"}) HTMLSetElementBackgroundColorById(doc, cell, buy.colors[0]);
    for (const char* cell : {"sb1", "sb2", "sb3", "sb4"}) HTMLSetElementBackgroundColorById(doc, cell, sell.colors[0]);
  }
  StyleLoadHtml();
  --busy;
}

void QVFormWindowsOE4Design::SaveHtml() {
  // Nothing is saved while the page is being painted, before it has loaded, or without an embed;
  // otherwise half-filled controls could overwrite the stored style.
  if (busy >= 1 || suppressCount > 0 || !loaded || !embed) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  ++busy;
  for (const auto& [element, key] : kSwatches) {
    COLORREF c = 0;
    // A colour that cannot be read from the page leaves the stored value as it was.
    if (auto* v = dynamic_cast<ValueRgb*>(embed->FindValue(key));
        v && HTMLGetElementBackgroundColor(doc.GetElement(element).get(), c))
      v->Set(rgb_color(c), true);
  }
  for (const FontKeys& f : {kFonts[1], kFonts[0]}) {
    std::string face, style, weight;
    double size = 0;
    // An unreadable font is skipped whole, so its face, size and flags are not stored in part.
    if (!HTMLGetElementFont(doc.GetElement(f.element).get(), face, size, style, weight)) continue;
    if (auto* v = dynamic_cast<ValueString*>(embed->FindValue(f.face))) v->Set(face, true);
    // A fitted font (size 0) shown at the sample size keeps its 0: written as shown, every
    // save would fix the ticket's fonts at the sample size and end their fitting.
    const bool fitted = f.element == kFonts[0].element ? fittedLabel : fittedText;
    // With a stored 0, reading back kSampleSize writes nothing, while any other size is stored and
    // ends the fitting.
    if (auto* v = dynamic_cast<ValueRp*>(embed->FindValue(f.size)); v && !(fitted && size == kSampleSize))
      v->Set(Rp(size), true);
    if (auto* v = dynamic_cast<ValueBool*>(embed->FindValue(f.italic))) v->Set(style == "italic", true);
    if (auto* v = dynamic_cast<ValueBool*>(embed->FindValue(f.bold))) v->Set(weight == "bold", true);
  }
  bool useSides = false, sidesSwitched = false;
  if (auto* v = dynamic_cast<ValueBool*>(embed->FindValue("USC")); v && doc.GetChecked("usesidecolors", useSides)) {
    // The result is kept to decide on the reload at the end, once all the values have been
    // written.
    sidesSwitched = v->Set(useSides, true);
    doc.SetDisplay("maincolorsdiv", useSides ? "none" : "block");
    doc.SetDisplay("sidecolorsdiv", useSides ? "block" : "none");
  }
  // Each side's five swatches are gathered into one value and stored with a single Set, in the
  // index order LoadHtml uses to paint them.
  for (auto [key, swatches] : {std::pair{"BSC", kBuySwatches}, std::pair{"SSC", kSellSwatches}}) {
    auto* v = dynamic_cast<ValueSideColors*>(embed->FindValue(key));
    if (!v) continue;
    side_colors read(0);
    for (int i = 0; i < 5; ++i) {
      COLORREF c = 0;
      if (HTMLGetElementBackgroundColor(doc.GetElement(swatches[i]).get(), c)) read.colors[static_cast<size_t>(i)] = c;
    }
    v->Set(read, true);
  }
  if (QVConfig* c = config) {
    bool on = false;
    if (doc.GetChecked("usego", on)) c->Settings().OEWindowUseGoButton.Set(on, true);
    // Only buyleft is read, inverted, since buyright shows the same setting the other way round. A
    // control that cannot be read leaves its setting alone.
    if (doc.GetChecked("buyleft", on)) c->Trading().OEBuyBtnRight.Set(!on, true);
    if (doc.GetChecked("usesolidbuttons", on)) c->Settings().OEWindowUseSolidButtons.Set(on, true);
  }
  // The busy count is still raised from here through the window update, so page changes these
  // calls cause do not start a second save.
  StyleSaveHtml();
  // The other pages of these settings show what was saved.
  embed->NotifyListeners(reload.get());
  UpdateOrderEntryWindows();
  --busy;
  // Mend: a switch of "Use Side Colors" loads the page again; without it the font samples
  // keep the colours of the set no longer in use until the page is next opened.
  if (sidesSwitched) LoadHtml();
}

void QVFormWindowsOE4Design::InitValues(QVConfig* c) {
  // Set before the base call and kept here because LoadHtml, SaveHtml and OKToCancel reach the
  // button settings through it.
  config = c;
  QVTabFormAutoConfig::InitValues(c);
  ReadStyleFromWindow();
}

void QVFormWindowsOE4Design::PassValues(QVConfig* c) {
  QVFormWindowsHtml::PassValues(c);
  StoreTypedStyle();
}

// Undoes what SaveHtml has already written. Values whose text still matches the snapshot are not
// touched.
bool QVFormWindowsOE4Design::OKToCancel() {
  for (const auto& [key, text] : snapshot)
    if (Value* v = embed ? embed->FindValue(key) : nullptr; v && v->ToText() != text) v->SetText(text);
  if (QVConfig* c = config) {
    c->Settings().OEWindowUseGoButton.Set(goButtonAtOpen, true);
    c->Settings().OEWindowUseSolidButtons.Set(solidButtonsAtOpen, true);
    c->Trading().OEBuyBtnRight.Set(buyRightAtOpen, true);
  }
  RestoreStylesAtOpen();
  // Comes after the restores, so the open order windows pick up the old style and not the edited
  // one.
  UpdateOrderEntryWindows();
  return true;
}

}  // namespace nbui::orderentry
