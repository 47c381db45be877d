#pragma once
// The level 2 quote figures symbol rows read, under the names the populaters use.
#include <cstdint>
#include <string>

#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteDetail.h"

namespace nbui::grid {

namespace QuoteFigures {

inline bool ListedOnNyse(const nbmarketdata::Quote& q) { return q.l1Valid && !q.notNyse; }
inline bool HasMarketData(const nbmarketdata::Quote& q, const std::string& market) { return q.HasPrintedOnMarket(market); }
inline int32_t GetSizeForMarket(const nbmarketdata::Quote& q, const std::string& market) {
  if (market.empty()) return q.lastSize;
  if (!q.detail) return 0;
  auto it = q.detail->lastSizeByMarket.find(market);
  return it != q.detail->lastSizeByMarket.end() ? it->second : 0;
}

}  // namespace QuoteFigures

}  // namespace nbui::grid
