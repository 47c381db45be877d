// Book queries of a quote: the NASDAQ level, the primary market's prices and a market
// maker's entries.
#include <cmath>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteDetail.h"

double Quote::NasdaqLevel(bool isBid, int32_t& size, const std::set<std::string, std::less<>>* skipIds) const {
  size = 0;
  const QuoteDetail::SourceLists& q = detail ? detail->Source('Q') : QuoteDetail::EmptySource();
  const MMQuoteList& list = isBid ? q.bids : q.asks;
  const bool hideCrossed = QuotePriceSettings::hideCrossedEntries.load(std::memory_order_relaxed);
  const GlobalQuoteData* g = globalRecord;
  bool found = false;
  double level = 0;
  for (const MMQuote& e : list) {
    if (MMQuote::IsHidden(e)) break;
    if (e.inSetB && !(g && g->houseIds.count(e.mmid))) continue;
    if (skipIds && skipIds->count(e.mmid)) continue;
    if (hideCrossed && e.rank > 1) continue;
    if (!found) {
      found = true;
      level = e.price;
      size += e.size;
    } else if (std::fabs(e.price - level) > 1e-8) {
      return level;
    } else {
      size += e.size;
    }
  }
  // A first level that is also the last is still the level: its caller compares price and
  // size to see the level change.
  if (found) return level;
  return isBid ? 0.0 : 999999999.0;
}

namespace {

double PrimaryMarketPrice(const MMQuoteList& list, const std::string& primaryMarket) {
  const std::string code = primaryMarket == "PAFC" ? "ARCA" : primaryMarket;
  for (const MMQuote& e : list)
    if (e.mmid == code) return e.price;
  return 0;
}

MMQuote* FindEntry(MMQuoteList& list, const std::string& mmid) {
  for (MMQuote& e : list)
    if (e.mmid == mmid) return &e;
  return nullptr;
}

}  // namespace

double Quote::PrimaryMarketBid() const { return PrimaryMarketPrice(bids, primaryMarket); }
double Quote::PrimaryMarketAsk() const { return PrimaryMarketPrice(asks, primaryMarket); }
MMQuote* Quote::FindBidMM(std::string mmid) { return FindEntry(bids, mmid); }
MMQuote* Quote::FindAskMM(std::string mmid) { return FindEntry(asks, mmid); }
