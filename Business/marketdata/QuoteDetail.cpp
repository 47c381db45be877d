/*
 * Keeps a quote's montage in step with its direct books and its level 2 sources. An ECN message
 * updates a book's levels, ApplyDirectBook then merges the shown levels into the quote's bids and
 * asks, and DirectBookEvents reports changes at the top of the book. Each book keeps a map from
 * price to montage iterator, so code that erases montage entries must also keep these maps and the
 * quote's last inserted iterators valid. Level 2 entries whose id is covered by an enabled direct
 * book are held back from the montage.
 */
#include "Business/marketdata/QuoteDetail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Business/marketdata/MarketDataMessages.h"
#include "Business/marketdata/Quote.h"
#include "runtime/PriceGrid.h"
#include "runtime/PriceTolerance.h"

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbrt::kPriceTolerance;

namespace nbmarketdata {

// The quote's Host() is called during construction, so the pointer must not be null.
QuoteDetail::QuoteDetail(Quote* quote) : quote(quote), owner(quote), book(quote->Host(), false, false) {}

QuoteDetail::~QuoteDetail() = default;

// The static record lives as long as the process, so callers may hold the reference.
const QuoteDetail::SourceLists& QuoteDetail::EmptySource() {
  static const SourceLists empty;
  return empty;
}

const QuoteDetail::SourceLists& QuoteDetail::Source(char source) const {
  // A lookup with find does not add an empty source to the map, as indexing would.
  auto it = sources.find(source);
  return it != sources.end() ? it->second : EmptySource();
}

// The result refers to the map's own slot, or to a static empty pointer. It stays valid when other
// books are added but not once its own slot is erased.
const QuoteDetail::BookPtr& QuoteDetail::GetDirectBook(const std::string& name, bool create) {
  static const BookPtr kNone;
  auto it = directBooks.find(name);
  if (it != directBooks.end()) return it->second;
  if (!create) return kNone;
  BookPtr& made = directBooks[name];
  made = std::make_shared<IntegratedBook>(quote->symbol, name);
  ConfigureDirectBook(*made);
  return made;
}

// The depth stays 0 unless the market is in the depth table and not excluded; negative depths also
// become 0. A table depth of 5 gives 5 on an ordinary quote and 1 on a canonical one.
void QuoteDetail::ConfigureDirectBook(IntegratedBook& book) {
  bool lotsWanted = quote->roundLot == 100;
  int32_t scale = PriceGrid::TicksPerDollar(quote->low, quote->priceScale);
  int64_t depth = 0;
  if (const GlobalQuoteData* g = quote->globalRecord) {
    auto it = g->directBookDepths.find(book.market);
    if (it != g->directBookDepths.end() && !g->excludedIds.count(book.market)) depth = std::max(it->second, 0);
  }
  if (quote->canonical && depth > 0) depth = 1;
  // Rebuild runs only when the size unit, the price scale or the depth has changed, so repeated
  // calls with the same settings cost little.
  if (lotsWanted == book.sizesInLots && scale == book.priceScale && depth == book.depth) return;
  book.sizesInLots = lotsWanted;
  book.priceScale = scale;
  book.depth = depth;
  book.Rebuild();
}

void EraseMontageEntries(Quote& quote, MMQuoteList& list, const std::string& mmid, bool isBid, int limit) {
  int erased = 0;
  for (auto it = list.begin(); it != list.end() && erased < limit;) {
    if (it->mmid != mmid) {
      ++it;
      continue;
    }
    // The remembered iterator must be forgotten before its element is erased.
    if (isBid && quote.hasLastInsertedBid && quote.lastInsertedBid == it) quote.hasLastInsertedBid = false;
    if (!isBid && quote.hasLastInsertedAsk && quote.lastInsertedAsk == it) quote.hasLastInsertedAsk = false;
    it = list.erase(it);
    ++erased;
  }
}

void QuoteDetail::ClearDirectBookEntries(IntegratedBook& book) {
  // With the maps empty, the later merge sees every shown level as new and creates its entry
  // again. The old montage entries are erased by id before that, or they would appear twice.
  book.bidEntries.clear();
  book.askEntries.clear();
  if (book.depth == 0 || (book.bidLevels.empty() && book.askLevels.empty())) return;
  EraseMontageEntries(*quote, quote->bids, book.market, true, std::numeric_limits<int>::max());
  EraseMontageEntries(*quote, quote->asks, book.market, false, std::numeric_limits<int>::max());
  ApplyDirectBook(book, false);
}

void QuoteDetail::ApplyDirectBook(IntegratedBook& book, bool remember) {
  // A depth of 0 means the book is not shown; neither the enabled set nor the montage is touched.
  if (book.depth == 0) return;
  if (!enabledDirectBooks.count(book.market) || (book.bidLevels.empty() && book.askLevels.empty()))
    quote->EnableDirectBook(book.market);
  MergeDirectBookSide(book, remember, true);
  MergeDirectBookSide(book, remember, false);
  quote->MarkCrossedEntries();
}

// Brings one side of the montage in line with the shown levels by walking two price-ordered maps
// together. With shown levels at 10.01 and 10.02 and entries at 10.02 and 10.03, 10.01 is
// inserted, 10.03 removed and 10.02 compared. Both maps must run in ascending price order, for
// bids as well.
void QuoteDetail::MergeDirectBookSide(IntegratedBook& book, bool remember, bool isBid) {
  DirectBookLevels::ShownMap& shown = isBid ? book.shownBids : book.shownAsks;
  IntegratedBook::EntryMap& entries = isBid ? book.bidEntries : book.askEntries;
  MMQuoteList& montage = isBid ? quote->bids : quote->asks;

  // Changes are collected first and applied after the walk, so that erasing does not invalidate
  // the iterators it is using.
  std::vector<IntegratedBook::EntryMap::iterator> removals;
  std::vector<const DirectBookShownLevel*> insertions;
  auto level = shown.begin();
  auto entry = entries.begin();
  while (level != shown.end() || entry != entries.end()) {
    if (entry == entries.end() || (level != shown.end() && level->first < entry->first - kPriceTolerance)) {
      insertions.push_back(&level->second);
      ++level;
    } else if (level == shown.end() || entry->first < level->first - kPriceTolerance) {
      removals.push_back(entry);
      ++entry;
    } else {
      const MMQuote& e = *entry->second;
      // A changed level is removed and inserted anew instead of edited in place, because size and
      // second price are sort keys and its position may change.
      if (std::fabs(e.secondPrice - level->second.extremePrice) >= kPriceTolerance || e.size != level->second.size) {
        removals.push_back(entry);
        insertions.push_back(&level->second);
      }
      ++level;
      ++entry;
    }
  }
  // Removals come before insertions: a replaced level uses the same price key, and erasing later
  // would drop the new entry from the map.
  for (auto r : removals) {
    MMQuoteList::iterator position = r->second;
    if (isBid && quote->hasLastInsertedBid && quote->lastInsertedBid == position) quote->hasLastInsertedBid = false;
    if (!isBid && quote->hasLastInsertedAsk && quote->lastInsertedAsk == position) quote->hasLastInsertedAsk = false;
    montage.erase(position);
    entries.erase(r);
  }
  if (insertions.empty()) return;

  const bool inSetA = quote->globalRecord && quote->globalRecord->extendedSessionIds.count(book.market);
  MMQuoteList made;
  std::vector<std::pair<double, MMQuoteList::iterator>> positions;
  int32_t firstSize = 0;
  int32_t previousTime = MMQuote::kNoTime;
  for (const DirectBookShownLevel* l : insertions) {
    // A level without a time takes that of the level inserted before it: times of 5, none and 7
    // become 5, 5 and 7. If the first has none, it gets kNoTime.
    int32_t time = l->extra != DirectBookLevels::kNoExtra ? l->extra : previousTime;
    MMQuote e(quote, book.market, l->price, l->size, isBid, true, true, inSetA, time, false, l->extremePrice, ' ', ' ');
    // The first non-zero size of the batch becomes the firstSize of that entry and those after it;
    // sizes 300 and 500 both get 300.
    if (firstSize == 0) firstSize = l->size;
    e.firstSize = firstSize;
    previousTime = time;
    made.push_back(std::move(e));
    // Sorting and merging relink list elements without copying them, so these iterators remain
    // good and end up pointing into the montage.
    positions.emplace_back(l->price, std::prev(made.end()));
  }
  auto before = [this](const MMQuote& a, const MMQuote& b) { return quote->CompareEntries(a, b) < 0; };
  // A merge needs both lists sorted by the same comparison, so the montage must already be in
  // CompareEntries order.
  made.sort(before);
  if (remember) {
    if (isBid) {
      // After the sort the first element is the best ranked of the new entries, and that is the
      // one remembered.
      quote->lastInsertedBid = made.begin();
      quote->hasLastInsertedBid = true;
    } else {
      quote->lastInsertedAsk = made.begin();
      quote->hasLastInsertedAsk = true;
    }
  }
  // List iterators stay valid across merge.
  montage.merge(made, before);
  for (auto& [price, position] : positions) entries[price] = position;
}

bool QuoteDetail::ApplyEcnMessage(const Message* message, bool& bidChanged, bool& askChanged) {
  using namespace QuoteMessages;
  // The type is checked before the casts, which rely on it.
  if (!message || (message->type != kRspECN && message->type != kRspECNUpdate)) return false;
  const auto* withMmid = static_cast<const MsgMmidWithSymbol*>(message);
  const BookPtr& book = GetDirectBook(withMmid->mmid, true);
  if (!book) return false;
  bool snapshot = message->type == kRspECN;
  if (snapshot) {
    const auto* full = static_cast<const MsgRspECN*>(message);
    // An empty snapshot leaves the book's levels as they were, although the book itself may just
    // have been created.
    if (full->bids.empty() && full->asks.empty()) return false;
  }
  book->Apply(message, bidChanged, askChanged);
  // An update is remembered in any case, a snapshot only if one of the change flags is set.
  ApplyDirectBook(*book, !snapshot || bidChanged || askChanged);
  return book->depth != 0;
}

bool QuoteDetail::ShowsInMontage(const std::string& mmid) const {
  if (mmid == "NASD" || mmid == "NASQ") return false;
  const GlobalQuoteData* g = quote->globalRecord;
  if (g && g->excludedIds.count(mmid)) return false;
  // The direct book of which the id is an alias stands in for it.
  auto listed = g ? g->listedNameByAlias.find(mmid) : GlobalQuoteData::AliasMap::const_iterator();
  // The record is tested first, because without one the iterator is default-made and must not be
  // compared with the map's end.
  bool aliased = g && listed != g->listedNameByAlias.end();
  return !enabledDirectBooks.count(aliased ? listed->second : mmid);
}

void QuoteDetail::ReinsertSources() {
  auto upsert = [this](const SourceLists& lists) {
    for (const MMQuote& e : lists.bids) {
      if (!ShowsInMontage(e.mmid)) continue;
      double oldPrice = 0;
      int32_t oldLots = 0;
      quote->UpsertEntry(e, quote->bids, oldPrice, oldLots, false, true);
    }
    for (const MMQuote& e : lists.asks) {
      if (!ShowsInMontage(e.mmid)) continue;
      double oldPrice = 0;
      int32_t oldLots = 0;
      quote->UpsertEntry(e, quote->asks, oldPrice, oldLots, false, true);
    }
  };
  for (auto& [source, lists] : sources)
    if (source != 'Q') upsert(lists);
  // Source 'Q' goes last so that its entry replaces one with the same id from another source,
  // since UpsertEntry matches by id.
  auto q = sources.find('Q');
  if (q != sources.end()) upsert(q->second);
}

void QuoteDetail::DirectBookEvents(const std::string& name, bool bidChanged, bool askChanged) {
  auto it = directBooks.find(name);
  if (it == directBooks.end()) return;
  IntegratedBook& book = *it->second;
  if (name == "NSDQ") {
    auto take = [](MMQuote& inside, const DirectBookRawLevel& best) {
      inside.SetPrices(best.price, 0);
      if (inside.firstSize == 0) inside.firstSize = best.size;
      inside.size = best.size;
      // Lots are whole hundreds when the round lot is 100: a size of 350 gives 3 lots. With other
      // round lots the size is taken as it is.
      inside.lots = inside.quote && inside.quote->roundLot == 100 ? best.size / 100 : best.size;
    };
    if (bidChanged) take(quote->insideBid, book.BestBid());
    if (askChanged) take(quote->insideAsk, book.BestAsk());
  }
  if (!quote->canonical) return;
  double previousBid = quote->previousBid, previousAsk = quote->previousAsk;
  // RecomputeInside leaves out entries with the id "OPEN", so a change in that book cannot move
  // the inside.
  if (name != "OPEN") quote->RecomputeInside();
  for (bool isBid : {true, false}) {
    if (isBid ? !bidChanged : !askChanged) continue;
    const DirectBookShownLevel& before = isBid ? book.previousBestShownBid : book.previousBestShownAsk;
    const DirectBookShownLevel& now = isBid ? book.BestShownBid() : book.BestShownAsk();
    double figure1 = 0, figure2 = 0;
    int32_t code = quote->ComputePosManCode(previousBid, quote->bid, previousAsk, quote->ask, isBid, before.price,
                                            now.price, before.size, now.size, figure1, figure2);
    // A code of -1 is reported as 26, and codes below -1 send no event.
    if (code == -1) code = 26;
    if (code < -1) continue;
    quote->NotifyPositionEvent(code, name, isBid, figure1, figure2);
  }
}

}  // namespace nbmarketdata
