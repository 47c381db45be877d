// Order supervisors against a deep book: one super smart pass and one smart order iterator
// pass over 200 level 2 entries a side and 50 ECN entries, and the cost of one trade print
// delivered to 1,000 working stops of one symbol. Orders go to a recording road that accepts
// them at once (no account, no socket).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "commands/Stop.h"
#include "Business/accounts/Trigger07.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteDetail.h"
#include "Business/orders/Order.h"
#include "Business/quotes/QuoteMessages.h"
#include "commands/CommandTrading.h"
#include "runtime/AppRuntime.h"
#include "tests/support/FakeAccountServices.h"

using nbaccounts::EcnIteratorSettings;
using nbaccounts::OrderRequest;
using nbaccounts::RepeatingEcnOrderIterator;
using nbaccounts::SendResults;
using nbaccounts::Trigger07;
using nborders::Order;
using nborders::OrderArgs;

using nbconfig::CommandSize;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
using nbmarketdata::QuoteDetail;
using nbcommands::Command;
using nbcommands::CommandEnvironment;
using nbcommands::CommandTradingSimple;
using nbcommands::ExecutedPtr;
using nbcommands::Stop;
using nbrt::AppRuntime;

namespace {

void Attach() {
  static std::once_flag once;
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
}

// 200 offers a side one cent apart, market makers M000..M199 (the first 50 also ECNs) and 50
// ECN book levels over five ECNs.
std::shared_ptr<Quote> DeepBook() {
  auto q = nbmarketdata::NoSessionMarketData().Quotes().MakeEmpty();
  q->symbol = "IBM";
  q->bid = q->visibleBid = 9.99;
  q->ask = q->visibleAsk = 10.00;
  q->l1Valid = true;
  for (int i = 0; i < 200; ++i) {
    MMQuote ask, bid;
    ask.mmid = bid.mmid = "M" + std::to_string(1000 + i).substr(1);
    ask.price = ask.displayPrice = ask.secondPrice = 10.00 + i * 0.01;
    bid.price = bid.displayPrice = bid.secondPrice = 9.99 - i * 0.01;
    ask.size = bid.size = 300;
    ask.lots = bid.lots = 3;
    bid.isBid = true;
    q->asks.push_back(ask);
    q->bids.push_back(bid);
  }
  const char* ecns[] = {"ARCA", "ISLD", "BATS", "EDGX", "NSDQ"};
  for (int i = 0; i < 50; ++i) {
    auto& book = q->detail->directBooks[ecns[i % 5]];
    if (!book) book = std::make_shared<QuoteDetail::IntegratedBook>("IBM", ecns[i % 5]);
    const double price = 10.00 + (i / 5) * 0.01;
    book->askLevels[price] = {price, 200};
  }
  return q;
}

std::set<std::string> Allowed() {
  std::set<std::string> markets = {"ARCA", "ISLD", "BATS", "EDGX", "NSDQ"};
  for (int i = 0; i < 200; ++i) markets.insert("M" + std::to_string(1000 + i).substr(1));
  return markets;
}

struct AcceptingRoad {
  SendResults operator()(const OrderRequest& r) {
    OrderArgs args;
    args.shares = r.shares;
    args.price = r.price;
    auto o = std::make_shared<Order>(args);
    o->activeShares = r.shares;
    ++sent;
    return {{0, o}};
  }
  int64_t sent = 0;
};

// One pass, run by the order's start (one pass only; its log lines go nowhere).
void BM_SuperSmartFirstPass(benchmark::State& state) {
  Attach();
  auto quote = DeepBook();
  EcnIteratorSettings::Instance().ecns = {"ARCA", "ISLD", "BATS", "EDGX", "NSDQ"};
  nbtest::FakeAccountServices services;
  services.log = [](const std::string&, const std::string&) {};
  AcceptingRoad road;
  int64_t candidates = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto order = std::make_shared<Trigger07>(quote, "IBM", nullptr, true, 2, std::vector<std::string>{"ARCA"}, "",
                                             1.00, 2.00, 100, 0, 0, 10.00, 1'000'000);
    order->sender = [&road](const OrderRequest& r) { return road(r); };
    state.ResumeTiming();
    order->Start();
    state.PauseTiming();
    candidates += static_cast<int64_t>(order->Plan().candidates.size());
    order.reset();
    state.ResumeTiming();
  }
  state.counters["candidates"] = benchmark::Counter(static_cast<double>(candidates) / state.iterations());
}

void BM_SmartIterate(benchmark::State& state) {
  Attach();
  auto quote = DeepBook();
  const auto allowed = Allowed();
  AcceptingRoad road;
  int64_t before = road.sent;
  for (auto _ : state) {
    state.PauseTiming();
    RepeatingEcnOrderIterator it(nullptr, quote, 12.00, 1'000'000, true, allowed, {}, "[T]", 0, 0);
    it.sender = [&road](const OrderRequest& r) { return road(r); };
    state.ResumeTiming();
    benchmark::DoNotOptimize(it.Iterate());
  }
  state.counters["orders"] = benchmark::Counter(static_cast<double>(road.sent - before) / state.iterations());
}

// The recording road alone taking the same 250 orders (its share of the pass above).
void BM_RoadAlone(benchmark::State& state) {
  Attach();
  AcceptingRoad road;
  OrderRequest r;
  r.symbol = "IBM";
  r.shares = 300;
  r.price = 10.00;
  for (auto _ : state)
    for (int i = 0; i < 250; ++i) benchmark::DoNotOptimize(road(r));
}

// Baseline: the 250 (price, size) entries of the same book sorted best first.
void BM_SortTheSameEntries(benchmark::State& state) {
  std::vector<std::pair<double, int>> entries;
  for (int i = 0; i < 200; ++i) entries.push_back({10.00 + i * 0.01, 300});
  for (int i = 0; i < 50; ++i) entries.push_back({10.00 + (i / 5) * 0.01, 200});
  for (auto _ : state) {
    auto copy = entries;
    std::stable_sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}

class Idle : public CommandTradingSimple {
 public:
  bool RequiresTarget() const override { return false; }
  bool RequiresOrders() const override { return false; }
  std::shared_ptr<Command> Clone() const override { return std::make_shared<Idle>(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override { return nullptr; }
};

void BM_PrintToThousandStops(benchmark::State& state) {
  Attach();
  auto quote = nbmarketdata::NoSessionMarketData().Quotes().MakeEmpty();
  quote->symbol = "IBM";
  quote->last = 10.00;
  auto command = std::make_shared<Idle>();
  command->Init();
  command->SetSize1(CommandSize(2, 100));
  std::vector<std::shared_ptr<Stop>> stops;
  for (int i = 0; i < 1000; ++i)
    stops.push_back(std::make_shared<Stop>(quote, nullptr, 20.00 + i * 0.01, 0, 0.5, command, 28800, false, nullptr));
  QuoteMessages::MsgRspTRADEUpdate print;
  print.flags = 1;
  int i = 0;
  for (auto _ : state) {
    print.price = 10.00 + (i++ % 50) * 0.01;  // below every stop: none fires
    for (auto& s : stops) s->HandleMessage(&print);
  }
  state.counters["per stop"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Baseline: the same prints compared with 1,000 stop prices in a plain array.
void BM_PrintAgainstThousandPrices(benchmark::State& state) {
  std::vector<double> levels;
  for (int i = 0; i < 1000; ++i) levels.push_back(20.00 + i * 0.01);
  int i = 0, hits = 0;
  for (auto _ : state) {
    const double price = 10.00 + (i++ % 50) * 0.01;
    for (double l : levels) hits += price >= l - 0.00000001;
    benchmark::DoNotOptimize(hits);
  }
}

BENCHMARK(BM_SuperSmartFirstPass);
BENCHMARK(BM_SmartIterate);
BENCHMARK(BM_RoadAlone);
BENCHMARK(BM_SortTheSameEntries);
BENCHMARK(BM_PrintToThousandStops);
BENCHMARK(BM_PrintAgainstThousandPrices);

}  // namespace

BENCHMARK_MAIN();
