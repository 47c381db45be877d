/*
 * Carries subscription changes from the caller's thread to the map's strand as messages, where
 * HandleMessage applies them and requests go on to the service's strand. In keyed maps a new key
 * normally starts in pending_ and moves to active_ with its snapshot reply; a lost connection
 * moves the active keys back, and the next login asks for them again. A key may be in both tables
 * at once, when a newcomer waits for a snapshot while earlier observers already get data. The
 * tables have no lock, so they must be touched on the map's strand only.
 */
#include "Business/quotes/SubscriptionMap.h"

#include "Business/quotes/QuoteMessages.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "runtime/ObserverQueue.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::ObserverState;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;
using nbnet::ServiceLife;

namespace nbquotes {

using SubscriptionMessages::MsgSubscribeChange;

namespace {
// A queue given by the caller wins. With neither a queue nor a service the result is null.
std::shared_ptr<ObserverQueue> MapQueue(Service* service, std::shared_ptr<ObserverQueue> queue) {
  if (queue || !service) return queue;
  return service->Queue();
}

NimbrelTrader::N_Buffer* BlockOf(const Message* message) {
  return message ? message->buffer_from_this() : nullptr;
}
}  // namespace

SubscriptionMap::SubscriptionMap(Service* service, std::shared_ptr<ObserverQueue> queue)
    : Observer(MapQueue(service, std::move(queue))),
      service_(service),
      serviceLife_(service ? service->Life() : nullptr) {}

// During destruction this runs the Detach of this class, not an override, so derived classes must
// release their own state themselves.
SubscriptionMap::~SubscriptionMap() { Detach(); }

// Calling it twice is harmless. If the service is already gone the map stays unattached and no
// slot is taken.
void SubscriptionMap::Attach() {
  if (attached_ || !service_) return;
  ServiceLife::Use use(serviceLife_.get());
  if (!use) return;
  attached_ = true;
  serviceSlot_ = service_->Attach(this, filterCodes_);
}

void SubscriptionMap::Detach() {
  if (!attached_ || !service_) return;
  ServiceLife::Use use(serviceLife_.get());
  // Skipped when the service is gone, but the slot and the flag are cleared either way.
  if (use) service_->Set()->RemoveAll(serviceSlot_);
  serviceSlot_.Reset();
  attached_ = false;
}

// Ownership passes to the queue only if the post succeeds. On failure the released block still
// belongs to this method, which must give it back or it would leak.
bool SubscriptionMap::PostChange(NBPtr::buffer_ptr change) {
  if (!change) return false;
  NimbrelTrader::N_Buffer* b = change.release();
  if (PostCallItem(Slot(), b)) return true;
  b->Release();
  return false;
}

bool SubscriptionMap::Subscribe(std::string_view key, const Observer* observer) {
  return PostChange(MsgSubscribeChange::NewKeyed(1, observer, 1, key, 0));
}

bool SubscriptionMap::Unsubscribe(std::string_view key, const Observer* observer, int32_t flag) {
  return PostChange(MsgSubscribeChange::NewKeyed(0, observer, static_cast<char>(flag), key, 0));
}

bool SubscriptionMap::SubscribeAll(const Observer* observer) { return PostChange(MsgSubscribeChange::New(1, observer)); }

bool SubscriptionMap::UnsubscribeAll(const Observer* observer) {
  return PostChange(MsgSubscribeChange::NewKeyed(0, observer, 0, std::string_view(), 0));
}

void SubscriptionMap::PostRequest(NBPtr::buffer_ptr request) {
  if (!request || !service_) return;
  ServiceLife::Use use(serviceLife_.get());
  if (!use) return;
  NimbrelTrader::N_Buffer* b = request.release();
  if (!service_->PostCallItem(service_->Slot(), b)) b->Release();
}

// The count rises once per message, however many observers the entry has. On the owner thread
// observers run before this returns; otherwise the message is posted with a reference of its own,
// because the caller only lends it.
void SubscriptionMap::Deliver(SubscriptionEntry& entry, const Message* message) {
  NimbrelTrader::N_Buffer* b = BlockOf(message);
  if (!b || !entry.observers) return;
  ++entry.messageCount;
  if (entry.observers->IsOnOwnerThread()) {
    entry.observers->Dispatch(b);
    return;
  }
  if (!b->AddRef()) return;
  if (!entry.observers->PostCallItem(entry.observers->Slot(), b)) b->Release();
}

bool SubscriptionMap::PostToSlot(const ObserverSlot& slot, const Message* message) {
  NimbrelTrader::N_Buffer* b = BlockOf(message);
  if (!b) return false;
  ObserverState* st = slot.AcquireState();
  if (!st) return false;
  // The queue is copied while the state is held, so it stays alive after the state is released.
  std::shared_ptr<ObserverQueue> queue = st->queue;
  st->Release();
  if (!queue || !b->AddRef()) return false;
  if (queue->Post(slot, b)) return true;
  b->Release();
  return false;
}

SubscriptionEntry SubscriptionMap::NewEntry(const std::shared_ptr<ObserverQueue>& queue, int32_t scope) {
  SubscriptionEntry e;
  e.observers = ObserverSet::Create(queue);
  e.scope = scope;
  return e;
}

// ---- keyed maps ------------------------------------------------------------------------

SubscriptionMapDynamic::SubscriptionMapDynamic(Service* service, std::shared_ptr<ObserverQueue> queue)
    : SubscriptionMap(service, std::move(queue)) {
  filterCodes_ = {QuoteMessages::kRspLogin, InternalMessages::kConnectionEstablished,
                  InternalMessages::kConnectionLost, QuoteMessages::kRspError};
}

void SubscriptionMapDynamic::HandleMessage(const Message* message) {
  switch (message->type) {
    case InternalMessages::kConnectionEstablished:
      OnConnected(message);
      return;
    case InternalMessages::kConnectionLost:
      // Observers are told before the keys move. A key in both tables has separate observer sets,
      // so both loops are needed.
      for (auto& [key, entry] : active_) Deliver(entry, message);
      for (auto& [key, entry] : pending_) Deliver(entry, message);
      MoveActiveToPending();
      OnConnectionLost();
      return;
    case QuoteMessages::kRspError:
      if (Accepts(message)) {
        DeliverToActive(message);
        DeliverToPending(message);
      }
      return;
    case QuoteMessages::kRspLogin:
      Resubscribe();
      return;
    case MsgSubscribeChange::kId: {
      const auto* change = static_cast<const MsgSubscribeChange*>(message);
      if (change->subscribe == 1) AddSubscriber(change->key, change->scope, change->observer);
      if (change->subscribe == 0) RemoveSubscriber(change->key, change->observer);
      return;
    }
    default:
      if (IsSnapshotReply(message)) {
        HandleSnapshotReply(message);
      } else if (Accepts(message)) {
        DeliverToActive(message);
      }
  }
}

// Every key is subscribed again, a waiting key after asking for its snapshot. The scope
// a key was first subscribed with is not kept: resubscription uses 0.
void SubscriptionMapDynamic::Resubscribe() {
  // After a lost connection the first loop finds nothing, as the keys were moved to pending_; it
  // serves a login that arrives while keys are still active.
  for (auto& [key, entry] : active_) SendSubscribe(key, 0);
  for (auto& [key, entry] : pending_) {
    PostSnapshotRequest(key, 0);
    SendSubscribe(key, 0);
  }
  OnResubscribed();
}

void SubscriptionMapDynamic::MoveActiveToPending() {
  std::vector<std::string> moved;
  moved.reserve(active_.size());
  for (auto& [key, entry] : active_) {
    // If newcomers were already waiting for the key, both groups are merged and their counts
    // added: 3 waiting and 4 active messages give 7.
    auto [it, created] = pending_.try_emplace(key);
    if (created) it->second = NewEntry(Queue(), entry.scope);
    std::vector<ObserverSet::SlotWithQueue> slots;
    it->second.observers->TakeSlotsFrom(*entry.observers, slots);
    it->second.messageCount += entry.messageCount;
    moved.push_back(key);
  }
  // Erasing is left until the loop over active_ has ended, since it would invalidate the iterator
  // there. The copied names also outlive the erased entries.
  for (const std::string& key : moved) {
    active_.erase(key);
    OnKeyReleased(key);
  }
}

void SubscriptionMapDynamic::PostSnapshotRequest(const std::string& key, int32_t scope) {
  if (NBPtr::buffer_ptr req = MakeSnapshotRequest(key, scope)) PostRequest(std::move(req));
}

// Four cases: a cached reply makes the key active and needs no request; a key already pending is
// joined without a new request; a key only active gets a separate pending entry and a snapshot
// request; an unknown key is subscribed. The map attaches before the first entry is added, because
// IsEmpty is what tells that it is the first.
void SubscriptionMapDynamic::AddSubscriber(const std::string& key, int32_t scope, const ObserverSlot& observer) {
  if (key.empty()) return;
  if (NBPtr::buffer_ptr cached = GetCachedReply(key)) {
    if (IsEmpty()) Attach();
    auto [it, created] = active_.try_emplace(key);
    if (created) it->second = NewEntry(Queue(), scope);
    ObserverSlot slot = it->second.observers->AttachHandle(observer, {ObserverSet::kAll});
    // Posted to the new slot alone, so earlier observers do not receive the cached reply again.
    PostToSlot(slot, Message::FromItem(cached.get()));
    return;
  }
  if (IsEmpty()) Attach();
  auto pending = pending_.find(key);
  if (pending != pending_.end()) {
    pending->second.observers->AttachHandle(observer, {ObserverSet::kAll});
    return;
  }
  auto active = active_.find(key);
  auto it = pending_.emplace(key, NewEntry(Queue(), scope)).first;
  it->second.observers->AttachHandle(observer, {ObserverSet::kAll});
  if (active == active_.end()) {
    SendSubscribe(key, scope);
  } else {
    PostSnapshotRequest(key, scope);
  }
}

void SubscriptionMapDynamic::RemoveSubscriber(const std::string& key, const ObserverSlot& observer) {
  bool found = false;
  size_t left = 0;
  for (SubscriptionEntries* entries : {&active_, &pending_}) {
    auto it = entries->find(key);
    if (it == entries->end()) continue;
    found = true;
    // An observer that is already gone (a subscriber cancelling from its destructor)
    // can no longer be named: its dead slots go instead.
    if (observer.State())
      it->second.observers->RemoveAll(observer);
    else
      it->second.observers->RemoveDetachedSlots();
    size_t n = it->second.observers->SlotCount();
    left += n;
    if (n == 0) entries->erase(it);
  }
  // The cancel goes out only when neither table has observers left: with 0 active and 1 pending
  // the active entry is erased but the feed continues. An unknown key sends nothing.
  if (found && left == 0) {
    OnKeyReleased(key);
    SendCancel(key);
  }
  if (IsEmpty()) Detach();
}

// A map that makes no subscribe request asks for a snapshot instead.
void SubscriptionMapDynamic::SendSubscribe(const std::string& key, int32_t scope) {
  if (NBPtr::buffer_ptr req = MakeSubscribeRequest(key, scope)) {
    PostRequest(std::move(req));
    return;
  }
  PostSnapshotRequest(key, scope);
}

void SubscriptionMapDynamic::SendCancel(const std::string& key) {
  if (NBPtr::buffer_ptr req = MakeCancelRequest(key)) PostRequest(std::move(req));
}

void SubscriptionMapDynamic::DeliverToActive(const Message* message) {
  if (message->text.empty()) return;
  NBPtr::buffer_ptr replaced = TransformReply(message->text, message);
  // The replacement's own text chooses the key, so a message can be routed to another key than it
  // came with. The holder above must live until delivery is done. Keys without an active entry are
  // dropped uncounted.
  const Message* out = replaced ? Message::FromItem(replaced.get()) : message;
  if (out->text.empty()) return;
  auto it = active_.find(out->text);
  if (it != active_.end()) Deliver(it->second, out);
}

void SubscriptionMapDynamic::DeliverToPending(const Message* message) {
  if (message->text.empty()) return;
  auto it = pending_.find(message->text);
  if (it != pending_.end()) Deliver(it->second, message);
}

void SubscriptionMapDynamic::HandleSnapshotReply(const Message* message) {
  const std::string& key = message->text;
  if (key.empty()) return;
  // Stored first, so the reply is kept even when nobody is waiting for the key.
  StoreReply(key, message);
  auto pending = pending_.find(key);
  // While newcomers wait, active observers see the snapshot only if SnapshotToActive allows it.
  // Accepts limits this delivery alone; waiting observers get the reply regardless.
  if ((pending == pending_.end() || SnapshotToActive()) && Accepts(message)) DeliverToActive(message);
  // Looked up again because delivery can run observers right here, and an iterator from before
  // would not survive their erasing the entry.
  pending = pending_.find(key);
  if (pending == pending_.end()) return;
  SubscriptionEntry waiting = std::move(pending->second);
  pending_.erase(pending);
  auto active = active_.find(key);
  if (active == active_.end()) {
    SubscriptionEntry& entry = active_.emplace(key, std::move(waiting)).first->second;
    Deliver(entry, message);
    return;
  }
  std::vector<ObserverSet::SlotWithQueue> moved;
  active->second.observers->TakeSlotsFrom(*waiting.observers, moved);
  // The waiting observers' snapshot counts as one message: 10 active and 2 waiting give 13. It is
  // posted to the moved slots only, so the observers already active are not sent it here.
  active->second.messageCount += waiting.messageCount + 1;
  for (const auto& [slot, queue] : moved) PostToSlot(slot, message);
}

void SubscriptionMapDynamic::CollectSubscriptions(SubscriptionEntries& out) {
  if (&out != &active_) out = active_;
  // The prefix keeps both entries of a key apart: "ABC" in both tables is listed as "ABC" and
  // "!ABC". The copies share their observer sets with the map.
  for (const auto& [key, entry] : pending_) out["!" + key] = entry;
}

}  // namespace nbquotes
