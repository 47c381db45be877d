/*
 * Starts order supervisors and tracks them in two sets, the working ones and those with a time
 * limit. OnNewOrder admits a supervisor only if its Start succeeds, and OnOrderUpdate closes it
 * and takes it out again. The timer is started by the first timed entry and stopped when the last
 * leaves; while it runs, CheckSupervisorTimeouts closes those that are due.
 */
#include "Business/accounts/SupervisorRegistry.h"

#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/Position.h"
#include "platform/core/Clock.h"
#include "runtime/Schedulable.h"

using nbrt::Recurring;

namespace nbaccounts {

namespace {

// Serves both as the factor from seconds to clock ticks and as the timer's period.
constexpr int64_t kRegistryTicksPerSecond = 10'000'000;
const char kFillOrKillNoOrdersText[] = "Fill or Kill order created no orders.";

// The account lets the symbol's position go once nothing is left in it.
void DropEmptySupervisedPosition(const OrderSupervisor& supervisor) {
  if (!supervisor.account) return;
  auto& positions = supervisor.account->positions;
  auto it = positions.find(supervisor.symbol);
  if (it != positions.end() && it->second && it->second->IsEmpty()) supervisor.account->RemovePosition(it);
}

}  // namespace

SupervisorRegistry::SupervisorRegistry() = default;
SupervisorRegistry::~SupervisorRegistry() = default;

SupervisorRegistry& SupervisorRegistry::Instance() {
  static SupervisorRegistry* registry = new SupervisorRegistry;  // outlives every supervisor
  return *registry;
}

int64_t SupervisorRegistry::Now() const { return clock ? clock() : plat::UtcNowTicks(); }

void SupervisorRegistry::OnNewOrder(const std::shared_ptr<OrderSupervisor>& supervisor) {
  if (supervisor->Start()) {
    Working().insert(supervisor);
    // The insert result keeps a supervisor that is already timed from starting the timer a second
    // time; size 1 means this is the first entry.
    if (supervisor->IsTimed() && timed_.insert(supervisor).second && timed_.size() == 1) StartTimer();
    if (display) display->NotifySupervisor(supervisor, true);
    PendingChangedUpdateAll();
    AnnounceOn(*supervisor);
    return;
  }
  // Mend: a one-pass start that did send orders is announced closed; "created no orders" would
  // be untrue for it.
  if (supervisor->timeInForce != 0 || supervisor->SentOrders()) {
    AnnounceClosed(*supervisor);
  } else {
    if (display) display->PostText(2, kMessageClass, kFillOrKillNoOrdersText);
    AccountLogLine(supervisor->account, "Supervisor", kFillOrKillNoOrdersText);
  }
  if (display) display->RemoveSupervisor(supervisor);
}

void SupervisorRegistry::OnOrderUpdate(const std::shared_ptr<OrderSupervisor>& supervisor, bool keep) {
  auto hold = supervisor;  // erasing may drop the last other reference
  // A supervisor that is done is removed even when the caller asked to keep it.
  keep = keep && !supervisor->IsDone();
  supervisor->CancelWorkingOrders();
  supervisor->Close();
  if (!keep) Working().erase(supervisor);
  DropEmptySupervisedPosition(*supervisor);
  // Applies to a kept supervisor too: it stays in Working, but the timeout check no longer sees
  // it.
  if (supervisor->IsTimed() && timed_.erase(supervisor) && timed_.empty()) StopTimer();
  PendingChangedUpdateAll();
  if (display) {
    if (keep)
      display->NotifySupervisor(supervisor, false);
    else
      display->RemoveSupervisor(supervisor);
  }
}

void SupervisorRegistry::CheckSupervisorTimeouts() {
  const int64_t now = Now();
  // Collected first and closed afterwards, because a close that led to OnOrderUpdate would erase
  // from timed_ under the loop. A timeInForce of 60 is due from an age of 600,000,000 ticks, that
  // tick included.
  std::vector<std::shared_ptr<OrderSupervisor>> due;
  for (const auto& s : timed_)
    if (now - s->created >= s->timeInForce * kRegistryTicksPerSecond) due.push_back(s);
  for (const auto& s : due) {
    s->Close();
    DropEmptySupervisedPosition(*s);
  }
}

void SupervisorRegistry::AnnounceOn(const OrderSupervisor& supervisor) {
  if (display) display->PostMessageLine(supervisor.DescribeOrder() + " ON " + supervisor.GetTypeName(), kAnnounceClass);
}

void SupervisorRegistry::AnnounceClosed(const OrderSupervisor& supervisor) {
  if (display)
    display->PostMessageLine(supervisor.GetTypeName() + " CLOSED (" + supervisor.DescribeOrder() + ")", kAnnounceClass);
}

void SupervisorRegistry::PendingChangedUpdateAll() {
  if (display) display->PendingChanged();
}

void SupervisorRegistry::Shutdown() {
  // The sets are emptied before any Cancel, so a call back into the registry cannot disturb the
  // loop, and `all` keeps the supervisors alive meanwhile. The clear is needed since a moved-from
  // set has unspecified contents.
  auto all = std::move(Working());
  Working().clear();
  timed_.clear();
  StopTimer();
  for (const auto& s : all) {
    s->Cancel();
    s->Detach();
  }
}

// The flag is set on every path, even with no hook and useTimer off, so TimerRunning tells that
// timing is wanted, not that a Recurring exists.
void SupervisorRegistry::StartTimer() {
  timerFlag_ = true;
  if (timerHook) {
    timerHook(true);
    return;
  }
  if (useTimer) timer_ = std::make_unique<Recurring>([this] { CheckSupervisorTimeouts(); }, kRegistryTicksPerSecond);
}

// May be called with no timer running, as Shutdown can do; the hook is then still told false.
void SupervisorRegistry::StopTimer() {
  timerFlag_ = false;
  timer_.reset();
  if (timerHook) timerHook(false);
}

}  // namespace nbaccounts
