/*
 * Holds account messages until what they wait for has arrived, then processes them from the front
 * of one queue. Add offers an arrival to the listed interceptors first; if none takes it over, it
 * is queued and started. Dependencies report progress through ScheduleRelease, which goes to the
 * queue's releaser and so to Pump, where a front that is not ready holds back all behind it. A
 * registry of weak pointers lets WakeAll reach the live queues when the quote service appears. The
 * two functions at the end read sequence numbers and history marks out of executor messages.
 */
#include "Business/accounts/DependencyQueue.h"

#include <algorithm>
#include <new>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountIntake.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/SymData.h"
#include "runtime/Message.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;

using nborders::SymData;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbrt::InFlightCounter;

namespace nb_adt = nbcommon::nb_adt;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {

std::vector<std::weak_ptr<DependencyQueue>>& Registry() {
  // Weak pointers, so that being registered does not keep a queue alive.
  static std::vector<std::weak_ptr<DependencyQueue>> queues;
  return queues;
}

// Plain message dependencies live in blocks of the thread's message memory: the block's
// address sits in front of the object so that the allocator can give the block back.
template <class T>
struct PooledAllocator {
  using value_type = T;
  // Room for the block's address; being 16 rather than the size of a pointer, it leaves the object
  // on a 16-byte boundary whenever the block's data starts on one.
  static constexpr size_t kHeader = 16;
  PooledAllocator() = default;
  template <class U>
  PooledAllocator(const PooledAllocator<U>&) {}
  T* allocate(size_t n) {
    NimbrelTrader::N_Buffer* block = message_detail::AllocateBlock(n * sizeof(T) + kHeader);
    if (!block) throw std::bad_alloc();
    block->Init(0, 0, 0, nullptr);
    // This is the reference that deallocate gives back.
    if (!block->AddRef()) throw std::bad_alloc();
    char* data = static_cast<char*>(block->GetData());
    *reinterpret_cast<NimbrelTrader::N_Buffer**>(data) = block;
    return reinterpret_cast<T*>(data + kHeader);
  }
  void deallocate(T* p, size_t) {
    // Steps back over the header to the start of the data, where allocate left the block's
    // address; kHeader must be the same in both.
    char* data = reinterpret_cast<char*>(p) - kHeader;
    (*reinterpret_cast<NimbrelTrader::N_Buffer**>(data))->Release();
  }
  template <class U>
  bool operator==(const PooledAllocator<U>&) const {
    // The allocator has no state: the header alone names the block, so an instance can free what
    // another one allocated.
    return true;
  }
};

}  // namespace

// ---- queue -------------------------------------------------------------------------------

void DependencyQueue::Dependency::ScheduleRelease() {
  // The queue is held weakly: a look-up answering after the queue has gone finds nothing to lock
  // and does nothing.
  if (auto q = queue.lock()) q->releaser_.Schedule();
}

DependencyQueue::DependencyQueue() : releaser_([this] { Pump(); }) {}

DependencyQueue::~DependencyQueue() = default;

std::shared_ptr<DependencyQueue> DependencyQueue::Make() {
  // The constructor is private, which rules out make_shared. The object must be owned by a
  // shared_ptr from the start because Add calls weak_from_this.
  std::shared_ptr<DependencyQueue> q(new DependencyQueue());
  auto& r = Registry();
  // Drops the entries of dead queues at each creation, so the registry does not grow with accounts
  // that came and went.
  r.erase(std::remove_if(r.begin(), r.end(), [](const auto& w) { return w.expired(); }), r.end());
  r.push_back(q);
  return q;
}

void DependencyQueue::Add(std::shared_ptr<Dependency> dependency) {
  if (!dependency) return;
  bool taken = false;
  // An interceptor may add to the list or release others while it looks: iterate over a copy,
  // and skip those released meanwhile (searched for only once one was: a storm of waiting
  // arrivals made each arrival's look quadratic in the interceptors).
  // Those that stop looking go from the list, so that it holds only dependencies that still
  // look: a storm of arrivals each waiting for its own look-up (another device's orders) made
  // every arrival copy and ask a list of all that waited, quadratic in the storm.
  auto interceptors = interceptors_;
  // A snapshot of the removal counter: while it stays the same, no listed interceptor has left and
  // the copied raw pointers are still good without a search.
  const uint64_t removals = interceptorRemovals_;
  std::vector<Dependency*> done;
  for (Dependency* i : interceptors) {
    if (interceptorRemovals_ != removals &&
        std::find(interceptors_.begin(), interceptors_.end(), i) == interceptors_.end())
      continue;
    // The first to return true owns the arrival, which is then neither queued nor started here.
    if (i->PreHandle(dependency)) {
      taken = true;
      break;
    }
    if (!i->IsInterceptor()) done.push_back(i);
  }
  // Done after the loop, so that the loop's own clean-up does not raise the counter and force
  // searches on the remaining interceptors.
  for (Dependency* i : done) StopIntercepting(i);
  if (!taken) {
    // Set before Start, because Start may call ScheduleRelease, which needs the queue.
    dependency->queue = weak_from_this();
    queue_.push_back(dependency);
    if (dependency->IsInterceptor()) {
      dependency->intercepting = true;
      interceptors_.push_back(dependency.get());
    }
    dependency->Start();
    // Start may already have sent the look-up, after which a simple symbol dependency no longer
    // intercepts; it leaves the list at once instead of at the next arrival.
    if (dependency->intercepting && !dependency->IsInterceptor()) StopIntercepting(dependency.get());
  }
  // Runs for a taken arrival too: it may be just what the front was waiting for.
  Pump();
}

void DependencyQueue::StopIntercepting(Dependency* d) {
  // The newest is at the back; one released meanwhile is no longer listed.
  auto it = !interceptors_.empty() && interceptors_.back() == d
                ? interceptors_.end() - 1
                : std::find(interceptors_.begin(), interceptors_.end(), d);
  // Returns before touching d, which may be a pointer to something already released.
  if (it == interceptors_.end()) return;
  interceptors_.erase(it);
  d->intercepting = false;
  ++interceptorRemovals_;
}

void DependencyQueue::Pump() {
  while (!queue_.empty()) {
    if (!queue_.front()->IsReady()) return;
    // Taken out of the queue before Handle runs, so that a nested Add or Pump does not meet it
    // again; the local pointer keeps it alive meanwhile.
    std::shared_ptr<Dependency> front = std::move(queue_.front());
    queue_.pop_front();
    // Interceptors are listed in arrival order: a released one is found at the list's front.
    if (front->intercepting) {
      auto it = std::find(interceptors_.begin(), interceptors_.end(), front.get());
      if (it != interceptors_.end()) {
        interceptors_.erase(it);
        // Tells an Add that is still looping over its copy to check its pointers against the list.
        ++interceptorRemovals_;
      }
      front->intercepting = false;
    }
    front->Handle();
  }
}

void DependencyQueue::Wake() {
  // A copy, since a dependency reacting to the quotes may change the queue; the shared pointers
  // also keep its elements alive during the loop.
  auto waiting = queue_;
  for (auto& d : waiting) d->OnQuotesAvailable();
  Pump();
}

void DependencyQueue::WakeAll() {
  // Copied for the same reason: waking a queue can lead to a new one being registered.
  auto queues = Registry();
  for (auto& w : queues)
    if (auto q = w.lock()) q->Wake();
}

// ---- account messages --------------------------------------------------------------------

AccountMessageDependencyBase::AccountMessageDependencyBase(Account* a, const Message* m,
                                                           const std::weak_ptr<DependencyQueue>& q)
    : account(a), message(m->buffer_from_this()), message_(m) {
  queue = q;
  // Consumed from now on for the connection that received it.
  auto* msg = const_cast<Message*>(m);
  if (InFlightCounter* count = msg->outstanding) {
    // Cleared before Done, so that a message passing through a second dependency is not counted
    // off twice.
    msg->outstanding = nullptr;
    count->Done();
  }
}

void AccountMessageDependencyBase::Handle() {
  // No look-up was made for a plain message, so it goes on with a bid of 0, the no-price constant
  // as ask and no symbol data.
  account->ProcessOrderMessage(message_, 0.0, SymDataRequest::kNoPrice, nullptr);
}

std::shared_ptr<DependencyQueue::Dependency> AccountMessageDependency::Make(Account* account, const Message* m,
                                                                            const std::weak_ptr<DependencyQueue>& q) {
  // allocate_shared puts the object and its reference counts into one pooled block.
  return std::allocate_shared<AccountMessageDependency>(PooledAllocator<AccountMessageDependency>(), account, m, q);
}

// ---- symbol data -------------------------------------------------------------------------

SymDataDependencyBase::SymDataDependencyBase(Account* a, const std::string& symbol, const Message* m, bool wantQuote,
                                             const std::weak_ptr<DependencyQueue>& q)
    : AccountMessageDependencyBase(a, m, q), L1Lookup(symbol, wantQuote, [this](L1Lookup&) { ScheduleRelease(); }) {}

SymDataDependencyBase::SymDataDependencyBase(Account* a, const std::string& symbol, const std::string& underlier,
                                             double mark, const Message* m, const std::weak_ptr<DependencyQueue>& q)
    : AccountMessageDependencyBase(a, m, q),
      L1Lookup(symbol, underlier, mark, [this](L1Lookup&) { ScheduleRelease(); }) {}

bool SymDataDependencyBase::LookupReady() const {
  // All three are needed: the service must be there now, and both the symbol data and the quote
  // mark must have come in.
  return SymDataQuotes::Get() != nullptr && symData && quoteReceived;
}

bool SymDataDependencyBase::IsReady() { return LookupReady(); }

void SymDataDependencyBase::Start() {
  if (IsReady()) {
    ScheduleRelease();
  } else if (SymDataQuotes::Get()) {
    // Marked before the request goes out, so that a nested PreHandle or OnQuotesAvailable does not
    // ask again. Without the service it stays false, and those two methods retry.
    requested = true;
    RequestL1();
  }
}

bool SymDataDependencyBase::PreHandle(const std::shared_ptr<Dependency>&) {
  if (!requested && SymDataQuotes::Get()) {
    requested = true;
    RequestL1();
  }
  return false;
}

void SymDataDependencyBase::OnQuotesAvailable() {
  if (IsReady()) {
    ScheduleRelease();
  } else if (!requested && SymDataQuotes::Get()) {
    requested = true;
    RequestL1();
  }
}

void SymDataDependencyBase::Handle() { account->ProcessOrderMessage(message_, bid, ask, symData); }

// ---- held for acknowledgements -----------------------------------------------------------

AwaitAcknowledgementDependency::AwaitAcknowledgementDependency(Account* a, const Message* m, int32_t key, double bid,
                                                               double ask, std::shared_ptr<const SymData> symData,
                                                               const std::weak_ptr<DependencyQueue>& q)
    : AccountMessageDependencyBase(a, m, q), key_(key), bid_(bid), ask_(ask), symData_(std::move(symData)) {}

void AwaitAcknowledgementDependency::Start() {
  std::weak_ptr<bool> token = alive_;
  // The delayed call holds a bare this and may outlive the dependency, so it tests the weak token
  // before touching a member. The time-out is widened to 64 bits before being multiplied by
  // 10,000: 5 ms is passed as 50,000, and above 214,748 ms the product would not fit in 32 bits.
  account->PostDelayed(
      [this, token] {
        if (!token.lock()) return;
        timedOut_ = true;
        ScheduleRelease();
      },
      static_cast<int64_t>(account->Environment().accountTimeoutMs) * 10000);
  // The condition may hold already, and then no later arrival is needed to trigger the release.
  ScheduleRelease();
}

bool AwaitAcknowledgementDependency::PreHandle(const std::shared_ptr<Dependency>& arrival) {
  if (!nb_adt::is<AccountMessageDependency>(*arrival)) return false;
  auto* plain = static_cast<AccountMessageDependency*>(arrival.get());
  const Message* m = plain->Msg();
  // The type is tested first because the cast to MsgRspOrderReceived relies on it. Replayed
  // acknowledgements are left to the normal queue.
  if (m->type != kOrderReceived || static_cast<const MsgRspOrderReceived*>(m)->historical) return false;
  acknowledgements_.push_back(arrival);
  ScheduleRelease();
  return true;
}

bool AwaitAcknowledgementDependency::IsReady() {
  if (timedOut_ || account->ordersByOrderId.empty() || account->ordersByKey.count(key_)) return true;
  // The orders awaiting an acknowledgement whose acknowledgement waits here: once that is every
  // one of them, the key waited for comes with none (an order the account never booked).
  std::vector<int32_t> acknowledged;
  for (auto& a : acknowledgements_) {
    const auto* ack = static_cast<const MsgRspOrderReceived*>(static_cast<AccountMessageDependency*>(a.get())->Msg());
    if (ack->orderKey == key_) return true;
    // 0 means that the acknowledgement matches no client order number known here, so it does not
    // count.
    const int32_t n = account->impl->KnownClientOrderNumber(ack->linkId, ack->referenceId);
    if (n != 0 && account->ordersByOrderId.count(n) &&
        std::find(acknowledged.begin(), acknowledged.end(), n) == acknowledged.end())
      acknowledged.push_back(n);
  }
  // With orders 7 and 9 waiting, two acknowledgements for 7 give a count of 1 against 2 and the
  // wait goes on; one for 9 makes it 2 and ends it.
  return acknowledged.size() == account->ordersByOrderId.size();
}

void AwaitAcknowledgementDependency::Handle() {
  *alive_ = false;
  // Moved out first, then processed in arrival order and ahead of the held message, so that the
  // key it names can be booked by the time it is looked up.
  auto acks = std::move(acknowledgements_);
  for (auto& a : acks) a->Handle();
  account->Intake().WhileReleasing(message_, [&] { account->ProcessOrderMessage(message_, bid_, ask_, symData_); });
}

// ---- sequence numbers --------------------------------------------------------------------

int32_t MessageSequence(const Message& m) {
  // Each message type keeps the number in a member of its own, so the type picks both cast and
  // member. A type without a case counts as unnumbered.
  switch (m.type) {
    case kCreateOrder: return static_cast<const MsgReqCreateOrder&>(m).typeNumber;
    case kCancelOrder: return static_cast<const MsgReqCancelOrder&>(m).auxNumber;
    case kOrderReceived: return static_cast<const MsgRspOrderReceived&>(m).sequenceNo;
    case kCancel: return static_cast<const MsgRspCancel&>(m).linkNumber;
    case kRejection: return static_cast<const MsgRspRejection&>(m).linkNumber;
    case kCancelRejection: return static_cast<const MsgRspCancelRejection&>(m).sequence;
    case kKill: return static_cast<const MsgRspKill&>(m).linkNumber;
    case kOrderExecuted: return static_cast<const MsgRspOrderExecuted&>(m).linkNumber;
    case kOrderPending: return static_cast<const MsgRspOrderPending&>(m).linkNumber;
    default: return 0;
  }
}

bool IsHistoryMarked(const Message& m) {
  if (m.type == kOrderReceived) return static_cast<const MsgRspOrderReceived&>(m).historical;
  if (m.type == kOrderExecuted) {
    auto& e = static_cast<const MsgRspOrderExecuted&>(m);
    // An execution with origin 'C' counts as history even when its historical flag is not set.
    return e.historical || e.origin == 'C';
  }
  return false;
}

}  // namespace nbaccounts
