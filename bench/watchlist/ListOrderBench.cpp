// A list batch of 500 symbols for an account logged on to the in-process simulated executor
// over loopback: from Send to the last order record's arrival at the simulator, once with
// every quote known and once with every symbol's level 1 arriving after Send (the replies
// handed over in a row); and the confirmation's cost column (a fork per account, each order
// added to it) over one account. Manual time; the orders are cancelled outside the figures.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "bench/accounts/LoopbackAccount.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/support/FakeOrderEntryOutlet.h"
#include "ui/orderentry/LOEOrderConfirm.h"
#include "ui/watchlist/ListCommandLauncher.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::TradingMonitor;
using nborders::Order;
using nborders::SymData;
using nborders::general;

using nbui::watchlist::ListCommandLauncher;
using nbconfig::LOECommand;
using nbconfig::QVConfig;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbmarketdata::Quote;

namespace {

using namespace accountsbench;
// Used as the batch size, the number of replies and the number of arrivals waited for. It has to
// stay within the ListOrderLimit of 1000 set in Bench.
constexpr int kLines = 500;

// Gives L1000 to L1499 for the 500 lines, so an index always leads back to the same symbol in the
// quotes, the batch and the replies.
std::string Name(int i) { return "L" + std::to_string(1000 + i); }

struct Bench : LoopbackAccount {
  Bench()
      : LoopbackAccount([this](const std::string& line) {
          // Runs for each line the simulator reports; empty lines and those not starting with 'R'
          // leave the count that Run waits on unchanged.
          if (!line.empty() && line[0] == 'R') arrivals.Add();
        }) {
    // The global points into this object, so the destructor clears it before the config member is
    // destroyed.
    QVConfig::current = &config;
    TradingMonitor::ConfigConnected() = [] { return true; };  // a configuration session taken as open
    account->maxOrderShares = account->maxOrderShares2 = 1 << 30;
    account->config->Trading().OddLotsTradingPermission.Set(true, false);
    services.log = [this](const std::string& c, const std::string& t) {
      if (c != "ListCommandLauncher") sink += c + "|" + t + "\n";
    };
    config.Trading().LOEConfirm.Set(false, false);
    config.Trading().ListOrderLimit.Set(1000u, false);
  }
  ~Bench() {
    QVConfig::current = nullptr;
  }
  void Known(bool on) {
    quotes.clear();
    for (int i = 0; i < kLines; ++i) {
      auto q = nbmarketdata::NoSessionMarketData().Quotes().Get(Name(i), on);
      if (!q) continue;
      q->l1Valid = on;
      if (!on) continue;
      auto d = std::make_shared<SymData>();
      d->symbol = Name(i);
      d->valid = true;
      q->symData = d;
      q->bid = 10 + i * 0.01;
      q->ask = q->bid + 0.02;
      q->primaryMarket = "NSDQ";
      quotes.push_back(q);
    }
  }
  void CancelAll() {
    // Walks a copy, so the loop stays valid if a cancel changes the account's map, and the copied
    // pointers keep the orders alive meanwhile.
    for (auto& [key, order] : std::map<int32_t, std::shared_ptr<Order>>(account->ordersByOrderId))
      account->CancelOrder(order, general, 0);
    nbtest::PumpPending();
  }

  QVConfig config{"bench", true, nbtest::QuietSectionHosts()};
  Arrivals arrivals;
  // The batches send unconfirmed: the outlet is never asked.
  nbtest::FakeOrderEntryOutlet outlet;
  std::vector<std::shared_ptr<Quote>> quotes;
};

void Run(benchmark::State& state, bool known) {
  Bench b;
  b.Known(known);
  Percentiles p;
  LOECommand command;
  for (auto _ : state) {
    auto l = ListCommandLauncher::Create(command, nbmarketdata::NoSessionMarketData(), &b.config, nullptr, b.outlet, [] {});
    for (int i = 0; i < kLines; ++i) l->AddSymbol(Name(i), b.account.get());
    // The count runs on across iterations, so the wait is relative: with 1,000 arrived before, it
    // ends at 1,500.
    const size_t before = b.arrivals.count.load();
    const int64_t t0 = SteadyNs();
    l->Send();
    if (!known)
      for (int i = 0; i < kLines; ++i) {
        // Looked up afresh for each symbol, since the previous reply may have changed the pending
        // map.
        auto it = l->pending.find(Name(i));
        if (it == l->pending.end()) continue;
        for (auto& param : it->second) {
          auto& d = *param->marketData->impl;
          d.hasLevel1 = true;
          d.bid = 10 + i * 0.01;
          d.ask = d.bid + 0.02;
          d.primaryMarket = "NSDQ";
          auto sd = std::make_shared<SymData>();
          sd->symbol = Name(i);
          sd->valid = true;
          d.summary.symData = sd;
        }
        // The reply carries only the symbol; the figures must therefore be in the pending entries
        // before it is handed over.
        QuoteMessages::MsgRspL1 reply;
        reply.text = Name(i);
        l->HandleMessage(&reply);
      }
    if (!nbtest::PumpUntil([&] { return b.arrivals.count.load() >= before + kLines; })) {
      state.SkipWithError(("orders not sent: " + std::to_string(b.arrivals.count.load() - before) + " of " +
                           std::to_string(kLines) + " arrived")
                              .c_str());
      // SkipWithError does not leave a range-based loop by itself, and a failed batch has no time
      // to record.
      break;
    }
    // Ends at the last arrival's own time stamp, not when the pump notices it, so polling delay
    // stays out of the figure.
    const int64_t ns = b.arrivals.Last() - t0;
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    p.Add(ns);
    // Manual time already excludes the cancels; the pause keeps them out of the CPU time as well.
    state.PauseTiming();
    b.CancelAll();
    state.ResumeTiming();
  }
  state.counters["p50_ms"] = p.At(0.50) / 1000.0;
}

void BM_GoWithQuotesKnown(benchmark::State& state) { Run(state, true); }
void BM_GoWithDataArriving(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_GoWithQuotesKnown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GoWithDataArriving)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The confirmation's cost column: a fork of the account's model, each of 500 orders added.
void BM_ConfirmationCosts(benchmark::State& state) {
  Bench b;
  std::vector<std::shared_ptr<const SymData>> data;
  for (int i = 0; i < kLines; ++i) data.push_back(SymData::Make(Name(i), {}, nullptr, {}, 10, 10, 100, {}));
  for (auto _ : state) {
    // A new fork per iteration keeps the 500 added orders from piling up over iterations.
    auto fork = b.account->impl->bpModel->Fork();
    double total = 0;
    for (int i = 0; i < kLines; ++i) {
      const double before = fork->TotalRequirement();
      fork->AddOrder(true, 100, 0, data[static_cast<size_t>(i)], 10.0, 9.99, 10.01);
      // An order's cost is the rise in the fork's total, so it depends on the orders added before
      // it: totals of 0, 1,000 and 1,900 would give costs of 1,000 and 900.
      total += fork->TotalRequirement() - before;
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ConfirmationCosts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
