// The executions window on the fake window layer over an account whose buying-power model
// holds 5,000 legs in 400 underliers: one rebuild of the "Strategy" view (every row removed,
// made again from a copy of its leg, summed, and the grid's update pass), one fill added to
// the "Basic" view as the window takes it (one row, the sums and the update pass; at 200
// fills a second each may take 5 ms), and one hedge edit on that model (fork, pair, the
// requirement check and the commit, without a dialog). Aims: a rebuild under 20 ms, an edit
// under 10 ms.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"

#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/BPModel.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/account/ExecutionSymbols.h"
#include "ui/account/NBExecutionsWnd.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;
using nbaccounts::BPModel;
using nborders::Execution;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace bpm = nbaccounts::bpm;

using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::DoubleCell;
using nbui::grid::RowData;
using nbconfig::BPCalcParameters;
using nbconfig::QVConfig;
using plat::RECT;
using nbui::account::LayoutExecutionsWnd;
using nbui::account::NBExecutionsWnd;
using nbui::account::NBExecutionsWndImpl;
using nbrt::AppRuntime;

namespace {

using benchwnd::Host;

using exectest::Option;
using exectest::Stock;

struct Scene {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), AppRuntime::AttachMainThread(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Host host;
  std::unique_ptr<Account> account;
  std::unique_ptr<NBExecutionsWnd> wnd;
  std::vector<std::shared_ptr<const SymData>> symbols;
  size_t legs = 0;

  explicit Scene(int underliers = 400) {
    QVConfig::current = &config;
    config.Trading().bpHedgeChangeConfirm.Set(false, false);
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1400, 1000}, nullptr, 0);
    account = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "BENCH", false);
    account->name = "BENCH";
    account->baseBP[0] = 1e12;
    auto p = std::make_shared<BPCalcParameters>();
    p->leverage = 2;
    p->optionRightsLevel = 6;
    p->autoHedge = 0;
    p->marginAccount = p->marginTrading = true;
    auto model = BPModel::Make(account.get(), p, 0);
    // 400 underliers: a stock lot and 12 option lots (every other underlier 11), 5,000 in all.
    for (int u = 0; u < underliers; ++u) {
      auto stock = Stock("S" + std::to_string(u));
      symbols.push_back(stock);
      model->AddFill(Execution::FromValues(0, 1000, 50, false, stock, account.get(), Execution::NextSequence()));
      const int options = u % 2 ? 11 : 12;
      for (int o = 0; o < options; ++o) {
        auto option = Option(stock, o % 2 ? 'P' : 'C', 40 + o);
        model->AddFill(
            Execution::FromValues(0, o % 3 ? -1 : 2, 1.5, false, option, account.get(), Execution::NextSequence()));
      }
    }
    account->impl->bpModel = model;
    model->ForEachModelExec([&](const bpm::ModelExec&) { ++legs; });
    auto kind = std::make_shared<LayoutExecutionsWnd>();
    kind->windowTypeName = "Executions";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 1200, 900};
    wnd = std::make_unique<NBExecutionsWnd>(nbtest::TestContext(), nbrt::AppRuntime::AppGroup());
    wnd->Create(kind);
    Pump();
    Account* old = std::exchange(wnd->account, account.get());
    wnd->OnAccountChanged(account.get(), old);
    Rebuild();
  }
  ~Scene() {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Pump();
    account.reset();
    QVConfig::current = nullptr;
  }
  void Pump() { benchwnd::PumpLayer(fake); }
  // The rebuild and the grid's update pass that applies it.
  void Rebuild() {
    wnd->impl->InitLines();
    wnd->GridImpl().RunUpdate();
  }
};

// One scene at a time, of 400 underliers unless told.
// The last lives for the process.
Scene& TheScene(int underliers = 400) {
  static Scene* scene = nullptr;
  static int made = 0;
  if (!scene || made != underliers) {
    delete scene;
    scene = new Scene(underliers);
    made = underliers;
  }
  return *scene;
}

void BM_StrategyRebuildOf5000Legs(benchmark::State& state) {
  Scene& s = TheScene();
  s.wnd->impl->SetMode(NBExecutionsWndImpl::kStrategy);
  s.Rebuild();
  for (auto _ : state) s.Rebuild();
  state.counters["legs"] = static_cast<double>(s.legs);
  state.counters["lines"] = static_cast<double>(s.wnd->GetShownRows().size());
}
BENCHMARK(BM_StrategyRebuildOf5000Legs)->Unit(benchmark::kMillisecond);

// The same rebuild over 1,000 / 10,000 / 100,000 legs (80 / 800 / 8,000 underliers): the
// time per leg should stay the same.
void BM_StrategyRebuildOfLegs(benchmark::State& state) {
  Scene& s = TheScene(static_cast<int>(state.range(0)) / 25 * 2);
  s.wnd->impl->SetMode(NBExecutionsWndImpl::kStrategy);
  s.Rebuild();
  for (auto _ : state) s.Rebuild();
  state.counters["legs"] = static_cast<double>(s.legs);
  state.counters["per_leg_us"] = benchmark::Counter(static_cast<double>(s.legs) * 1e-6,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_StrategyRebuildOfLegs)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Peer: the same grid replacing 5,000 plain rows of 23 number cells each (what any window
// whose rows are made anew pays the grid and the allocator).
void BM_PeerGridReplaces5000RowsOf23Cells(benchmark::State& state) {
  Scene& s = TheScene();
  static const std::vector<ColumnIDPtr> ids = [] {
    std::vector<ColumnIDPtr> v;
    for (int i = 0; i < 23; ++i) v.push_back(ColumnID::Get("COL_PEER" + std::to_string(i)));
    return v;
  }();
  for (auto _ : state) {
    s.wnd->RemoveAllRows();
    for (int r = 0; r < 5000; ++r) {
      auto row = std::make_shared<RowData>(0, true);
      for (const auto& id : ids) row->SetCell(id, std::make_shared<DoubleCell>(r, 2, 2));
      s.wnd->AddRow(row);
    }
    s.wnd->GridImpl().RunUpdate();
  }
}
BENCHMARK(BM_PeerGridReplaces5000RowsOf23Cells)->Unit(benchmark::kMillisecond);

void BM_BasicViewTakesOneFill(benchmark::State& state) {
  Scene& s = TheScene();
  s.wnd->impl->SetMode(NBExecutionsWndImpl::kBasic);
  s.Rebuild();
  int n = 0;
  for (auto _ : state) {
    auto fill = Execution::FromValues(0, 100, 50, false, s.symbols[static_cast<size_t>(n++ % 400)], s.account.get(),
                                      Execution::NextSequence());
    fill->reportFlag = 0;
    NBPtr::buffer_ptr m = AccountMessages::MsgOrderChange::Create(3, nullptr, nullptr);
    auto* change = const_cast<AccountMessages::MsgOrderChange*>(MessageIn<AccountMessages::MsgOrderChange>(m));
    change->isFill = true;
    change->extra = fill;
    s.wnd->HandleMessage(change);
    s.wnd->GridImpl().RunUpdate();
  }
  state.counters["lines"] = static_cast<double>(s.wnd->GetShownRows().size());
}
BENCHMARK(BM_BasicViewTakesOneFill)->Unit(benchmark::kMicrosecond);

void BM_OneHedgeEditOn5000Legs(benchmark::State& state) {
  Scene& s = TheScene();
  std::shared_ptr<BPModel> live = s.account->impl->bpModel;
  int u = 0;
  for (auto _ : state) {
    // A stock lot and a short call of one underlier, paired as a covered call.
    const std::string symbol = s.symbols[static_cast<size_t>(u++ % 400)]->symbol;
    std::vector<const bpm::ModelExec*> pair;
    const bpm::ModelExec* stock = nullptr;
    const bpm::ModelExec* call = nullptr;
    live->ForEachModelExec(symbol, [&](const bpm::ModelExec& g) {
      if (!stock && g.Symbol() == symbol) stock = &g;
      if (!call && g.IsOption() && g.execution->symData->option->putCall == 'C' && g.execution->shares < 0) call = &g;
    });
    if (!stock || !call) continue;
    pair = {stock, call};
    std::shared_ptr<BPModel> fork = live->Fork();
    fork->MakeBasicHedge(symbol, pair, 100);
    s.wnd->ConfirmAndCommit(live, fork, [&] { return live->ToString(symbol); });
  }
  int paired = 0;
  live->ForEachModelExec([&](const bpm::ModelExec& g) { paired += g.strategy == bpm::kCoveredCall; });
  state.counters["covered_call_legs"] = paired;
}
BENCHMARK(BM_OneHedgeEditOn5000Legs)->Unit(benchmark::kMillisecond);

// The rebuild that follows one hedge edit (as the edit's notice asks for one): one
// underlier's legs change, the other lines are those of the last build.
void BM_StrategyRebuildAfterOneHedgeEdit(benchmark::State& state) {
  Scene& s = TheScene();
  s.wnd->impl->SetMode(NBExecutionsWndImpl::kStrategy);
  s.Rebuild();
  std::shared_ptr<BPModel> live = s.account->impl->bpModel;
  int u = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string symbol = s.symbols[static_cast<size_t>(u++ % 400)]->symbol;
    const bpm::ModelExec* stock = nullptr;
    const bpm::ModelExec* call = nullptr;
    live->ForEachModelExec(symbol, [&](const bpm::ModelExec& g) {
      if (!stock && g.Symbol() == symbol) stock = &g;
      if (!call && g.IsOption() && g.execution->symData->option->putCall == 'C' && g.execution->shares < 0) call = &g;
    });
    if (stock && call) {
      std::shared_ptr<BPModel> fork = live->Fork();
      fork->MakeBasicHedge(symbol, {stock, call}, 100);
      s.wnd->ConfirmAndCommit(live, fork, [&] { return live->ToString(symbol); });
    }
    state.ResumeTiming();
    s.Rebuild();
  }
  state.counters["lines"] = static_cast<double>(s.wnd->GetShownRows().size());
}
BENCHMARK(BM_StrategyRebuildAfterOneHedgeEdit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
