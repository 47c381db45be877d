// The drawing tools' numbers: Fibonacci levels, rows, labels and hits; regression channel fits,
// their limits and their drags; lines cut to the pane and figures that touch.
#include "ui/chart/studies/DrawingTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace chartstudies = nbui::chart::chartstudies;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace drawingtoolstest {

using namespace chartstudies;
using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;

std::array<FibonacciLevelStyle, kFibonacciLevels> DefaultLevels() {
  // hidden, solid, hidden, solid, dotted, solid, dashed, solid, dotted, solid, hidden, solid, hidden
  return {{{0, false}, {0, true}, {0, false}, {0, true}, {1, true}, {0, true}, {2, true}, {0, true}, {1, true},
           {0, true}, {0, false}, {0, true}, {0, false}}};
}

std::string Labels(const std::vector<FibonacciLine>& lines, bool labelledOnly) {
  std::string out;
  for (const FibonacciLine& l : lines)
    if (!labelledOnly || l.labelled) out += std::string(out.empty() ? "" : " ") + FibonacciLabel(l.level);
  return out;
}

TEST(FibonacciLines, LevelsRowsAndLabels) {
  // A pane 0..200 over 400 pixels: 2 pixels per unit.
  const FibonacciPane pane{10, 0, 500, 400, 200, 0};
  const auto levels = DefaultLevels();
  // The defaults: nine lines in priority order, their strokes from the levels.
  const auto lines = PlaceFibonacciLines(pane, 150, 50, levels, 0, 7, 12);
  EXPECT_EQ(Labels(lines, false), "100.0 0.0 61.8 38.2 -38.2 23.6 78.6 138.2 50.0");
  for (const FibonacciLine& l : lines) {
    EXPECT_EQ(l.stroke, levels[l.level].stroke);
    EXPECT_NEAR(l.price, FibonacciLevelPrice(150, 50, l.level), 1e-12);
    EXPECT_EQ(l.y, static_cast<int32_t>(std::lround(400 * (200 - l.price) / 200)));
    EXPECT_EQ(l.labelRight, 10 + 7 * 7 - 7);
  }
  EXPECT_EQ(lines[0].y, 100);  // 100.0 at the start price
  EXPECT_EQ(lines[1].y, 300);  // 0.0 at the end price

  struct Case {
    const char* name;
    double start, end, offset;
    const char* drawn;
    const char* labelled;
  } cases[] = {
      // Equal prices: every line at one row, only the first label.
      {"equal", 100, 100, 0, "100.0 0.0 61.8 38.2 -38.2 23.6 78.6 138.2 50.0", "100.0"},
      // Close levels collide: the one earlier in priority keeps its label.
      // (rows 160, 200, 175, 185, 215, 191, 169, 145, 180; labels 18 rows high)
      {"close", 120, 100, 0, "100.0 0.0 61.8 38.2 -38.2 23.6 78.6 138.2 50.0", "100.0 0.0 50.0"},
      // Above the pane (y < 0) or with the label's top below it: left out, line and all.
      {"off the top", 240, 180, 0, "0.0 -38.2 23.6", "0.0 -38.2 23.6"},
      {"off the bottom", 20, -20, 0, "100.0 61.8 38.2 78.6 138.2 50.0", "100.0 61.8 38.2 138.2"},
  };
  for (const Case& c : cases) {
    const auto placed = PlaceFibonacciLines(pane, c.start, c.end, levels, c.offset, 7, 12);
    EXPECT_EQ(Labels(placed, false), c.drawn) << c.name;
    EXPECT_EQ(Labels(placed, true), c.labelled) << c.name;
  }
  // The moved copy: prices moved by the offset, its labels seven characters further right.
  const auto moved = PlaceFibonacciLines(pane, 150, 50, levels, 10, 7, 12);
  EXPECT_EQ(moved[0].y, 80);
  EXPECT_EQ(moved[0].labelRight, 10 + 14 * 7 - 7);
}

TEST(FibonacciLines, AClickMeetsALineAtItsHeightOnly) {
  const auto levels = DefaultLevels();
  struct Case {
    double v0, v1;
    bool hit;
  } cases[] = {
      {149, 151, true},  // across 100.0
      {151, 149, true},  // either order
      {150, 150, true},  // on it exactly
      {140, 145, false}, // between 100.0 (150) and 78.6 (128.6)
      {205, 215, false}, // 161.8 (211.8) is hidden
      {11, 12, true},    // -38.2 below the end price: 50 - 38.2
  };
  for (const Case& c : cases) EXPECT_EQ(FibonacciHit(150, 50, levels, c.v0, c.v1), c.hit) << c.v0 << " " << c.v1;
}

MsgHistChart ChartOf(const std::vector<double>& closes) {
  MsgHistChart c("AAPL");
  for (size_t i = 0; i < closes.size(); ++i) {
    const ChartPoint b(static_cast<int64_t>(i) * 600'000'000, 10, closes[i], closes[i], closes[i], closes[i]);
    if (i + 1 < closes.size())
      c.bars.push_back(b);
    else
      c.currentBar = b;
  }
  return c;
}

TEST(RegressionChannel, FitsLimitsAndDrags) {
  std::vector<double> rising(1200);
  for (size_t i = 0; i < rising.size(); ++i) rising[i] = 10 + static_cast<double>(i);
  const MsgHistChart chart = ChartOf(rising);

  // Closes rising by 1: slope 1, the line through the first and last closes, half width 2 sigma.
  const ChannelFit fit = FitChannel(chart, 100, 110, 0, 1200, 2.0);
  ASSERT_TRUE(fit.valid);
  EXPECT_NEAR(fit.slope, 1, 1e-9);
  EXPECT_NEAR(fit.startValue, 110, 1e-9);
  EXPECT_NEAR(fit.endValue, 119, 1e-9);
  EXPECT_NEAR(fit.halfWidth, 2 * std::sqrt((10.0 * 10 - 1) / 12), 1e-9);  // sigma of 0..9
  EXPECT_NEAR(fit.ValueAt(105), 115, 1e-9);

  struct Case {
    const char* name;
    size_t start, end, first, last;
    bool valid;
  } cases[] = {
      {"one bar", 5, 6, 0, 1200, true},
      {"999 bars", 0, 999, 0, 1200, true},
      {"1000 bars", 0, 1000, 0, 1200, false},
      {"before the view", 10, 20, 30, 60, false},  // left the view: nothing, never an old fit
      {"after the view", 70, 80, 30, 60, false},
      {"touching the view", 20, 30, 30, 60, true},
      {"empty view", 10, 20, 15, 15, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitChannel(chart, c.start, c.end, c.first, c.last, 2.0).valid, c.valid) << c.name;
  const ChannelFit one = FitChannel(chart, 5, 6, 0, 1200, 2.0);
  EXPECT_EQ(one.startValue, 15);
  EXPECT_EQ(one.endValue, 15);
  EXPECT_EQ(one.halfWidth, 0);

  // Drags move whole bars; to the right no further than the pending bar, to the left not before
  // the first bar.
  EXPECT_EQ(ChannelDragBars(5, 1190, 1200), 5);
  EXPECT_EQ(ChannelDragBars(50, 1190, 1200), 10);
  const ChannelFit right = MovedChannel(chart, 1180, 1190, 50, 2.0);
  ASSERT_TRUE(right.valid);
  EXPECT_EQ(right.end, 1200u);
  EXPECT_NEAR(right.endValue, rising.back(), 1e-9);
  EXPECT_TRUE(MovedChannel(chart, 10, 20, -10, 2.0).valid);
  EXPECT_FALSE(MovedChannel(chart, 10, 20, -11, 2.0).valid);
}

TEST(ToolFigures, LinesAreCutToThePaneInTheirOwnDirection) {
  using nbui::draw::PointF;
  const std::vector<PointF> pane = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
  struct Case {
    int32_t mode;
    PointF p, q;
    bool clipped;
    PointF first, second;
  } cases[] = {
      {0, {10, 10}, {20, 20}, false, {10, 10}, {20, 20}},  // a segment inside meets no edge
      {1, {10, 10}, {20, 10}, true, {10, 10}, {100, 10}},  // a ray leaves on the right
      {1, {20, 10}, {10, 10}, true, {20, 10}, {0, 10}},    // reversed, on the left
      {1, {10, 40}, {40, 30}, true, {10, 40}, {100, 10}},  // rising, through the right edge
      {2, {40, 10}, {60, 30}, true, {30, 0}, {80, 50}},    // y = x - 30 across: top edge to bottom edge
      {2, {10, 80}, {20, 90}, false, {10, 80}, {20, 90}},  // a line that misses the pane
      {0, {50, 25}, {150, 25}, true, {50, 25}, {100, 25}},  // a segment leaving the pane ends at its edge
  };
  for (const Case& c : cases) {
    const LineClip r = ClipLineToPane(c.mode, c.p, c.q, pane);
    EXPECT_EQ(r.clipped, c.clipped) << c.mode << " " << c.p.x;
    if (!c.clipped) continue;
    // Runs from the first point's side towards the second's.
    EXPECT_LE(r.t1, r.t2);
    EXPECT_NEAR(r.first.x, c.first.x, 1e-3);
    EXPECT_NEAR(r.first.y, c.first.y, 1e-3);
    EXPECT_NEAR(r.second.x, c.second.x, 1e-3);
    EXPECT_NEAR(r.second.y, c.second.y, 1e-3);
  }
}

TEST(ToolFigures, FiguresTouchByAnEndInsideOrCrossingEdges) {
  auto box = [](double l, double t, double r, double b) { return ClosedFigure({{l, t}, {r, t}, {r, b}, {l, b}}); };
  std::vector<nbui::draw::PointD> ring;
  for (int i = 0; i < 32; ++i) ring.push_back({50 + 40 * std::cos(i * M_PI / 16), 50 + 20 * std::sin(i * M_PI / 16)});
  const Figure ellipse = ClosedFigure(ring);
  EXPECT_TRUE(FigureContainsPoint(ellipse, {50, 50}));
  EXPECT_FALSE(FigureContainsPoint(ellipse, {50, 75}));
  EXPECT_TRUE(FiguresIntersect(box(45, 45, 55, 55), ellipse));   // a click inside the ellipse
  EXPECT_TRUE(FiguresIntersect(box(85, 45, 95, 55), ellipse));   // across its right edge
  EXPECT_TRUE(FiguresIntersect(box(0, 0, 100, 100), ellipse));   // around it
  EXPECT_FALSE(FiguresIntersect(box(0, 0, 10, 10), ellipse));    // outside its corner
  EXPECT_FALSE(FiguresIntersect(box(0, 0, 10, 10), Figure{}));
}

}  // namespace drawingtoolstest
