// Level 2 book maintenance of a quote: ordering, insertion and upserts of book entries.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteDetail.h"
#include "config/SymbolEntitlements.h"
#include "runtime/PriceTolerance.h"

using nbconfig::SymbolEntitlements;

using nbrt::kPriceTolerance;

namespace nbmarketdata {

namespace {

// Membership of set A counts only while the extended session flag is on; membership of set B
// counts at any time.
bool Preferred(const MMQuote& e) {
  return e.inSetB || (e.inSetA && QuoteProcessFlags::extendedSession.load(std::memory_order_relaxed));
}

// 0 first, 2 last. The entitlement tables' market makers rank ahead on listed quotes only.
int PriorityClass(const MMQuote& e, const GlobalQuoteData& g, bool listed) {
  // The empty test keeps an unset first-ranked id from matching an entry whose own id is empty.
  if (!g.firstRankedId.empty() && e.mmid == g.firstRankedId) return 0;
  if (g.preferredFirst && Preferred(e)) return 1;
  if (g.entitledFirst && listed && SymbolEntitlements::Instance()->IsMarketMakerId(e.mmid)) return 1;
  return 2;
}

// Higher bids first, lower asks first: s is -1 for bids, +1 for asks.
int ByPrice(double a, double b, int s) {
  // Prices within the tolerance compare as equal, so the next key decides. For bids 10.05 against
  // 10.01 gives s, which is -1, and the higher bid goes first; for asks the same pair gives +1.
  if (a - b > kPriceTolerance) return s;
  if (b - a > kPriceTolerance) return -s;
  return 0;
}

// Stands for "no ask". It is larger than real prices, so a minimum works from it, and
// RecomputeInside tests for it to see whether an ask has been taken yet.
constexpr double kNoAsk = 999999999;

// The visibility filter of the inside and the NASDAQ figures.
bool Visible(const MMQuote& e, const GlobalQuoteData* g) { return !(g && g->preferredOnly) || Preferred(e); }

// Entries the inside leaves out: "OPEN" and the excluded ids (trailing blanks ignored).
bool LeftOut(const MMQuote& e, const GlobalQuoteData* g) {
  const bool noneExcluded = !g || g->excludedIds.empty();
  // Only an id beginning "OPEN" can be left out when no id is excluded.
  if (noneExcluded && (e.mmid.size() < 4 || e.mmid[0] != 'O')) return false;
  std::string_view id = e.mmid;
  // Trimming moves the end of the view and leaves the entry's id as it is; "OPEN  " then equals
  // "OPEN".
  while (!id.empty() && (id.back() == ' ' || id.back() == '\t' || id.back() == '\r' || id.back() == '\n'))
    id.remove_suffix(1);
  if (id == "OPEN") return true;
  return !noneExcluded && g->excludedIds.find(id) != g->excludedIds.end();
}

// The larger size ranks first on both sides, so unlike ByPrice it takes no sign.
int BySize(int32_t a, int32_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

}  // namespace

// Negative means a ranks ahead of b. The keys are hidden state, NYSE, display price, priority
// class, second price and size in the configured order, then the id. Both entries must be of one
// side, since the price direction is taken from a alone. Canonical quotes skip the NYSE and class
// keys but still follow sizeFirst.
int Quote::CompareEntries(const MMQuote& a, const MMQuote& b) const {
  bool hiddenA = MMQuote::IsHidden(a), hiddenB = MMQuote::IsHidden(b);
  // Hidden entries sort last whatever their price; RecomputeInside relies on this when it stops at
  // the first one.
  if (hiddenA != hiddenB) return hiddenA ? 1 : -1;
  const GlobalQuoteData* g = globalRecord;
  // This key comes before price, so a NYSE bid at 10.00 stands above another bid at 10.05. The
  // head of a list is therefore not necessarily its best price.
  if (!canonical && g && g->nyseFirst && !notNyse) {
    bool nyseA = a.mmid == "NYSE", nyseB = b.mmid == "NYSE";
    if (nyseA != nyseB) return nyseA ? -1 : 1;
  }
  const int s = a.isBid ? -1 : 1;
  if (int r = ByPrice(a.displayPrice, b.displayPrice, s)) return r;
  if (!canonical && g) {
    int ca = PriorityClass(a, *g, !notNyse), cb = PriorityClass(b, *g, !notNyse);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // Without a record the size is compared before the second price, as with sizeFirst.
  if (g && !g->sizeFirst) {
    if (int r = ByPrice(a.secondPrice, b.secondPrice, s)) return r;
    if (int r = BySize(a.size, b.size)) return r;
  } else {
    if (int r = BySize(a.size, b.size)) return r;
    if (int r = ByPrice(a.secondPrice, b.secondPrice, s)) return r;
  }
  return MMQuote::CompareIds(a.mmid, b.mmid);
}

// The search runs forward from position, so position must not lie past the entry's proper place.
// It stops at the first entry that compares equal, which puts the new one ahead of its equals.
MMQuoteList::iterator Quote::InsertEntry(const MMQuote& entry, MMQuoteList& list, MMQuoteList::iterator position,
                                         bool remember) {
  while (position != list.end() && CompareEntries(entry, *position) > 0) ++position;
  MMQuoteList::iterator at = list.insert(position, entry);
  if (remember) {
    if (entry.isBid) {
      lastInsertedBid = at;
      hasLastInsertedBid = true;
    } else {
      lastInsertedAsk = at;
      hasLastInsertedAsk = true;
    }
  }
  return at;
}

// Replaces the entry with the same id, or removes it when the new lots are zero or less. With
// compare set, 1 means upward and -1 downward: a higher price, a larger bid or a smaller ask gives
// 1. oldPrice is written only when a match is found, so the caller must initialise it. The entry
// must not be an element of the list, because it is read again after the erase.
int Quote::UpsertEntry(const MMQuote& entry, MMQuoteList& list, double& oldPrice, int32_t& oldLots, bool remember,
                       bool compare) {
  int result = 0;
  oldLots = 0;
  bool erased = false;
  // Starting from the entry's own price makes a new id show no price change.
  double previousPrice = entry.price;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!MMQuote::SameId(it->mmid, entry.mmid)) continue;
    oldPrice = it->secondPrice;
    previousPrice = it->price;
    oldLots = it->lots;
    if (compare && !MMQuote::IsHidden(entry)) {
      double d = entry.secondPrice - it->secondPrice;
      if (std::fabs(d) < kPriceTolerance) {
        if (entry.lots != it->lots) result = ((entry.lots > it->lots) == entry.isBid) ? 1 : -1;
      } else {
        result = d > 0 ? 1 : -1;
      }
    }
    // The flag is dropped before the erase, because the remembered iterator dies with the element.
    // Testing the flag first avoids comparing an iterator that is no longer valid.
    if (entry.isBid && hasLastInsertedBid && lastInsertedBid == it) hasLastInsertedBid = false;
    if (!entry.isBid && hasLastInsertedAsk && lastInsertedAsk == it) hasLastInsertedAsk = false;
    list.erase(it);
    erased = true;
    break;
  }
  // A removal counts as downward for a bid and upward for an ask; removing an id that was not in
  // the list returns 0.
  if (entry.lots <= 0) {
    if (compare && erased) result = entry.isBid ? -1 : 1;
    return result;
  }
  if (compare && !erased) result = entry.isBid ? 1 : -1;
  MMQuote updated = entry;
  updated.previousPrice = previousPrice;
  InsertEntry(updated, list, list.begin(), remember);
  return result;
}

// Derives the inside from lists already in CompareEntries order. Each call moves the current ask
// and bid to previousAsk and previousBid, so a second call without a book change wipes out the
// last move.
void Quote::RecomputeInside() {
  const GlobalQuoteData* g = globalRecord;
  const bool hideCrossed = QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed);
  auto skipped = [&](const MMQuote& e) { return (hideCrossed && e.rank > 1) || LeftOut(e, g); };

  previousAsk = ask;
  ask = lowestRoundedAsk = visibleAskDisplayPrice = kNoAsk;
  bestAskDisplayPrice = visibleAsk = 0;
  visibleAskSize = askSize = 0;
  for (const MMQuote& e : asks) {
    if (MMQuote::IsHidden(e)) break;
    if (skipped(e)) continue;
    if (ask == kNoAsk) {
      ask = e.price;
      bestAskDisplayPrice = e.displayPrice;
      lowestRoundedAsk = e.roundedPrice;
    } else {
      // The minimum is needed because NYSE may be listed first. With NYSE at 10.05 ahead of a
      // visible 10.03, ask becomes 10.03 while visibleAsk and bestAskDisplayPrice stay with the
      // 10.05 entry.
      ask = std::min(ask, e.price);
      lowestRoundedAsk = std::min(lowestRoundedAsk, e.roundedPrice);
    }
    if (!Visible(e, g)) continue;
    if (visibleAsk == 0) {
      visibleAsk = e.price;
      visibleAskSize = e.lots;
      visibleAskDisplayPrice = e.displayPrice;
      askSize += e.lots;
    } else if (e.displayPrice == visibleAskDisplayPrice) {
      askSize += e.lots;
    } else {
      break;
    }
  }

  previousBid = bid;
  bid = highestRoundedBid = bestBidDisplayPrice = visibleBid = visibleBidDisplayPrice = markedBid = 0;
  visibleBidSize = bidSize = 0;
  // The bid walk may have to go beyond the first visible price level to find markedBid. This flag
  // ends the summing of bidSize while the walk goes on.
  bool firstLevelOpen = true;
  for (const MMQuote& e : bids) {
    if (MMQuote::IsHidden(e)) break;
    if (skipped(e)) continue;
    if (bid == 0) {
      bid = e.price;
      bestBidDisplayPrice = e.displayPrice;
      highestRoundedBid = e.roundedPrice;
    } else {
      bid = std::max(bid, e.price);
      highestRoundedBid = std::max(highestRoundedBid, e.roundedPrice);
    }
    if (markedBid == 0) {
      // An inside bid above the entry wins over the mark: with insideBid at 10.04 and a first
      // counted bid of 10.02, markedBid is 10.04 at once.
      if (insideBid.price > e.price)
        markedBid = insideBid.price;
      else if (e.marked)
        markedBid = e.price;
    }
    if (!Visible(e, g)) continue;
    if (visibleBid == 0) {
      visibleBid = e.price;
      visibleBidSize = e.lots;
      visibleBidDisplayPrice = e.displayPrice;
      bidSize += e.lots;
      continue;
    }
    if (firstLevelOpen) {
      if (e.displayPrice == visibleBidDisplayPrice)
        bidSize += e.lots;
      else
        firstLevelOpen = false;
    }
    // Both results must be settled before stopping; if no marked bid turns up, the walk runs to
    // the end or to the first hidden entry.
    if (!firstLevelOpen && markedBid > 0) break;
  }
}

void Quote::RecomputeNasdaqBest() {
  if (canonical && canonicalWithoutBook) return;
  const GlobalQuoteData* g = globalRecord;
  const bool hideCrossed = QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed);
  // A quote without detail reads the shared empty lists, which sets all four figures to 0.
  const QuoteDetail::SourceLists& q = detail ? detail->Source('Q') : QuoteDetail::EmptySource();
  // The first counted entry gives the best figure, the first that passes the visibility
  // filter the visible one.
  auto walk = [&](const MMQuoteList& list, double& best, double& visible) {
    best = visible = 0;
    bool first = true;
    for (const MMQuote& e : list) {
      if (MMQuote::IsHidden(e) || (hideCrossed && e.rank > 1)) continue;
      if (first) {
        best = e.secondPrice;
        first = false;
      }
      // With preferredOnly on, a first ask of 10.05 that is not preferred and a next one of 10.06
      // that is give 10.05 as best and 10.06 as visible.
      if (Visible(e, g)) {
        visible = e.secondPrice;
        break;
      }
    }
  };
  walk(q.asks, nasdaqAsk, nasdaqVisibleAsk);
  walk(q.bids, nasdaqBid, nasdaqVisibleBid);
}

void Quote::SortList(MMQuoteList& list, bool reinsert) {
  if (!reinsert) {
    list.sort([this](const MMQuote& a, const MMQuote& b) { return CompareEntries(a, b) < 0; });  // stable
    return;
  }
  MMQuoteList taken;
  taken.swap(list);
  // InsertEntry places an entry ahead of its equals, so walking backwards keeps equal entries in
  // their former order. The entries are copied into new elements, and iterators to the old ones
  // become invalid.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) InsertEntry(*it, list, list.begin(), false);
}

// The display price is a sort key, so the prices are refreshed before the list is ordered.
void Quote::RepriceList(MMQuoteList& list, bool reinsert) {
  for (MMQuote& e : list) {
    e.UpdateRoundedPrice();
    e.UpdateDisplayPrice();
  }
  SortList(list, reinsert);
}

void Quote::ResortAll() {
  hasLastInsertedBid = hasLastInsertedAsk = false;
  // The montage lists are sorted in place because the direct books' entry maps hold iterators into
  // them; reinserting would invalidate those.
  SortList(bids, false);
  SortList(asks, false);
  if (!detail) return;
  for (auto& [source, lists] : detail->sources) {
    SortList(lists.bids, true);
    SortList(lists.asks, true);
  }
}

}  // namespace nbmarketdata
