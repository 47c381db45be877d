// A fill storm on one symbol: N EXECUTED lines of one working buy read by the executor codec,
// taken in by a fresh account and booked on the order, the position's lots and the
// buying-power model, every fill adding a lot to the same position. The time per fill is the
// figure: it stays the same from the first fill to the 20,000th when booking is linear in the
// fills. The storm is also timed in its first and last fifths.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/accounts/ExecutorBenchSetup.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/DependencyQueue.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "Business/orders/SymData.h"
#include "runtime/AppRuntime.h"
#include "net/InternalMessages.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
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
using benchexec::Place;

struct Setup : benchexec::ExecutorSetup {
  Setup() {
    services.debugLog = [](const std::string&, const std::string&) {};
  }
};

Setup& Shared() {
  static Setup* s = new Setup();
  return *s;
}

// A fresh account with one working buy that the storm never finishes, and the storm's lines.
struct Storm {
  explicit Storm(int fills) {
    account = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "STORM", false);
    account->OpenLog("ACCT1", 1, "pw", "", "", 0, nullptr);
    MsgRspOrderReceived ack;
    ack.orderKey = 500;
    ack.referenceId = 0;
    ack.text = "IBM";
    ack.shares = 1'000'000'000;
    ack.side = 'B';
    ack.price = 170.05;
    account->OnOrderSent(ack, 170, 170.1, SymbolDataTable::Find("IBM"));
    for (int i = 0; i < fills; ++i)
      lines.push_back(Place(148, {{0, "500"}, {20, "ACCT1"}, {26, "IBM"}, {32, "100"}, {41, "B"},
                                  {42, "       170.0500000000"}, {62, "ARCA"}, {72, "EXECUTED"}, {90, "R"},
                                  {101, "E" + std::to_string(i)}, {113, "IBM"}}));
  }
  // Books lines [from, to) and answers the seconds it took.
  double Book(size_t from, size_t to) {
    auto& details = Shared().service->Details();
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = from; i < to; ++i) {
      NBPtr::buffer_ptr m = details.parseMessage(lines[i].data(), lines[i].size());
      account->HandleMessage(MessageOf(m));
    }
    nbtest::PumpPending();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::unique_ptr<Account> account;
  std::vector<std::string> lines;
};

void BM_FillStormOnOneSymbol(benchmark::State& state) {
  Shared();
  const int fills = static_cast<int>(state.range(0));
  double firstFifth = 0, lastFifth = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Storm storm(fills);
    state.ResumeTiming();
    const size_t fifth = static_cast<size_t>(fills) / 5;
    const double first = storm.Book(0, fifth);
    storm.Book(fifth, 4 * fifth);
    const double last = storm.Book(4 * fifth, static_cast<size_t>(fills));
    state.PauseTiming();
    firstFifth += first;
    lastFifth += last;
    const auto position = storm.account->FindPosition("IBM");
    if (!position || position->shares != 100 * fills || !storm.account->impl->dependencyQueue->IsEmpty())
      state.SkipWithError("the storm was not booked whole");
    storm.account.reset();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  const double perFifth = static_cast<double>(fills / 5);
  state.counters["us_per_fill_first_fifth"] = 1e6 * firstFifth / runs / perFifth;
  state.counters["us_per_fill_last_fifth"] = 1e6 * lastFifth / runs / perFifth;
  state.SetItemsProcessed(state.iterations() * fills);
}

BENCHMARK(BM_FillStormOnOneSymbol)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
