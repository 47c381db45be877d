// Hot key to order bytes on the loopback wire: a key-down message stamped on the steady clock
// through KeyboardMapping::FromMessage and Lookup (the key table's F2 bound to a stored custom
// command), CommandManager::ExecuteForWindow, the custom command's pipeline, the pending order's
// send, the account's PlaceOrder and the executor link, to the record's arrival at the
// in-process simulated executor (same clock). Accounts hold 10, 1,000 and 10,000 positions and
// as many working orders; their logs and the command trace are written, into memory. Beside
// it, between the presses, the same ready record written on the same connection (its order
// cancelled as each press's is). Also: Lookup on a
// hit and a miss, and QVConfig::Init with the whole catalogue. A second variant enters as a Qt
// key event on the offscreen platform.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include "tests/support/TestGroups.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/SymData.h"
#include "app/KeyPreTranslation.h"
#include "bench/accounts/WireBook.h"
#include "bench/commands/CommandDeskHooks.h"
#include "commands/CommandCustom.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "platform/core/WinTypes.h"
#include "net/InternalMessages.h"
#include "runtime/Message.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;
using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::Layout;
using nbui::frame::QVWnd;

using nbaccounts::Account;
using nbaccounts::TradingMonitor;
namespace ExecutorMessages = nborders::ExecutorMessages;
using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using plat::CRect;
using plat::CWnd;
using plat::MSG;
using nbui::hotbuttons::QVHotButtonsWnd;
using nbcommands::Command;
using nbcommands::CommandManager;
using nbcommands::ExecutedPtr;
using nbcommands::GetKeyCommandHooks;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

using nbapp::InstallKeyPreTranslation;

namespace {

using namespace accountsbench;
using namespace ExecutorMessages;

constexpr uint32_t kF2 = 0x71;

// The trader's configuration with the catalogue, F2 bound to a stored custom command.
struct Desk {
  std::string trace;
  std::unique_ptr<QVConfig> config;
  QVConfigCommands* section = nullptr;
  std::shared_ptr<Group> group = std::make_shared<Group>(nbtest::TestGroups(), 4);
  std::shared_ptr<Quote> quote = RegistryQuote("IBM");
  nbtest::FakeCommandGroupHost groups;

  explicit Desk(Account* account) {
    RegisterCommandsLibrary();
    config = std::make_unique<QVConfig>("bench", true, nbtest::QuietSectionHosts());
    config->Init();
    section = dynamic_cast<QVConfigCommands*>(config->Commands());
    auto custom = CommandManager::CreateCommand("Custom:BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/100,TIF:90");
    custom->SetAccount(account);
    section->UserCommands.Set({{"BuyIBM", custom}}, false);
    section->CommandMap.Set({{QVKeyStroke::Of(kF2, 0), "BuyIBM"}}, false);
    section->RebuildKeyTables();
    HookCommandsTo(groups, group, quote, trace);
    GetKeyCommandHooks().keyDown = [](uint32_t) { return false; };
  }
  ~Desk() {
    GetKeyCommandHooks() = {};
    config.reset();
  }
};

// The calling thread's processor time, and its context switches (voluntary: it waited;
// involuntary: it was put off the core).
int64_t ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
struct ThreadUsage {
  long waits = 0, preemptions = 0, faults = 0;
  bool Switched(const ThreadUsage& o) const { return waits != o.waits || preemptions != o.preemptions; }
};
ThreadUsage ThreadSwitches() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return {u.ru_nvcsw, u.ru_nivcsw, u.ru_minflt + u.ru_majflt};
}

MSG KeyDown(uint32_t vk) {
  MSG msg;
  msg.message = 0x100;
  msg.wParam = vk;
  msg.lParam = 0;
  return msg;
}

// The wire book with the trader's desk.
struct WireDesk {
  WireBook book;
  Account& a = book.a;
  std::unique_ptr<Desk> desk;

  explicit WireDesk(int holdings) : book(holdings) {
    // The configuration session counts as connected: opening orders are allowed.
    TradingMonitor::ConfigConnected() = [] { return true; };
    a.maxOrderShares = a.maxOrderShares2 = 1 << 30;
    desk = std::make_unique<Desk>(&a);
  }
  ~WireDesk() {
    desk.reset();
    TradingMonitor::ConfigConnected() = nullptr;
  }
  size_t Arrived() { return book.arrivals.count.load(); }
  bool WaitForArrival(size_t before) { return book.WaitForArrival(before); }
  int64_t LastArrival() { return book.arrivals.Last(); }
  // Outside the press's figures: its order cancelled, then one ready record (the baseline).
  const char* AfterPress(int i, Percentiles& ready) { return book.CancelThenReady("IBM", 900000 + i, ready); }
};

void ReportWire(benchmark::State& state, Percentiles& wire, Percentiles& ready) {
  state.counters["p50_us"] = wire.At(0.50);
  state.counters["p99_us"] = wire.At(0.99);
  state.counters["p999_us"] = wire.At(0.999);
  state.counters["ready_p50_us"] = ready.At(0.50);
  state.counters["ready_p99_us"] = ready.At(0.99);
  state.counters["ready_p999_us"] = ready.At(0.999);
}

void BM_HotKeyToWire(benchmark::State& state) {
  Rt();
  WireDesk w(static_cast<int>(state.range(0)));
  KeyboardMapping& main = *w.desk->config->GetKeyMap(1);
  state.counters["positions"] = static_cast<double>(w.a.positions.size());
  Percentiles wire, lookup, command, link, ready, onCpu, offCpu, unswitched;
  const MSG f2 = KeyDown(kF2);
  // NB_HOTKEY_APART: the command stage taken apart (four system calls a press beside it).
  const bool apart = std::getenv("NB_HOTKEY_APART") != nullptr;
  int presses = 0, waited = 0, preempted = 0;
  long faults = 0;
  for (auto _ : state) {
    const size_t before = w.Arrived();
    const int64_t t0 = SteadyNs();
    std::shared_ptr<Command> bound = main.FromMessage(f2, nullptr, nullptr);
    const ThreadUsage s1 = apart ? ThreadSwitches() : ThreadUsage{};
    const int64_t c1 = apart ? ThreadCpuNs() : 0;
    const int64_t t1 = SteadyNs();
    ExecutedPtr r = w.desk->groups.Manager().ExecuteForWindow("Keystroke:<F2>", bound, w.desk->group, nullptr, false);
    const int64_t t2 = SteadyNs();
    if (apart) {
      const int64_t c2 = ThreadCpuNs();
      const ThreadUsage s2 = ThreadSwitches();
      onCpu.Add(c2 - c1);
      offCpu.Add(std::max<int64_t>(0, (t2 - t1) - (c2 - c1)));
      waited += s2.waits != s1.waits;
      preempted += s2.preemptions != s1.preemptions;
      faults += s2.faults - s1.faults;
      if (!s2.Switched(s1)) unswitched.Add(t2 - t1);
    }
    if (!r || !r->GetErrorText().empty() || !w.WaitForArrival(before)) {
      state.SkipWithError(("the key sent no order: " + (r ? r->GetErrorText() : std::string("no result")) + " | " +
                           w.desk->trace + " | " + w.book.loop.sink)
                              .c_str());
      break;
    }
    const int64_t t3 = w.LastArrival();
    wire.Add(t3 - t0);
    lookup.Add(t1 - t0);
    command.Add(t2 - t1);
    link.Add(t3 - t2);
    if (const char* error = w.AfterPress(presses++, ready)) {
      state.SkipWithError(error);
      break;
    }
  }
  state.counters["orders_booked"] = static_cast<double>(w.a.ordersByOrderId.size() + w.a.activeOrders.size());
  ReportWire(state, wire, ready);
  state.counters["lookup_p50_us"] = lookup.At(0.50);
  state.counters["lookup_p99_us"] = lookup.At(0.99);
  state.counters["command_p50_us"] = command.At(0.50);
  state.counters["command_p99_us"] = command.At(0.99);
  state.counters["link_p50_us"] = link.At(0.50);
  state.counters["link_p99_us"] = link.At(0.99);
  if (!apart) return;
  // The command stage apart: its own processor time, the rest off the core, the share of
  // presses that waited or were put off the core within it, the stage of the others, its page
  // faults.
  state.counters["command_cpu_p50_us"] = onCpu.At(0.50);
  state.counters["command_cpu_p99_us"] = onCpu.At(0.99);
  state.counters["command_off_p99_us"] = offCpu.At(0.99);
  state.counters["command_waited_pct"] = presses ? 100.0 * waited / presses : 0;
  state.counters["command_preempted_pct"] = presses ? 100.0 * preempted / presses : 0;
  state.counters["command_unswitched_p99_us"] = unswitched.At(0.99);
  state.counters["command_faults_per_press"] = presses ? static_cast<double>(faults) / presses : 0;
}

// A window of the layer whose pre-translation is the key maps'.
class KeyTargetWnd : public CWnd, public QVWnd, public nb_adt::algebra_case<QVWnd, KeyTargetWnd> {
 public:
  explicit KeyTargetWnd(nbcommands::CommandManager& commands) : commands_(commands) { kindTag = Tag(); }
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
  nbcommands::CommandManager* KeyCommands() override { return &commands_; }
  BOOL PreTranslateMessage(MSG* m) override { return QVWnd::PreTranslateKeys(this, m) ? TRUE : FALSE; }

 private:
  nbcommands::CommandManager& commands_;
};

// The same press entering as a Qt key event on the offscreen platform: the layer's event filter,
// its pre-translation and the key maps' hook, then the same road.
void BM_HotKeyToWireThroughQt(benchmark::State& state) {
  Rt();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  plat::GuiApplication::EnsureCreated();
  WireDesk w(static_cast<int>(state.range(0)));
  KeyTargetWnd wnd(w.desk->groups.Manager());
  if (!wnd.CreateEx(0, "Keys", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0)) {
    state.SkipWithError("no window");
    return;
  }
  QVWnd::Register(&wnd);
  wnd.keyMapping = w.desk->config->GetKeyMap(1);
  KeyPreTranslationEnvironment& env = QVWnd::Environment();
  env = KeyPreTranslationEnvironment{};
  InstallKeyPreTranslation(env);
  std::shared_ptr<Group> group = w.desk->group;
  w.desk->groups.groupNumbered = [group](int) { return group; };
  QWidget* widget = plat::QtWindowBackend::WidgetOf(wnd);
  Percentiles wire, ready;
  int presses = 0;
  for (auto _ : state) {
    const size_t before = w.Arrived();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    const int64_t t0 = SteadyNs();
    QApplication::sendEvent(widget, &press);
    if (!w.WaitForArrival(before)) {
      state.SkipWithError(("the key sent no order: " + w.desk->trace + " | " + w.book.loop.sink).c_str());
      break;
    }
    wire.Add(w.LastArrival() - t0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    if (const char* error = w.AfterPress(presses++, ready)) {
      state.SkipWithError(error);
      break;
    }
  }
  ReportWire(state, wire, ready);
  env = KeyPreTranslationEnvironment{};
}

void BM_LookupHit(benchmark::State& state) {
  Rt();
  Desk desk(nullptr);
  KeyboardMapping& main = *desk.config->GetKeyMap(1);
  const QVKeyStroke f2 = QVKeyStroke::Of(kF2, 0);
  for (auto _ : state) benchmark::DoNotOptimize(main.Lookup(f2, nullptr, nullptr));
}

void BM_LookupMiss(benchmark::State& state) {
  Rt();
  Desk desk(nullptr);
  KeyboardMapping& quoteMap = *desk.config->GetKeyMap(3);
  const QVKeyStroke f12 = QVKeyStroke::Of(0x7B, 0);
  for (auto _ : state) benchmark::DoNotOptimize(quoteMap.Lookup(f12, nullptr, nullptr));
}

// Every start-up: the fourteen maps' defaults, the mappable keys and the whole catalogue.
void BM_QVConfigInit(benchmark::State& state) {
  Rt();
  RegisterCommandsLibrary();
  for (auto _ : state) {
    state.PauseTiming();
    auto config = std::make_unique<QVConfig>("init", true, nbtest::QuietSectionHosts());
    state.ResumeTiming();
    config->Init();
    state.PauseTiming();
    config.reset();
    state.ResumeTiming();
  }
}

// The same order from a hot button bar's button: QVHotButtonsWnd::ClickButton (the focus
// group's activation, the command's lookup by name and the run in the bar's group) to the
// record's arrival. The bar is not shown: the click is its button's callback.
void BM_HotButtonToWire(benchmark::State& state) {
  Rt();
  WireDesk w(static_cast<int>(state.range(0)));
  state.counters["positions"] = static_cast<double>(w.a.positions.size());
  w.desk->groups.memberGroup = [&w](GroupMember*) { return w.desk->group; };
  QVHotButtonsWnd bar{nbtest::TestContext()};
  bar.CN.Set({"BuyIBM"});
  bar.DN.Set({"Buy IBM"});
  Percentiles wire, ready;
  int presses = 0;
  for (auto _ : state) {
    const size_t before = w.Arrived();
    const int64_t t0 = SteadyNs();
    bar.ClickButton(0);
    if (!w.WaitForArrival(before)) {
      state.SkipWithError(("the button sent no order: " + w.desk->trace + " | " + w.book.loop.sink).c_str());
      break;
    }
    wire.Add(w.LastArrival() - t0);
    if (const char* error = w.AfterPress(presses++, ready)) {
      state.SkipWithError(error);
      break;
    }
  }
  ReportWire(state, wire, ready);
}

}  // namespace

// NB_HOTKEY_PRESSES changes the 10,000 presses of each size (a quick look).
const int kPresses = [] {
  const char* n = std::getenv("NB_HOTKEY_PRESSES");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 10000;
}();
BENCHMARK(BM_HotKeyToWire)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(kPresses)->UseRealTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(BM_HotKeyToWireThroughQt)->Arg(1000)->Iterations(kPresses)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HotButtonToWire)->Arg(1000)->Iterations(kPresses)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupHit);
BENCHMARK(BM_LookupMiss);
BENCHMARK(BM_QVConfigInit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
