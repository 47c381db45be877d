#include "admin/diag/DeveloperCommands.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/SecurityMaster.h"
#include "admin/diag/SelfTest.h"
#include "admin/diag/SorterSubscriptionTest.h"
#include "commands/Catalogue.h"
#include "config/ConfigWire.h"
#include "config/ServiceConfig.h"
#include "config/MessageMakers.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "platform/core/ProcessInfo.h"
#include "runtime/AppRuntime.h"
#include "runtime/CollectibleStat.h"
#include "runtime/MTSchedulable.h"
#include "runtime/MemArena.h"
#include "runtime/Schedulable.h"
#include "runtime/TextHelpers.h"
#include "ui/frame/groups/Group.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nbui::frame::Group;
using nbui::frame::GroupManager;

using nbaccounts::Account;
using nborders::SymData;
namespace ExecutorMessages = nborders::ExecutorMessages;
using nbconfig::MakeMsgReqForcedDisconnect;
using nbconfig::MakeMsgRspLogoff;
using nbconfig::QVConfig;
namespace configwire = nbconfig::configwire;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbnet::EditMessage;
using nbnet::Service;
using nbnet::ServiceLife;
using nbcommands::CatalogueHooks;
using nbbusiness::AppDebugLog;
using nbbusiness::AppLog;
using nbbusiness::Application;
using nbrt::AppRuntime;

using nbrt::MTSchedulable;
using nbrt::STRecurringImpl;
using nbrt::STSchedulableImpl;

using nbrt::MemArena;

using nbrt::PerformanceStatistics;

using nbrt::FormatSecondsFromNanos;

using nbmarketdata::Quote;
using nbmarketdata::QuoteLatencyStatistics;

using nbsecmaster::SecurityMaster;

namespace nbadmin {


namespace NBTest {
namespace {

constexpr uint32_t kLineColour = 0x100000F;

void ShowLine(nbalerts::MessageLog* messages, const std::string& text) {
  if (messages) messages->PostText(text, 0, kLineColour);
}

std::function<nbui::frame::GroupManager*()>& ApplicationGroups() {
  static std::function<nbui::frame::GroupManager*()> groups;
  return groups;
}

std::shared_ptr<Group> FocusGroup() {
  nbui::frame::GroupManager* groups = ApplicationGroups() ? ApplicationGroups()() : nullptr;
  return groups ? groups->GetFocusGroup() : nullptr;
}

std::string FocusSymbol() {
  std::shared_ptr<Group> group = FocusGroup();
  return group ? group->GetSymbol() : std::string();
}

std::string PaddedTo(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// Hands the text to the service's own parse as if the server had sent it; optionally drops
// the connection after it.
void ReceiveOnServiceThread(Service* service, std::string text, bool disconnect) {
  std::weak_ptr<ServiceLife> life = service->Life();
  service->GetStrand()->Post([service, life, text = std::move(text), disconnect] {
    std::shared_ptr<ServiceLife> held = life.lock();
    if (!held || !service->Alive()->load()) return;
    service->ProcessReceived(text);
    if (disconnect) service->Disconnect();
  });
}

void PostToObserver(Observer& observer, NBPtr::buffer_ptr item) {
  if (!item) return;
  if (observer.PostCallItem(observer.Slot(), item.get())) item.release();
}

// --- simulated server events

void Logoff(Application& app, bool byAdmin) {
  NBPtr::buffer_ptr p = MakeMsgRspLogoff(byAdmin);
  if (p) app.GetConfigService().NotifyMessage(p);
}

void ForcedDisconnect(Application& app, bool phone) {
  QVConfig* config = app.CurrentConfig();
  if (!config) return;
  DisconnectAddresses a = ForcedDisconnectAddresses(Application::GetLocalAddresses(), HostName(), phone);
  PostToObserver(*config, MakeMsgReqForcedDisconnect(app.DefaultAccount().name, a.address, a.addressText, phone ? "M" : "W"));
}

void FakeQuoteLogoff(Application& app) {
  if (ServiceQuote* quote = app.QuoteService()) ReceiveOnServiceThread(quote, "OTFakeLogoff|@", true);
}

void FakeExecutorLogoff(Application& app) {
  Account& account = app.DefaultAccount();
  if (account.executor) ReceiveOnServiceThread(account.executor, ExecutorLogoutRecord(account.name), true);
}

void FakeShortLocate(Application& app) {
  const std::string symbol = FocusSymbol();
  if (symbol.empty()) return;
  // The server's row of the login's configuration: key, symbol, shares.
  ReceiveOnServiceThread(&app.GetConfigService(),
                         configwire::Encode(configwire::kRow, {"ShortPositionSizeLimit", symbol, "100"}), false);
}

void ZeroBuyingPower(Application& app) {
  QVConfig* config = app.CurrentConfig();
  if (!config || !config->Test().TestMode.value) return;
  NBPtr::buffer_ptr p = ExecutorMessages::MakeMsgRspBuyingPower();
  auto* m = EditMessage<ExecutorMessages::MsgRspBuyingPower>(p);
  if (!m) return;
  Account& account = app.DefaultAccount();
  m->flag = true;
  m->amount1 = 0;
  m->value = plat::UtcNowTicks();  // with the flag, the account takes it as the trading day's time
  m->account = account.name;
  m->Rekey(account.name.substr(0, 8));
  PostToObserver(account, std::move(p));
}

void MarginRateUpdate(Application& app) {
  std::shared_ptr<Group> group = FocusGroup();
  std::shared_ptr<Quote> quote = group ? group->impl->quote : nullptr;
  if (!quote || quote->symbol.empty()) return;
  SymData::MarginMap current;
  if (quote->symData)
    if (auto rates = quote->symData->MarginRates()) current = *rates;
  NBPtr::buffer_ptr p = QuoteMessages::MakeMsgRspL1Change();
  auto* m = EditMessage<QuoteMessages::MsgRspL1Change>(p);
  if (!m) return;
  m->text = quote->symbol;
  m->margins = FlippedMarginRates(current);
  if (SecurityMaster* master = app.GetSecurityMaster()) m->marginFlag = master->SetMarginMap(quote->symbol, m->margins);
  m->levelText = quote->l1Text;
  m->prevClose = quote->previousClose;
  m->open = quote->openPrice;
  m->low = quote->low;
  m->high = quote->high;
  m->volume = quote->volume;
  m->close = quote->closePrice;
  m->securityType = quote->securityType;
  m->char2 = quote->level1Char;
  m->price1 = quote->level1B.figure1;
  m->price2 = quote->level1B.figure2;
  std::set<ServiceQuote*> services{app.QuoteService(), app.ScannerService()};
  for (ServiceQuote* service : services)
    if (service) service->NotifyCopy(p.get());
}

// --- diagnostics

void AllocPrint() {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(MemArena::GlobalListMutex());
    for (MemArena* arena : MemArena::GlobalList()) {
      text += "\n";
      arena->DescribeUsage(text);
    }
  }
  AppDebugLog("NBHeap", text);
}

void ThreadDebug() {
  (void)AppRuntime::GetObserverScheduler();
  const double hz = static_cast<double>(::sysconf(_SC_CLK_TCK));
  std::string text = "Threads:";
  for (const plat::ThreadStats& t : plat::ProcessInfo::Threads()) {
    text += "\n" + std::to_string(t.tid) + " " + t.name + " " + std::string(1, t.state) +
            " user " + FormatSecondsFromNanos(static_cast<int64_t>(t.userTicks / hz * 1e9)) +
            " s kernel " + FormatSecondsFromNanos(static_cast<int64_t>(t.kernelTicks / hz * 1e9)) + " s";
  }
  AppDebugLog("ThreadDebug", text);
}

void ToggleLatencyStatistic(Application& app) {
  if (QuoteLatencyStatistics::Enabled()) {
    QuoteLatencyStatistics::SetEnabled(false);
    ShowLine(&app.Messages(), "L1L2 Stats Stopped");
    QuoteLatencyStatistics::Report(app.MarketData());
  } else {
    QuoteLatencyStatistics::Reset();
    QuoteLatencyStatistics::SetEnabled(true);
    ShowLine(&app.Messages(), "L1L2 Stats Started");
  }
}

// --- option chain test

class OneChain final : public Observer {
 public:
  // Bound to the quote connection of its day: the test may be replaced, or end with the
  // process, after that connection and its application have gone.
  OneChain(Application& app, std::string name)
      : quote_(app.QuoteService()), messages_(&app.Messages()), name_(std::move(name)) {
    if (quote_) life_ = quote_->Life();
  }
  ~OneChain() override {
    Subscribe("optionChainStatic", name_, false);
    for (const std::string& option : pending_) Subscribe("optionInfoStatic", option, false);
  }
  std::string GetName() const override { return "onechain"; }

  void Start() { Subscribe("optionChainStatic", name_, true); }

  void HandleMessage(const Message* message) override {
    if (message->type == QuoteMessages::kRspOptionChain) {
      const auto* chain = static_cast<const QuoteMessages::MsgRspOptionChain*>(message);
      Subscribe("optionChainStatic", name_, false);
      for (const std::string& option : chain->options) {
        if (!pending_.insert(option).second) continue;
        Subscribe("optionInfoStatic", option, true);
        ++count_;
      }
      ShowLine(messages_, "Chain Test: " + name_ + " " + std::to_string(count_));
    } else if (message->type == QuoteMessages::kRspOptionInfo) {
      if (pending_.erase(message->text) == 0) return;
      Subscribe("optionInfoStatic", message->text, false);
      if (--count_ == 0) ShowLine(messages_, "Chain Test: " + name_ + " 0");
    }
  }

 private:
  void Subscribe(const char* map, const std::string& key, bool on) {
    if (Application::IsShuttingDown()) return;
    const std::shared_ptr<ServiceLife> life = life_.lock();
    ServiceLife::Use use(life.get());
    if (!use) return;
    std::shared_ptr<SubscriptionMap> m = quote_->Map(map);
    if (!m) return;
    if (on)
      m->Subscribe(key, this);
    else
      m->Unsubscribe(key, this, 0);
  }

  ServiceQuote* quote_;
  nbalerts::MessageLog* messages_;
  std::weak_ptr<ServiceLife> life_;
  std::string name_;
  int64_t count_ = 0;
  std::set<std::string> pending_;
};

std::unique_ptr<OneChain, std::function<void(OneChain*)>>& ChainTestObject() {
  static std::unique_ptr<OneChain, std::function<void(OneChain*)>> object;
  return object;
}

void ChainTest(Application& app) {
  const std::string symbol = FocusSymbol();
  if (symbol.empty()) return;
  ChainTestObject() = Observer::make_unique_d<OneChain>(app, symbol);
  ChainTestObject()->Start();
}

// --- periodic check

struct PeriodicCall {
  uint64_t count = 0;
  int64_t last = 0;  // steady nanoseconds
};

struct PeriodicCheck {
  STRecurringImpl* recurring = nullptr;
  STSchedulableImpl* single = nullptr;
  std::unique_ptr<MTSchedulable> multi;
  PeriodicCall calls[3];
  nbalerts::MessageLog* messages = nullptr;  // the session's, as the check started
};

PeriodicCheck& Periodic() {
  static PeriodicCheck check;
  return check;
}

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void RunPeriodic(int which, const char* name) {
  PeriodicCall& call = Periodic().calls[which];
  const int64_t now = SteadyNanos();
  ShowLine(Periodic().messages, PeriodicLine(name, call.count++, now - call.last));
  call.last = now;
}

void TogglePeriodicCheck(nbalerts::MessageLog* messages) {
  PeriodicCheck& check = Periodic();
  if (check.recurring) {
    Observer::QueueDelete(check.recurring);
    Observer::QueueDelete(check.single);
    check.recurring = nullptr;
    check.single = nullptr;
    check.multi.reset();
    return;
  }
  const int64_t now = SteadyNanos();
  for (PeriodicCall& call : check.calls) call = PeriodicCall{0, now};
  check.messages = messages;
  check.recurring = STRecurringImpl::Create([] { RunPeriodic(0, "Periodic Test Recurring: "); }, plat::kTicksPerSecond);
  check.single = STSchedulableImpl::Create([] {
    RunPeriodic(1, "Periodic Test Schedulable: ");
    if (Periodic().single) Periodic().single->ScheduleAfter(plat::kTicksPerSecond);
  });
  check.single->ScheduleAfter(plat::kTicksPerSecond);
  check.multi = std::make_unique<MTSchedulable>([] {
    RunPeriodic(2, "Periodic Test MTSchedulable: ");
    if (Periodic().multi) Periodic().multi->ScheduleAfter(plat::kTicksPerSecond);
  });
  check.multi->ScheduleAfter(plat::kTicksPerSecond);
}

// --- market sorter subscription check

std::unique_ptr<TestSubscribe2, std::function<void(TestSubscribe2*)>>& SorterCheck() {
  static std::unique_ptr<TestSubscribe2, std::function<void(TestSubscribe2*)>> check;
  return check;
}

void ToggleSorterCheck(Application& app) {
  if (!SorterCheck()) {
    if (!app.RootMarketSorter()) return;
    SorterCheck() = Observer::make_unique_d<TestSubscribe2>(
        app.RootMarketSorter(), app.MarketSortStrand(), [](const std::string& c, const std::string& t) { AppLog(c, t); });
  }
  SorterCheck()->Toggle();
}

void LogSorterView() {
  if (TestSubscribe2* check = SorterCheck().get()) check->Post([check] { check->RequestLog(); });
}

// --- self tests

void RunSelfTests(const char* name, void (*runner)(UnitTest&)) {
  UnitTest run(name, 0);
  runner(run);
}

}  // namespace

DisconnectAddresses ForcedDisconnectAddresses(const std::vector<std::string>& addresses, const std::string& host,
                                              bool phone) {
  DisconnectAddresses out;
  if (!addresses.empty()) out.address = addresses.front();
  for (size_t i = phone ? 1 : 0; i < addresses.size(); ++i) out.addressText += addresses[i] + ";";
  out.addressText += host + ";";
  return out;
}

std::string ExecutorLogoutRecord(const std::string& userId) {
  const std::string user = PaddedTo(userId, 10);
  return std::string(20, ' ') + user + "DV0a1b2c3d" + " C" + std::string(8, ' ') + user +
         "      1583  LOGOUT              Restarting                      \r";
}

std::unordered_map<std::string, double> FlippedMarginRates(const std::unordered_map<std::string, double>& rates) {
  std::unordered_map<std::string, double> out;
  for (const auto& [key, rate] : rates) {
    const bool shortKey = key.size() >= 2 && key.compare(key.size() - 2, 2, "-S") == 0;
    if (shortKey)
      out[key] = rate == 25 || rate == 60 ? 100 : 60;
    else
      out[key] = rate == 25 ? 60 : 25;
  }
  out.try_emplace("TRAN-S", 100);
  return out;
}

std::string PeriodicLine(const std::string& name, uint64_t count, int64_t elapsedNanos) {
  return name + std::to_string(count) + " " + FormatSecondsFromNanos(elapsedNanos);
}

bool PeriodicCheckRunning() { return Periodic().recurring != nullptr; }

void InstallDeveloperCommands(std::function<nbui::frame::GroupManager*()> groups,
                              std::function<nbbusiness::Application*()> session) {
  ApplicationGroups() = std::move(groups);
  auto& developer = CatalogueHooks::Instance().developer;
  // The self-test runs of mode 0 write their lines to the Messages window.
  SetSelfTestMessageSink([session](const std::string& line, uint32_t colour) {
    if (Application* app = session ? session() : nullptr) app->Messages().PostText(line, 0, colour);
  });
  // The session's message log, when there is a session.
  auto messages = [session]() -> nbalerts::MessageLog* {
    Application* app = session ? session() : nullptr;
    return app ? &app->Messages() : nullptr;
  };
  // Each finds the session when it runs (none before the login made it).
  auto on = [session = std::move(session)](void (*fn)(Application&)) {
    return [fn, session] {
      if (Application* app = session ? session() : nullptr; app && app->ServicesCreated()) fn(*app);
    };
  };
  developer["TestMarketSubscription"] = on(&ToggleSorterCheck);
  developer["TestLogSorter"] = [] { LogSorterView(); };
  developer["PerfLog"] = on([](Application& a) {
    if (PerformanceStatistics* statistics = a.Statistics()) statistics->ForceReport();
  });
  developer["ZeroBP"] = on(&ZeroBuyingPower);
  developer["AdminLogoff"] = on([](Application& a) { Logoff(a, true); });
  developer["SessionLostLogoff"] = on([](Application& a) { Logoff(a, false); });
  developer["PeriodicTest"] = [messages] { TogglePeriodicCheck(messages()); };
  developer["ChainTest"] = on(&ChainTest);
  developer["AllocPrint"] = [] { AllocPrint(); };
  developer["PhoneLogoff"] = on([](Application& a) { ForcedDisconnect(a, true); });
  developer["WebLogoff"] = on([](Application& a) { ForcedDisconnect(a, false); });
  developer["FakeNight"] = on([](Application& a) { a.ToggleFakeNight(); });
  developer["FakeQSLogoff"] = on(&FakeQuoteLogoff);
  developer["FakeExecutorLogoff"] = on(&FakeExecutorLogoff);
  developer["ThreadDebug"] = [] { ThreadDebug(); };
  developer["UnitTests"] = [] { RunSelfTests("Command", &RunCoreUnitTests); };
  developer["UnitTestsScratch"] = [] { RunSelfTests("Scratch", &RunCalcUnitTests); };
  developer["MarginRateUpdate"] = on(&MarginRateUpdate);
  developer["FakeShortLocate"] = on(&FakeShortLocate);
  developer["TimeL1L2"] = on(&ToggleLatencyStatistic);
  developer["DisplayL1L2Stats"] = on([](Application& a) { QuoteLatencyStatistics::Report(a.MarketData()); });
}

}  // namespace NBTest

}  // namespace nbadmin
