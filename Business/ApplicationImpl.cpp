/*
 * Runs the application core's timed work and listens to its connections. Arming starts two
 * self-renewing chains, the reconnection passes and the midnight reset, and both go through
 * PostWhileArmed, so one shared flag ends them together. Each observer is attached to a service
 * with a matching closure that detaches it. Observers get the application's default queue, while
 * the timed checks run through the scheduler on strands.
 */
#include "Business/ApplicationImpl.h"

#include "Business/Application.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "runtime/HeapCall.h"
#include "runtime/TimeZoneInfo.h"

using nbrt::Message;
using nbrt::Observer;

using nbconfig::QVConfig;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbnet::Service;
using nbnet::ServiceHold;
using nbnet::ServiceLife;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

using nbrt::StrandPtr;

using nbrt::PostLaterFromHeap;

using nbrt::ConvertTime;
using nbrt::MarketTimeZone;
using nbrt::RenewCurrentDayNumber;
using nbrt::TimeZoneInfo;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace nbbusiness {

ApplicationImpl::ApplicationImpl(Application& app) : app_(app) {
  scheduler_ = [this](Service* service, std::function<void()> fn, int64_t delay) {
    const StrandPtr& strand = service ? service->GetStrand() : app_.GeneralStrand();
    // The general port's workers share one memory group: the check every few seconds must
    // not take from its pools, or the group's maintenance never parks.
    PostLaterFromHeap(*strand, std::move(fn), delay);
  };
  // A bound of zero or less yields 0 and leaves the engine untouched, which also avoids a modulo
  // by zero.
  random_ = [this](int64_t bound) {
    std::lock_guard<std::mutex> lock(randomMutex_);
    return bound > 0 ? static_cast<int64_t>(engine_() % static_cast<uint64_t>(bound)) : 0;
  };
}

// The flag is cleared first so that timed tasks starting from here on do nothing. The detach
// closures then run while the failure texts that the observers write to still exist.
ApplicationImpl::~ApplicationImpl() {
  StopReconnectionCheck();
  ObserveQuoteService(nullptr);
  ObserveConnectionFailures(kExecutorFailure, nullptr, {});
  ObserveConnectionFailures(kQuoteFailure, nullptr, {});
}

namespace {
// Turns quote service messages into application state. The application and the service are held by
// reference, so both must outlive the observer.
class QuoteStatusObserver : public Observer {
 public:
  QuoteStatusObserver(std::shared_ptr<ObserverQueue> queue, Application& app, ServiceQuote& service)
      : Observer(std::move(queue)), app_(app), service_(service) {}
  std::string GetName() const override { return "ApplicationImpl"; }
  void HandleMessage(const Message* message) override {
    if (message->type == QuoteMessages::kRspMarketStatus) {
      char letter = static_cast<const QuoteMessages::MsgRspMarketStatus*>(message)->status;
      app_.SetMarketStatus(letter);  // the letter and the market-open flag
      if (QVConfig* current = app_.CurrentConfig()) current->OnMarketStatus(letter);
    } else if (message->type == QuoteMessages::kRspLogin) {
      QVConfig* current = app_.CurrentConfig();
      // Without a current configuration every entitlement counts as missing, so a login reply then
      // switches all three imbalance markets off.
      auto has = [current](const char* name) { return current && current->Rights().HasEntitlement(name); };
      service_.SetImbalanceMarkets(has("IMBALANCE:N"), has("IMBALANCE:Q"), has("IMBALANCE:P"));
      app_.SetNightSession(static_cast<const QuoteMessages::MsgRspLogin*>(message)->nightMode);
    }
  }

 private:
  Application& app_;
  ServiceQuote& service_;
};
}  // namespace

namespace {
// Keeps one connection's last failure text: "<kind> Failed Connect: <address> <reason>".
class FailureObserver : public Observer {
 public:
  FailureObserver(std::shared_ptr<ObserverQueue> queue, std::string& text, std::string kind)
      : Observer(std::move(queue)), text_(text), kind_(std::move(kind)) {}
  std::string GetName() const override { return "ApplicationImpl " + kind_; }
  void HandleMessage(const Message* message) override {
    namespace InternalMessages = nbnet::InternalMessages;
    // A successful connection wipes the text, so a non-empty text means that the latest of these
    // two notices was a failure.
    if (message->type == InternalMessages::kConnectionEstablished) {
      text_.clear();
    } else if (message->type == InternalMessages::kConnectionFailed) {
      const auto* failed = static_cast<const InternalMessages::MsgConnectionFailed*>(message);
      text_ = kind_ + " Failed Connect: " + failed->address + " " + failed->error;
    }
  }

 private:
  std::string& text_;
  std::string kind_;
};
}  // namespace

// Replaces whatever was observed under this index. The old observer is detached before it is
// released, because the service was given only a raw pointer to it. The stored closure keeps a raw
// service pointer too, so the service must still exist when observation is changed or stopped.
void ApplicationImpl::ObserveConnectionFailures(int which, Service* service, std::string kind) {
  // The exchange empties the member before the closure runs, so a detach cannot be run twice.
  if (failureDetach_[which]) std::exchange(failureDetach_[which], nullptr)();
  failureObservers_[which].reset();
  if (!service) return;
  auto observer = Observer::make_shared_d<FailureObserver>(app_.DefaultQueue(), failures_[which], std::move(kind));
  ObserverSlot slot = service->Attach(
      observer.get(), {nbnet::InternalMessages::kConnectionFailed, nbnet::InternalMessages::kConnectionEstablished});
  failureDetach_[which] = [service, slot] { service->Set()->RemoveAll(slot); };
  failureObservers_[which] = std::move(observer);
}

void ApplicationImpl::SetUpUserConfig(QVConfig& config) {
  config.Init();
  if (app_.userConfigMade) app_.userConfigMade(config);
}

void ApplicationImpl::SetUpPendingConfigs() {
  // The list is taken out before the loop because setting up a configuration calls an outside
  // hook. An entry added meanwhile lands in the emptied member and cannot disturb the iteration.
  // Configurations that have died since are skipped.
  std::vector<std::weak_ptr<QVConfig>> pending = std::move(pendingConfigs);
  pendingConfigs.clear();
  for (const auto& weak : pending)
    if (std::shared_ptr<QVConfig> config = weak.lock()) SetUpUserConfig(*config);
}

// Same order as for the failure observers: detach, release, then attach the new one. The shared
// pointer in the member is what keeps the attached observer alive.
void ApplicationImpl::ObserveQuoteService(ServiceQuote* service) {
  if (quoteDetach_) std::exchange(quoteDetach_, nullptr)();
  quoteObserver_.reset();
  if (!service) return;
  auto observer = Observer::make_shared_d<QuoteStatusObserver>(app_.DefaultQueue(), app_, *service);
  ObserverSlot slot = service->Attach(observer.get(), {QuoteMessages::kRspMarketStatus, QuoteMessages::kRspLogin});
  quoteDetach_ = [service, slot] { service->Set()->RemoveAll(slot); };
  quoteObserver_ = std::move(observer);
}

void ApplicationImpl::ArmReconnectionCheck() {
  if (armed_->exchange(true)) return;  // one chain of checks at a time
  // The random part spreads the first pass between 5,000,000 and 9,999,999 ticks, that is from
  // half a second to just under one second.
  ScheduleCheck(kFirstCheckDelay + random_(kFirstCheckDelay));
  ArmMidnight();
}

void ApplicationImpl::StopReconnectionCheck() { armed_->store(false); }

void ApplicationImpl::PostWhileArmed(std::function<void()> run, int64_t delay) {
  // The task holds the flag weakly. If this object is gone when the task starts, the lock fails
  // and run, which captures this, is never called.
  std::weak_ptr<std::atomic<bool>> armed = armed_;
  scheduler_(nullptr,
             [armed, run = std::move(run)] {
               auto a = armed.lock();
               if (!a || !a->load() || Application::IsShuttingDown()) return;
               run();
             },
             delay);
}

// Each pass schedules its successor only after it has finished, 5 to just under 10 seconds later.
// A task that finds the flag cleared schedules nothing, which ends the chain.
void ApplicationImpl::ScheduleCheck(int64_t delay) {
  lastDelay_.store(delay);
  PostWhileArmed(
      [this] {
        CheckReconnections();
        ScheduleCheck(kCheckPeriod + random_(kCheckPeriod));
      },
      delay);
}

void ApplicationImpl::CheckReconnections() {
  if (Application::IsShuttingDown()) return;
  for (const ServiceHold& held : Service::AllServices()) {
    Service* s = held.get();
    // Services whose reconnect flag is off are left alone even when their connection is down.
    if (!s->Impl()->reconnect.load() || !s->IsConnectionDown()) continue;
    std::shared_ptr<ServiceLife> life = s->Life();
    scheduler_(s,
               [s, life] {
                 // The step runs a second after the pass, so it first has to claim the service's
                 // life and gives up if that fails. Both conditions are then tested again, since
                 // the connection may have come back or reconnecting may have been switched off in
                 // between.
                 ServiceLife::Use use(life.get());
                 if (!use || Application::IsShuttingDown()) return;
                 if (s->Impl()->reconnect.load() && s->IsConnectionDown()) s->Reconnect();
               },
               kReconnectStepDelay);
  }
}

// Adds a single extra pass beside the periodic chain; it neither renews itself nor changes the
// recorded last delay.
void ApplicationImpl::ScheduleConnectionCheck(int64_t delay) {
  if (!armed_->load()) return;  // before the login or after the checks were stopped
  PostWhileArmed([this] { CheckReconnections(); }, delay);
}

void ApplicationImpl::ResetMidnight() {
  RenewCurrentDayNumber();
  ArmMidnight();
}

void ApplicationImpl::ArmMidnight() {
  int64_t now = plat::UtcNowTicks();
  const TimeZoneInfo& market = MarketTimeZone();
  int64_t localNow = ConvertTime(now, UtcTimeZone(), market);
  // Integer division drops the time of day: at 18:00 on day 10 it gives 10, and adding 1 gives the
  // start of day 11. Exactly at midnight the result is the following midnight, a full day ahead.
  int64_t localMidnight = (localNow / kTicksPerDay + 1) * kTicksPerDay;
  // The difference is taken in UTC, so a change of the market zone's offset before that midnight
  // is counted in the delay.
  int64_t delay = ConvertTime(localMidnight, market, UtcTimeZone()) - now;
  // The delay is kept at one tick or more, even if the conversion lands at or before now.
  PostWhileArmed([this] { ResetMidnight(); }, delay > 0 ? delay : 1);
}

}  // namespace nbbusiness
