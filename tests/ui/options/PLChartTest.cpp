// The profit and loss diagram: its number texts, geometry and labels (thinning, the marker,
// the hover readout and their precedence), and its two bitmaps and labels at 96 and 192 DPI
// against golden pictures drawn with the font-free text renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "runtime/DpiPoints.h"
#include "tests/ui/draw/PngFile.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/options/PLChart.h"

using plat::POINT;
using plat::RECT;

using nbui::options::PLChart;
using nbui::options::PLLabel;
namespace PLText = nbui::options::PLText;
using nbui::options::PLThin;
using nbui::options::PLVisualParams;

using nboptions::FuzzyLess;
using nboptions::OptionProfitLoss;

namespace {

using Dpi = optiontest::ScreenDpi;

struct FontFreeText {
  FontFreeText() {
    nbui::draw::TextRenderer::SetFactory(
        [] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
  }
  ~FontFreeText() { nbui::draw::TextRenderer::SetFactory(nullptr); }
};

OptionProfitLoss LongCall() {
  OptionProfitLoss p;
  p.legs = {{'C', 50, 100}};
  p.cost = 200;
  return p;
}

OptionProfitLoss Straddle() {
  OptionProfitLoss p;
  p.legs = {{'C', 50, 100}, {'P', 50, 100}};
  p.cost = 500;
  p.price = 51;
  return p;
}

PLVisualParams Params(int w = 400, int h = 250) {
  PLVisualParams v;
  v.width = w;
  v.height = h;
  return v;
}

TEST(PLText, TheThreeNumberTexts) {
  const struct {
    double v;
    const char *measuring, *price, *profitLoss;
  } cases[] = {
      {0.5, "+0.50", "0.50", "+0.50"},
      {1234.5, "+1,234.50", "1,234.50", "+1,234.50"},
      {250, "+250.00", "250.00", "+250.00"},
      {-0.004, "-0.004", "0.00", "0.00"},
      {1234.5678, "+1,234.5678", "1,234.57", "+1,234.57"},
      {12.00001, "+12.00", "12.00", "+12.00"},
      {-1234567.891, "-1,234,567.891", "-1,234,567.89", "-1,234,567.89"},
      {0, "0.00", "0.00", "0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PLText::Measuring(c.v), c.measuring) << c.v;
    EXPECT_EQ(PLText::Price(c.v), c.price) << c.v;
    EXPECT_EQ(PLText::ProfitLoss(c.v), c.profitLoss) << c.v;
  }
}

// Of labels in a row where only neighbours overlap, the first and the third stay; touching
// edges do not overlap; the lowest value always stays.
TEST(PLChartLabels, ThinningKeepsTheLowestAndComparesWithTheLastKept) {
  PLChart::LabelMap labels;
  auto add = [&](double v, int left, int right) { labels.emplace(v, PLLabel{v, 0, RECT{left, 0, right, 10}}); };
  add(1, 0, 20);
  add(2, 15, 35);   // overlaps 1: dropped
  add(3, 30, 50);   // overlaps only 2, which went: stays
  add(4, 50, 60);   // touches 3: stays
  PLThin(labels);
  std::vector<double> kept;
  for (const auto& [v, l] : labels) kept.push_back(v);
  EXPECT_EQ(kept, (std::vector<double>{1, 3, 4}));
}

TEST(PLChartLayout, GeometryLabelsAndMarker) {
  Dpi dpi(96);
  FontFreeText text;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
  PLChart chart;
  chart.Update(LongCall(), Params(), measurer);
  ASSERT_EQ(chart.pixelPoints.size(), 4u);
  EXPECT_DOUBLE_EQ(chart.xmin, 49.5);
  EXPECT_DOUBLE_EQ(chart.xmax, 52.5);
  // The plot's left end is the first point's x; the zero line lies at profit/loss 0.
  EXPECT_DOUBLE_EQ(chart.plotLeft, chart.pixelPoints[0].first);
  EXPECT_NEAR(chart.Forward(52, 0).second, chart.zeroY, 1e-9);
  EXPECT_NEAR(chart.Inverse(chart.Forward(51.2, -30).first, chart.Forward(51.2, -30).second).first, 51.2, 1e-9);
  // Static price labels stay inside the plot: the leftmost starts at the plot's left.
  ASSERT_FALSE(chart.shownPriceLabels.empty());
  EXPECT_EQ(chart.shownPriceLabels.begin()->second.rect.left, std::lround(chart.plotLeft));
  EXPECT_LE(chart.shownPriceLabels.rbegin()->second.rect.right, std::lround(chart.plotRight));
  // Level labels end left of the plot, right-aligned in their column.
  for (const auto& [v, l] : chart.shownLevelLabels) EXPECT_EQ(l.rect.right, chart.yLabelRight) << v;
  // Without a price the marker sits at the middle; inside the range it has its labels unless
  // a static label is there.
  chart.UpdateOverlay(measurer);
  EXPECT_DOUBLE_EQ(chart.markerValue, 51);
  EXPECT_TRUE(chart.markerLevelLabel.Present() || !chart.shownLevelLabels.empty());
  // A price outside the range: no marker labels.
  chart.markerPrice = 60;
  chart.markerPriceSet = true;
  chart.UpdateOverlay(measurer);
  EXPECT_FALSE(chart.markerPriceLabel.Present());
  EXPECT_FALSE(chart.markerLevelLabel.Present());
}

// The hover readout: on a slope one price for the level under the mouse; on a flat stretch
// two, one at each of its ends; with both readouts off, nothing.
TEST(PLChartLayout, HoverReadouts) {
  Dpi dpi(96);
  FontFreeText text;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
  PLChart chart;
  chart.Update(LongCall(), Params(), measurer);
  chart.hoverActive = true;
  auto pricesAt = [&](double level) {
    const auto [mx, my] = chart.Forward(51.0, level);
    chart.mouseX = mx;
    chart.mouseY = my;
    chart.UpdateOverlay(measurer);
    std::set<double, FuzzyLess> prices;  // a point shared by two stretches counts once
    for (const auto& l : chart.readoutLines)
      if (l.x0 == l.x1) prices.insert(chart.Inverse(l.x0, 0).first);
    return std::vector<double>(prices.begin(), prices.end());
  };
  const auto slope = pricesAt(20);  // between the break-even 52 and 52.5: 52.2
  ASSERT_EQ(slope.size(), 1u);
  EXPECT_NEAR(slope[0], 52.2, 1e-6);
  const auto flat = pricesAt(-200);  // the flat left stretch from 49.5 to 50
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_NEAR(flat[0], 49.5, 1e-6);
  EXPECT_NEAR(flat[1], 50, 1e-6);
  EXPECT_FALSE(chart.hoverPriceLabels.empty());
  PLVisualParams off = Params();
  off.showPriceReadout = off.showLevelReadout = false;
  chart.Update(LongCall(), off, measurer);
  chart.UpdateOverlay(measurer);
  EXPECT_TRUE(chart.readoutLines.empty());
  EXPECT_TRUE(chart.hoverPriceLabels.empty());
  EXPECT_EQ(chart.crosshairRight, 0);
}

// The fill rule: profit shading above the zero line on the flagged side, strongest at the
// top; loss shading below it on the other side; the zero line and the border keep theirs.
TEST(PLChartDrawing, FillRule) {
  Dpi dpi(96);
  FontFreeText text;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
  PLChart chart;
  chart.Update(Straddle(), Params(), measurer);
  const double midX = (chart.plotLeft + chart.plotRight) / 2;
  const double top = chart.plotTop + 1, zero = chart.zeroY;
  EXPECT_EQ(chart.FillAt(midX, zero, 0, true), 0u);
  EXPECT_EQ(chart.FillAt(chart.plotLeft, top, 0, true), 0u);
  EXPECT_EQ(chart.FillAt(midX, top, 0, false), 0u);  // above zero, not flagged
  const uint32_t strong = chart.FillAt(midX, top, 0, true) >> 24;
  const uint32_t weak = chart.FillAt(midX, zero - 2, 0, true) >> 24;
  EXPECT_GT(strong, weak);
  EXPECT_LE(strong, 100u);
  EXPECT_GE(weak, 25u);
  EXPECT_NE(chart.FillAt(midX, zero + 5, 0, false), 0u);
}

TEST(PLChartDrawing, BitmapsMatchTheirGoldens) {
  FontFreeText text;
  for (int dpiValue : {96, 192}) {
    Dpi dpi(dpiValue);
    const double s = dpiValue / 96.0;
    nbui::draw::TextMeasurer measurer(RECT{0, 0, static_cast<int>(400 * s), static_cast<int>(250 * s)});
    PLChart chart;
    chart.Update(Straddle(), Params(static_cast<int>(400 * s), static_cast<int>(250 * s)), measurer);
    chart.markerPrice = 51;
    chart.markerPriceSet = true;
    chart.hoverActive = true;
    std::tie(chart.mouseX, chart.mouseY) = chart.Forward(47, 100);
    chart.UpdateOverlay(measurer);
    nbui::draw::BitmapBits diagram, overlay, labels;
    chart.DrawOptionProfitLossDiagram(diagram);
    chart.DrawOverlay(overlay);
    labels.Make(chart.params.width, chart.params.height);
    std::fill(labels.pixels, labels.pixels + static_cast<size_t>(labels.GetWidth()) * labels.GetHeight(), 0u);
    chart.DrawLabels(measurer, labels.GetView(), POINT{0, 0}, RECT{0, 0, labels.GetWidth(), labels.GetHeight()});
    const std::string at = "_" + std::to_string(dpiValue);
    if (const char* dir = std::getenv("NB_SHOT_DIR")) {
      WritePng(std::string(dir) + "/pl_static" + at + ".png", CopyView(diagram.GetView()));
      WritePng(std::string(dir) + "/pl_overlay" + at + ".png", CopyView(overlay.GetView()));
      WritePng(std::string(dir) + "/pl_labels" + at + ".png", CopyView(labels.GetView()));
    }
    EXPECT_EQ(CompareWithGolden("pl_static" + at, CopyView(diagram.GetView()), 2), "");
    EXPECT_EQ(CompareWithGolden("pl_overlay" + at, CopyView(overlay.GetView()), 2), "");
    EXPECT_EQ(CompareWithGolden("pl_labels" + at, CopyView(labels.GetView()), 2), "");
  }
}

// Thin lines still draw one pixel; without a curve, or with a zero range, both bitmaps are
// fully transparent and no label is drawn.
TEST(PLChartDrawing, ThinLinesAndEmptyData) {
  Dpi dpi(96);
  FontFreeText text;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 400, 250});
  auto opaque = [](const nbui::draw::BitmapBits& b) {
    size_t n = 0;
    for (int i = 0; i < b.GetWidth() * b.GetHeight(); ++i) n += b.pixels[i] != 0;
    return n;
  };
  PLVisualParams thin = Params();
  thin.lineWidth = 0.5;
  PLChart chart;
  chart.Update(LongCall(), thin, measurer);
  nbui::draw::BitmapBits diagram;
  chart.DrawOptionProfitLossDiagram(diagram);
  // The vertical axis is one pixel wide: its column drawn, the one left of it empty.
  const int row = static_cast<int>((chart.plotTop + chart.plotBottom) / 2);
  const int axis = static_cast<int>(std::lround(chart.plotLeft));
  EXPECT_NE(diagram.pixels[row * diagram.GetWidth() + axis], 0u);
  EXPECT_EQ(diagram.pixels[row * diagram.GetWidth() + axis - 1], 0u);

  OptionProfitLoss flat;
  flat.legs = {{'C', 50, 100}, {'C', 50, -100}};
  for (const OptionProfitLoss& data : {OptionProfitLoss{}, flat}) {
    PLChart empty;
    empty.Update(data, Params(), measurer);
    empty.UpdateOverlay(measurer);
    nbui::draw::BitmapBits a, b, labels;
    empty.DrawOptionProfitLossDiagram(a);
    empty.DrawOverlay(b);
    EXPECT_EQ(opaque(a), 0u);
    EXPECT_EQ(opaque(b), 0u);
    labels.Make(400, 250);
    std::fill(labels.pixels, labels.pixels + 400 * 250, 0u);
    empty.DrawLabels(measurer, labels.GetView(), POINT{0, 0}, RECT{0, 0, 400, 250});
    EXPECT_EQ(opaque(labels), 0u);
  }
}

}  // namespace
