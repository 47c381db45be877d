/*
 * Turns subscriptions to ranked list kinds into polling, and routes the replies back to the
 * subscribers. The public calls post messages to the map's slot, and HandleMessage applies them to
 * the table of kinds, which starts the timer with the first kind and stops it with the last. A
 * tick counts one more unanswered poll and sends a request for each kind, while an accepted reply
 * clears the count and goes to the kinds it answers. Login and connection-lost notices pass
 * through the same handler and start or stop polling by the service's login state.
 */
#include "Business/quotes/MostActives.h"

#include <charconv>

#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/RandFMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "runtime/Schedulable.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbnet::EditMessage;
using nbrt::ObserverSlot;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::Recurring;

namespace nbquotes {

using namespace RandFMessages;
using SubscriptionMessages::MsgSubscribeChange;

namespace RnFMostActives {

const char* Name(int32_t kind) {
  switch (kind) {
    case percent_risers_equities: return "percent_risers_equities";
    case percent_fallers_equities: return "percent_fallers_equities";
    case dollar_risers_equities: return "dollar_risers_equities";
    case dollar_fallers_equities: return "dollar_fallers_equities";
    case most_active_equities: return "most_active_equities";
    case most_active_options: return "most_active_options";
    case most_unusual_volume_options: return "most_unusual_volume_options";
    case most_active_underlier: return "most_active_underlier";
    case most_imbalanced_underlier: return "most_imbalanced_underlier";
    case most_unusual_volume_underlier: return "most_unusual_volume_underlier";
    case most_trades_underlier: return "most_trades_underlier";
    case most_volume_5mins_underlier: return "most_volume_5mins_underlier";
    case most_trades_5mins_underlier: return "most_trades_5mins_underlier";
    default: return "unrecognized";
  }
}

// A reply does not name the kind it was asked for, so the match is made from its message type and
// listType. One reply can answer two kinds: a kRspRnF reply with listType 1 goes to both
// percent_risers_equities and percent_fallers_equities.
bool Answers(int32_t kind, const Message* reply) {
  switch (reply->type) {
    case kRspRnF: {
      bool percent = static_cast<const MsgRspRnF*>(reply)->listType == 1;
      if (kind == percent_risers_equities || kind == percent_fallers_equities) return percent;
      if (kind == dollar_risers_equities || kind == dollar_fallers_equities) return !percent;
      return false;
    }
    case kRspMostActiveStock:
      return kind == most_active_equities;
    case kRspMostActiveOption: {
      int32_t type = static_cast<const MsgRspMostActiveOption*>(reply)->listType;
      return (kind == most_active_options && type == 0) || (kind == most_unusual_volume_options && type == 100);
    }
    case kRspMostActiveUnderlier: {
      int32_t type = static_cast<const MsgRspMostActiveUnderlier*>(reply)->listType;
      // Kinds 102 to 107 stand for listType 0 to 5 in enum order, so kind 104 is answered by
      // listType 2. Inserting or reordering these enumerators would break the match.
      return kind >= most_active_underlier && kind <= most_trades_5mins_underlier && kind - most_active_underlier == type;
    }
    default:
      return false;
  }
}

}  // namespace RnFMostActives

namespace {

constexpr uint32_t kRefreshRateChange = 1299;  // posted to the map's own strand

class RecurringPoll final : public RnFPollTimer {
 public:
  RecurringPoll(int64_t period, std::function<void()> fire) : recurring_(std::move(fire), period) {}

 private:
  Recurring recurring_;
};

// The whole key must be a decimal number that fits in 32 bits. An empty key fails, and so does
// "12a", although kind has by then been set to 12, so the result must be tested before kind is
// used.
bool ParseKind(const std::string& key, int32_t& kind) {
  auto r = std::from_chars(key.data(), key.data() + key.size(), kind);
  return r.ec == std::errc() && r.ptr == key.data() + key.size();
}

}  // namespace

class RnFMostActivesSubscriptionMapImpl {
 public:
  explicit RnFMostActivesSubscriptionMapImpl(RnFMostActivesSubscriptionMap* owner) : owner(owner) {}

  // May be called again while the timer runs: the timer and its phase are kept, but every kind is
  // requested at once, so a new subscriber need not wait for the next tick.
  void StartRequests() {
    if (lists.empty() || !owner->IsAttached() || !owner->randf_) return;
    if (!timerRunning) {
      // The period is read only when a timer is made. Zero or a negative value falls back to the
      // default: 10000 ms becomes 100,000,000 ticks of 100 ns, or ten seconds.
      int64_t ms = owner->periodMs_ ? owner->periodMs_() : RnFMostActives::kDefaultPeriodMs;
      if (ms <= 0) ms = RnFMostActives::kDefaultPeriodMs;
      // The callback holds a bare pointer to this object, so the timer must be stopped before the
      // object goes.
      auto fire = [this] { OnTimer(); };
      timer = owner->timerFactory_ ? owner->timerFactory_(ms * 10000, fire)
                                   : std::make_unique<RecurringPoll>(ms * 10000, fire);
      timerRunning = true;
      unanswered = 0;
    }
    SendRequests();
  }

  void SendRequests() {
    if (!owner->IsAttached()) return;
    // A kind for which MakeListRequest gives a null buffer is passed over, and the remaining kinds
    // are still asked.
    for (auto& [kind, entry] : lists)
      if (NBPtr::buffer_ptr req = ServiceRandF::MakeListRequest(kind)) owner->PostRequest(std::move(req));
  }

  void StopTimer() {
    if (!timerRunning) return;
    timer.reset();
    timerRunning = false;
  }

  // A periodic poll. The link has no heartbeat: when the polls of three periods in a row
  // went unanswered, it is taken for dead and closed; the reconnection check brings it back.
  void OnTimer() {
    // Only polls a logged-in link could have answered count.
    if (!owner->randf_ || !owner->randf_->IsLoggedIn()) {
      unanswered = 0;
    } else if (++unanswered >= RnFMostActives::kUnansweredPollLimit) {
      // The count rises before the send. With requests at 0 s and a ten-second period, the ticks
      // at 10 s and 20 s bring it to 1 and 2 and poll again, and the tick at 30 s makes it 3 and
      // closes the link without sending.
      nbnet::NetLog("R&F", "No reply to the last " + std::to_string(RnFMostActives::kUnansweredPollLimit) +
                               " polls: closing the connection");
      StopTimer();
      if (owner->randf_) owner->randf_->Disconnect();
      return;
    }
    SendRequests();
  }

  std::unique_ptr<RnFPollTimer> timer;
  bool timerRunning = false;
  // An entry is erased when its observer set has no slots left, so an empty table means there is
  // nothing to poll.
  std::unordered_map<int32_t, SubscriptionEntry> lists;
  // Not owned: the owner holds this object through a unique_ptr and so outlives it.
  RnFMostActivesSubscriptionMap* owner;
  int unanswered = 0;  // polls since the last reply
};

RnFMostActivesSubscriptionMap::RnFMostActivesSubscriptionMap(ServiceRandF* service)
    : SubscriptionMap(service, nullptr), randf_(service), impl_(std::make_unique<RnFMostActivesSubscriptionMapImpl>(this)) {
  // The connection-lost notice stops the polling, so it is listened to as well.
  filterCodes_ = {QuoteMessages::kRspLogin, kRspRnF, kRspMostActiveStock, kRspMostActiveOption,
                  kRspMostActiveUnderlier, InternalMessages::kConnectionLost};
}

// The timer goes first so that no tick can reach the table while the map is detached and its
// entries are dropped.
RnFMostActivesSubscriptionMap::~RnFMostActivesSubscriptionMap() {
  impl_->StopTimer();
  Detach();
  impl_->lists.clear();
}

// The base map keys its subscriptions by string, so the kind travels as decimal text and ParseKind
// turns it back on the map's strand.
bool RnFMostActivesSubscriptionMap::Subscribe(int32_t kind, const Observer* observer) {
  if (nbnet::Net().ShuttingDown()) return false;
  return SubscriptionMap::Subscribe(std::to_string(kind), observer);
}

bool RnFMostActivesSubscriptionMap::Unsubscribe(int32_t kind, const Observer* observer) {
  if (nbnet::Net().ShuttingDown()) return false;
  return SubscriptionMap::Unsubscribe(std::to_string(kind), observer, 0);
}

bool RnFMostActivesSubscriptionMap::Unsubscribe(int32_t kind, const ObserverSlot& observer) {
  if (nbnet::Net().ShuttingDown()) return false;
  // Built with a null observer, which leaves the message's handle unset, and the caller's handle
  // is put in afterwards. The observer itself is therefore never touched.
  NBPtr::buffer_ptr change =
      NewQuoteMessage<MsgSubscribeChange>(nullptr, 0, nullptr, 0, std::to_string(kind), 0, std::string_view());
  auto* m = EditMessage<MsgSubscribeChange>(change);
  if (!m) return false;
  m->observer = observer;
  // The reference leaves the smart pointer before posting. After a successful post it is no longer
  // this function's to release; after a failed one it must be released by hand.
  NimbrelTrader::N_Buffer* b = change.release();
  if (PostCallItem(Slot(), b)) return true;
  b->Release();
  return false;
}

// Only posts a notice, so that the timer is replaced on the map's strand and not on the caller's
// thread.
bool RnFMostActivesSubscriptionMap::UpdateRefreshRate() {
  NimbrelTrader::N_Buffer* b = BuildMessage<Message>(kRefreshRateChange);
  if (!b) return false;
  if (PostCallItem(Slot(), b)) return true;
  b->Release();
  return false;
}

bool RnFMostActivesSubscriptionMap::TimerRunning() const { return impl_->timerRunning; }

bool RnFMostActivesSubscriptionMap::Accepts(const Message* message) const {
  switch (message->type) {
    case kRspRnF:
    case kRspMostActiveStock:
    case kRspMostActiveOption:
    case kRspMostActiveUnderlier:
      return true;
    default:
      return false;
  }
}

bool RnFMostActivesSubscriptionMap::IsEmpty() const { return impl_->lists.empty(); }

void RnFMostActivesSubscriptionMap::CollectSubscriptions(SubscriptionEntries& out) {
  for (const auto& [kind, entry] : impl_->lists) out[RnFMostActives::Name(kind)] = entry;
}

void RnFMostActivesSubscriptionMap::HandleMessage(const Message* message) {
  auto& d = *impl_;
  switch (message->type) {
    case InternalMessages::kConnectionLost:
    case QuoteMessages::kRspLogin:
      // The service's present state decides, not the type of notice, so a login reply that left
      // the service logged out stops the polling too.
      if (randf_ && randf_->IsLoggedIn())
        d.StartRequests();
      else
        d.StopTimer();
      return;
    case kRefreshRateChange:
      // The timer must be stopped first, because StartRequests reads the period only when none is
      // running.
      d.StopTimer();
      d.StartRequests();
      return;
    case MsgSubscribeChange::kId: {
      const auto* change = static_cast<const MsgSubscribeChange*>(message);
      int32_t kind = 0;
      if (!ParseKind(change->key, kind)) return;
      if (change->subscribe == 1) {
        // Read before the lookup below, which inserts the kind and would make the table non-empty.
        // Attach must also come before StartRequests, which does nothing on a detached map.
        bool wasEmpty = d.lists.empty();
        SubscriptionEntry& entry = d.lists[kind];
        if (!entry.observers) entry.observers = ObserverSet::Create(Queue());
        entry.observers->AttachHandle(change->observer, {ObserverSet::kAll});
        if (wasEmpty) Attach();
        d.StartRequests();
      } else if (change->subscribe == 0) {
        auto it = d.lists.find(kind);
        if (it != d.lists.end()) {
          it->second.observers->RemoveAll(change->observer);
          if (it->second.observers->SlotCount() == 0) d.lists.erase(it);
        }
        if (d.lists.empty()) {
          d.StopTimer();
          Detach();
        }
      }
      return;
    }
    default:
      if (!Accepts(message)) return;
      // A reply for any kind proves the link alive, so it clears the count for all of them.
      d.unanswered = 0;
      for (auto& [kind, entry] : d.lists)
        if (RnFMostActives::Answers(kind, message)) Deliver(entry, message);
  }
}

}  // namespace nbquotes
