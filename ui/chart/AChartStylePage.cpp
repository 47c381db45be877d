/*
 * Shows a chart's colours and fonts as sample elements on a settings page and turns the edited
 * samples back into a style. Two tables pair element ids with style members, and attaching clicks,
 * painting and reading back all loop over them. LoadHtml paints the samples from the current
 * style; SaveHtml reads them over a copy of the working style, stores it and tells the other
 * pages. The style from before the page was opened is kept apart, and cancelling puts it back.
 */
#include "ui/chart/AChartStylePage.h"

#include <cctype>

#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/html/HtmlStyle.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::AChartStyle;
using nbconfig::QVConfig;
using plat::CWnd;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLGetElementFont;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HTMLSetElementColorById;
using nbui::html::HTMLSetElementFont;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlEvent;
using nbui::html::QVFormWindowsHtml;
using nbui::html::StyleFormFunctionality;

namespace nbui::chart {

namespace {

using StylePage = QVFormWindowsAChartStyle;

// Holds a pointer to member, so one table entry serves both for painting the cell and for storing
// its colour.
struct Swatch {
  const char* id;
  uint32_t AChartStyle::*field;
  bool reloads;  // the page shows this colour elsewhere too
};
constexpr Swatch kSwatches[] = {{"bgcolordiv", &AChartStyle::background, true},
                                {"txtcolordiv", &AChartStyle::text, true},
                                {"fgcolordiv", &AChartStyle::foreground, true},
                                {"goodglobaldiv", &AChartStyle::good, false},
                                {"badglobaldiv", &AChartStyle::bad, false}};

struct FontSample {
  const char* id;
  std::string AChartStyle::*face;
  double AChartStyle::*size;
  bool AChartStyle::*bold;
  bool AChartStyle::*italic;
  // Used for painting only. SaveHtml does not read it back, because the colour belongs to a
  // swatch: the symbol sample follows the foreground, the other two the text colour.
  uint32_t AChartStyle::*colour;
};
constexpr FontSample kFonts[] = {
    {"symboldiv", &AChartStyle::symbolFace, &AChartStyle::symbolSize, &AChartStyle::symbolBold,
     &AChartStyle::symbolItalic, &AChartStyle::foreground},
    {"textfontdiv", &AChartStyle::textFace, &AChartStyle::textSize, &AChartStyle::textBold, &AChartStyle::textItalic,
     &AChartStyle::text},
    {"axislabeldiv", &AChartStyle::axisFace, &AChartStyle::axisSize, &AChartStyle::axisBold, &AChartStyle::axisItalic,
     &AChartStyle::text}};

// The cells every swatch and sample sits in.
constexpr const char* kCells[] = {"b1", "b2", "b3", "b4", "c1", "c2", "c3"};

}  // namespace

QVFormWindowsAChartStyle::QVFormWindowsAChartStyle(NBAChartWnd& w, CWnd* parent, AChartStyle styleAtOpen)
    : ChartSettingsHtmlPage(w, parent, kPage), StyleFormFunctionality(this), styleSnapshot(std::move(styleAtOpen)) {
  // Another page's change: a chosen saved style takes it, then the page shows it.
  reloadCallback->callback = [this] {
    StyleSaveHtml();
    LoadHtml();
  };
}

// The click handlers were attached with this page as their target, so they must not outlive it.
QVFormWindowsAChartStyle::~QVFormWindowsAChartStyle() { HTMLEventSinks::Release(sinks); }

void QVFormWindowsAChartStyle::ApplyStyleToWindow() {
  window.WriteStyle(&state->working);
  TellOtherPagesAndRequest();
}

void QVFormWindowsAChartStyle::ReadStyleFromWindow() { window.ReadStyle(&state->working); }

// Accepts the word or a number as CSS writes it: "bold" and "700" are bold, "400" and "normal" are
// not.
bool QVFormWindowsAChartStyle::IsBoldWeight(const std::string& weight) {
  if (weight == "bold") return true;
  // The cast matters, as isdigit is undefined for a negative char.
  if (weight.empty() || !std::isdigit(static_cast<unsigned char>(weight[0]))) return false;
  return chartpages::ReadWholeNumber(weight) >= 600;
}

// Repainting after the pick carries a new background to the kCells and a new text or foreground
// colour to the font samples.
void QVFormWindowsAChartStyle::OnPageColourClick(HtmlElement* element, HtmlEvent* event) {
  PickElementColor(element, event);
  LoadHtml();
}

void QVFormWindowsAChartStyle::OnReady() {
  HtmlDoc doc;
  if (Doc(doc)) {
    for (const Swatch& s : kSwatches)
      HTMLEventSinks::AttachClick(sinks, doc.GetElement(s.id).shared(), this,
                                  s.reloads ? &StylePage::OnPageColourClick : &StylePage::PickElementColor);
    for (const FontSample& f : kFonts)
      HTMLEventSinks::AttachClick(sinks, doc.GetElement(f.id).shared(), this, &StylePage::PickElementFont);
  }
  ChartSettingsHtmlPage::OnReady();
  StyleOnReady();
}

void QVFormWindowsAChartStyle::LoadHtml() {
  HtmlDoc doc;
  if (!Doc(doc)) return;
  {
    // Keeps SaveHtml from storing a half-painted page while these writes run. The inner braces end
    // it before StyleLoadHtml is called.
    Suppress quiet(*this);
    const AChartStyle style = StyleValue().Get();
    for (const Swatch& s : kSwatches) HTMLSetElementBackgroundColorById(doc, s.id, style.*s.field);
    for (const char* cell : kCells) HTMLSetElementBackgroundColorById(doc, cell, style.background);
    for (const FontSample& f : kFonts) {
      HTMLSetElementColorById(doc, f.id, style.*f.colour);
      HTMLSetElementFont(doc.GetElement(f.id).get(), style.*f.face, style.*f.size, style.*f.italic ? "italic" : "normal",
                         style.*f.bold ? "bold" : "normal");
    }
  }
  StyleLoadHtml();
}

void QVFormWindowsAChartStyle::SaveHtml() {
  // Before the page is loaded its elements do not show the style yet, and reading them would
  // overwrite it.
  if (suppressCount > 0 || !loaded) return;
  HtmlDoc doc;
  if (!Doc(doc)) return;
  // Starting from the working style keeps every member that has no element here or whose element
  // cannot be read.
  AChartStyle copy = state->working.chart;
  for (const Swatch& s : kSwatches) {
    COLORREF colour = 0;
    if (HTMLGetElementBackgroundColor(doc.GetElement(s.id).get(), colour)) copy.*s.field = colour & 0xFFFFFF;
  }
  for (const FontSample& f : kFonts) {
    std::string face, style, weight;
    double size = 0;
    // An unreadable sample keeps its whole font. Below, an empty face or a size of 0 keeps only
    // that part, while italic and bold are always replaced.
    if (!HTMLGetElementFont(doc.GetElement(f.id).get(), face, size, style, weight)) continue;
    if (!face.empty()) copy.*f.face = face;
    if (size > 0) copy.*f.size = size;
    copy.*f.italic = style == "italic";
    copy.*f.bold = IsBoldWeight(weight);
  }
  StyleValue().Set(copy, true);
  StyleSaveHtml();
  TellOtherPagesAndRequest();
}

void QVFormWindowsAChartStyle::InitValues(QVConfig* c) {
  config = c;
  QVFormWindowsHtml::InitValues(c);
  // Read after the base class has run, so the window's current style is what the working copy ends
  // up with.
  ReadStyleFromWindow();
}

void QVFormWindowsAChartStyle::PassValues(QVConfig* c) {
  QVFormWindowsHtml::PassValues(c);
  StoreTypedStyle();
}

// Puts back the style and the saved styles before asking for chart data, so that the request is
// made with the restored settings in place.
bool QVFormWindowsAChartStyle::OKToCancel() {
  StyleValue().Set(styleSnapshot, true);
  RestoreStylesAtOpen();
  window.Impl().RequestChartData();
  return true;
}

AChartStyleSettingsPage::AChartStyleSettingsPage(NBAChartWnd& w)
    : FormHostPage(kTemplate, w, [&w, style = w.Impl().chartStyle.Get()](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsAChartStyle>(w, parent, style);
      }) {}

}  // namespace nbui::chart
