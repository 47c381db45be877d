/*
 * Measures delays by subtracting the send time carried in a message from the local clock of the
 * trading day. HandleMessage records samples as messages arrive, and Collect turns them into a
 * Value under the same mutex. A login clears the samples, so the figures belong to the current
 * session. The service is held weakly and locked for each use, so these objects neither keep it
 * alive nor depend on its still being there.
 */
#include "Business/quotes/QuoteLatencyStats.h"

#include <algorithm>

#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "platform/core/Clock.h"
#include "runtime/Message.h"
#include "runtime/TimeZoneInfo.h"

using nbrt::Message;
using nbrt::attachment;

using nbrt::CollectibleStatValue;

namespace nbquotes {

using namespace QuoteMessages;

int64_t QuoteDayMs() { return (plat::UtcNowTicks() - nbrt::CurrentUtcDay()) / plat::kTicksPerMs; }

namespace {

bool QuoteShuttingDown(const ServiceQuote& s) { return s.Hooks().shuttingDown && s.Hooks().shuttingDown(); }

}  // namespace

// ---- heartbeats

Stat_HeartBeats::Stat_HeartBeats(std::weak_ptr<ServiceQuote> service, uint32_t report, uint64_t print,
                                 std::function<int64_t()> nowMs)
    : service_(std::move(service)), report_(report), print_(print), nowMs_(nowMs ? std::move(nowMs) : QuoteDayMs) {
  if (std::shared_ptr<ServiceQuote> s = service_.lock()) {
    name_ = s->ServiceName() + "HeartBeats";
    if (!QuoteShuttingDown(*s)) internal_ = s->InternalSubscription(this);
  } else {
    name_ = "HeartBeats";
  }
}

// Members are destroyed in reverse order, which would take the mutex and the replies before
// internal_. Dropping the attachment here gives it up while they still exist.
Stat_HeartBeats::~Stat_HeartBeats() { internal_ = attachment(); }

void Stat_HeartBeats::HandleMessage(const Message* message) {
  if (message->type == kRspHeartbeat) {
    const auto* reply = static_cast<const MsgRspHeartbeat*>(message);
    std::lock_guard lock(mutex_);
    while (replies_.size() >= kKept) replies_.pop_front();
    // A day has about 86,400,000 milliseconds, so both times fit in 32 bits.
    replies_.emplace_back(static_cast<int32_t>(reply->stamp), static_cast<int32_t>(nowMs_()));
  } else if (message->type == kRspLogin) {
    std::lock_guard lock(mutex_);
    replies_.clear();
  }
}

// With a last reply echoing 1,000 and received at 1,040, the round trip is 40. If a request sent
// at 5,000 is still open at 5,300, its age of 300 is reported instead, so a stalled connection
// shows before any reply comes.
std::shared_ptr<CollectibleStatValue> Stat_HeartBeats::Collect() {
  int64_t waiting = 0;
  if (std::shared_ptr<ServiceQuote> s = service_.lock())
    if (const int32_t sent = s->LastHeartbeatSentMs(); sent != 0) waiting = nowMs_() - sent;
  int64_t answered = 0;
  {
    std::lock_guard lock(mutex_);
    // A single reply since the login is not used yet and leaves the round trip at 0.
    if (replies_.size() >= 2) answered = int64_t{replies_.back().second} - replies_.back().first;
  }
  return std::make_shared<Value>(static_cast<int32_t>(std::max(answered, waiting)));
}

// ---- beacon

Stat_Beacon::Stat_Beacon(std::weak_ptr<ServiceQuote> service, uint32_t report, std::function<int64_t()> nowMs)
    : service_(std::move(service)), report_(report), nowMs_(nowMs ? std::move(nowMs) : QuoteDayMs) {
  if (std::shared_ptr<ServiceQuote> s = service_.lock(); s && !QuoteShuttingDown(*s))
    internal_ = s->InternalSubscription(this);
  Reset();
}

// Subscriptions are given up before subscribed_ is cleared, as that set is the record of what to
// give up. Once the quote service is shutting down, no unsubscribe calls are made.
Stat_Beacon::~Stat_Beacon() {
  if (std::shared_ptr<ServiceQuote> s = service_.lock()) {
    if (!QuoteShuttingDown(*s)) {
      if (std::shared_ptr<SubscriptionMap> list = s->Map("ecnList"); list && listAttached_) list->UnsubscribeAll(this);
      for (const std::string& code : subscribed_) s->UnsubscribeEcpBook(code, kSymbol, this);
    }
  }
  {
    std::lock_guard lock(mutex_);
    samples_.clear();
    least_.clear();
  }
  books_.clear();
  subscribed_.clear();
  internal_ = attachment();
}

// The subscribed_ set is left alone on purpose: those book subscriptions still stand, and TakeList
// consults it to avoid adding them again. The mutex is released before the service is called,
// because a list handed over during the call needs it in TakeList.
void Stat_Beacon::Reset() {
  {
    std::lock_guard lock(mutex_);
    books_.clear();
    samples_.clear();
    least_.clear();
  }
  std::shared_ptr<ServiceQuote> s = service_.lock();
  if (!s) return;
  // Joined again, the list map hands over its current list.
  if (std::shared_ptr<SubscriptionMap> list = s->Map("ecnList")) {
    if (listAttached_) list->UnsubscribeAll(this);
    listAttached_ = list->SubscribeAll(this);
  }
}

void Stat_Beacon::TakeList(const std::set<std::string>& names) {
  {
    std::lock_guard lock(mutex_);
    books_ = names;
  }
  // Every book of the list is watched; one that left the list keeps its subscription.
  // Mend: a book is subscribed once per object. The quote service adds a slot for every
  // subscription and the list arrives more than once (the internal subscription and the
  // list's own map): subscribing again would record each beacon twice, and the current delay
  // would be read off one beacon's copy. What is held is given up when the object goes.
  if (std::shared_ptr<ServiceQuote> s = service_.lock())
    for (const std::string& code : names)
      if (subscribed_.insert(code).second) s->SubscribeEcpBook(code, kSymbol, this);
}

// The first beacon of a code seeds the least delay with now, which the minimum then lowers to now
// - sent. Sent at 36,000,470 and received at 36,000,500 gives 30; a later delay of 45 leaves the
// least at 30.
void Stat_Beacon::Record(const std::string& code, int64_t sent) {
  const int64_t now = nowMs_();
  std::lock_guard lock(mutex_);
  std::deque<Sample>& kept = samples_[code];
  while (kept.size() >= kKept) kept.pop_front();
  auto [least, fresh] = least_.try_emplace(code, now);
  least->second = std::min(least->second, now - sent);
  kept.push_back({sent, now});
}

void Stat_Beacon::HandleMessage(const Message* message) {
  switch (message->type) {
    case kRspLogin:
      Reset();
      break;
    case kRspECNList:
      TakeList(static_cast<const MsgRspECNList*>(message)->names);
      break;
    case kRspECNUpdate: {
      const auto* update = static_cast<const MsgRspECNUpdate*>(message);
      if (update->side == 'B' && update->text == kSymbol) Record(update->mmid, update->size);
      break;
    }
    default:
      break;
  }
}

// Returns a copy, so the caller can walk it without the mutex.
std::set<std::string> Stat_Beacon::Books() const {
  std::lock_guard lock(mutex_);
  return books_;
}

std::shared_ptr<CollectibleStatValue> Stat_Beacon::Collect() {
  auto value = std::make_shared<Value>();
  std::lock_guard lock(mutex_);
  for (const auto& [code, kept] : samples_) {
    // A book with fewer than two samples reports 0 as its current delay.
    value->current[code] = kept.size() >= 2 ? kept.back().received - kept.back().sent : 0;
    if (auto least = least_.find(code); least != least_.end()) value->least[code] = least->second;
  }
  return value;
}

// Both strings grow in the same order, so positions match. Current delays A 45 and B 30 over least
// delays of 30 each give "A 15ms, B 0ms (30ms, 30ms)".
std::string Stat_Beacon::Value::Text() const {
  std::string over, least;
  for (const auto& [code, delay] : current) {
    const auto it = this->least.find(code);
    const int64_t floor = it == this->least.end() ? 0 : it->second;
    if (!over.empty()) {
      over += ", ";
      least += ", ";
    }
    over += code + " " + std::to_string(delay - floor) + "ms";
    least += std::to_string(floor) + "ms";
  }
  return over + " (" + least + ")";
}

// Starting from 0 keeps a negative difference out of the unsigned result. Delays of 15 and 0 over
// the least give 15.
uint64_t Stat_Beacon::Value::Number() const {
  int64_t most = 0;
  for (const auto& [code, delay] : current) {
    const auto it = least.find(code);
    most = std::max(most, delay - (it == least.end() ? 0 : it->second));
  }
  return static_cast<uint64_t>(most);
}

}  // namespace nbquotes
