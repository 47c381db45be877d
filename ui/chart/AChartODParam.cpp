/*
 * Takes copies of the chart's settings and, still in the constructor, turns the stored study texts
 * into objects and measures the style's fonts, so a reader of the finished record has neither to
 * parse nor to measure. Copying a record carries these results over instead of working them out
 * again, but draws a new generation number, which tells the copy from its source.
 */
#include "ui/chart/AChartODParam.h"

#include <algorithm>
#include <atomic>

#include "ui/controls/Units.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/pictures/TriArrowPic.h"

using nbconfig::AChartParam;
using nbconfig::AChartShared;
using nbconfig::AChartStyle;

using plat::RECT;
using plat::SIZE;
using nbui::controls::PointsToPixels;

namespace nbui::chart {

namespace {
// Both constructors increment it before reading, so the first record gets 1 and no constructed
// record has 0; being atomic, it gives different numbers even to records made on different
// threads.
std::atomic<int64_t> g_generation{0};

void ReadStudies(AChartODParam& p) {
  for (const std::string& text : p.style.studies) p.studies.push_back(PlotParam::FromString(text));
  if (p.style.ordersParam) {
    PlotParam::Ptr orders = PlotParam::FromString(*p.style.ordersParam);
    // The cast yields null when the text reads as some other kind of study, so orders is either a
    // real orders study or empty.
    p.orders = std::dynamic_pointer_cast<const OrdersPlotParam>(orders);
  }
}
}  // namespace

AChartODParam::AChartODParam(std::string symbol, const AChartStyle& style, const AChartParam& params,
                             const AChartShared& shared, Buttons toolButtons, Buttons paramButtons, double priceScale,
                             double priceOffset, bool showToolbar, bool showHeader, bool showButtons, bool showSummary,
                             double summaryBoxX, double summaryBoxY)
    : symbol(std::move(symbol)),
      style(style),
      params(params),
      shared(shared),
      toolButtons(std::move(toolButtons)),
      paramButtons(std::move(paramButtons)),
      priceScale(priceScale),
      priceOffset(priceOffset),
      showToolbar(showToolbar),
      showHeader(showHeader),
      showButtons(showButtons),
      showSummary(showSummary),
      summaryBoxX(summaryBoxX),
      summaryBoxY(summaryBoxY),
      generation(++g_generation) {
  // Both calls read the style member, so they run here in the body, after it has been copied in.
  ReadStudies(*this);
  Measure();
}

void AChartODParam::Measure() {
  nbui::draw::TextMeasurer measurer(RECT{});
  auto measured = [&](const std::string& face, double points, bool bold, bool italic) {
    MeasuredFont m;
    m.font = nbui::draw::TextFont{face, std::max(1, PointsToPixels(points)), bold ? 700 : 400, italic, false};
    const nbui::draw::TextMetrics metrics = measurer.GetTextMetrics(&m.font);
    m.height = std::max<int32_t>(1, metrics.tmHeight);
    m.averageWidth = std::max<int32_t>(1, metrics.tmAveCharWidth);
    return m;
  };
  labelFont = measured(style.axisFace, style.axisSize, style.axisBold, style.axisItalic);
  textFont = measured(style.textFace, style.textSize, style.textBold, style.textItalic);
  symbolFont = measured(style.symbolFace, style.symbolSize, style.symbolBold, style.symbolItalic);
  const SIZE sample = measurer.GetTextExtent(std::string_view("88,888.88"), &labelFont.font);
  // Never narrower than eight average characters: a 50-pixel sample with 6-pixel characters gives
  // 50 + 12 = 62, which beats 48.
  valueLabelWidth = std::max(sample.cx + 2 * labelFont.averageWidth, 8 * labelFont.averageWidth);
  // The gap is a fourteenth of the font's height but at least one pixel: 28 adds 2, while 12
  // divides to 0 and so adds 1.
  labelRowHeight = std::max<int32_t>(sample.cy, labelFont.font.height) + std::max(1, labelFont.font.height / 14);
  margin = SIZE{PointsToPixels(2), PointsToPixels(1)};
  // The arrows take their size from textFont, so it has to be measured first.
  upArrow = nbui::pictures::TriArrowPic::GetShared(style.good, textFont.height, 0);
  downArrow = nbui::pictures::TriArrowPic::GetShared(style.bad, textFont.height, 2);
}

// Written out by hand so that generation can differ; a field added to the record has to be added
// here as well, or copies will hold its default.
AChartODParam::AChartODParam(const AChartODParam& o)
    : symbol(o.symbol),
      style(o.style),
      params(o.params),
      shared(o.shared),
      toolButtons(o.toolButtons),
      paramButtons(o.paramButtons),
      toolbarFont(o.toolbarFont),
      buttonFont(o.buttonFont),
      studies(o.studies),
      orders(o.orders),
      priceScale(o.priceScale),
      priceOffset(o.priceOffset),
      showToolbar(o.showToolbar),
      showHeader(o.showHeader),
      showButtons(o.showButtons),
      showSummary(o.showSummary),
      summaryBoxX(o.summaryBoxX),
      summaryBoxY(o.summaryBoxY),
      selectedName(o.selectedName),
      labelFont(o.labelFont),
      textFont(o.textFont),
      symbolFont(o.symbolFont),
      valueLabelWidth(o.valueLabelWidth),
      labelRowHeight(o.labelRowHeight),
      margin(o.margin),
      upArrow(o.upArrow),
      downArrow(o.downArrow),
      generation(++g_generation) {}

}  // namespace nbui::chart
