/*
 * Runs the chart's Display and Trading settings pages, which edit the chart window's live style.
 * LoadHtml shows the current style with saving suppressed; SaveHtml takes a fresh copy of that
 * style, overwrites what the page shows, stores it and asks for chart data. The order settings
 * travel as text inside the style, so the Trading page unpacks them into a Spec and packs them
 * again. Cancel puts back the style text captured when the settings page was constructed.
 */
#include "ui/chart/AChartDisplayPage.h"

#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/chart/PlotParam.h"
#include "ui/html/HtmlStyle.h"

using nbui::frame::FormHostPage;
using nbui::frame::QVBaseWnd2;

using nbconfig::AChartStyle;
using nbconfig::QVConfig;
using plat::CWnd;
using nbui::html::AttachEventProperty;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HTMLGetElementBackgroundColor;
using nbui::html::HTMLSetElementBackgroundColorById;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElement;
using nbui::html::HtmlEvent;
using nbui::html::QVFormWindowsHtml;

namespace nbui::chart {

using chartpages::Checked;

// Pairs an element id with the style member it shows. OnReady, LoadHtml and SaveHtml all walk this
// table, so another on/off member needs a row here and an element with that id.
const QVFormWindowsAChartDisplay::Switch QVFormWindowsAChartDisplay::kSwitches[] = {
    {"showxlabels", &AChartStyle::showxlabels},         {"showylabels", &AChartStyle::showylabels},
    {"showylabelsright", &AChartStyle::showylabelsright}, {"colorizeylabels", &AChartStyle::colorizeylabels},
    {"l1ShowPrice", &AChartStyle::l1ShowPrice},         {"l1ShowChange", &AChartStyle::l1ShowChange},
    {"l1ShowBidAsk", &AChartStyle::l1ShowBidAsk},       {"l1ShowVolume", &AChartStyle::l1ShowVolume},
    {"l1ShowPrevClose", &AChartStyle::l1ShowPrevClose}, {"l1ShowHiLo", &AChartStyle::l1ShowHiLo},
    {"disableselection", &AChartStyle::disableselection}, {"showlegend", &AChartStyle::showlegend},
    {"framebars", &AChartStyle::framebars},             {"showvgridlines", &AChartStyle::showvgridlines},
    {"showhgridlines", &AChartStyle::showhgridlines},   {"scaletopriceonly", &AChartStyle::scaletopriceonly},
};

namespace {

// The index is the stored showsummaries value, 0 to 2, and must agree with the numbers SaveHtml
// picks: with 2 stored, showsummaries_price is checked.
constexpr const char* kSummaries[] = {"showsummaries_none", "showsummaries_all", "showsummaries_price"};

}  // namespace

QVFormWindowsAChartDisplay::QVFormWindowsAChartDisplay(NBAChartWnd& w, CWnd* parent, std::string styleAtOpen,
                                                       std::string_view page)
    : ChartSettingsHtmlPage(w, parent, page), savedStyleText(std::move(styleAtOpen)) {}

void QVFormWindowsAChartDisplay::InitValues(QVConfig* c) {
  config = c;
  workingStyle = CurrentStyle();
  QVFormWindowsHtml::InitValues(c);
}

void QVFormWindowsAChartDisplay::PassValues(QVConfig* c) { QVFormWindowsHtml::PassValues(c); }

// Edits are already in the window's style, so Cancel has to undo them. The text is set only when
// it differs, but chart data is requested either way.
bool QVFormWindowsAChartDisplay::OKToCancel() {
  if (StyleValue().ToText() != savedStyleText) StyleValue().SetText(savedStyleText);
  window.Impl().RequestChartData();
  return true;
}

void QVFormWindowsAChartDisplay::OnReady() {
  HtmlDoc doc;
  if (Doc(doc)) {
    for (const Switch& s : kSwitches) AttachEventProperty(doc.GetElement(s.id), "onpropertychange", elementHandler);
    for (const char* id : {"showylabelsleft", "showsummaries_all", "showsummaries_price", "showsummaries_none",
                           "extraspace"})
      AttachEventProperty(doc.GetElement(id), "onpropertychange", elementHandler);
  }
  ChartSettingsHtmlPage::OnReady();
}

void QVFormWindowsAChartDisplay::LoadHtml() {
  HtmlDoc doc;
  if (!Doc(doc)) return;
  // Setting an element can raise a change; without this, SaveHtml could store a half-filled page
  // over the style.
  Suppress quiet(*this);
  workingStyle = CurrentStyle();
  for (const Switch& s : kSwitches) doc.SetChecked(s.id, workingStyle.*s.field);
  // Left is the opposite of right and has no member of its own, so SaveHtml reads only the right
  // one.
  doc.SetChecked("showylabelsleft", !workingStyle.showylabelsright);
  for (int32_t mode = 0; mode < 3; ++mode) doc.SetChecked(kSummaries[mode], workingStyle.showsummaries == mode);
  // The field is written only when its number differs, so the caret in it stays put.
  std::string shown;
  doc.GetValue<std::string>("extraspace", shown);
  const int64_t n = chartpages::RoundToWhole(workingStyle.extraspace);
  // A field just emptied reads as 0, so with 0 stored it stays empty instead of having a 0 put
  // back while the user types.
  if (n != chartpages::ReadWholeNumber(shown)) doc.SetValue<std::string>("extraspace", std::to_string(n));
}

void QVFormWindowsAChartDisplay::SaveHtml() {
  if (suppressCount > 0 || !loaded) return;
  HtmlDoc doc;
  if (!Doc(doc)) return;
  // Starting from the current style keeps the members this page doesn't show, including those
  // another page changed meanwhile.
  AChartStyle copy = CurrentStyle();
  bool on = false;
  // An element that can't be read leaves its member as it was.
  for (const Switch& s : kSwitches)
    if (doc.GetChecked(s.id, on)) copy.*s.field = on;
  // An empty field (no text at all) stores 0.
  std::string extra;
  if (doc.GetElement("extraspace")) {
    doc.GetValue<std::string>("extraspace", extra);
    copy.extraspace = static_cast<double>(chartpages::ReadWholeNumber(extra));
  }
  copy.showsummaries = Checked(doc, "showsummaries_all") ? 1 : Checked(doc, "showsummaries_price") ? 2 : 0;
  StyleValue().Set(copy, true);
  workingStyle = AChartStyle::Parse(AChartStyle::ToText(copy));
  TellOtherPagesAndRequest();
}

// ---- Trading

namespace {

// Three row types are needed because a pointer to member fixes the member's type: colours are
// uint32_t, line settings int32_t and switches bool.
struct OrderColour {
  const char* id;
  uint32_t OrdersPlotParam::Spec::*field;
};
constexpr OrderColour kOrderColours[] = {{"orbuycolor", &OrdersPlotParam::Spec::buyColour},
                                         {"orsellcolor", &OrdersPlotParam::Spec::sellColour},
                                         {"orpartbuycolor", &OrdersPlotParam::Spec::partBuyColour},
                                         {"orpartsellcolor", &OrdersPlotParam::Spec::partSellColour}};
struct OrderLine {
  const char* id;
  int32_t OrdersPlotParam::Spec::*field;
};
constexpr OrderLine kOrderLines[] = {{"orlinewidth", &OrdersPlotParam::Spec::orderLineWidth},
                                     {"poslinewidth", &OrdersPlotParam::Spec::positionLineWidth},
                                     {"orstroke", &OrdersPlotParam::Spec::orderStroke},
                                     {"posstroke", &OrdersPlotParam::Spec::positionStroke}};
struct OrderShow {
  const char* id;
  bool OrdersPlotParam::Spec::*field;
};
constexpr OrderShow kOrderShows[] = {{"orshowactive", &OrdersPlotParam::Spec::showActive},
                                     {"orshowexecuted", &OrdersPlotParam::Spec::showExecuted},
                                     {"orshowcancelled", &OrdersPlotParam::Spec::showCancelled},
                                     {"orshowposition", &OrdersPlotParam::Spec::showPosition}};

// A style without order settings reads the default text. If the text gives no orders parameter,
// the cast gives null and a default Spec is returned, so callers need no check.
OrdersPlotParam::Spec OrdersOf(const AChartStyle& style) {
  const PlotParam::Ptr p = PlotParam::FromString(style.ordersParam.value_or(AChartStyle::DefaultOrdersParam()));
  const auto* orders = dynamic_cast<const OrdersPlotParam*>(p.get());
  return orders ? orders->Read() : OrdersPlotParam::Spec{};
}

void SetOrders(AChartStyle& style, const OrdersPlotParam::Spec& spec) {
  // From here on the style holds its own order settings, even when they equal the defaults.
  style.ordersParam = OrdersPlotParam::Make(spec)->Text();
}

}  // namespace

// Cancel is inherited from the Display page and puts back the whole style, not just the order
// settings.
QVFormWindowsAChartTrading::QVFormWindowsAChartTrading(NBAChartWnd& w, CWnd* parent, std::string styleAtOpen)
    : QVFormWindowsAChartDisplay(w, parent, std::move(styleAtOpen), kPage) {}

QVFormWindowsAChartTrading::~QVFormWindowsAChartTrading() { HTMLEventSinks::Release(sinks); }

void QVFormWindowsAChartTrading::OnReady() {
  HtmlDoc doc;
  if (Doc(doc)) {
    for (const OrderLine& l : kOrderLines) AttachEventProperty(doc.GetElement(l.id), "onpropertychange", elementHandler);
    for (const OrderColour& c : kOrderColours) {
      AttachEventProperty(doc.GetElement(c.id), "onpropertychange", elementHandler);
      HTMLEventSinks::AttachClick(sinks, doc.GetElement(c.id).shared(), this,
                                  &QVFormWindowsAChartTrading::PickElementColor);
    }
    for (const OrderShow& s : kOrderShows) AttachEventProperty(doc.GetElement(s.id), "onpropertychange", elementHandler);
    AttachEventProperty(doc.GetElement("orshowexecutions"), "onpropertychange", elementHandler);
    HTMLEventSinks::OnClick(sinks, doc.GetElement("resetcolors").shared(), this,
                            &QVFormWindowsAChartTrading::ResetOrderColors);
  }
  // Goes past the Display page's OnReady, which would look for that page's elements.
  ChartSettingsHtmlPage::OnReady();
}

void QVFormWindowsAChartTrading::LoadHtml() {
  HtmlDoc doc;
  if (!Doc(doc)) return;
  Suppress quiet(*this);
  workingStyle = CurrentStyle();
  const OrdersPlotParam::Spec spec = OrdersOf(workingStyle);
  for (const OrderColour& c : kOrderColours) HTMLSetElementBackgroundColorById(doc, c.id, spec.*c.field);
  for (const OrderLine& l : kOrderLines) doc.SelectValue<std::string>(l.id, std::to_string(spec.*l.field));
  for (const OrderShow& s : kOrderShows) doc.SetChecked(s.id, spec.*s.field);
  doc.SetChecked("orshowexecutions", workingStyle.ShowsExecutions());
}

void QVFormWindowsAChartTrading::SaveHtml() {
  if (suppressCount > 0 || !loaded) return;
  HtmlDoc doc;
  if (!Doc(doc)) return;
  AChartStyle copy = CurrentStyle();
  OrdersPlotParam::Spec spec = OrdersOf(copy);
  for (const OrderColour& c : kOrderColours) {
    COLORREF colour = 0;
    // Only the low 24 bits of a COLORREF are colour: 0x010000FF is stored as 0x0000FF, red. A
    // background that can't be read keeps the old colour.
    if (HTMLGetElementBackgroundColor(doc.GetElement(c.id).get(), colour)) spec.*c.field = colour & 0xFFFFFF;
  }
  for (const OrderLine& l : kOrderLines) spec.*l.field = chartpages::SelectedNumber(doc, l.id, spec.*l.field);
  bool on = false;
  for (const OrderShow& s : kOrderShows)
    if (doc.GetChecked(s.id, on)) spec.*s.field = on;
  SetOrders(copy, spec);
  if (doc.GetChecked("orshowexecutions", on)) copy.SetShowExecutions(on);
  StyleValue().Set(copy, true);
  workingStyle = AChartStyle::Parse(AChartStyle::ToText(copy));
  TellOtherPagesAndRequest();
}

void QVFormWindowsAChartTrading::ResetOrderColors(HtmlElement*, HtmlEvent*) {
  if (suppressCount > 0 || !loaded) return;
  HtmlDoc doc;
  if (!Doc(doc)) return;
  AChartStyle style = CurrentStyle();
  OrdersPlotParam::Spec spec = OrdersOf(style);
  // Full and partial orders share a colour, the style's good for buys and its bad for sells;
  // widths, strokes and switches in the Spec stay.
  spec.buyColour = spec.partBuyColour = style.good;
  spec.sellColour = spec.partSellColour = style.bad;
  SetOrders(style, spec);
  StyleValue().Set(style, true);
  workingStyle = AChartStyle::Parse(AChartStyle::ToText(style));
  window.Impl().RequestChartData();
  // Without this, painting the first element could start SaveHtml, which would read the three old
  // colours still on the page and store them over the reset.
  Suppress quiet(*this);
  for (const OrderColour& c : kOrderColours) HTMLSetElementBackgroundColorById(doc, c.id, spec.*c.field);
}

// The style text is taken when this settings page is constructed, not when the form is made, so
// Cancel goes back to the style from before the form's edits. The window is held by reference and
// must outlive the maker.
AChartDisplaySettingsPage::AChartDisplaySettingsPage(NBAChartWnd& w)
    : FormHostPage(kTemplate, w, [&w, text = w.Impl().chartStyle.ToText()](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsAChartDisplay>(w, parent, text);
      }) {}

AChartTradingSettingsPage::AChartTradingSettingsPage(NBAChartWnd& w)
    : FormHostPage(kTemplate, w, [&w, text = w.Impl().chartStyle.ToText()](QVBaseWnd2&, CWnd* parent) {
        return std::make_unique<QVFormWindowsAChartTrading>(w, parent, text);
      }) {}

}  // namespace nbui::chart
