// The watchlist window on the fake window layer with 2,000 (and, as a stress point, 5,000)
// lines of 30 mixed columns (level 1, trades, positions, the thermograph) at 1280 x 800,
// trade highlights on, fed level 1 updates by direct injection at 1,000 a second: each
// 25 ms flush takes 25 updates (the window's message handling and dirty set), then the
// update task (cell updates and highlights), the grid's pass and a repaint of the visible
// lines. Reported per flush: p50, p99 and max of the whole, its parts, and heap allocations
// per update in the steady state; then a settings apply with the list unchanged and a full
// rebuild of the lines. Aim: a flush with its repaint within one 16.7 ms frame at p99, no
// allocation per update. Times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfig.h"
#include "config/QVConfigWindows.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiApplication.h"
#include "bench/CountedNew.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "tests/support/QueuePump.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/UIState.h"
#include "ui/watchlist/WatchlistSymbolTable.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;

using nbui::grid::COL_BIDTICK;
using nbui::grid::COL_CHANGE;
using nbui::grid::COL_CHANGE_PERCENT_CLOSE;
using nbui::grid::COL_CLOSEDPNL;
using nbui::grid::COL_DESCRIPTION;
using nbui::grid::COL_DOLLAR_VALUE;
using nbui::grid::COL_HIGH;
using nbui::grid::COL_INSIDE;
using nbui::grid::COL_INSIDE_ASK;
using nbui::grid::COL_INSIDE_ASK_SIZE;
using nbui::grid::COL_INSIDE_BID;
using nbui::grid::COL_INSIDE_BID_SIZE;
using nbui::grid::COL_INSIDE_MID;
using nbui::grid::COL_INSIDE_SIZE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_LAST_TRADE_SIZE;
using nbui::grid::COL_LAST_TRADE_TIME;
using nbui::grid::COL_LOW;
using nbui::grid::COL_MARKEDPNL;
using nbui::grid::COL_NETCHANGE;
using nbui::grid::COL_OPEN;
using nbui::grid::COL_OPENPNL;
using nbui::grid::COL_POSITION;
using nbui::grid::COL_PREVIOUS_CLOSE;
using nbui::grid::COL_PRICE;
using nbui::grid::COL_SHARESTRADED;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_THERMOGRAPH;
using nbui::grid::COL_VALUE;
using nbui::grid::COL_VOLUME;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpecList;

using nbui::watchlist::LayoutWatchlist;
using nbui::watchlist::QVWatchlistWnd;
using nbui::watchlist::UIState;
using nbui::watchlist::WatchlistEnvironment;
using nbui::watchlist::WatchlistSymbolTable;

using nbconfig::QVConfig;
using nbconfig::Watchlist;
using plat::CRect;
using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::ObserverScheduler;

using nbsecmaster::PermissionHolder;

namespace {

using benchfig::Percentile;

uint64_t Allocations() { return static_cast<uint64_t>(benchalloc::allocations.load()); }

using benchwnd::Host;

// The bench thread's CPU time (the machine is shared: wall time counts other programs' turns).
struct Clock {
  using time_point = int64_t;  // ns
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  }
};
double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

ColumnSpecList ThirtyColumns() {
  const std::pair<const ColumnIDPtr*, const char*> ids[] = {
      {&COL_SYMBOL, "Symbol"},          {&COL_THERMOGRAPH, "Thermograph"}, {&COL_LAST_TRADE_PRICE, "Last"},
      {&COL_CHANGE, "Change"},          {&COL_CHANGE_PERCENT_CLOSE, "%"},   {&COL_INSIDE_BID, "Bid"},
      {&COL_INSIDE_ASK, "Ask"},         {&COL_INSIDE_BID_SIZE, "Bid Size"}, {&COL_INSIDE_ASK_SIZE, "Ask Size"},
      {&COL_INSIDE, "Inside"},          {&COL_INSIDE_SIZE, "Depth"},        {&COL_VOLUME, "Volume"},
      {&COL_HIGH, "High"},              {&COL_LOW, "Low"},                  {&COL_OPEN, "Open"},
      {&COL_PREVIOUS_CLOSE, "Close"},   {&COL_LAST_TRADE_SIZE, "Size"},     {&COL_LAST_TRADE_TIME, "Time"},
      {&COL_BIDTICK, "Tick"},           {&COL_POSITION, "Position"},        {&COL_OPENPNL, "Open P&L"},
      {&COL_CLOSEDPNL, "Closed P&L"},   {&COL_MARKEDPNL, "Marked P&L"},     {&COL_DOLLAR_VALUE, "Dollar"},
      {&COL_VALUE, "Value"},            {&COL_SHARESTRADED, "Traded"},      {&COL_PRICE, "Price"},
      {&COL_NETCHANGE, "+/- Pos"},      {&COL_DESCRIPTION, "Description"},  {&COL_INSIDE_MID, "Mid"},
  };
  ColumnSpecList specs;
  for (const auto& [id, caption] : ids) specs.emplace_back(*id, caption, 40);
  return specs;
}

struct Scene {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  rt_test::ManualPort schedPort;
  StrandPtr schedStrand;
  nbtest::ManualSchedulerTimer* timer = nullptr;
  QVConfig config{"bench", true, nbtest::QuietSectionHosts()};
  Host host;
  std::unique_ptr<QVWatchlistWnd> wnd;
  std::vector<std::string> symbols;
  NBPtr::buffer_ptr message;
  std::mt19937 random{7};

  explicit Scene(int lines) {
    QVConfig::current = &config;
    plat::SetUtcClock(&clock);
    schedStrand = Strand::Create(schedPort.Port());
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(schedStrand.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer)));
    auto& env = WatchlistEnvironment::Instance();
    env.checkPermission = [](nbui::watchlist::QVWatchlistWndCommon&, const std::string& s, const PermissionHolder& holder) {
      if (holder) (*holder)(s, true);
    };
    env.quoteNotices = nullptr;
    WatchlistSymbolTable::Instance().limit = [] { return 0u; };
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1400, 1000}, nullptr, 0);
    Watchlist list("Bench");
    for (int i = 0; i < lines; ++i) {
      symbols.push_back("B" + std::to_string(10000 + i));
      list.items.emplace_back(symbols.back(), 1);
    }
    UIState::Map map;
    map["Bench"] = list;
    UIState::SetWatchlists(&config, map);
    auto kind = std::make_shared<LayoutWatchlist>();
    kind->windowTypeName = "Watchlist";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 1280, 800};
    wnd = std::make_unique<QVWatchlistWnd>(nbtest::TestContext());
    wnd->Create(kind);
    wnd->SetEmbedString(20, std::getenv("NB_BENCH_NO_HLT") ? "V1:WL:Bench" : "V1:WL:Bench,HLT:1,HLTDUR:1");
    Pump();
    wnd->GridImpl().style.COLS.Set(ThirtyColumns());
    wnd->UpdateWnd();
    Settle();
    message = NBPtr::buffer_ptr::Adopt(BuildMessage<QuoteMessages::MsgRspL1Update>());
    // Every record has its first level 1 figures.
    for (const std::string& s : symbols) Inject(s);
    Flush();
  }
  ~Scene() {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Pump();
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    schedStrand.reset();
    schedPort.Drain();
    plat::SetUtcClock(nullptr);
    QVConfig::current = nullptr;
  }
  void Pump() {
    for (int i = 0; i < 50; ++i) {
      const int ran = fake.Pump() + schedPort.Drain();
      nbtest::PumpPending();
      if (ran == 0) break;
    }
  }
  // The window's own tasks run now, whatever their delay.
  void Settle() {
    for (int i = 0; i < 20; ++i) {
      clock.Advance(300'000);
      if (timer) timer->Fire();
      fake.Advance(30);
      Pump();
    }
  }
  // One level 1 update of a symbol: new figures in its record, the message to the window.
  void Inject(const std::string& symbol) {
    auto* u = static_cast<QuoteMessages::MsgRspL1Update*>(const_cast<Message*>(Message::FromItem(message.get())));
    u->text = symbol;
    auto& data = *wnd->impl->symbolData[symbol]->marketData->impl;
    const double step = (static_cast<int>(random() % 21) - 10) * 0.01;
    data.last = std::max(1.0, (data.last == 0 ? 50 : data.last) + step);
    data.bid = data.last - 0.01;
    data.ask = data.last + 0.01;
    data.bidSize = static_cast<int32_t>(1 + random() % 50);
    data.askSize = static_cast<int32_t>(1 + random() % 50);
    data.volume += 100;
    data.lastSize = 100;
    data.tradeFlags = 1;
    data.hasLevel1 = true;
    data.previousClose = 50;
    data.RecomputeNetChange();
    wnd->HandleMessage(u);
  }
  // The update task, the grid's pass and the repaint of the visible lines.
  void Flush() {
    wnd->impl->UpdateDirtyRows();
    wnd->GridImpl().RunUpdate();
    Paint();
  }
  void Paint() {
    CRect client;
    wnd->ListBox()->GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    wnd->ListBox()->Draw(canvas);
  }
};

Scene& SceneOf(int lines) {
  static Scene* scenes[2] = {};
  Scene*& s = scenes[lines > 2000 ? 1 : 0];
  if (!s) s = new Scene(lines);
  return *s;
}

void BM_FlushOf25LevelOneUpdates(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  std::vector<double> whole, inject, update, grid, paint;
  uint64_t allocations = 0, updates = 0, injectAllocations = 0, cellAllocations = 0, gridAllocations = 0;
  size_t next = 0;
  for (auto _ : state) {
    const uint64_t before = Allocations();
    const auto t0 = Clock::now();
    for (int i = 0; i < 25; ++i) s.Inject(s.symbols[(next++ * 7919) % s.symbols.size()]);
    const auto t1 = Clock::now();
    const uint64_t afterInject = Allocations();
    s.wnd->impl->UpdateDirtyRows();
    const auto t2 = Clock::now();
    const uint64_t afterCells = Allocations();
    s.wnd->GridImpl().RunUpdate();
    const auto t3 = Clock::now();
    const uint64_t afterGrid = Allocations();
    s.Paint();
    const auto t4 = Clock::now();
    allocations += afterGrid - before;
    injectAllocations += afterInject - before;
    cellAllocations += afterCells - afterInject;
    gridAllocations += afterGrid - afterCells;
    updates += 25;
    whole.push_back(Ms(t4 - t0));
    inject.push_back(Ms(t1 - t0));
    update.push_back(Ms(t2 - t1));
    grid.push_back(Ms(t3 - t2));
    paint.push_back(Ms(t4 - t3));
  }
  state.counters["p50_ms"] = Percentile(whole, 0.5);
  state.counters["p99_ms"] = Percentile(whole, 0.99);
  state.counters["max_ms"] = Percentile(whole, 1.0);
  state.counters["inject_p50_ms"] = Percentile(inject, 0.5);
  state.counters["cells_p50_ms"] = Percentile(update, 0.5);
  state.counters["grid_p50_ms"] = Percentile(grid, 0.5);
  state.counters["paint_p50_ms"] = Percentile(paint, 0.5);
  const auto per = [&](uint64_t n) { return updates ? static_cast<double>(n) / static_cast<double>(updates) : 0; };
  state.counters["allocs_per_update"] = per(allocations);
  state.counters["allocs_inject"] = per(injectAllocations);
  state.counters["allocs_cells"] = per(cellAllocations);
  state.counters["allocs_grid"] = per(gridAllocations);
  state.counters["lines"] = static_cast<double>(s.wnd->impl->lines.size());
}
BENCHMARK(BM_FlushOf25LevelOneUpdates)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(400);

// A settings apply with the list unchanged: every line marked for an update, then the update
// task and the grid's pass.
void BM_SettingsApplyWithTheListUnchanged(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.wnd->UpdateWnd();
    s.wnd->impl->UpdateDirtyRows();
    s.wnd->GridImpl().RunUpdate();
  }
}
BENCHMARK(BM_SettingsApplyWithTheListUnchanged)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A full rebuild of the lines (the highlight duration changes every time), with the update
// task and the grid's pass.
void BM_FullRebuildOfTheLines(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<int>(state.range(0)));
  int32_t duration = 1;
  for (auto _ : state) {
    s.wnd->impl->HLTDUR.Set(duration = duration == 1 ? 5 : 1);
    s.wnd->UpdateWnd();
    s.wnd->impl->UpdateDirtyRows();
    s.wnd->GridImpl().RunUpdate();
  }
}
BENCHMARK(BM_FullRebuildOfTheLines)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
