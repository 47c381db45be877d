// A custom command pressed for a window group, from the command manager to the send of its
// pending order (a recording sink in place of the account's link): nanoseconds and heap
// allocations per run, beside the order layer alone making and sending the same order.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/TestGroups.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "runtime/AppRuntime.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "ui/frame/groups/Group.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;

using nbaccounts::ConfirmationList;
using nbaccounts::OrderDesc;
using nbaccounts::PendingOrder;
using nborders::SymData;
namespace OrderFactory = nbaccounts::OrderFactory;
using nbconfig::QVConfig;
using nbmarketdata::Quote;
using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::MakeCommand;
using nbrt::AppRuntime;

namespace {
// Counts for the whole process, whichever thread allocates, so a benchmark must work with
// differences. Relaxed order is enough because the counter guards no other data.
std::atomic<uint64_t> g_allocations{0};
}  // namespace

// Replaces the global operator, so allocations inside the libraries linked into the program that
// use it count too. The default array form forwards here and is counted as well.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc may return null for a size of zero, which would look like a failure, so at least one
  // byte is requested.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory comes from malloc above, so both delete forms have to release it with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Holds the built order; its send only counts.
class RecordingPending : public PendingOrder {
 public:
  explicit RecordingPending(std::shared_ptr<PendingOrder> order) : order_(std::move(order)) {}
  void Send() override { ++sent; }
  void SendWithSecondaryPrice(double) override { ++sent; }
  const ConfirmationList& GetConfirmation() override { return order_->GetConfirmation(); }
  std::shared_ptr<OrderDesc> MakeOrderDesc() override { return order_->MakeOrderDesc(); }
  // Shared by all instances and never reset. The library may call a benchmark function several
  // times while it settles the iteration count, so the total must be compared with a value taken
  // at the start.
  static inline uint64_t sent = 0;

 private:
  std::shared_ptr<PendingOrder> order_;
};

class RecordingCustom : public CommandCustom {
 public:
  using CommandCustom::CommandCustom;
  // A copy has to stay a RecordingCustom: a plain CommandCustom copy would create unwrapped
  // orders, whose sends are neither intercepted nor counted.
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  // The base class does the full work of building the orders; each list entry is then replaced by
  // a wrapper that owns the original. This costs one extra allocation per order, which
  // BM_PendingOrderAlone pays as well.
  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<Quote>& target) override {
    PendingList list = CommandCustom::CreatePendingOrders(env, target);
    for (auto& order : list) order = std::make_shared<RecordingPending>(std::move(order));
    return list;
  }
  bool IsTraced() const override { return false; }
};

// The callbacks set in the constructor capture this, so a Desk must stay where it was built and
// not be copied or moved.
struct Desk {
  std::unique_ptr<QVConfig> config;
  std::shared_ptr<Quote> quote;
  std::shared_ptr<Group> group = std::make_shared<Group>(nbtest::TestGroups(), 4);
  nbtest::FakeCommandGroupHost groups;
  Desk() {
    // Each benchmark call builds its own Desk, but a function-local static is initialised once per
    // process, so the main thread is attached a single time.
    static bool attached = [] {
      AppRuntime::AttachMainThread();
      return true;
    }();
    (void)attached;
    config = std::make_unique<QVConfig>("bench", true, nbtest::QuietSectionHosts());
    quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    quote->bid = quote->visibleBid = 9.99;
    quote->ask = quote->visibleAsk = 10.01;
    quote->low = 9.5;
    quote->l1Valid = true;
    auto data = std::make_shared<SymData>();
    data->symbol = "IBM";
    data->valid = true;
    quote->symData = data;
    groups.focusGroup = [this] { return group; };
    groups.currentQuote = [this](const std::shared_ptr<Group>&) { return quote; };
    // Empty callbacks keep the cost of log and post output out of the figures.
    groups.Output().log = [](const std::string&, const std::string&) {};
    groups.Output().post = [](const std::string&, int, uint32_t) {};
  }
};

void BM_CustomCommandExecuteForWindow(benchmark::State& state) {
  Desk desk;
  auto command = MakeCommand<RecordingCustom>("BUY ARCA");
  command->ApplyParameterText("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90");
  // Taken after the desk is built and the parameter text is parsed, so neither counts as an
  // allocation of a run.
  const uint64_t before = g_allocations.load();
  const uint64_t sentBefore = RecordingPending::sent;
  for (auto _ : state)
    benchmark::DoNotOptimize(desk.groups.Manager().ExecuteForWindow("Key", command, desk.group, nullptr, false));
  state.counters["allocs/run"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                    benchmark::Counter::kAvgIterations);
  // A run that was refused would end early and make the timing look better than it is. 1,000
  // iterations must therefore add exactly 1,000 sends.
  if (RecordingPending::sent - sentBefore != static_cast<uint64_t>(state.iterations()))
    state.SkipWithError("not every run sent its order");
}
BENCHMARK(BM_CustomCommandExecuteForWindow);

void BM_PendingOrderAlone(benchmark::State& state) {
  Desk desk;
  const uint64_t before = g_allocations.load();
  for (auto _ : state) {
    // The price 10.02 is the desk's ask of 10.01 plus the 0.01 that the custom command carries as
    // THROUGH; 200 shares and 90 also match its text.
    auto order = std::make_shared<RecordingPending>(OrderFactory::MakePendingOrder(
        desk.quote, nullptr, "ARCA", 10.02, 200, 'B', 90, 'Y', 0, "", 0, ' ', "", 0, "Unset", "Unset"));
    order->Send();
    benchmark::DoNotOptimize(order);
  }
  state.counters["allocs/run"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before),
                                                    benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PendingOrderAlone);

}  // namespace
