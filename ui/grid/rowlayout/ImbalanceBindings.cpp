// The imbalance and indication columns: one table row per column. NOI is the net order
// imbalance (buy - sell), REG the regulatory one, both in 64-bit integers.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "runtime/PriceTolerance.h"
#include "ui/grid/rowlayout/Level1Bindings.h"
#include "ui/grid/rowlayout/MarketDataBindings.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbrt::kPriceTolerance;

namespace MarketData = nbsecmaster::MarketData;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

namespace {

using namespace Bindings;
namespace rf = RowFigures;

// Above 0 when buys exceed sells: buy 300 and sell 500 give -200. The columns for size, side,
// percentage and value all start from this sign convention.
int64_t Noi(const DataPtr& d) { return rf::ImbalanceBuy(*d) - rf::ImbalanceSell(*d); }
int64_t Reg(const DataPtr& d) { return rf::RegImbalanceBuy(*d) - rf::RegImbalanceSell(*d); }
int SignOf(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
char SideOf(int64_t v) { return v > 0 ? 'B' : v < 0 ? 'S' : ' '; }
// The direction is dropped: -500 of 20000 gives 2.5. A volume of 0 gives 0 instead of a division
// by zero, and the casts keep the fraction that integer division would lose.
double PercentOf(int64_t part, int64_t whole) {
  return whole != 0 ? static_cast<double>(std::llabs(part)) / static_cast<double>(whole) * 100 : 0;
}

// For side letters taken from imbalance figures alone, as it always uses the imbalance feed.
std::shared_ptr<MarketDataCellPopulater> Side(ValueFunction<char> value) {
  return std::make_shared<SideMarketDataPopulater>(std::move(value), Feed::IMB());
}

}  // namespace

// Ties each column to a populater made of a value function and a feed. The feed has to cover every
// figure the function reads, so columns that also use primary volume, the last price or the
// previous close take L1IMB instead of IMB. A column added with too narrow a feed could miss
// changes in one of its inputs.
void RegisterImbalanceBindings() {
  const auto& sign = SymbolRowMath::ValueSign();
  // Shortens the entries that show one price figure unchanged. The function pointer is captured by
  // value, so the stored lambda stays valid after this function returns. Columns needing another
  // feed or other flags call Price themselves.
  const auto price = [](double (*figure)(const MarketData::Data&)) {
    return Price([figure](const DataPtr& d) { return figure(*d); }, kZero, Feed::IMB());
  };
  Enter({
      {&COL_NOI, Size(Noi, kZero | kColour, Feed::IMB())},
      {&COL_ANOI, std::make_shared<ColorizedButAbsSizeMarketDataPopulater>(
                      [](const DataPtr& d) { return std::llabs(Noi(d)); }, true,
                      [](const DataPtr& d) { return SignOf(Noi(d)); }, Feed::IMB())},
      {&COL_BUY_IMBALANCE, Size([](const DataPtr& d) { return rf::ImbalanceBuy(*d); }, 0, Feed::IMB())},
      {&COL_SELL_IMBALANCE, Size([](const DataPtr& d) { return rf::ImbalanceSell(*d); }, 0, Feed::IMB())},
      {&COL_REG_IMBALANCE, Size(Reg, kZero | kColour, Feed::IMB())},
      {&COL_IMBAL_PERCENT_OF_VOL,
       Percent([](const DataPtr& d) { return PercentOf(Noi(d), rf::ImbalanceVolume(*d)); }, 1, kZero, sign,
               Feed::IMB())},
      {&COL_IMBAL_PERC_OF_REG_VOL,
       Percent([](const DataPtr& d) { return PercentOf(Reg(d), rf::ImbalanceVolume(*d)); }, 1, kZero, sign,
               Feed::IMB())},
      {&COL_OI_NET_PERC_OF_PRIMARY_VOL,
       Percent([](const DataPtr& d) { return PercentOf(Noi(d), rf::PrimaryVolume(*d)); }, 1, kZero, sign,
               Feed::L1IMB())},
      {&COL_OI_REG_PERC_OF_PRIMARY_VOL,
       Percent([](const DataPtr& d) { return PercentOf(Reg(d), rf::PrimaryVolume(*d)); }, 1, kZero, sign,
               Feed::L1IMB())},
      {&COL_LAST_IMBAL_TIME,
       std::make_shared<TimeFromMarketDataPopulater>([](const DataPtr& d) { return rf::LastImbalanceTime(*d); },
                                                     Feed::IMB())},
      {&COL_IMBAL_CROSS_TYPE,
       std::make_shared<CharMarketDataPopulater>([](const DataPtr& d) { return rf::ImbalanceCrossType(*d); },
                                                 Feed::IMB())},
      {&COL_OI_SIDE, Side([](const DataPtr& d) { return SideOf(Noi(d)); })},
      {&COL_OI_REGSIDE, Side([](const DataPtr& d) { return SideOf(Reg(d)); })},
      {&COL_OI_MATCHED_SHARES, Size(
                                   [](const DataPtr& d) {
                                     // The matched part is the smaller side: buy 500 and sell 300
                                     // give 300. Equal sides give 0, so 400 against 400 shows no
                                     // matched shares.
                                     const int64_t buy = rf::ImbalanceBuy(*d), sell = rf::ImbalanceSell(*d);
                                     return buy == sell ? int64_t{0} : std::min(buy, sell);
                                   },
                                   kZero, Feed::IMB())},
      {&COL_IMBAL_CLEAR_PRICE, price(rf::ImbalanceClearingPrice)},
      {&COL_CONT_BOOK_CLEAR_PRICE, price(rf::ContBookClearingPrice)},
      {&COL_CLOSE_CLEAR_PRICE, price(rf::ClosingOnlyClearingPrice)},
      {&COL_IMBAL_NEAR_PRICE, price(rf::ImbalanceNearPrice)},
      {&COL_IMBAL_FAR_PRICE, price(rf::ImbalanceFarPrice)},
      {&COL_IMBAL_REF_PRICE, price(rf::ImbalanceRefPrice)},
      {&COL_OI_CLEARING_PRICE_CHANGE,
       Price(
           [](const DataPtr& d) {
             // Without a clearing price the change is 0; otherwise the whole last price would
             // appear as a fall. When there is no last price, the previous close stands in:
             // clearing 10.50 against a last of 10.20 gives 0.30, and against a missing last with
             // a close of 10.00 it gives 0.50.
             const double clearing = rf::ImbalanceClearingPrice(*d);
             if (std::abs(clearing) <= kPriceTolerance) return 0.0;
             const double last = rf::L1Last(*d);
             return clearing - (std::abs(last) <= kPriceTolerance ? rf::L1PreviousClose(*d) : last);
           },
           kZero, Feed::L1IMB())},
      {&COL_NOI_REG_IMBAL, Price(
                               [](const DataPtr& d) {
                                 // A signed ratio, not a percentage: a net imbalance of 600 over a
                                 // regulatory one of -200 gives -3. A regulatory imbalance of 0
                                 // gives 0 and avoids the division.
                                 const int64_t reg = Reg(d);
                                 return std::llabs(reg) > 0 ? static_cast<double>(Noi(d)) / static_cast<double>(reg)
                                                            : 0.0;
                               },
                               kZero, Feed::IMB())},
      {&COL_IMBAL_NET_ARB, Price(
                               [](const DataPtr& d) {
                                 // Only imbalances of kind 'Q' have a value here, reference price
                                 // minus near price: 10.05 and 10.00 give 0.05, and a near price
                                 // above the reference gives a negative result. Other kinds give
                                 // 0.
                                 return rf::ImbalanceKind(*d) == 'Q'
                                            ? rf::ImbalanceRefPrice(*d) - rf::ImbalanceNearPrice(*d)
                                            : 0.0;
                               },
                               0, Feed::IMB())},
      {&COL_IMBALANCE_VALUE,
       Price([](const DataPtr& d) { return static_cast<double>(Noi(d)) * rf::ImbalanceRefPrice(*d); }, kZero,
             Feed::IMB())},
      {&COL_INDICATION_BID, Price([](const DataPtr& d) { return rf::IndicationBid(*d); }, 0, Feed::IND())},
      {&COL_INDICATION_ASK, Price([](const DataPtr& d) { return rf::IndicationAsk(*d); }, 0, Feed::IND())},
      {&COL_INDICATION_TIME,
       std::make_shared<MilliTimeFromMarketDataPopulater>([](const DataPtr& d) { return rf::IndicationTime(*d); },
                                                          Feed::IND())},
  });
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
