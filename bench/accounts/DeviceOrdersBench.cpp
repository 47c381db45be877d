// Another device's orders on one underlier: N create-order records of link 9, each followed by
// its acknowledgement, taken in by a fresh account in multi-link mode (the buying-power check
// of each, the order made, filed and acknowledged). The figure is the time per order of the
// first and of the last thousand: booking an order must not grow dearer with the orders the
// underlier already has (the last thousand at most twice the first).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/accounts/ExecutorBenchSetup.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/DependencyQueue.h"
#include "Business/accounts/Position.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/orders/SymData.h"
#include "net/InternalMessages.h"
#include "runtime/NBPtr.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;
using nborders::SymbolDataTable;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::MessageOf;

namespace {

using namespace ExecutorMessages;

// Inside quotes the orders' checks wait for, answered as soon as the bench pumps.
class AnsweringQuotes : public nbaccounts::SymDataQuotes {
 public:
  nbrt::attachment Level1StaticSubscription(const std::string&, const nbrt::Observer* o) override {
    asked.push_back(const_cast<nbrt::Observer*>(o));
    return {};
  }
  nbrt::attachment IndexStaticSubscription(const std::string&, const nbrt::Observer*) override { return {}; }
  nbrt::attachment OptionInfoSubscription(const std::string&, const nbrt::Observer*) override { return {}; }
  void Answer() {
    nbquotes::QuoteMessages::MsgRspL1 l1;
    l1.bid = l1.prevClose = 170.00;
    l1.ask = 170.10;
    std::vector<nbrt::Observer*> waiting;
    waiting.swap(asked);
    for (nbrt::Observer* o : waiting) o->HandleMessage(&l1);
  }
  std::vector<nbrt::Observer*> asked;
};

std::shared_ptr<AnsweringQuotes>& Quotes() {
  static auto* q = new std::shared_ptr<AnsweringQuotes>(std::make_shared<AnsweringQuotes>());
  return *q;
}

benchexec::ExecutorSetup& Shared() {
  static auto* s = [] {
    auto* setup = new benchexec::ExecutorSetup();
    setup->services.debugLog = [](const std::string&, const std::string&) {};
    if (std::getenv("NB_BENCH_LOG")) setup->services.log = [](const std::string& c, const std::string& t) { std::fprintf(stderr, "%s|%s\n", c.c_str(), t.c_str()); };
    setup->services.environment.multiLink = true;
    setup->service->Details().multiLink = true;
    nbaccounts::SymDataQuotes::Set(Quotes());
    return setup;
  }();
  return *s;
}

// A fresh account and the device's records: a create-order record and its acknowledgement
// for each order, buys and sells of IBM at prices around the inside.
struct DeviceDay {
  explicit DeviceDay(int orders) {
    account = std::make_unique<Account>(Shared().services, nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "DEVICE", false);
    account->OpenLog("ACCT1", 1, "pw", "", "", 0, nullptr);
    account->initialized = true;
    account->baseBP[0] = account->baseBP[2] = 1e12;
    for (int i = 1; i <= orders; ++i) {
      const bool buy = i % 2 != 0;
      const double price = buy ? 160.00 + (i % 50) * 0.01 : 180.00 + (i % 50) * 0.01;
      NBPtr::buffer_ptr create = MsgReqCreateOrder::Make("ACCT1");
      auto* c = nbnet::EditMessage<MsgReqCreateOrder>(create);
      c->symbol = "IBM";
      c->side = buy ? 'B' : 'S';
      c->price = price;
      c->bid = 170.00;
      c->ask = 170.10;
      c->shares = 100;
      c->timeInForce = nbrt::kTifDay;
      c->referenceId = i;
      c->linkId = 9;
      c->typeNumber = 2 * i - 1;
      records.push_back(std::move(create));
      char priceText[24];
      std::snprintf(priceText, sizeof priceText, "%20.4f", price);
      const std::string line = benchexec::Place(
          112, {{0, std::to_string(10'000 + i)}, {10, std::to_string(i)}, {20, "ACCT1"}, {26, "IBM"}, {34, "9"},
                {44, std::to_string(2 * i)}, {62, "ARCA"}, {72, "SENT"}, {82, "100"}, {91, buy ? "B" : "S"},
                {92, priceText}});
      NBPtr::buffer_ptr sent = Shared().service->Details().parseMessage(line.data(), line.size());
      records.push_back(std::move(sent));
    }
  }
  // Takes in orders [from, to) and answers the seconds it took.
  double Take(size_t from, size_t to) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 2 * from; i < 2 * to; ++i) {
      account->HandleMessage(MessageOf(records[i]));
      Quotes()->Answer();
    }
    nbtest::PumpPending();
    Quotes()->Answer();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::unique_ptr<Account> account;
  std::vector<NBPtr::buffer_ptr> records;
};

void BM_DeviceOrdersOnOneUnderlier(benchmark::State& state) {
  Shared();
  const int orders = static_cast<int>(state.range(0));
  double first = 0, last = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DeviceDay day(orders);
    state.ResumeTiming();
    const size_t n = static_cast<size_t>(orders);
    const double a = day.Take(0, 1000);
    day.Take(1000, n - 1000);
    const double b = day.Take(n - 1000, n);
    state.PauseTiming();
    first += a;
    last += b;
    const auto position = day.account->FindPosition("IBM");
    if (!position || day.account->ordersByKey.size() != n || day.account->activeOrders.size() != n ||
        !day.account->impl->dependencyQueue->IsEmpty())
    {
      std::fprintf(stderr, "position %d keys %zu active %zu queue %d\n", position ? 1 : 0,
                   day.account->ordersByKey.size(), day.account->activeOrders.size(),
                   day.account->impl->dependencyQueue->IsEmpty() ? 1 : 0);
      state.SkipWithError("the device's orders were not all booked");
      break;
    }
    day.account.reset();
    nbtest::PumpPending();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["us_per_order_first_1000"] = 1e6 * first / runs / 1000;
  state.counters["us_per_order_last_1000"] = 1e6 * last / runs / 1000;
  state.counters["last_over_first"] = last / first;
  state.SetItemsProcessed(state.iterations() * orders);
}

BENCHMARK(BM_DeviceOrdersOnOneUnderlier)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
