/*
 * Folds the later messages of a complex order into a collector, then makes one call into the
 * account for the set. PreHandle decides whether an arrival belongs and TakeMember moves it into
 * the member list. IsReady is asked again after arrivals and timers, and a true answer leads to
 * ScheduleRelease. Handle then reads the members, so it relies on what IsReady has established,
 * such as a parent being set. Collector and member are the same class, told apart by isMember: a
 * member answers only for its own look-up. Timers hold a weak token, because the object can be
 * gone before they fire.
 */
#include "Business/accounts/ComplexCollectors.h"

#include <algorithm>

#include "Business/accounts/Account.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "platform/core/Clock.h"

using nbrt::Message;

using nborders::IsBuySide;
using nborders::OrderLeg;
using nborders::SymData;
namespace ExecutorMessages = nborders::ExecutorMessages;

namespace nb_adt = nbcommon::nb_adt;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {

bool ValidLeg(const std::shared_ptr<const SymData>& d) { return d && d->valid; }

// Name for the log: an option is shown by its underlier, and null data gives an empty name.
std::string SetName(const std::shared_ptr<const SymData>& d) {
  if (!d) return {};
  return d->option ? d->UnderlierOrSelf() : d->symbol;
}

// The account time-out of the session, in 100-ns ticks.
int64_t TimeoutTicks(const Account& account) {
  // One millisecond is 10,000 ticks, so 5,000 ms gives 50,000,000. The cast comes before the
  // multiplication because a 32-bit product would overflow above 214,748 ms.
  return static_cast<int64_t>(account.Environment().accountTimeoutMs) * 10000;
}

// Unchecked downcast: the caller must already know the kind, either from a test on the arrival or
// because only that kind is put in the member list.
template <class D>
D& As(DependencyQueue::Dependency& d) {
  return static_cast<D&>(d);
}

// A message of the collector's set joins it: it leaves the queue's order for the member list,
// its look-ups start, and the collector is released once the set is ready.
template <class Collector, class Member>
bool TakeMember(Collector& collector, Member& member, const std::shared_ptr<DependencyQueue::Dependency>& arrival) {
  // Must be set before Start: ParentFirst is false for a member, so a create request that joins a
  // set does not arm a closing timer of its own.
  member.isMember = true;
  member.queue = collector.queue;
  collector.members.push_back(arrival);
  arrival->Start();
  // The arrival may have been the last thing the set waited for, so readiness is tested at once.
  if (collector.IsReady()) collector.ScheduleRelease();
  return true;
}

}  // namespace

// ---- acknowledgement and create-request sets ---------------------------------------------------

int32_t ComplexSetDependency::LegOf(const Message& m) {
  // Leg numbers count from 1; 0 marks the parent, and is also the answer for other message types.
  if (m.type == kOrderReceived) return static_cast<const MsgRspOrderReceived&>(m).legNumber;
  if (m.type == kCreateOrder) return static_cast<const MsgReqCreateOrder&>(m).legNumber;
  return 0;
}

ComplexSetDependency::ComplexSetDependency(Account* a, const std::string& symbol, const Message* m, bool wantQuote,
                                           const std::weak_ptr<DependencyQueue>& q)
    : SymDataDependencyBase(a, symbol, m, wantQuote, q), highestLeg(LegOf(*m)) {}

// True only for a collector that is itself the parent create request of a complex order.
// Acknowledgement sets never take this path and need no closing.
bool ComplexSetDependency::ParentFirst() const {
  return !isMember && LegOf(*message_) == 0 && message_->type == kCreateOrder &&
         static_cast<const MsgReqCreateOrder*>(message_)->isComplex;
}

void ComplexSetDependency::Start() {
  SymDataDependencyBase::Start();
  if (!ParentFirst()) return;
  // The timer captures a raw this. The token expires together with the object, so it has to be
  // tested before closed or any other member is touched.
  std::weak_ptr<bool> token = alive_;
  account->PostDelayed(
      [this, token] {
        if (!token.lock() || closed) return;
        closed = true;
        if (IsReady()) ScheduleRelease();
      },
      TimeoutTicks(*account));
}

bool ComplexSetDependency::PreHandle(const std::shared_ptr<Dependency>& arrival) {
  SymDataDependencyBase::PreHandle(arrival);
  // Collects for as long as it waits: a leg that comes after the parent but before the set
  // is released still belongs to it.
  if (arrival->kindTag != kindTag || !SameSet(*arrival)) {
    // Only an open set that began with its parent is ended by a foreign message; other sets simply
    // let it pass.
    if (!ParentFirst() || closed) return false;
    // The acknowledgement of this very order may come between the parent and its legs.
    const Message* m = arrival->HeldMessage();
    auto* own = static_cast<const MsgReqCreateOrder*>(message_);
    const bool ownAck = m && m->type == kOrderReceived &&
                        static_cast<const MsgRspOrderReceived*>(m)->referenceId == own->referenceId &&
                        static_cast<const MsgRspOrderReceived*>(m)->linkId == own->linkId;
    // The order's own acknowledgement leaves the set open, so legs that follow it are still
    // collected.
    if (!ownAck) {
      closed = true;
      if (IsReady()) ScheduleRelease();
    }
    return false;
  }
  // The cast is sound because the kind tags were found equal above.
  auto& other = static_cast<ComplexSetDependency&>(*arrival);
  int32_t leg = LegOf(*other.Msg());
  highestLeg = std::max(highestLeg, leg);
  if (leg == 0) parent = other.Msg();
  return TakeMember(*this, other, arrival);
}

bool ComplexSetDependency::IsReady() {
  if (isMember) return LookupReady();
  // The collector may itself be the parent, in which case no member will supply one.
  if (!parent && LegOf(*message_) == 0) parent = message_;
  // With only the parent here, highestLeg is 0 and the member count test below would pass at once,
  // releasing the order without its legs.
  if (ParentFirst() && !closed) return false;
  // The collector is not in members. Legs 1 and 2 with a parent are three messages, so two members
  // beside the collector match highestLeg 2, whichever of the three came first.
  if (static_cast<int32_t>(members.size()) < highestLeg || !LookupReady() || !parent) return false;
  for (auto& m : members)
    if (!m->IsReady()) return false;
  return true;
}

// Builds the leg list by leg number, not by arrival: leg 2 goes to index 1. Needs parent to be
// set, which IsReady ensures before it returns true for a collector.
void ComplexSetDependency::Handle() {
  std::vector<OrderLeg> legs(static_cast<size_t>(std::max(highestLeg, 0)));
  std::shared_ptr<const SymData> setData;
  bool allValid = true;
  const bool acks = message_->type == kOrderReceived;
  auto take = [&](ComplexSetDependency& d, bool own) {
    const Message& m = *d.Msg();
    int32_t leg = LegOf(m);
    // The parent carries no leg of its own, so it is skipped here and passed to the account
    // separately.
    if (leg == 0 || leg > highestLeg) return;
    if (!ValidLeg(d.symData)) {
      allValid = false;
      return;
    }
    // The first valid leg taken gives the data for the whole set; members are taken before the
    // collector's own message.
    if (!setData) setData = d.symData;
    char side;
    int32_t shares, value;
    double price, limit;
    if (acks) {
      auto& a = static_cast<const MsgRspOrderReceived&>(m);
      side = IsBuySide(a.side) ? 'B' : 'S';
      shares = a.shares;
      value = a.openMark != 'O' ? 1 : 0;
      // Acknowledged legs are priced from the looked-up quote, bid as price and ask as limit.
      price = d.bid;
      limit = d.ask;
    } else {
      auto& r = static_cast<const MsgReqCreateOrder&>(m);
      side = IsBuySide(r.side) ? 'B' : 'S';
      shares = r.shares;
      value = r.typeNumber;
      // The request carries its own prices; the collecting request looked up no quote either.
      price = r.price;
      // A typePrice of zero counts as not given: price 1.25 with typePrice 0 gives a limit of
      // 1.25.
      limit = r.typePrice != 0.0 ? r.typePrice : r.price;
      (void)own;
    }
    legs[static_cast<size_t>(leg - 1)] = OrderLeg(side, shares, price, limit, 0.0, d.symData, value);
  };
  for (auto& m : members) take(static_cast<ComplexSetDependency&>(*m), false);
  take(*this, true);
  const Message& p = *parent;
  // All or nothing: one leg without valid symbol data keeps the whole set from the account and
  // leaves only a log line. The name logged is then that of a valid leg, or empty if there was
  // none.
  if (setData && allValid) {
    if (acks)
      account->OnComplexOrderSent(static_cast<const MsgRspOrderReceived&>(p), legs, setData);
    else
      account->OnExternalComplexCreateOrder(static_cast<const MsgReqCreateOrder&>(p), legs, setData);
  } else if (acks) {
    auto& a = static_cast<const MsgRspOrderReceived&>(p);
    account->Log("COMPLEXORDERRECEIVED", "Invalid symbol, {" + SetName(setData) + "}, for order/reference id " +
                                             std::to_string(a.orderKey) + " " + std::to_string(a.referenceId));
  } else {
    auto& r = static_cast<const MsgReqCreateOrder&>(p);
    account->Log("COMPLEXORDERCREATE",
                 "Invalid symbol, {" + SetName(setData) + "}, for order/reference id " + std::to_string(r.referenceId));
  }
  // Cleared last, since parent and the leg messages are reached through the members until here.
  members.clear();
}

// Asks for a quote as well, because Handle prices acknowledged legs from bid and ask.
ComplexReceivedDependency::ComplexReceivedDependency(Account* a, const Message* m,
                                                     const std::weak_ptr<DependencyQueue>& q)
    : ComplexSetDependency(a, m->text, m, true, q) {}

bool ComplexReceivedDependency::SameSet(const Dependency& arrival) const {
  auto* m = static_cast<const MsgRspOrderReceived*>(arrival.HeldMessage());
  return m && m->type == kOrderReceived &&
         m->orderKey == static_cast<const MsgRspOrderReceived*>(message_)->orderKey;
}

ComplexCreateOrderDependency::ComplexCreateOrderDependency(Account* a, const Message* m,
                                                           const std::weak_ptr<DependencyQueue>& q)
    : ComplexSetDependency(a, static_cast<const MsgReqCreateOrder*>(m)->symbol, m, false, q) {}

// Both ids must agree, the same pair PreHandle uses to recognise the order's own acknowledgement.
bool ComplexCreateOrderDependency::SameSet(const Dependency& arrival) const {
  auto* m = static_cast<const MsgReqCreateOrder*>(arrival.HeldMessage());
  auto* own = static_cast<const MsgReqCreateOrder*>(message_);
  return m && m->type == kCreateOrder && m->referenceId == own->referenceId && m->linkId == own->linkId;
}

// ---- execution sets ------------------------------------------------------------------------------

ComplexExecDependency::ComplexExecDependency(Account* a, const Message* m, const std::weak_ptr<DependencyQueue>& q)
    : SymDataDependencyBase(a, static_cast<const MsgRspOrderExecuted*>(m)->Symbol(), m, false, q) {
  lastExecution = plat::UtcNowTicks();
}

int32_t ComplexExecDependency::Key() const { return static_cast<const MsgRspOrderExecuted*>(message_)->orderKey; }

// Looks the order up again on each call until it is found, then counts the executions held so far,
// members first and then the collector's own.
bool ComplexExecDependency::FindOrder() {
  if (order) return true;
  auto found = account->FindOrderByKey(Key());
  if (!found) return false;
  executedByLeg.assign(found->legs.size(), 0);
  for (const OrderLeg& leg : found->legs)
    if (leg.shares == 0) {
      // A leg of zero shares would be a zero divisor in CheckComplete. Such an order is treated as
      // not found, so order is set only when every leg has a ratio.
      executedByLeg.clear();
      return false;
    }
  order = found;
  auto count = [&](const Message& m) {
    auto& e = static_cast<const MsgRspOrderExecuted&>(m);
    if (e.legNumber >= 1 && e.legNumber <= static_cast<int32_t>(executedByLeg.size()))
      executedByLeg[static_cast<size_t>(e.legNumber - 1)] += e.shares;
  };
  for (auto& m : members) count(*m->HeldMessage());
  count(*message_);
  return true;
}

bool ComplexExecDependency::PreHandle(const std::shared_ptr<Dependency>& arrival) {
  SymDataDependencyBase::PreHandle(arrival);
  // Once complete, the set takes no more: a further execution of the same order is left to the
  // queue.
  if (complete || !nb_adt::is<ComplexExecDependency>(*arrival)) return false;
  auto& other = As<ComplexExecDependency>(*arrival);
  auto& e = *static_cast<const MsgRspOrderExecuted*>(other.Msg());
  if (e.orderKey != Key()) return false;
  // Each execution taken restarts the quiet period that TimeOut measures.
  lastExecution = plat::UtcNowTicks();
  // Counted here only when the order was already known; FindOrder counts members itself.
  bool known = static_cast<bool>(order);
  if (FindOrder() && known && e.legNumber >= 1 && e.legNumber <= static_cast<int32_t>(executedByLeg.size()))
    executedByLeg[static_cast<size_t>(e.legNumber - 1)] += e.shares;
  return TakeMember(*this, other, arrival);
}

// Even means every leg has filled the same whole number of units. With ratios 1 and 2, fills of 3
// and 6 are 3 units each and complete the set; fills of 3 and 4 give 3 and 2 units and do not. A
// leg with no fill yet also keeps it open.
bool ComplexExecDependency::CheckComplete() {
  if (!complete && FindOrder()) {
    const auto& legs = order->legs;
    if (legs.empty()) {
      complete = true;
    } else {
      // -1 means no leg has been compared yet, so the first leg only sets the number of units.
      int32_t units = -1;
      bool even = true;
      for (size_t i = 0; i < legs.size() && even; ++i) {
        int32_t ratio = legs[i].shares;
        int32_t done = executedByLeg[i];
        if (done <= 0 || done % ratio != 0 || (units >= 0 && done / ratio != units)) even = false;
        units = done / ratio;
      }
      if (even) complete = true;
    }
  }
  // An uneven set is bounded by the time-out. Mend: so is one whose order the account does
  // not know, which otherwise held the account's queue for ever.
  if (!complete) CheckTimeoutStarted();
  return complete;
}

void ComplexExecDependency::CheckTimeoutStarted() {
  // IsReady gets here on every poll of an incomplete set; the flag keeps that to one timer chain.
  if (timeoutArmed) return;
  timeoutArmed = true;
  std::weak_ptr<bool> token = alive_;
  account->PostDelayed(
      [this, token] {
        if (token.lock()) TimeOut();
      },
      TimeoutTicks(*account));
}

// Completes the set only after a full time-out without executions, else waits another whole
// period. With 5 s and a last execution at 3 s, the check at 5 s sees 2 s and re-arms; the one at
// 10 s sees 7 s and completes.
void ComplexExecDependency::TimeOut() {
  if (plat::UtcNowTicks() - lastExecution >= TimeoutTicks(*account)) {
    std::string symbol;
    if (order) {
      auto d = order->GetUnderlierData();
      symbol = d ? d->symbol : order->symbol;
    } else {
      symbol = symData ? SetName(symData) : std::string(static_cast<const MsgRspOrderExecuted*>(message_)->Symbol());
    }
    account->Log("ComplexExec",
                 "Uneven complex execution timeout, order " + std::to_string(Key()) + " " + symbol);
    complete = true;
  } else if (!complete) {
    std::weak_ptr<bool> token = alive_;
    account->PostDelayed(
        [this, token] {
          if (token.lock()) TimeOut();
        },
        TimeoutTicks(*account));
  }
  if (IsReady()) ScheduleRelease();
}

// Not a pure query: for a collector it may find the order, mark the set complete or start the
// timer.
bool ComplexExecDependency::IsReady() {
  if (isMember) return LookupReady();
  if (!CheckComplete() || !LookupReady()) return false;
  for (auto& m : members)
    if (!m->IsReady()) return false;
  return true;
}

void ComplexExecDependency::Handle() {
  std::fill(executedByLeg.begin(), executedByLeg.end(), 0);
  Account::ExecutionSet set;
  bool valid = ValidLeg(symData);
  set.emplace_back(static_cast<const MsgRspOrderExecuted*>(message_), symData);
  for (auto& m : members) {
    auto& d = As<ComplexExecDependency>(*m);
    valid = valid && ValidLeg(d.symData);
    set.emplace_back(static_cast<const MsgRspOrderExecuted*>(d.Msg()), d.symData);
  }
  // Sorts by leg number and keeps arrival order within a leg, the collector's own execution first:
  // legs arriving as 2, 1, 2 become 1, then the two 2s as they came.
  std::stable_sort(set.begin(), set.end(),
                   [](const auto& a, const auto& b) { return a.first->legNumber < b.first->legNumber; });
  if (order) {
    if (valid) account->ProcessComplexExecution(set, order);
  } else {
    // No order with this key: each execution is booked as executions of unknown keys are,
    // with its symbol data, or with data made from the report when none came.
    for (auto& [e, d] : set) {
      // Without a symbol there is nothing to look up or make data from, so the report is passed
      // over.
      if (e->Symbol().empty()) continue;
      account->ProcessOnRspOrderExecuted(*e, ValidLeg(d) ? d : Account::SymDataFromReport(e->Symbol(), e->price));
    }
  }
  members.clear();
}

}  // namespace nbaccounts
