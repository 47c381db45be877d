// The chart's geometry without a window: the panes present by study with their value ranges
// (scale, offset, the least range, rounding, volume from 0), the strips, the split of the
// height, the mapping of times to bar positions, the grid values of a pane below zero, and
// a tool's pick test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/SeededTimeZones.h"
#include "ui/chart/AChartODParam.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/ChartTools.h"
#include "ui/chart/NBAChartDraw.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/HighlightRect.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/draw/UIStyle.h"
#include "ui/chart/studies/StudyTexts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::AChartParam;
using nbconfig::AChartShared;
using nbconfig::AChartStyle;

using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::ClickText;
using nbui::draw::DrawNineGrid;
using nbui::draw::InterpolateColor;
using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbui::draw::SetUIStyleSettings;
using nbui::draw::ToPremultipliedARGB;
using nbui::controls::PointsToPixels;

using nbrt::Strand;
using nbui::chart::AChartODParam;
using nbui::chart::AxisLabelHeight;
using nbui::chart::AxisMarks;
using nbui::chart::AxisTag;
using nbui::chart::ChartColours;
using nbui::chart::ChartLabelSpacing;
using nbui::chart::ChartLayout;
using nbui::chart::ChartXMapping;
using nbui::chart::FormatPriceValue;
using nbui::chart::Gridlines;
using nbui::chart::HeaderFigure;
using nbui::chart::HeaderFigureOptions;
using nbui::chart::HeaderPaneLayer;
using nbui::chart::LayoutChart;
using nbui::chart::Level1Data;
using nbui::chart::MeasureValueLabelWidth;
using nbui::chart::MouseLoc;
using nbui::chart::NBAChartDraw;
using nbui::chart::OffDrawParamPaneRange;
using nbui::chart::OscillatorGuides;
using nbui::chart::TimesToBarPositions;
using nbui::chart::ToolHit;
using nbui::chart::TrendlinePlotParam;
using nbui::chart::VisibleBars;
using nbui::chart::VisibleRange;
using nbui::chart::XLabelLayer;
using nbui::chart::YLabelLayer;
namespace chartstudies = nbui::chart::chartstudies;

using nbrt::CurrentUtcDay;
namespace DpiPoints = nbrt::DpiPoints;

using nbcharts::EasternMidnightOfDay;
using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartlayouttest {

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;
using chartstudies::RollingBand;

constexpr int64_t kDay = 864'000'000'000;

std::shared_ptr<MsgHistChart> Bars(std::vector<std::pair<double, double>> lowHigh, int64_t volume = 1000) {
  auto chart = std::make_shared<MsgHistChart>();
  chart->text = "T";
  chart->periodCode = 8;
  int64_t t = 19'000 * kDay;
  for (auto [lo, hi] : lowHigh) {
    chart->bars.emplace_back(t, volume, lo, hi, lo, hi, (lo + hi) / 2);
    t += kDay;
  }
  return chart;  // the bar in progress has not started
}

// Spike correction is off unless asked for: these cases hold few bars, whose lows and highs
// lie beyond a few deviations of their closes.
AChartODParam Param(bool volume, double scale = 1.05, double offset = 0, uint64_t count = 10, bool buttons = false,
                    double spikes = 0) {
  AChartStyle style;
  style.studies = {"pr__1"};
  if (volume) style.studies.push_back("vl_5");
  AChartParam params;
  params.barCount = count;
  AChartODParam::Buttons strip;
  if (buttons) strip.push_back(std::make_shared<ClickText>("90 Day", RECT{}, nullptr, 0, ClickText::InvalidateOnly()));
  AChartShared shared;
  shared.spikeCorrection = spikes > 0;
  shared.spikeStdDev = spikes;
  return AChartODParam("T", style, params, shared, {}, strip, scale, offset, false, true, buttons, false, 0, 0);
}

TEST(ChartLayout, PanesRangesAndStrips) {
  const RECT client{0, 0, 600, 400};
  struct Case {
    const char* what;
    bool volume;
    double scale, offset;
    std::vector<std::pair<double, double>> bars;
    double top, bottom;
  } cases[] = {
      {"a range scaled by 1.05 about its middle", false, 1.05, 0, {{10, 20}, {12, 18}}, 20.25, 9.75},
      {"shifted by half the range", false, 1.05, 0.5, {{10, 20}, {12, 18}}, 25.25, 14.75},
      {"shifted down by a fifth of a range of 100", false, 1.05, -0.2, {{400, 500}}, 482.5, 377.5},
      {"a flat series shows at least 0.01", true, 1.05, 0, {{5, 5}, {5, 5}}, 5.005, 4.995},
      {"rounded to 0.0001", false, 1.0, 0, {{1.00001, 1.02049}}, 1.0205, 1.0},
      {"rounded outward: the top up, the bottom down", false, 1.0, 0, {{1.00006, 1.02044}}, 1.0205, 1.0},
      {"a narrow range widened to 0.01", false, 1.0, 0, {{1.00001, 1.00049}}, 1.0055, 0.995},
      {"no bars: 0 to 1", false, 1.0, 0, {}, 1, 0},
  };
  for (const Case& c : cases) {
    const ChartLayout l = LayoutChart(client, Param(c.volume, c.scale, c.offset), Bars(c.bars, 500));
    ASSERT_TRUE(l.Pane(1)) << c.what;
    EXPECT_NEAR(l.Pane(1)->top, c.top, 1e-9) << c.what;
    EXPECT_NEAR(l.Pane(1)->bottom, c.bottom, 1e-9) << c.what;
    EXPECT_EQ(l.Pane(3) != nullptr, c.volume) << c.what;
    if (c.volume) {
      EXPECT_EQ(l.Pane(3)->bottom, 0) << c.what;
      EXPECT_DOUBLE_EQ(l.Pane(3)->top, 500 * 1.025) << c.what;  // 2.5 % above the highest volume
    }
  }
  // With a volume pane of H pixels between the strips (less half a gap of 10 below the time
  // axis), the volume pane takes H / 4 less a gap, the price pane the rest less two gaps.
  const ChartLayout l = LayoutChart(client, Param(true, 1.05, 0, 10, true), Bars({{1, 2}, {2, 3}}));
  const int32_t H = l.buttonStrip.top - l.headerStrip.bottom - (l.timeAxis.rect.bottom - l.timeAxis.rect.top) - 5;
  EXPECT_EQ(l.Pane(3)->rect.bottom - l.Pane(3)->rect.top, H / 4 - 10);
  EXPECT_EQ(l.Pane(1)->rect.bottom - l.Pane(1)->rect.top, H - (10 + H / 4 - 10) - 10);
  EXPECT_EQ(l.Pane(3)->rect.top, l.Pane(1)->rect.bottom + 10);
  EXPECT_EQ(l.Pane(3)->rect.bottom, l.timeAxis.rect.top);
  // Header on top, buttons at the bottom, the time axis half a gap above them, the value
  // axes right.
  EXPECT_EQ(l.headerStrip.top, 0);
  EXPECT_EQ(l.Pane(1)->rect.top, l.headerStrip.bottom + 10);
  EXPECT_EQ(l.buttonStrip.bottom, 400);
  EXPECT_EQ(l.timeAxis.rect.bottom + 5, l.buttonStrip.top);
  EXPECT_EQ(l.valueAxes.front().rect.left, l.Pane(1)->rect.right);
  EXPECT_EQ(l.valueAxes.front().rect.right, 600);
  EXPECT_TRUE(IsRectEmpty(l.toolStrip));
  // The values map to the pane's edges.
  const OffDrawParamPaneRange& p = *l.Pane(1);
  EXPECT_EQ(p.ValueToY(p.top), p.rect.top);
  EXPECT_EQ(p.ValueToY(p.bottom), p.rect.bottom);
  EXPECT_NEAR(p.YToValue(p.ValueToYExact(1.7)), 1.7, 1e-9);
}

// The volume pane's range comes from its series: with the volume bars from 0 to 2.5 % above
// the highest of them and of an average; an average shown alone over its own lowest and
// highest values, 2.5 % of their spread beyond each.
TEST(ChartLayout, TheVolumePaneSpansItsOwnSeries) {
  std::shared_ptr<MsgHistChart> chart = Bars({{10, 20}, {11, 21}, {12, 22}, {13, 23}, {14, 24}});
  for (size_t i = 0; i < chart->bars.size(); ++i) chart->bars[i].volume = 1000 * static_cast<int64_t>(i + 1);
  struct Case {
    const char* what;
    std::vector<std::string> studies;
  } cases[] = {
      {"the volume bars", {"vl_5"}},
      {"the volume bars and their average", {"vl_5", "vma_2"}},
      {"the average without the bars", {"vma_2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AChartStyle style;
    style.studies = {"pr__1"};
    style.studies.insert(style.studies.end(), c.studies.begin(), c.studies.end());
    const AChartODParam param("T", style, AChartParam{}, AChartShared{}, {}, {}, 1.05, 0, false, true, false, false,
                              0, 0);
    std::vector<chartstudies::PlotablePtr> series;
    double lowest = 1e300, highest = -1e300;
    for (const nbui::chart::PlotParam::Ptr& study : param.studies) {
      chartstudies::PlotablePtr p = study ? study->MakePlotable(8) : nullptr;
      if (!p) continue;
      p->Compute(*chart, 0, chart->bars.size());
      p->UpdateRange();
      // The average's own range (the volume bars' is theirs: 0 to the highest in view).
      if (p->PaneKind() == 3 && p->Params().kind != 1 && p->RangeValid()) {
        lowest = std::min(lowest, p->RangeMin());
        highest = std::max(highest, p->RangeMax());
      }
      series.push_back(std::move(p));
    }
    const bool bars = c.studies.front() == "vl_5";
    if (bars) lowest = std::min(lowest, 0.0), highest = std::max(highest, 5000.0);
    ASSERT_LT(lowest, highest);
    if (!bars) ASSERT_GT(lowest, 0);
    const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, param, chart, &series);
    const OffDrawParamPaneRange* pane = l.Pane(3);
    ASSERT_TRUE(pane);
    const double spread = highest - lowest;
    const double top = (lowest + highest + 1.05 * spread) / 2, bottom = (lowest + highest - 1.05 * spread) / 2;
    // Rounded outward to 0.0001; a bottom of 0 stays where the minimum is 0.
    EXPECT_GE(pane->top, top - 1e-9);
    EXPECT_LT(pane->top, top + 1e-4);
    if (bars) {
      EXPECT_EQ(pane->bottom, 0);
    } else {
      EXPECT_LE(pane->bottom, bottom + 1e-9);
      EXPECT_GT(pane->bottom, bottom - 1e-4);
    }
  }
}

TEST(ChartLayout, AVolumePaneOnlyWhileOneOfItsSeriesHasARange) {
  AChartStyle style;
  style.studies = {"pr__1", "vl_5"};
  const AChartODParam param(".DJI", style, AChartParam{}, AChartShared{}, {}, {}, 1.05, 0, false, true, false, false,
                            0, 0);
  std::shared_ptr<MsgHistChart> chart = Bars({{10, 20}, {11, 21}});
  struct Case {
    const char* what;
    bool withVolume;  // the volume series handed (an index's is left out)
    std::shared_ptr<MsgHistChart> bars;
    bool pane;
  } cases[] = {
      {"an index: the volume study without its series", false, chart, false},
      {"a stock with bars", true, chart, true},
      {"a stock before its bars", true, std::make_shared<MsgHistChart>(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<chartstudies::PlotablePtr> series;
    for (const nbui::chart::PlotParam::Ptr& study : param.studies) {
      chartstudies::PlotablePtr p = study ? study->MakePlotable(8) : nullptr;
      if (!p || (p->PaneKind() == 3 && !c.withVolume)) continue;
      p->Compute(*c.bars, 0, c.bars->bars.size());
      p->UpdateRange();
      series.push_back(std::move(p));
    }
    const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, param, c.bars, &series);
    EXPECT_EQ(l.Pane(3) != nullptr, c.pane);
    // The price pane takes the height a missing pane leaves.
    ASSERT_TRUE(l.Pane(1));
    if (!c.pane) EXPECT_GT(l.Pane(1)->rect.bottom, 300);
  }
}

TEST(ChartLayout, TheVisibleBarsCountDaysThatBeganBeforeTodayOrBarsBack) {
  LoadSeededTimeZones();
  // Two 5-minute bars on each of four days, the last of them today, then the forming bar.
  const int64_t today = CurrentUtcDay();
  MsgHistChart chart;
  chart.periodCode = 3;
  for (int64_t day : {-3, -2, -1, 0})
    for (int64_t minute : {570, 575}) chart.bars.emplace_back(today + day * kDay + minute * 600'000'000, 1, 1, 1, 1, 1);
  chart.currentBar = ChartPoint(today + 580 * 600'000'000LL, 0, 1, 1, 1, 1);
  struct Case {
    int32_t period;
    bool days;
    uint64_t count, offset;
    int32_t first, end;
  };
  const Case cases[] = {
      {3, true, 0, 0, 6, 9},   // today: its bars and the forming one
      {3, true, 1, 0, 4, 9},   // the day before, then today
      {3, true, 3, 0, 0, 9},   // every day
      {3, true, 9, 0, 0, 9},   // more days than the history holds: from its first bar
      {3, true, 1, 1, 2, 4},   // a day back (today is never counted): the day before the day before
      {3, true, 1, 9, 2, 2},   // scrolled past the history: nothing
      {3, false, 4, 0, 5, 9},  // bars: the newest four
      {3, false, 4, 2, 3, 7},  // ending two bars back
      {8, true, 4, 0, 5, 9},   // days count days only for minute bars
      {3, false, 4, 10, 5, 9}, // an offset beyond every bar keeps the newest
      {3, false, 20, 0, 0, 9},
  };
  for (const Case& c : cases) {
    AChartParam p;
    p.period = c.period;
    p.daysBack = c.days;
    p.barCount = c.count;
    p.barOffset = c.offset;
    const VisibleRange r = VisibleBars(p, chart);
    EXPECT_EQ(r.first, c.first) << c.period << " " << c.days << " " << c.count << " " << c.offset;
    EXPECT_EQ(r.end, c.end) << c.period << " " << c.days << " " << c.count << " " << c.offset;
  }
}

TEST(ChartLayout, TheHeaderShowsTheLevelOneFiguresItsOptionsAsk) {
  const nbui::draw::TextFont font{"Arial", 12, 400, false, false};
  nbui::draw::TextMeasurer measurer(RECT{});
  const int32_t h = measurer.GetTextMetrics(&font).tmAveCharWidth;
  const ChartColours colours{0, 0xC8FFC8, 0xFFFFFF, 0x00FF00, 0x0000FF};
  Level1Data l1;
  l1.valid = true;
  l1.symbol = "AAPL";
  l1.last = 1234.5;
  l1.change = 0.35;
  l1.previousClose = 1234.15;
  l1.bid = 1234.25;
  l1.ask = 1234.5;
  l1.high = 1240.125;
  l1.low = 1230;
  l1.volume = 1234567;
  auto texts = [&](const Level1Data& r, HeaderFigureOptions o) {
    std::vector<std::string> out;
    int32_t x = 100;
    for (const HeaderFigure& f : HeaderPaneLayer::LevelOneFigures(r, o, colours, font, measurer, 100, 2, 20, nullptr)) {
      EXPECT_EQ(f.rect.left, x) << f.text;  // side by side from the left given
      EXPECT_GE(f.rect.right - f.rect.left, measurer.GetTextExtent(std::string_view(f.text), &font).cx + 2 * h);
      x = f.rect.right;
      out.push_back(f.text);
    }
    return out;
  };
  EXPECT_EQ(texts(l1, {}), (std::vector<std::string>{"1,234.", "50", "+0.35", "1,234.25  x  1,234.50", "1,234,567",
                                                      "1,234.15", "1,240.125  \\  1,230.00"}));
  // Each option alone.
  EXPECT_EQ(texts(l1, {false, false, false, false, true, false}), std::vector<std::string>{"1,234.15"});
  EXPECT_EQ(texts(l1, {false, false, false, false, false, true}), std::vector<std::string>{"1,240.125  \\  1,230.00"});
  EXPECT_EQ(texts(l1, {true, false, false, false, false, false}), (std::vector<std::string>{"1,234.", "50"}));
  // An index: neither bid and ask nor volume; a record without data: nothing.
  Level1Data index = l1;
  index.kind = 2;
  EXPECT_EQ(texts(index, {}).size(), 5u);
  Level1Data empty;
  EXPECT_TRUE(texts(empty, {}).empty());
  // The least widths in average characters, the change coloured by its sign.
  const std::vector<HeaderFigure> f = HeaderPaneLayer::LevelOneFigures(l1, {}, colours, font, measurer, 0, 2, 20, nullptr);
  EXPECT_GE(f[0].rect.right - f[0].rect.left, 9 * h);
  EXPECT_GE(f[1].rect.right - f[1].rect.left, 8 * h);
  EXPECT_GE(f[2].rect.right - f[2].rect.left, 11 * h);
  EXPECT_EQ(f[2].colour, colours.up);
  EXPECT_EQ(f[0].colour, colours.text);
  l1.change = -0.35;
  EXPECT_EQ(HeaderPaneLayer::LevelOneFigures(l1, {}, colours, font, measurer, 0, 2, 20, nullptr)[2].text, "-0.35");
  EXPECT_EQ(HeaderPaneLayer::LevelOneFigures(l1, {}, colours, font, measurer, 0, 2, 20, nullptr)[2].colour,
            colours.down);
}

TEST(ChartLayout, SpikeCorrectionKeepsABadPrintFromStretchingThePriceAxis) {
  // Twenty closes of 10 +- 0.05 (mean 10, deviation 0.05); the last bar but one has a high
  // print of 50 and a low of 1.
  auto chart = std::make_shared<MsgHistChart>();
  chart->text = "T";
  chart->periodCode = 8;
  for (int i = 0; i < 20; ++i) {
    const double close = i % 2 ? 10.05 : 9.95;
    const bool bad = i == 18;
    chart->bars.emplace_back(19'000 * kDay + i * kDay, 1000, close, bad ? 50 : close + 0.01, bad ? 1 : close - 0.01,
                             close, close);
  }
  RollingBand live(4);
  for (double p : {10.3, 10.4, 10.5, 10.6}) live.Add(p);
  struct Case {
    const char* what;
    double spikes;
    const RollingBand* live;
    double top, bottom;  // the highest and lowest price the axis reaches (before its scale)
    uint64_t offset = 0, count = 21;  // bars scrolled back, bars in view
  } cases[] = {
      {"off: the print sets the axis", 0, nullptr, 50, 1},
      {"on: held at the band of 4 deviations", 4, nullptr, 10.2, 9.8},
      {"a narrower band", 2, nullptr, 10.1, 9.9},
      // The newest bar's prices may reach the live band's edges (its high of 10.06 is inside).
      {"the live band widens only the newest bar's reach", 4, &live, 10.2, 9.8},
      // Scrolled back two bars, the bad print's bar is the last in view (closes 10 +- 0.05
      // still), not the newest bar.
      {"scrolled back, the last bar in view keeps to the band", 4, &live, 10.2, 9.8, 2, 18},
  };
  for (const Case& c : cases) {
    AChartODParam param = Param(false, 1.0, 0, c.count, false, c.spikes);
    param.params.barOffset = c.offset;
    const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, param, chart, nullptr, c.live);
    ASSERT_TRUE(l.Pane(1)) << c.what;
    EXPECT_NEAR(l.Pane(1)->top, c.top, 1e-4) << c.what;
    EXPECT_NEAR(l.Pane(1)->bottom, c.bottom, 1e-4) << c.what;
  }
  // A bar in progress lifted by live prints reaches the wider of the two bands.
  chart->currentBar = ChartPoint(19'020 * kDay, 1000, 10, 11, 10, 10.6, 10.6);
  const ChartLayout lifted = LayoutChart(RECT{0, 0, 600, 400}, Param(false, 1.0, 0, 21, false, 4), chart, nullptr, &live);
  EXPECT_NEAR(lifted.Pane(1)->top, live.Upper(), 1e-4);
  // Closes that never move give no band: the bars' own range stands.
  auto flat = Bars({{9, 11}, {9, 11}, {9, 11}});
  for (auto& b : flat->bars) b.close = 10;
  const ChartLayout f = LayoutChart(RECT{0, 0, 600, 400}, Param(false, 1.0, 0, 3, false, 4), flat);
  EXPECT_NEAR(f.Pane(1)->top, 11, 1e-9);
  EXPECT_NEAR(f.Pane(1)->bottom, 9, 1e-9);
}

TEST(ChartLayout, TheShownOrdersWidenThePriceRangeUnlessItIsScaledToThePriceAlone) {
  const auto chart = Bars({{9, 11}, {9, 11}});
  const std::vector<double> orders = {12, 8.5, 10};
  struct Case {
    const char* what;
    const std::vector<double>* orders;
    bool priceOnly;
    double top, bottom;
  } cases[] = {
      {"no orders: the bars' range", nullptr, false, 11, 9},
      {"orders above and below reach the axis", &orders, false, 12, 8.5},
      {"scaled to the price alone", &orders, true, 11, 9},
  };
  for (const Case& c : cases) {
    AChartODParam param = Param(false, 1.0, 0, 2);
    param.style.scaletopriceonly = c.priceOnly;
    const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, param, chart, nullptr, nullptr, c.orders);
    ASSERT_TRUE(l.Pane(1)) << c.what;
    EXPECT_NEAR(l.Pane(1)->top, c.top, 1e-9) << c.what;
    EXPECT_NEAR(l.Pane(1)->bottom, c.bottom, 1e-9) << c.what;
  }
}

// A regression channel over the bars in view widens the price range to its outer lines: the
// fit through the closes, a half width of deviations x their standard deviation.
TEST(ChartLayout, ARegressionChannelInViewWidensThePriceRangeToItsOuterLines) {
  // Closes 11, 10, 11, ... over ten days: mean 10.5, deviation 0.5, slope -1/33.
  std::vector<std::pair<double, double>> bars;
  for (int i = 0; i < 10; ++i) bars.push_back(i % 2 ? std::pair{9.0, 10.0} : std::pair{9.0, 11.0});
  const auto chart = Bars(bars);
  nbui::chart::LRCPlotParam::Spec spec;
  spec.deviations = 4;
  spec.firstTime = chart->bars.front().time;
  spec.secondTime = chart->bars.back().time;
  const std::string channel = nbui::chart::LRCPlotParam::Make(spec)->Text();
  const double edge = 4.5 / 33;  // the bounds are kept to four decimals
  struct Case {
    const char* what;
    bool withChannel, priceOnly;
    double top, bottom;
  } cases[] = {
      {"no channel: the bars' range", false, false, 11, 9},
      {"the channel's outer lines", true, false, 10.5 + edge + 2, 10.5 - edge - 2},
      {"scaled to the price alone", true, true, 11, 9},
  };
  for (const Case& c : cases) {
    AChartODParam base = Param(false, 1.0, 0, 10);
    AChartStyle style = base.style;
    style.scaletopriceonly = c.priceOnly;
    if (c.withChannel) style.studies.push_back(channel);
    const AChartODParam param("T", style, base.params, base.shared, {}, {}, 1.0, 0, false, true, false, false, 0, 0);
    const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, param, chart, nullptr, nullptr, nullptr);
    ASSERT_TRUE(l.Pane(1)) << c.what;
    EXPECT_NEAR(l.Pane(1)->top, c.top, 1e-4) << c.what;
    EXPECT_NEAR(l.Pane(1)->bottom, c.bottom, 1e-4) << c.what;
  }
}

TEST(ChartLayout, TheDrawingParametersMeasureTheirFontsAndACopyIsANewGeneration) {
  const AChartODParam p = Param(false);
  nbui::draw::TextMeasurer measurer(RECT{});
  const nbui::draw::TextMetrics label = measurer.GetTextMetrics(&p.labelFont.font);
  const SIZE sample = measurer.GetTextExtent(std::string_view("88,888.88"), &p.labelFont.font);
  EXPECT_EQ(p.labelFont.averageWidth, label.tmAveCharWidth);
  EXPECT_EQ(p.valueLabelWidth, std::max(sample.cx + 2 * label.tmAveCharWidth, 8 * label.tmAveCharWidth));
  EXPECT_EQ(p.labelRowHeight, std::max<int32_t>(sample.cy, p.labelFont.font.height) +
                                  std::max(1, p.labelFont.font.height / 14));
  ASSERT_TRUE(p.upArrow && p.downArrow);
  EXPECT_EQ(p.upArrow->GetHeight(), p.textFont.height);
  EXPECT_NE(p.upArrow, p.downArrow);
  const AChartODParam copy(p);
  EXPECT_NE(copy.generation, p.generation);
  EXPECT_EQ(copy.valueLabelWidth, p.valueLabelWidth);
  // The layout takes them: the price axis column and the time axis row.
  const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, p, Bars({{1, 2}, {2, 3}}));
  EXPECT_EQ(l.valueAxes.front().rect.right - l.valueAxes.front().rect.left,
            std::max(MeasureValueLabelWidth(p.labelFont.font, p.labelFont.averageWidth, l.Pane(1)->top, false),
                     MeasureValueLabelWidth(p.labelFont.font, p.labelFont.averageWidth, l.Pane(1)->bottom, false)));
  EXPECT_EQ(l.timeAxis.rect.bottom - l.timeAxis.rect.top,
            measurer.GetTextExtent(std::string_view("Novembey 2008"), &p.labelFont.font).cy +
                PointsToPixels(3 * 72.0 / 96.0));
}

TEST(ChartLayout, APaneHasItsGridStepsRemaindersAndTheStripOfItsNewestBars) {
  struct Case {
    double top, bottom;
    double gridRemainder;
  } cases[] = {
      {10, 10, -1},        // no range: no remainders
      {12.3, 10, 0.3},     // 100 pixels of 2.3: lines every 0.5
      {-1.2, -3.5, 0.3},   // below zero: floored, not negative
  };
  for (const Case& c : cases) {
    OffDrawParamPaneRange pane;
    pane.rect = RECT{0, 0, 200, 100};
    pane.top = c.top;
    pane.bottom = c.bottom;
    pane.SetGridSteps(20);
    EXPECT_NEAR(pane.gridRemainder, c.gridRemainder, 1e-9) << c.top;
    if (c.top > c.bottom) {
      EXPECT_DOUBLE_EQ(pane.gridStep, chartstudies::NiceGridStep(c.top, c.bottom, 20, 100));
      EXPECT_DOUBLE_EQ(pane.fineStep, chartstudies::NiceGridStep(c.top, c.bottom, 101, 100));
      EXPECT_GE(pane.fineRemainder, 0);
    }
  }
  OffDrawParamPaneRange pane;
  pane.rect = RECT{10, 0, 310, 100};
  pane.plotWidth = 300;
  pane.top = 12;
  pane.bottom = 10;
  EXPECT_EQ(pane.LastBarsRect(10).left, 10 + 8 * 300 / 10);
  EXPECT_EQ(pane.LastBarsRect(1).left, 10);
  EXPECT_EQ(pane.LastBarsRect(0).left, 310);
}

// Bar i spans positions i to i + 1 from its period's start and is drawn at its middle.
TEST(ChartLayout, TimesMapFromTheStartsOfTheirBarsPeriods) {
  const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, Param(false, 1.05, 0, 4), Bars({{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}));
  const OffDrawParamPaneRange& p = *l.Pane(1);
  ASSERT_EQ(p.first, 3);  // six bars and the bar in progress; four shown
  ASSERT_EQ(p.count, 4);
  const ChartXMapping m(p, 8);
  EXPECT_EQ(m.Elements(), 6);  // the bar in progress has no time yet
  const auto start = [&](size_t bar) { return FloorToBarPeriod(8, p.series->bars[bar].time); };
  struct Case {
    int64_t time;
    double pos;
  } cases[] = {
      {start(3), 0},                      // the first bar shown
      {start(3) + kDay / 4, 0.25},        // a quarter into its day
      {start(5), 2},                      // the last bar with a time
      {start(5) + 2 * kDay, 4},           // past the end: whole periods on
      {start(0) - 2 * kDay, -5},          // before the start
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(m.BarPosOfTime(c.time), c.pos) << c.time;
  EXPECT_EQ(m.TimeOfBarPos(0.25), start(3) + kDay / 4);
  EXPECT_EQ(m.TimeOfBarPos(4.5), start(5) + 2 * kDay + kDay / 2);  // extrapolated past the last bar
  EXPECT_NEAR(m.XOfBarPos(0.5), p.BarToX(p.first), 1);
  EXPECT_EQ(TimesToBarPositions(p, 8, {start(3), start(4)}), (std::vector<double>{0, 1}));
  // A drawn tool's anchor maps as its time does: at a bar's very start (a line saved on
  // another period) the left edge of the bar's slot, not its middle.
  struct Anchor {
    int64_t time;
    double x;
  } anchors[] = {
      {start(3), m.XOfBarPos(0)},
      {start(3) + kDay / 2, m.XOfBarPos(0.5)},  // snapped to the bar
      {start(4) + kDay / 4, m.XOfBarPos(1.25)},
      {start(5), m.XOfBarPos(2)},
      {start(5) + 2 * kDay, m.XOfBarPos(4)},    // past the bars
      {start(0) - 2 * kDay, m.XOfBarPos(-5)},
  };
  for (const Anchor& a : anchors) {
    nbui::chart::TrendlinePlotParam::Spec segment;
    segment.kind = 0;
    segment.firstTime = a.time;
    segment.secondTime = start(5) + 2 * kDay;
    segment.firstPrice = segment.secondPrice = 1.5;
    const std::vector<nbui::chart::ToolSegment> drawn = nbui::chart::ToolSegments(segment, l, 8);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_DOUBLE_EQ(drawn[0].x0, a.x) << a.time;
  }
}

TEST(ChartLayout, APaneBelowZeroHasItsGridValues) {
  OffDrawParamPaneRange pane;
  pane.rect = RECT{0, 0, 300, 200};
  pane.top = -1;
  pane.bottom = -5;
  pane.plotWidth = 300;
  const Gridlines grid(pane, ChartColours{}, 40, true, false, false);
  ASSERT_FALSE(grid.values.empty());
  for (double v : grid.values) {
    EXPECT_LE(v, -1 + 1e-9);
    EXPECT_GE(v, -5 - 1e-9);
    const double step = grid.values.size() > 1 ? grid.values[1] - grid.values[0] : 1;
    EXPECT_NEAR(std::remainder(v, step), 0, 1e-9);  // whole multiples of the step
  }
  // Across zero too.
  pane.top = 3;
  pane.bottom = -3;
  const Gridlines across(pane, ChartColours{}, 40, true, false, false);
  EXPECT_NE(std::find(across.values.begin(), across.values.end(), 0.0), across.values.end());
}

TEST(ChartLayout, TheOscillatorsPaneHasItsGuidesAndNoGridLineOnTheirRows) {
  OffDrawParamPaneRange pane;
  pane.kind = 5;
  pane.rect = RECT{0, 0, 300, 200};
  pane.top = 100;
  pane.bottom = 0;
  pane.plotWidth = 300;
  ChartColours colours;
  colours.background = 0;
  const uint32_t black = 0xFF000000u;
  struct Case {
    OscillatorGuides guides;
    std::vector<double> rows;  // the guides' values
  } cases[] = {{{true, false}, {30, 50, 70}}, {{false, true}, {20, 50, 80}}, {{true, true}, {20, 30, 50, 70, 80}}};
  for (const Case& c : cases) {
    const Gridlines grid(pane, colours, 40, true, false, false, 0, c.guides);
    for (double g : c.rows) {
      SCOPED_TRACE(g);
      // The guide's value is there for the labels, and no grid value on its row.
      EXPECT_NE(std::find(grid.values.begin(), grid.values.end(), g), grid.values.end());
      for (double v : grid.values)
        if (v != g) EXPECT_NE(pane.ValueToY(v), pane.ValueToY(g)) << v;
    }
    auto canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 300, 200});
    canvas->GetView().FillRect(RECT{0, 0, 300, 200}, black);
    Gridlines(pane, colours, 40, false, false, false, 0, c.guides).Draw(*canvas);
    const BitsView v = canvas->GetView();
    const double high = c.rows.back(), low = c.rows.front();
    // Tinted beyond the outer guides, not between them; a solid line at each outer guide, a
    // dashed one at 50.
    EXPECT_NE(v.At(150, pane.ValueToY(high + 5)), black);
    EXPECT_NE(v.At(150, pane.ValueToY(low - 5)), black);
    EXPECT_EQ(v.At(150, pane.ValueToY(60)), black);
    for (int32_t x : {10, 11, 12, 13, 14, 15, 16}) EXPECT_NE(v.At(x, pane.ValueToY(high)), v.At(150, pane.ValueToY(high + 5)));
    int dashed = 0;
    for (int32_t x = 0; x < 7; ++x) dashed += v.At(x, pane.ValueToY(50)) != black;
    EXPECT_EQ(dashed, 3);
  }
  // Other panes have none.
  pane.kind = 2;
  auto canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 300, 200});
  canvas->GetView().FillRect(RECT{0, 0, 300, 200}, black);
  Gridlines(pane, colours, 40, false, false, false, 0, {true, true}).Draw(*canvas);
  EXPECT_EQ(canvas->GetView().At(150, pane.ValueToY(90)), black);
}

// The guides' bands tint the pane across, the space right of the newest bar too; the grid's
// values stop where their rows leave the pane (a value on its bottom edge is not listed).
TEST(ChartLayout, GuideBandsSpanThePaneAndGridValuesStayInsideIt) {
  OffDrawParamPaneRange pane;
  pane.kind = 5;
  pane.rect = RECT{0, 0, 300, 200};
  pane.top = 100;
  pane.bottom = 0;
  pane.plotWidth = 250;
  ChartColours colours;
  colours.background = 0;
  const uint32_t black = 0xFF000000u;
  auto canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 300, 200});
  canvas->GetView().FillRect(RECT{0, 0, 300, 200}, black);
  Gridlines(pane, colours, 40, false, false, false, 0, OscillatorGuides{true, false}).Draw(*canvas);
  for (int32_t x : {100, 280, 299}) {
    EXPECT_NE(canvas->GetView().At(x, pane.ValueToY(85)), black) << x;
    EXPECT_NE(canvas->GetView().At(x, pane.ValueToY(15)), black) << x;
  }
  pane.kind = 2;
  const Gridlines grid(pane, colours, 40, true, false, false);
  ASSERT_FALSE(grid.values.empty());
  for (double v : grid.values) {
    EXPECT_GE(pane.ValueToY(v), pane.rect.top) << v;
    EXPECT_LT(pane.ValueToY(v), pane.rect.bottom) << v;
  }
  EXPECT_EQ(std::find(grid.values.begin(), grid.values.end(), 0.0), grid.values.end());
}

TEST(ChartLayout, ExtendedHoursAreShadedAndDaysSeparated) {
  LoadSeededTimeZones();
  // Half-hour bars over two days from 8:00 to 18:00 Eastern: 20 a day.
  auto chart = std::make_shared<MsgHistChart>();
  chart->periodCode = 6;
  for (int64_t day : {19'000, 19'001})
    for (int k = 0; k < 20; ++k)
      chart->bars.emplace_back(EasternMidnightOfDay(day) + (480 + 30 * k) * 600'000'000LL, 100, 10, 11, 9, 10.5, 10);
  OffDrawParamPaneRange pane;
  pane.rect = RECT{0, 0, 400, 100};
  pane.top = 12;
  pane.bottom = 8;
  pane.first = 0;
  pane.count = 40;
  pane.plotWidth = 400;
  pane.series = chart;
  ChartColours colours;
  colours.background = 0;
  auto draw = [&](int32_t session) {
    auto canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 400, 100});
    canvas->GetView().FillRect(RECT{0, 0, 400, 100}, 0xFF000000u);
    Gridlines(pane, colours, 40, false, false, true, session).Draw(*canvas);
    return canvas;
  };
  auto at = [](const nbui::draw::Canvas& c, int32_t bar) { return c.GetView().At(bar * 10 + 5, 50); };
  const auto shaded = draw(2), plain = draw(0);
  // The regular session's first bar (9:30, bar 3) and the first after its close (16:00, bar
  // 16) are marked on a chart of the extended hours: the open in the up colour.
  const uint32_t black = 0xFF000000u;
  EXPECT_EQ(shaded->GetView().At(30, 50), AlphaBlendARGB(ToPremultipliedARGB(colours.up, 200), black));
  EXPECT_NE(shaded->GetView().At(160, 50), at(*shaded, 17));
  EXPECT_EQ(plain->GetView().At(30, 50), black);
  EXPECT_EQ(plain->GetView().At(160, 50), black);
  EXPECT_NE(at(*shaded, 0), 0xFF000000u);   // 8:00
  EXPECT_EQ(at(*shaded, 5), 0xFF000000u);   // 10:30
  EXPECT_NE(at(*shaded, 17), 0xFF000000u);  // 16:30
  EXPECT_NE(at(*shaded, 0), at(*shaded, 17));  // before and after in their own colours
  EXPECT_EQ(at(*plain, 0), 0xFF000000u);
  // The line between the two days, in both.
  for (const auto* c : {shaded.get(), plain.get()}) EXPECT_NE(c->GetView().At(199, 50) | c->GetView().At(200, 50), 0xFF000000u);
}

// On a chart of all hours the night's bars before 4:00 are after hours, those from 4:00 to
// 9:30 before the market; a day whose bars end before 16:00 leaves the next day's session
// unshaded.
TEST(ChartLayout, TheNightIsAfterHoursAndADayWithoutThemLeavesTheNextSessionPlain) {
  LoadSeededTimeZones();
  auto chart = std::make_shared<MsgHistChart>();
  chart->periodCode = 6;
  enum Shade { kNone, kBefore, kAfter };
  const struct {
    int64_t day;
    int minute;
    Shade shade;
  } bars[] = {
      {19'000, 14 * 60, kNone},       {19'000, 15 * 60 + 30, kNone}, {19'001, 8 * 60, kBefore},
      {19'001, 10 * 60, kNone},       {19'001, 16 * 60 + 30, kAfter}, {19'002, 2 * 60, kAfter},
      {19'002, 8 * 60 + 30, kBefore}, {19'002, 11 * 60, kNone},
  };
  for (const auto& b : bars)
    chart->bars.emplace_back(EasternMidnightOfDay(b.day) + b.minute * 600'000'000LL, 100, 10, 11, 9, 10.5, 10);
  OffDrawParamPaneRange pane;
  pane.rect = RECT{0, 0, 400, 100};
  pane.top = 12;
  pane.bottom = 8;
  pane.first = 0;
  pane.count = 8;
  pane.plotWidth = 400;
  pane.series = chart;
  ChartColours colours;
  colours.background = 0;
  colours.up = 0x00FF00;
  colours.foreground = 0xFF0000;
  nbui::draw::Canvas canvas(RECT{0, 0, 400, 100});
  canvas.GetView().FillRect(RECT{0, 0, 400, 100}, 0xFF000000u);
  Gridlines(pane, colours, 40, false, false, true, 2).Draw(canvas);
  const uint32_t black = 0xFF000000u;
  const uint32_t before = AlphaBlendARGB(ToPremultipliedARGB(colours.up, 40), black);
  const uint32_t after = AlphaBlendARGB(ToPremultipliedARGB(colours.foreground, 40), black);
  for (size_t i = 0; i < std::size(bars); ++i) {
    const uint32_t expected = bars[i].shade == kBefore ? before : bars[i].shade == kAfter ? after : black;
    EXPECT_EQ(canvas.GetView().At(static_cast<int32_t>(i) * 50 + 25, 50), expected) << "bar " << i;
  }
}

// The grid's lines are dash tiles, 3 pixels lit and 4 not at 96 dots per inch, minor ones in
// the foreground at alpha 80 and major ones at 120: a minor line at every bar wider than 12
// pixels, a major one at the bars that open the period of the chart's time boundary (a month
// on a daily chart, a year on a weekly one), minor horizontal lines at the grid's values, and
// a border along the bottom and the value labels' side.
TEST(ChartLayout, GridLinesAreDashTilesAtTheBarsAndTheTimeBoundariesOfThePeriod) {
  LoadSeededTimeZones();
  nbrt::SetScreenDpiProvider([] { return std::make_pair(96, 96); });
  const uint32_t black = 0xFF000000u;
  ChartColours colours;
  colours.background = 0;
  colours.foreground = 0xFFFFFF;
  const uint32_t minor = AlphaBlendARGB(ToPremultipliedARGB(0xFFFFFF, 80), black);
  const uint32_t major = AlphaBlendARGB(ToPremultipliedARGB(0xFFFFFF, 120), black);
  auto bars = [](int32_t period, int64_t firstDay, int32_t stepDays, int32_t n) {
    auto chart = std::make_shared<MsgHistChart>();
    chart->periodCode = period;
    for (int32_t i = 0; i + 1 < n; ++i)
      chart->bars.emplace_back(EasternMidnightOfDay(firstDay + i * stepDays), 100, 10, 11, 9, 10.5, 10);
    chart->currentBar = ChartPoint(EasternMidnightOfDay(firstDay + (n - 1) * stepDays), 100, 10, 11, 9, 10.5, 10);
    return chart;
  };
  struct Case {
    const char* what;
    int32_t period;
    int64_t firstDay;
    int32_t stepDays, n;
    std::vector<int32_t> majorAt, minorAt;  // x of bars
  } cases[] = {
      // 20 days from 20 February 2024: 1 March is bar 10; bars 20 pixels apart.
      {"daily: month lines", 8, nbrt::DaysFromCivil(2024, 2, 20), 1, 20, {200}, {0, 20, 180, 220, 380}},
      // 10 weeks from 20 November 2023: 4 December (bar 2) opens a month, 1 January 2024
      // (bar 6) a year; bars 40 pixels apart.
      {"weekly: year lines only", 9, nbrt::DaysFromCivil(2023, 11, 20), 7, 10, {240}, {0, 40, 80, 120, 280}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OffDrawParamPaneRange pane;
    pane.rect = RECT{0, 0, 400, 100};
    pane.top = 12;
    pane.bottom = 8;
    pane.first = 0;
    pane.count = c.n;
    pane.plotWidth = 400;
    pane.series = bars(c.period, c.firstDay, c.stepDays, c.n);
    auto canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 400, 100});
    canvas->GetView().FillRect(RECT{0, 0, 400, 100}, black);
    Gridlines(pane, colours, 40, false, true, false, 0, {}, c.period, true).Draw(*canvas);
    const BitsView v = canvas->GetView();
    for (int32_t x : c.majorAt) {
      SCOPED_TRACE(x);
      for (int32_t y : {0, 1, 2, 7, 8, 9}) EXPECT_EQ(v.At(x, y), major) << y;
      for (int32_t y : {3, 4, 5, 6}) EXPECT_EQ(v.At(x, y), black) << y;
    }
    for (int32_t x : c.minorAt) {
      SCOPED_TRACE(x);
      for (int32_t y : {0, 1, 2, 7}) EXPECT_EQ(v.At(x, y), minor) << y;
      for (int32_t y : {3, 6}) EXPECT_EQ(v.At(x, y), black) << y;
    }
    EXPECT_EQ(v.At(c.minorAt[0] + 5, 1), black);  // between the bars
  }
  // Bars 10 pixels apart (not wider than 12) have no line of their own; the horizontal lines
  // are dashes from the pane's left, minor ones at the label step (2: 8, 10 and 12) and a
  // major one at the step that covers the whole height (10), over the minor one of its row;
  // the border runs along the bottom and on the labels' side.
  OffDrawParamPaneRange pane;
  pane.rect = RECT{0, 0, 400, 100};
  pane.top = 12.5;
  pane.bottom = 7.5;
  pane.count = 40;
  pane.plotWidth = 400;
  pane.series = bars(8, nbrt::DaysFromCivil(2024, 2, 5), 1, 40);  // 1 March is bar 25
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right);
    auto canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 400, 100});
    canvas->GetView().FillRect(RECT{0, 0, 400, 100}, black);
    Gridlines grid(pane, colours, 40, true, true, false, 0, {}, 8, right);
    grid.Draw(*canvas);
    const BitsView v = canvas->GetView();
    EXPECT_EQ(v.At(100, 30), black);  // bar 10, a plain day
    ASSERT_FALSE(grid.values.empty());
    int32_t row = -1;
    for (double value : grid.values)
      if (pane.ValueToY(value) > 5 && pane.ValueToY(value) < 95) row = pane.ValueToY(value);
    ASSERT_GE(row, 0);
    for (int32_t x : {14, 15, 16, 21, 22}) EXPECT_EQ(v.At(x, row), minor) << x;
    for (int32_t x : {17, 18, 19, 20}) EXPECT_EQ(v.At(x, row), black) << x;
    EXPECT_EQ(grid.majorValues, std::vector<double>{10});
    ASSERT_EQ(pane.ValueToY(10), 50);
    for (int32_t x : {14, 15, 16, 21, 22}) EXPECT_EQ(v.At(x, 50), major) << x;
    for (int32_t x : {17, 18, 19, 20}) EXPECT_EQ(v.At(x, 50), black) << x;
    EXPECT_EQ(v.At(150, 99), minor);  // the bottom border
    EXPECT_EQ(v.At(right ? 399 : 0, row + 1), minor);
    EXPECT_EQ(v.At(right ? 0 : 399, row + 1), black);
  }
  nbrt::SetScreenDpiProvider(nullptr);
}

// An intraday chart's time boundaries follow its period: an hour up to 10-minute bars, a day
// from 15-minute bars on (drawn here without the day separators, which lie over day lines).
TEST(ChartLayout, IntradayBoundaryLinesAreHoursUpToTenMinutesAndDaysFromFifteen) {
  LoadSeededTimeZones();
  nbrt::SetScreenDpiProvider([] { return std::make_pair(96, 96); });
  const uint32_t black = 0xFF000000u;
  ChartColours colours;
  colours.background = 0;
  colours.foreground = 0xFFFFFF;
  const uint32_t major = AlphaBlendARGB(ToPremultipliedARGB(0xFFFFFF, 120), black);
  const int64_t day = nbrt::DaysFromCivil(2024, 3, 5), minute = 600'000'000;
  struct Case {
    const char* what;
    int32_t period, firstMinute, step, n;
    std::vector<int32_t> majorAt, plainAt;  // x of bars
  } cases[] = {
      // From 9:30, 10 pixels a bar: 10:00, 11:00 and 12:00 are bars 6, 18 and 30.
      {"5 minutes: hours", 3, 570, 5, 40, {60, 180, 300}, {0, 120, 240}},
      // From 12:00, 60 bars: 13:00, 14:00 and 15:00 are bars 4, 8 and 12, midnight bar 48.
      {"15 minutes: the day", 5, 720, 15, 60, {320}, {27, 53, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto chart = std::make_shared<MsgHistChart>();
    chart->periodCode = c.period;
    for (int32_t i = 0; i + 1 < c.n; ++i)
      chart->bars.emplace_back(EasternMidnightOfDay(day) + (c.firstMinute + c.step * i) * minute, 100, 10, 11, 9, 10.5, 10);
    chart->currentBar = ChartPoint(EasternMidnightOfDay(day) + (c.firstMinute + c.step * (c.n - 1)) * minute, 100, 10,
                                   11, 9, 10.5, 10);
    OffDrawParamPaneRange pane;
    pane.rect = RECT{0, 0, 400, 100};
    pane.top = 12;
    pane.bottom = 8;
    pane.count = c.n;
    pane.plotWidth = 400;
    pane.series = chart;
    auto canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 400, 100});
    canvas->GetView().FillRect(RECT{0, 0, 400, 100}, black);
    Gridlines(pane, colours, 40, false, true, false, 0, {}, c.period, true).Draw(*canvas);
    const BitsView v = canvas->GetView();
    for (int32_t x : c.majorAt) {
      SCOPED_TRACE(x);
      for (int32_t y : {0, 1, 2, 7, 8, 9}) EXPECT_EQ(v.At(x, y), major) << y;
      for (int32_t y : {3, 4, 5, 6}) EXPECT_EQ(v.At(x, y), black) << y;
    }
    for (int32_t x : c.plainAt)
      for (int32_t y : {0, 1, 2}) EXPECT_EQ(v.At(x, y), black) << x << "," << y;
  }
  nbrt::SetScreenDpiProvider(nullptr);
}

TEST(ChartLayout, AToolIsPickedWhereItIsDrawn) {
  LoadSeededTimeZones();
  const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, Param(false, 1.0, 0, 10),
                                    Bars({{1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {1, 2}}));
  const OffDrawParamPaneRange& p = *l.Pane(1);
  TrendlinePlotParam::Spec spec;
  // Ends at the middles of bars 2 and 6, where the bars are drawn.
  const ChartXMapping mapping(p, 8);
  spec.firstTime = mapping.TimeOfBarPos(2 - p.first + 0.5);
  spec.secondTime = mapping.TimeOfBarPos(6 - p.first + 0.5);
  spec.firstPrice = spec.secondPrice = 1.5;
  const int32_t y = p.ValueToY(1.5), x = (p.BarToX(2) + p.BarToX(6)) / 2;
  struct Case {
    int32_t kind;
    POINT at;
    bool hit;
  } cases[] = {
      {0, {x, y}, true},                     // a segment between its ends
      {0, {p.BarToX(8), y}, false},          // past its end
      {1, {p.BarToX(8), y}, true},           // a ray goes on
      {2, {std::max<int32_t>(p.rect.left + 1, p.BarToX(0)), y}, true},  // an extended line both ways, to the pane's edge
      {5, {p.BarToX(9), y}, true},           // a horizontal line across the pane
      {5, {x, y - 40}, false},
      {3, {p.BarToX(2), p.rect.top + 5}, true},  // a date range's edges span the pane
  };
  const int32_t t = 4;
  for (const Case& c : cases) {
    spec.kind = c.kind;
    EXPECT_EQ(ToolHit(spec, l, 8, RECT{c.at.x - t, c.at.y - t, c.at.x + t, c.at.y + t}), c.hit) << c.kind;
  }
  // Text form round trip, the symbol's separator escaped.
  spec.symbol = "A_B";
  const TrendlinePlotParam::Spec back = TrendlinePlotParam::Make(spec)->Read();
  EXPECT_EQ(back.symbol, "A_B");
  EXPECT_EQ(back.firstTime, spec.firstTime);
  EXPECT_DOUBLE_EQ(back.firstPrice, 1.5);
  EXPECT_EQ(back.kind, spec.kind);
}

// An ellipse is picked against its outline of 16 segments through the anchors' box grown by
// sqrt 2; with its two times equal the outline is not closed and is picked along its line.
TEST(ChartLayout, AnEllipseIsPickedAgainstItsSixteenSegmentOutline) {
  LoadSeededTimeZones();
  const ChartLayout l = LayoutChart(RECT{0, 0, 1200, 800}, Param(false, 1.0, 0, 10),
                                    Bars(std::vector<std::pair<double, double>>(10, {1, 20})));
  const OffDrawParamPaneRange& p = *l.Pane(1);
  const ChartXMapping mapping(p, 8);
  TrendlinePlotParam::Spec spec;
  spec.kind = 6;
  spec.firstTime = mapping.TimeOfBarPos(2 - p.first + 0.5);
  spec.secondTime = mapping.TimeOfBarPos(6 - p.first + 0.5);
  spec.firstPrice = 8;
  spec.secondPrice = 12;
  const double x0 = mapping.XOfTime(spec.firstTime), x1 = mapping.XOfTime(spec.secondTime);
  const double y0 = p.ValueToYExact(spec.firstPrice), y1 = p.ValueToYExact(spec.secondPrice);
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double rx = std::abs(x1 - x0) * std::sqrt(2.0) / 2, ry = std::abs(y1 - y0) * std::sqrt(2.0) / 2;
  ASSERT_GT(rx, 200);
  ASSERT_GT(ry, 100);
  // Halfway between two corners of the outline, at 99 % of the way out, the point lies inside the
  // true ellipse but outside the 16 segments (their middles lie at cos(pi / 16), 98 %).
  const double a = M_PI / 16;
  auto box = [&](double f) {
    const int32_t x = static_cast<int32_t>(std::lround(cx + f * rx * std::cos(a)));
    const int32_t y = static_cast<int32_t>(std::lround(cy + f * ry * std::sin(a)));
    return RECT{x, y, x + 8, y + 8};  // reaching outwards from the point
  };
  EXPECT_FALSE(ToolHit(spec, l, 8, box(0.99))) << "between the outline and the true ellipse";
  EXPECT_TRUE(ToolHit(spec, l, 8, box(0.97))) << "inside the outline";
  EXPECT_FALSE(ToolHit(spec, l, 8, box(1.05)));
  // Both anchors at one time: no closed figure, but its line is still picked.
  spec.secondTime = spec.firstTime;
  const int32_t xs = static_cast<int32_t>(std::lround(x0));
  const int32_t ym = static_cast<int32_t>(std::lround(cy));
  EXPECT_TRUE(ToolHit(spec, l, 8, RECT{xs - 4, ym - 4, xs + 4, ym + 4}));
}

}  // namespace chartlayouttest

namespace chartlayouttest {

TEST(ChartLayout, ValueLabelsAndGridLinesKeepTheirSpacingWhateverTheLabelFont) {
  const RECT client{0, 0, 600, 400};
  std::vector<double> steps;
  for (double points : {7.0, 10.0, 24.0}) {
    AChartODParam param = Param(false);
    param.style.axisSize = points;
    param.style.showxlabels = false;  // the panes keep one height
    param.Measure();
    const ChartLayout l = LayoutChart(client, param, Bars({{10, 20}, {12, 18}}, 500));
    ASSERT_TRUE(l.Pane(1)) << points;
    const OffDrawParamPaneRange& p = *l.Pane(1);
    EXPECT_DOUBLE_EQ(p.gridStep, chartstudies::NiceGridStep(p.top, p.bottom, ChartLabelSpacing(),
                                                            p.rect.bottom - p.rect.top))
        << points;
    steps.push_back(p.gridStep);
  }
  EXPECT_EQ(steps[0], steps[2]);
  EXPECT_EQ(ChartLabelSpacing(), PointsToPixels(35 * 72.0 / 96.0));
}

TEST(ChartLayout, ThePriceAxisIsAsWideAsItsBoundsLabelsOnTheSideTheStyleChose) {
  const RECT client{0, 0, 600, 400};
  auto column = [](const ChartLayout& l) { return l.valueAxes.front().rect; };
  const AChartODParam param = Param(false);
  const ChartLayout cheap = LayoutChart(client, param, Bars({{10, 20}, {12, 18}}));
  const ChartLayout dear = LayoutChart(client, param, Bars({{600'000, 610'000}}));
  // "610,250.1234" needs more room than "20.1234": the plot gives way.
  EXPECT_GT(column(dear).right - column(dear).left, column(cheap).right - column(cheap).left);
  EXPECT_EQ(column(dear).right - column(dear).left,
            MeasureValueLabelWidth(param.labelFont.font, param.labelFont.averageWidth, dear.Pane(1)->top, false));
  EXPECT_EQ(dear.Pane(1)->rect.right, column(dear).left);
  // The panes start a gap of 10 pixels in (a twentieth of a width below 200).
  EXPECT_EQ(dear.Pane(1)->rect.left, 10);
  EXPECT_EQ(LayoutChart(RECT{0, 0, 160, 300}, param, Bars({{10, 20}})).Pane(1)->rect.left, 8);
  // Labels on the left: the column from the left edge, the panes after it to half a gap
  // before the right edge.
  AChartODParam left = Param(false);
  left.style.showylabelsright = false;
  const ChartLayout l = LayoutChart(client, left, Bars({{10, 20}, {12, 18}}));
  EXPECT_EQ(column(l).left, 0);
  EXPECT_EQ(column(l).right, column(cheap).right - column(cheap).left);
  EXPECT_EQ(l.Pane(1)->rect.left, column(l).right);
  EXPECT_EQ(l.Pane(1)->rect.right, 595);
  EXPECT_EQ(l.timeAxis.rect.left, l.Pane(1)->rect.left);
  // Hidden labels take no room.
  AChartODParam none = Param(false);
  none.style.showylabels = false;
  EXPECT_EQ(LayoutChart(client, none, Bars({{10, 20}})).Pane(1)->rect.right, 600);
}

TEST(ChartLayout, TheToolbarAndButtonStripsAreAFontsHeightAndOneCharacterHigh) {
  AChartStyle style;
  style.studies = {"pr__1"};
  AChartODParam::Buttons tools{std::make_shared<ClickText>("Zoom", RECT{}, nullptr, 0, ClickText::InvalidateOnly())};
  AChartODParam::Buttons strip{std::make_shared<ClickText>("90 Day", RECT{}, nullptr, 0, ClickText::InvalidateOnly())};
  const AChartODParam param("T", style, AChartParam{}, AChartShared{}, tools, strip, 1.05, 0, true, true, true, false,
                            0, 0);
  const ChartLayout l = LayoutChart(RECT{0, 0, 600, 400}, param, Bars({{10, 20}}));
  nbui::draw::TextMeasurer measurer(RECT{});
  const nbui::draw::TextFont& toolbar = param.toolbarFont ? *param.toolbarFont : param.labelFont.font;
  EXPECT_EQ(l.toolRowHeight, toolbar.height + measurer.GetTextMetrics(&toolbar).tmAveCharWidth);
  EXPECT_EQ(l.toolStrip.bottom - l.toolStrip.top, l.toolRowHeight);  // one row holds one tool
  EXPECT_EQ(l.buttonStrip.bottom - l.buttonStrip.top, param.textFont.height + param.textFont.averageWidth);
  // A shown toolbar or button strip whose buttons were all taken off keeps its one row.
  const AChartODParam bare("T", style, AChartParam{}, AChartShared{}, {}, {}, 1.05, 0, true, true, true, false, 0, 0);
  const ChartLayout empty = LayoutChart(RECT{0, 0, 600, 400}, bare, Bars({{10, 20}}));
  EXPECT_EQ(empty.toolStrip.bottom - empty.toolStrip.top, l.toolRowHeight);
  EXPECT_EQ(empty.headerStrip.top, l.headerStrip.top);
  EXPECT_EQ(empty.buttonStrip.bottom - empty.buttonStrip.top, l.buttonStrip.bottom - l.buttonStrip.top);
}

TEST(ChartLayout, TheToolbarHeaderAndButtonStripsStartAGapInAndTheTimeAxisUnderThePlot) {
  AChartStyle style;
  style.studies = {"pr__1"};
  AChartODParam::Buttons tools{std::make_shared<ClickText>("Zoom", RECT{}, nullptr, 0, ClickText::InvalidateOnly())};
  AChartODParam::Buttons strip{std::make_shared<ClickText>("90 Day", RECT{}, nullptr, 0, ClickText::InvalidateOnly())};
  for (bool right : {true, false}) {
    AChartStyle s = style;
    s.showylabelsright = right;
    const AChartODParam param("T", s, AChartParam{}, AChartShared{}, tools, strip, 1.05, 0, true, true, true, false, 0,
                              0);
    for (const auto& [width, gap] : {std::pair{600, 10}, std::pair{160, 8}}) {
      const ChartLayout l = LayoutChart(RECT{0, 0, width, 400}, param, Bars({{10, 20}}));
      SCOPED_TRACE(testing::Message() << "width " << width << (right ? ", labels right" : ", labels left"));
      for (const RECT& r : {l.toolStrip, l.headerStrip, l.buttonStrip}) {
        EXPECT_FALSE(IsRectEmpty(r));
        EXPECT_EQ(r.left, gap);
        EXPECT_EQ(r.right, width);
      }
      // The symbol box and the first tool begin inside their strips.
      EXPECT_GE(l.symbolBox.left, l.headerStrip.left);
      EXPECT_EQ(l.timeAxis.rect.left, l.Pane(1)->rect.left);
      EXPECT_EQ(l.timeAxis.rect.right, l.Pane(1)->rect.right);
    }
  }
}

// While the pointer is over an axis strip the strip shows the highlight picture, in the text
// and background colours half and half, made as a square of the label font's height and
// stretched over the strip beside the ticks: below them on the time axis, right of them on
// the price axis. Off the strip, or with selection disabled, the strip keeps its background.
TEST(ChartLayout, TheAxisUnderThePointerShowsTheHighlightPictureBesideItsTicks) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  NBAChartDraw host(nullptr, Strand::Create(port.Port()));
  ChartColours colours;
  colours.background = 0x302010;
  colours.text = 0xE0F0FF;
  const nbui::draw::TextFont font{"Arial", 15};
  const int32_t tick = DpiPoints::ToPixels(3.5);
  auto bars = std::make_shared<MsgHistChart>();
  bars->periodCode = 8;
  OffDrawParamPaneRange time;
  time.rect = RECT{0, 160, 300, 190};
  time.series = bars;
  OffDrawParamPaneRange price;
  price.kind = 1;
  price.rect = RECT{300, 0, 360, 160};
  price.top = 110;
  price.bottom = 100;
  struct Case {
    int32_t uiStyle;
    bool timeAxis;
    bool over;
    bool selection;
  } cases[] = {{1, true, true, true},  {3, true, true, true},  {1, false, true, true}, {3, false, true, true},
               {1, true, false, true}, {1, false, false, true}, {3, true, true, false}, {3, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.uiStyle << (c.timeAxis ? " time" : " price")
                                      << (c.over ? " over" : " off") << (c.selection ? "" : " disabled"));
    SetUIStyleSettings(c.uiStyle, true);
    const RECT strip = c.timeAxis ? time.rect : price.rect;
    auto at = std::make_shared<MouseLoc>();
    at->inside = 1;
    at->pane = 1;
    at->x = c.over ? (strip.left + strip.right) / 2 : 10;
    at->y = c.over ? (strip.top + strip.bottom) / 2 : 10;
    host.SetMouseLocation(at);
    const AxisMarks marks{&host, false, c.selection};
    const RECT client{0, 0, 360, 190};
    nbui::draw::Canvas canvas(client);
    canvas.GetView().FillRect(client, 0xFF000000u);
    if (c.timeAxis)
      XLabelLayer(time, font, colours, 10, marks).Draw(canvas);
    else
      YLabelLayer(price, {}, font, colours, false, 0, true, false, marks).Draw(canvas);
    nbui::draw::Canvas expected(client);
    expected.GetView().FillRect(client, 0xFF000000u);
    expected.GetView().FillRect(strip, GraphicsUnits::ToArgb(colours.background));
    if (c.over && c.selection) {
      nbui::draw::HighlightRect picture(InterpolateColor(0.5, colours.text, colours.background));
      picture.Make(font.height, font.height);
      const RECT target = c.timeAxis ? RECT{strip.left, strip.top + tick, strip.right, strip.bottom}
                                     : RECT{strip.left + tick, strip.top, strip.right, strip.bottom};
      DrawNineGrid(expected.GetView(), strip, target, picture.GetView());
    }
    int differ = 0;
    for (int32_t y = strip.top; y < strip.bottom; ++y)
      for (int32_t x = strip.left; x < strip.right; ++x)
        differ += canvas.GetView().At(x, y) != expected.GetView().At(x, y);
    EXPECT_EQ(differ, 0);
  }
  ClearUIStyleSettings();
}

// The value labels take the grid values a label's span of values apart, (top - bottom) x
// label height / pane height: first the major values from the bottom up, then each minor one
// at least a span above the chosen one below it and more than a span below the one above.
TEST(ChartLayout, ValueLabelsTakeTheMajorValuesFirstThenTheMinorOnesClearOfThem) {
  struct Case {
    const char* name;
    std::vector<double> major, minor;
    int32_t height;
    std::vector<double> chosen;
  } cases[] = {
      // Span 1: the bottom value is half a span from the start below the pane and gives way.
      {"step 2", {}, {100, 102, 104, 106, 108, 110}, 100, {102, 104, 106, 108, 110}},
      {"step 0.5", {}, {100, 100.5, 101, 101.5, 102, 102.5, 103}, 100, {100.5, 101.5, 102.5}},
      {"majors a span apart", {100.75, 101.25, 101.75}, {}, 100, {100.75, 101.75}},
      {"a major pushes minors away", {101.25}, {100.5, 101, 101.5, 102, 102.5, 103}, 100, {101.25, 102.5}},
      {"exactly a span under a major", {102}, {101}, 100, {102}},
      {"no height", {102}, {104}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(YLabelLayer::ChooseLabelValues(c.major, c.minor, 110, 100, 10, c.height), c.chosen);
  }
}

// A price axis shows the chosen values in labels a label height tall (the font's height and a
// tenth), centred on their rows beside the ticks, none overlapping the one below it; the
// price pane's labels take the down colour below the previous close and the up colour above.
TEST(ChartLayout, ThePriceAxisLabelsAreALabelHeightTallAndApartWithATickAtEach) {
  rt_test::AttachMain();
  ChartColours colours;
  colours.background = 0x302010;
  colours.foreground = 0x80C0FF;
  colours.text = 0xE0F0FF;
  colours.up = 0x00FF00;
  colours.down = 0x0000FF;
  const nbui::draw::TextFont font{"Arial", 15};
  const int32_t h = 15 + 1;
  OffDrawParamPaneRange price;
  price.rect = RECT{300, 0, 360, 100};
  price.top = 110;
  price.bottom = 100;
  price.kind = 0;
  price.gridStep = 2;
  price.gridRemainder = 0;
  price.series = std::make_shared<MsgHistChart>();
  const std::vector<double> grid{100, 102, 104, 106, 108, 110};
  const uint32_t tick = AlphaBlendARGB(ToPremultipliedARGB(colours.foreground, 100), GraphicsUnits::ToArgb(colours.background));
  const int32_t tickWidth = DpiPoints::ToPixels(3.5);
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "labels right" : "labels left");
    AxisMarks marks;
    marks.labelsRight = right;
    YLabelLayer layer(price, grid, font, colours, true, 105, true, false, marks);
    // Span 1.6: 100 sits too near the bottom, and 110's label at the top would overlap 108's.
    std::vector<double> values;
    std::vector<int32_t> rows;
    for (const YLabelLayer::ValueLabel& label : layer.ShownLabels()) {
      values.push_back(label.value);
      rows.push_back(label.lineY);
      EXPECT_EQ(label.lineY, price.ValueToY(label.value));
      EXPECT_EQ(label.rect.top, label.lineY - h / 2);
      EXPECT_EQ(label.rect.bottom - label.rect.top, h);
      EXPECT_EQ(label.rect.left, right ? 303 : 300);
      EXPECT_EQ(label.rect.right, right ? 360 : 357);
      EXPECT_EQ(label.colour, label.value < 105 ? colours.down : colours.up) << label.value;
    }
    EXPECT_EQ(values, (std::vector<double>{102, 104, 106, 108}));
    EXPECT_EQ(layer.Ticks(), rows);
    const RECT client{0, 0, 400, 100};
    nbui::draw::Canvas canvas(client);
    canvas.GetView().FillRect(client, 0xFF000000u);
    layer.Draw(canvas);
    // Each tick: one row of the foreground at alpha 100 over the background, at the pane's
    // side of the strip and inside it.
    const int32_t x0 = right ? 300 : 360 - DpiPoints::ToPixels(3), x1 = right ? 300 + tickWidth : 360;
    const uint32_t outside = 0xFF000000u, strip = GraphicsUnits::ToArgb(colours.background);
    for (int32_t y : rows) {
      for (int32_t x = x0; x < x1; ++x) EXPECT_EQ(canvas.GetView().At(x, y), tick) << x << "," << y;
      EXPECT_EQ(canvas.GetView().At(x0 - 1, y), right ? outside : strip) << y;
      EXPECT_EQ(canvas.GetView().At(x1, y), right ? strip : outside) << y;
      EXPECT_EQ(canvas.GetView().At(x0, y - 1), strip) << y;
      EXPECT_EQ(canvas.GetView().At(x0, y + 1), strip) << y;
    }
  }
  // The lower panes' labels keep the text colour.
  YLabelLayer lower(price, grid, font, colours, false, 105, false, false);
  ASSERT_FALSE(lower.ShownLabels().empty());
  for (const YLabelLayer::ValueLabel& label : lower.ShownLabels()) EXPECT_EQ(label.colour, colours.text);
  // A label at the previous close itself is not below it: the up colour.
  YLabelLayer atClose(price, grid, font, colours, true, 104, true, false);
  ASSERT_FALSE(atClose.ShownLabels().empty());
  for (const YLabelLayer::ValueLabel& label : atClose.ShownLabels())
    EXPECT_EQ(label.colour, label.value < 104 ? colours.down : colours.up) << label.value;
}

// Two axes over 60 bars: a time strip 600 wide under a plot of the given width, a price strip
// on its right.
struct AxisScene {
  explicit AxisScene(int32_t plotWidth) {
    colours.background = 0x302010;
    colours.foreground = 0x80C0FF;
    colours.text = 0xE0F0FF;
    time.rect = RECT{0, 160, 600, 190};
    time.series = bars;
    time.count = 60;
    time.plotWidth = plotWidth;
    price.kind = 1;
    price.rect = RECT{600, 0, 660, 160};
    price.top = 110;
    price.bottom = 100;
  }
  ChartColours colours;
  const nbui::draw::TextFont font{"Arial", 15};
  std::shared_ptr<MsgHistChart> bars = Bars(std::vector<std::pair<double, double>>(60, {10, 20}));
  OffDrawParamPaneRange time;
  OffDrawParamPaneRange price;
  const RECT client{0, 0, 660, 190};
  const int32_t h = AxisLabelHeight(font);
  nbui::draw::TextMeasurer measurer{RECT{}};
  const int32_t average = measurer.GetTextMetrics(&font).tmAveCharWidth;

  // The pixels of the time strip (or the price strip) that differ between two pictures.
  int DifferingPixels(nbui::draw::Canvas& a, nbui::draw::Canvas& b, bool timeAxis) const {
    const RECT strip = timeAxis ? time.rect : price.rect;
    int differ = 0;
    for (int32_t y = strip.top; y < strip.bottom; ++y)
      for (int32_t x = strip.left; x < strip.right; ++x) differ += a.GetView().At(x, y) != b.GetView().At(x, y);
    return differ;
  }
};

// The crosshair's boxes are summary callouts of the text colour on the axis background that
// point at the chart: up from the time axis, left from a price axis right of the panes, right
// from one left of them. The time box is its text and two average characters wide.
TEST(ChartLayout, TheCrosshairsBoxesAreCalloutsPointingAtTheChartAndTheTimeTagsAverageCharactersWide) {
  LoadSeededTimeZones();
  rt_test::AttachMain();
  rt_test::ManualPort port;
  NBAChartDraw host(nullptr, Strand::Create(port.Port()));
  AxisScene scene(600);
  struct Case {
    int32_t uiStyle;
    bool timeAxis, labelsRight;
    uint16_t pointer;
  } cases[] = {{1, true, true, 256},   {3, true, true, 256},   {1, false, true, 259},
               {3, false, true, 259},  {1, false, false, 257}, {3, false, false, 257}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.uiStyle << (c.timeAxis ? " time" : " price")
                                      << (c.labelsRight ? " right" : " left"));
    SetUIStyleSettings(c.uiStyle, true);
    const AxisMarks marks{&host, false, false, c.labelsRight};
    auto draw = [&](bool crosshair) {
      auto at = std::make_shared<MouseLoc>();
      at->inside = 1;
      at->pane = 1;
      at->flags = crosshair ? MouseLoc::kCrosshair : 0;
      at->x = 300;
      at->y = 80;
      at->barIndex = 30;
      at->paneValue[1] = 105;
      host.SetMouseLocation(at);
      auto canvas = std::make_unique<nbui::draw::Canvas>(scene.client);
      canvas->GetView().FillRect(scene.client, 0xFF000000u);
      if (c.timeAxis)
        XLabelLayer(scene.time, scene.font, scene.colours, 10, marks).Draw(*canvas);
      else
        YLabelLayer(scene.price, {}, scene.font, scene.colours, false, 0, true, false, marks, {}, 1).Draw(*canvas);
      return canvas;
    };
    const auto shown = draw(true);
    auto expected = draw(false);
    std::string text;
    RECT box{};
    if (c.timeAxis) {
      text = chartstudies::FullTimeLabel(8, scene.bars->Element(30).time);
      const int32_t width = scene.measurer.GetTextExtent(std::string_view(text), &scene.font).cx + 2 * scene.average;
      box = RECT{300 - width / 2, 160, 300 - width / 2 + width, 190};
    } else {
      text = FormatPriceValue(105, 10);
      box = RECT{600, 80 - scene.h / 2, 660, 80 - scene.h / 2 + scene.h};
    }
    ASSERT_FALSE(text.empty());
    nbui::draw::DrawSummaryText(*expected, text, c.pointer, box, &scene.font, ToPremultipliedARGB(scene.colours.background, 255),
                                     ToPremultipliedARGB(scene.colours.text, 255), 1, 1);
    EXPECT_EQ(scene.DifferingPixels(*shown, *expected, c.timeAxis), 0);
  }
  ClearUIStyleSettings();

}

// The tools' time tags and the studies' value tags are callouts of the style's text colour on
// the tag's colour, pointing at the chart as the crosshair's boxes do. A time tag is its text
// and four average characters wide and stands at the strip's full width x bar position / bars,
// not where the bar lies over the plot width (narrower by the right margin).
TEST(ChartLayout, TheToolAndStudyTagsAreCalloutsInTheirColoursAndTheTimeTagsStandOverTheFullStrip) {
  LoadSeededTimeZones();
  rt_test::AttachMain();
  AxisScene scene(500);
  const uint32_t toolColour = 0x0000FF, studyColour = 0x00C000;
  const int64_t toolTime = scene.bars->Element(20).time;
  const std::string toolText = chartstudies::FullTimeLabel(8, toolTime);
  const std::string studyText = FormatPriceValue(105, 10);
  ASSERT_FALSE(toolText.empty());
  struct Case {
    int32_t uiStyle;
    bool timeAxis, labelsRight;
    uint16_t pointer;
  } cases[] = {{1, true, true, 256},   {3, true, true, 256},   {1, false, true, 259},
               {3, false, true, 259},  {1, false, false, 257}, {3, false, false, 257}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "style " << c.uiStyle << (c.timeAxis ? " time" : " price")
                                      << (c.labelsRight ? " right" : " left"));
    SetUIStyleSettings(c.uiStyle, true);
    const AxisMarks marks{nullptr, false, false, c.labelsRight};
    auto draw = [&](bool tagged) {
      auto canvas = std::make_unique<nbui::draw::Canvas>(scene.client);
      canvas->GetView().FillRect(scene.client, 0xFF000000u);
      if (c.timeAxis) {
        std::vector<AxisTag> tags;
        if (tagged) tags.push_back(AxisTag{static_cast<double>(toolTime), "", toolColour});
        XLabelLayer(scene.time, scene.font, scene.colours, 10, marks, std::move(tags)).Draw(*canvas);
      } else {
        std::vector<AxisTag> tags;
        if (tagged) tags.push_back(AxisTag{105, studyText, studyColour});
        YLabelLayer(scene.price, {}, scene.font, scene.colours, false, 0, true, false, marks, std::move(tags), 1).Draw(*canvas);
      }
      return canvas;
    };
    const auto shown = draw(true);
    auto expected = draw(false);
    if (c.timeAxis) {
      // Within bar 20 of 60: over the strip's 600 pixels near x 205 (over the 500-pixel plot
      // it would be near 171).
      const double position = ChartXMapping(scene.time, 8).BarPosOfTime(toolTime);
      ASSERT_GE(position, 20);
      ASSERT_LT(position, 21);
      const int32_t x = static_cast<int32_t>(std::lround(600 * position / 60));
      const int32_t width = scene.measurer.GetTextExtent(std::string_view(toolText), &scene.font).cx + 4 * scene.average;
      const RECT box{x - width / 2, 160, x - width / 2 + width, 190};
      nbui::draw::DrawSummaryText(*expected, toolText, c.pointer, box, &scene.font, ToPremultipliedARGB(toolColour, 255),
                                       ToPremultipliedARGB(scene.colours.text, 255), 1, 1);
    } else {
      const int32_t y = scene.price.ValueToY(105);
      const RECT box{600, y - scene.h / 2, 660, y - scene.h / 2 + scene.h};
      nbui::draw::DrawSummaryText(*expected, studyText, c.pointer, box, &scene.font,
                                       ToPremultipliedARGB(studyColour, 255), ToPremultipliedARGB(scene.colours.text, 255), 1,
                                       1);
    }
    EXPECT_EQ(scene.DifferingPixels(*shown, *expected, c.timeAxis), 0);
  }
  ClearUIStyleSettings();
}

// A study's newest values close together (a MACD line, its signal, their difference) get
// boxes one under the other in the order of their values, inside the strip; a value alone or
// far from the others keeps its box centred on its row. Drawn, every box shows its colour over
// its whole height (boxes drawn over each other left the first ones hidden).
TEST(ChartLayout, StudyValueTagsCloseTogetherAreLaidOneUnderTheOther) {
  rt_test::AttachMain();
  AxisScene scene(500);
  const uint32_t colours[] = {0x0000FF, 0x00C000, 0xFF8000};
  struct Case {
    const char* what;
    std::vector<double> values;
    bool apart;  // each box centred on its own row
  } cases[] = {
      {"one value", {105}, true},
      {"far apart", {102, 108}, true},
      {"close together", {105.0, 105.1, 104.9}, false},
      {"close together at the bottom", {100.1, 100.2, 100.05}, false},
      {"close together at the top", {109.9, 109.95, 109.85}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<AxisTag> tags;
    for (size_t i = 0; i < c.values.size(); ++i)
      tags.push_back(AxisTag{c.values[i], FormatPriceValue(c.values[i], 10), colours[i]});
    YLabelLayer layer(scene.price, {}, scene.font, scene.colours, false, 0, false, false, AxisMarks{}, tags, 3);
    const std::vector<RECT> boxes = layer.TagBoxes(scene.h);
    ASSERT_EQ(boxes.size(), c.values.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_GE(boxes[i].top, scene.price.rect.top) << i;
      EXPECT_LE(boxes[i].bottom, scene.price.rect.bottom) << i;
      EXPECT_EQ(boxes[i].bottom - boxes[i].top, scene.h) << i;
      if (c.apart) EXPECT_EQ(boxes[i].top, scene.price.ValueToY(c.values[i]) - scene.h / 2) << i;
      for (size_t j = 0; j < boxes.size(); ++j) {
        if (j == i || c.values[j] <= c.values[i]) continue;
        // The higher value above, sharing at most the border row.
        EXPECT_LE(boxes[j].bottom - 1, boxes[i].top) << i << " under " << j;
      }
    }
    nbui::draw::Canvas canvas(scene.client);
    canvas.GetView().FillRect(scene.client, 0xFF000000u);
    layer.Draw(canvas);
    // A pixel near a tag's colour (the box is its colour with a little of the text's).
    auto near = [](uint32_t pixel, uint32_t colour) {
      const int dr = static_cast<int>((pixel >> 16) & 0xFF) - static_cast<int>(colour & 0xFF);
      const int dg = static_cast<int>((pixel >> 8) & 0xFF) - static_cast<int>((colour >> 8) & 0xFF);
      const int db = static_cast<int>(pixel & 0xFF) - static_cast<int>((colour >> 16) & 0xFF);
      return dr * dr + dg * dg + db * db < 60 * 60;
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
      int rows = 0;
      for (int32_t y = scene.price.rect.top; y < scene.price.rect.bottom; ++y) {
        int n = 0;
        for (int32_t x = scene.price.rect.left; x < scene.price.rect.right; ++x) n += near(canvas.GetView().At(x, y), colours[i]);
        rows += n >= 10;
      }
      EXPECT_GE(rows, scene.h - 4) << "box " << i << " shows its colour";
    }
  }
}

// A value just outside the strip keeps its tag, moved inside: below the bottom until the box
// lies more than its height below it, above the top until it lies wholly above.
TEST(ChartLayout, AValueJustOutsideTheStripKeepsItsTagMovedInside) {
  rt_test::AttachMain();
  AxisScene scene(500);
  const RECT r = scene.price.rect;
  const int32_t h = scene.h;
  ASSERT_GT(h, 6);
  struct Case {
    const char* what;
    int32_t row;  // the value's row
    bool shown;
    int32_t top;  // the box's top when shown
  } cases[] = {
      {"inside", r.top + 60, true, r.top + 60 - h / 2},
      {"just below the bottom", r.bottom + 2, true, r.bottom - h},
      {"a box height below the bottom", r.bottom + h / 2 + h, true, r.bottom - h},
      {"more than a box height below", r.bottom + h / 2 + h + 2, false, 0},
      {"just above the top", r.top - 2, true, r.top},
      {"its last row on the top", r.top - h + h / 2 + 1, true, r.top},
      {"wholly above the top", r.top - h + h / 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double value = scene.price.YToValue(c.row);
    ASSERT_EQ(scene.price.ValueToY(value), c.row);
    YLabelLayer layer(scene.price, {}, scene.font, scene.colours, false, 0, false, false, AxisMarks{},
                      {AxisTag{value, "1.00", 0x0000FF}}, 3);
    const std::vector<RECT> boxes = layer.TagBoxes(h);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(!IsRectEmpty(boxes[0]), c.shown);
    if (c.shown) EXPECT_EQ(boxes[0].top, c.top);
    if (c.shown) EXPECT_EQ(boxes[0].bottom - boxes[0].top, h) << "a label's height";
  }
}

// The crosshair's value box stands only while its row lies in the strip: centred on the row,
// a label's height, kept inside; a snapped price just off the pane shows no box.
TEST(ChartLayout, TheCrosshairsValueBoxIsEmptiedOffTheStrip) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  NBAChartDraw host(nullptr, Strand::Create(port.Port()));
  AxisScene scene(600);
  const RECT r = scene.price.rect;
  const int32_t h = scene.h;
  struct Case {
    const char* what;
    int32_t row;
    bool shown;
    int32_t top;
  } cases[] = {
      {"inside", r.top + 60, true, r.top + 60 - h / 2},
      {"the first row", r.top, true, r.top},
      {"the last row", r.bottom - 1, true, r.bottom - h},
      {"just below", r.bottom, false, 0},
      {"just above", r.top - 1, false, 0},
  };
  const AxisMarks marks{&host, true, false, true};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto at = std::make_shared<MouseLoc>();
    at->inside = 1;
    at->pane = 1;
    at->flags = MouseLoc::kCrosshair;
    at->x = 300;
    at->y = r.top + 80;
    at->snapY = c.row;
    at->snapPrice = 105;
    host.SetMouseLocation(at);
    nbui::draw::Canvas shown(scene.client), expected(scene.client);
    shown.GetView().FillRect(scene.client, 0xFF000000u);
    YLabelLayer(scene.price, {}, scene.font, scene.colours, false, 0, true, false, marks, {}, 1).Draw(shown);
    at->flags = 0;
    expected.GetView().FillRect(scene.client, 0xFF000000u);
    YLabelLayer(scene.price, {}, scene.font, scene.colours, false, 0, true, false, marks, {}, 1).Draw(expected);
    if (c.shown)
      nbui::draw::DrawSummaryText(expected, FormatPriceValue(105, 10), 259, RECT{r.left, c.top, r.right, c.top + h},
                                  &scene.font, ToPremultipliedARGB(scene.colours.background, 255),
                                  ToPremultipliedARGB(scene.colours.text, 255), 1, 1);
    EXPECT_EQ(scene.DifferingPixels(shown, expected, false), 0);
  }
}

// The time axis marks each shown text with a tick at the strip's top: the foreground at alpha
// 100 over the background, 0.875 x 3.5 scaled pixels.
TEST(ChartLayout, TheTimeAxisTicksAreTheForegroundAtAlpha100) {
  rt_test::AttachMain();
  ChartColours colours;
  colours.background = 0x302010;
  colours.foreground = 0x80C0FF;
  colours.text = 0xE0F0FF;
  const nbui::draw::TextFont font{"Arial", 15};
  auto bars = Bars(std::vector<std::pair<double, double>>(60, {10, 20}));
  OffDrawParamPaneRange time;
  time.rect = RECT{0, 160, 600, 190};
  time.kind = 0;
  time.series = bars;
  time.first = 0;
  time.count = 60;
  time.plotWidth = 600;
  const RECT client{0, 0, 600, 190};
  nbui::draw::Canvas canvas(client);
  canvas.GetView().FillRect(client, 0xFF000000u);
  XLabelLayer(time, font, colours, 10).Draw(canvas);
  const uint32_t tick = AlphaBlendARGB(ToPremultipliedARGB(colours.foreground, 100), GraphicsUnits::ToArgb(colours.background));
  const int32_t width = DpiPoints::ToPixels(0.875), height = DpiPoints::ToPixels(3.5);
  int ticks = 0;
  for (int32_t x = 0; x < 600; ++x) {
    const uint32_t top = canvas.GetView().At(x, time.rect.top);
    EXPECT_TRUE(top == tick || top == GraphicsUnits::ToArgb(colours.background)) << x;
    if (top != tick || (x > 0 && canvas.GetView().At(x - 1, time.rect.top) == tick)) continue;
    ++ticks;
    for (int32_t dx = 0; dx < width; ++dx)
      for (int32_t dy = 0; dy < height; ++dy) EXPECT_EQ(canvas.GetView().At(x + dx, time.rect.top + dy), tick) << x;
    EXPECT_EQ(canvas.GetView().At(x + width, time.rect.top), GraphicsUnits::ToArgb(colours.background)) << x;
    EXPECT_EQ(canvas.GetView().At(x, time.rect.top + height), GraphicsUnits::ToArgb(colours.background)) << x;
  }
  EXPECT_GT(ticks, 0);  // the months
}

// An oscillator pane's guides are its major values: their labels come first and the grid
// values near them give way.
TEST(ChartLayout, TheOscillatorGuidesAreLabelledBeforeTheGridValuesNearThem) {
  rt_test::AttachMain();
  OffDrawParamPaneRange pane;
  pane.rect = RECT{0, 0, 300, 100};
  pane.kind = 5;
  pane.top = 100;
  pane.bottom = 0;
  pane.gridStep = 25;
  pane.gridRemainder = 0;
  const Gridlines grid(pane, ChartColours{}, 20, true, false, false, 0, OscillatorGuides{true, false});
  EXPECT_EQ(grid.values, (std::vector<double>{25, 30, 50, 70, 75, 100})) << "0 lies on the bottom edge, outside";
  EXPECT_EQ(grid.majorValues, (std::vector<double>{30, 50, 70}));
  OffDrawParamPaneRange axis = pane;
  axis.rect = RECT{300, 0, 360, 100};
  axis.kind = 0;
  const YLabelLayer labels(axis, grid.values, nbui::draw::TextFont{"Arial", 15}, ChartColours{}, false, 0, false,
                           false, AxisMarks{}, {}, 5, grid.majorValues);
  std::vector<double> shown;
  for (const YLabelLayer::ValueLabel& label : labels.ShownLabels()) shown.push_back(label.value);
  EXPECT_EQ(shown, (std::vector<double>{30, 50, 70, 100}));
}

// The time axis labels the bars' own period in the small size and each calendar period a
// bar opens (hour, day, month, year) at the full size: a coarser text hides every finer one
// it overlaps, so no two shown texts overlap, and each has its tick at its bar's left edge.
TEST(ChartLayout, TheTimeAxisShowsCalendarTextsWhereTheCoarserWin) {
  LoadSeededTimeZones();
  rt_test::AttachMain();
  const nbui::draw::TextFont font{"Arial", 13};
  struct Case {
    const char* name;
    int32_t period;
    std::vector<int64_t> times;
    std::vector<std::pair<std::string, int32_t>> expected;  // texts at full size and their bars
    std::vector<std::string> hidden;                         // texts a coarser one hid
  };
  std::vector<int64_t> fiveMinutes, days;
  for (int64_t day : {19'000, 19'001})  // 2022-01-08 and 09, 9:30 to 16:00
    for (int k = 0; k < 78; ++k) fiveMinutes.push_back(EasternMidnightOfDay(day) + (570 + 5 * k) * 600'000'000LL);
  for (int64_t day = 19'000 + 330; day < 19'000 + 390; ++day)  // 2022-12-04 to 2023-02-01
    days.push_back(EasternMidnightOfDay(day));
  const Case cases[] = {
      {"5 minutes", 3, fiveMinutes, {{"01/09", 78}, {"10:00", 6}, {"12:00", 30}, {"12:00", 108}}, {"09:30"}},
      {"days", 8, days, {{"2023", 28}, {"Feb", 59}}, {"Jan", "01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto bars = std::make_shared<MsgHistChart>();
    bars->periodCode = c.period;
    for (int64_t t : c.times) bars->bars.emplace_back(t, 100, 10, 11, 9, 10.5, 10);
    OffDrawParamPaneRange time;
    time.rect = RECT{0, 160, 800, 190};
    time.kind = 0;
    time.series = bars;
    time.count = static_cast<int32_t>(c.times.size());
    time.plotWidth = 780;
    const XLabelLayer layer(time, font, ChartColours{}, 10);
    const auto& shown = layer.ShownLabels();
    ASSERT_FALSE(shown.empty());
    std::vector<int32_t> ticks;
    for (size_t i = 0; i < shown.size(); ++i) {
      ticks.push_back(shown[i].barX);
      EXPECT_EQ(shown[i].rect.top, 160 + DpiPoints::ToPixels(3));
      for (size_t j = 0; j < i; ++j)
        EXPECT_TRUE(IsRectEmpty(IntersectRect(shown[i].rect, shown[j].rect))) << shown[i].text << " " << shown[j].text;
    }
    EXPECT_EQ(layer.Ticks(), ticks);
    auto at = [&](const std::string& text, int32_t bar) {
      const int32_t x = static_cast<int32_t>(int64_t{bar} * 780 / time.count);
      return std::find_if(shown.begin(), shown.end(), [&](const XLabelLayer::TimeLabel& l) {
        return l.text == text && l.barX == x;
      });
    };
    for (const auto& [text, bar] : c.expected) {
      const auto it = at(text, bar);
      ASSERT_NE(it, shown.end()) << text << " at " << bar;
      EXPECT_EQ(it->points, 10.0) << text;
    }
    // The first bar's own text, and the month's and day's under the year, give way.
    for (const std::string& text : c.hidden) EXPECT_EQ(at(text, c.period == 8 ? 28 : 0), shown.end()) << text;
    // Bar texts in the small size between them.
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const XLabelLayer::TimeLabel& l) { return l.points == 8.0; }));
  }
}

// The time axis's texts as first written: every bar's own text made and measured, each
// calendar level's opening bars found by flooring every bar, and each text checked against
// the last shown of its level and every text of the coarser levels.
std::vector<XLabelLayer::TimeLabel> PlainTimeLabels(const OffDrawParamPaneRange& axis,
                                                    const nbui::draw::TextFont& font, double labelPoints) {
  using TimeLabel = XLabelLayer::TimeLabel;
  std::vector<TimeLabel> shown;
  const RECT& r = axis.rect;
  const int32_t n = axis.count;
  if (!axis.series || n <= 0) return shown;
  const int32_t period = axis.series->periodCode;
  nbui::draw::TextMeasurer measurer(RECT{});
  const int32_t average = std::max<int32_t>(1, measurer.GetTextMetrics(&font).tmAveCharWidth);
  const int32_t top = r.top + DpiPoints::ToPixels(3);
  auto edge = [&](int32_t i) { return r.left + static_cast<int32_t>(int64_t{i} * axis.plotWidth / n); };
  auto timeOf = [&](int32_t i) -> int64_t {
    const int64_t at = int64_t{axis.first} + i;
    if (at < 0 || at >= static_cast<int64_t>(axis.series->ElementCount())) return 0;
    return axis.series->Element(static_cast<size_t>(at)).time;
  };
  std::map<int32_t, std::map<int64_t, TimeLabel>> levels;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t t = timeOf(i);
    if (t == 0) continue;
    std::string text = chartstudies::AxisTimeLabel(period, t, false);
    const SIZE size = measurer.GetTextExtent(std::string_view(text), &font);
    const int32_t width = size.cx + 2 * average;
    const int32_t left = std::max<int32_t>(r.left, (edge(i) + edge(i + 1)) / 2 - width / 2);
    levels[period][t] = TimeLabel{edge(i), std::move(text), labelPoints * 0.8, RECT{left, top, left + width, top + size.cy}};
  }
  bool finer = false;
  for (int32_t level = std::max(period, 6) + 1; level <= 11; ++level) {
    if (level == 9) continue;
    finer = finer || (!levels.empty() && levels.begin()->first < level);
    for (int32_t i = 0; i < n; ++i) {
      const int64_t t = timeOf(i);
      if (t == 0) continue;
      const int64_t start = FloorToBarPeriod(level, t);
      const bool opens = FloorToBarPeriod(period, t) == start || (i > 0 && FloorToBarPeriod(level, timeOf(i - 1)) != start);
      if (!opens) continue;
      std::string text = chartstudies::AxisTimeLabel(level, t, true);
      const SIZE size = measurer.GetTextExtent(std::string_view(text), &font);
      const int32_t left = std::max<int32_t>(r.left, edge(i) - size.cx / 2);
      levels[level][t] = TimeLabel{edge(i), std::move(text), labelPoints * (finer ? 1.0 : 0.9),
                                   RECT{left, top, left + size.cx, top + size.cy}};
    }
  }
  auto overlap = [](const RECT& a, const RECT& b) { return !IsRectEmpty(IntersectRect(a, b)); };
  for (auto level = levels.begin(); level != levels.end(); ++level) {
    const TimeLabel* last = nullptr;
    for (const auto& [time, label] : level->second) {
      if (last && (overlap(label.rect, last->rect) || last->rect.right > r.right)) continue;
      bool hidden = false;
      for (auto coarser = std::next(level); coarser != levels.end() && !hidden; ++coarser)
        for (const auto& [t, other] : coarser->second)
          if (overlap(label.rect, other.rect)) {
            hidden = true;
            break;
          }
      if (hidden) continue;
      last = &label;
      shown.push_back(label);
    }
  }
  return shown;
}

std::string LabelsText(const std::vector<XLabelLayer::TimeLabel>& labels) {
  std::string out;
  for (const XLabelLayer::TimeLabel& l : labels)
    out += l.text + "@" + std::to_string(l.barX) + "/" + std::to_string(l.points) + "[" + std::to_string(l.rect.left) +
           "," + std::to_string(l.rect.top) + "," + std::to_string(l.rect.right) + "," + std::to_string(l.rect.bottom) + "] ";
  return out;
}

// The axis shows the same texts, sizes, boxes and ticks as the plain reading above, over
// ranges that make every level stand or give way: minutes round the clock over weeks, a
// session's five minutes, hours and minutes across both changes of daylight time (the
// 2022-03-13 and 2022-11-06 of the bars below), ticks with repeated
// and missing times, days over decades, weeks and months; each in a wide and a narrow strip,
// from a window kept between layouts and from none.
TEST(ChartLayout, TheTimeAxisTextsAreThoseOfEveryBarsPlainReading) {
  LoadSeededTimeZones();
  rt_test::AttachMain();
  const nbui::draw::TextFont font{"Arial", 13};
  constexpr int64_t kMinute = 600'000'000LL;
  const int64_t jan2022 = EasternMidnightOfDay(18'995);  // 2022-01-03
  struct Case {
    const char* name;
    int32_t period;
    std::vector<int64_t> times;
  };
  std::vector<Case> cases;
  {
    Case c{"minutes round the clock", 1, {}};
    for (int k = 0; k < 20'000; ++k) c.times.push_back(jan2022 + k * kMinute);
    cases.push_back(std::move(c));
  }
  {
    Case c{"a session's five minutes", 3, {}};
    for (int64_t day = 18'995; day < 19'060; ++day)
      for (int k = 0; k < 78; ++k) c.times.push_back(EasternMidnightOfDay(day) + (570 + 5 * k) * kMinute);
    cases.push_back(std::move(c));
  }
  {
    // 2022-03-13 and 2022-11-06: the clocks go forward and back at 2:00.
    Case c{"hours across the daylight changes", 7, {}};
    for (int64_t h = 0; h < 24 * 250; ++h) c.times.push_back(EasternMidnightOfDay(19'050) + h * 60 * kMinute);
    cases.push_back(std::move(c));
  }
  for (const auto& [name, day] : {std::pair{"minutes across the spring change", 19'064},
                                   std::pair{"minutes across the autumn change", 19'302}}) {
    Case c{name, 1, {}};
    for (int k = 0; k < 3'000; ++k) c.times.push_back(EasternMidnightOfDay(day) + k * kMinute);
    cases.push_back(std::move(c));
  }
  {
    // Several trades a minute, some bars without a time, some times twice, one out of order.
    Case c{"ticks", 0, {}};
    for (int k = 0; k < 6'000; ++k) {
      int64_t t = jan2022 + 570 * kMinute + (k / 7) * kMinute + (k % 7) * kMinute / 8;
      if (k % 97 == 5) t = 0;
      if (k % 131 == 7) t = c.times.empty() ? t : c.times.back();
      c.times.push_back(t);
    }
    std::swap(c.times[400], c.times[900]);
    cases.push_back(std::move(c));
  }
  {
    Case c{"days over decades", 8, {}};
    for (int64_t day = 7'000; day < 20'000; ++day)
      if ((day + 4) % 7 != 0 && (day + 4) % 7 != 6) c.times.push_back(EasternMidnightOfDay(day));
    cases.push_back(std::move(c));
  }
  {
    Case c{"a year of days", 8, {}};
    for (int64_t day = 18'995; day < 19'360; ++day) c.times.push_back(EasternMidnightOfDay(day));
    cases.push_back(std::move(c));
  }
  {
    Case c{"weeks", 9, {}};
    for (int64_t day = 12'000; day < 20'000; day += 7) c.times.push_back(FloorToBarPeriod(9, EasternMidnightOfDay(day)));
    cases.push_back(std::move(c));
  }
  {
    Case c{"months", 10, {}};
    for (int64_t day = 3'000; day < 20'000; day += 30) c.times.push_back(FloorToBarPeriod(10, EasternMidnightOfDay(day)));
    cases.push_back(std::move(c));
  }
  XLabelLayer::Cache cache;
  for (const Case& c : cases) {
    auto bars = std::make_shared<MsgHistChart>();
    bars->periodCode = c.period;
    for (int64_t t : c.times) bars->bars.emplace_back(t, 100, 10, 11, 9, 10.5, 10);
    for (const auto& [right, plot] : {std::pair{1920, 1850}, std::pair{400, 360}}) {
      for (const auto& [first, count] : {std::pair<int32_t, int32_t>{0, static_cast<int32_t>(c.times.size()) + 1},
                                         std::pair<int32_t, int32_t>{static_cast<int32_t>(c.times.size()) / 3, 500}}) {
        SCOPED_TRACE(std::string(c.name) + ", strip " + std::to_string(right) + ", from bar " + std::to_string(first));
        OffDrawParamPaneRange time;
        time.rect = RECT{10, 900, right, 930};
        time.kind = 0;
        time.series = bars;
        time.first = first;
        time.count = count;
        time.plotWidth = plot;
        const std::string expected = LabelsText(PlainTimeLabels(time, font, 10));
        ASSERT_FALSE(expected.empty());
        for (XLabelLayer::Cache* kept : {static_cast<XLabelLayer::Cache*>(nullptr), &cache, &cache}) {
          const XLabelLayer layer(time, font, ChartColours{}, 10, {}, {}, kept);
          EXPECT_EQ(LabelsText(layer.ShownLabels()), expected);
          std::vector<int32_t> ticks;
          for (const XLabelLayer::TimeLabel& l : layer.ShownLabels()) ticks.push_back(l.barX);
          EXPECT_EQ(layer.Ticks(), ticks);
        }
      }
    }
  }
}

// A window keeps its axis's texts between layouts only while the bars in view keep their
// times: a bar in view that changes its time, a range moved by a bar and a narrower plot each
// lay them out again.
TEST(ChartLayout, TheTimeAxisKeepsItsTextsOnlyWhileTheBarsInViewKeepTheirTimes) {
  LoadSeededTimeZones();
  rt_test::AttachMain();
  const nbui::draw::TextFont font{"Arial", 13};
  constexpr int64_t kMinute = 600'000'000LL;
  auto bars = std::make_shared<MsgHistChart>();
  bars->periodCode = 3;
  for (int64_t day = 18'995; day < 19'000; ++day)
    for (int k = 0; k < 78; ++k) bars->bars.emplace_back(EasternMidnightOfDay(day) + (570 + 5 * k) * kMinute, 100, 10, 11, 9, 10.5, 10);
  OffDrawParamPaneRange time;
  time.rect = RECT{0, 160, 800, 190};
  time.kind = 0;
  time.series = bars;
  time.count = 200;
  time.plotWidth = 780;
  XLabelLayer::Cache cache;
  auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    const XLabelLayer layer(time, font, ChartColours{}, 10, {}, {}, &cache);
    EXPECT_EQ(LabelsText(layer.ShownLabels()), LabelsText(PlainTimeLabels(time, font, 10)));
  };
  check("first");
  check("again");
  // The same series object, a bar in view an hour later (a day's bars moved).
  for (int k = 100; k < 200; ++k) bars->bars[static_cast<size_t>(k)].time += 60 * kMinute;
  check("times changed in place");
  time.first = 1;
  check("moved by a bar");
  time.plotWidth = 500;
  check("narrower plot");
  time.rect.top = 100;
  time.rect.bottom = 130;
  check("strip moved up");
}

}  // namespace chartlayouttest
