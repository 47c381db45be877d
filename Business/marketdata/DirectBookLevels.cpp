/*
 * Turns a direct book's messages into three linked maps per side: the raw levels, the levels
 * rounded to priceScale and the shown levels cut to depth. Apply first copies the best levels,
 * then sends each price through SetLevel, which stores the raw size and hands the size difference
 * to UpdateShown for the other two maps. A full book ends with Rebuild, which derives both again
 * from the raw levels. The settings are plain fields, so a new priceScale reaches existing rounded
 * levels only through Rebuild.
 */
#include "Business/marketdata/DirectBookLevels.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Business/quotes/QuoteMessages.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;

using nbrt::PricesEqual;
using nbrt::RoundToFraction;
using nbrt::kPriceTolerance;
using nbrt::kRoundDown;
using nbrt::kRoundUp;

namespace nbmarketdata {

DirectBookLevels::DirectBookLevels(std::string symbol, std::string market)
    : symbol(std::move(symbol)), market(std::move(market)) {}

// Shared static, so the best-level getters can return a reference for an empty side; price and
// size are 0.
const DirectBookRawLevel& DirectBookLevels::EmptyRawLevel() {
  static const DirectBookRawLevel empty;
  return empty;
}

const DirectBookShownLevel& DirectBookLevels::EmptyShownLevel() {
  static const DirectBookShownLevel empty;
  return empty;
}

template <class Map>
typename Map::iterator DirectBookLevels::FindNear(Map& map, double price) {
  // Keys are doubles, so the search starts one tolerance below the price and then tests only the
  // first key found there.
  auto it = map.lower_bound(price - kPriceTolerance);
  if (it != map.end() && PricesEqual(it->first, price)) return it;
  return map.end();
}

void DirectBookLevels::Apply(const Message* message, bool& bidChanged, bool& askChanged) {
  using namespace QuoteMessages;
  if (!message || (message->type != kRspECN && message->type != kRspECNUpdate)) return;
  // Copies, taken before any change: the getters return references into maps that the code below
  // edits.
  previousBestBid = BestBid();
  previousBestShownBid = BestShownBid();
  previousBestAsk = BestAsk();
  previousBestShownAsk = BestShownAsk();
  if (message->type == kRspECN) {
    const auto* book = static_cast<const MsgRspECN*>(message);
    bidLevels.clear();
    for (const auto& level : book->bids) SetLevel(true, level.price, level.size, bidChanged, level.level);
    askLevels.clear();
    for (const auto& level : book->asks) SetLevel(false, level.price, level.size, askChanged, level.level);
    // The SetLevel calls above added the new sizes onto rounded levels of the old book; rebuilding
    // from the raw maps discards those sums.
    Rebuild();
    return;
  }
  const auto* update = static_cast<const MsgRspECNUpdate*>(message);
  bool isBid = update->side == 'B';
  SetLevel(isBid, update->price, update->size, isBid ? bidChanged : askChanged, update->level);
}

void DirectBookLevels::SetLevel(bool isBid, double p, int32_t size, bool& changed, int32_t extra) {
  RawMap& levels = isBid ? bidLevels : askLevels;
  auto found = FindNear(levels, p);
  bool touchesBest;
  if (levels.empty()) {
    touchesBest = true;
  } else if (isBid) {
    auto highest = std::prev(levels.end());
    // With a best bid of 10.05, an update at 10.05 or 10.06 touches the best and one at 10.04 does
    // not.
    touchesBest = found == highest || p > highest->first + kPriceTolerance;
  } else {
    auto lowest = levels.begin();
    touchesBest = found == lowest || p < lowest->first - kPriceTolerance;
  }
  // Only ever sets the flag, so one flag can gather a whole book; the caller clears it beforehand.
  changed |= touchesBest;
  int32_t old = found != levels.end() ? found->second.size : 0;
  if (size != 0) {
    if (found == levels.end()) {
      levels.emplace(p, DirectBookRawLevel{p, size, extra});
    } else {
      found->second.size = size;
      if (extra != kNoExtra) found->second.extra = extra;
    }
  } else if (found != levels.end()) {
    levels.erase(found);
  }
  // Passes the difference, not the size: 300 becoming 500 adds 200 to the rounded level, and a
  // removed 300 takes 300 away.
  UpdateShown(isBid, p, size - old, extra);
}

void DirectBookLevels::UpdateShown(bool isBid, double p, int32_t delta, int32_t extra) {
  if (delta == 0) return;
  ShownMap& rounded = isBid ? roundedBids : roundedAsks;
  ShownMap& shown = isBid ? shownBids : shownAsks;
  // Bids round down and asks up, so rounding never improves a price: at scale 100 a bid of 10.017
  // counts at 10.01 and an ask of 10.011 at 10.02.
  double r = RoundToFraction(p, priceScale, isBid ? kRoundDown : kRoundUp);
  int64_t total = 0;
  auto level = FindNear(rounded, r);
  if (level != rounded.end()) {
    total = static_cast<int64_t>(level->second.size) + delta;
    if (total > 0) {
      DirectBookShownLevel& l = level->second;
      l.size = static_cast<int32_t>(total);
      if (extra != kNoExtra) l.extra = extra;
      if (market == "OPEN")
        l.extremePrice = isBid ? 0 : 99999.99;
      else
        l.extremePrice = isBid ? std::max(l.extremePrice, p) : std::min(l.extremePrice, p);
    } else {
      rounded.erase(level);
      level = rounded.end();
      total = 0;
    }
  } else if (delta > 0) {
    level = rounded.emplace(r, DirectBookShownLevel{r, delta, extra, p}).first;
    total = delta;
  }

  // A level below the minimum stays in the rounded map, where it can still grow: with lots, 60
  // plus 30 is hidden, and 20 more makes 110 and shows it.
  const int32_t minimum = sizesInLots ? 100 : 1;
  auto qualifies = [&](const DirectBookShownLevel& l) { return l.size > 0 && l.size >= minimum; };
  bool roundedQualifies = total > 0 && level != rounded.end() && qualifies(level->second);
  auto shownLevel = FindNear(shown, r);
  if (shownLevel != shown.end()) {
    if (roundedQualifies)
      shownLevel->second = level->second;
    else
      shown.erase(shownLevel);
  } else if (roundedQualifies) {
    bool add = static_cast<int64_t>(shown.size()) < depth;
    // A full side takes a new level only when it beats the worst shown one. The empty test keeps
    // begin() from being read when depth is 0.
    if (!add && !shown.empty()) {
      add = isBid ? r > shown.begin()->first - kPriceTolerance : r < std::prev(shown.end())->first + kPriceTolerance;
    }
    if (add) AddShownLevel(shown, level->second);
  }

  while (static_cast<int64_t>(shown.size()) > depth) shown.erase(isBid ? shown.begin() : std::prev(shown.end()));

  // Below depth, for example after a shown level was erased, the side is refilled from the next
  // worse rounded levels that qualify.
  if (static_cast<int64_t>(shown.size()) >= depth) return;
  if (isBid) {
    // Falling from below the lowest shown bid (or from the best rounded bid).
    auto it = shown.empty() ? rounded.end() : rounded.lower_bound(shown.begin()->first - kPriceTolerance);
    while (it != rounded.begin() && static_cast<int64_t>(shown.size()) < depth) {
      --it;
      if (qualifies(it->second)) AddShownLevel(shown, it->second);
    }
  } else {
    auto it = rounded.begin();
    if (!shown.empty()) {
      double highest = std::prev(shown.end())->first;
      // A key just above the highest shown ask but within the tolerance is the same level, so it
      // is stepped over.
      it = rounded.upper_bound(highest);
      if (it != rounded.end() && PricesEqual(it->first, highest)) ++it;
    }
    for (; it != rounded.end() && static_cast<int64_t>(shown.size()) < depth; ++it)
      if (qualifies(it->second)) AddShownLevel(shown, it->second);
  }
}

void DirectBookLevels::Rebuild() {
  shownBids.clear();
  shownAsks.clear();
  roundedBids.clear();
  roundedAsks.clear();
  // Both sides are fed best first, so once depth levels are shown the worse ones are not let in
  // and need no trimming.
  for (auto it = bidLevels.rbegin(); it != bidLevels.rend(); ++it)
    UpdateShown(true, it->second.price, it->second.size, it->second.extra);
  for (auto& [price, level] : askLevels) UpdateShown(false, level.price, level.size, level.extra);
}

// Keys rise in the map, so the best bid is the last entry and the best ask the first.
const DirectBookRawLevel& DirectBookLevels::BestBid() const {
  return bidLevels.empty() ? EmptyRawLevel() : std::prev(bidLevels.end())->second;
}
const DirectBookShownLevel& DirectBookLevels::BestShownBid() const {
  return shownBids.empty() ? EmptyShownLevel() : std::prev(shownBids.end())->second;
}
const DirectBookRawLevel& DirectBookLevels::BestAsk() const {
  return askLevels.empty() ? EmptyRawLevel() : askLevels.begin()->second;
}
const DirectBookShownLevel& DirectBookLevels::BestShownAsk() const {
  return shownAsks.empty() ? EmptyShownLevel() : shownAsks.begin()->second;
}

void DirectBookLevels::AddShownLevel(ShownMap& shown, const DirectBookShownLevel& level) {
  if (FindNear(shown, level.price) == shown.end()) shown.emplace(level.price, level);
}

}  // namespace nbmarketdata
