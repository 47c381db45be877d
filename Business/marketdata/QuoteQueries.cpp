// Book queries of a quote: the primary market's prices, a market maker's entries, the shares
// at a price and the steps through the entries a window lists.
#include <cmath>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "runtime/PriceTolerance.h"

using nbrt::kPriceTolerance;

namespace nbmarketdata {

namespace {

// The book lists this market's entries as ARCA, so PAFC has to be translated before the search.
// The first match in list order supplies the price; 0 means the market has no entry.
double PrimaryMarketPrice(const MMQuoteList& list, const std::string& primaryMarket) {
  const std::string code = primaryMarket == "PAFC" ? "ARCA" : primaryMarket;
  for (const MMQuote& e : list)
    if (e.mmid == code) return e.price;
  return 0;
}

// One body for both const and mutable books: the return type follows the constness of the list.
// The pointer refers to the entry in the book itself, so it must not be kept across changes to
// that book.
template <class List>
auto FindEntry(List& list, std::string_view mmid) -> decltype(&*list.begin()) {
  for (auto& e : list)
    if (e.mmid == mmid) return &e;
  return nullptr;
}

}  // namespace

double Quote::PrimaryMarketBid() const { return PrimaryMarketPrice(bids, primaryMarket); }
double Quote::PrimaryMarketAsk() const { return PrimaryMarketPrice(asks, primaryMarket); }
MMQuote* Quote::FindBidMM(std::string_view mmid) { return FindEntry(bids, mmid); }
MMQuote* Quote::FindAskMM(std::string_view mmid) { return FindEntry(asks, mmid); }
const MMQuote* Quote::FindBidMM(std::string_view mmid) const { return FindEntry(bids, mmid); }
const MMQuote* Quote::FindAskMM(std::string_view mmid) const { return FindEntry(asks, mmid); }

// Adds up the shares that could be had at the price or better, for one maker or, with an empty
// mmid, for all of them. The early break relies on the side being ordered from best to worst
// display price.
int32_t Quote::SizeAtOrBetter(std::string_view mmid, bool isBid, double price) const {
  const bool hideCrossed = QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed);
  const bool extended = QuoteProcessFlags::extendedSession.load(std::memory_order_relaxed);
  int32_t sum = 0;
  for (const MMQuote& e : isBid ? bids : asks) {
    if (MMQuote::IsHidden(e) || (hideCrossed && e.rank > 1)) continue;
    // The walk ends at the first entry a display tick or more worse than the price.
    const double tick = 1.0 / MMQuote::DisplayScale(e.displayPrice) + kPriceTolerance;
    // With a tick of 0.01 and a price of 10.00, a bid displayed at 9.98 reaches only about 9.99
    // and ends the walk.
    if (isBid ? !(e.displayPrice + tick > price) : !(price + tick > e.displayPrice)) break;
    // The second price decides for entries near the limit. A failing entry is skipped and does not
    // end the walk, as a later one within the same display tick may still pass.
    if (isBid ? !(e.secondPrice + kPriceTolerance > price) : !(price + kPriceTolerance > e.secondPrice)) continue;
    if (e.inSetB || (e.inSetA && extended)) continue;
    if (!mmid.empty() && e.mmid != mmid) continue;
    sum += e.size;
  }
  return sum;
}

// The position is moved past an entry before that entry is judged, so the next call resumes behind
// it. A hidden entry that may not be shown ends the listing without moving the position, and
// repeated calls keep returning null. Without a record neither the preferred nor the excluded
// filter applies.
MMQuote* Quote::NextShownEntry(MMQuoteList::iterator& position, MMQuoteList::iterator end) const {
  const GlobalQuoteData* g = globalRecord;
  const bool hideCrossed = QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed);
  const bool extended = QuoteProcessFlags::extendedSession.load(std::memory_order_relaxed);
  while (position != end) {
    MMQuote& e = *position;
    if (MMQuote::IsHidden(e) && !(g && g->showHiddenEntries)) return nullptr;
    ++position;
    const bool preferredShown = !(g && g->preferredOnly) || e.inSetB || (e.inSetA && extended);
    const bool crossedShown = !hideCrossed || e.rank <= 1;
    const bool excluded = g && g->excludedIds.count(e.mmid) != 0;
    if (preferredShown && crossedShown && !excluded) return &e;
  }
  return nullptr;
}

// Moves one shown entry forward. The position must start at the head of the side, because entries
// are counted from there: index 1 stops at the third shown entry and becomes 2. If only three are
// shown and index is 2, the third is returned again with atEnd set.
MMQuote* Quote::StepShownEntries(uint64_t& index, MMQuoteList::iterator& position, MMQuoteList::iterator end,
                                 bool& atEnd) const {
  atEnd = false;
  if (index == kBeforeFirst) {
    MMQuote* first = NextShownEntry(position, end);
    if (first) index = 0;
    return first;
  }
  uint64_t count = 0;
  MMQuote* last = nullptr;
  while (MMQuote* e = NextShownEntry(position, end)) {
    last = e;
    if (++count == index + 2) {
      index = count - 1;
      return e;
    }
  }
  atEnd = true;
  index = count > 0 ? count - 1 : 0;
  return last;
}

// Takes as many shown entries as index says and returns the last, whose zero-based index is one
// less: 3 yields the third entry and leaves 2. With fewer entries it settles on the last one
// found; 0 and kBeforeFirst both give the first.
MMQuote* Quote::ShownEntryAt(uint64_t& index, MMQuoteList::iterator& position, MMQuoteList::iterator end) const {
  if (index == kBeforeFirst || index == 0) {
    index = 0;
    return NextShownEntry(position, end);
  }
  uint64_t taken = 0;
  MMQuote* last = nullptr;
  while (taken < index) {
    MMQuote* e = NextShownEntry(position, end);
    if (!e) break;
    last = e;
    ++taken;
  }
  index = taken > 0 ? taken - 1 : 0;
  return last;
}

}  // namespace nbmarketdata
