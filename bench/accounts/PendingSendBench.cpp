// Command to wire: a confirmed pending order from PendingNormalOrder::Send to its record's
// arrival at the in-process simulated executor over loopback (one steady clock), for accounts
// holding 10, 1,000 and 10,000 positions and as many working orders; beside it, the same
// ready create request written on the same connection. Reports p50/p99 of both, the
// synchronous part (the pending order through SendOrder and PlaceOrder to the link) and the
// codec's "timeorder" figure (command entry to the record's write).
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "Business/orders/SymData.h"
#include "bench/accounts/LoopbackAccount.h"
#include "net/InternalMessages.h"
#include "runtime/Message.h"
#include "runtime/TextHelpers.h"

using nbrt::Message;

using nbaccounts::Account;
using nborders::ServiceExecutor;
using nborders::ServiceExecutorDetails;
using nborders::SymData;
namespace OrderFactory = nbaccounts::OrderFactory;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::MessageOf;

using nbrt::ParseDouble;

using nbmarketdata::Quote;

namespace {

using namespace ExecutorMessages;
using namespace accountsbench;

void BM_PendingOrderCommandToWire(benchmark::State& state) {
  const int holdings = static_cast<int>(state.range(0));
  Runtime& rt = Rt();
  std::vector<int64_t> timeorder;
  ServiceExecutorDetails::SetLogSink([&timeorder](const std::string& c, const std::string& t, bool) {
    if (c == "timeorder") timeorder.push_back(static_cast<int64_t>(ParseDouble(t) * 1e9));
  });
  // The account's and the application's logs are written, into memory.
  Arrivals arrivals;
  LoopbackAccount loop([&arrivals](const std::string& line) {
    if (!line.empty() && line[0] == 'R') arrivals.Add();
  });
  Account& a = *loop.account;
  ServiceExecutor& service = loop.service;

  // Positions and working orders (resting at the simulator, far from any liquidity).
  for (int i = 0; i < holdings; ++i) a.ApplyMockPosition("S" + std::to_string(i), 10.0 + i % 50, 100);
  auto quoteOf = [](const std::string& symbol) {
    auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), symbol);
    q->bid = 9.99;
    q->ask = 10.01;
    auto d = std::make_shared<SymData>();
    d->symbol = symbol;
    d->valid = true;
    d->exchange = "Q";
    q->symData = d;
    return q;
  };
  for (int i = 0; i < holdings; ++i) {
    auto q = quoteOf("S" + std::to_string(i));
    OrderFactory::MakePendingOrder(q, &a, "ARCA", 1.00, 100, 'B', 99999, 'Y', 0, "", 0, ' ', "", 0, "Unset",
                                   "Unset")
        ->Send();
    if (i % 256 == 255) nbtest::PumpUntil([&] { return arrivals.count.load() >= static_cast<size_t>(i + 1); });
  }
  nbtest::PumpUntil([&] { return arrivals.count.load() >= static_cast<size_t>(holdings); });
  nbtest::PumpPending();

  state.counters["positions"] = static_cast<double>(a.positions.size());
  state.counters["orders_booked"] = static_cast<double>(a.ordersByOrderId.size() + a.activeOrders.size());
  auto quote = quoteOf("IBM");
  Percentiles wire, call, ready, probe;
  std::string lastRecord;
  timeorder.clear();
  for (auto _ : state) {
    auto pending = OrderFactory::MakePendingOrder(quote, &a, "ARCA", 1.00, 100, 'B', 99999, 'Y', 0, "", 0, ' ', "",
                                                  0, "Unset", "Unset");
    const size_t before = arrivals.count.load();
    const int64_t t0 = SteadyNs();
    pending->Send();
    const int64_t t1 = SteadyNs();
    nbtest::PumpUntil([&] { return arrivals.count.load() > before; });
    wire.Add(arrivals.Last() - t0);
    call.Add(t1 - t0);
    if (pending->Results().empty() || !pending->Results()[0].second) state.SkipWithError("order refused");
  }
  for (int64_t ns : timeorder) probe.Add(ns);

  // The same ready request on the same connection.
  const int iterations = static_cast<int>(state.iterations());
  for (int i = 0; i < iterations; ++i) {
    auto p = MsgReqCreateOrder::Make("ACCT1");
    auto* m = static_cast<MsgReqCreateOrder*>(const_cast<Message*>(MessageOf(p)));
    m->symbol = "IBM";
    m->market = "SNET";
    m->contra = "ARCA";
    m->shares = 100;
    m->price = 1.0;
    m->timeInForce = 99999;
    m->referenceId = 900000 + i;
    m->linkId = a.CurrentLink()->linkId;
    m->marginGroup = a.marginGroup;
    m->linkAccount = "ACCT1";
    const size_t before = arrivals.count.load();
    const int64_t t0 = SteadyNs();
    ServiceExecutor* svc = &service;
    rt.strand->Post([svc, p] { svc->SendIfConnected(MessageOf(p)); });
    nbtest::PumpUntil([&] { return arrivals.count.load() > before; });
    ready.Add(arrivals.Last() - t0);
  }

  state.counters["p50_us"] = wire.At(0.50);
  state.counters["p99_us"] = wire.At(0.99);
  state.counters["send_call_p50_us"] = call.At(0.50);
  state.counters["send_call_p99_us"] = call.At(0.99);
  state.counters["timeorder_p50_us"] = probe.At(0.50);
  state.counters["timeorder_p99_us"] = probe.At(0.99);
  state.counters["ready_p50_us"] = ready.At(0.50);
  state.counters["ready_p99_us"] = ready.At(0.99);

  ServiceExecutorDetails::SetLogSink(nullptr);
}

}  // namespace

BENCHMARK(BM_PendingOrderCommandToWire)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(10000)->UseRealTime()->Unit(
    benchmark::kMicrosecond);

BENCHMARK_MAIN();
