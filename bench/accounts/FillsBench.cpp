// Fills end to end in the account: executor lines read by the codec, taken in by the
// account's intake, booked on the order, the position and the buying-power model; with the
// account's log lines written and dropped, beside reading the same lines alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/accounts/ExecutorBenchSetup.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/DependencyQueue.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ServiceExecutor.h"
#include "Business/orders/ServiceExecutorDetails.h"
#include "Business/orders/SymData.h"
#include "net/InternalMessages.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;
using nborders::SymbolDataTable;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::MessageOf;

namespace {

using namespace ExecutorMessages;
using benchexec::Place;

// Lines per round; being even, it splits them equally, 500 buys and 500 sells.
constexpr int kLines = 1000;

// The base constructor runs first and puts IBM in the symbol table, which the look-up for the two
// orders below relies on.
struct Fixture : benchexec::ExecutorSetup {
  Fixture() {
    account = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "BENCH", false);
    account->OpenLog("ACCT1", 1, "pw", "", "", 0, nullptr);
    // A working buy and a working sell that the fills never finish; fills alternate.
    for (int side = 0; side < 2; ++side) {
      MsgRspOrderReceived ack;
      ack.orderKey = 500 + side;
      ack.referenceId = 0;
      ack.text = "IBM";
      // A round books 500 fills of 100 on each order, 50,000 shares out of this billion; a much
      // smaller size would be used up after fewer rounds.
      ack.shares = 1'000'000'000;
      ack.side = side ? 'S' : 'B';
      ack.price = 170.05;
      account->OnOrderSent(ack, 170, 170.1, SymbolDataTable::Find("IBM"));
    }
    for (int i = 0; i < kLines; ++i) {
      // The key must name the order of the line's own side: i = 3 gives key 501 and side S, the
      // working sell made above.
      std::string key = std::to_string(500 + i % 2);
      lines.push_back(Place(148, {{0, key}, {20, "ACCT1"}, {26, "IBM"}, {32, "100"}, {41, i % 2 ? "S" : "B"},
                                  {42, "       170.0500000000"}, {62, "ARCA"}, {72, "EXECUTED"}, {90, "R"},
                                  {101, "E" + std::to_string(i)}, {113, "IBM"}}));
    }
  }
  std::unique_ptr<Account> account;
  std::vector<std::string> lines;
};

// Built on the first call and never deleted. The benchmarks here share the one account, so its
// orders and position carry over from one run to the next.
Fixture& Shared() {
  static Fixture* f = new Fixture();
  return *f;
}

void Fills(benchmark::State& state, bool logs) {
  Fixture& f = Shared();
  Account& a = *f.account;
  // Declared before the services whose log lambda refers to it, so it is destroyed after them.
  std::string written;
  nbtest::FakeAccountServices services;
  services.debugLog = [&](const std::string& c, const std::string& t) {
    // The text is already built when this is called, so dropping it saves the appends below but
    // not the cost of making the strings.
    if (!logs) return;
    written.append(c).append(t).push_back('\n');
    // Keeps the buffer near 1 MiB however many rounds run.
    if (written.size() > (1 << 20)) written.clear();
  };
  auto& details = f.service->Details();
  for (auto _ : state) {
    state.PauseTiming();
    a.Fills().ForgetExecutionIds();  // the same ids come again each round
    state.ResumeTiming();
    for (auto& l : f.lines) {
      NBPtr::buffer_ptr m = details.parseMessage(l.data(), l.size());
      a.HandleMessage(MessageOf(m));
    }
    // Inside the timed part, so work the fills leave pending counts towards their round.
    nbtest::PumpPending();
  }
  // A fill still queued was not booked, and the time per fill would then be too low, so the run is
  // reported as an error.
  if (!a.impl->dependencyQueue->IsEmpty()) state.SkipWithError("fills left waiting");
  benchmark::DoNotOptimize(a.FindPosition("IBM")->shares);
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_FillsEndToEndLogsOn(benchmark::State& state) { Fills(state, true); }
void BM_FillsEndToEndLogsOff(benchmark::State& state) { Fills(state, false); }

// Leaves the account untouched, so no execution ids need forgetting between rounds; the end-to-end
// figures less this one give the account's share.
void BM_ParseOnly(benchmark::State& state) {
  Fixture& f = Shared();
  auto& details = f.service->Details();
  for (auto _ : state)
    for (auto& l : f.lines) {
      NBPtr::buffer_ptr m = details.parseMessage(l.data(), l.size());
      benchmark::DoNotOptimize(m);
    }
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillsEndToEndLogsOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillsEndToEndLogsOn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
