// The orders window under load: 10,000 orders (300 of them complex, three legs) over three
// accounts, two orders windows of 1280 x 800 on the fake window layer. One frame of 16.7 ms at
// 1,000 order changes a second: 17 orders change, the cache updates their rows, both windows
// run their deferred pass and repaint. Also the cache's full refresh of every order, and the
// heap allocations of refreshing a row that did not change.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/orders/Order.h"
#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "tests/support/HeapAllocationCounter.h"
#include "tests/support/QueuePump.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/orders/QVOrderWnd.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;

using nbconfig::QVConfig;
using plat::RECT;
using nbui::orders::LayoutOrder;
using nbui::orders::QVOrderWnd;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbrt::AppRuntime;

namespace {

using benchwnd::Host;

struct Scene {
  // Declared first so that its initializer runs before the other members: the comma expression
  // creates the GUI application and attaches the main thread, then yields true.
  bool guiReady = (plat::GuiApplication::EnsureCreated(), AppRuntime::AttachMainThread(), true);
  plat::WindowLayerFakeBackend fake;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "nb-orders-bench";
  std::unique_ptr<Application> app;
  std::shared_ptr<QVConfig> config;
  Host host;
  std::vector<std::shared_ptr<Order>> orders;
  std::vector<std::unique_ptr<QVOrderWnd>> windows;
  size_t next = 0;

  Scene() {
    std::filesystem::create_directories(folder);
    app = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), folder);
    config = app->CreateUserConfig("bench");
    app->AddAccount("BENCH2", "Second");
    app->AddAccount("BENCH3", "Third");
    std::vector<Account*> accounts;
    for (const auto& [id, a] : app->Accounts()) accounts.push_back(a.get());
    for (int i = 0; i < 10000; ++i) {
      Account* a = accounts[static_cast<size_t>(i) % accounts.size()];
      OrderArgs args;
      args.account = a;
      args.key = i + 1;
      args.orderId = i + 1;
      // Adding i gives each order its own entry time, rising with its key.
      args.enterTime = 1'700'000'000LL * 10'000'000 + i;
      args.symbol = "S" + std::to_string(i % 700);
      // Shares run from 100 to 900 and prices from 10.00 to 14.99, over 700 symbols, so the rows
      // show varied text.
      args.shares = 100 * (1 + i % 9);
      args.price = 10 + (i % 500) * 0.01;
      args.side = i % 3 == 0 ? 'S' : 'B';
      args.market = "ARCA";
      args.contra = "ARCA";
      auto o = std::make_shared<Order>(args);
      o->isAcknowledged = true;
      // Every 33rd order, starting with the first, gets three legs: 304 of the 10,000.
      if (i % 33 == 0)
        for (int leg = 0; leg < 3; ++leg) o->legs.push_back(OrderLeg('B', 1, 0, 0, 0, nullptr, leg % 2));
      // The account and the scene share ownership of the order; the scene's list gives the
      // benchmarks access by index.
      a->ordersByKey[o->key] = o;
      orders.push_back(o);
    }
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 2600, 900}, nullptr, 0);
    for (int w = 0; w < 2; ++w) {
      auto kind = std::make_shared<LayoutOrder>(config.get(), app->Accounts().size());
      kind->windowTypeName = "Orders2";
      kind->parentWindow = &host;
      // Left edges at 0 and 1300 leave a gap of 20, and the second window ends at 2580, inside the
      // 2600 wide host, so neither covers the other.
      kind->rect = RECT{w * 1300, 0, w * 1300 + 1280, 800};
      windows.push_back(std::make_unique<QVOrderWnd>(nbtest::TestContext()));
      windows.back()->Create(kind);
    }
    // Lets the work left by the creation finish here instead of in the first timed frame.
    Settle();
  }
  // Takes things down in order of dependence: the windows first, then the messages they left, then
  // the settings and the application they were built on. The folder goes last, and an error in
  // removing it is ignored.
  ~Scene() {
    for (auto& w : windows)
      if (w->GetSafeHwnd()) w->DestroyWindow();
    windows.clear();
    Settle();
    config.reset();
    app.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void Settle() { benchwnd::PumpLayer(fake, 30); }
  // One frame's changes: each order takes a fill of one share (or starts over).
  void ChangeOrders(int n) {
    auto cache = windows.front()->state->cache;
    for (int i = 0; i < n; ++i) {
      // Walks through the orders in turn and continues where the last frame stopped. At 17 a
      // frame, 300 frames touch 5,100 different orders, so no row changes twice in that run.
      Order& o = *orders[next++ % orders.size()];
      // An order of 100 shares that has none left goes back to 100 active and 0 executed, and the
      // fill below makes that 99 and 1. The two always move together, so their sum stays the same
      // from fill to fill.
      if (o.activeShares <= 0) {
        o.activeShares = o.shares;
        o.executedShares = 0;
      }
      --o.activeShares;
      ++o.executedShares;
      o.executedAmount[0] -= o.price;
      // The index has already moved on, so next - 1 names the order just changed.
      cache->UpdateOrder(orders[(next - 1) % orders.size()], false, false);
    }
  }
  void Pass() { benchwnd::PassFrame(fake); }
  // The lists repaint their rows (the windows' own areas do not change).
  void Paint() {
    benchwnd::PaintLists(fake, windows);
  }
};

// Built on first use and never deleted. The benchmarks share it, so a later one finds the orders
// as the earlier ones left them.
Scene& TheScene() {
  static Scene* scene = new Scene();
  return *scene;
}

void BM_FrameAtAThousandChangesASecond(benchmark::State& state) {
  Scene& s = TheScene();
  std::vector<double> work, paint, total;
  using Clock = std::chrono::steady_clock;
  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const auto start = Clock::now();
    // 1,000 changes a second over frames of 16.7 ms come to 16.7 a frame, rounded up to 17.
    s.ChangeOrders(17);
    s.Pass();
    // Splits the frame: the order changes and the windows' deferred pass count as work, the rest
    // as paint, and the two add up to the frame's total.
    const auto passed = Clock::now();
    s.Paint();
    const auto end = Clock::now();
    work.push_back(ms(start, passed));
    paint.push_back(ms(passed, end));
    total.push_back(ms(start, end));
  }
  benchwnd::ReportP50P99(state, work, "work");
  benchwnd::ReportP50P99(state, paint, "paint");
  benchwnd::ReportP50P99(state, total, "frame");
}
BENCHMARK(BM_FrameAtAThousandChangesASecond)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_RefreshAll(benchmark::State& state) {
  Scene& s = TheScene();
  // Taken from the first window, as in the order changes; the loop repaints nothing, so only the
  // cache's own work is timed.
  auto cache = s.windows.front()->state->cache;
  for (auto _ : state) cache->RefreshAll();
}
BENCHMARK(BM_RefreshAll)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_UnchangedRowRefresh(benchmark::State& state) {
  Scene& s = TheScene();
  auto cache = s.windows.front()->state->cache;
  // Order 5 is one without legs, so this measures a plain row.
  auto row = cache->orderRows.Find(s.orders[5]);
  // Brings the row up to date before counting starts, so that the refreshes in the loop find
  // nothing changed.
  row->RefreshCells();
  const long before = nbtest::heapAllocations.load();
  long refreshes = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(row->RefreshCells());
    ++refreshes;
  }
  // The allocations since the count was read, divided by the refreshes; the lower bound of 1
  // avoids dividing by zero if the loop did not run.
  state.counters["allocations_per_refresh"] =
      static_cast<double>(nbtest::heapAllocations.load() - before) / static_cast<double>(std::max(1L, refreshes));
}
BENCHMARK(BM_UnchangedRowRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
