/*
 * Turns a numeric column code into a sort object and holds the formula, text and update group
 * behind each column. MakeSortComparator is the way in: market-data codes wrap a small struct from
 * namespace col in SC_Column or SC_TFColumn, while position codes give an NC_Column. The col
 * structs compute straight from the SummaryData they are handed, so comparing, displaying and
 * keying a row share one formula. Position columns leave the order alone and look up the followed
 * account again for each text. Tie-breaks are expressed as the same numeric codes, so the switch
 * and the tie values have to change together.
 */
#include "Business/sorter/SortColumns.h"

#include <cmath>
#include <cstdio>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "runtime/NumberText.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeZoneInfo.h"

using nbaccounts::Account;
using nbaccounts::FindSharedByKey;
using nbaccounts::Position;
using nborders::BPAmount;

using nbconfig::QVConfig;
using nbrt::DateTimeParts;
using nbrt::FormatNumberText;
using nbrt::MarketTimeZone;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::PricesEqual;
using nbrt::kPriceTolerance;

namespace IntradayMinuteStats = nbsecmaster::IntradayMinuteStats;
using nbsecmaster::SummaryData;
using nbsecmaster::SummaryWindow;

namespace nbsorter {

namespace SorterText {
namespace {
// NaN and the infinities are spelled out before the formatter is reached. At least two decimals
// are kept whatever the cap, so 12.5 becomes "12.50" for both Price and Fixed, and grouping is
// off, so 1234567.5 reads "1234567.50".
std::string Number(double v, int32_t maxDecimals) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  NumberBuffer buffer;
  NumberStyle style;
  style.minDecimals = 2;
  style.maxDecimals = maxDecimals;
  style.grouping = false;
  return std::string(FormatNumberText(buffer, v, style));
}
}  // namespace

std::string Price(double v) { return Number(v, 4); }
std::string Fixed(double v) { return Number(v, 11); }
std::string Integer(int64_t v) { return std::to_string(v); }

// The parts are converted to market time first, so the calendar day shown can differ from the UTC
// day of the same instant.
std::string DateTime(int64_t utcTicks) {
  DateTimeParts p = DateTimeParts::FromUtc(utcTicks, MarketTimeZone());
  char text[48];
  // The sub-second part is in 100-ns ticks, so dividing by 10000 gives milliseconds: 1234567 ticks
  // print as ".123", truncated rather than rounded.
  std::snprintf(text, sizeof text, "%d/%02u/%02u %02u:%02u:%02u.%03d", p.year, p.month, p.day, p.time.hours,
                p.time.minutes, p.time.seconds, p.time.ticks / 10000);
  return text;
}

// Unpacks year, month and day from the low bits upward. The day sits in the highest byte, so the
// packed integer itself would order by day first; the DividendDate column therefore rebuilds a
// number with the year on top: 2024/03/15 becomes 2024 * 65536 + 3 * 256 + 15 = 132645647.
std::string Date(uint32_t packed) {
  char text[24];
  // The cast to int16_t lets the year carry a sign. A packed value of 0 prints "0/00/00", not an
  // empty text.
  std::snprintf(text, sizeof text, "%d/%02u/%02u", static_cast<int16_t>(packed & 0xFFFF), (packed >> 16) & 0xFF,
                packed >> 24);
  return text;
}
}  // namespace SorterText

namespace TimeFrameFigures {
namespace {
// Windows are counted from 1 and stored from 0, so n = 5 reads windows[4]. Null means "use the
// day", which covers -1 and any other n outside 1 to 60; every accessor below relies on this check
// to stay inside the array.
const SummaryWindow* W(const SummaryData& s, int32_t n) { return n >= 1 && n <= 60 ? &s.windows[n - 1] : nullptr; }
}  // namespace
double High(const SummaryData& s, int32_t n) { return W(s, n) ? W(s, n)->high : s.high; }
double Low(const SummaryData& s, int32_t n) { return W(s, n) ? W(s, n)->low : s.low; }
// The reference price for the change columns: the window's close field, or the previous close when
// the day is used.
double First(const SummaryData& s, int32_t n) { return W(s, n) ? W(s, n)->close : s.previousClose; }
int64_t Volume(const SummaryData& s, int32_t n) { return W(s, n) ? W(s, n)->volume : s.volume; }
int64_t Marker(const SummaryData& s, int32_t n) { return W(s, n) ? W(s, n)->trend : s.dayTrend; }
// The columns read both sign and size: above 0 marks the high side and below 0 the low side for
// TFHighLow, while TFNewHighLow needs a value beyond 1 or -1.
int64_t State(const SummaryData& s, int32_t n) { return W(s, n) ? W(s, n)->state : s.dayState; }
}  // namespace TimeFrameFigures

using SorterText::Price;
namespace U = SorterUpdates;

namespace {

using Types = std::vector<int64_t>;
// These helpers are passed by name as the Group argument of the column macros and called in
// Updates(). A formula that starts reading a field fed by another message needs a wider group, or
// its row can keep a stale place. An empty list names no message that changes the value.
Types None() { return {}; }
Types L1() { return {U::kL1}; }
Types Upd() { return {U::kL1Update}; }
Types Chg() { return {U::kL1Change}; }
Types UC() { return {U::kL1Update, U::kL1Change}; }
Types Ind() { return {U::kIndication}; }
Types Imb() { return {U::kImbalance}; }
// For a formula that mixes imbalance prices with the last price or previous close, as
// OIClearPriceChange does, so either side changing is covered.
Types UCI() { return {U::kL1Update, U::kL1Change, U::kImbalance}; }
Types UI() { return {U::kL1Update, U::kImbalance}; }

// The level 1 snapshot's reference figures.
int64_t Count(const SummaryData& s, SummaryData::LevelFigure f) { return static_cast<int64_t>(s.levelFigures[f]); }
// Goes through Count, whose cast to int64_t drops any fraction. A result of 0 is treated as "no
// average" by PercVol30Avg and Vol30Avg, which then show an empty text although their sort value
// is still 0.
int64_t Adv30(const SummaryData& s) { return Count(s, SummaryData::kLevelCount3); }
int64_t SharesOutstanding(const SummaryData& s) { return Count(s, SummaryData::kLevelCount4); }
int64_t ShortInterest(const SummaryData& s) { return Count(s, SummaryData::kLevelCount5); }
// Read as a double without Count, because an amount per share needs its decimals.
double DividendAmount(const SummaryData& s) { return s.levelFigures[SummaryData::kLevelPrice12]; }
int64_t DividendFrequency(const SummaryData& s) { return Count(s, SummaryData::kLevelCount6); }
// Signed: 300 against 120 gives 180, and swapped figures give -180. Columns that want the size
// alone take llabs of it, and OISide compares the same two figures, so its side agrees with this
// sign.
int64_t NetImbalance(const SummaryData& s) { return s.imbalanceFigure1 - s.imbalanceFigure2; }
int64_t NetRegImbalance(const SummaryData& s) { return s.imbalancePairA - s.imbalancePairB; }
// Sorted ascending, the sell side (-1) comes first, then balanced rows (0), then the buy side (1);
// balanced rows have an empty text.
int64_t Side(int64_t buy, int64_t sell) { return buy > sell ? 1 : buy < sell ? -1 : 0; }
std::string SideText(int64_t side) { return side > 0 ? "Buy" : side < 0 ? "Sell" : ""; }
// Returns 0 for a zero denominator, so a row lacking its reference figure sorts as 0 instead of as
// an infinity or NaN. The test is exact, so a tiny non-zero denominator still divides. Ratio(50,
// 200, 100) is 25, a percentage; a scale of 1 leaves a plain quotient.
double Ratio(double num, double den, double scale) { return den == 0 ? 0 : num * scale / den; }

// One column: its value, its text and its update group.
#define NB_COLUMN(Name, Type, ValueExpr, TextExpr, Group)                                 \
  struct Name {                                                                          \
    static Type Value(const SummaryData& s) { return ValueExpr; }                        \
    static std::string Text(const SummaryData& s) { return TextExpr; }                   \
    static Types Updates() { return Group(); }                                           \
  };
// The text is made from Value(s), so display and order come from one formula. The text is rounded
// while the comparison is not: 1.00001 and 1.00002 both show "1.00" yet are ordered as different
// values.
#define NB_PRICE(Name, ValueExpr, Group) NB_COLUMN(Name, double, ValueExpr, Price(Value(s)), Group)
// The int64_t type matters beyond the text: it selects the integer overload of SorterCompare::Of,
// which compares large volumes exactly rather than as doubles.
#define NB_INT(Name, ValueExpr, Group) NB_COLUMN(Name, int64_t, ValueExpr, SorterText::Integer(Value(s)), Group)

namespace col {
// A string_view value selects the text comparison and yields no numeric sort key, so callers of
// SortKey get false for such columns. The view refers to the summary's own characters and must not
// outlive it. Some structs in this namespace share a name with a helper above, such as
// ShortInterest; their formulas write nbsorter:: because the bare name would mean the struct
// itself.
NB_COLUMN(Symbol, std::string_view, s.symbol, s.symbol, None)
NB_PRICE(Last, s.last, Upd)
NB_PRICE(High, s.high, Upd)
NB_PRICE(Low, s.low, Upd)
NB_PRICE(Close, s.previousClose, Chg)
NB_PRICE(Open, s.open, Chg)
NB_INT(Volume, s.volume, UC)
NB_PRICE(PrevClose, s.previousClose, Chg)
NB_INT(PrevVolume, s.auxCount, None)
NB_PRICE(Bid, s.bid, Upd)
NB_PRICE(Mid, (s.ask + s.bid) * 0.5, Upd)
NB_PRICE(Ask, s.ask, Upd)
NB_PRICE(Spread, s.ask - s.bid, Upd)
NB_COLUMN(PercVol30Avg, double, Ratio(static_cast<double>(s.volume), static_cast<double>(Adv30(s)), 100),
          Adv30(s) == 0 ? std::string() : SorterText::Fixed(Value(s)), UC)
NB_COLUMN(Vol30Avg, int64_t, Adv30(s), Adv30(s) == 0 ? std::string() : SorterText::Integer(Value(s)), None)
NB_INT(BidSize, s.bidSize, Upd)
NB_INT(AskSize, s.askSize, Upd)
NB_INT(L1Time, s.updateTime, Upd)
NB_COLUMN(Borrowable, int64_t, s.borrowable,
          std::string(s.borrowable == 0 ? "E" : s.borrowable == 1 ? "L" : s.borrowable == 2 ? "T" : "?"), Chg)
NB_PRICE(ChangeOpen, s.last > kPriceTolerance && s.open > kPriceTolerance ? s.last - s.open : 0, UC)
NB_PRICE(PercentChangeOpen,
         s.last > kPriceTolerance && s.open > kPriceTolerance && s.last - s.open != 0 ? (s.last - s.open) / s.open * 100 : 0, UC)
NB_PRICE(PercVolChange, Ratio(static_cast<double>(s.volume), static_cast<double>(s.auxCount), 1), Chg)
NB_COLUMN(CircuitBreaker, std::string_view, s.l1Letter2 == '1' ? "Y" : "N", std::string(Value(s)), Chg)
NB_COLUMN(PrimaryMarket, std::string_view, s.primaryMarket, s.primaryMarket, None)
NB_PRICE(PrimaryOpen, s.extra1, Chg)
NB_PRICE(PrimaryClose, s.extra2, Chg)
NB_PRICE(PrimaryLast, s.extra3, Upd)
NB_INT(PrimaryVolume, s.extra4, Upd)
NB_PRICE(PrimaryBid, s.extra5, Upd)
NB_PRICE(PrimaryAsk, s.extra6, Upd)
NB_INT(PrimaryBidSize, s.extra7, Upd)
NB_INT(PrimaryAskSize, s.extra8, Upd)
NB_PRICE(ChangePrimaryOpen, s.last - s.extra1, UC)
NB_PRICE(PercentChangePrimaryOpen, Ratio(s.last - s.extra1, s.extra1, 100), UC)
NB_PRICE(ChangeTodaysClose, s.last - s.closePrice, UC)
NB_PRICE(PercentChangeTodaysClose, Ratio(s.last - s.closePrice, s.closePrice, 100), UC)
NB_PRICE(PrimaryGap, s.extra1 - s.previousClose, Chg)
NB_PRICE(PrimaryGAsk, s.extra6 - s.previousClose, UC)
NB_PRICE(PrimaryGBid, s.extra5 - s.previousClose, UC)
NB_PRICE(PrimaryGPercent, Ratio(s.extra1 - s.previousClose, s.previousClose, 100), Chg)
NB_INT(OIBuyVolume, s.imbalanceFigure1, Imb)
NB_INT(OISellVolume, s.imbalanceFigure2, Imb)
NB_INT(OIVolume, NetImbalance(s), Imb)
NB_INT(OIVolumeReg, NetRegImbalance(s), Imb)
NB_PRICE(OIPercentOfVolume,
         Ratio(static_cast<double>(std::llabs(NetImbalance(s))), static_cast<double>(s.imbalanceFigure3), 100), Imb)
NB_PRICE(OIPercentOfRegVolume,
         Ratio(static_cast<double>(std::llabs(NetRegImbalance(s))), static_cast<double>(s.imbalanceFigure3), 100), Imb)
NB_COLUMN(OICrossType, int64_t, static_cast<int8_t>(s.imbalanceLetter1), std::string(), Imb)
NB_COLUMN(OITime, int64_t, s.imbalanceTime, SorterText::DateTime(Value(s)), Imb)
NB_PRICE(OIClearingPrice, s.imbalancePrice2, Imb)
NB_PRICE(OIClosingOnlyPrice, s.imbalancePrice6, Imb)
NB_PRICE(OINearPrice, s.imbalancePrice3, Imb)
NB_PRICE(OIFarPrice, s.imbalancePrice4, Imb)
NB_PRICE(OIRefPrice, s.imbalancePrice1, Imb)
NB_PRICE(OIContinuousPrice, s.imbalancePrice5, Imb)
NB_COLUMN(OISide, int64_t, Side(s.imbalanceFigure1, s.imbalanceFigure2), SideText(Value(s)), Imb)
NB_COLUMN(OIRegSide, int64_t, Side(s.imbalancePairA, s.imbalancePairB), SideText(Value(s)), Imb)
NB_INT(OINet, NetImbalance(s), Imb)
NB_INT(OIANet, std::llabs(NetImbalance(s)), Imb)
NB_INT(OIMatched,
       s.imbalanceFigure1 > s.imbalanceFigure2   ? s.imbalanceFigure2
       : s.imbalanceFigure1 < s.imbalanceFigure2 ? s.imbalanceFigure1
                                                 : 0,
       Imb)
NB_PRICE(OINetPercOfPrimaryVol,
         Ratio(static_cast<double>(std::llabs(NetImbalance(s))), static_cast<double>(s.extra4), 100), UI)
NB_PRICE(OIRegPercOfPrimaryVol,
         Ratio(static_cast<double>(std::llabs(NetRegImbalance(s))), static_cast<double>(s.extra4), 100), UI)
NB_PRICE(OIClearPriceChange,
         PricesEqual(s.imbalancePrice2, 0) ? 0 : s.imbalancePrice2 - (PricesEqual(s.last, 0) ? s.previousClose : s.last),
         UCI)
NB_PRICE(OINOIRegImb,
         NetRegImbalance(s) == 0 ? 0 : static_cast<double>(NetImbalance(s)) / static_cast<double>(NetRegImbalance(s)),
         Imb)
NB_PRICE(OINetArb, s.imbalanceLetter2 == 'Q' ? s.imbalancePrice1 - s.imbalancePrice3 : 0, Imb)
NB_PRICE(OIValue, static_cast<double>(NetImbalance(s)) * s.imbalancePrice1, Imb)
NB_PRICE(GGap, s.open - s.previousClose, Chg)
NB_PRICE(GAsk, s.ask - s.previousClose, UC)
NB_PRICE(GBid, s.bid - s.previousClose, UC)
NB_PRICE(GPercent, Ratio(s.open - s.previousClose, s.previousClose, 100), Chg)
NB_PRICE(IndicationBid, s.indicationPrice1, Ind)
NB_PRICE(IndicationAsk, s.indicationPrice2, Ind)
NB_INT(IndicationTime, s.indicationCount, Ind)
NB_PRICE(MarketCap, static_cast<double>(SharesOutstanding(s)) * s.previousClose, L1)
NB_INT(ShortInterest, nbsorter::ShortInterest(s), L1)
NB_PRICE(DividendAmount, nbsorter::DividendAmount(s), L1)
NB_PRICE(AnnualDividend, static_cast<double>(DividendFrequency(s)) * nbsorter::DividendAmount(s), L1)
NB_PRICE(DividendYield,
         s.previousClose > 5e-6 ? static_cast<double>(DividendFrequency(s)) * nbsorter::DividendAmount(s) / s.previousClose : 0,
         L1)
NB_INT(DividendFrequency, nbsorter::DividendFrequency(s), L1)
// Year (signed), then month, then day.
NB_COLUMN(DividendDate, int64_t,
          static_cast<int64_t>(static_cast<int16_t>(s.levelDate & 0xFFFF)) * 65536 + ((s.levelDate >> 16) & 0xFF) * 256 +
              (s.levelDate >> 24),
          SorterText::Date(s.levelDate), L1)

inline double TFHighOf(const SummaryData& s, int32_t n) { return TimeFrameFigures::High(s, n); }
// The n passed through these wrappers is the comparator's TimeFrame(), so it is 1 to 60 or -1 for
// the day.
inline double TFLowOf(const SummaryData& s, int32_t n) { return TimeFrameFigures::Low(s, n); }
inline double TFFirstOf(const SummaryData& s, int32_t n) { return TimeFrameFigures::First(s, n); }
inline int64_t TFVolumeOf(const SummaryData& s, int32_t n) { return TimeFrameFigures::Volume(s, n); }
inline int64_t TFMarkerOf(const SummaryData& s, int32_t n) { return TimeFrameFigures::Marker(s, n); }
inline int64_t TFStateOf(const SummaryData& s, int32_t n) { return TimeFrameFigures::State(s, n); }
// Matches exactly 1 and -1, not the sign; anything else gives a single blank, not an empty text.
std::string HighLowText(int64_t v) { return v == 1 ? "H" : v == -1 ? "L" : " "; }

// Like NB_COLUMN with the time frame as a second input. There is no update group because
// TimeFrameComparator supplies one list for them all. Tie is a column code understood by
// MakeSortComparator: 1 is the symbol, 19 the level 1 last time and 51 TFNewHighLowTime.
#define NB_TF(Name, Type, ValueExpr, TextExpr, Tie)                                       \
  struct Name {                                                                          \
    static constexpr int32_t kTieBreak = Tie;                                            \
    static Type Value(const SummaryData& s, int32_t n) { return ValueExpr; }             \
    static std::string Text(const SummaryData& s, int32_t n) { return TextExpr; }        \
  };
// With a last price of 10.5 and n = 5, a close of 10 in windows[4] gives a TFChange of 0.5 and a
// TFPercentChange of 5. A reference of 0 gives 0 for both rather than the whole price. A state of
// 1 shows "H" in TFHighLow and a blank in TFNewHighLow; a state of 2 shows "H" in both.
NB_TF(TFHigh, double, TFHighOf(s, n), Price(Value(s, n)), 1)
NB_TF(TFLow, double, TFLowOf(s, n), Price(Value(s, n)), 1)
NB_TF(TFPrevClose, double, TFFirstOf(s, n), Price(Value(s, n)), 1)
NB_TF(TFVolume, int64_t, TFVolumeOf(s, n), SorterText::Integer(Value(s, n)), 1)
NB_TF(TFChange, double, TFFirstOf(s, n) == 0 ? 0 : s.last - TFFirstOf(s, n), Price(Value(s, n)), 1)
NB_TF(TFPercentChange, double, Ratio(s.last - TFFirstOf(s, n), TFFirstOf(s, n), 100), Price(Value(s, n)), 1)
NB_TF(TFHighLow, int64_t, TFStateOf(s, n) > 0 ? 1 : TFStateOf(s, n) < 0 ? -1 : 0, HighLowText(Value(s, n)), 19)
NB_TF(TFNewHighLow, int64_t, TFStateOf(s, n) > 1 ? 1 : TFStateOf(s, n) < -1 ? -1 : 0, HighLowText(Value(s, n)), 51)
NB_TF(TFNewHighLowTime, int64_t, TFMarkerOf(s, n), HighLowText(Value(s, n)), 1)
NB_TF(TFPriceRange, double, TFHighOf(s, n) - TFLowOf(s, n), Price(Value(s, n)), 1)
NB_TF(TFPercentPriceRange, double, IntradayMinuteStats::RangePercent(s, n), Price(Value(s, n)), 1)
NB_TF(TFVolumeRate, double, IntradayMinuteStats::AveragePerMinute(s, n), Price(Value(s, n)), 1)
}  // namespace col

#undef NB_COLUMN
#undef NB_PRICE
#undef NB_INT
#undef NB_TF

// The column classes by their names.
template <int D> using SC_Symbol = SC_Column<D, col::Symbol>;
template <int D> using SC_L1Time = SC_Column<D, col::L1Time>;
template <int D> using SC_TFVolume = SC_TFColumn<D, col::TFVolume>;

// The direction is a template argument, so the run-time flag has to pick between two
// instantiations here. The object comes from new and belongs to the caller.
template <class Col>
IVexscanSorterComparator* Make(bool ascending) {
  if (ascending) return new SC_Column<1, Col>();
  return new SC_Column<0, Col>();
}
// The argument text is parsed once, in the TimeFrameComparator constructor; afterwards the object
// keeps just the resulting number.
template <class Col>
IVexscanSorterComparator* MakeTF(bool ascending, std::string argument) {
  if (ascending) return new SC_TFColumn<1, Col>(std::move(argument));
  return new SC_TFColumn<0, Col>(std::move(argument));
}

// ---- Position columns: they never reorder; their text is the followed account's position.
std::shared_ptr<Position> PositionOf(const SummaryData& s, const FollowedAccount* followed) {
  // Current() is asked on each call, so a switch of account shows in the next text without
  // rebuilding the column. The result is null without a followed object or a current account. The
  // shared pointer keeps the position alive while its text is written.
  Account* account = followed ? followed->Current() : nullptr;
  if (!account) return nullptr;
  return FindSharedByKey(s.symbol, account->positions);
}
// Reduces an amount with several entries to entry 0, the one these columns display.
double Combined(const BPAmount& a) { return a.Get(0); }
// Narrows to 32 bits without sign before printing, so -1 would read "4294967295". Signed counts
// such as shares go through SorterText::Integer instead.
std::string Unsigned(int64_t v) { return std::to_string(static_cast<uint32_t>(v)); }

// Every pair compares as equivalent, so a sort on such a column is decided by the tie-break, which
// stays at the default code 1. It also inherits an empty update list and offers no sort key.
// TextFn is a plain function pointer, so the lambdas handed to it cannot capture anything.
class NC_Column : public IVexscanSorterComparator {
 public:
  using TextFn = std::string (*)(const Position&);
  // fn may be null only for a subclass that overrides Text, since the base Text calls it as soon
  // as a position is found.
  explicit NC_Column(TextFn fn) : fn_(fn) {}
  PartialOrder Compare(const SummaryData&, const SummaryData&) const override { return PartialOrder::kEquivalent; }
  std::string Text(const SummaryData& s) const override {
    std::shared_ptr<Position> p = PositionOf(s, followed);
    // A symbol without a position in the account gives an empty cell, not a zero.
    return p ? fn_(*p) : std::string();
  }

  // Not owned: the followed object has to outlive the column. It stays null until
  // MakeSortComparator fills it in after construction, and every Text here accepts null.
  const FollowedAccount* followed = nullptr;

 private:
  TextFn fn_;
};

// Reads the account's configuration rather than a position, so a figure can appear for a symbol
// the account does not hold.
class NC_BorrowedShares : public NC_Column {
 public:
  // The null function is never called because Text is overridden.
  NC_BorrowedShares() : NC_Column(nullptr) {}
  // The borrowed shares of the followed account's trader's configuration (0 without one).
  std::string Text(const SummaryData& s) const override {
    // Each step may be missing, the followed object, the account or its configuration, and any gap
    // ends in "0".
    Account* account = followed ? followed->Current() : nullptr;
    QVConfig* config = account ? account->UserConfig() : nullptr;
    return SorterText::Integer(config ? config->Trading().BorrowedSharesBySymbol(s.symbol) : 0);
  }
};

// Needs its own Text because a missing position must show a zero here, where the base class would
// leave the cell empty.
class NC_GainsPerShare : public NC_Column {
 public:
  NC_GainsPerShare() : NC_Column(nullptr) {}
  std::string Text(const SummaryData& s) const override {
    std::shared_ptr<Position> p = PositionOf(s, followed);
    // Catches a flat position before the division by its share count; both cases print "0.00".
    if (!p || p->shares == 0) return Price(0);
    // Dividing by the absolute count keeps the sign of the gains: a short position of -200 shares
    // with gains of 50 shows 0.25, not -0.25.
    return Price(Combined(p->GetGainsFigures()) / std::abs(static_cast<double>(p->shares)));
  }
};

// Returns NC_Column rather than the interface so that the caller can still set followed on it. The
// new object belongs to the caller.
NC_Column* MakePosition(int32_t code) {
  switch (code) {
    // Columns using Fixed keep up to 11 decimals, so small per-share or percentage figures are not
    // cut to the four that Price allows.
    case 87: return new NC_Column([](const Position& p) { return SorterText::Fixed(p.GetPercentChangeCB()); });
    case 88: return new NC_Column([](const Position& p) { return SorterText::Fixed(p.GetPercentChangeCBOpenPL()); });
    case 89: return new NC_Column([](const Position& p) { return SorterText::Fixed(p.GetChangePerShare()); });
    case 90: return new NC_Column([](const Position& p) { return Unsigned(p.addedLiquidityExecutions); });
    case 91: return new NC_Column([](const Position& p) { return Unsigned(p.addedLiquidityShares); });
    case 92: return new NC_BorrowedShares();
    case 93: return new NC_Column([](const Position& p) { return SorterText::Integer(p.dayBoughtShares); });
    case 94: return new NC_Column([](const Position& p) { return SorterText::Fixed(Combined(p.GetCBClosedPL())); });
    case 95: return new NC_Column([](const Position& p) { return SorterText::Fixed(Combined(p.GetCBMarkedPL())); });
    case 96: return new NC_Column([](const Position& p) { return SorterText::Fixed(Combined(p.GetCBOpenPL())); });
    case 97: return new NC_Column([](const Position& p) { return SorterText::Fixed(p.GetCostBasis()); });
    case 98: return new NC_Column([](const Position& p) { return SorterText::Fixed(Combined(p.GetDollarValue())); });
    case 99: return new NC_Column([](const Position& p) { return Unsigned(p.filledOrders); });
    case 100: return new NC_Column([](const Position& p) { return Unsigned(p.executionCount); });
    case 101: return new NC_GainsPerShare();
    case 102: return new NC_Column([](const Position& p) { return std::string(p.hidden ? "1" : "0"); });
    case 103: return new NC_Column([](const Position& p) { return SorterText::Fixed(Combined(p.GetMarkedPL())); });
    case 104: return new NC_Column([](const Position& p) { return Price(Combined(p.GetNetClosedPL())); });
    case 105: return new NC_Column([](const Position& p) { return Price(Combined(p.GetNetMarkedPL())); });
    case 106: return new NC_Column([](const Position& p) { return Price(Combined(p.GetOpenPL())); });
    case 107: return new NC_Column([](const Position& p) { return SorterText::Integer(p.phantomShares); });
    case 108: return new NC_Column([](const Position& p) { return SorterText::Integer(p.shares); });
    // Shares held now win over the day's trades: any non-zero count, long or short, is "Open".
    // With no shares left, trades made during the day give "Closed", and a position with neither
    // has an empty text.
    case 109:
      return new NC_Column([](const Position& p) {
        return std::string(p.shares != 0 ? "Open" : p.dayTradedShares != 0 ? "Closed" : "");
      });
    case 110: return new NC_Column([](const Position& p) { return SorterText::Fixed(p.GetPositionPrice()); });
    case 111: return new NC_Column([](const Position& p) { return Unsigned(p.removedLiquidityShares); });
    case 112: return new NC_Column([](const Position& p) { return Unsigned(p.removedLiquidityExecutions); });
    case 113: return new NC_Column([](const Position& p) { return SorterText::Integer(p.daySoldShares); });
    // The glyph is turned into words by StrategyName, which has a text for every code, so this
    // cell is not blank while a position exists.
    case 114: return new NC_Column([](const Position& p) { return std::string(StrategyName(p.GetStateGlyph())); });
    case 115: return new NC_Column([](const Position& p) { return SorterText::DateTime(p.lastExecutionTime); });
    case 116: return new NC_Column([](const Position& p) { return Unsigned(p.dayTradedShares); });
    case 117: return new NC_Column([](const Position& p) { return SorterText::Fixed(Combined(p.GetPositionValue())); });
    case 118: return new NC_Column([](const Position& p) { return SorterText::Integer(p.sellQueue.queuedShares); });
    case 119: return new NC_Column([](const Position& p) { return SorterText::Integer(p.sellStopQueue.queuedShares); });
    case 120: return new NC_Column([](const Position& p) { return SorterText::Integer(p.buyQueue.queuedShares); });
    case 121: return new NC_Column([](const Position& p) { return SorterText::Integer(p.buyStopQueue.queuedShares); });
    default: return nullptr;
  }
}

}  // namespace

// Returns string literals, so the pointer stays valid and must not be freed. Several codes share
// one text, so the name cannot be mapped back to a code. A code without a case, 3 for example,
// gives "None/Unknown" rather than null.
const char* StrategyName(int glyph) {
  switch (glyph) {
    case 0: return "Closed Position";
    case 1: case 5: return "Long";
    case 2: case 4: case 6: return "Short";
    case 72: return "Closed Option Call";
    case 73: return "Long Call";
    case 74: return "Short Call";
    case 104: return "Closed Option Put";
    case 105: return "Long Put";
    case 106: return "Short Put";
    default: return "None/Unknown";
  }
}

// Folds every unusable argument into the day: "0", "61", "-5" and "abc" all end as -1. After this
// timeFrame_ is either 1 to 60 or -1.
TimeFrameComparator::TimeFrameComparator(std::string argument) {
  int32_t n = ReadTimeFrame(argument);
  timeFrame_ = n >= 1 && n <= 60 ? n : -1;
}

// Parsing stops at the first character that is not a digit and ignores the rest, so " 15min" gives
// 15 and "abc" gives 0. The match on "Day" is case-sensitive, but "day" parses as 0 and the
// constructor turns that into the day as well.
int32_t TimeFrameComparator::ReadTimeFrame(std::string_view a) {
  if (a.empty() || a == "Day") return -1;
  size_t i = 0;
  while (i < a.size() && (a[i] == ' ' || a[i] == '\t' || a[i] == '\n' || a[i] == '\r' || a[i] == '\f' || a[i] == '\v')) ++i;
  bool negative = false;
  // At most one sign is consumed, and the index moves on in the same expression. A blank after the
  // sign ends the number, so "- 5" gives 0.
  if (i < a.size() && (a[i] == '+' || a[i] == '-')) negative = a[i++] == '-';
  int64_t v = 0;
  // The limit on v stops the loop after ten significant digits at most, so the 64-bit accumulation
  // cannot overflow however long the text is.
  for (; i < a.size() && a[i] >= '0' && a[i] <= '9' && v < 1000000000; ++i) v = v * 10 + (a[i] - '0');
  return static_cast<int32_t>(negative ? -v : v);
}

// Covers chart messages as well as level 1 ones, because a column such as TFChange combines the
// last price with a window's figure. The list is the same whether the object reads a window or the
// day.
std::vector<int64_t> TimeFrameComparator::UpdateMessageTypes() const {
  return {U::kL1Update, U::kL1Change, U::kChartSnapshot, U::kChartUpdate};
}

// The codes are a contract with callers and with TieBreakCode, which returns codes from this same
// switch; renumbering a column means changing its tie references too. The caller owns the result
// and must check it for null. At most one case runs, so the argument is moved at most once.
IVexscanSorterComparator* MakeSortComparator(int32_t code, bool asc, std::string argument,
                                             const FollowedAccount* followed) {
  using namespace col;
  switch (code) {
    // Its own tie-break code is also 1, so code that follows tie-breaks from column to column has
    // to stop here.
    case 1: return Make<Symbol>(asc);
    case 2: return Make<Last>(asc);
    case 3: return Make<High>(asc);
    case 4: return Make<Low>(asc);
    case 5: return Make<Close>(asc);
    case 6: return Make<Open>(asc);
    case 7: return Make<Volume>(asc);
    case 8: return Make<PrevClose>(asc);
    case 9: return Make<PrevVolume>(asc);
    case 10: return Make<Bid>(asc);
    case 11: return Make<Mid>(asc);
    case 12: return Make<Ask>(asc);
    case 13: return Make<Spread>(asc);
    case 14: return Make<PercVol30Avg>(asc);
    case 15: return Make<Vol30Avg>(asc);
    case 16: return Make<BidSize>(asc);
    case 17: return Make<AskSize>(asc);
    case 18: return Make<L1Time>(asc);
    // SC_L1LastTime takes no Col type and so cannot go through Make. The cast gives both branches
    // a common type; the ascending and descending classes are unrelated, and their pointers would
    // not combine in one conditional expression.
    case 19: return asc ? static_cast<IVexscanSorterComparator*>(new SC_L1LastTime<1>()) : new SC_L1LastTime<0>();
    case 20: return Make<Borrowable>(asc);
    case 22: return Make<ChangeOpen>(asc);
    case 23: return Make<PercentChangeOpen>(asc);
    case 24: return Make<PercVolChange>(asc);
    case 25: return Make<CircuitBreaker>(asc);
    case 26: return Make<PrimaryMarket>(asc);
    case 27: return Make<PrimaryOpen>(asc);
    case 28: return Make<PrimaryClose>(asc);
    case 29: return Make<PrimaryLast>(asc);
    case 30: return Make<PrimaryVolume>(asc);
    case 31: return Make<PrimaryBid>(asc);
    case 32: return Make<PrimaryAsk>(asc);
    case 33: return Make<PrimaryBidSize>(asc);
    case 34: return Make<PrimaryAskSize>(asc);
    case 35: return Make<ChangePrimaryOpen>(asc);
    case 36: return Make<PercentChangePrimaryOpen>(asc);
    case 37: return Make<ChangeTodaysClose>(asc);
    case 38: return Make<PercentChangeTodaysClose>(asc);
    case 39: return Make<PrimaryGap>(asc);
    case 40: return Make<PrimaryGAsk>(asc);
    case 41: return Make<PrimaryGBid>(asc);
    case 42: return Make<PrimaryGPercent>(asc);
    case 43: return MakeTF<TFHigh>(asc, std::move(argument));
    case 44: return MakeTF<TFLow>(asc, std::move(argument));
    case 45: return MakeTF<TFPrevClose>(asc, std::move(argument));
    case 46: return MakeTF<TFVolume>(asc, std::move(argument));
    case 47: return MakeTF<TFChange>(asc, std::move(argument));
    case 48: return MakeTF<TFPercentChange>(asc, std::move(argument));
    // Rows with equal states fall to code 19, so the last trade time decides among the many rows
    // that share "H", "L" or a blank.
    case 49: return MakeTF<TFHighLow>(asc, std::move(argument));
    // Ties go to code 51, and that column must be built with the same argument to compare the same
    // window.
    case 50: return MakeTF<TFNewHighLow>(asc, std::move(argument));
    case 51: return MakeTF<TFNewHighLowTime>(asc, std::move(argument));
    case 52: return MakeTF<TFPriceRange>(asc, std::move(argument));
    case 53: return MakeTF<TFPercentPriceRange>(asc, std::move(argument));
    case 54: return MakeTF<TFVolumeRate>(asc, std::move(argument));
    case 55: return Make<OIBuyVolume>(asc);
    case 56: return Make<OISellVolume>(asc);
    case 57: return Make<OIVolume>(asc);
    case 58: return Make<OIVolumeReg>(asc);
    case 59: return Make<OIPercentOfVolume>(asc);
    case 60: return Make<OIPercentOfRegVolume>(asc);
    case 61: return Make<OICrossType>(asc);
    case 62: return Make<OITime>(asc);
    case 63: return Make<OIClearingPrice>(asc);
    case 64: return Make<OIClosingOnlyPrice>(asc);
    case 65: return Make<OINearPrice>(asc);
    case 66: return Make<OIFarPrice>(asc);
    case 67: return Make<OIRefPrice>(asc);
    case 68: return Make<OIContinuousPrice>(asc);
    case 69: return Make<OISide>(asc);
    case 70: return Make<OIRegSide>(asc);
    case 71: return Make<OINet>(asc);
    case 72: return Make<OIANet>(asc);
    case 73: return Make<OIMatched>(asc);
    case 74: return Make<OINetPercOfPrimaryVol>(asc);
    case 75: return Make<OIRegPercOfPrimaryVol>(asc);
    case 76: return Make<OIClearPriceChange>(asc);
    case 77: return Make<OINOIRegImb>(asc);
    case 78: return Make<OINetArb>(asc);
    case 79: return Make<OIValue>(asc);
    case 80: return Make<GGap>(asc);
    case 81: return Make<GAsk>(asc);
    case 82: return Make<GBid>(asc);
    case 83: return Make<GPercent>(asc);
    case 84: return Make<IndicationBid>(asc);
    case 85: return Make<IndicationAsk>(asc);
    case 86: return Make<IndicationTime>(asc);
    case 122: return Make<MarketCap>(asc);
    // The col:: prefix is required where a helper function in nbsorter has the same name; with the
    // using directive above, the bare name would be ambiguous.
    case 123: return Make<col::ShortInterest>(asc);
    case 124: return Make<col::DividendAmount>(asc);
    case 125: return Make<AnnualDividend>(asc);
    case 126: return Make<DividendYield>(asc);
    case 127: return Make<col::DividendFrequency>(asc);
    case 128: return Make<DividendDate>(asc);
    default: {
      // The range has to match the cases in MakePosition: a new position code outside it would
      // give null even with a case there. Unassigned codes such as 0, 21 and 129 also end as null.
      NC_Column* column = code >= 87 && code <= 121 ? MakePosition(code) : nullptr;
      // The followed account is attached here, after construction, for position columns alone; the
      // market-data columns never see it.
      if (column) column->followed = followed;
      return column;
    }
  }
}

}  // namespace nbsorter
