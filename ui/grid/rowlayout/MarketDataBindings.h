#pragma once
// The notation the market-data binding tables share: symbol kinds, the feed rules, the level 1
// colour rule, the guarded formulas and short makers of the generic populaters.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "ui/grid/rowlayout/MarketDataFigures.h"
#include "ui/grid/rowlayout/MarketDataPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowMath.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails::Bindings {

// The symbol's kind by its first character: '!' an option, '.' an index, else an equity.
enum class Kind { kEquity, kOption, kIndex };
Kind KindOf(const std::string& symbol);
inline Kind KindOf(const nbsecmaster::MarketData::Data& d) { return KindOf(d.GetSymbol()); }
inline bool IsEquity(const nbsecmaster::MarketData::Data& d) { return KindOf(d) == Kind::kEquity; }

// The feed rules of the tables.
namespace Feed {
FeedRule None();
FeedRule T();
FeedRule Topt();
FeedRule L1T();
FeedRule L1S();
FeedRule L1();
FeedRule IMB();
FeedRule L1IMB();
FeedRule IND();
FeedRule GR();
FeedRule GRU();
FeedRule GRL1();
FeedRule OPT();
FeedRule OPTALL();
FeedRule DESC();
FeedRule CLOSE();
FeedRule CHG();
FeedRule CHGS();
FeedRule HL();
}  // namespace Feed

// The level 1 colour rule by the low four bits of the argument: 1 the trade against the one
// before, 2 the tick indicator, 3 the last trade at the level 1 high or low, anything else
// the last against the previous close. +1 up, -1 down, 0 neither.
int Level1Colour(unsigned long colourArgument, const nbsecmaster::MarketData::Data& data);
// The one rule object every colourised column shares.
const std::shared_ptr<const MarketDataCellPopulater::ColourFunction>& Level1ColourRule();

// (value - base) / base * 100 and value - base when both lie above the price tolerance, else 0.
double Pct(double base, double value);
double Diff(double base, double value);

// Substitute tests.
bool ZeroTest(double value, const DataPtr& data);
// An option without a usable ask; any other symbol's zero value.
bool QuoteTest(double value, const DataPtr& data);

// Flags of the makers.
enum Flag : uint32_t { kPlus = 1, kColour = 2, kZero = 4 };
constexpr std::pair<int32_t, int32_t> kAutoDecimals{-1, -1};

std::shared_ptr<MarketDataCellPopulater> Price(ValueFunction<double> value, uint32_t flags, FeedRule feed,
                                               ValueFunction<double> substitute = nullptr,
                                               PriceFromMarketDataPopulater::SubstituteTest test = ZeroTest,
                                               std::pair<int32_t, int32_t> decimals = {2, 6});
std::shared_ptr<MarketDataCellPopulater> Size(ValueFunction<int64_t> value, uint32_t flags, FeedRule feed);
std::shared_ptr<MarketDataCellPopulater> Percent(ValueFunction<double> value, int32_t decimals, uint32_t flags,
                                                 const SymbolRowMath::SignFunction& colour, FeedRule feed);
std::shared_ptr<MarketDataCellPopulater> String(ValueFunction<std::string> value, FeedRule feed);

// One row of a binding table: the column, its populater and whether it takes the shared
// level 1 colour rule.
struct Binding {
  const ColumnIDPtr* column;
  std::shared_ptr<MarketDataCellPopulater> populater;
  bool colourRule = false;
};
// Enters the rows into MarketDataPopulaters.
void Enter(std::initializer_list<Binding> rows);

}  // namespace SymbolRowLayoutDetails::Bindings

}  // namespace nbui::grid
