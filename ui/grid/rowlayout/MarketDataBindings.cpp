/*
 * Supplies the parts from which the column tables are built. A table calls Price, Size, Percent or
 * String with a value function, flag bits and a rule from Feed, and gets back a populater; Enter
 * then stores the rows in MarketDataPopulaters(), first attaching the shared colour rule where a
 * row asks for it. Feed rules that differ by kind look at the symbol's first character through
 * KindOf. The colour rule works on the data record instead, and answers 1, -1 or 0.
 */
#include "ui/grid/rowlayout/MarketDataBindings.h"
#include "runtime/PriceTolerance.h"

#include <cmath>

using nbrt::kPriceTolerance;
using nbui::quote::PriceChange;

namespace MarketData = nbsecmaster::MarketData;

namespace nbui::grid {

namespace SymbolRowLayoutDetails::Bindings {

namespace {

// The three masks are computed once, when the rule is made, and copied into the lambda; a later
// call just classifies the symbol and picks one.
FeedRule ByKind(std::initializer_list<int32_t> equity, std::initializer_list<int32_t> option,
                std::initializer_list<int32_t> index) {
  const auto e = MarketData::FieldMaskOf(equity), o = MarketData::FieldMaskOf(option),
             i = MarketData::FieldMaskOf(index);
  return [e, o, i](const ColumnIDPtr&, const std::string& s) {
    const Kind k = KindOf(s);
    return k == Kind::kOption ? o : k == Kind::kIndex ? i : e;
  };
}

// Prices closer than the tolerance count as equal, so floating-point noise doesn't colour a cell.
int Compare(double a, double b) { return a > b + kPriceTolerance ? 1 : a < b - kPriceTolerance ? -1 : 0; }

}  // namespace

// The first character decides: "!X" is an option, ".X" an index, and "X" or an empty string an
// equity.
Kind KindOf(const std::string& s) {
  if (s.empty()) return Kind::kEquity;
  return s[0] == '!' ? Kind::kOption : s[0] == '.' ? Kind::kIndex : Kind::kEquity;
}

namespace Feed {
FeedRule None() { return Feeds({}); }
FeedRule T() { return Feeds({3}); }
FeedRule Topt() { return ByKind({}, {3}, {}); }
FeedRule L1T() { return Feeds({0, 3}); }
FeedRule L1S() { return Feeds({1}); }
FeedRule L1() { return Feeds({0}); }
FeedRule IMB() { return Feeds({14}); }
FeedRule L1IMB() { return Feeds({0, 14}); }
FeedRule IND() { return Feeds({16}); }
FeedRule GR() { return Feeds({11}); }
FeedRule GRU() { return Feeds({10, 11}); }
FeedRule GRL1() { return Feeds({0, 11}); }
FeedRule OPT() { return Feeds({8}); }
FeedRule OPTALL() { return Feeds({0, 3, 8, 10}); }
FeedRule DESC() { return ByKind({1}, {8}, {1}); }
FeedRule CLOSE() { return ByKind({1}, {3}, {1}); }
FeedRule CHG() { return ByKind({0}, {0, 3}, {0, 3}); }
FeedRule CHGS() { return ByKind({0}, {1, 3}, {1, 3}); }
FeedRule HL() { return ByKind({0}, {3}, {0, 3}); }
}  // namespace Feed

// The low four bits of the argument choose the rule, so 0x12 selects case 2; 0 and 4 to 15 fall to
// the default, last against previous close.
int Level1Colour(unsigned long colourArgument, const MarketData::Data& d) {
  namespace rf = RowFigures;
  switch (colourArgument & 0xF) {
    case 1:
      if (!(rf::TradeFlags(d) & 1)) return 0;
      return Compare(rf::LastTradePrice(d), rf::PreviousTradePrice(d));
    case 2: {
      const char t = rf::TickIndicator(d);
      return t == 'U' ? 1 : t == 'D' ? -1 : 0;
    }
    case 3: {
      const double high = rf::L1High(d), low = rf::L1Low(d), last = rf::LastTradePrice(d);
      // On a flat range the last would match the high and be coloured as up, so no range means no
      // colour.
      if (!(std::fabs(high - low) > kPriceTolerance)) return 0;
      if (std::fabs(last - high) <= kPriceTolerance) return 1;
      if (std::fabs(last - low) <= kPriceTolerance) return -1;
      return 0;
    }
    default: {
      const double close = d.impl->previousClose, last = d.impl->last;
      // A missing price would otherwise compare as a rise or fall: last 0 against close 50 would
      // give -1.
      if (close == 0 || last == 0) return 0;
      return Compare(last, close);
    }
  }
}

const std::shared_ptr<const MarketDataCellPopulater::ColourFunction>& Level1ColourRule() {
  // Made on first use and shared by the columns that ask for it. The outer pointer is not deleted,
  // so the rule remains usable during static destruction.
  static const auto* rule = new std::shared_ptr<const MarketDataCellPopulater::ColourFunction>(
      std::make_shared<const MarketDataCellPopulater::ColourFunction>(
          [](unsigned long argument, const DataPtr& data) { return data ? Level1Colour(argument, *data) : 0; }));
  return *rule;
}

double Pct(double base, double value) { return SymbolRowMath::PercentChange(base, value); }
double Diff(double base, double value) { return PriceChange(base, value); }

bool ZeroTest(double value, const DataPtr&) { return value == 0; }
bool QuoteTest(double value, const DataPtr& data) {
  const auto& d = *data->impl;
  // For an option the value is ignored and the ask decides, so bid, ask and mid switch to their
  // substitutes together.
  if (d.optionInfo) return !(d.ask > 0 && d.ask < MarketData::detail::DataImpl::kNoAsk);
  return value == 0;
}

std::shared_ptr<MarketDataCellPopulater> Price(ValueFunction<double> value, uint32_t flags, FeedRule feed,
                                               ValueFunction<double> substitute,
                                               PriceFromMarketDataPopulater::SubstituteTest test,
                                               std::pair<int32_t, int32_t> decimals) {
  return std::make_shared<PriceFromMarketDataPopulater>(std::move(value), (flags & kPlus) != 0,
                                                        (flags & kColour) != 0, (flags & kZero) != 0,
                                                        std::move(substitute), std::move(feed), true, test, decimals);
}

std::shared_ptr<MarketDataCellPopulater> Size(ValueFunction<int64_t> value, uint32_t flags, FeedRule feed) {
  // The constructor takes zero before colour, the reverse of the price populater. Both are bool,
  // so a swap would compile unnoticed. kPlus has no effect on a size.
  return std::make_shared<SizeFromMarketDataPopulater>(std::move(value), (flags & kZero) != 0,
                                                       (flags & kColour) != 0, std::move(feed));
}

std::shared_ptr<MarketDataCellPopulater> Percent(ValueFunction<double> value, int32_t decimals, uint32_t flags,
                                                 const SymbolRowMath::SignFunction& colour, FeedRule feed) {
  // A null colour pointer becomes an empty function instead of being dereferenced.
  return std::make_shared<PercentFromMarketDataPopulater>(
      std::move(value), decimals, (flags & kPlus) != 0, (flags & kColour) != 0, (flags & kZero) != 0,
      colour ? *colour : std::function<int(double)>(), std::move(feed));
}

std::shared_ptr<MarketDataCellPopulater> String(ValueFunction<std::string> value, FeedRule feed) {
  return std::make_shared<StringMarketDataPopulater>(std::move(value), std::move(feed));
}

void Enter(std::initializer_list<Binding> rows) {
  auto& registry = MarketDataPopulaters();
  for (const Binding& b : rows) {
    // Rows without the mark keep whatever colour function their populater already has.
    if (b.colourRule) b.populater->colourFunction = Level1ColourRule();
    registry[*b.column] = b.populater;
  }
}

}  // namespace SymbolRowLayoutDetails::Bindings

}  // namespace nbui::grid
