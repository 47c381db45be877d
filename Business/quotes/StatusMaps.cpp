/*
 * Runs feeds that have no key: the first observer attaches the map to the service and posts the
 * feed's request, and a login reply posts that request again. Messages arrive in HandleMessage,
 * where the market status and ECN maps first keep what they need and then call the base, which
 * asks Accepts before most deliveries. Derived constructors extend the filter codes, which must be
 * complete before attaching because that is when the service receives them. The ECN map departs
 * from this pattern: it serves late observers from its kept list and stays attached.
 */
#include "Business/quotes/StatusMaps.h"

#include "Business/quotes/QuoteRequests.h"
#include "Business/quotes/QuoteMessages.h"
#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::ObserverSet;

using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;

using nbrt::InFlightCounter;

namespace nbquotes {

using namespace QuoteMessages;
using SubscriptionMessages::MsgSubscribeChange;

SubscriptionStatus::SubscriptionStatus(Service* service, std::shared_ptr<ObserverQueue> queue)
    : SubscriptionMap(service, std::move(queue)) {
  subscribers_ = NewEntry(Queue());
  filterCodes_ = {InternalMessages::kConnectionEstablished, InternalMessages::kConnectionFailed, kRspLogin,
                  kReqLogoff, InternalMessages::kConnectionLost};
}

SubscriptionStatus::~SubscriptionStatus() { subscribers_.observers.reset(); }

bool SubscriptionStatus::IsEmpty() const { return subscribers_.observers->SlotCount() == 0; }

void SubscriptionStatus::CollectSubscriptions(SubscriptionEntries& out) { out[GetMapName()] = subscribers_; }

// The set is replaced rather than left null because IsEmpty and AddObserver dereference it without
// a check, so observers can join again after a detach. The message count carries on.
void SubscriptionStatus::Detach() {
  SubscriptionMap::Detach();
  subscribers_.observers = ObserverSet::Create(Queue());
}

void SubscriptionStatus::HandleMessage(const Message* message) {
  switch (message->type) {
    case InternalMessages::kConnectionLost:
      // Accepts is not asked, so observers hear of a lost connection even in maps that refuse this
      // type, such as the market status map.
      Deliver(subscribers_, message);
      return;
    case kRspLogin:
      // Every accepted login asks for the feed again.
      if (NBPtr::buffer_ptr req = MakeRequest()) PostRequest(std::move(req));
      if (Accepts(message)) Deliver(subscribers_, message);
      return;
    case MsgSubscribeChange::kId: {
      const auto* change = static_cast<const MsgSubscribeChange*>(message);
      // Values other than 1 and 0 change nothing. The low byte of the flag decides whether
      // removing the last observer also posts a cancel.
      if (change->subscribe == 1) AddObserver(change->observer);
      if (change->subscribe == 0) RemoveObserver(change->observer, (change->flag & 0xFF) != 0);
      return;
    }
    default:
      if (Accepts(message)) Deliver(subscribers_, message);
  }
}

void SubscriptionStatus::AddObserver(const ObserverSlot& observer) {
  // Read before attaching, since the set is no longer empty afterwards. When two observers join in
  // turn, the first sees true and posts the request; the second sees false and waits for the next
  // message.
  bool wasEmpty = IsEmpty();
  subscribers_.observers->AttachHandle(observer, {ObserverSet::kAll});
  if (!wasEmpty) return;
  Attach();
  if (NBPtr::buffer_ptr req = MakeRequest()) PostRequest(std::move(req));
}

void SubscriptionStatus::RemoveObserver(const ObserverSlot& observer, bool sendCancel) {
  subscribers_.observers->RemoveAll(observer);
  if (!IsEmpty()) return;
  if (sendCancel)
    if (NBPtr::buffer_ptr req = MakeCancelRequest()) PostRequest(std::move(req));
  Detach();
}

// ---- market status ---------------------------------------------------------------------

SubscriptionMarketStatus::SubscriptionMarketStatus(Service* service, std::shared_ptr<ObserverQueue> queue)
    : SubscriptionStatus(service, std::move(queue)) {
  filterCodes_.insert(filterCodes_.end(), {kRspMarketStatus, kRspStockHalted, kRspStockResumed, kRspDirectQuotesLost});
}

void SubscriptionMarketStatus::HandleMessage(const Message* message) {
  if (message->type == kRspMarketStatus) {
    char letter = static_cast<const MsgRspMarketStatus*>(message)->status;
    // Only the stored letter changes: the message goes on with its own 'I'. Storing comes before
    // delivery, so an observer handling the message already reads the new letter.
    marketStatus_.store(letter == 'I' ? 'F' : letter, std::memory_order_relaxed);
  }
  SubscriptionStatus::HandleMessage(message);
}

// The login reply is refused here, so in this map it posts a new request without being shown to
// observers.
bool SubscriptionMarketStatus::Accepts(const Message* message) const {
  switch (message->type) {
    case kRspDirectQuotesLost:
    case kRspMarketStatus:
    case kRspStockHalted:
    case kRspStockResumed:
      return true;
    default:
      return false;
  }
}

NBPtr::buffer_ptr SubscriptionMarketStatus::MakeRequest() { return MsgReqMarketStatus::Make(); }

// ---- session messages --------------------------------------------------------------------

SubscriptionInternal::SubscriptionInternal(Service* service, std::shared_ptr<ObserverQueue> queue)
    : SubscriptionStatus(service, std::move(queue)) {
  // 3011 and 3013 are the base's already: listed twice they would be delivered twice.
  filterCodes_.insert(filterCodes_.end(), {kReqLogin, kRejLogin, kReqHeartbeat, kRspHeartbeat});
}

bool SubscriptionInternal::Accepts(const Message* message) const {
  switch (message->type) {
    case InternalMessages::kConnectionEstablished:
    case InternalMessages::kConnectionLost:
    case InternalMessages::kConnectionFailed:
    case kReqHeartbeat:
    case kRspHeartbeat:
    case kReqLogin:
    case kRspLogin:
    case kRejLogin:
    case kReqLogoff:
      return true;
    default:
      return false;
  }
}

// ---- ECN list ------------------------------------------------------------------------------

SubscriptionEcnList::SubscriptionEcnList(Service* service, std::shared_ptr<ObserverQueue> queue)
    : SubscriptionStatus(service, std::move(queue)) {
  filterCodes_.push_back(kRspECNList);
}

SubscriptionEcnList::~SubscriptionEcnList() { cachedList_ = NBPtr::buffer_ptr(); }

bool SubscriptionEcnList::Accepts(const Message* message) const { return message->type == kRspECNList; }

NBPtr::buffer_ptr SubscriptionEcnList::MakeRequest() { return MsgReqECNList::Make(); }

void SubscriptionEcnList::HandleMessage(const Message* message) {
  // Dropped so that observers joining after the loss wait for a new list instead of receiving the
  // old one.
  if (message->type == InternalMessages::kConnectionLost) cachedList_ = NBPtr::buffer_ptr();
  if (message->type == kRspECNList) {
    cachedList_ = NBPtr::buffer_ptr(message->buffer_from_this());
    // The kept list no longer counts as in flight.
    auto* m = const_cast<Message*>(message);
    if (InFlightCounter* live = m->outstanding) {
      // Cleared before Done is called, so the kept message no longer points to the counter and
      // cannot report itself through it a second time.
      m->outstanding = nullptr;
      live->Done();
    }
  }
  SubscriptionStatus::HandleMessage(message);
}

// A kept list is posted to the newcomer's slot alone, so observers that already had it do not get
// it again. Without one, only the first call attaches and asks; later callers wait for the reply
// to that request or to the one posted after the next login.
void SubscriptionEcnList::AddObserver(const ObserverSlot& observer) {
  ObserverSlot slot = subscribers_.observers->AttachHandle(observer, {ObserverSet::kAll});
  if (cachedList_) {
    PostToSlot(slot, Message::FromItem(cachedList_.get()));
    return;
  }
  if (requested_) return;
  requested_ = true;
  Attach();
  if (NBPtr::buffer_ptr req = MakeRequest()) PostRequest(std::move(req));
}

// Once it has asked for the list the map stays attached and sends no cancel.
void SubscriptionEcnList::RemoveObserver(const ObserverSlot& observer, bool) {
  subscribers_.observers->RemoveAll(observer);
}

}  // namespace nbquotes
