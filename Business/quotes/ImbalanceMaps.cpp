/*
 * Turns market-wide imbalance and indication streams into per-symbol and key-less subscriptions.
 * Messages enter through HandleMessage, which tracks the login, handles key-less changes itself
 * and passes the rest to SubscriptionMapDynamic. TransformReply stores a record in the cache and
 * sends it to the key-less subscribers before returning it for the keyed ones. The cache also
 * holds the flags of what has been requested, so dropping it on a lost connection forgets both
 * records and requests. Methods therefore test the cache pointer before using it.
 */
#include "Business/quotes/ImbalanceMaps.h"

#include <vector>

#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::ObserverSet;

using nbnet::EditMessage;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;

namespace nbquotes {

using namespace QuoteMessages;
using SubscriptionMessages::MsgSubscribeChange;

namespace {

// The order matches the indexes of wantedMarkets_ and requestedMarkets, so index 1 is 'Q' in all
// three.
constexpr char kMarkets[3] = {'N', 'Q', 'P'};

// Filters the replay of cached records. Accepts tests the time alone, so a record with sign '-'
// passes there but is left out of a replay.
bool ImbalanceQualifies(const MsgRspOrderImbalance& m) { return m.time != 0 && m.signFlag != '-'; }
bool IndicationQualifies(const MsgRspIndicationUpdate& m) { return m.number != 0; }

// A key-less subscription change: an empty key.
const MsgSubscribeChange* KeylessChange(const Message* message) {
  // A null result covers both other message types and changes with a key; callers let those go on
  // to the base class.
  if (message->type != MsgSubscribeChange::kId) return nullptr;
  const auto* change = static_cast<const MsgSubscribeChange*>(message);
  return change->key.empty() ? change : nullptr;
}

template <class M>
NBPtr::buffer_ptr EmptyRecord(const std::string& symbol) {
  NBPtr::buffer_ptr p = M::New(nullptr);
  if (auto* m = EditMessage<M>(p)) m->text = symbol;
  return p;
}

}  // namespace

// ---- shared ------------------------------------------------------------------------------

StreamSubscriptionMap::StreamSubscriptionMap(Service* service, std::shared_ptr<ObserverQueue> queue)
    : SubscriptionMapDynamic(service, std::move(queue)) {
  // Made here, before the derived constructors run, because they hand this entry's observer set to
  // their caches.
  allSubscribers_ = NewEntry(Queue());
}

void StreamSubscriptionMap::CollectSubscriptions(SubscriptionEntries& out) {
  SubscriptionMapDynamic::CollectSubscriptions(out);
  // The key-less entry has no symbol, so it is listed under "..." and only while someone is
  // attached.
  if (allSubscribers_.observers->SlotCount() != 0) out["..."] = allSubscribers_;
}

void StreamSubscriptionMap::TrackSession(const Message* message) {
  if (message->type == kRspLogin) loginAccepted_ = true;
  // Cleared on both events, so a login counts only for the connection it arrived on.
  if (message->type == InternalMessages::kConnectionEstablished || message->type == InternalMessages::kConnectionLost)
    loginAccepted_ = false;
}

void StreamSubscriptionMap::AnswerPending(const std::function<NBPtr::buffer_ptr(const std::string& key)>& answer) {
  // The keys are copied first, since handling an answer may change Pending() while it is being
  // walked.
  std::vector<std::string> keys;
  for (const auto& [key, entry] : Pending()) keys.push_back(key);
  // While this flag is set IsSnapshotReply is true, so the records below count as snapshots;
  // stream records handled outside this loop do not.
  answeringPending_ = true;
  for (const std::string& key : keys)
    if (NBPtr::buffer_ptr record = answer(key)) SubscriptionMapDynamic::HandleMessage(Message::FromItem(record.get()));
  answeringPending_ = false;
}

// ---- imbalances ------------------------------------------------------------------------------

ImbalanceSubscriptionMap::ImbalanceSubscriptionMap(Service* service, std::shared_ptr<ObserverQueue> queue, bool n,
                                                   bool q, bool p)
    : StreamSubscriptionMap(service, std::move(queue)), wantedMarkets_{n, q, p} {
  filterCodes_.push_back(kRspOrderImbalance);
  // Creates the cache, but posts no market request: no login has been seen yet, so RequestMarkets
  // returns early.
  OnConnected(nullptr);
  Attach();
}

ImbalanceSubscriptionMap::~ImbalanceSubscriptionMap() {
  Detach();
  // Must come before the reset, because the flags saying which markets to cancel live in the
  // cache.
  CancelMarkets();
  cache_.reset();
}

bool ImbalanceSubscriptionMap::Accepts(const Message* message) const {
  return message->type == kRspOrderImbalance && static_cast<const MsgRspOrderImbalance*>(message)->time != 0;
}

void ImbalanceSubscriptionMap::SetWantedMarkets(bool n, bool q, bool p) {
  wantedMarkets_ = {n, q, p};
  ApplyMarkets();
}

void ImbalanceSubscriptionMap::RequestMarkets() {
  if (!cache_ || !LoginAccepted()) return;
  std::array<bool, 3> due{};
  for (int i = 0; i < 3; ++i) {
    // With N and Q wanted and N already requested, only index 1 is due and a single request for
    // 'Q' goes out. A requested market that is no longer wanted is left alone here.
    due[i] = wantedMarkets_[i] && !cache_->requestedMarkets[i];
    if (due[i]) cache_->requestedMarkets[i] = true;
  }
  for (int i = 0; i < 3; ++i)
    if (due[i]) PostRequest(MsgReqImbalances::New(kMarkets[i]));
}

void ImbalanceSubscriptionMap::CancelMarkets() {
  if (!cache_) return;
  for (int i = 0; i < 3; ++i) {
    if (!cache_->requestedMarkets[i]) continue;
    PostRequest(MsgReqImbalancesCancel::New(kMarkets[i]));
    // Clearing the flag keeps a second call from posting the cancel again and lets RequestMarkets
    // ask for the market later.
    cache_->requestedMarkets[i] = false;
  }
}

void ImbalanceSubscriptionMap::ApplyMarkets() {
  // The cache shares the key-less observer set, so this counts key-less subscribers only. Without
  // any, the new wishes are just stored, and a later subscription or login acts on them.
  if (!cache_ || cache_->observers->SlotCount() == 0) return;
  for (int i = 0; i < 3; ++i) {
    // Going from N and Q to Q and P cancels N here, leaves Q running, and RequestMarkets then adds
    // P.
    if (!cache_->requestedMarkets[i] || wantedMarkets_[i]) continue;
    PostRequest(MsgReqImbalancesCancel::New(kMarkets[i]));
    cache_->requestedMarkets[i] = false;
  }
  RequestMarkets();
}

void ImbalanceSubscriptionMap::HandleMessage(const Message* message) {
  // Has to run first: at a login reply, RequestMarkets below sends nothing until loginAccepted_ is
  // set.
  TrackSession(message);
  if (const MsgSubscribeChange* change = KeylessChange(message)) {
    // While the connection is down (no cache) both changes are dropped: a subscriber is not
    // added, and one leaving stays in the set.
    if (!cache_) return;
    if (change->subscribe == 1) {
      if (WantedDiffers()) RequestMarkets();
      allSubscribers_.observers->AttachHandle(change->observer, {ObserverSet::kAll});
      Replay(*cache_, ImbalanceQualifies);  // to the whole set
    } else if (change->subscribe == 0) {
      // Leaving posts no cancel, even for the last subscriber; the markets stay requested.
      allSubscribers_.observers->RemoveAll(change->observer);
    }
    return;
  }
  if (message->type == kRspLogin) {
    // The requests go out before the base class handles the login, and waiting keys are answered
    // after it. The cache is checked again inside the callback because it may be absent.
    RequestMarkets();
    SubscriptionMapDynamic::HandleMessage(message);
    AnswerPending([this](const std::string& key) {
      NBPtr::buffer_ptr cached = cache_ ? cache_->Find(key) : NBPtr::buffer_ptr();
      return cached ? cached : EmptyRecord<MsgRspOrderImbalance>(key);
    });
    return;
  }
  SubscriptionMapDynamic::HandleMessage(message);
}

void ImbalanceSubscriptionMap::SendSubscribe(const std::string& key, int32_t scope) {
  // The stream is per market, so a keyed subscription also needs its markets running. The
  // comparison is also true when a market is requested but unwanted; RequestMarkets then finds
  // nothing due.
  if (WantedDiffers()) RequestMarkets();
  SubscriptionMapDynamic::SendSubscribe(key, scope);
}

NBPtr::buffer_ptr ImbalanceSubscriptionMap::GetCachedReply(const std::string& key) {
  if (!cache_) return {};
  if (NBPtr::buffer_ptr cached = cache_->Find(key)) return cached;
  if (WantedDiffers()) RequestMarkets();
  // Nothing is cached for the key yet, so a blank record is returned. Unlike EmptyRecord, this
  // does not write the symbol into it.
  return MsgRspOrderImbalance::New(nullptr);
}

void ImbalanceSubscriptionMap::OnConnected(const Message*) {
  // An existing cache is kept. A new one starts with all flags clear, so every wanted market is
  // requested again once the login is accepted.
  if (!cache_) cache_ = std::make_unique<ImbalanceSubscriptionMapImpl>(allSubscribers_.observers);
  RequestMarkets();
}

void ImbalanceSubscriptionMap::OnConnectionLost() {
  CancelMarkets();
  cache_.reset();
}

NBPtr::buffer_ptr ImbalanceSubscriptionMap::TransformReply(const std::string&, const Message* message) {
  if (!cache_ || message->type != kRspOrderImbalance) return {};
  // The cast only drops const for Store; no field is changed here. The record is filed under its
  // own text, not under the key passed in.
  auto* record = const_cast<MsgRspOrderImbalance*>(static_cast<const MsgRspOrderImbalance*>(message));
  // The old record is erased first so that the symbol ends up with the newest one.
  cache_->Erase(record->text);
  cache_->Store(record->text, record);
  ToKeyless(message);
  return NBPtr::buffer_ptr(message->buffer_from_this());
}

// ---- indications -------------------------------------------------------------------------------

IndicationsSubscriptionMap::IndicationsSubscriptionMap(Service* service, std::shared_ptr<ObserverQueue> queue)
    : StreamSubscriptionMap(service, std::move(queue)) {
  filterCodes_.push_back(kRspIndicationUpdate);
  // Only creates the cache; unlike the imbalance map, it has no request to try at this point.
  OnConnected(nullptr);
  Attach();
}

IndicationsSubscriptionMap::~IndicationsSubscriptionMap() {
  // Reads the requested flag, so it has to precede the reset of the cache.
  if (cache_ && cache_->requested) PostRequest(MsgReqIndicationCancel::New());
  cache_.reset();
  Detach();
}

bool IndicationsSubscriptionMap::Accepts(const Message* message) const {
  // Uses the same test as the replay, so a record numbered 0 is neither accepted nor replayed.
  return message->type == kRspIndicationUpdate && IndicationQualifies(*static_cast<const MsgRspIndicationUpdate*>(message));
}

void IndicationsSubscriptionMap::RequestIndications() {
  // One request covers all symbols, so a single flag is enough. There is no login check: a
  // subscriber arriving before the login triggers the request at once.
  if (!cache_ || cache_->requested) return;
  PostRequest(MsgReqIndication::New());
  cache_->requested = true;
}

void IndicationsSubscriptionMap::HandleMessage(const Message* message) {
  TrackSession(message);
  if (const MsgSubscribeChange* change = KeylessChange(message)) {
    if (!cache_) return;  // dropped while the connection is down, as for imbalances
    if (change->subscribe == 1) {
      RequestIndications();
      allSubscribers_.observers->AttachHandle(change->observer, {ObserverSet::kAll});
      Replay(*cache_, IndicationQualifies);  // to the whole set
    } else if (change->subscribe == 0) {
      allSubscribers_.observers->RemoveAll(change->observer);
    }
    return;
  }
  if (message->type == kRspLogin) {
    if (cache_) {
      // Posted whatever the flag says, because an earlier request may have gone out before this
      // login. It is also sent when there are no subscribers.
      PostRequest(MsgReqIndication::New());
      cache_->requested = true;
    }
    SubscriptionMapDynamic::HandleMessage(message);
    AnswerPending([this](const std::string& key) {
      NBPtr::buffer_ptr cached = cache_ ? cache_->Find(key) : NBPtr::buffer_ptr();
      return cached ? cached : EmptyRecord<MsgRspIndicationUpdate>(key);
    });
    return;
  }
  SubscriptionMapDynamic::HandleMessage(message);
}

void IndicationsSubscriptionMap::SendSubscribe(const std::string& key, int32_t scope) {
  RequestIndications();
  SubscriptionMapDynamic::SendSubscribe(key, scope);
}

NBPtr::buffer_ptr IndicationsSubscriptionMap::GetCachedReply(const std::string& key) {
  if (!cache_) return {};
  if (NBPtr::buffer_ptr cached = cache_->Find(key)) return cached;
  // A miss makes sure the stream is requested, then returns a blank record; the symbol's real one
  // arrives through TransformReply.
  RequestIndications();
  return MsgRspIndicationUpdate::New(nullptr);
}

void IndicationsSubscriptionMap::OnConnected(const Message*) {
  if (!cache_) cache_ = std::make_unique<IndicationsSubscriptionMapImpl>(allSubscribers_.observers);
}

void IndicationsSubscriptionMap::OnConnectionLost() {
  if (cache_ && cache_->requested) PostRequest(MsgReqIndicationCancel::New());
  // The requested flag goes with the cache, so the next connection starts as not requested.
  cache_.reset();
}

NBPtr::buffer_ptr IndicationsSubscriptionMap::TransformReply(const std::string&, const Message* message) {
  if (!cache_ || message->type != kRspIndicationUpdate) return {};
  auto* record = const_cast<MsgRspIndicationUpdate*>(static_cast<const MsgRspIndicationUpdate*>(message));
  cache_->Erase(record->text);
  cache_->Store(record->text, record);
  // Key-less subscribers are served here, once per call; the returned pointer shares the same
  // buffer rather than a copy.
  ToKeyless(message);
  return NBPtr::buffer_ptr(message->buffer_from_this());
}

}  // namespace nbquotes
