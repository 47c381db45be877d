// The chart core in its window through the fake backend, with its drawing strand drained by
// hand, against the simulated chart and quote servers over loopback: its settings (built-in
// buttons, the selected entry, new button names, coalesced reloads), Escape, the request
// sequence, deliveries combined for the period and kept live by trades and bar updates.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/charts/ChartBars.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "tests/ui/chart/ChartWindowFixture.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/PlotParam.h"

using nbconfig::AChartParam;
using nbconfig::AChartShared;
using nbconfig::AChartStyle;
using nbconfig::AChartTool;

using plat::RECT;
using nbui::chart::ChartLayout;
using nbui::chart::ChartMouseTools;
using nbui::chart::ElementCount;
using nbui::chart::MouseLoc;
using nbui::chart::NBAChartWnd;
using nbui::chart::NBAChartWndImpl;
using nbui::chart::OffDrawParamPaneRange;
using nbui::chart::PlotParam;
using nbui::chart::SMAPlotParam;
using nbui::chart::VisibleBars;
using nbui::chart::VisibleRange;

using nbrt::CurrentUtcDay;
using nbrt::kTicksPerMinute;

using nbcharts::EasternMidnightOfDay;
using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartcoretest {

using namespace charttest;
using ChartCoreTest = ChartWindowFixture;

class FakeMouseLayer : public ChartMouseTools {
 public:
  void CancelTool() override { calls.push_back("tool"); }
  void CancelDrag() override { calls.push_back("drag"); }
  void QueueOffInputUpdate() override { calls.push_back("update"); }
  std::vector<std::string> calls;
};

TEST_F(ChartCoreTest, ANewChartMakesTheBuiltInButtonsOnceAndSelectsByParameters) {
  AChartShared old;
  old.version = 2;
  old.doubleClickCrosshairs = false;
  Settings().AChartShared.Set(old, true);
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  const std::vector<std::string> builtIn = {"52 Week", "90 Day", "Intraday", "2 Hours"};
  EXPECT_EQ(Settings().AChartParams.Size(), 4u);
  EXPECT_EQ(Settings().AChartShared.value.buttons, builtIn);
  EXPECT_EQ(Settings().AChartShared.value.version, 3);
  EXPECT_FALSE(Settings().AChartShared.value.doubleClickCrosshairs);  // the other fields stay
  EXPECT_EQ(m.ButtonNames(), builtIn);
  EXPECT_EQ(m.DrawParam()->paramButtons.size(), 4u);
  // The default parameters (daily, 90) are the "90 Day" entry's.
  EXPECT_EQ(m.SelectedName(), "90 Day");
  Open();  // a second window adds none
  EXPECT_EQ(Settings().AChartParams.Size(), 4u);
  EXPECT_EQ(Settings().AChartShared.value.buttons, builtIn);

  // The selected entry: the last match in name order; intraday entries also by session.
  struct Case {
    const char* what;
    AChartParam chart;
    std::string selected;
  } cases[] = {
      {"equal parameters: the later name", [] { AChartParam p; p.period = 9; p.barCount = 52; return p; }(), "Z 52"},
      {"intraday, other hours: none", [] { AChartParam p; p.period = 2; p.barCount = 60; return p; }(), ""},
      {"intraday, same hours", [] { AChartParam p; p.period = 2; p.barCount = 60; p.session = 1; return p; }(),
       "2 Hours"},
      {"daily, other hours: still", [] { AChartParam p; p.session = 2; return p; }(), "90 Day"},
  };
  AChartParam twin = NBAChartWndImpl::BuiltInButtons()[0];
  twin.name = "Z 52";
  Settings().AChartParams.Put("Z 52", twin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.chartParam.Set(c.chart, true);
    m.ApplyConfigurations();
    EXPECT_EQ(m.SelectedName(), c.selected);
  }
  EXPECT_EQ(m.ButtonNames().back(), "Z 52");  // a new entry at the end of the strip

  // New button names.
  m.MakeNewButtonName();
  EXPECT_EQ(m.buttonToEdit, "New Button");
  Settings().AChartParams.Put("New Button", AChartParam{});
  Settings().AChartParams.Put("New Button 1", AChartParam{});
  m.MakeNewButtonName();
  EXPECT_EQ(m.buttonToEdit, "New Button 2");
}

TEST_F(ChartCoreTest, TwoChangesInARowReloadOnceAndClickingAButtonLoadsItsEntry) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  Settle();
  const int64_t before = m.DrawParam()->generation;
  AChartParam changed = NBAChartWndImpl::BuiltInButtons()[1];
  changed.barCount = 120;
  Settings().AChartParams.Put("90 Day", changed);
  Settings().AChartTools.Put(1, AChartTool{});
  // One reload: one new snapshot (the button list stayed as it was). The reload's history
  // comes over the loopback on its own time: the first snapshot is waited for, then the rest
  // of what the two changes started is let run.
  ASSERT_TRUE(Until([&] { return m.DrawParam()->generation > before; }));
  Settle();
  EXPECT_EQ(m.DrawParam()->generation, before + 1);

  // A click on a strip button loads its entry (posted out of the mouse dispatch).
  m.DrawParam()->paramButtons[0]->onClick(m.DrawParam()->paramButtons[0].get());
  Settle();
  EXPECT_EQ(m.paramName, "52 Week");
  EXPECT_EQ(m.chartParam.Get().period, 9);
  EXPECT_EQ(m.title, "Chart  52 Weeks");
}

TEST_F(ChartCoreTest, TogglingAStudyRemovesItOrAddsItAtTheEnd) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  const std::vector<std::string> studies = m.chartStyle.Get().studies;
  ASSERT_EQ(studies.size(), 2u);  // price and volume
  PlotParam::Ptr volume = PlotParam::FromString(studies[1]);
  PlotParam::Ptr price = PlotParam::FromString(studies[0]);
  price->ToggleInChart(m);
  EXPECT_EQ(m.chartStyle.Get().studies, std::vector<std::string>({studies[1]}));
  price->ToggleInChart(m);
  EXPECT_EQ(m.chartStyle.Get().studies, std::vector<std::string>({studies[1], studies[0]}));
  PlotParam::FromString("sma_20")->ToggleInChart(m);
  EXPECT_EQ(m.chartStyle.Get().studies.back(), "sma_20_2_65535_50_1");  // written with every field
  EXPECT_EQ(m.DrawParam()->studies.back()->GetKind(), &SMAPlotParam::kTag);  // the chart asked again
}

TEST_F(ChartCoreTest, EscapeEndsAToolOrADragAndPassesOtherwise) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  auto layer = std::make_shared<FakeMouseLayer>();
  struct Case {
    uint32_t flags;
    bool withLayer;
    bool swallowed;
    std::vector<std::string> calls;
  } cases[] = {
      {0, true, false, {}},
      {0x200, true, true, {"tool", "update"}},
      {0x10000, true, true, {"tool", "update"}},
      {MouseLoc::kDragging, true, true, {"drag", "update"}},
      {MouseLoc::kDragging | 0x400, true, true, {"tool", "update", "drag", "update"}},
      {0x200, false, false, {}},
      {MouseLoc::kDragging, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    layer->calls.clear();
    m.drawHost->SetMouseLayer(c.withLayer ? layer : nullptr);
    auto loc = std::make_shared<MouseLoc>();
    loc->flags = c.flags;
    m.drawHost->SetMouseLocation(loc);
    EXPECT_EQ(m.HandleEscape(), c.swallowed);
    EXPECT_EQ(layer->calls, c.calls);
  }
}

TEST_F(ChartCoreTest, TheChartAsksForAtLeastFourteenThousandBarsInDaysForMinuteBars) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  // A days-back count is days already: its least is the least bars in days.
  struct Case {
    int32_t period;
    uint64_t count;
    bool days;
    const char* ask;
  } cases[] = {
      {3, 100, false, "AS1|IBM|1|VC|219"},  // (14,400 + 66) / 66 days
      {3, 2, true, "AS1|IBM|1|VC|219"},     // the same days, not 14,400 of them
      {1, 1, true, "AS1|IBM|1|VC|44"},      // (14,400 + 330) / 330
      {3, 300, true, "AS1|IBM|1|VC|304"},   // more days than the least, and the studies' days
      {8, 20'000, false, "AS1|IBM|D|VC|20000"},
  };
  size_t asked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    SetParams(m, c.period, c.count, c.days);
    m.SetSymbolFromWindow("IBM");
    ASSERT_TRUE(Until([&] { return Asks().size() == asked + 1; }));
    EXPECT_EQ(Asks()[asked], c.ask);
    ++asked;
    // The next case's key is asked anew.
    ASSERT_TRUE(Until([&] {
      auto r = m.RawData("IBM");
      return r && r->history;
    }));
    cache_->Impl().TrimHistories(0);
  }
}

TEST_F(ChartCoreTest, AnIntradayChartOfOneDayGetsTheDaysOfTheLeastBarsNotTheWholeMinuteHistory) {
  // One day of 5-minute bars, the regular session: the history holds the days of the least
  // bars, so it comes as soon as a bars-back chart's; two years of minutes would be all of it.
  NBAChartWnd& w = OpenWithBars(3, 1, true);
  auto r = w.Impl().RawData("IBM");
  ASSERT_TRUE(r && r->history);
  std::set<int64_t> days;
  for (const ChartPoint& b : r->history->bars) days.insert(FloorToBarPeriod(8, b.time));
  EXPECT_EQ(days.size(), 219u);
  ASSERT_GT(history_->Sessions(1000).size(), 400u);
  // The day shown is the newest session of the history.
  const VisibleRange shown = VisibleBars(w.Impl().chartParam.Get(), *r->combined);
  ASSERT_GT(shown.end, shown.first);
  EXPECT_EQ(FloorToBarPeriod(8, r->combined->Element(static_cast<size_t>(shown.first)).time),
            EasternMidnightOfDay(history_->Sessions(1).back()));
}

TEST_F(ChartCoreTest, DeliveriesCombineForThePeriodAndStayLive) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  // A daily chart draws from history alone.
  SetParams(m, 8, 90);
  m.SetSymbolFromWindow("IBM");
  ASSERT_TRUE(Until([&] {
    auto r = m.RawData("IBM");
    return r && r->combined;
  }));
  auto record = m.RawData("IBM");
  EXPECT_FALSE(record->intraday);
  EXPECT_GE(record->combined->bars.size(), 89u);
  EXPECT_EQ(record->combined->periodCode, 8);
  EXPECT_EQ(m.title, "Chart IBM 90 Days");
  // A counting trade moves today's bar.
  q::Encoder enc;
  enc.update = true;
  ASSERT_TRUE(Until([&] { return server_.IsSubscribed("T", "IBM"); }));
  ASSERT_TRUE(server_.Send(enc.EncodeTradeUpdate({"IBM", 77.25, 300, 1, clock_.NowTicks() / kSecond, "NSDQ", 0, "", ""})));
  ASSERT_TRUE(Until([&] { return m.RawData("IBM")->combined->currentBar.close == 77.25; }));
  EXPECT_EQ(m.RawData("IBM")->history->currentBar.close, 77.25);

  // A 1-minute chart draws from the intraday bars; a chart update is merged and recombined.
  SetParams(m, 1, 30, false, 2);
  m.SetSymbolFromWindow("IBM");
  ASSERT_TRUE(Until([&] {
    auto r = m.RawData("IBM");
    return r && r->intraday && r->combined;
  }));
  record = m.RawData("IBM");
  const int64_t current = record->intraday->currentBar.time;
  const int minute = static_cast<int>((current - CurrentUtcDay()) / kTicksPerMinute);
  const double bar[4] = {10, 11, 9, 10.5};
  ASSERT_TRUE(server_.Send(q::ChartUpdate("IBM", minute / 60, minute % 60, bar, 700)));
  ASSERT_TRUE(Until([&] {
    auto r = m.RawData("IBM");
    return r->combined && !r->combined->bars.empty() && r->combined->bars.back().volume == 700;
  }));
  EXPECT_EQ(m.RawData("IBM")->intraday->bars.back().time, current);
}

TEST_F(ChartCoreTest, TheChartDrawsItsBarsAndVolumesInThePanes) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  SetParams(m, 8, 60);
  m.SetSymbolFromWindow("IBM");
  ASSERT_TRUE(Until([&] {
    auto r = m.RawData("IBM");
    return r && r->combined && m.drawHost->layout && m.drawHost->layout->panes.size() == 2 &&
           m.drawHost->layout->panes[0].series == r->combined;
  }));
  Settle();
  const ChartLayout& layout = *m.drawHost->layout;
  EXPECT_EQ(layout.panes[0].count, 60);
  EXPECT_GT(layout.panes[0].rect.bottom - layout.panes[0].rect.top,
            2 * (layout.panes[1].rect.bottom - layout.panes[1].rect.top));
  RECT client{};
  w.CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  w.PaintContent(canvas);
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/chart_daily.png", CopyView(canvas.GetView()));
  const AChartStyle& style = m.chartStyle.Get();
  // Up and down candles and volume bars in the style's colours.
  EXPECT_GT(PaintedColourCount(canvas, style.good, style.background), 300);
  EXPECT_GT(PaintedColourCount(canvas, style.bad, style.background), 300);
}

TEST_F(ChartCoreTest, AnIndexAttachesForIndexValuesAndTheyTradeWithVolumeOne) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  SetParams(m, 8, 90);
  m.SetSymbolFromWindow(".SPX");
  ASSERT_TRUE(Until([&] {
    auto r = m.RawData(".SPX");
    return r && r->combined;
  }));
  ASSERT_TRUE(m.level1Data);
  EXPECT_EQ(m.level1Data->impl->observerMasks[&m].Bits(), 8192u);
  auto record = m.RawData(".SPX");
  const int64_t volume = record->combined->currentBar.volume;
  ASSERT_TRUE(server_.Send(q::IndexUpdate(".SPX", 5123.5, 12.25)));
  ASSERT_TRUE(Until([&] { return m.RawData(".SPX")->combined->currentBar.close == 5123.5; }));
  EXPECT_EQ(m.RawData(".SPX")->combined->currentBar.volume, volume + 1);
}

TEST_F(ChartCoreTest, AClosedChartDropsDeliveriesWithoutTouchingItsBars) {
  NBAChartWnd& w = Open();
  NBAChartWndImpl& m = w.Impl();
  SetParams(m, 8, 90);
  // The reply comes after the window began to close: nothing ran in between.
  m.SetSymbolFromWindow("IBM");
  w.DestroyWindowThreaded(nullptr);
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(HistChartMessages::kHistChart) == 1; }));
  Settle();
  EXPECT_EQ(m.RawData("IBM"), nullptr);
  EXPECT_TRUE(m.IsClosed());
  windows_.clear();
}

TEST_F(ChartCoreTest, ADaysBackChartShowsItsDaysOfTheSimulatorsHistory) {
  // The chart server's sessions before today, newest last: "Today" shows today's bars (the
  // quote server's and the forming bar), 1 day the last session before them too, 2 days the
  // two last.
  const std::vector<int64_t> sessions = history_->Sessions(3);
  ASSERT_EQ(sessions.size(), 3u);
  for (uint64_t days : {0u, 1u, 2u}) {
    SCOPED_TRACE(days);
    NBAChartWnd& w = Open();
    NBAChartWndImpl& m = w.Impl();
    SetParams(m, 3, days, true);
    m.SetSymbolFromWindow("IBM");
    ASSERT_TRUE(Until([&] {
      auto r = m.RawData("IBM");
      return r && r->history && r->intraday && r->combined && m.drawHost->layout &&
             m.drawHost->layout->panes[0].series == r->combined;
    }));
    Settle();
    const OffDrawParamPaneRange& pane = *Geometry(w).Pane(1);
    const HistChartMessages::MsgHistChart& bars = *pane.series;
    // The whole history came (more days than shown), the view ends at the forming bar.
    ASSERT_GT(bars.bars.size(), 10 * 78u);
    EXPECT_EQ(pane.first + pane.count, ElementCount(bars));
    int32_t today = 0;
    for (size_t e = 0; e < bars.ElementCount(); ++e) today += bars.Element(e).time >= CurrentUtcDay() ? 1 : 0;
    ASSERT_GE(today, 1);
    if (days == 0) {
      EXPECT_EQ(pane.count, today);
      continue;
    }
    const int64_t firstDay = EasternMidnightOfDay(sessions[3 - days]);
    const ChartPoint& first = bars.Element(static_cast<size_t>(pane.first));
    EXPECT_EQ(first.time, firstDay + (9 * 60 + 30) * kTicksPerMinute);
    EXPECT_LT(bars.Element(static_cast<size_t>(pane.first - 1)).time, firstDay);
    // Every session from there: 78 five-minute bars each, then today's.
    EXPECT_EQ(pane.count, static_cast<int32_t>(78 * days) + today);
  }
}

// A fill notice of the chart's symbol marks the execution where it happened: at its own
// price (a price-improved limit order fills below its limit) and its own time; a hidden leg
// of a complex order gets no marker.
TEST_F(ChartCoreTest, AFillIsMarkedAtItsExecutionsOwnPriceAndTimeAndAHiddenLegIsNot) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  auto ibm = std::make_shared<nborders::SymData>();
  ibm->symbol = "IBM";
  nborders::OrderArgs args;
  args.symbol = "IBM";
  args.symData = ibm;
  args.side = 'B';
  args.price = 150;  // the limit
  args.shares = 100;
  auto order = std::make_shared<nborders::Order>(args);
  const int64_t at = plat::UtcNowTicks() - 90 * kTicksPerMinute;
  auto fill = [&](double price, int64_t time, char hiddenLeg) {
    auto e = std::make_shared<nborders::Execution>(ibm, nullptr);
    e->shares = 100;
    e->amount = e->costAmount = 100 * price;
    e->time = time;
    e->side = 'B';
    e->fromHiddenLeg = hiddenLeg;
    nbaccounts::AccountMessages::MsgOrderChange change(3, order, nullptr);
    change.isFill = true;
    change.fillShares = 100;
    change.extra = e;
    m.HandleMessage(&change);
    Settle();
  };
  const size_t before = m.executions.size();
  fill(149.37, at, 0);
  ASSERT_EQ(m.executions.size(), before + 1);
  EXPECT_EQ(m.executions.back().time, at);
  EXPECT_DOUBLE_EQ(m.executions.back().price, 149.37);
  EXPECT_EQ(m.executions.back().shares, 100);
  EXPECT_EQ(m.executions.back().side, 'B');
  fill(148.5, at + kTicksPerMinute, 1);
  EXPECT_EQ(m.executions.size(), before + 1) << "a hidden leg is not marked";
}

// The stock's chart shows the stock's own single-leg orders: a vertical spread on the stock
// (its underlier's symbol, a net price of cents) and a hidden leg of it are not lines of the
// chart and leave its price range where the bars and the stock order put it.
TEST_F(ChartCoreTest, AComplexOrderOnTheStockAndItsHiddenLegAreNoLinesOfTheStocksChart) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  AChartStyle style = m.chartStyle.Get();
  nbui::chart::OrdersPlotParam::Spec overlay;
  overlay.showActive = true;
  style.ordersParam = nbui::chart::OrdersPlotParam::Make(overlay)->Text();
  m.chartStyle.Set(style, true);
  w.RefreshSequence();
  Settle();
  const OffDrawParamPaneRange before = *Geometry(w).Pane(1);
  const double mid = (before.top + before.bottom) / 2;
  auto ibm = std::make_shared<nborders::SymData>();
  ibm->symbol = "IBM";
  auto option = std::make_shared<nborders::SymData>();
  option->symbol = "!IBM C150";
  auto made = [&](int32_t id, double price, int32_t legs, bool hiddenLeg) {
    nborders::OrderArgs args;
    args.symbol = "IBM";
    args.symData = ibm;
    args.orderId = id;
    args.side = 'B';
    args.price = price;
    args.shares = 10;
    args.enterTime = plat::UtcNowTicks() - 30 * kTicksPerMinute;
    args.isHiddenLeg = hiddenLeg;
    for (int32_t i = 0; i < legs; ++i) args.legs.emplace_back(i == 0 ? 'B' : 'S', 1, 0.5, 0.5, 0.5, option, 0);
    std::shared_ptr<nborders::Order> order =
        legs ? nborders::Order::InitNew(args) : std::make_shared<nborders::Order>(args);
    order->activeShares = 10;
    return order;
  };
  struct Case {
    const char* what;
    int32_t id;
    double price;
    int32_t legs;
    bool hiddenLeg;
    bool shown;
  } cases[] = {
      {"a vertical spread on the stock", 31, 0.50, 2, false, false},
      {"a hidden leg of a complex order", 32, 0.88, 0, true, false},
      {"the stock's own limit order", 33, mid, 0, false, true},
  };
  for (const Case& c : cases) {
    nbaccounts::AccountMessages::MsgOrderChange change(1, made(c.id, c.price, c.legs, c.hiddenLeg), nullptr);
    m.HandleMessage(&change);
    Settle();
  }
  std::set<int32_t> held;
  for (const nbui::chart::ChartOrder& o : m.orders) held.insert(o.orderNumber);
  for (const Case& c : cases) EXPECT_EQ(held.count(c.id), c.shown ? 1u : 0u) << c.what;
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownOrders().size() == 1; }));
  const OffDrawParamPaneRange after = *Geometry(w).Pane(1);
  EXPECT_GT(after.bottom, mid / 2) << "the price range runs down to " << after.bottom;
}

// The drawing host keeps a summary equal to the one it holds and tells that nothing changed;
// a different one replaces it.
TEST_F(ChartCoreTest, TheSummaryIsReplacedOnlyByADifferentOne) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  const std::shared_ptr<const nbui::chart::Level1Data> held = m.drawHost->GetLevel1();
  ASSERT_TRUE(held);
  EXPECT_FALSE(m.drawHost->SetLevel1(std::make_shared<const nbui::chart::Level1Data>(*held)));
  EXPECT_EQ(m.drawHost->GetLevel1(), held);
  auto changed = std::make_shared<nbui::chart::Level1Data>(*held);
  changed->bid += 0.01;
  EXPECT_TRUE(m.drawHost->SetLevel1(changed));
  EXPECT_EQ(m.drawHost->GetLevel1(), changed);
}

}  // namespace chartcoretest
