/*
 * Shows a window's look settings in an HTML page and writes the user's edits back to the window's
 * own values. The constructor records the old values as text, OnReady wires the page's elements,
 * LoadHtml copies settings to the page and SaveHtml copies them back and re-applies the window. A
 * busy counter shared by the last two keeps a load from turning into a save, and a loaded flag
 * holds saves off until OnReady has run. OKToCancel writes the recorded texts back. Settings are
 * looked up by key each time, and one that is absent or of another type is passed over.
 */
#include "ui/grid/StylePage.h"

#include "ui/grid/ColumnedStyleKeys.h"
#include "ui/grid/ColumnsPage.h"
#include "ui/grid/GridUnits.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/html/HtmlStyle.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::QVConfig;
using nbconfig::Value;
using nbconfig::ValueBool;
using nbconfig::ValueLong;
using nbconfig::ValueRgb;
using nbconfig::ValueString;
using nbconfig::rgb_color;
using plat::CWnd;
using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFont;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementColorById;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;
using nbui::html::StyleFormPage;
using nbui::settings::QVTabFormAutoConfig;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;

namespace nbui::grid {

namespace {

using Page = QVFormWindowsColumnsLayoutHTML;

// Colour swatches and the settings they show.
const std::pair<const char*, const char*> kSwatches[] = {
    {"bgcolordiv", "BC"},        {"fgcolordiv", "FC"},       {"txtcolordiv", "TC"},      {"goodglobaldiv", "UC"},
    {"badglobaldiv", "DC"},      {"rowlabelcolordiv", "RC"}, {"specialcolordiv", "AC"},  {"importantcolordiv", "IC"},
    {"hbgcolordiv", "HBC"},      {"htxtcolordiv", "HTC"},
};
const char* const kFontSamples[] = {"fielddiv", "headerdiv", "labelfontdiv", "textfontdiv"};
// Elements whose property changes are passed to the page's element handler; an input missing here
// would not report its edits that way.
const char* const kWatched[] = {"show_column_headers", "show_gridlines", "horizontal_scroll_bar", "vertical_scroll_bar",
                                "headerdiv", "fielddiv", "bgcolordiv", "fgcolordiv", "txtcolordiv", "goodglobaldiv",
                                "badglobaldiv", "hbgcolordiv", "htxtcolordiv", "rowlabelcolordiv",
                                "label-alignment-radio-left", "importantcolordiv", "specialcolordiv", "labelfontdiv",
                                "textfontdiv", "color_itm_rows"};

// A font sample and its three settings.
struct FontRow {
  const char* element;
  const char* name;
  const char* size;
  const char* code;
  // Key of the colour LoadHtml paints the sample in. SaveHtml does not write it through this row;
  // colours are saved from the swatches.
  const char* colour;
};
// The field, label and text samples share the colour key TC; only the header has its own.
constexpr FontRow kFieldFont{"fielddiv", "FNN", "FNS", "FNL", "TC"};
constexpr FontRow kHeaderFont{"headerdiv", "HFNN", "HFNS", "HFNL", "HTC"};
constexpr FontRow kLabelFont{"labelfontdiv", "LFN", "LFS", "LFL", "TC"};
constexpr FontRow kTextFont{"textfontdiv", "TFN", "TFS", "TFL", "TC"};

ComPtr<HtmlElement> ElementOf(const HtmlDoc& doc, const char* id) { return doc.GetElement(id); }

}  // namespace

QVFormWindowsColumnsLayoutHTML::QVFormWindowsColumnsLayoutHTML(QVBaseWnd2& w, CWnd* parent)
    : StyleFormPage(&w, parent, kPage),
      window(w),
      grid(dynamic_cast<QVColumnedWnd2*>(&w)) {
  static const char* const kKeys[] = {"HV", "BORDER", "SCH", "SCV", "FNN", "FNS", "FNL", "HFNN", "HFNS", "HFNL", "FC",
                                      "BC", "TC", "UC", "DC", "RC", "HTC", "HBC", "LA", "AC", "IC"};
  // A key the window lacks is not recorded, so cancelling leaves it alone.
  auto take = [this](const char* key) {
    if (Value* v = window.FindValue(key)) snapshot.emplace_back(key, v->ToText());
  };
  for (const char* key : kKeys) take(key);
  // Label font, text font and SM are optional settings. The first key of a font group stands for
  // the whole group, here and in LoadHtml and SaveHtml.
  if (Has("LFN"))
    for (const char* key : {"LFN", "LFS", "LFL"}) take(key);
  if (Has("TFN"))
    for (const char* key : {"TFN", "TFS", "TFL"}) take(key);
  if (Has("SM")) take("SM");
}

// The click sinks were registered with this page as their target, so they are released before the
// page is gone.
QVFormWindowsColumnsLayoutHTML::~QVFormWindowsColumnsLayoutHTML() { HTMLEventSinks::Release(sinks); }

bool QVFormWindowsColumnsLayoutHTML::Has(const char* key) const { return window.FindValue(key) != nullptr; }

void QVFormWindowsColumnsLayoutHTML::Reapply() {
  if (grid)
    grid->UpdateWnd();
  else
    window.OnEmbedApply();
}

// Cascade is mode 3 of the vertical scroll bar. A grid whose kind does not allow it still gets the
// choice if it is already set to 3, so that the list can show the current value.
bool QVFormWindowsColumnsLayoutHTML::CascadeOffered() const {
  if (!grid) return false;
  if (grid->Kind().cascadeAllowed) return true;
  auto* scv = dynamic_cast<ValueLong*>(window.FindValue("SCV"));
  return scv && scv->value == 3;
}

// The page is reloaded from the window after the write, so its fields show what the window now
// holds.
void QVFormWindowsColumnsLayoutHTML::ApplyStyleToWindow() {
  window.WriteStyle(&state->working);
  LoadHtml();
}

void QVFormWindowsColumnsLayoutHTML::ReadStyleFromWindow() { window.ReadStyle(&state->working); }

// Prepares the page once its elements exist: handlers first, then the scroll bar choices, then
// which sections are visible. The choices have to be in the list before LoadHtml can select one of
// them.
void QVFormWindowsColumnsLayoutHTML::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    for (const auto& [id, key] : kSwatches)
      HTMLEventSinks::OnClick(sinks, ElementOf(doc, id).shared(), this, &Page::PickElementColor);
    for (const char* id : kFontSamples)
      HTMLEventSinks::OnClick(sinks, ElementOf(doc, id).shared(), this, &Page::PickElementFont);
    for (const char* id : kWatched) AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
    std::vector<std::string> labels{"Don't Show", "When Neccessary", "Always"};
    // Runs parallel to labels: the entry at each index is the mode stored for that label, so both
    // lists must grow together.
    std::vector<int32_t> values{0, 1, 2};
    if (CascadeOffered()) {
      labels.push_back("Cascade");
      values.push_back(3);
    }
    doc.FillSelect("vertical_scroll_bar", labels, values);
    // Without a grid the default row set stays and the grid-only sections are hidden, while the
    // vertical scroll bar section is shown regardless.
    GridStyleRows rows;
    if (grid) rows = grid->StyleRows();
    const bool gridWindow = grid != nullptr;
    auto show = [&doc](const char* id, bool on) { doc.SetDisplay(id, on ? "" : "none"); };
    show("labelalignmentnode", gridWindow && rows.labelAlignment);
    show("importantspecialcolornode", gridWindow && rows.importantAndSpecial);
    show("rowlabelcolornode", gridWindow && rows.rowLabel);
    show("vertical_scroll_bar_node", !gridWindow || rows.verticalScrollBar);
    show("fieldlabelfontnode", gridWindow && rows.fieldLabelFont);
    show("textfontnode", gridWindow && rows.textFont);
    show("color_itm_rows_node", Has("SM"));
  }
  // SaveHtml returns at once until this is set, so a page that is not ready cannot overwrite the
  // window's settings.
  loaded = true;
  QVFormWindowsHtml::OnReady();
  StyleOnReady();
}

void QVFormWindowsColumnsLayoutHTML::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Filling in elements changes the very properties being watched. While busy is above zero
  // SaveHtml returns at once, so a half-filled page is not written back.
  ++busy;
  {
    Suppress quiet(*this);
    // A missing setting, or one of another type, reads as 0; the two helpers below likewise give
    // false and black.
    auto number = [this](const char* key) -> int32_t {
      auto* v = dynamic_cast<ValueLong*>(window.FindValue(key));
      return v ? v->value : 0;
    };
    auto flag = [this](const char* key) {
      auto* v = dynamic_cast<ValueBool*>(window.FindValue(key));
      return v && v->value;
    };
    auto colour = [this](const char* key) -> COLORREF {
      auto* v = dynamic_cast<ValueRgb*>(window.FindValue(key));
      return v ? v->value.value : 0;
    };
    doc.SetChecked("show_column_headers", flag("HV"));
    // BORDER holds a number, not a flag: the box is ticked only when it equals kGridlineColour,
    // and any other value shows it clear.
    doc.SetChecked("show_gridlines", static_cast<uint32_t>(number("BORDER")) == kGridlineColour);
    doc.SetChecked("label-alignment-radio-left", flag("LA"));
    doc.SetChecked("label-alignment-radio-right", !flag("LA"));
    doc.SelectValue<long>("horizontal_scroll_bar", number("SCH"));
    doc.SelectValue<long>("vertical_scroll_bar", number("SCV"));
    // These cells form the page's preview: this group takes the window background, the next one
    // the header background.
    for (const char* cell : {"b1", "b2", "b3", "b4", "b7", "b8", "c1", "c3", "c4"})
      HTMLSetElementBackgroundColorById(doc, cell, colour("BC"));
    for (const char* cell : {"b5", "b6", "c2"}) HTMLSetElementBackgroundColorById(doc, cell, colour("HBC"));
    for (const auto& [id, key] : kSwatches) HTMLSetElementBackgroundColorById(doc, id, colour(key));
    auto font = [&](const FontRow& row) {
      auto* name = dynamic_cast<ValueString*>(window.FindValue(row.name));
      if (!name) return;
      // The size starts at 0, so it has a defined value even if the read does not set one.
      double size = 0;
      stylesize::Read(window.FindValue(row.size), size);
      const int32_t code = number(row.code);
      HTMLSetElementFont(doc.GetElement(row.element).get(), name->value, size,
                         fontstylecode::Italic(code) ? "italic" : "", fontstylecode::Bold(code) ? "bold" : "");
      HTMLSetElementColorById(doc, row.element, colour(row.colour));
    };
    font(kFieldFont);
    font(kHeaderFont);
    if (Has("LFN")) font(kLabelFont);
    if (Has("TFN")) font(kTextFont);
    if (Has("SM")) doc.SetChecked("color_itm_rows", flag("SM"));
  }
  StyleLoadHtml();
  --busy;
}

// Writes the whole page back, not just the field that changed. Every value is stored only if the
// window has the setting and the page element could be read, so a failed read keeps the old value.
void QVFormWindowsColumnsLayoutHTML::SaveHtml() {
  if (busy >= 1 || !loaded) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  ++busy;
  for (const auto& [id, key] : kSwatches) {
    // The colour is read from the swatch's background, which LoadHtml painted, so the page element
    // itself carries the value between load and save.
    COLORREF c = 0;
    auto* v = dynamic_cast<ValueRgb*>(window.FindValue(key));
    if (v && HTMLGetElementBackgroundColor(doc.GetElement(id).get(), c)) v->Set(rgb_color(c));
  }
  // One variable serves all the checkboxes. The short-circuit in each condition means it is used
  // only after a successful read for that box.
  bool on = false;
  if (auto* hv = dynamic_cast<ValueBool*>(window.FindValue("HV")); hv && doc.GetChecked("show_column_headers", on))
    hv->Set(on);
  if (auto* border = dynamic_cast<ValueLong*>(window.FindValue("BORDER")); border && doc.GetChecked("show_gridlines", on))
    border->Set(on ? static_cast<int32_t>(kGridlineColour) : 0);
  if (auto* la = dynamic_cast<ValueBool*>(window.FindValue("LA")); la && doc.GetChecked("label-alignment-radio-left", on))
    la->Set(on);
  for (const auto& [select, key] : {std::pair{"horizontal_scroll_bar", "SCH"}, std::pair{"vertical_scroll_bar", "SCV"}}) {
    long mode = 0;
    if (auto* v = dynamic_cast<ValueLong*>(window.FindValue(key)); v && doc.GetSelectedValue(select, mode))
      v->Set(static_cast<int32_t>(mode));
  }
  // Bold and italic are two separate styles on the page but one number in the window: Code packs
  // them here, and LoadHtml takes them apart again.
  auto font = [&](const FontRow& row) {
    std::string name, style, weight;
    double size = 0;
    if (!HTMLGetElementFont(doc.GetElement(row.element).get(), name, size, style, weight)) return;
    if (auto* n = dynamic_cast<ValueString*>(window.FindValue(row.name))) n->Set(name);
    stylesize::Write(window.FindValue(row.size), size);
    if (auto* c = dynamic_cast<ValueLong*>(window.FindValue(row.code)))
      c->Set(fontstylecode::Code(weight == "bold", style == "italic"));
  };
  font(kHeaderFont);
  font(kFieldFont);
  if (Has("LFN")) font(kLabelFont);
  if (Has("TFN")) font(kTextFont);
  if (auto* sm = dynamic_cast<ValueBool*>(window.FindValue("SM")); sm && doc.GetChecked("color_itm_rows", on)) sm->Set(on);
  StyleSaveHtml();
  // Passing null leaves no listener out, so every one registered for this grid hears of the change
  // before the window is re-applied.
  if (grid) QVFormWindowsColumns::Listeners(*grid).CallAllExcept(nullptr);
  // Runs while busy is still raised, so a save triggered by re-applying returns at once instead of
  // recursing.
  Reapply();
  --busy;
}

void QVFormWindowsColumnsLayoutHTML::InitValues(QVConfig* c) {
  config = c;
  QVTabFormAutoConfig::InitValues(c);
  ReadStyleFromWindow();
}

// The base class passes its values first; the typed style is stored after that.
void QVFormWindowsColumnsLayoutHTML::PassValues(QVConfig* c) {
  QVFormWindowsHtml::PassValues(c);
  StoreTypedStyle();
}

// Undoes edits that were already live in the window: the saved looks first, then each recorded
// setting from its text form. A key that has since disappeared is skipped. The window is
// re-applied once at the end, not for each key, and the result true lets the dialog close.
bool QVFormWindowsColumnsLayoutHTML::OKToCancel() {
  RestoreStylesAtOpen();
  for (const auto& [key, text] : snapshot)
    if (Value* v = window.FindValue(key)) v->SetText(text);
  Reapply();
  return true;
}

// ---- the page inside the window's settings dialog

ColumnedStyleSettingsPage::ColumnedStyleSettingsPage(QVBaseWnd2& w, CWnd*)
    : FormHostPage(kTemplate, w, [](QVBaseWnd2& window, CWnd* parent) {
        return std::make_unique<QVFormWindowsColumnsLayoutHTML>(window, parent);
      }) {}

// Sets the maker through which a grid's settings get their style page, replacing any maker set
// before. It has to run before the page is asked for.
void InstallStylePageMaker() {
  GridSettingsPageMakers::Instance().style = [](QVColumnedWnd2& window, CWnd* parent) {
    return std::make_shared<ColumnedStyleSettingsPage>(window, parent);
  };
}

}  // namespace nbui::grid
