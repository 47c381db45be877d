#pragma once
// The sending benchmarks' desk: an account logged on to its simulator over loopback, holding
// `holdings` positions and as many working orders, each order record's arrival at the
// simulator stamped; the one open order of a symbol cancelled between sends; and the
// baseline, the same ready create record written on the same connection, measured between
// the sends so that both see the same machine (the account did not place them and books none;
// the simulator keeps them resting). The executor connection has a thread of its own, as in
// the program.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/SymData.h"
#include "bench/accounts/LoopbackAccount.h"
#include "net/InternalMessages.h"
#include "runtime/Message.h"

namespace accountsbench {

// A quote with a valid inside and its symbol data, listed on "Q".
inline std::shared_ptr<nbmarketdata::Quote> FillBenchQuote(std::shared_ptr<nbmarketdata::Quote> q, const std::string& symbol) {
  q->bid = q->visibleBid = 9.99;
  q->ask = q->visibleAsk = 10.01;
  q->low = 9.5;
  q->l1Valid = true;
  q->listingMarket = "Q";
  auto d = std::make_shared<nborders::SymData>();
  d->symbol = symbol;
  d->valid = true;
  d->exchange = "Q";
  q->symData = d;
  return q;
}
inline std::shared_ptr<nbmarketdata::Quote> BenchQuote(const std::string& symbol) {
  return FillBenchQuote(std::make_shared<nbmarketdata::Quote>(nbmarketdata::NoSessionMarketData(), symbol), symbol);
}
// The quote registry's quote of the symbol, filled as above: the one a position attaches to,
// as the montage's quote is in the program.
inline std::shared_ptr<nbmarketdata::Quote> RegistryQuote(const std::string& symbol) {
  return FillBenchQuote(nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true), symbol);
}

// The executor connection on a thread of its own, as the program runs it; with
// NB_WIRE_EXECUTOR_ON_BENCH_THREAD=1 on the benchmark's thread (the rows measured so up to
// 2026-12-29: the record then waits for the command's whole run, the work after the send too).
inline nbrt::StrandPtr WireExecutorStrand() {
  if (const char* e = std::getenv("NB_WIRE_EXECUTOR_ON_BENCH_THREAD"); e && *e == '1') return Rt().strand;
  static nbrt::StrandPtr own = nbrt::Strand::Create(nbrt::WindowThreadPort::Create(nbrt::AppRuntime::AppGroup(), nbrt::PortService::OwnThread));
  return own;
}

struct WireBook {
  Arrivals arrivals;
  LoopbackAccount loop{[this](const std::string& line) {
                         if (!line.empty() && line[0] == 'R') arrivals.Add();
                       },
                       WireExecutorStrand()};
  nbaccounts::Account& a = *loop.account;

  explicit WireBook(int holdings) {
    for (int i = 0; i < holdings; ++i) a.ApplyMockPosition("S" + std::to_string(i), 10.0 + i % 50, 100);
    for (int i = 0; i < holdings; ++i) {
      nbaccounts::OrderFactory::MakePendingOrder(BenchQuote("S" + std::to_string(i)), &a, "ARCA", 1.00, 100, 'B', 99999, 'Y', 0,
                                     "", 0, ' ', "", 0, "Unset", "Unset")
          ->Send();
      if (i % 256 == 255) nbtest::PumpUntil([&] { return arrivals.count.load() >= static_cast<size_t>(i + 1); });
    }
    nbtest::PumpUntil([&] { return arrivals.count.load() >= static_cast<size_t>(holdings); });
    // Every starting order booked before the first send: a late booking is none of a send's.
    nbtest::PumpUntil([&] { return a.activeOrders.size() >= static_cast<size_t>(holdings); });
    nbtest::PumpPending();
  }

  bool WaitForArrival(size_t before) {
    return nbtest::PumpUntil([&] { return arrivals.count.load() > before; });
  }
  // The symbol's order booked under its executor key, else none. Looked up through the
  // symbol's position (a walk of every working order while polling would take the cores from
  // the sends measured beside it).
  std::shared_ptr<nborders::Order> BookedOrder(const std::string& symbol) {
    std::shared_ptr<nbaccounts::Position> position = a.FindPosition(symbol);
    if (!position) return nullptr;
    for (const std::shared_ptr<nborders::Order>& order : position->activeOrders) {
      if (order->key == 0) continue;
      auto it = a.activeOrders.find(order->key);
      if (it != a.activeOrders.end() && it->second == order) return order;
    }
    return nullptr;
  }
  // Outside the figures: the symbol's order is cancelled, so the book keeps its size. Both
  // waits follow that one order.
  const char* CancelOpen(const std::string& symbol) {
    std::shared_ptr<nborders::Order> order;
    if (!nbtest::PumpUntil([&] { return (order = BookedOrder(symbol)) != nullptr; }))
      return "the sent order was not booked";
    nbaccounts::OrderFactory::MakePendingCancel(order, nborders::general)->Send();
    const int32_t key = order->key;
    if (!nbtest::PumpUntil([&] {
          auto it = a.activeOrders.find(key);
          return it == a.activeOrders.end() || it->second != order;
        }))
      return "the sent order was not cancelled";
    return nullptr;
  }
  // One ready create record of the symbol written on the same connection: nanoseconds to its
  // arrival; -1 when it did not arrive.
  int64_t ReadyRecord(int32_t referenceId, const std::string& symbol) {
    using namespace nborders::ExecutorMessages;
    auto p = MsgReqCreateOrder::Make("ACCT1");
    auto* m = static_cast<MsgReqCreateOrder*>(const_cast<nbrt::Message*>(nbnet::MessageOf(p)));
    m->symbol = symbol;
    m->market = "SNET";
    m->contra = "ARCA";
    m->shares = 100;
    m->price = 10.02;
    m->timeInForce = 90;
    m->referenceId = referenceId;
    m->linkId = a.CurrentLink()->linkId;
    m->marginGroup = a.marginGroup;
    m->linkAccount = "ACCT1";
    const size_t before = arrivals.count.load();
    const int64_t t0 = SteadyNs();
    nborders::ServiceExecutor* svc = &loop.service;
    loop.serviceStrand->Post([svc, p] { svc->SendIfConnected(nbnet::MessageOf(p)); });
    if (!WaitForArrival(before)) return -1;
    const int64_t took = arrivals.Last() - t0;
    nbtest::PumpPending();  // the account hears of an order it did not place
    return took;
  }
  // Outside a send's figures: the symbol's order cancelled, then one ready record timed into
  // ready (the baseline); the fault, or nullptr.
  const char* CancelThenReady(const std::string& symbol, int32_t referenceId, Percentiles& ready) {
    if (const char* error = CancelOpen(symbol)) return error;
    const int64_t took = ReadyRecord(referenceId, symbol);
    if (took < 0) return "the ready record did not arrive";
    ready.Add(took);
    return nullptr;
  }
};

}  // namespace accountsbench
