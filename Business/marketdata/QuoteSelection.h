#pragma once
// The book entries a quote window has selected (a market maker's bid or ask at a price, or a
// direct book's price level). The selection follows the symbol's quote: entries the book no
// longer holds are dropped, and each change is announced to the window's group, at most once
// per 25 ms. Bound to the thread that made it (the window's).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "runtime/Message.h"
#include "runtime/Observer.h"

namespace nbui::frame { class Group; }
namespace nbrt {
class Schedulable;
}  // namespace nbrt
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nbmarketdata {

class MarketDataHost;
class Quote;
class QuoteSelection;
class QuoteSelectionImpl;

}  // namespace nbmarketdata

namespace nbmarketdata::GroupMessages {
constexpr uint32_t kSelectionChanged = 18002;

class SelectionChanged final : public nbrt::Message {
 public:
  SelectionChanged() : nbrt::Message(kSelectionChanged) {}
  std::shared_ptr<nbui::frame::Group> group;
  std::string symbol;
};
}  // namespace nbmarketdata::GroupMessages

namespace nbmarketdata {

// A SelectionChanged from the application thread's message memory; empty when no block could
// be had.
nbrt::NBPtr::buffer_ptr MakeMsgSelectionChanged();

// How a message reaches the members of a window group (the window layer installs
// Group::NotifyMembers); with none installed nothing is sent.
using GroupNotifier = std::function<void(const std::shared_ptr<nbui::frame::Group>&, const nbrt::Message*)>;
void SetGroupNotifier(GroupNotifier notifier);
// Sends the message to the group's members through the installed notifier (nothing without one).
void NotifyGroupMembers(const std::shared_ptr<nbui::frame::Group>& group, const nbrt::Message* message);

struct QuoteSelectionKey {
  double price = 0;
  std::string mmid;  // the market maker, or the direct book's market
  bool isBid = false;
};

// Asks before bids, then the id byte-wise, then the price (within 1e-8 equal).
struct QuoteSelectionKeyLess {
  bool operator()(const QuoteSelectionKey& a, const QuoteSelectionKey& b) const;
};

struct QuoteSelectionEntry {
  int32_t generation = 0;
  uint8_t state = 0;  // 1: selected
};

namespace qsdetail {

// Watches the symbol's fixed quote and drops selected entries its book no longer holds.
class QSObserver : public nbrt::Observer {
 public:
  // No host: no quote is watched.
  QSObserver(std::weak_ptr<QuoteSelectionImpl> impl, const std::string& symbol, MarketDataHost* marketData);
  ~QSObserver() override;

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "QuoteSelectionObserver"; }

  std::weak_ptr<QuoteSelectionImpl> impl;
  std::string symbol;
  std::shared_ptr<Quote> quote;  // none for a symbol that yields no quote
  std::shared_ptr<nbquotes::ServiceQuote> quoteService;  // the quote's own, kept while the quote is watched
  int32_t mode = 1;  // 1: a price change; 0: a size change too
};

}  // namespace qsdetail

class QuoteSelectionImpl : public std::enable_shared_from_this<QuoteSelectionImpl> {
 public:
  using Key = QuoteSelectionKey;
  using Entries = std::map<Key, QuoteSelectionEntry, QuoteSelectionKeyLess>;

  QuoteSelectionImpl(QuoteSelection* owner, std::weak_ptr<nbui::frame::Group> group, std::string symbol,
                     MarketDataHost* marketData);
  ~QuoteSelectionImpl();
  // Makes the observer of the symbol's quote (needs the shared owner of this object).
  void Start();

  bool Select(const Key& key);
  std::optional<Key> GetSelected() const;
  QuoteSelectionEntry GetEntryState(const Key& key) const;
  // Takes the held key's generation on; removes it when it has expired (announced).
  void Touch(const Key& key);
  // A book snapshot: every entry takes the current generation; expired ones go.
  void OnSnapshot();
  void ScheduleNotification();
  void Notify();

  QuoteSelection* owner;
  std::weak_ptr<nbui::frame::Group> group;
  std::string symbol;
  MarketDataHost* marketData;
  std::unique_ptr<nbrt::Schedulable> notification;
  int32_t currentGeneration = 0;
  uint8_t currentState = 0;
  Entries entries;
  std::shared_ptr<qsdetail::QSObserver> observer;

 private:
  bool Expired(const QuoteSelectionEntry& e) const {
    return e.state == currentState && e.generation == currentGeneration;
  }
};

class QuoteSelection {
 public:
  using Key = QuoteSelectionKey;
  // Coalescing delay of the group notification (ticks).
  static constexpr int64_t kNotifyDelay = 250'000;

  // The symbol's quote is watched in the group's market data host (none: no quote is watched).
  QuoteSelection(std::weak_ptr<nbui::frame::Group> group, const std::string& symbol,
                 MarketDataHost* marketData);
  ~QuoteSelection();
  QuoteSelection(const QuoteSelection&) = delete;
  QuoteSelection& operator=(const QuoteSelection&) = delete;

  // Makes the key the whole selection; true when anything changed.
  bool Select(const Key& key);
  // The key when exactly one entry is held.
  std::optional<Key> GetSelected() const;
  // The key's state, or the current generation and state when it is not held.
  QuoteSelectionEntry GetEntryState(const Key& key) const;
  // Announces the selection once more and lets the implementation go.
  void Release();

  const std::shared_ptr<QuoteSelectionImpl>& Impl() const { return impl_; }

 private:
  std::shared_ptr<QuoteSelectionImpl> impl_;
};

}  // namespace nbmarketdata
