#pragma once
// The market-data figures symbol rows read, under the names the populaters use, taken from
// the market-data record and its summary.
#include <cstdint>
#include <memory>
#include <string>

#include "Business/secmaster/MarketData.h"

namespace MarketDataFigures {

inline const MarketData::detail::DataImpl& Of(const MarketData::Data& d) { return *d.impl; }

// 1 option, 2 index, 0 other.
inline int32_t SymbolKind(const MarketData::Data& d) { return Of(d).symbolClass; }
inline double Last(const MarketData::Data& d) { return Of(d).last; }
inline int64_t LastTime(const MarketData::Data& d) { return Of(d).lastTime; }
inline char TradeTick(const MarketData::Data& d) { return Of(d).tick; }
// The day's volume: level 1 figures, and the sum of trades between them.
inline int64_t L1Volume(const MarketData::Data& d) { return Of(d).volume; }
inline int64_t TradeVolume(const MarketData::Data& d) { return Of(d).volume; }
inline double Bid(const MarketData::Data& d) { return Of(d).bid; }
inline double Ask(const MarketData::Data& d) { return Of(d).ask; }
// The second pair, used when the ask is missing.
inline double SecondBid(const MarketData::Data& d) { return Of(d).staticBid; }
inline double SecondAsk(const MarketData::Data& d) { return Of(d).staticAsk; }
inline int32_t BidSize(const MarketData::Data& d) { return Of(d).bidSize; }
inline int32_t AskSize(const MarketData::Data& d) { return Of(d).askSize; }
inline int32_t TierSize(const MarketData::Data& d) { return Of(d).tierSize; }
inline int32_t BorrowStatus(const MarketData::Data& d, const std::string& group) {
  return d.GetBorrowableForGroup(group);
}
// Price display decimals are known once level 1 figures arrived.
inline bool PriceDecimalsReady(const MarketData::Data& d) { return Of(d).hasLevel1; }
inline int32_t PriceDecimals(const MarketData::Data& d) { return d.GetDecimals(); }

}  // namespace MarketDataFigures

// The summary's day figures and its window table: window n (1 to 60) covers the last n
// minutes and is the summary's windows[n - 1].
namespace SummaryFigures {

inline const SummaryData& Of(const MarketData::Data& d) { return d.impl->summary; }
inline bool InWindow(int32_t n) { return n >= 1 && n <= 60; }

inline double L1Last(const MarketData::Data& d) { return Of(d).last; }
inline double L1High(const MarketData::Data& d) { return Of(d).high; }
inline double L1Low(const MarketData::Data& d) { return Of(d).low; }
inline double L1PreviousClose(const MarketData::Data& d) { return Of(d).previousClose; }
inline int64_t L1Volume(const MarketData::Data& d) { return Of(d).volume; }
inline const SummaryWindow& Window(const MarketData::Data& d, int32_t n) { return Of(d).windows[n - 1]; }
inline double WindowHigh(const MarketData::Data& d, int32_t n) { return Window(d, n).high; }
inline double WindowLow(const MarketData::Data& d, int32_t n) { return Window(d, n).low; }
inline double WindowFirst(const MarketData::Data& d, int32_t n) { return Window(d, n).close; }
inline int64_t WindowVolume(const MarketData::Data& d, int32_t n) { return Window(d, n).volume; }
inline int8_t WindowHighLowMark(const MarketData::Data& d, int32_t n) { return Window(d, n).state; }
inline int8_t DayHighLowMark(const MarketData::Data& d) { return Of(d).dayState; }
inline bool WindowDataValid(const MarketData::Data& d) { return Of(d).valid; }
inline double RangePercent(const MarketData::Data& d, int32_t n) { return IntradayMinuteStats::RangePercent(Of(d), n); }
inline double VolumeRate(const MarketData::Data& d, int32_t n) {
  return IntradayMinuteStats::AveragePerMinute(Of(d), n);
}

}  // namespace SummaryFigures
