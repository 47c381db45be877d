// The order checks alone: Account::PlaceOrder of one priced buy for an account logged on to
// the in-process simulated executor over loopback, holding 10, 1,000 and 10,000 positions
// with one working order each in its buying-power model (the what-if fork copies the model).
// Beside it, in the same run, the fork of the same model with the order added, and the
// SendOrder call (short sale management off) that wraps the placement. Manual time: each
// call alone, p50/p99 as counters; the link's writes are drained between calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "bench/accounts/LoopbackAccount.h"

using nbaccounts::Account;
using nbaccounts::OrderRequest;
using nbaccounts::SendResults;
using nborders::Order;
using nborders::OrderArgs;
using nborders::SymData;

namespace {

using namespace accountsbench;

std::shared_ptr<const SymData> Valid(const std::string& symbol) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  d->valid = true;
  d->exchange = "Q";
  return d;
}

// A logged-on account holding `holdings` positions, each with one working buy in the
// account's model and in the position.
struct Bench : LoopbackAccount {
  explicit Bench(int holdings) {
    Account& a = *account;
    for (int i = 0; i < holdings; ++i) {
      auto data = Valid("S" + std::to_string(i));
      auto position = a.GetOrCreatePosition(data);
      OrderArgs args;
      args.account = &a;
      args.orderId = 1'000'000 + i;
      args.symData = data;
      args.symbol = data->symbol;
      args.shares = 100;
      args.price = 10.0;
      position->AddActiveOrder(std::make_shared<Order>(args));
      a.impl->bpModel->AddOrder(true, 100, args.orderId, data, 9.99, 10.01, 10.0);
      if (i % 256 == 255) nbtest::PumpPending();  // the connection's pings
    }
  }
  OrderRequest Request() {
    OrderRequest r;
    r.link = account->CurrentLink();
    r.symbol = "IBM";
    r.route = "ARCA#ARCA";
    r.price = 1.00;
    r.bid = 0.99;
    r.ask = 1.01;
    r.shares = 100;
    r.side = 'B';
    r.symData = ibm;
    return r;
  }

  std::shared_ptr<const SymData> ibm = Valid("IBM");
};

void Report(benchmark::State& state, Percentiles& p) {
  state.counters["p50_us"] = p.At(0.50);
  state.counters["p99_us"] = p.At(0.99);
}

void BM_PlaceOrder(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  Percentiles p;
  int n = 0;
  for (auto _ : state) {
    OrderRequest r = b.Request();
    std::shared_ptr<Order> order;
    const int64_t t0 = SteadyNs();
    int32_t code = b.account->PlaceOrder(r, order);
    const int64_t t1 = SteadyNs();
    if (code != 0) {
      state.SkipWithError(("order refused: " + std::to_string(code) + " " + b.sink).c_str());
      break;
    }
    p.Add(t1 - t0);
    state.SetIterationTime(static_cast<double>(t1 - t0) / 1e9);
    if (++n % 8 == 0) nbtest::PumpPending();
  }
  Report(state, p);
}

void BM_SendOrder(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  Percentiles p;
  int n = 0;
  for (auto _ : state) {
    OrderRequest r = b.Request();
    const int64_t t0 = SteadyNs();
    SendResults results = b.account->SendOrder(r);
    const int64_t t1 = SteadyNs();
    if (results.empty() || results[0].first != 0) {
      state.SkipWithError(("order refused: " + b.sink).c_str());
      break;
    }
    p.Add(t1 - t0);
    state.SetIterationTime(static_cast<double>(t1 - t0) / 1e9);
    if (++n % 8 == 0) nbtest::PumpPending();
  }
  Report(state, p);
}

// Baseline: the what-if part that grows with the model.
void BM_ModelForkWithOrder(benchmark::State& state) {
  Bench b(static_cast<int>(state.range(0)));
  Percentiles p;
  int32_t number = 0;
  for (auto _ : state) {
    const int64_t t0 = SteadyNs();
    auto fork = b.account->impl->bpModel->Fork();
    fork->AddOrder(true, 100, ++number, b.ibm, 0.99, 1.01, 1.00);
    benchmark::DoNotOptimize(fork->InUseFigure());
    fork.reset();
    const int64_t t1 = SteadyNs();
    p.Add(t1 - t0);
    state.SetIterationTime(static_cast<double>(t1 - t0) / 1e9);
  }
  Report(state, p);
}

}  // namespace

BENCHMARK(BM_ModelForkWithOrder)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(2000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_PlaceOrder)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(2000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_SendOrder)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(2000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);

BENCHMARK_MAIN();
