/*
 * Remembers which book entries of one symbol are selected and tells the symbol's window group when
 * that changes. QuoteSelection is the handle callers own; it shares a QuoteSelectionImpl, which
 * holds the entries, with an observer attached to the symbol's quote. Book messages reach the
 * observer, which touches the entries they concern, while a snapshot touches them all; touched
 * entries move to the current generation and leave once expired. Changes schedule a delayed
 * notice, which goes out through one process-wide notifier function guarded by a lock. The
 * implementation must be owned by a shared pointer before Start, and Release sends a last notice
 * at once.
 */
#include "Business/marketdata/QuoteSelection.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "runtime/PriceTolerance.h"
#include "runtime/Schedulable.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbui::frame::Group;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::Schedulable;

using nbrt::kPriceTolerance;

namespace nbmarketdata {

namespace {

std::mutex& NotifierLock() {
  static std::mutex m;
  return m;
}

GroupNotifier& Notifier() {
  static GroupNotifier notifier;
  return notifier;
}

// The previous prices the book update does not carry.
constexpr double kUnsetPreviousPrice = 0;

}  // namespace

void SetGroupNotifier(GroupNotifier notifier) {
  std::lock_guard<std::mutex> g(NotifierLock());
  Notifier() = std::move(notifier);
}

// The function is copied under the lock and called after it is released, so a notifier may itself
// install another one without deadlock. An empty notifier, group or message makes this a no-op.
void NotifyGroupMembers(const std::shared_ptr<Group>& group, const Message* message) {
  GroupNotifier notify;
  {
    std::lock_guard<std::mutex> g(NotifierLock());
    notify = Notifier();
  }
  if (notify && group && message) notify(group, message);
}

NBPtr::buffer_ptr MakeMsgSelectionChanged() {
  return NBPtr::buffer_ptr::Adopt(BuildMessage<GroupMessages::SelectionChanged>());
}

// Asks sort before bids, then makers by name, then prices upward. Prices closer than the tolerance
// count as the same key, so a price that went through rounding still finds its entry.
bool QuoteSelectionKeyLess::operator()(const QuoteSelectionKey& a, const QuoteSelectionKey& b) const {
  if (a.isBid != b.isBid) return !a.isBid;
  if (int c = a.mmid.compare(b.mmid); c != 0) return c < 0;
  return a.price < b.price - kPriceTolerance;
}

// ---------------------------------------------------------------------------------------------

namespace qsdetail {

// Without a symbol or a host there is no quote to attach to, and the observer stays idle.
// Otherwise the quote is created if need be and kept alive by this reference.
QSObserver::QSObserver(std::weak_ptr<QuoteSelectionImpl> owner, const std::string& s, MarketDataHost* marketData)
    : impl(std::move(owner)), symbol(s) {
  if (!symbol.empty() && marketData) quote = marketData->Quotes().Get(symbol, true);
  if (quote) {
    quoteService = quote->quoteService;
    quote->Set()->AddSlot(Slot(), {ObserverSet::kAll});
  }
}

QSObserver::~QSObserver() {
  // Leaves the quote's observer set before the reference is dropped, as others may keep the quote
  // alive.
  if (quote) quote->Set()->RemoveAll(Slot());
  quote.reset();
}

void QSObserver::HandleMessage(const Message* message) {
  // The observer holds its owner weakly, so the two do not keep each other alive. The lock keeps
  // the owner in place for the whole handling, and a message that comes after its end is ignored.
  std::shared_ptr<QuoteSelectionImpl> s = impl.lock();
  if (!s || message == nullptr) return;
  using namespace QuoteMessages;
  switch (message->type) {
    case kRspL2:
      s->OnSnapshot();
      return;
    case kRspECNUpdate: {
      const auto* m = static_cast<const MsgRspECNUpdate*>(message);
      std::shared_ptr<const GlobalQuoteData> data = quote ? quote->notifier->CurrentRecord() : nullptr;
      if (!data) return;
      auto depth = data->directBookDepths.find(m->mmid);
      // Updates count only for books the settings list with a depth above zero.
      if (depth == data->directBookDepths.end() || depth->second <= 0) return;
      // In mode 1 a mere change of size is ignored; only an update to size 0 touches the entry.
      if (mode == 1 && m->size != 0) return;
      s->Touch(QuoteSelectionKey{m->price, m->mmid, m->side == 'B'});
      return;
    }
    case kRspL2Update: {
      const auto* m = static_cast<const MsgRspL2Update*>(message);
      // The update carries no previous prices; its previous sizes are extra1 and extra2.
      bool bidChanged = m->bid != kUnsetPreviousPrice;
      bool askChanged = m->ask != kUnsetPreviousPrice;
      // Mode 0 also reacts to sizes: a bid of unchanged price going from 300 to 200 shares counts
      // as a change there, but not in other modes.
      if (mode == 0) {
        bidChanged = bidChanged || m->bidSize != m->extra1;
        askChanged = askChanged || m->askSize != m->extra2;
      }
      for (const auto& [key, entry] : s->entries) {
        if (entry.generation >= 1 || key.mmid != m->mmid) continue;
        if (key.isBid ? bidChanged : askChanged) {
          // Copied because Touch may erase the entry that key refers to. For the same reason the
          // loop is left right after, its iterator being possibly invalid; one update touches one
          // entry.
          QuoteSelectionKey k = key;
          s->Touch(k);
          return;
        }
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace qsdetail

// ---------------------------------------------------------------------------------------------

QuoteSelectionImpl::QuoteSelectionImpl(QuoteSelection* o, std::weak_ptr<Group> g, std::string s, MarketDataHost* md)
    : owner(o), group(std::move(g)), symbol(std::move(s)), marketData(md), notification(std::make_unique<Schedulable>([this] {
        Notify();
      })) {}

QuoteSelectionImpl::~QuoteSelectionImpl() = default;

void QuoteSelectionImpl::Start() {
  // Done here and not in the constructor: weak_from_this yields an empty pointer until a shared
  // pointer owns the object.
  observer = Observer::make_shared_d<qsdetail::QSObserver>(weak_from_this(), symbol, marketData);
}

// Makes the key the selected one: every other entry falls back to currentState, then this one gets
// state 1 and is created if missing. Choosing the same key again changes nothing, returns false
// and schedules no notice.
bool QuoteSelectionImpl::Select(const Key& key) {
  bool changed = false;
  std::vector<Key> removed;
  QuoteSelectionKeyLess less;
  for (auto& [k, e] : entries) {
    if (!less(k, key) && !less(key, k)) continue;
    if (e.state != currentState) {
      e.state = currentState;
      changed = true;
    }
    // Collected and erased after the loop, since erasing here would invalidate the iteration.
    if (Expired(e)) removed.push_back(k);
  }
  QuoteSelectionEntry& e = entries[key];
  if (e.state != 1) {
    e.state = 1;
    changed = true;
  }
  if (Expired(e)) removed.push_back(key);
  for (const Key& k : removed) entries.erase(k);
  if (changed) ScheduleNotification();
  return changed;
}

std::optional<QuoteSelectionKey> QuoteSelectionImpl::GetSelected() const {
  // A selection is reported when exactly one entry is left. While an earlier one still lingers
  // beside the new one, the answer is none.
  if (entries.size() != 1) return std::nullopt;
  return entries.begin()->first;
}

QuoteSelectionEntry QuoteSelectionImpl::GetEntryState(const Key& key) const {
  auto it = entries.find(key);
  // An unknown key reads as having the current generation and state. It is looked up with find, so
  // asking does not add an entry.
  if (it == entries.end()) return QuoteSelectionEntry{currentGeneration, currentState};
  return it->second;
}

// Unknown keys are ignored, so callers need not check for a selection first. A notice is scheduled
// when the entry leaves or its generation moves, not for a repeated touch that alters nothing.
void QuoteSelectionImpl::Touch(const Key& key) {
  auto it = entries.find(key);
  if (it == entries.end()) return;
  bool generationChanged = it->second.generation != currentGeneration;
  it->second.generation = currentGeneration;
  if (Expired(it->second)) {
    entries.erase(it);
    ScheduleNotification();
  } else if (generationChanged) {
    ScheduleNotification();
  }
}

// A full book stands for an update of every entry, so all move to the current generation in one
// pass and share a single notice.
void QuoteSelectionImpl::OnSnapshot() {
  bool changed = false;
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->second.generation != currentGeneration) {
      it->second.generation = currentGeneration;
      changed = true;
    }
    if (Expired(it->second))
      it = entries.erase(it);
    else
      ++it;
  }
  if (changed) ScheduleNotification();
}

void QuoteSelectionImpl::ScheduleNotification() { notification->ScheduleAfter(QuoteSelection::kNotifyDelay); }

void QuoteSelectionImpl::Notify() {
  std::shared_ptr<Group> g = group.lock();
  // The group is held weakly; once it is gone there is nobody to tell.
  if (!g) return;
  GroupNotifier notify;
  {
    std::lock_guard<std::mutex> lock(NotifierLock());
    notify = Notifier();
  }
  if (!notify) return;
  NBPtr::buffer_ptr item = MakeMsgSelectionChanged();
  if (!item) return;
  // The message was built just above and nobody else has seen it, so its fields can still be
  // filled in. The item owns it until this function returns, which makes the pointer good for the
  // duration of the notifier call.
  auto* m = const_cast<GroupMessages::SelectionChanged*>(
      static_cast<const GroupMessages::SelectionChanged*>(Message::FromItem(item.get())));
  m->group = g;
  m->symbol = symbol;
  notify(g, m);
}

// ---------------------------------------------------------------------------------------------

QuoteSelection::QuoteSelection(std::weak_ptr<Group> group, const std::string& symbol, MarketDataHost* marketData)
    : impl_(std::make_shared<QuoteSelectionImpl>(this, std::move(group), symbol, marketData)) {
  // Follows make_shared because the observer needs a weak pointer to the finished object.
  impl_->Start();
}

QuoteSelection::~QuoteSelection() = default;

bool QuoteSelection::Select(const Key& key) { return impl_ && impl_->Select(key); }

std::optional<QuoteSelectionKey> QuoteSelection::GetSelected() const {
  return impl_ ? impl_->GetSelected() : std::nullopt;
}

QuoteSelectionEntry QuoteSelection::GetEntryState(const Key& key) const {
  return impl_ ? impl_->GetEntryState(key) : QuoteSelectionEntry{};
}

// The notice goes out directly, as a scheduled one would be lost with the implementation.
// Afterwards the handle is empty: Select returns false, GetSelected gives nothing, and a second
// Release does nothing.
void QuoteSelection::Release() {
  if (!impl_) return;
  impl_->Notify();
  impl_.reset();
}

}  // namespace nbmarketdata
