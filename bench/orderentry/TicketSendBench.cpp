// Send from the order ticket to order bytes on the loopback wire: the ticket's send command
// (checks, description line, command class and parameters, the after-send record) through
// CommandManager::ExecuteForWindow, the trading command's pipeline, the pending order's send,
// PlaceOrder and the executor link, to the record's arrival at the in-process simulated
// executor, stamped on the steady clock. Accounts hold 10 and 1,000 positions and as many
// working orders; each sent order is cancelled between sends, outside the figures. Beside it,
// between the sends, the same ready record written on the same connection (its order
// cancelled too).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/SymData.h"
#include "bench/accounts/WireBook.h"
#include "bench/commands/CommandDeskHooks.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "net/InternalMessages.h"
#include "runtime/Message.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::LayoutOrderEntry2;

using nbaccounts::Account;
using nbaccounts::TradingMonitor;
namespace ExecutorMessages = nborders::ExecutorMessages;
using nbconfig::QVConfig;
using nbui::orderentry::QVOrderEntryWnd2;
using nbcommands::RegisterCommandsLibrary;

using nbmarketdata::Quote;

using nborderentry::OrderEntryDefaults;

namespace {

using namespace accountsbench;
using namespace ExecutorMessages;

// A logged-on account holding `holdings` positions and working orders, and a "Limit" buy
// ticket for IBM on ARCA in group 4.
struct TicketDesk {
  WireBook book;
  Account& a = book.a;
  std::string trace;
  std::unique_ptr<QVConfig> config;
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(4);
  std::shared_ptr<Quote> quote = RegistryQuote("IBM");
  nbtest::FakeCommandGroupHost groups;
  std::unique_ptr<QVOrderEntryWnd2> ticket;

  explicit TicketDesk(int holdings) : book(holdings) {
    TradingMonitor::ConfigConnected() = [] { return true; };
    a.maxOrderShares = a.maxOrderShares2 = 1 << 30;

    RegisterCommandsLibrary();
    config = std::make_unique<QVConfig>("bench", true, nbtest::QuietSectionHosts());
    config->Init();
    HookCommandsTo(groups, group, quote, trace);

    group->SetSymbol("IBM", 0, "", nullptr);
    ticket = std::make_unique<QVOrderEntryWnd2>(nbtest::TestContext());
    QVOrderEntryWnd2& w = *ticket;
    auto layout = std::make_shared<LayoutOrderEntry2>();
    layout->groupNumber = 4;
    w.layout = layout;
    w.GroupMember::SetGroup(group);
    w.account = &a;
    w.impl->currentSymbol = "IBM";
    nbtest::PumpPending();
  }
  ~TicketDesk() {
    ticket.reset();
    nbtest::PumpPending();
    config.reset();
    TradingMonitor::ConfigConnected() = nullptr;
  }

  // The ticket as the trader left it: a 100-share "Limit" buy at 10.02 on ARCA, 90 seconds.
  void FillTicket() {
    OrderEntryDefaults& t = ticket->Ticket();
    t.symbol = "IBM";
    t.side = 'B';
    t.orderType = "Limit";
    t.route = "ARCA";
    t.price = 10.02;
    t.secondaryPrice = 0;
    t.size = t.displaySize = 100;
    t.tifSeconds = 90;
  }
  bool WaitForArrival(size_t before) { return book.WaitForArrival(before); }
  // Outside the send's figures: its order cancelled, then one ready record (the baseline).
  const char* AfterSend(int i, Percentiles& ready) { return book.CancelThenReady("IBM", 900000 + i, ready); }
};

void BM_TicketSendToWire(benchmark::State& state) {
  Rt();
  TicketDesk d(static_cast<int>(state.range(0)));
  Percentiles wire, send, link, ready;
  int sends = 0;
  for (auto _ : state) {
    d.FillTicket();
    const size_t before = d.book.arrivals.count.load();
    const int64_t t0 = SteadyNs();
    const bool built = d.ticket->SendOrder();
    const int64_t t1 = SteadyNs();
    if (!built || !d.WaitForArrival(before)) {
      state.SkipWithError(("the ticket sent no order: " + d.trace + " | " + d.book.loop.sink).c_str());
      break;
    }
    const int64_t t2 = d.book.arrivals.Last();
    wire.Add(t2 - t0);
    send.Add(t1 - t0);
    link.Add(t2 - t1);
    if (const char* error = d.AfterSend(sends++, ready)) {
      state.SkipWithError(error);
      break;
    }
  }
  state.counters["p50_us"] = wire.At(0.50);
  state.counters["p99_us"] = wire.At(0.99);
  state.counters["p999_us"] = wire.At(0.999);
  state.counters["send_p50_us"] = send.At(0.50);
  state.counters["send_p99_us"] = send.At(0.99);
  state.counters["link_p50_us"] = link.At(0.50);
  state.counters["link_p99_us"] = link.At(0.99);
  state.counters["ready_p50_us"] = ready.At(0.50);
  state.counters["ready_p99_us"] = ready.At(0.99);
}

}  // namespace

// NB_TICKET_SENDS changes the 2,000 sends of each size (a quick look).
const int kTicketSends = [] {
  const char* n = std::getenv("NB_TICKET_SENDS");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 2000;
}();
BENCHMARK(BM_TicketSendToWire)->Arg(10)->Arg(1000)->Iterations(kTicketSends)->UseRealTime()->Unit(
    benchmark::kMicrosecond);

BENCHMARK_MAIN();
