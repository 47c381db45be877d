#pragma once
// The chart's geometry: the strips (toolbar, header, button strip), the time axis below the
// panes, the value axes at their right, and the panes themselves (price on top, the volume
// pane below it when the style has a volume study), each with the value range it shows and
// the mappings from values and bars to pixels. Made on the chart strand from the client
// rectangle, the drawing snapshot and the combined bars; never changed once made.
#include <cstdint>
#include <memory>
#include <vector>

#include "Business/charts/ChartBars.h"
#include "platform/core/WinTypes.h"
#include "ui/chart/ChartBarWindow.h"
#include "ui/chart/studies/Plotable.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/draw/TextRenderer.h"

namespace nbconfig { struct AChartParam; }

namespace nbui::chart {

struct AChartODParam;

// Where a drawing lands: the destination rectangle in client pixels.
struct OffDrawParamDestRect {
  plat::RECT rect{};
};

// One pane or axis strip through which layers map values and bars to pixels.
struct OffDrawParamPaneRange {
  plat::RECT rect{};            // the pane (or the strip) in client pixels
  double top = 1, bottom = 0;  // the values at its top and bottom edges
  int32_t kind = 1;       // 1 price, 2 MACD and slope, 5 RSI and stochastics, 3 volume, 0 an axis strip
  int32_t first = 0;      // the first element of the series shown
  int32_t count = 0;      // elements shown
  int32_t plotWidth = 0;  // the pane's width less the space kept right
  std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> series;

  int32_t ValueToY(double v) const;
  double ValueToYExact(double v) const;
  double YToValue(double y) const;
  // The centre of the element's slot (element = index into the series' elements).
  int32_t BarToX(int32_t element) const;
  int32_t SlotWidth() const;
  // The grid step for at least `spacing` pixels between lines: 2, 2.5, 5 or 10 times a power of ten.
  double NiceStep(int32_t spacing) const;

  // Gridline steps: the step of lines `spacing` pixels apart and the finest step (one pixel),
  // with the top value's remainders by each (floored, so a pane below zero has its lines;
  // -1 when the range is not positive).
  double fineStep = 0, gridStep = 0, fineRemainder = -1, gridRemainder = -1;
  void SetGridSteps(int32_t spacing);
  // The strip holding the newest two of `bars` bars in view: from the newest-but-one's slot
  // to the pane's right (the whole pane up to two bars; none without bars).
  plat::RECT LastBarsRect(int32_t bars) const;
};

struct ChartLayout {
  plat::RECT client{}, toolStrip{}, headerStrip{}, buttonStrip{};
  plat::RECT symbolBox{};  // the symbol entry's place in the header
  int32_t toolRowHeight = 0;  // the height of one row of the toolbar
  std::vector<plat::RECT> legendButtons;  // the legend's edit buttons: their presses are theirs
  std::vector<OffDrawParamPaneRange> panes;  // price first
  OffDrawParamPaneRange timeAxis;            // below the panes
  std::vector<OffDrawParamPaneRange> valueAxes;  // beside each pane
  nbui::draw::TextFont labelFont, headerFont, symbolFont;
  int32_t labelHeight = 0;

  const OffDrawParamPaneRange* Pane(int32_t kind) const;
  // The panes together.
  plat::RECT PlotRect() const;
};

// The elements of a chart: its finished bars and then its current bar.
int32_t ElementCount(const nbcharts::HistChartMessages::MsgHistChart& chart);


// Between times and horizontal positions over a pane's bars: a bar position counts bars
// from the first one in view, bar i spanning i to i + 1 from its period's start (its middle,
// where the bar is drawn, at i + 0.5). Times inside a bar's period count whole seconds into
// it, a time in a gap between bars takes the next bar's start, times beyond either end go on
// by whole periods.
class ChartXMapping {
 public:
  ChartXMapping(const OffDrawParamPaneRange& pane, int32_t periodCode);
  double BarPosOfTime(int64_t time) const;
  // The time at a position: its bar's start and its whole seconds into the period; beyond
  // the bars, whole periods on.
  int64_t TimeOfBarPos(double pos) const;
  double XOfBarPos(double pos) const;
  double BarPosOfX(double x) const;
  double XOfTime(int64_t time) const { return XOfBarPos(BarPosOfTime(time)); }
  // The elements with a time (a bar in progress that has not started has none).
  int32_t Elements() const { return elements_; }

 private:
  const OffDrawParamPaneRange& pane_;
  int32_t elements_;
  // Every element with a time: positions over it less the pane's first.
  ChartBarWindow bars_;
};

// Bar positions of times, in their order.
std::vector<double> TimesToBarPositions(const OffDrawParamPaneRange& pane, int32_t periodCode,
                                        const std::vector<int64_t>& times);

// The elements [first, end) a chart shows for its parameters (its finished bars, then the
// forming bar at index bars.size()). Counting bars: the newest `barCount` of them, ending
// `barOffset` bars back. Counting days (an intraday period with daysBack): the range ends after
// the last bar of the `barOffset`-th earlier day walking back (at the forming bar without an
// offset) and starts at the first bar of the `barCount`-th day counted back from there; a day
// counts only when it begins before today (so "1 Day" is the previous day and today).
struct VisibleRange {
  int32_t first = 0, end = 0;
};
VisibleRange VisibleBars(const nbconfig::AChartParam& params, const nbcharts::HistChartMessages::MsgHistChart& chart);

// The same as a first element and a count; nothing for no chart.
void VisibleElements(const AChartODParam& param, const nbcharts::HistChartMessages::MsgHistChart* chart, int32_t& first,
                     int32_t& count);

// The spike band of a view: the mean of its closes +- multiple population deviations; off
// for no closes, a multiple not above 0 or closes that never move.
struct SpikeBand {
  bool on = false;
  double upper = 0, lower = 0;
};
SpikeBand MakeSpikeBand(const nbcharts::HistChartMessages::MsgHistChart* series, int32_t first, int32_t count, double multiple);

// The width a value axis needs for a label of the value: its whole part with four decimals
// in the price or volume form, an average character and 3 pixels at 96 dots per inch.
int32_t MeasureValueLabelWidth(const nbui::draw::TextFont& font, int32_t averageWidth, double value, bool volume);

// The least distance between two value labels of a pane, and so between its grid lines: 35
// pixels at 96 dots per inch.
int32_t ChartLabelSpacing();

// The studies' series, computed over the elements in view, place the lower panes (2, 5, 3,
// each present while one of its series has a value) and widen the ranges of their panes.
// With spike correction the bars' highs and lows widen the price range only within the spike
// band, the newest bar's also within the band of the last live prices. The prices of the
// orders shown widen the price range too (not when it is scaled to the price alone).
ChartLayout LayoutChart(plat::RECT client, const AChartODParam& param,
                        std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> series,
                        const std::vector<chartstudies::PlotablePtr>* studies = nullptr,
                        const chartstudies::RollingBand* liveBand = nullptr,
                        const std::vector<double>* orderPrices = nullptr);

}  // namespace nbui::chart
