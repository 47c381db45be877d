// The account's intake queue: one pump releasing 10,000 order pending replies that waited
// behind a dependency, beside the same replies processed directly in the same run; a storm of
// arrivals that look at later ones, behind a dependency that waits.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/DependencyQueue.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/ExecutorMessages.h"
#include "net/InternalMessages.h"
#include "runtime/AppRuntime.h"
#include "runtime/Message.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::BuildMessage;

using nbaccounts::Account;
using nbaccounts::DependencyQueue;
using nbaccounts::SymDataRequest;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::MessageOf;
using nbrt::AppRuntime;

namespace nb_adt = nbcommon::nb_adt;

namespace {

using namespace ExecutorMessages;

constexpr int kMessages = 10000;

// Holds the queue until released.
struct Gate final : DependencyQueue::Dependency, nb_adt::algebra_case<DependencyQueue::Dependency, Gate> {
  bool open = false;
  bool IsReady() override { return open; }
  void Handle() override {}
};

struct Fixture {
  Fixture() {
    static bool attached = [] {
      AppRuntime::AttachMainThread();
      return true;
    }();
    (void)attached;
    services.log = [](const std::string&, const std::string&) {};
    account = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "BENCH", false);
    for (int i = 0; i < kMessages; ++i) {
      auto p = NBPtr::buffer_ptr::Adopt(BuildMessage<MsgRspOrderPending>());
      const_cast<MsgRspOrderPending*>(static_cast<const MsgRspOrderPending*>(MessageOf(p)))->linkNumber = i + 1;
      messages.push_back(std::move(p));
    }
  }
  nbtest::FakeAccountServices services;
  std::unique_ptr<Account> account;
  std::vector<NBPtr::buffer_ptr> messages;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_PumpReleases10000Queued(benchmark::State& state) {
  Fixture& f = Shared();
  Account& a = *f.account;
  DependencyQueue& q = *a.impl->dependencyQueue;
  for (auto _ : state) {
    state.PauseTiming();
    a.configSequence = 0;
    auto gate = std::make_shared<Gate>();
    q.Add(gate);
    for (auto& p : f.messages) a.HandleMessage(MessageOf(p));  // each queued behind the gate
    gate->open = true;
    state.ResumeTiming();
    q.Pump();
    benchmark::DoNotOptimize(a.configSequence);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_PumpReleases10000Queued)->Unit(benchmark::kMicrosecond);

void BM_Queue10000BehindAGate(benchmark::State& state) {
  Fixture& f = Shared();
  Account& a = *f.account;
  DependencyQueue& q = *a.impl->dependencyQueue;
  for (auto _ : state) {
    auto gate = std::make_shared<Gate>();
    q.Add(gate);
    for (auto& p : f.messages) a.HandleMessage(MessageOf(p));
    state.PauseTiming();
    a.configSequence = 0;
    gate->open = true;
    q.Pump();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_Queue10000BehindAGate)->Unit(benchmark::kMicrosecond);

// Waits for nothing of its own and takes no arrival over, but looks at every later one.
struct Watcher final : DependencyQueue::Dependency, nb_adt::algebra_case<DependencyQueue::Dependency, Watcher> {
  bool IsInterceptor() override { return true; }
  void Handle() override {}
};

// A storm of arrivals that each look at later ones (as fills waiting for their symbol's data
// do), queued behind a dependency that waits: each arrival is shown to all waiting before it.
void BM_QueueInterceptorsBehindAGate(benchmark::State& state) {
  Fixture& f = Shared();
  DependencyQueue& q = *f.account->impl->dependencyQueue;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto gate = std::make_shared<Gate>();
    q.Add(gate);
    for (int i = 0; i < n; ++i) q.Add(std::make_shared<Watcher>());
    state.PauseTiming();
    gate->open = true;
    q.Pump();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_QueueInterceptorsBehindAGate)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// Baseline: the same replies processed at once.
void BM_Process10000Directly(benchmark::State& state) {
  Fixture& f = Shared();
  Account& a = *f.account;
  for (auto _ : state) {
    a.configSequence = 0;
    for (auto& p : f.messages) a.ProcessOrderMessage(MessageOf(p), 0.0, SymDataRequest::kNoPrice, nullptr);
    benchmark::DoNotOptimize(a.configSequence);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_Process10000Directly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
