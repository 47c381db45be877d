// The escape key's cancel: a cancel command of mode 0 with filters over an account holding
// 1,000 or 10,000 working orders, from the command manager's run to the last cancel request
// sent through the account (no link: each cancel stays with the account). Beside it, the
// order layer alone making and sending the same cancels.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/PendingSupervisor.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "config/QVConfig.h"
#include "runtime/AppRuntime.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nborders::Order;
using nborders::OrderArgs;
using nborders::general;
using nborders::uninitiated;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbconfig::QVConfig;
using nbcommands::CommandCancel;
using nbcommands::CommandManager;
using nbcommands::MakeCommand;
using nbrt::AppRuntime;
namespace {

// The orders are shared between the account's map and the vector, which the benchmarks use to
// reset and count them. Members are destroyed in reverse, so the account goes before the config.
struct Book {
  std::unique_ptr<QVConfig> config;
  std::unique_ptr<Account> account;
  std::vector<std::shared_ptr<Order>> orders;

  explicit Book(int64_t n) {
    // A Book is made for each benchmark run, but the main thread is attached only once per
    // process.
    static bool attached = [] {
      AppRuntime::AttachMainThread();
      return true;
    }();
    (void)attached;
    config = std::make_unique<QVConfig>("bench", true, nbtest::QuietSectionHosts());
    account = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "BENCH", false);
    for (int64_t i = 0; i < n; ++i) {
      OrderArgs args;
      args.account = account.get();
      args.symbol = i % 3 ? "IBM" : "MSFT";
      // Odd i are buys, and every fifth order gets time in force 99996. Buys outside that group
      // are those with i ending in 1, 3, 7 or 9, so 400 of 1,000 orders are to be cancelled.
      args.side = i % 2 ? 'B' : 'S';
      args.market = "ARCA";
      args.timeInForce = i % 5 ? 90 : 99996;
      args.enterTime = i;
      args.orderId = static_cast<int32_t>(i + 1);
      args.price = 10.0 + static_cast<double>(i % 100) / 100;
      args.shares = 100;
      auto order = std::make_shared<Order>(args);
      // The working state is set by hand, since there is no link to acknowledge the orders.
      order->activeShares = 100;
      order->isAcknowledged = true;
      order->key = static_cast<int32_t>(i + 1);
      account->ordersByKey[order->key] = order;
      orders.push_back(order);
    }
  }
  // Every order working again, no cancel asked.
  void Reopen() {
    // Without this, marks from an earlier iteration would still be counted by Cancelled() and
    // could hide a cancel that was not made.
    for (auto& o : orders) {
      o->cancelType = uninitiated;
      o->cancelPending = false;
    }
  }
  // The orders the filters keep: good-till-cancelled ones stay, buys only.
  int64_t Expected() const {
    int64_t n = 0;
    // Must agree with the command's two filters and with the condition in BM_CancelRequestsAlone;
    // a change to one needs the others changed too.
    for (const auto& o : orders) n += o->timeInForce != 99996 && o->side == 'B';
    return n;
  }
  int64_t Cancelled() const {
    int64_t n = 0;
    for (const auto& o : orders) n += o->cancelPending;
    return n;
  }
};

void BM_CancelCommandModeZeroWithFilters(benchmark::State& state) {
  nbtest::TestCommandManager commands;
  Book book(state.range(0));
  // One command object serves all iterations, so building it and adding its filters is not timed.
  auto command = MakeCommand<CommandCancel>("Esc");
  command->AddFilter(12, "");
  command->AddFilter(2, "");
  command->SetAccount(book.account.get());
  for (auto _ : state) {
    // Resetting touches every order, so it is kept out of the measured time.
    state.PauseTiming();
    book.Reopen();
    state.ResumeTiming();
    benchmark::DoNotOptimize(commands.Manager().ExecuteStandalone("Key", command));
  }
  // Reopen runs at the start of an iteration, so the marks of the last one are still there to
  // check. The numbers of orders are compared, not which orders they are.
  if (book.Cancelled() != book.Expected()) state.SkipWithError("not every chosen order was cancelled");
  state.counters["cancels"] = static_cast<double>(book.Expected());
}
BENCHMARK(BM_CancelCommandModeZeroWithFilters)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CancelRequestsAlone(benchmark::State& state) {
  Book book(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    book.Reopen();
    state.ResumeTiming();
    // The walk over all the orders and the test on each are timed along with making and sending
    // the cancels.
    for (const auto& order : book.orders)
      if (order->timeInForce != 99996 && order->side == 'B')
        OrderFactory::MakePendingCancel(order, general)->Send();
  }
  if (book.Cancelled() != book.Expected()) state.SkipWithError("not every chosen order was cancelled");
}
BENCHMARK(BM_CancelRequestsAlone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
