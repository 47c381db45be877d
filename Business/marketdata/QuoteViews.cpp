/*
 * Lets extensions read a live quote through objects that store no data of their own. Each begin or
 * end object holds a function that finds its container again at every use, so it follows books and
 * lists as they come and go. Lookups that find no book fall back to shared empty containers, which
 * makes such a walk end at once. Iterator records for a market or a source are made on first
 * request and then kept by the view, so the pointers handed out last as long as it does.
 */
#include "Business/marketdata/QuoteViews.h"

#include "Business/marketdata/MarketDataHost.h"

#include <cstring>
#include <vector>

#include "Business/marketdata/MarketDataMessages.h"
#include "runtime/ExtensionObserver.h"
#include "runtime/ObserverSet.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Observer;

using nbrt::ExtensionFilterCodes;
using nbrt::HostObserverOf;

namespace nbmarketdata {

namespace quoteviews {

// Each family's own empty element, made when the program starts and kept until it ends.
const NimbrelTrader::N_Trade& TradeTraits::Empty() {
  // Built on the first call and never deleted, so references to it hold even while other statics
  // are being destroyed at exit.
  static const Trade* empty = new Trade();
  return *empty;
}
const NimbrelTrader::N_Quote& ListTraits::Empty() {
  static const MMQuote* empty = new MMQuote();
  return *empty;
}
const NimbrelTrader::N_Quote& MapTraits::Empty() {
  static const MMQuote* empty = new MMQuote();
  return *empty;
}
const NimbrelTrader::N_Quote& ReverseMapTraits::Empty() {
  static const MMQuote* empty = new MMQuote();
  return *empty;
}

}  // namespace quoteviews

namespace {

using namespace quoteviews;

// A begin and an end object must compare positions from the same map; giving both this one map
// makes them equal.
const QuoteDetail::IntegratedBook::EntryMap& NoEntries() {
  static const auto* empty = new QuoteDetail::IntegratedBook::EntryMap();
  return *empty;
}

const std::unordered_map<std::string, QuoteDetail::BookPtr>& NoBooks() {
  static const auto* empty = new std::unordered_map<std::string, QuoteDetail::BookPtr>();
  return *empty;
}

// Hidden entries never count; crossed ones (rank 2 and above) not while they are hidden from
// the book.
bool Shown(const MMQuote& e) {
  // With the setting on, an entry of rank 1 passes and one of rank 2 does not. The flag guards no
  // other data, so a relaxed read is enough.
  return !e.hidden && !(QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed) && e.rank > 1);
}

// Returns the first match in list order. The pointer leads into the list itself, so it is good
// only while that entry stays there.
const MMQuote* FindIn(const MMQuoteList& list, const char* mmid) {
  if (mmid == nullptr) return nullptr;
  for (const MMQuote& e : list)
    if (Shown(e) && e.mmid == mmid) return &e;
  return nullptr;
}

}  // namespace

// Bids use the reverse family and asks the forward one, so both walk from the best price outwards.
// The functions keep a reference to the quote, which must outlive the record, and their own copy
// of the market name, so the caller's text need not last.
struct QuoteFullView::BookIterators {
  BookIterators(Quote& q, std::string market)
      : bidsBegin([&q, market]() -> const auto& { return Entries(q, market, true); }),
        bidsEnd([&q, market]() -> const auto& { return Entries(q, market, true); }),
        asksBegin([&q, market]() -> const auto& { return Entries(q, market, false); }),
        asksEnd([&q, market]() -> const auto& { return Entries(q, market, false); }) {}
  // No detail, no such market and a null book all give the empty map.
  static const QuoteDetail::IntegratedBook::EntryMap& Entries(Quote& q, const std::string& market, bool bids) {
    if (!q.detail) return NoEntries();
    auto it = q.detail->directBooks.find(market);
    if (it == q.detail->directBooks.end() || !it->second) return NoEntries();
    return bids ? it->second->bidEntries : it->second->askEntries;
  }
  api_map_begin_quote_reverse_iterator bidsBegin;
  api_map_end_quote_reverse_iterator bidsEnd;
  api_map_begin_quote_iterator asksBegin;
  api_map_end_quote_iterator asksEnd;
};

// Both sides use the forward list family, so entries come in the order the list holds them.
struct QuoteFullView::SourceIterators {
  SourceIterators(Quote& q, char source)
      : bidsBegin([&q, source]() -> const MMQuoteList& { return Lists(q, source).bids; }),
        bidsEnd([&q, source]() -> const MMQuoteList& { return Lists(q, source).bids; }),
        asksBegin([&q, source]() -> const MMQuoteList& { return Lists(q, source).asks; }),
        asksEnd([&q, source]() -> const MMQuoteList& { return Lists(q, source).asks; }) {}
  // The detail is checked at each use, so an object handed out before the quote had any starts to
  // show entries once it does.
  static const QuoteDetail::SourceLists& Lists(Quote& q, char source) {
    return q.detail ? q.detail->Source(source) : QuoteDetail::EmptySource();
  }
  api_list_begin_quote_iterator bidsBegin;
  api_list_end_quote_iterator bidsEnd;
  api_list_begin_quote_iterator asksBegin;
  api_list_end_quote_iterator asksEnd;
};

// The functions capture this view's address, so the view must not be moved or copied; the quote
// keeps it on the heap.
QuoteFullView::QuoteFullView(Quote& quote)
    : q_(quote),
      tradesBegin_([this]() -> const std::deque<Trade>& { return q_.trades; }),
      tradesEnd_([this]() -> const std::deque<Trade>& { return q_.trades; }),
      bidsBegin_([this]() -> const MMQuoteList& { return q_.bids; }),
      bidsEnd_([this]() -> const MMQuoteList& { return q_.bids; }),
      asksBegin_([this]() -> const MMQuoteList& { return q_.asks; }),
      asksEnd_([this]() -> const MMQuoteList& { return q_.asks; }),
      booksBegin_(kBegin, [this]() -> const auto& { return q_.detail ? q_.detail->directBooks : NoBooks(); }),
      booksEnd_(kEnd, [this]() -> const auto& { return q_.detail ? q_.detail->directBooks : NoBooks(); }) {}

QuoteFullView::~QuoteFullView() = default;

// An extension with no host observer is ignored.
void QuoteFullView::N_Attach(NimbrelTrader::N_Observer* extension, const int64_t* filterCodes, int32_t count) {
  Observer* observer = HostObserverOf(extension);
  if (observer == nullptr) return;
  q_.Attach(observer, ExtensionFilterCodes(filterCodes, count));
  // An error already pending is announced again after attaching, so that the newcomer is in place
  // for it. It goes through the quote's Notify, not to this observer alone.
  if (q_.pendingError)
    if (NBPtr::buffer_ptr error = MakeMsgRspError()) q_.Notify(error);
}

void QuoteFullView::N_Detach(NimbrelTrader::N_Observer* extension) {
  if (Observer* observer = HostObserverOf(extension)) q_.Set()->RemoveAll(observer->Slot());
}

// Reads as 100 until the quote has symData.
double QuoteFullView::GetMarginRequirement() const {
  if (!q_.symData) return 100.0;
  return q_.GetMarginRequirement(q_.Host().MarginGroup(), false);
}

const NimbrelTrader::N_Quote* QuoteFullView::GetDirectBookBest(const char* market, bool isBid) const {
  if (market == nullptr) return nullptr;
  const auto& entries = BookIterators::Entries(q_, market, isBid);
  // Bids are walked from the highest price, asks from the lowest.
  if (isBid) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (!it->second->hidden && !(QuotePriceSettings::hideCrossedEntries.load() && it->second->rank > 1))
        return &*it->second;
  } else {
    for (const auto& [price, entry] : entries)
      if (!entry->hidden && !(QuotePriceSettings::hideCrossedEntries.load() && entry->rank > 1)) return &*entry;
  }
  return nullptr;
}

const NimbrelTrader::N_Quote* QuoteFullView::FindSourceEntry(char source, const char* mmid, bool isBid) const {
  const QuoteDetail::SourceLists& lists = SourceIterators::Lists(q_, source);
  return FindIn(isBid ? lists.bids : lists.asks, mmid);
}

const NimbrelTrader::N_Quote* QuoteFullView::FindMontageEntry(const char* mmid, bool isBid) const {
  return FindIn(isBid ? q_.bids : q_.asks, mmid);
}

// The live book is checked on each call, so a market that has gone gives null even when its record
// is still kept. Objects handed out earlier stay valid and read as empty.
QuoteFullView::BookIterators* QuoteFullView::Book(const char* market) {
  if (market == nullptr || !q_.detail || q_.detail->directBooks.find(market) == q_.detail->directBooks.end())
    return nullptr;
  auto it = books_.find(std::string_view(market));
  // The record sits behind a unique_ptr, so its address holds when others are added.
  if (it == books_.end()) it = books_.emplace(market, std::make_unique<BookIterators>(q_, market)).first;
  return it->second.get();
}

// Null here, as in the three methods below, means there is no book to walk, so callers must test
// before use.
NimbrelTrader::N_QuoteIterator* QuoteFullView::DirectBookBidsBegin(const char* market) {
  BookIterators* b = Book(market);
  return b ? &b->bidsBegin : nullptr;
}
NimbrelTrader::N_QuoteIterator* QuoteFullView::DirectBookBidsEnd(const char* market) {
  BookIterators* b = Book(market);
  return b ? &b->bidsEnd : nullptr;
}
NimbrelTrader::N_QuoteIterator* QuoteFullView::DirectBookAsksBegin(const char* market) {
  BookIterators* b = Book(market);
  return b ? &b->asksBegin : nullptr;
}
NimbrelTrader::N_QuoteIterator* QuoteFullView::DirectBookAsksEnd(const char* market) {
  BookIterators* b = Book(market);
  return b ? &b->asksEnd : nullptr;
}

// Unlike Book, this makes a record for whatever source is asked for, so the four methods below
// never return null.
QuoteFullView::SourceIterators& QuoteFullView::Source(char source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) it = sources_.emplace(source, std::make_unique<SourceIterators>(q_, source)).first;
  return *it->second;
}

NimbrelTrader::N_QuoteIterator* QuoteFullView::SourceBidsBegin(char source) { return &Source(source).bidsBegin; }
NimbrelTrader::N_QuoteIterator* QuoteFullView::SourceBidsEnd(char source) { return &Source(source).bidsEnd; }
NimbrelTrader::N_QuoteIterator* QuoteFullView::SourceAsksBegin(char source) { return &Source(source).asksBegin; }
NimbrelTrader::N_QuoteIterator* QuoteFullView::SourceAsksEnd(char source) { return &Source(source).asksEnd; }

// The quote owns the view and the view only refers back to it, so the reference is good for as
// long as the quote keeps it.
QuoteFullView& FullQuoteView(Quote& quote) {
  if (!quote.fullView) quote.fullView = std::make_unique<QuoteFullView>(quote);
  return *quote.fullView;
}

}  // namespace nbmarketdata
