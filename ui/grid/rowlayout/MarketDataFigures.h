#pragma once
// The market-data figures symbol rows read, under the names the populaters use, taken from
// the market-data record and its summary.
#include <cstdint>
#include <memory>
#include <string>

#include "Business/orders/SymData.h"
#include "Business/secmaster/MarketData.h"

namespace nbui::grid {

namespace MarketDataFigures {

inline const nbsecmaster::MarketData::detail::DataImpl& Of(const nbsecmaster::MarketData::Data& d) { return *d.impl; }

// 1 option, 2 index, 0 other.
inline int32_t SymbolKind(const nbsecmaster::MarketData::Data& d) { return Of(d).symbolClass; }
inline double Last(const nbsecmaster::MarketData::Data& d) { return Of(d).last; }
inline int64_t LastTime(const nbsecmaster::MarketData::Data& d) { return Of(d).lastTime; }
inline char TradeTick(const nbsecmaster::MarketData::Data& d) { return Of(d).tick; }
// The day's volume: the level 1 figure the summary keeps, and the record's, which trades
// add to between level 1 figures.
inline int64_t L1Volume(const nbsecmaster::MarketData::Data& d) { return Of(d).summary.volume; }
inline int64_t TradeVolume(const nbsecmaster::MarketData::Data& d) { return Of(d).volume; }
inline double Bid(const nbsecmaster::MarketData::Data& d) { return Of(d).bid; }
inline double Ask(const nbsecmaster::MarketData::Data& d) { return Of(d).ask; }
// The second pair, used when the ask is missing.
inline double SecondBid(const nbsecmaster::MarketData::Data& d) { return Of(d).staticBid; }
inline double SecondAsk(const nbsecmaster::MarketData::Data& d) { return Of(d).staticAsk; }
inline int32_t BidSize(const nbsecmaster::MarketData::Data& d) { return Of(d).bidSize; }
inline int32_t AskSize(const nbsecmaster::MarketData::Data& d) { return Of(d).askSize; }
inline int32_t TierSize(const nbsecmaster::MarketData::Data& d) { return Of(d).tierSize; }
inline int32_t BorrowStatus(const nbsecmaster::MarketData::Data& d, const std::string& group) {
  return d.GetBorrowableForGroup(group);
}
// Price display decimals are known once level 1 figures arrived.
inline bool PriceDecimalsReady(const nbsecmaster::MarketData::Data& d) { return Of(d).hasLevel1; }
inline int32_t PriceDecimals(const nbsecmaster::MarketData::Data& d) { return d.GetDecimals(); }

}  // namespace MarketDataFigures

// The summary's day figures and its window table: window n (1 to 60) covers the last n
// minutes and is the summary's windows[n - 1].
namespace SummaryFigures {

inline const nbsecmaster::SummaryData& Of(const nbsecmaster::MarketData::Data& d) { return d.impl->summary; }
inline bool InWindow(int32_t n) { return n >= 1 && n <= 60; }

inline double L1Last(const nbsecmaster::MarketData::Data& d) { return Of(d).last; }
inline double L1High(const nbsecmaster::MarketData::Data& d) { return Of(d).high; }
inline double L1Low(const nbsecmaster::MarketData::Data& d) { return Of(d).low; }
inline double L1PreviousClose(const nbsecmaster::MarketData::Data& d) { return Of(d).previousClose; }
inline int64_t L1Volume(const nbsecmaster::MarketData::Data& d) { return Of(d).volume; }
inline const nbsecmaster::SummaryWindow& Window(const nbsecmaster::MarketData::Data& d, int32_t n) { return Of(d).windows[n - 1]; }
inline double WindowHigh(const nbsecmaster::MarketData::Data& d, int32_t n) { return Window(d, n).high; }
inline double WindowLow(const nbsecmaster::MarketData::Data& d, int32_t n) { return Window(d, n).low; }
inline double WindowFirst(const nbsecmaster::MarketData::Data& d, int32_t n) { return Window(d, n).close; }
inline int64_t WindowVolume(const nbsecmaster::MarketData::Data& d, int32_t n) { return Window(d, n).volume; }
inline int8_t WindowHighLowMark(const nbsecmaster::MarketData::Data& d, int32_t n) { return Window(d, n).state; }
inline int8_t DayHighLowMark(const nbsecmaster::MarketData::Data& d) { return Of(d).dayState; }
inline bool WindowDataValid(const nbsecmaster::MarketData::Data& d) { return Of(d).valid; }
inline double RangePercent(const nbsecmaster::MarketData::Data& d, int32_t n) { return nbsecmaster::IntradayMinuteStats::RangePercent(Of(d), n); }
inline double VolumeRate(const nbsecmaster::MarketData::Data& d, int32_t n) {
  return nbsecmaster::IntradayMinuteStats::AveragePerMinute(Of(d), n);
}

}  // namespace SummaryFigures

// The summary's figures under the names the market-data columns use. The level 1 snapshot
// carries many of them as numbered figures; the summary keeps them as follows:
//   primary open, close, last, volume, bid, ask, bid size, ask size: extra1 to extra8;
//   gap bid and ask: the level 1 bid and ask; volume change base and previous volume: auxCount;
//   52-week low and high: yearLow and yearHigh; vwap: extra9; of levelFigures: tick size the
//   price 9 slot, 30-day average volume the count 3 slot, shares outstanding and short interest
//   counts 4 and 5, dividend amount price 12 and frequency count 6; dividend date: levelDate;
//   imbalance buy, sell and volume: imbalanceFigure1 to 3; regulatory buy and sell (kept
//   between reports that lack them): imbalancePairA and B; reference, clearing, near, far,
//   continuous-book clearing and closing-only clearing prices: imbalancePrice1 to 6 (a report
//   whose letter is 'Q' or 'S' carries near and far, any other the two clearing prices);
//   the cross type shown: imbalanceLetter1; the kind the net arbitrage tests for 'Q': the
//   report's letter that chooses those slots, imbalanceLetter2;
//   indication bid, ask and time: indicationPrice1, indicationPrice2, indicationCount;
//   level 1 time and last-trade time: updateTime and lastTradeTime; circuit breaker: l1Letter2;
//   the previous trade price: previousTradeLast, valid once a trade moved the price.
namespace RowFigures {

inline const nbsecmaster::MarketData::detail::DataImpl& D(const nbsecmaster::MarketData::Data& d) { return *d.impl; }
inline const nbsecmaster::SummaryData& S(const nbsecmaster::MarketData::Data& d) { return d.impl->summary; }

// Trade colouring.
// Bit 0: the previous trade price is valid.
inline int64_t TradeFlags(const nbsecmaster::MarketData::Data& d) { return S(d).previousTradeLast != 0 ? 1 : 0; }
inline double LastTradePrice(const nbsecmaster::MarketData::Data& d) { return S(d).tradeLast; }
inline double PreviousTradePrice(const nbsecmaster::MarketData::Data& d) { return S(d).previousTradeLast; }
inline char TickIndicator(const nbsecmaster::MarketData::Data& d) { return D(d).marketStatus; }

// Level 1 day figures.
inline double L1Last(const nbsecmaster::MarketData::Data& d) { return S(d).last; }
inline double L1Open(const nbsecmaster::MarketData::Data& d) { return S(d).open; }
inline double L1High(const nbsecmaster::MarketData::Data& d) { return S(d).high; }
inline double L1Low(const nbsecmaster::MarketData::Data& d) { return S(d).low; }
inline double L1TodaysClose(const nbsecmaster::MarketData::Data& d) { return S(d).closePrice; }
inline double L1PreviousClose(const nbsecmaster::MarketData::Data& d) { return S(d).previousClose; }
inline int64_t L1Volume(const nbsecmaster::MarketData::Data& d) { return S(d).volume; }
inline int32_t L1Time(const nbsecmaster::MarketData::Data& d) { return S(d).updateTime; }
inline int32_t L1LastTime(const nbsecmaster::MarketData::Data& d) { return S(d).lastTradeTime; }
inline int64_t VolumeChangeBase(const nbsecmaster::MarketData::Data& d) { return S(d).auxCount; }
inline int64_t PreviousVolume(const nbsecmaster::MarketData::Data& d) { return S(d).auxCount; }
inline double GapBidPrice(const nbsecmaster::MarketData::Data& d) { return S(d).bid; }
inline double GapAskPrice(const nbsecmaster::MarketData::Data& d) { return S(d).ask; }

// The primary market's figures.
inline const std::string& PrimaryMarket(const nbsecmaster::MarketData::Data& d) { return S(d).primaryMarket; }
inline double PrimaryOpen(const nbsecmaster::MarketData::Data& d) { return S(d).extra1; }
inline double PrimaryClose(const nbsecmaster::MarketData::Data& d) { return S(d).extra2; }
inline double PrimaryLast(const nbsecmaster::MarketData::Data& d) { return S(d).extra3; }
inline int64_t PrimaryVolume(const nbsecmaster::MarketData::Data& d) { return S(d).extra4; }
inline double PrimaryBid(const nbsecmaster::MarketData::Data& d) { return S(d).extra5; }
inline double PrimaryAsk(const nbsecmaster::MarketData::Data& d) { return S(d).extra6; }
inline int32_t PrimaryBidSize(const nbsecmaster::MarketData::Data& d) { return S(d).extra7; }
inline int32_t PrimaryAskSize(const nbsecmaster::MarketData::Data& d) { return S(d).extra8; }

// Reference data and fundamentals.
inline double Week52Low(const nbsecmaster::MarketData::Data& d) { return S(d).yearLow; }
inline double Week52High(const nbsecmaster::MarketData::Data& d) { return S(d).yearHigh; }
inline double Level(const nbsecmaster::MarketData::Data& d, nbsecmaster::SummaryData::LevelFigure slot) { return S(d).levelFigures[slot]; }
inline int64_t LevelCount(const nbsecmaster::MarketData::Data& d, nbsecmaster::SummaryData::LevelFigure slot) {
  return static_cast<int64_t>(Level(d, slot));
}
inline double TickSize(const nbsecmaster::MarketData::Data& d) { return Level(d, nbsecmaster::SummaryData::kLevelPrice9); }
inline double Vwap(const nbsecmaster::MarketData::Data& d) { return S(d).extra9; }
inline int64_t Adv30Day(const nbsecmaster::MarketData::Data& d) { return LevelCount(d, nbsecmaster::SummaryData::kLevelCount3); }
inline int64_t SharesOutstanding(const nbsecmaster::MarketData::Data& d) { return LevelCount(d, nbsecmaster::SummaryData::kLevelCount4); }
inline int64_t ShortInterest(const nbsecmaster::MarketData::Data& d) { return LevelCount(d, nbsecmaster::SummaryData::kLevelCount5); }
inline double DividendAmount(const nbsecmaster::MarketData::Data& d) { return Level(d, nbsecmaster::SummaryData::kLevelPrice12); }
inline int64_t DividendFrequency(const nbsecmaster::MarketData::Data& d) { return LevelCount(d, nbsecmaster::SummaryData::kLevelCount6); }
inline uint32_t DividendDate(const nbsecmaster::MarketData::Data& d) { return S(d).levelDate; }
inline char CircuitBreaker(const nbsecmaster::MarketData::Data& d) { return S(d).l1Letter2; }
// The borrowed shares for the row's symbol in the configuration the data's host hands (0 without one).
int64_t BorrowedShares(const nbsecmaster::MarketData::Data& d);
inline std::string Exchange(const nbsecmaster::MarketData::Data& d) {
  const auto& sym = S(d).symData;
  return sym ? sym->exchange : std::string();
}

// Imbalances and indications.
inline int64_t ImbalanceBuy(const nbsecmaster::MarketData::Data& d) { return S(d).imbalanceFigure1; }
inline int64_t ImbalanceSell(const nbsecmaster::MarketData::Data& d) { return S(d).imbalanceFigure2; }
inline int64_t ImbalanceVolume(const nbsecmaster::MarketData::Data& d) { return S(d).imbalanceFigure3; }
inline int64_t RegImbalanceBuy(const nbsecmaster::MarketData::Data& d) { return S(d).imbalancePairA; }
inline int64_t RegImbalanceSell(const nbsecmaster::MarketData::Data& d) { return S(d).imbalancePairB; }
inline double ImbalanceRefPrice(const nbsecmaster::MarketData::Data& d) { return S(d).imbalancePrice1; }
inline double ImbalanceClearingPrice(const nbsecmaster::MarketData::Data& d) { return S(d).imbalancePrice2; }
inline double ImbalanceNearPrice(const nbsecmaster::MarketData::Data& d) { return S(d).imbalancePrice3; }
inline double ImbalanceFarPrice(const nbsecmaster::MarketData::Data& d) { return S(d).imbalancePrice4; }
inline double ContBookClearingPrice(const nbsecmaster::MarketData::Data& d) { return S(d).imbalancePrice5; }
inline double ClosingOnlyClearingPrice(const nbsecmaster::MarketData::Data& d) { return S(d).imbalancePrice6; }
inline int64_t LastImbalanceTime(const nbsecmaster::MarketData::Data& d) { return S(d).imbalanceTime; }
inline char ImbalanceKind(const nbsecmaster::MarketData::Data& d) { return S(d).imbalanceLetter2; }
inline char ImbalanceCrossType(const nbsecmaster::MarketData::Data& d) { return S(d).imbalanceLetter1; }
inline double IndicationBid(const nbsecmaster::MarketData::Data& d) { return S(d).indicationPrice1; }
inline double IndicationAsk(const nbsecmaster::MarketData::Data& d) { return S(d).indicationPrice2; }
inline int32_t IndicationTime(const nbsecmaster::MarketData::Data& d) { return S(d).indicationCount; }

// Option figures of the record: the greeks start as volatility, delta (1.0), gamma, vega,
// rho and theta.
inline int32_t OpenInterest(const nbsecmaster::MarketData::Data& d) { return D(d).optionStaticA; }
inline int32_t PreviousOpenInterest(const nbsecmaster::MarketData::Data& d) { return D(d).optionStaticB; }
inline double UnderlierValue(const nbsecmaster::MarketData::Data& d) { return D(d).underlierPrice; }
inline double UnderlierClose(const nbsecmaster::MarketData::Data& d) { return D(d).underlierClose; }
inline double Premium(const nbsecmaster::MarketData::Data& d) { return D(d).optionPrice; }
inline double TimeValue(const nbsecmaster::MarketData::Data& d) { return D(d).timeValue; }
inline double IntrinsicValue(const nbsecmaster::MarketData::Data& d) { return D(d).intrinsicValue; }
inline double InTheMoney(const nbsecmaster::MarketData::Data& d) { return D(d).moneyness; }
inline double Volatility(const nbsecmaster::MarketData::Data& d) { return D(d).greeks[0]; }
inline double Delta(const nbsecmaster::MarketData::Data& d) { return D(d).greeks[1]; }
inline double Gamma(const nbsecmaster::MarketData::Data& d) { return D(d).greeks[2]; }
inline double Vega(const nbsecmaster::MarketData::Data& d) { return D(d).greeks[3]; }
inline double Rho(const nbsecmaster::MarketData::Data& d) { return D(d).greeks[4]; }
inline double Theta(const nbsecmaster::MarketData::Data& d) { return D(d).greeks[5]; }
inline const nborders::OptionInfo* Option(const nbsecmaster::MarketData::Data& d) { return D(d).optionInfo.get(); }

}  // namespace RowFigures

}  // namespace nbui::grid
