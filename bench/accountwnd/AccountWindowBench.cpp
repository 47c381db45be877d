// The columned account window with all 70 row kinds for an account of 2,000 positions, on the
// fake window layer: one refresh of every line (RefreshRows), beside the same lines each
// walking the positions themselves, and one second's burst of 1,000 position notices up to
// the window's single coalesced refresh. Reports the time per refresh and per burst.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"

#include <chrono>
#include <memory>
#include <string>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "tests/support/QueuePump.h"
#include "ui/account/AccountWnd2RowFactory.h"
#include "ui/account/QVAccountWnd2.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::Position;
using nborders::BPAmount;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbui::grid::ColumnIDPtr;
using nbconfig::QVConfig;
using plat::RECT;
using nbui::account::AccountWnd2Row;
using nbui::account::AccountWnd2Specs;
using nbui::account::LayoutAccount2;
using nbui::account::QVAccountWnd2;
using nbrt::AppRuntime;
namespace accountrows = nbui::account::accountrows;
namespace accountwnd = nbui::account::accountwnd;

namespace {

using namespace accountwnd;

using benchwnd::Host;

struct Scene {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), AppRuntime::AttachMainThread(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Host host;
  std::unique_ptr<Account> account;
  std::unique_ptr<QVAccountWnd2> wnd;

  Scene() {
    QVConfig::current = &config;
    config.Rights().UserRightsEquityCommands.Set(true, false);
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 1400}, nullptr, 0);
    account = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "BENCH", false);
    account->name = "BENCH";
    account->bpFigures[0].c = {250000, 0, 250000, 0};
    for (int i = 0; i < 2000; ++i) {
      auto data = std::make_shared<SymData>();
      data->symbol = (i % 10 == 0 ? "!OPT" : "S") + std::to_string(i);
      auto p = std::make_shared<Position>(data, account.get());
      p->shares = (i % 3 == 0 ? -100 : 100) * (1 + i % 7);
      p->positionValue.c = {1000.0 + i, 0, 1000.0 + i, 0};
      p->dollarValue.c = {2000.0 + i, 0, 2000.0 + i, 0};
      p->closedPL.c = {static_cast<double>(i % 50) - 25, 0, static_cast<double>(i % 50) - 25, 0};
      p->tradedShares = 100 * (1 + i % 5);
      account->positions[data->symbol] = p;
    }
    AccountWnd2Specs all;
    for (const ColumnIDPtr& id : AllRowIds()) all.push_back({id, id->GetName()});
    auto kind = std::make_shared<LayoutAccount2>();
    kind->windowTypeName = "Account";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 400, 1300};
    wnd = std::make_unique<QVAccountWnd2>(nbtest::TestContext());
    wnd->impl->rows.SetText(accountrows::WriteSpecs(all));
    wnd->Create(kind);
    Pump();
    Account* old = std::exchange(wnd->account, account.get());
    wnd->OnAccountChanged(account.get(), old);
    Pump();
  }
  void Pump() { benchwnd::PumpLayer(fake); }
  // A figure every line family reads moves, so that each refresh has changes to hand on.
  void Move(int64_t n) {
    const double v = static_cast<double>(n % 1000);
    account->bpFigures[0].c = {250000 + v, 0, 250000 + v, 0};
    account->positions.begin()->second->dollarValue.c = {3000 + v, 0, 3000 + v, 0};
  }
};

// Made once and never destroyed: at exit the window layer's per-thread state goes before
// function statics, and a window torn down then reads freed memory.
Scene& TheScene() {
  static Scene* scene = new Scene;
  return *scene;
}

void BM_RefreshRowsAll70(benchmark::State& state) {
  Scene& s = TheScene();
  int64_t n = 0;
  for (auto _ : state) {
    s.Move(++n);
    s.wnd->impl->RefreshRows();
  }
  state.counters["rows"] = static_cast<double>(s.wnd->impl->rowSet.size());
}
BENCHMARK(BM_RefreshRowsAll70)->Unit(benchmark::kMicrosecond);

// The baseline: the same lines each walking the positions for their own figure (a line's
// update outside a refresh).
void BM_EachLineWalksThePositions(benchmark::State& state) {
  Scene& s = TheScene();
  int64_t n = 0;
  for (auto _ : state) {
    s.Move(++n);
    for (const auto& row : s.wnd->impl->rowSet) static_cast<AccountWnd2Row*>(row.get())->Update();
  }
}
BENCHMARK(BM_EachLineWalksThePositions)->Unit(benchmark::kMicrosecond);

// 1,000 position notices (one second at the aimed rate), each followed by the window's queue,
// then the coalesced refresh; the time is the whole burst's and the refresh's alone.
void BM_BurstOf1000PositionNotices(benchmark::State& state) {
  Scene& s = TheScene();
  int64_t n = 0;
  double refreshSeconds = 0;
  int64_t refreshes = 0;
  for (auto _ : state) {
    s.Move(++n);
    const int32_t before = s.wnd->impl->refreshRuns;
    for (int i = 0; i < 1000; ++i) {
      const int kind = i % 3;
      s.account->NotifyObservers(kind == 0   ? AccountMessages::MsgAccountChange::Make(nullptr)
                                 : kind == 1 ? AccountMessages::MsgOrderChange::Create(1, nullptr, nullptr, BPAmount{})
                                             : AccountMessages::MsgPositionChange::Make(nullptr));
    }
    const auto start = std::chrono::steady_clock::now();
    s.Pump();
    refreshSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    refreshes += s.wnd->impl->refreshRuns - before;
  }
  state.counters["refreshes_per_burst"] = static_cast<double>(refreshes) / static_cast<double>(state.iterations());
  state.counters["pump_after_burst_us"] = refreshSeconds * 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BurstOf1000PositionNotices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
