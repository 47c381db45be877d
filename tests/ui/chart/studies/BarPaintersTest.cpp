// The bar painters: each price style, volume and the studies' lines as golden images at 96
// and 144 DPI, the slot geometry of the bars, the skipped bars, the mountain's fill and the
// redraw of the newest two points against a full draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/DpiPoints.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/chart/studies/BarPainters.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/GraphicsUnits.h"

using plat::RECT;

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::ToPremultipliedARGB;
using nbui::draw::kUnboundedClip;
namespace chartstudies = nbui::chart::chartstudies;

using nbrt::SetScreenDpiProvider;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace barpainterstest {

using namespace chartstudies;
using HistChartMessages::ChartPoint;

constexpr uint32_t kUp = 0x64E164, kDown = 0x3232FF, kFrame = 0xC8FFC8;

// A series of bars and, for the study painters, lines of their own.
class TestSeries final : public PaintedSeries {
 public:
  std::vector<ChartPoint> bars;
  std::vector<std::vector<double>> lines;  // line k, point i
  std::string name = "IBM";
  bool selected = false;
  size_t firstValue = 0;

  size_t Size() const override { return lines.empty() ? bars.size() : lines[0].size(); }
  size_t FirstValueIndex() const override { return firstValue; }
  double ValueAt(size_t i) const override { return lines.empty() ? bars[i].close : lines.back()[i]; }
  double LineValueAt(int32_t k, size_t i) const override {
    return lines.empty() ? ValueAt(i) : lines[static_cast<size_t>(k)][i];
  }
  bool IsUpBar(size_t i) const override { return bars.empty() || bars[i].close >= bars[i].open; }
  bool IsSelected() const override { return selected; }
  std::string_view Name() const override { return name; }
  ChartPoint Bar(size_t i) const override { return i < bars.size() ? bars[i] : ChartPoint{}; }
};

TestSeries Bars() {
  TestSeries s;
  const double ohlc[][4] = {{10, 12, 9, 11}, {11, 11.5, 9.5, 10}, {10, 10, 10, 10},   {10, 13, 9.8, 12.5},
                            {12.5, 13, 11, 11.2}, {11.2, 12, 10.5, 11.8}, {11.8, 12.2, 11, 11.9}, {11.9, 12.4, 11.5, 12}};
  for (size_t i = 0; i < std::size(ohlc); ++i)
    s.bars.emplace_back(static_cast<int64_t>(i), 1000 + 300 * static_cast<int64_t>(i), ohlc[i][0], ohlc[i][1],
                        ohlc[i][2], ohlc[i][3]);
  return s;
}

// A view of w x h cleared to black, its buffer kept by the image.
struct Picture {
  PngImage image;
  Picture(int32_t w, int32_t h) {
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w * h), 0xFF000000u);
  }
  BitsView View() { return BitsView(image.pixels.data(), image.width, image.height, RECT{0, 0, image.width, image.height}); }
  uint32_t At(int32_t x, int32_t y) const { return image.pixels[static_cast<size_t>(y * image.width + x)]; }
};

// Scales the painter to a pane filling the picture (less 10 pixels of labels on the right).
void Paint(OHLCDraw& painter, Picture& p, const PaintedSeries& s, double max, double min, RECT clip = kUnboundedClip) {
  painter.SetScale(max, min, p.image.width - 10, p.image.height, p.image.width, 0, 0, s.Size());
  PaintSeries(painter, p.View(), clip, s);
}

uint32_t Over(uint32_t colour, uint32_t alpha = 220) { return AlphaBlendARGB(ToPremultipliedARGB(colour, alpha), 0xFF000000u); }

struct DpiScope {
  explicit DpiScope(int dpi) { SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; }); }
  ~DpiScope() { SetScreenDpiProvider(nullptr); }
};

TEST(BarPainters, EveryStyleAndStudyMatchesItsGoldenAt96And144Dpi) {
  TestSeries lines;  // Bollinger-like: middle, lower, upper; MACD: histogram, signal, MACD; stochastics: %D, %K
  lines.lines = {{11, 11.5, 11.2, 12, 11.6, 11.8, 12.1, 12.3, 12.2, 12.6},
                 {10, 10.4, 10.1, 10.8, 10.5, 10.6, 11, 11.1, 11, 11.4},
                 {12, 12.6, 12.3, 13.2, 12.7, 13, 13.2, 13.5, 13.4, 13.8}};
  TestSeries macd;
  macd.lines = {{0.4, 0.2, -0.1, -0.5, -0.3, 0.1, 0.6, 0.8, 0.3, -0.2},
                {0.1, 0.2, 0.15, 0, -0.2, -0.25, -0.1, 0.2, 0.35, 0.3},
                {0.5, 0.4, 0.05, -0.5, -0.5, -0.15, 0.5, 1, 0.65, 0.1}};
  TestSeries sto;
  sto.lines = {{20, 35, 50, 62, 70, 58, 40, 30, 45, 60}, {25, 45, 60, 75, 65, 45, 30, 35, 55, 70}};
  TestSeries selected = Bars();
  selected.selected = true;
  TestSeries index = Bars();
  index.name = ".SPX";
  for (ChartPoint& b : index.bars) b.volume = 0;
  TestSeries volume = Bars();
  for (ChartPoint& b : volume.bars) b.close = static_cast<double>(b.volume);
  const BarFrame noFrame{kFrame, false}, frame{kFrame, true};
  struct Case {
    const char* name;
    std::function<OHLCDrawPtr()> make;
    const TestSeries* series;
    double max, min;
  };
  const TestSeries bars = Bars();
  const Case cases[] = {
      {"ohlc", [] { return std::make_shared<PriceBar>(kUp, kDown, 1, 0.8); }, &bars, 13.5, 8.5},
      {"candle", [&] { return std::make_shared<CandleBar>(kUp, kDown, noFrame, 1, 0.8, false); }, &bars, 13.5, 8.5},
      {"candle_framed", [&] { return std::make_shared<CandleBar>(kUp, kDown, frame, 1, 0.8, false); }, &bars, 13.5, 8.5},
      {"candle_selected", [&] { return std::make_shared<CandleBar>(kUp, kDown, noFrame, 1, 0.8, false); }, &selected, 13.5, 8.5},
      {"candle_hollow", [&] { return std::make_shared<CandleBar>(kUp, kDown, noFrame, 2, 0.8, true); }, &bars, 13.5, 8.5},
      {"candle_hollow_framed", [&] { return std::make_shared<CandleBar>(kUp, kDown, frame, 3, 0.8, true); }, &bars, 13.5, 8.5},
      {"candle_index", [&] { return std::make_shared<CandleBar>(kUp, kDown, noFrame, 1, 0.8, false); }, &index, 13.5, 8.5},
      {"volume_blocks", [&] { return std::make_shared<SimpleBar>(kUp, kDown, noFrame, 0.6); }, &volume, 3500, 0},
      {"volume_blocks_framed", [&] { return std::make_shared<SimpleBar>(kUp, kDown, frame, 0.6); }, &volume, 3500, 0},
      {"line", [] { return std::make_shared<LineBar>(0x00FFFF, 1); }, &bars, 13.5, 8.5},
      {"line_selected", [] { return std::make_shared<LineBar>(0x00FFFF, 1); }, &selected, 13.5, 8.5},
      {"mountain", [] { return std::make_shared<MountainBar>(kUp, 1, 0); }, &bars, 13.5, 0},
      {"bollinger", [] { return std::make_shared<BolBandBar>(0x00FFFF, 1, 0xFF00FF, 0xFFFF00); }, &lines, 14, 9.5},
      {"macd", [&] { return std::make_shared<MACDBar>(0x00FFFF, 1, 0xFF0000, 0x808080, noFrame); }, &macd, 1.1, -0.6},
      {"macd_framed", [&] { return std::make_shared<MACDBar>(0x00FFFF, 1, 0xFF0000, 0x808080, frame); }, &macd, 1.1, -0.6},
      {"stochastics", [] { return std::make_shared<STOBar>(0xFF8000, 1, 0x4080FF); }, &sto, 100, 0},
  };
  for (int dpi : {96, 144}) {
    DpiScope scope(dpi);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(dpi));
      Picture p(90, 60);
      OHLCDrawPtr painter = c.make();
      Paint(*painter, p, *c.series, c.max, c.min);
      EXPECT_EQ(CompareWithGolden(std::string("painter_") + c.name + "_" + std::to_string(dpi), p.image, 0), "");
    }
  }
}

TEST(BarPainters, BarGeometryFollowsTheSlotWidthFractionAndLineWidth) {
  // One up bar per slot: OHLC ticks reach both slot edges in a slot of 10 (margin 0), leave a
  // pixel each side in a slot of 20 (margin 1).
  TestSeries one;
  one.bars = {ChartPoint(0, 100, 10, 12, 8, 11)};
  struct Case {
    int32_t slot;
    int32_t firstLit, lastLit;  // the columns the open and close ticks cover
  };
  for (const Case& c : {Case{10, 0, 9}, Case{20, 1, 18}}) {
    SCOPED_TRACE(c.slot);
    Picture p(c.slot + 10, 40);
    PriceBar bar(kUp, kDown, 1, 0.8);
    Paint(bar, p, one, 14, 6);
    const int32_t openRow = 20, closeRow = 15;  // (14 - 10) * 40 / 8, (14 - 11) * 40 / 8
    EXPECT_EQ(p.At(c.firstLit, openRow), Over(kUp));
    EXPECT_EQ(p.At(c.lastLit, closeRow), Over(kUp));
    if (c.firstLit > 0) {
      EXPECT_EQ(p.At(c.firstLit - 1, openRow), 0xFF000000u);
    }
    EXPECT_EQ(p.At(c.lastLit + 1, closeRow), 0xFF000000u);
  }
  // A candle with open = close is an up candle one pixel high.
  {
    TestSeries flat;
    flat.bars = {ChartPoint(0, 100, 10, 10, 10, 10)};
    Picture p(30, 40);
    CandleBar candle(kUp, kDown, {kFrame, false}, 1, 0.8, false);
    Paint(candle, p, flat, 14, 6);
    EXPECT_EQ(p.At(10, 20), Over(kUp));
    EXPECT_EQ(p.At(10, 19), 0xFF000000u);
    EXPECT_EQ(p.At(10, 21), 0xFF000000u);
  }
  // A hollow up candle in frame mode: a frame of one pixel, then a ring of w - 1 in the up
  // colour, dark inside; with w = 1 the ring is empty.
  for (int32_t w : {3, 1}) {
    SCOPED_TRACE(w);
    TestSeries up;
    up.bars = {ChartPoint(0, 100, 7, 13, 7, 13)};
    Picture p(30, 60);
    CandleBar candle(kUp, kDown, {kFrame, true}, w, 0.8, true);
    Paint(candle, p, up, 14, 6);
    // Body rows 7 .. 52; its left edge at column 2 (slot 20, body 16).
    EXPECT_EQ(p.At(2, 30), Over(kFrame));
    EXPECT_EQ(p.At(3, 30), w > 1 ? Over(kUp) : 0xFF000000u);
    EXPECT_EQ(p.At(2 + w, 30), 0xFF000000u);
  }
  // Blocks with a fraction of 1 leave one pixel free on the left of each slot.
  {
    TestSeries v;
    v.bars = {ChartPoint(0, 50, 1, 1, 1, 50), ChartPoint(1, 80, 1, 1, 1, 80)};
    Picture p(30, 40);
    SimpleBar block(kUp, kDown, {kFrame, false}, 1.0);
    Paint(block, p, v, 100, 0);
    EXPECT_EQ(p.At(0, 39), 0xFF000000u);
    EXPECT_EQ(p.At(1, 39), Over(kUp));
    EXPECT_EQ(p.At(10, 39), 0xFF000000u);
    EXPECT_EQ(p.At(11, 39), Over(kUp));
    EXPECT_EQ(p.At(19, 39), Over(kUp));
  }
}

TEST(BarPainters, BarsWithoutVolumeAreSkippedUnlessTheSymbolIsAnIndex) {
  for (const char* name : {"IBM", ".SPX"}) {
    SCOPED_TRACE(name);
    TestSeries s;
    s.name = name;
    s.bars = {ChartPoint(0, 0, 10, 12, 8, 11)};
    for (int kind : {0, 1}) {
      Picture p(30, 40);
      OHLCDrawPtr painter = kind == 0 ? OHLCDrawPtr(std::make_shared<PriceBar>(kUp, kDown, 1, 0.8))
                                      : std::make_shared<CandleBar>(kUp, kDown, BarFrame{}, 1, 0.8, false);
      Paint(*painter, p, s, 14, 6);
      EXPECT_EQ(p.At(10, 18) != 0xFF000000u, name[0] == '.') << kind;
    }
  }
}

TEST(BarPainters, LinesEndInFlatStubsAndMountainsFadeFromTopToBottom) {
  TestSeries s;
  s.bars = {ChartPoint(0, 1, 0, 0, 0, 10), ChartPoint(1, 1, 0, 0, 0, 5)};
  {
    // Two points in 40 pixels: centres at 10 and 30; the first point's stub runs flat from
    // the left edge, the last point's flat to the plot's right edge.
    Picture p(50, 40);
    LineBar line(0x00FFFF, 1);
    Paint(line, p, s, 20, 0);
    EXPECT_EQ(p.At(0, 20), Over(0x00FFFF));  // row of 10
    EXPECT_EQ(p.At(39, 30), Over(0x00FFFF));  // row of 5
    EXPECT_EQ(p.At(45, 30), 0xFF000000u);     // the label margin stays clear
  }
  {
    // A mountain over the whole pane: alpha 52 just above the bottom edge, 132 at the top.
    TestSeries high;
    high.bars = {ChartPoint(0, 1, 0, 0, 0, 100), ChartPoint(1, 1, 0, 0, 0, 100)};
    Picture p(50, 40);
    MountainBar mountain(kUp, 1, 0);
    Paint(mountain, p, high, 100.5, 0);
    EXPECT_EQ(mountain.FillAlpha(39), 52u);
    EXPECT_EQ(mountain.FillAlpha(0), 132u);
    EXPECT_EQ(p.At(20, 39), Over(kUp, 52));
    EXPECT_EQ(p.At(20, 10), Over(kUp, mountain.FillAlpha(10)));
  }
  {
    // Pivot levels above the pane's top or at its bottom are left out.
    TestSeries levels;
    levels.lines = {{30}, {15}, {0}, {-5}};
    levels.firstValue = 0;
    Picture p(50, 40);
    PivotLinesBar pivots({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 1);
    Paint(pivots, p, levels, 20, 0);
    int lit = 0;
    for (int32_t y = 0; y < 40; ++y) lit += p.At(45, y) != 0xFF000000u;
    EXPECT_EQ(lit, 1);  // only 15
    EXPECT_EQ(p.At(45, 10), Over(0x00FF00));
  }
}

// More bars than pixels: n bars whose highs and lows swing within each column.
TestSeries DenseBars(size_t n) {
  TestSeries s;
  for (size_t i = 0; i < n; ++i) {
    const double mid = 11 + 1.5 * std::sin(static_cast<double>(i) * 0.05), swing = 0.2 + 0.15 * static_cast<double>(i % 5);
    const double open = mid + (i % 2 ? swing / 2 : -swing / 2), close = mid + (i % 3 ? -swing / 3 : swing / 3);
    s.bars.emplace_back(static_cast<int64_t>(i), 100 + 37 * static_cast<int64_t>(i % 11), open, mid + swing,
                        mid - swing, close);
  }
  return s;
}

TEST(BarPainters, ADenseColumnDrawsItsBarsAsOneSpanFromTheHighestToTheLowest) {
  // 300 bars over 80 columns: each column spans its bars' extremes, in the colour of its last
  // bar; lines cover every row between their lowest and highest value, so no column has gaps.
  const TestSeries s = DenseBars(300);
  struct Case {
    const char* name;
    std::function<OHLCDrawPtr()> make;
    bool line;
  };
  const Case cases[] = {
      {"ohlc", [] { return std::make_shared<PriceBar>(kUp, kDown, 1, 0.8); }, false},
      {"candle", [] { return std::make_shared<CandleBar>(kUp, kDown, BarFrame{kFrame, false}, 1, 0.8, false); }, false},
      {"line", [] { return std::make_shared<LineBar>(0x00FFFF, 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p(90, 60);
    OHLCDrawPtr painter = c.make();
    Paint(*painter, p, s, 13.5, 8.5);
    EXPECT_TRUE(painter->Dense());
    for (int32_t x = 0; x < 80; ++x) {
      SCOPED_TRACE(x);
      double high = -1e9, low = 1e9;
      size_t last = 0;
      for (size_t i = 0; i < s.bars.size(); ++i) {
        int32_t x0, x1;
        painter->Slot(i, x0, x1);
        if (x0 != x) continue;
        high = std::max(high, c.line ? s.bars[i].close : s.bars[i].high);
        low = std::min(low, c.line ? s.bars[i].close : s.bars[i].low);
        last = i;
      }
      const int32_t top = painter->RowByRange(high), bottom = painter->RowByRange(low);
      for (int32_t y = 0; y < 60; ++y) {
        const uint32_t at = p.At(x, y);
        if (c.line) {
          if (y > top && y < bottom) {
            EXPECT_NE(at, 0xFF000000u) << y;
          }
          continue;
        }
        const uint32_t colour = Over(s.bars[last].close >= s.bars[last].open ? kUp : kDown);
        EXPECT_EQ(at, y >= top && y <= bottom ? colour : 0xFF000000u) << y;
      }
    }
    // The label margin stays clear.
    for (int32_t y = 0; y < 60; ++y) EXPECT_EQ(p.At(85, y), 0xFF000000u);
  }
}

TEST(BarPainters, RedrawingTheNewestTwoPointsAfterATradeEqualsAFullDraw) {
  struct Case {
    const char* name;
    std::function<OHLCDrawPtr()> make;
  };
  const Case cases[] = {
      {"line", [] { return std::make_shared<LineBar>(0x00FFFF, 2); }},
      {"mountain", [] { return std::make_shared<MountainBar>(kUp, 1, 0); }},
      {"candle", [] { return std::make_shared<CandleBar>(kUp, kDown, BarFrame{kFrame, true}, 1, 0.8, false); }},
      {"ohlc", [] { return std::make_shared<PriceBar>(kUp, kDown, 1, 0.8); }},
      {"blocks", [] { return std::make_shared<SimpleBar>(kUp, kDown, BarFrame{kFrame, false}, 0.6); }},
      {"macd", [] { return std::make_shared<MACDBar>(0x00FFFF, 1, 0xFF0000, 0x808080, BarFrame{kFrame, false}); }},
  };
  for (const Case& c : cases)
    for (bool dense : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (dense ? " dense" : ""));
      TestSeries before = dense ? DenseBars(301) : Bars(), after = before;
      after.bars.back().close = 13;  // a trade lifts the forming bar
      after.bars.back().high = 13;
      Picture full(90, 60), partial(90, 60);
      OHLCDrawPtr a = c.make(), b = c.make();
      Paint(*a, full, after, 13.5, 8.5);
      Paint(*b, partial, before, 13.5, 8.5);
      // The strip from the left of the newest-but-one point's half segment (a dense chart:
      // from the column before the newest-but-one bar's) is cleared and drawn again.
      const int64_t n = static_cast<int64_t>(before.Size());
      int32_t x0 = 0, x1 = 0;
      b->Slot(static_cast<size_t>(n - 2), x0, x1);
      const int32_t from = dense ? x0 - 1 : (b->Centre(n - 3) + b->Centre(n - 2)) / 2;
      const RECT strip{from, 0, 90, 60};
      partial.View().FillRect(strip, 0xFF000000u);
      PaintSeries(*b, partial.View(), strip, after);
      EXPECT_EQ(partial.image.pixels, full.image.pixels);
    }
}

}  // namespace barpainterstest
