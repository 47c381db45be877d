/*
 * Keeps one background colour in step between the HTML form and the bar. LoadHtml paints the bar's
 * colour into the form, SaveHtml reads it back, and the busy counter keeps SaveHtml from running
 * inside either of them. Styles travel through state->working: ReadStyleFromWindow fills it from
 * the bar, ApplyStyleToWindow writes it to the bar and reloads the form. SaveHtml does nothing
 * until OnReady has set ready.
 */
#include "ui/hotbuttons/HotButtonStylePage.h"

#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/html/HtmlStyle.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::QVConfig;
using nbconfig::Value;
using nbconfig::rgb_color;
using plat::CWnd;
namespace nbui::hotbuttons {

using nbui::html::AttachEventProperty;
using nbui::html::ComPtr;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::html::QVFormWindowsHtml;
using nbui::html::StyleFormPage;
using nbui::settings::QVTabFormAutoConfig;

namespace {
constexpr const char* kSwatch = "bgcolordiv";
constexpr const char* kSwatchCell = "b1";
}  // namespace

QVFormWindowsHotButtonStyle::QVFormWindowsHotButtonStyle(QVHotButtonsWnd& b, CWnd* parent)
    : StyleFormPage(&b, parent, kPage),
      bar(b) {
  // Stays empty for a bar without BC; OKToCancel looks the value up again and then skips the
  // restore too.
  if (Value* v = bar.FindValue("BC")) backgroundAtOpen = v->ToText();
}

// The sinks hold this object as their click target, so they are released before it goes.
QVFormWindowsHotButtonStyle::~QVFormWindowsHotButtonStyle() { HTMLEventSinks::Release(sinks); }

void QVFormWindowsHotButtonStyle::ApplyToBar() { bar.UpdateWnd(); }

void QVFormWindowsHotButtonStyle::ApplyStyleToWindow() {
  bar.WriteStyle(&state->working);
  ApplyToBar();
  LoadHtml();
}

void QVFormWindowsHotButtonStyle::ReadStyleFromWindow() { bar.ReadStyle(&state->working); }

void QVFormWindowsHotButtonStyle::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (GetAllElements(all)) {
    const HtmlDoc doc(all);
    HTMLEventSinks::OnClick(sinks, doc.GetElement(kSwatch).shared(), this,
                            &QVFormWindowsHotButtonStyle::PickElementColor);
    AttachEventProperty(doc.GetElement(kSwatch), "onpropertychange", elementHandler);
  }
  ready = true;
  QVFormWindowsHtml::OnReady();
  StyleOnReady();
}

void QVFormWindowsHotButtonStyle::LoadHtml() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  // Painting the swatch changes the very element whose property changes are watched; a SaveHtml
  // raised by that returns at once while busy is above zero.
  ++busy;
  {
    Suppress quiet(*this);
    HTMLSetElementBackgroundColorById(doc, kSwatchCell, bar.BC.value.value);
    HTMLSetElementBackgroundColorById(doc, kSwatch, bar.BC.value.value);
  }
  StyleLoadHtml();
  --busy;
}

void QVFormWindowsHotButtonStyle::SaveHtml() {
  if (!ready || busy >= 1) return;
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  const HtmlDoc doc(all);
  ++busy;
  COLORREF colour = 0;
  // An unreadable or unchanged colour leaves BC alone, so a save that only concerns the styles
  // does not set it again.
  if (HTMLGetElementBackgroundColor(doc.GetElement(kSwatch).get(), colour) && colour != bar.BC.value.value)
    bar.BC.Set(rgb_color(colour), true);
  StyleSaveHtml();
  ApplyToBar();
  --busy;
}

void QVFormWindowsHotButtonStyle::InitValues(QVConfig* c) {
  config = c;
  QVTabFormAutoConfig::InitValues(c);
  ReadStyleFromWindow();
}

void QVFormWindowsHotButtonStyle::PassValues(QVConfig* c) {
  QVFormWindowsHtml::PassValues(c);
  StoreTypedStyle();
  ApplyToBar();
}

// The bar is updated once, after both styles and colour are back; cancelling is never refused.
bool QVFormWindowsHotButtonStyle::OKToCancel() {
  RestoreStylesAtOpen();
  if (Value* v = bar.FindValue("BC")) v->SetText(backgroundAtOpen);
  ApplyToBar();
  return true;
}

HotButtonStyleSettingsPage::HotButtonStyleSettingsPage(QVHotButtonsWnd& b)
    : FormHostPage(
          kTemplate, b,
          [&b](QVBaseWnd2&, CWnd* parent) { return std::make_unique<QVFormWindowsHotButtonStyle>(b, parent); }),
      bar(b) {}

}  // namespace nbui::hotbuttons
