#pragma once
// The numbers of the chart's drawing tools, apart from any drawing: where Fibonacci lines and
// their labels go in a pane, which of them a click meets, and the least-squares fit of a
// regression channel over a chart's closes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Business/charts/ChartBars.h"
#include "ui/draw/Edge.h"

namespace nbui::chart {

namespace chartstudies {

// ---- Fibonacci lines ------------------------------------------------------------------------

constexpr size_t kFibonacciLevels = 13;
// The order the levels and their labels are placed in: a label that would overlap one placed
// before it is left out.
constexpr std::array<size_t, kFibonacciLevels> kFibonacciPriority = {3, 9, 5, 12, 7, 11, 8, 0, 2, 4, 1, 6, 10};
// "161.8" ... "-61.8", by level.
const char* FibonacciLabel(size_t level);

struct FibonacciLevelStyle {
  int32_t stroke = 0;  // 0 solid, 1 dotted, 2 dashed
  bool shown = false;
};

// The pane the lines are placed in: its rectangle and its value range.
struct FibonacciPane {
  int32_t left = 0, top = 0, width = 0, height = 0;
  double maximum = 1, minimum = 0;
};

struct FibonacciLine {
  size_t level = 0;
  double price = 0;
  int32_t y = 0;
  int32_t stroke = 0;
  bool labelled = false;
  int32_t labelLeft = 0, labelTop = 0, labelRight = 0, labelBottom = 0;
};

// The price of each level: end + (start - end) x ratio.
double FibonacciLevelPrice(double start, double end, size_t level);

// The shown levels in priority order, each moved by `offset` in value, with its row and its
// label's box (labels end 7 character widths right of the pane's left, 14 for the moved copy);
// a level above the pane or whose label would start below it is left out, line and all.
std::vector<FibonacciLine> PlaceFibonacciLines(const FibonacciPane& pane, double start, double end,
                                               const std::array<FibonacciLevelStyle, kFibonacciLevels>& levels,
                                               double offset, int32_t charWidth, int32_t charHeight);

// True when a shown level's price lies between the two values, ends included.
bool FibonacciHit(double start, double end, const std::array<FibonacciLevelStyle, kFibonacciLevels>& levels, double v0,
                  double v1);

// ---- regression channel ---------------------------------------------------------------------

// The fitted channel over elements [start, end) of a chart: the line's values at its first and
// last bar and its change per bar, and the half width (deviations x the population standard
// deviation of the closes). Not valid means nothing is drawn.
struct ChannelFit {
  bool valid = false;
  size_t start = 0, end = 0;
  double startValue = 0, endValue = 0, slope = 0, halfWidth = 0;
  double ValueAt(double bar) const { return startValue + slope * (bar - static_cast<double>(start)); }
};

// Channels of this many bars or more are not fitted.
constexpr size_t kChannelBarLimit = 1000;

// The fit over [start, end) when that range is shorter than the limit and reaches the shown
// elements [first, last); otherwise an invalid fit (a channel that leaves the view draws nothing,
// never an older fit).
ChannelFit FitChannel(const nbcharts::HistChartMessages::MsgHistChart& chart, size_t start, size_t end, size_t first, size_t last,
                      double deviations);

// The channel [start, end) moved by `bars`, its end kept at most one past the pending bar;
// invalid when the moved start would fall before the first element.
ChannelFit MovedChannel(const nbcharts::HistChartMessages::MsgHistChart& chart, size_t start, size_t end, int64_t bars,
                        double deviations);

// The bars a drag of `bars` moves a channel ending at `end`: clamped so that it ends at most
// one past the pending bar.
int64_t ChannelDragBars(int64_t bars, size_t end, size_t elementCount);

// ---- figures -------------------------------------------------------------------------------

// A segment (mode 0), a ray from the first point through the second (1) or an endless line (2)
// cut to a convex polygon whose inside points lie left of each edge (cross product >= 0).
struct LineClip {
  nbui::draw::PointF first, second;
  float t1 = 0, t2 = 1;  // along the input: 0 at its first point, 1 at its second
  bool firstInside = true, secondInside = true;
  bool clipped = false;  // false: no edge was met, the points are the input's
};
LineClip ClipLineToPane(int32_t mode, nbui::draw::PointF p, nbui::draw::PointF q,
                        const std::vector<nbui::draw::PointF>& polygon);

// A figure: the edges of its outline (closed edges bound an inside).
using Figure = std::vector<nbui::draw::Edge>;
// The closed figure through the points, back to the first.
Figure ClosedFigure(const std::vector<nbui::draw::PointD>& points);
// The figure's edge nearest to the point (the first of equals), its closest point and the
// squared distance; null for a figure without edges.
const nbui::draw::Edge* NearestEdge(const Figure& figure, nbui::draw::PointD p,
                                         nbui::draw::ClosestPointResult& closest, double& distance2);
// Whether the point is inside the figure by its nearest edge's inside test.
bool FigureContainsPoint(const Figure& figure, nbui::draw::PointD p);
// Whether two figures touch: an end of an edge of one inside the other, or two edges crossing.
bool FiguresIntersect(const Figure& a, const Figure& b);

}  // namespace chartstudies

}  // namespace nbui::chart
