// The check and send of a four-leg option order for an account of 500 positions logged on to
// the in-process simulated executor over loopback: from the posted check (fork, legs applied,
// requirement twice, trading monitor per leg) to the last leg record's arrival at the
// simulator. Manual time, p50/p99 as counters; each order is cancelled outside the figures.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/MarketData.h"
#include "bench/accounts/LoopbackAccount.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Observer;

using nbaccounts::Account;
using nborders::OptionInfo;
using nborders::Order;
using nborders::RootInfo;
using nborders::SymData;
using nborders::general;

using nbconfig::BPCalcParameters;
namespace {

using namespace accountsbench;
using nbcomplexorders::ComplexOrderHooks;
using nbcomplexorders::ComplexOrderLeg;

// Builds the contract terms a leg is checked against. Each call makes its own root object, so
// options of one order share the root text "XYZ" but not the object, and type and putCall are set
// to the same letter.
std::shared_ptr<OptionInfo> Option(const std::string& symbol, char type, double strike) {
  auto root = std::make_shared<RootInfo>();
  root->root = root->underlying = "XYZ";
  auto o = std::make_shared<OptionInfo>();
  o->symbol = symbol;
  o->underlierSymbol = "XYZ";
  o->strike = strike;
  o->type = o->putCall = type;
  o->root = root;
  // The product is 10^16. The LL suffixes keep it in 64 bits, as an int would overflow.
  o->expiry = 1'000'000'000LL * 10'000'000LL;
  return o;
}

// The quote is written straight into the leg's data, with both "has" flags raised by hand. A bid
// of 5.0 gives an ask of 5.1 and a last of 5.05.
ComplexOrderLeg Leg(const std::string& symbol, char type, double strike, char side, double bid) {
  ComplexOrderLeg leg(nbmarketdata::NoSessionMarketData(), symbol, side, 1, 0);
  auto& d = *leg.marketData->impl;
  d.hasLevel1 = d.hasTrades = true;
  d.bid = bid;
  d.ask = bid + 0.1;
  d.last = bid + 0.05;
  d.optionInfo = Option(symbol, type, strike);
  return leg;
}

struct Bench : LoopbackAccount {
  explicit Bench(int holdings)
      : LoopbackAccount([this](const std::string& line) {
          // Only lines that begin with 'C' count as arrivals. The empty test must come first, as
          // line[0] is read after it.
          if (!line.empty() && line[0] == 'C') arrivals.Add();
        }) {
    Account& a = *account;
    // The current parameters are copied, changed and set as a new object, so nobody holding the
    // old pointer sees them change.
    auto parameters = std::make_shared<BPCalcParameters>(*a.impl->CalcParameters());
    parameters->optionRightsLevel = 6;  // every option strategy allowed
    a.impl->SetCalcParameters(parameters);
    SymData::Make("XYZ", {}, nullptr, {}, 50, 50, 100, {});
    for (int i = 0; i < holdings; ++i) {
      auto data = SymData::Make("S" + std::to_string(i), {}, nullptr, {}, 10, 10, 100, {});
      a.GetOrCreatePosition(data);
      // The third argument differs for each holding: 2,000,000 to 2,000,499 when there are 500.
      a.impl->bpModel->AddOrder(true, 100, 2'000'000 + i, data, 9.99, 10.01, 10.0);
      // Work queued by the set-up is pumped after each 256 holdings. With 500 this happens once,
      // at i = 255.
      if (i % 256 == 255) nbtest::PumpPending();
    }
    // The trader's settings, read through the account's services: no confirmations.
    config.Init();
    config.Trading().OptionsConfirm.value = config.Trading().ChainConfirm.value =
        config.Trading().SellToOpenConfirm.value = false;
    // The lambda hands out a pointer to this object's config, so it must not outlive the Bench;
    // the destructor clears it.
    nbtest::PlainAccountServices().userConfig = [this] { return &config; };
    // The launcher's calls on its account, held to be run in the figures.
    account->delayedPoster = [this](std::function<void()> fn, int64_t delay) {
      // Calls with no delay are kept in order until the benchmark runs them. Calls with a delay
      // are dropped, so no timer work enters a pass.
      if (delay == 0) posted.push_back(std::move(fn));
    };
  }
  // The body runs before the members are destroyed, so the services let go of config while it
  // still exists.
  ~Bench() {
    ComplexOrderHooks::Instance().Reset();
    nbtest::PlainAccountServices().userConfig = nullptr;
  }

  Arrivals arrivals;
  std::vector<std::function<void()>> posted;
  nbconfig::QVConfig config{"bench", false, nbtest::QuietSectionHosts()};
};

void BM_CheckAndSendFourLegs(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  Percentiles p;
  for (auto _ : state) {
    auto l = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(0, "XYZ", b.account.get(), nullptr);
    l->SetParentTerms('B', 1, 1.00, "ARCA", 99999, "", 0, false);
    // The legs form a call condor with strikes 5 apart: 45 and 60 bought, 50 and 55 sold.
    l->AddMarketData(Leg("!XYZ/260116C45", 'C', 45, 'B', 5.0));
    l->AddMarketData(Leg("!XYZ/260116C50", 'C', 50, 'S', 2.0));
    l->AddMarketData(Leg("!XYZ/260116C55", 'C', 55, 'S', 0.8));
    l->AddMarketData(Leg("!XYZ/260116C60", 'C', 60, 'B', 0.3));
    l->Send();
    // The count is read before the held calls run, since records may arrive as soon as they do.
    const size_t before = b.arrivals.count.load();
    std::vector<std::function<void()>> check;
    // The swap leaves b.posted empty. Calls posted while the check runs go there and don't disturb
    // the vector being walked.
    check.swap(b.posted);
    const int64_t t0 = SteadyNs();
    for (auto& fn : check) fn();
    // Five records are awaited, one more than the four legs.
    if (!nbtest::PumpUntil([&] { return b.arrivals.count.load() >= before + 5; })) {
      state.SkipWithError(("order not sent: " + b.sink).c_str());
      break;
    }
    // The end is the time noted at the last arrival, not the time now, so the wait loop's own
    // delay stays out of the figure.
    const int64_t ns = b.arrivals.Last() - t0;
    // Manual time is given in seconds: 250,000 ns becomes 0.00025.
    state.SetIterationTime(static_cast<double>(ns) / 1e9);
    p.Add(ns);
    state.PauseTiming();
    for (auto& fn : std::exchange(b.posted, {})) fn();
    // The loop walks a copy of the map, because a cancel may change the account's own map and
    // upset the iteration.
    for (auto& [key, order] : std::map<int32_t, std::shared_ptr<Order>>(b.account->ordersByOrderId))
      b.account->CancelOrder(order, general, 0);
    nbtest::PumpPending();
    state.ResumeTiming();
  }
  state.counters["p50_us"] = p.At(0.50);
  state.counters["p99_us"] = p.At(0.99);
}
// The count is fixed at 300 passes, so p99 rests on about the three slowest orders.
BENCHMARK(BM_CheckAndSendFourLegs)->Arg(500)->UseManualTime()->Iterations(300);

}  // namespace

BENCHMARK_MAIN();
