// The market-data columns of level 1, the day's prices and changes, reference data and time
// windows: one table row per column.
#include "ui/grid/rowlayout/Level1Bindings.h"

#include <chrono>

#include "Business/marketdata/MarketDataHost.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "runtime/TimeZoneInfo.h"

#include "ui/grid/rowlayout/MarketDataBindings.h"
#include "ui/grid/rowlayout/OrderPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbconfig::QVConfig;

using nbrt::ConvertTime;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;

namespace MarketData = nbsecmaster::MarketData;

namespace nbui::grid {

// Looks the symbol up in the user's trading settings. Without a user configuration the answer is
// 0, the same figure a row shows for a symbol with no shares, so the column can't tell the two
// apart.
int64_t RowFigures::BorrowedShares(const MarketData::Data& d) {
  QVConfig* config = d.Host().UserConfig();
  return config ? config->Trading().BorrowedSharesBySymbol(d.GetSymbol()) : 0;
}

namespace SymbolRowLayoutDetails {

namespace {

using namespace Bindings;
namespace rf = RowFigures;
using MarketData::Data;


// An option or index reads the record's own quote fields where an equity reads the summary.
double KLast(const Data& d) { return IsEquity(d) ? rf::L1Last(d) : d.impl->last; }
double KOpen(const Data& d) { return IsEquity(d) ? rf::L1Open(d) : d.impl->open; }
double KHigh(const Data& d) { return IsEquity(d) ? rf::L1High(d) : d.impl->high; }
double KLow(const Data& d) { return IsEquity(d) ? rf::L1Low(d) : d.impl->low; }
double KClose(const Data& d) { return IsEquity(d) ? rf::L1PreviousClose(d) : d.impl->previousClose; }
double KTodaysClose(const Data& d) { return IsEquity(d) ? rf::L1TodaysClose(d) : d.impl->closePrice; }

// Bid, ask and mid by the record's kind: an index shows its last.
bool IndexRecord(const DataPtr& d) { return MarketDataFigures::SymbolKind(*d) == 2; }
double BidOf(const DataPtr& d) { return IndexRecord(d) ? d->impl->last : d->impl->bid; }
double AskOf(const DataPtr& d) { return IndexRecord(d) ? d->impl->last : d->impl->ask; }
// The second pair of quotes comes from the static fields and is handed to Price as the substitute
// for the live bid and ask. An index gives its last here too, so substituting changes nothing on
// an index row.
double SecondBidOf(const DataPtr& d) { return IndexRecord(d) ? d->impl->last : d->impl->staticBid; }
double SecondAskOf(const DataPtr& d) { return IndexRecord(d) ? d->impl->last : d->impl->staticAsk; }
// With both sides equal to the last, an index's mid comes out as its last: (5000 + 5000) / 2.
// Otherwise a bid of 10.01 and an ask of 10.02 give 10.015, with no rounding to a price step.
double MidOf(const DataPtr& d) { return (BidOf(d) + AskOf(d)) / 2; }
double SecondMidOf(const DataPtr& d) { return (SecondBidOf(d) + SecondAskOf(d)) / 2; }

// Gives the distance of the last from one end of the day's range, as a percentage of that range.
// With low 10, high 20 and last 18 it is 80 from the low and -20 from the high, so the two columns
// have opposite signs and need different sign functions.
double RangeFrom(const Data& d, bool fromLow) {
  const double high = KHigh(d), low = KLow(d);
  // A range of zero width would divide by zero. Writing the test as a negation also turns away
  // NaN, for which a plain high <= low would be false.
  if (!(high > low)) return 0;
  return (KLast(d) - (fromLow ? low : high)) / (high - low) * 100;
}

// Turns a ratio into a percentage, with 0 where there is nothing to divide by: 1.5 over 50 gives
// 3, and a divisor of 0 gives 0 instead of infinity or NaN.
double GuardedRatio(double numerator, double divisor) { return divisor != 0 ? numerator / divisor * 100 : 0; }

// Bid, Ask and Mid pair a live figure with its static counterpart and leave the choice between
// them to the test. The caller picks that test, since QuoteTest judges an option by its ask while
// ZeroTest looks at the figure itself.
std::shared_ptr<MarketDataCellPopulater> Bid(uint32_t flags, PriceFromMarketDataPopulater::SubstituteTest test) {
  return Price(BidOf, flags, Feed::L1(), SecondBidOf, test);
}
std::shared_ptr<MarketDataCellPopulater> Ask(uint32_t flags, PriceFromMarketDataPopulater::SubstituteTest test) {
  return Price(AskOf, flags, Feed::L1(), SecondAskOf, test);
}
std::shared_ptr<MarketDataCellPopulater> Mid(uint32_t flags, PriceFromMarketDataPopulater::SubstituteTest test) {
  return Price(MidOf, flags, Feed::L1(), SecondMidOf, test);
}

// Returns the base pointer type that a table row holds. Each call makes a new object, which
// matters because Enter writes the colour rule into the populater: a plain column and its coloured
// twin must not share one.
template <class T>
std::shared_ptr<MarketDataCellPopulater> Make() {
  return std::make_shared<T>();
}

// A third member of true in a row asks Enter to attach the level 1 colour rule; in this table the
// _C columns have it and the others don't. The coloured close, open, high and low rows also name
// Feed::CHG(), where the plain ones name CLOSE() or HL(), so a change to one of a pair doesn't
// carry over to the other.
void EnterTradesAndDayPrices() {
  // The record's own last, used as the substitute in both last price rows. It makes a difference
  // in the plain one, where an equity's first figure is the summary's last; in the coloured row
  // the figure and its substitute are the same.
  const auto last = [](const DataPtr& d) { return d->impl->last; };
  Enter({
      {&COL_LAST_TRADE_TIME, std::make_shared<COL_LAST_TRADE_TIME_Populater>(false)},
      {&COL_LAST_TRADE_TIME_C, std::make_shared<COL_LAST_TRADE_TIME_Populater>(true), true},
      {&COL_LAST_TRADE_SIZE, Size([](const DataPtr& d) { return int64_t{d->impl->lastSize}; }, 0, Feed::T())},
      {&COL_LAST_TRADE_SIZE_C,
       Size([](const DataPtr& d) { return int64_t{d->impl->lastSize}; }, kColour, Feed::L1T()), true},
      {&COL_LAST_TRADE_PRICE, Price([](const DataPtr& d) { return KLast(*d); }, 0, Feed::CHG(), last)},
      {&COL_LAST_TRADE_PRICE_C, Price(last, kColour, Feed::CHG(), last), true},
      {&COL_SYMBOL_C, Make<COL_SYMBOL_C_Populater>(), true},
      {&COL_TRADETICK, Make<COL_TRADETICK_Populater>()},
      {&COL_CLOSE, Price([](const DataPtr& d) { return d->impl->previousClose; }, kZero, Feed::CLOSE())},
      {&COL_PREVIOUS_CLOSE, Price([](const DataPtr& d) { return d->impl->previousClose; }, kZero, Feed::CLOSE())},
      {&COL_TODAYS_CLOSE, Price([](const DataPtr& d) { return d->impl->closePrice; }, kZero, Feed::CLOSE())},
      {&COL_OPEN, Price([](const DataPtr& d) { return d->impl->open; }, kZero, Feed::CLOSE())},
      {&COL_HIGH, Price([](const DataPtr& d) { return KHigh(*d); }, kZero, Feed::HL())},
      {&COL_LOW, Price([](const DataPtr& d) { return KLow(*d); }, kZero, Feed::HL())},
      {&COL_CLOSE_C, Price([](const DataPtr& d) { return d->impl->previousClose; }, kZero, Feed::CHG()), true},
      {&COL_OPEN_C, Price([](const DataPtr& d) { return d->impl->open; }, kZero, Feed::CHG()), true},
      {&COL_HIGH_C, Price([](const DataPtr& d) { return d->impl->high; }, kZero, Feed::CHG()), true},
      {&COL_LOW_C, Price([](const DataPtr& d) { return d->impl->low; }, kZero, Feed::CHG()), true},
      {&COL_VOLUME, Make<COL_VOLUME_Populater>()},
      {&COL_VOLUME_C, Make<COL_VOLUME_Populater>(), true},
  });
}

// The last, high and low rows here read the level 1 summary whatever the kind of symbol, unlike
// the K functions, which switch on it. The bid, ask and mid rows still treat an index specially,
// through BidOf and AskOf. The coloured inside bid, ask and mid take ZeroTest where the plain ones
// take QuoteTest, so an option row can show a substitute in one and not in the other.
void EnterLevel1AndPrimary() {
  const auto l1Last = [](const DataPtr& d) { return rf::L1Last(*d); };
  const auto l1High = [](const DataPtr& d) { return rf::L1High(*d); };
  const auto l1Low = [](const DataPtr& d) { return rf::L1Low(*d); };
  Enter({
      {&COL_LAST_TRADE_PRICE_L1, Price(l1Last, 0, Feed::L1())},
      {&COL_LAST_TRADE_PRICE_L1_C, Price(l1Last, 0, Feed::L1()), true},
      {&COL_HIGH_L1, Price(l1High, kZero, Feed::L1())},
      {&COL_HIGH_L1_C, Price(l1High, kZero, Feed::L1()), true},
      {&COL_LOW_L1, Price(l1Low, kZero, Feed::L1())},
      {&COL_LOW_L1_C, Price(l1Low, kZero, Feed::L1()), true},
      {&COL_VOLUME_L1, Make<COL_VOLUME_L1_Populater>()},
      {&COL_VOLUME_L1_C, Make<COL_VOLUME_L1_Populater>(), true},
      {&COL_PREV_VOLUME_L1, Make<COL_PREV_VOLUME_L1_Populator>()},
      {&COL_L1_TIME, Size([](const DataPtr& d) { return int64_t{rf::L1Time(*d)}; }, 0, Feed::L1())},
      {&COL_L1_LASTTIME, Size([](const DataPtr& d) { return int64_t{rf::L1LastTime(*d)}; }, 0, Feed::L1())},
      {&COL_BID_L1, Bid(0, QuoteTest)},
      {&COL_BID_L1_C, Bid(0, QuoteTest), true},
      {&COL_ASK_L1, Ask(0, QuoteTest)},
      {&COL_ASK_L1_C, Ask(0, QuoteTest), true},
      {&COL_MID_L1, Mid(0, QuoteTest)},
      {&COL_MID_L1_C, Mid(0, QuoteTest), true},
      {&COL_INSIDE, Make<COL_MKTDATA_INSIDE_Populater>()},
      {&COL_INSIDE_C, Make<COL_MKTDATA_INSIDE_Populater>(), true},
      {&COL_INSIDE_BID, Bid(0, QuoteTest)},
      {&COL_INSIDE_ASK, Ask(0, QuoteTest)},
      {&COL_INSIDE_MID, Mid(0, QuoteTest)},
      {&COL_INSIDE_BID_C, Bid(0, ZeroTest), true},
      {&COL_INSIDE_ASK_C, Ask(0, ZeroTest), true},
      {&COL_INSIDE_MID_C, Mid(0, ZeroTest), true},
      {&COL_INSIDE_SIZE, Make<COL_MKTDATA_INSIDE_SIZE_Populater>()},
      {&COL_INSIDE_SIZE_C, Make<COL_MKTDATA_INSIDE_SIZE_Populater>(), true},
      {&COL_INSIDE_BID_SIZE, Size([](const DataPtr& d) { return int64_t{d->impl->bidSize}; }, kZero, Feed::L1())},
      {&COL_INSIDE_ASK_SIZE, Size([](const DataPtr& d) { return int64_t{d->impl->askSize}; }, kZero, Feed::L1())},
      {&COL_INSIDE_BID_SIZE_C, Size([](const DataPtr& d) { return int64_t{d->impl->bidSize}; }, kZero, Feed::L1()),
       true},
      {&COL_INSIDE_ASK_SIZE_C, Size([](const DataPtr& d) { return int64_t{d->impl->askSize}; }, kZero, Feed::L1()),
       true},
      {&COL_SPREAD, Make<COL_SPREAD_Populater>()},
      {&COL_PRIMARY_MARKET_L1, String([](const DataPtr& d) { return rf::PrimaryMarket(*d); }, Feed::L1S())},
      {&COL_PRIMARY_OPEN_L1, Price([](const DataPtr& d) { return rf::PrimaryOpen(*d); }, kZero, Feed::L1S())},
      {&COL_PRIMARY_CLOSE_L1, Price([](const DataPtr& d) { return rf::PrimaryClose(*d); }, kZero, Feed::L1S())},
      {&COL_PRIMARY_LAST_L1, Price([](const DataPtr& d) { return rf::PrimaryLast(*d); }, 0, Feed::L1())},
      {&COL_PRIMARY_VOLUME_L1, Make<COL_PRIMARY_VOLUME_L1_Populator>()},
      {&COL_PRIMARY_BID_L1, Price([](const DataPtr& d) { return rf::PrimaryBid(*d); }, 0, Feed::L1())},
      {&COL_PRIMARY_ASK_L1, Price([](const DataPtr& d) { return rf::PrimaryAsk(*d); }, 0, Feed::L1())},
      {&COL_PRIMARY_BIDSIZE_L1, Size([](const DataPtr& d) { return int64_t{rf::PrimaryBidSize(*d)}; }, 0, Feed::L1())},
      {&COL_PRIMARY_ASKSIZE_L1, Size([](const DataPtr& d) { return int64_t{rf::PrimaryAskSize(*d)}; }, 0, Feed::L1())},
  });
}

// Diff and Pct take the base first and the current price second; swapping them would turn a rise
// into a fall. The gap and primary rows subtract directly, current figure less base, and those
// shown as percentages go through GuardedRatio so that a missing base gives 0.
void EnterChanges() {
  // The flags are separate bits that the factory functions test one by one, so a row can leave one
  // out: the gap rows drop kPlus, and the rows for today's close drop kZero.
  const uint32_t pcz = kPlus | kColour | kZero;
  const auto& sign = SymbolRowMath::ValueSign();
  Enter({
      {&COL_CHANGE, Price(
                        [](const DataPtr& d) {
                          // An option or index takes the net change its record carries; the
                          // subtraction below is for equities.
                          if (!IsEquity(*d)) return d->impl->netChange;
                          const double last = rf::L1Last(*d), close = rf::L1PreviousClose(*d);
                          // Both prices must be present. Without the test, an equity that has not
                          // traded, with last 0 and close 50, would show a change of -50.
                          return last != 0 && close != 0 ? last - close : 0.0;
                        },
                        pcz, Feed::CHG())},
      {&COL_CHANGE_CLOSE, Price([](const DataPtr& d) { return Diff(KClose(*d), KLast(*d)); }, pcz, Feed::CHG())},
      {&COL_CHANGE_OPEN, Price([](const DataPtr& d) { return Diff(KOpen(*d), KLast(*d)); }, pcz, Feed::CHG())},
      {&COL_CHANGE_HIGH, Price([](const DataPtr& d) { return Diff(KHigh(*d), KLast(*d)); }, pcz, Feed::CHG())},
      {&COL_CHANGE_LOW, Price([](const DataPtr& d) { return Diff(KLow(*d), KLast(*d)); }, pcz, Feed::CHG())},
      {&COL_CHANGE_TODAYS_CLOSE,
       Price(
           [](const DataPtr& d) {
             // An index is answered with 0 before either price is read, so its closePrice field
             // plays no part in this column.
             return KindOf(*d) == Kind::kIndex ? 0.0 : Diff(KTodaysClose(*d), KLast(*d));
           },
           kPlus | kColour, Feed::CHGS())},
      {&COL_CHANGE_PERCENT_CLOSE,
       Percent([](const DataPtr& d) { return Pct(KClose(*d), KLast(*d)); }, 2, pcz, sign, Feed::CHG())},
      {&COL_CHANGE_PERCENT_OPEN,
       Percent([](const DataPtr& d) { return Pct(KOpen(*d), KLast(*d)); }, 2, pcz, sign, Feed::CHG())},
      {&COL_CHANGE_PERCENT_HIGH, Percent([](const DataPtr& d) { return RangeFrom(*d, false); }, 0, pcz,
                                         SymbolRowMath::BelowHighSign(), Feed::CHG())},
      {&COL_CHANGE_PERCENT_LOW, Percent([](const DataPtr& d) { return RangeFrom(*d, true); }, 0, pcz,
                                        SymbolRowMath::AboveLowSign(), Feed::CHG())},
      {&COL_CHANGE_PERCENT_TODAYS_CLOSE,
       Percent(
           [](const DataPtr& d) {
             // Same exception as in the price column above; the two must agree, or an index row
             // would show a percentage beside a change of 0.
             return KindOf(*d) == Kind::kIndex ? 0.0 : Pct(KTodaysClose(*d), KLast(*d));
           },
           2, kPlus | kColour, sign, Feed::CHGS())},
      {&COL_CHANGE_OPEN_L1,
       Price([](const DataPtr& d) { return Diff(rf::L1Open(*d), rf::L1Last(*d)); }, kZero, Feed::L1())},
      {&COL_CHANGE_PERCENT_OPEN_L1,
       Percent([](const DataPtr& d) { return Pct(rf::L1Open(*d), rf::L1Last(*d)); }, 1, kZero, sign, Feed::L1())},
      {&COL_CHANGE_GAP, Price([](const DataPtr& d) { return rf::L1Open(*d) - rf::L1PreviousClose(*d); },
                              kColour | kZero, Feed::L1S())},
      {&COL_CHANGE_PERCENT_GAP,
       Percent(
           [](const DataPtr& d) {
             // The opening gap relative to the previous close: an open of 51 after a close of 50
             // gives 1 / 50 * 100 = 2. The base is passed twice, once in the difference and once
             // as the divisor, and the two must stay the same figure.
             return GuardedRatio(rf::L1Open(*d) - rf::L1PreviousClose(*d), rf::L1PreviousClose(*d));
           },
           2, kColour | kZero, sign, Feed::L1S())},
      {&COL_CHANGE_GAP_BID, Price([](const DataPtr& d) { return rf::GapBidPrice(*d) - rf::L1PreviousClose(*d); },
                                  kColour | kZero, Feed::L1())},
      {&COL_CHANGE_GAP_ASK, Price([](const DataPtr& d) { return rf::GapAskPrice(*d) - rf::L1PreviousClose(*d); },
                                  kColour | kZero, Feed::L1())},
      {&COL_CHANGE_PRIMARY_OPEN,
       Price([](const DataPtr& d) { return rf::L1Last(*d) - rf::PrimaryOpen(*d); }, pcz, Feed::L1())},
      {&COL_CHANGE_PERCENT_PRIMARY_OPEN,
       Percent([](const DataPtr& d) { return GuardedRatio(rf::L1Last(*d) - rf::PrimaryOpen(*d), rf::PrimaryOpen(*d)); },
               2, pcz, sign, Feed::L1())},
      {&COL_PRIMARY_GAP, Price([](const DataPtr& d) { return rf::PrimaryOpen(*d) - rf::L1PreviousClose(*d); },
                               kColour | kZero, Feed::L1S())},
      {&COL_PRIMARY_GAP_PERCENT,
       Percent(
           [](const DataPtr& d) {
             // Same base as the level 1 gap, the previous close of the summary, but measured from
             // the primary market's open. The two gap percentages can therefore be compared
             // directly.
             return GuardedRatio(rf::PrimaryOpen(*d) - rf::L1PreviousClose(*d), rf::L1PreviousClose(*d));
           },
           2, kColour | kZero, sign, Feed::L1S())},
      {&COL_PRIMARY_GAP_BID, Price([](const DataPtr& d) { return rf::PrimaryBid(*d) - rf::L1PreviousClose(*d); },
                                   kColour | kZero, Feed::L1())},
      {&COL_PRIMARY_GAP_ASK, Price([](const DataPtr& d) { return rf::PrimaryAsk(*d) - rf::L1PreviousClose(*d); },
                                   kColour | kZero, Feed::L1())},
      {&COL_PERC_VOL_CHANGE,
       Percent(
           [](const DataPtr& d) {
             // This is the volume as a percentage of its base, with no subtraction: 300 over a
             // base of 200 gives 150, and equal volumes give 100. A base of 0 gives 0.
             return GuardedRatio(static_cast<double>(rf::L1Volume(*d)), static_cast<double>(rf::VolumeChangeBase(*d)));
           },
           1, kZero, sign, Feed::L1())},
  });
}

// No row here asks for the level 1 colour rule. Where a row passes nullptr and ZeroTest to Price,
// it is to reach the decimals argument behind them: {0, 0} for the market cap and {2, 2} for the
// dividend amounts.
void EnterReferenceData() {
  const auto& sign = SymbolRowMath::ValueSign();
  Enter({
      {&COL_DESCRIPTION, String([](const DataPtr& d) { return d->impl->description; }, Feed::DESC())},
      {&COL_EXCHANGE, String([](const DataPtr& d) { return rf::Exchange(*d); }, Feed::None())},
      {&COL_BORROWABLE, Make<COL_BORROWABLE_Populater>()},
      {&COL_STRATEGY, Make<COL_STRATEGY_Populater>()},
      {&COL_VOLUME_SHARES, Make<COL_VOLUME_SHARES_Populater>()},
      {&COL_PREVVOLUMESHARES, Make<COL_PREVVOLUMESHARES_Populater>()},
      {&COL_FSI, Make<COL_FSI_Populater>()},
      {&COL_MARGIN_REQUIREMENT, Make<COL_MARGIN_REQUIREMENT_Populater>()},
      {&COL_BIDTICK, Make<COL_BIDTICK_Populater>()},
      {&COL_TIER, Make<COL_TIER_Populater>()},
      {&COL_BIDTICKSTRING, Make<COL_BIDTICKSTRING_Populater>()},
      {&COL_TRADETICKSTRING, Make<COL_TRADETICKSTRING_Populater>()},
      {&COL_VWAP, Make<COL_VWAP_Populater>()},
      {&COL_TICKSIZE, Make<COL_TICKSIZE_Populater>()},
      {&COL_PERCVOL30AVG, Make<COL_PercVol30Day_Populater>()},
      {&COL_SHARES_OUTSTANDING, Make<COL_SharesOutstanding_Populater>()},
      {&COL_ORDER_PRICE_UPDATING, Make<OrderPricePopulater>()},
      {&COL_ORDER_COST_UPDATING, Make<OrderPricePopulater>()},
      {&COL_ORDER_BP_UPDATING, Make<OrderPricePopulater>()},
      {&COL_52WKLOW, Price([](const DataPtr& d) { return rf::Week52Low(*d); }, 0, Feed::L1())},
      {&COL_52WKHIGH, Price([](const DataPtr& d) { return rf::Week52High(*d); }, 0, Feed::L1())},
      {&COL_ADV30DAY, Size([](const DataPtr& d) { return rf::Adv30Day(*d); }, 0, Feed::L1())},
      {&COL_MARKET_CAP,
       Price([](const DataPtr& d) { return static_cast<double>(rf::SharesOutstanding(*d)) * rf::L1PreviousClose(*d); },
             kZero, Feed::L1S(), nullptr, ZeroTest, {0, 0})},
      {&COL_SHORT_INTEREST, Size([](const DataPtr& d) { return rf::ShortInterest(*d); }, 0, Feed::L1S())},
      {&COL_DIVIDEND_AMOUNT,
       Price([](const DataPtr& d) { return rf::DividendAmount(*d); }, kZero, Feed::L1S(), nullptr, ZeroTest, {2, 2})},
      {&COL_ANNUAL_DIVIDEND,
       Price([](const DataPtr& d) { return static_cast<double>(rf::DividendFrequency(*d)) * rf::DividendAmount(*d); },
             kZero, Feed::L1S(), nullptr, ZeroTest, {2, 2})},
      {&COL_DIVIDEND_YIELD, Percent(
                                [](const DataPtr& d) {
                                  const double close = rf::L1PreviousClose(*d);
                                  // A close at or below this floor, or a NaN, gives a yield of 0
                                  // rather than a huge or meaningless quotient. The literal has to
                                  // be 0.0: the lambda's return type is deduced, and an int here
                                  // would clash with the double returned below.
                                  if (!(close > 5e-6)) return 0.0;
                                  // One payment times the payments in a year, over the close: 4
                                  // payments of 0.25 on a close of 50 give 1 / 50 * 100 = 2.
                                  return static_cast<double>(rf::DividendFrequency(*d)) * rf::DividendAmount(*d) /
                                         close * 100;
                                },
                                2, kZero, sign, Feed::L1S())},
      {&COL_DIVIDEND_FREQUENCY, Size([](const DataPtr& d) { return rf::DividendFrequency(*d); }, 0, Feed::L1S())},
      // Midnight of the date in the market's zone: cells show times in that zone, and midnight
      // UTC would show the day before anywhere west of it.
      {&COL_DIVIDEND_DATE, std::make_shared<TimeFromMarketDataPopulater>(
                               [](const DataPtr& d) {
                                 // PackedDateTime gives the zero time point for a missing or
                                 // impossible date, so a count of 0 stands for no date. The first
                                 // of January 1970 has the same count and is treated alike.
                                 const int64_t utcMidnight =
                                     PackedDateTime(rf::DividendDate(*d)).time_since_epoch().count();
                                 // Zero is passed on unconverted, since shifting it by the zone's
                                 // offset would turn no date into a real time. Other values are
                                 // read as a clock time in the market's zone: where that zone is
                                 // five hours behind UTC, midnight becomes 05:00 UTC.
                                 return utcMidnight == 0 ? 0
                                                         : ConvertTime(utcMidnight, MarketTimeZone(), UtcTimeZone());
                               },
                               Feed::L1S())},
      {&COL_POS_SIZE_LIMIT, Size([](const DataPtr& d) { return rf::BorrowedShares(*d); }, 0, Feed::L1S())},
      {&COL_CIRCUIT_BREAKER,
       String([](const DataPtr& d) { return std::string(rf::CircuitBreaker(*d) == '1' ? "Y" : "N"); }, Feed::L1S())},
  });
}

}  // namespace

// Takes the date apart by shifts and masks. For example 0x0F0307E8 has 0x07E8 in its low half,
// year 2024, then 0x03 for March and 0x0F for the 15th. The 8-bit masks also keep month and day
// within the range that the chrono types can hold.
CellTime PackedDateTime(uint32_t packed) {
  const auto year = static_cast<int>(packed & 0xFFFF);
  const auto month = static_cast<unsigned>((packed >> 16) & 0xFF);
  const auto day = static_cast<unsigned>((packed >> 24) & 0xFF);
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  // The check has to come before the conversion to sys_days, which does not reject a bad day but
  // rolls it over: 30 February 2024 would become 1 March. Zero would fail ok() as well, its month
  // and day being 0.
  if (packed == 0 || !date.ok()) return CellTime{};
  return std::chrono::time_point_cast<CellTicks>(std::chrono::sys_days{date});
}

// Fills the registry table by table. Enter assigns by column id, so running this again replaces
// the populaters, and a column listed in two tables would keep the one from the later call.
void RegisterLevel1Bindings() {
  EnterTradesAndDayPrices();
  EnterLevel1AndPrimary();
  EnterChanges();
  EnterReferenceData();
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
