/*
 * Turns one side of a book into the fixed set of lines a quote window shows, and works out column
 * percents, pending-order texts and price changes. BuildSideLines gathers the entries, sorts them
 * by a whole-number tier key, filters them and then fills the caller's lines in place. The same
 * key decides both the order and where a new colour tier starts, so the two cannot disagree. No
 * state is kept between calls; results leave through return values and reference parameters.
 */
#include "ui/quote/QuoteSideLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <vector>

#include "Business/orders/Order.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"

using nborders::Order;

using nbrt::ToLowerUtf8;
using nbrt::kPriceTolerance;

using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;

namespace nbui::quote {

namespace {

// Case-insensitive equality over UTF-8 code points.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  // The byte-wise pass settles plain matches without building lowered copies; ToLowerUtf8 is
  // needed when that pass fails. The casts matter because tolower is undefined for negative char
  // values.
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
      }))
    return true;
  return ToLowerUtf8(a) == ToLowerUtf8(b);
}

std::string TrimTrailing(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r' || s[n - 1] == '\n')) --n;
  return s.substr(0, n);
}

// The tier key: the price in ticks after the side's 1e-8 nudge, truncated.
int64_t TierKey(double price, double scale, double nudge) { return static_cast<int64_t>(price * scale + nudge); }

}  // namespace

char BuildSideLines(const MMQuoteList& entries, const MMQuote* lastInserted, bool bidSide,
                    const SideLineSettings& s, std::vector<Level2Line>& lines) {
  // The mark is looked up over the whole book before any filter, so an entry that is not listed
  // can still supply it. If several entries match, the last one wins.
  char mark = ' ';
  if (!s.primaryExchange.empty())
    for (const MMQuote& e : entries)
      if (SameIgnoringCase(e.mmid, s.primaryExchange)) mark = e.condition;

  // Outside status 'F' this keeps entries of inSetB, and those of inSetA as well while the quote's
  // own status is 'G'.
  const bool ecnOnly = s.onlyEcnsOutsideMarket && s.appMarketStatus != 'F';
  const double scale = s.decimalsMode == 4 ? 10000.0 : 100.0;
  // The opposite signs make bids round down to a tick and asks round up. At scale 100 a bid of
  // 10.005 gets key 1000, the same as 10.00; an ask of 10.005 also gets 1000, but shares it with
  // 10.01, while an ask of 10.00 gets 999.
  const double nudge = bidSide ? kPriceTolerance : -kPriceTolerance;
  bool firstEcnArmed = s.hiliteFirstEcn, firstInsideArmed = s.hiliteFirstInside;
  const size_t count = lines.size();
  size_t i = 0;
  int32_t n = 0;
  int32_t k = 0;
  size_t colourIndex = 0;
  int64_t t = -1;
  bool first = true;
  // The lines follow the price, best first, whatever order the book keeps (it puts closed
  // quotes and preferred ids first); entries of one price keep the book's order. A mend: walked
  // in the book's order, a montage listed a worse price above a better one, and one price took
  // two tier colours.
  std::vector<const MMQuote*> ordered;
  ordered.reserve(entries.size());
  for (const MMQuote& e : entries) {
    // Closed quotes stand at the book's end: none is listed from the first on, unless shown.
    if (!s.showClosed && MMQuote::IsHidden(e)) break;
    // Pointers into the book avoid copies and keep the entries' addresses, which the comparison
    // with lastInserted relies on.
    ordered.push_back(&e);
  }
  // Keys are compared, not prices: at scale 100, bids of 10.001 and 10.004 both have key 1000 and
  // stay in book order. The sort must be stable for that.
  std::stable_sort(ordered.begin(), ordered.end(), [&](const MMQuote* a, const MMQuote* b) {
    const int64_t ka = TierKey(a->price, scale, nudge), kb = TierKey(b->price, scale, nudge);
    return bidSide ? ka > kb : ka < kb;
  });
  for (const MMQuote* entry : ordered) {
    const MMQuote& e = *entry;
    // Also ends the loop at once when the caller passed no lines, before lines[i] could be
    // touched.
    if (i == count) break;
    const bool ecn = e.inSetB;
    const bool extended = e.inSetA;
    if (ecnOnly && !(ecn || (extended && s.quoteMarketStatus == 'G'))) continue;
    if (s.removeCrossed && e.rank > 1) continue;
    // The set is searched for the id without trailing blanks and with its case unchanged, so its
    // names must be stored that way.
    if (!s.excluded.empty() && s.excluded.count(TrimTrailing(e.mmid))) continue;
    const int64_t key = TierKey(e.price, scale, nudge);
    if (first) {
      t = key;
      first = false;
    } else if (key != t) {
      t = key;
      if (s.montage) {
        // Tiers past the ninth share the last fill, as k stops at 8; the level 1 list likewise
        // stays on its last colour.
        if (k < 8) ++k;
      } else if (colourIndex + 1 < s.levelOneTierColors.size()) {
        ++colourIndex;
      }
    }
    // Counting comes after the filters and the tier step but before the scroll cut. With firstLine
    // 3 the first three surviving entries are skipped, yet they have already advanced the tier, so
    // a price keeps its colour while the list scrolls.
    ++n;
    if (n <= s.firstLine) continue;

    Level2Line line;
    line.marketMaker = e.mmid;
    line.size = s.lotSize == 100 ? e.lots : e.size;
    line.price = e.price;
    line.mark = e.condition;
    line.priceMoved = std::fabs(e.previousPrice - e.price) > kPriceTolerance;
    // Skipped entries do not get this far, so both highlights go to the first qualifying line from
    // the scroll position on, and are then disarmed.
    line.firstEcn = firstEcnArmed && ecn;
    line.firstInside = firstInsideArmed && (bidSide ? e.price <= s.nasdaqInside + kPriceTolerance
                                                    : e.price >= s.nasdaqInside - kPriceTolerance);
    if (line.firstEcn) firstEcnArmed = false;
    if (line.firstInside) firstInsideArmed = false;
    line.justUpdated = lastInserted == &e;
    line.bidEntry = e.isBid;
    const int tier = std::min(k, 8);
    if (s.montage) {
      line.tierColor = s.tierFills[tier];
      line.tierText = s.tierTexts[tier];
    } else {
      line.tierColor = s.levelOneTierColors.empty() ? 0 : s.levelOneTierColors[colourIndex];
      line.tierText = 0;
    }
    line.isEcn = ecn;
    line.isExtended = extended;
    line.time = e.time;
    line.extra = {e.source, e.marked ? 'M' : ' ', 0, 0, 0, 0, 0, 0};
    if (!(lines[i] == line)) lines[i] = std::move(line);
    ++i;
  }
  // Only the size is cleared. The other fields keep their earlier values, so a reader must test
  // the size first.
  for (; i < count; ++i) lines[i].size = 0;
  return mark;
}

void MirrorColumns(const Level2Columns& columns, Level2Columns& mirrored) {
  mirrored[0] = columns[2];
  mirrored[1] = columns[1];
  mirrored[2] = columns[0];
}

void NormalizeColumnPercents(Level2Columns& columns, Level2Columns& mirrored) {
  // The sum is taken in 64 bits so that large percents cannot overflow it. The fourth column takes
  // no part.
  const int64_t total = int64_t{columns[0].percent} + columns[1].percent + columns[2].percent;
  if (total > 0) {
    std::array<int32_t, 3> q{};
    int32_t sum = 0;
    for (int i = 0; i < 3; ++i) {
      const double exact = static_cast<double>(columns[i].percent) / static_cast<double>(total) * 100.0;
      const double whole = std::floor(exact);
      // An exact half rounds down: shares of 1, 1 and 6 are 12.5, 12.5 and 75, giving 12, 12 and
      // 75.
      int32_t v = static_cast<int32_t>(exact - whole >= 0.50001 ? whole + 1 : whole);
      // Rounding up can overshoot: 33.6, 33.6 and 32.8 would become 34, 34 and 33, so the last is
      // cut to 32.
      if (sum + v > 100) v = 100 - sum;
      q[i] = v;
      sum += v;
    }
    if (sum < 100) {
      int largest = 0;
      for (int i = 1; i < 3; ++i)
        if (q[i] > q[largest]) largest = i;
      // The largest column takes what is missing, where it shows least: 12, 12 and 75 become 12,
      // 12 and 76. On a tie the first one gets it, so three equal shares end as 34, 33 and 33.
      q[largest] += 100 - sum;
    }
    for (int i = 0; i < 3; ++i) columns[i].percent = q[i];
  }
  // Without any share (a skin or a drag that left all three at 0) the columns stay.
  MirrorColumns(columns, mirrored);
}

bool MatchesMarketMaker(const Order& order, const std::string& id) {
  const std::string& first = order.market;
  const std::string& second = order.contra;
  // The extra pairs work in one direction: a contra of "INCA" accepts the id "ISLD", but a contra
  // of "ISLD" does not accept "INCA".
  return id == first || id == second || (second == "INCA" && (id == "ISLD" || id == "NSDQ")) ||
         (second == "ISLD" && id == "NSDQ") || (second == "NOCI" && id == "EDGX");
}

double EffectivePendingPrice(const Order& order) {
  return order.orderType == "Stop Limit" ? order.secondaryPrice : order.price;
}

bool PendingPriceLess(const std::shared_ptr<Order>& a, const std::shared_ptr<Order>& b) {
  // A strict comparison, as the standard sorts require; both pointers must be non-null.
  return EffectivePendingPrice(*a) < EffectivePendingPrice(*b);
}

PendingLineText PendingLineTexts(const Order& order, uint32_t roundingFactor, bool fourDecimals) {
  PendingLineText t;
  t.venue = order.contra.empty() ? order.market : order.contra;
  // Whole hundreds only: 250 shares show as "2" and 50 as "0".
  t.size = std::to_string(order.shares / 100);
  const int decimals = fourDecimals ? 4 : (roundingFactor != 0 ? 2 : 3);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, EffectivePendingPrice(order));
  t.price = buf;
  return t;
}

double PriceChange(double base, double value) {
  return base > kPriceTolerance && value > kPriceTolerance ? value - base : 0;
}

double PercentChange(double base, double value) {
  // Written as negated comparisons so that NaN, which fails any comparison, also ends in 0. It
  // also keeps a zero base away from the division.
  if (!(base > kPriceTolerance) || !(value > kPriceTolerance)) return 0;
  const double d = value - base;
  if (d == 0) return 0;
  return d / base * 100;
}

}  // namespace nbui::quote
