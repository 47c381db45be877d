// The studies of a chart window computed from the simulator's bars: each has values, its
// pane is laid out and its lines are drawn in their colours; a live trade moves the newest
// values without computing the series again; with spike correction the newest prints after a
// study is added stay in the price pane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "tests/ui/chart/ChartWindowFixture.h"
#include "tests/ui/draw/PngFile.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::draw::IsRectEmpty;
using nbconfig::AChartStyle;

using plat::RECT;
using nbui::draw::BitsView;
using nbui::chart::NBAChartWnd;
using nbui::chart::NBAChartWndImpl;
using nbui::chart::OffDrawParamPaneRange;
namespace chartstudies = nbui::chart::chartstudies;

namespace chartstudiestest {

using namespace charttest;
using ChartStudiesTest = ChartWindowFixture;

TEST_F(ChartStudiesTest, EveryStudyShowsOnTheChartFromTheSimulatorsBars) {
  struct Case {
    const char* what;
    int32_t period;
    uint64_t count;
    std::vector<std::string> studies;
    std::vector<int32_t> panes;
    uint32_t colour;  // drawn by the last study
    bool days;        // the count in days
  } cases[] = {
      {"daily",
       8,
       120,
       {"sma_20_2_255_50_1", "ema_20", "tma_9", "lr_14", "tsma_14", "vwma_10", "bb_20_20_16776960_16711935_16776960_1",
        "lrs_14", "macd_12_26_9_65535_16711680_8421504_1", "rsi_14", "sto_14_3_3_0_16744448_4227327_1", "vma_10",
        "sma_5_2_65280_50_1"},
       {1, 2, 5, 3},
       0x00FF00,
       false},
      // A second symbol from the chart server (an index), aligned to the chart's bars.
      {"comparison", 8, 90, {"cc_.SPX_2_16744703_1_0"}, {1, 3}, 0xFF80FF, false},
      // Days of minute bars: the pivots and the previous close come from the day before.
      {"intraday", 1, 2, {"pl", "cpp", "pc_33023_1"}, {1, 3}, 0x0080FF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NBAChartWnd& w = OpenWithBars(c.period, c.count);
    NBAChartWndImpl& m = w.Impl();
    if (c.days) SetParams(m, c.period, c.count, true);
    AChartStyle style = m.chartStyle.Get();
    for (const std::string& s : c.studies) style.studies.push_back(s);
    const bool legendShown = std::string(c.what) == "daily";  // its first study is red
    style.showlegend = legendShown;
    m.chartStyle.Set(style, true);
    m.ApplyConfigurations();
    m.RequestChartData();
    // Both halves of the bars in (the studies of the day before need the history).
    ASSERT_TRUE(Until([&] {
      auto r = m.RawData("IBM");
      return r && r->history && (c.period >= 8 || r->intraday) && Geometry(w).panes[0].series == r->combined &&
             StudySeries(m).size() == c.studies.size() && Geometry(w).panes.size() == c.panes.size() &&
             StudySeries(m).back()->FirstValueIndex() < StudySeries(m).back()->Size();
    }));
    Settle();
    for (const chartstudies::PlotablePtr& p : StudySeries(m)) {
      SCOPED_TRACE(p->Label());
      EXPECT_EQ(p->Name(), "IBM");
      if (p->Params().kind == 9) {
        // Performance: scaled to the chart's close where it starts.
        const auto& bars = *m.RawData("IBM")->combined;
        const size_t first = bars.ElementCount() - p->Size() + p->FirstValueIndex();
        EXPECT_NEAR(p->LineValueAt(0, p->FirstValueIndex()), bars.Element(first).close, 1e-9);
      }
      EXPECT_LT(p->FirstValueIndex(), p->Size());
      EXPECT_NE(p->CurrentValue(0), 0);
    }
    std::vector<int32_t> panes;
    for (const OffDrawParamPaneRange& p : Geometry(w).panes) panes.push_back(p.kind);
    EXPECT_EQ(panes, c.panes);

    RECT client{};
    w.CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.PaintContent(canvas);
    if (const char* dir = std::getenv("NB_SHOT_DIR"))
      WritePng(std::string(dir) + "/chart_studies_" + c.what + ".png", CopyView(canvas.GetView()));
    EXPECT_GT(PaintedColourCount(canvas, c.colour, m.chartStyle.Get().background, 12), 20);
    // The legend: each study's title and values at the top of its pane, the first study's
    // (pure red) among them.
    const RECT legend = m.drawHost->legendBounds;
    EXPECT_EQ(IsRectEmpty(legend), !legendShown);
    if (legendShown) {
      EXPECT_EQ(legend.top, Geometry(w).panes[0].rect.top + 15);
      int red = 0;
      const BitsView v = canvas.GetView();
      for (int32_t y = legend.top; y < legend.top + 12; ++y)
        for (int32_t x = legend.left; x < legend.left + 60; ++x) red += v.At(x, y) == GraphicsUnits::ToArgb(0x0000FF);
      EXPECT_GT(red, 5);
    }
  }
}

TEST_F(ChartStudiesTest, ALiveTradeMovesTheNewestValuesOnly) {
  NBAChartWnd& w = OpenWithBars(8, 90);
  NBAChartWndImpl& m = w.Impl();
  AChartStyle style = m.chartStyle.Get();
  style.studies.push_back("sma_3");
  style.studies.push_back("vwap");
  m.chartStyle.Set(style, true);
  m.ApplyConfigurations();
  m.RequestChartData();
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 2; }));
  Settle();
  chartstudies::PlotablePtr sma = StudySeries(m)[0];
  const size_t n = sma->Size();
  const double older = sma->LineValueAt(0, n - 2), newest = sma->CurrentValue(0);
  const auto combined = m.RawData("IBM")->combined;
  const double close = combined->currentBar.close;
  const int64_t time = combined->currentBar.time + 1;
  m.drawHost->PostDraw([&] { m.ApplyTrade("IBM", time, close + 3, 100, close + 0.25); });
  Settle();
  EXPECT_EQ(StudySeries(m)[0], sma);  // the same series, followed
  EXPECT_DOUBLE_EQ(sma->LineValueAt(0, n - 2), older);
  EXPECT_NEAR(sma->CurrentValue(0), newest + 1, 1e-9);
  // The trade's VWAP (the quote server's second price) is the newest VWAP.
  EXPECT_DOUBLE_EQ(StudySeries(m)[1]->CurrentValue(0), close + 0.25);
}

// With spike correction on, a study added asks for the bars again, which empties the band
// of the live prices. The prints that come after it are the newest bar's, beyond the band of
// the bars' closes: the price pane reaches them, the newest bar's low and the last price in
// view, whether it is one print, a run at one price or prints that differ, in the session or
// before the market opens. The next study added, with no print after it, keeps them in view:
// the newest bar's low under its last too, and a last under the day's low (a print flagged
// last, not low) inside that bar's own range.
TEST_F(ChartStudiesTest, PrintsAfterAStudyIsAddedStayInThePricePane) {
  nbconfig::AChartShared shared = Settings().AChartShared.value;
  shared.spikeCorrection = true;
  shared.spikeStdDev = 2;
  Settings().AChartShared.Set(shared, true);
  struct Chart {
    const char* what;
    int32_t period;
    uint64_t count;
    bool days;
    int32_t session;
    int64_t printedAt;  // the prints' Eastern time of day; 0 the clock's own
    bool inSession;
  } charts[] = {
      // The regular session only, the prints at 11:00 or at 7:00 (the daily bar takes them at
      // any hour).
      {"daily", 8, 90, false, 0, 11 * 3600 * kSecond, true},
      {"daily, before the market opens", 8, 90, false, 0, 7 * 3600 * kSecond, false},
      // Five-minute bars of a day, every hour's trades counting (the wall clock's hour aside).
      {"five minutes", 3, 1, true, 2, 0, true},
  };
  // Flags: the last price, the low of the day.
  static constexpr int32_t kLast = 1, kLow = 2;
  struct Print {
    // The price below the band of the closes, in its half-widths: far enough that the print's
    // own close does not widen that band to it.
    double step;
    int32_t flags = kLast | kLow;
  };
  struct Case {
    const char* what;
    std::vector<Print> prints;
  } cases[] = {
      {"one print", {{1}}},
      {"a run at one price", {{1}, {1}, {1}}},
      {"the day's low, then a last above it", {{2}, {0.5, kLast}}},
      {"a last under the day's low", {{1}, {1.4, kLast}}},
      {"prints that differ", {{0.8}, {1}}},
  };
  q::Encoder enc;
  enc.update = true;
  const std::string studies[] = {"sma_20", "ema_10", "tma_9", "sma_50", "ema_20"};
  // The newest bar's low and the last price inside the price pane, and the last price's box on
  // the price axis: a row of the axis strip in the foreground colour.
  const auto inThePane = [&](NBAChartWnd& w, const std::string& shot) {
    NBAChartWndImpl& m = w.Impl();
    const auto combined = m.RawData("IBM")->combined;
    const OffDrawParamPaneRange& pane = *Geometry(w).Pane(1);
    ASSERT_EQ(pane.series, combined);
    const double last = combined->currentBar.close;
    EXPECT_LE(combined->currentBar.low, last) << "the newest bar's low under its close";
    EXPECT_GE(combined->currentBar.high, last) << "the newest bar's high over its close";
    EXPECT_LE(pane.bottom, combined->currentBar.low) << "the newest bar's low";
    EXPECT_LE(pane.bottom, last) << "the last price";
    EXPECT_LE(pane.ValueToY(last), pane.rect.bottom);
    RECT client{};
    w.CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.PaintContent(canvas);
    if (const char* dir = std::getenv("NB_SHOT_DIR"))
      WritePng(std::string(dir) + "/" + shot + ".png", CopyView(canvas.GetView()));
    const RECT axis = Geometry(w).valueAxes[0].rect;
    const BitsView v = canvas.GetView();
    const uint32_t box = GraphicsUnits::ToArgb(m.chartStyle.Get().foreground);
    int widest = 0;
    for (int32_t y = pane.ValueToY(last) - 2; y <= pane.ValueToY(last) + 2; ++y) {
      int n = 0;
      for (int32_t x = axis.left; x < axis.right && y >= axis.top && y < axis.bottom; ++x) n += v.At(x, y) == box;
      widest = std::max(widest, n);
    }
    EXPECT_GT(widest, (axis.right - axis.left) / 4) << "the last price's box";
  };
  for (const Chart& chart : charts) {
    SCOPED_TRACE(chart.what);
    NBAChartWnd& w = OpenWithBars(chart.period, chart.count, chart.days);
    NBAChartWndImpl& m = w.Impl();
    SetParams(m, chart.period, chart.count, chart.days, chart.session);
    ASSERT_TRUE(Until([&] { return server_.IsSubscribed("T", "IBM"); }));
    const int64_t now = clock_.NowTicks();
    const int64_t printed = chart.printedAt ? now - nbcharts::EasternTimeOfDay(now) + chart.printedAt : now;
    ASSERT_EQ(nbcharts::InSession(printed, chart.session), chart.inSession);
    double last = 0;
    for (size_t k = 0; k < std::size(cases); ++k) {
      const Case& c = cases[k];
      SCOPED_TRACE(c.what);
      // The trader adds a study: the chart asks for its bars again.
      AChartStyle style = m.chartStyle.Get();
      style.studies.push_back(studies[k]);
      m.chartStyle.Set(style, true);
      m.ApplyConfigurations();
      m.RequestChartData();
      ASSERT_TRUE(Until([&] {
        auto r = m.RawData("IBM");
        return r && r->combined && r->history && (chart.period >= 8 || r->intraday) && r->combined->lastBarApplied &&
               StudySeries(m).size() == k + 1 && Geometry(w).Pane(1) && Geometry(w).Pane(1)->series == r->combined;
      }));
      Settle();
      const auto combined = m.RawData("IBM")->combined;
      if (k > 0) {
        // No print since the study was added: the newest bar still holds the last case's prints.
        SCOPED_TRACE("the next study added");
        ASSERT_DOUBLE_EQ(combined->currentBar.close, last);
        inThePane(w, std::string("chart_prints_") + chart.what + "_" + std::to_string(k) + "_added");
      }
      const OffDrawParamPaneRange before = *Geometry(w).Pane(1);
      // Below the band of the closes in view and below the pane.
      const nbui::chart::SpikeBand band = nbui::chart::MakeSpikeBand(combined.get(), before.first, before.count, 2);
      ASSERT_TRUE(band.on);
      const double half = (band.upper - band.lower) / 2;
      const double base = std::min(band.lower, before.bottom);
      std::string bytes;
      int64_t volume = combined->currentBar.volume;
      for (const Print& print : c.prints) {
        last = std::floor((base - print.step * half) * 100) / 100;
        bytes += enc.EncodeTradeUpdate({"IBM", last, 100, print.flags, printed / kSecond, "NSDQ", 0, "", ""});
        volume += 100;
      }
      // Prints outside the pane lay the chart out again.
      const auto laidOut = m.drawHost->GetCrossHairs().layout;
      ASSERT_TRUE(server_.Send(bytes));
      ASSERT_TRUE(Until([&] {
        auto r = m.RawData("IBM");
        return r && r->combined == combined && combined->currentBar.volume == volume &&
               m.drawHost->GetCrossHairs().layout != laidOut;
      }));
      Settle();
      ASSERT_EQ(m.RawData("IBM")->combined, combined);  // no delivery came between
      EXPECT_DOUBLE_EQ(combined->currentBar.close, last);
      inThePane(w, std::string("chart_prints_") + chart.what + "_" + std::to_string(k));
    }
  }
}

}  // namespace chartstudiestest
