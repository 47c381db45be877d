#include "ui/grid/rowlayout/MarketDataPopulaters.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/SymData.h"
#include "ui/grid/InsideCells.h"
#include "ui/grid/rowlayout/MarketDataFigures.h"

using nborders::SecurityMasterLink;
using nborders::SymData;

namespace nb_adt = nbcommon::nb_adt;

namespace MarketData = nbsecmaster::MarketData;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

namespace {

namespace fig = MarketDataFigures;

bool IsDerivative(const std::string& symbol) { return !symbol.empty() && (symbol[0] == '!' || symbol[0] == '.'); }
bool IsDerivative(const DataPtr& data) { return IsDerivative(data->GetSymbol()); }
bool IsIndex(const DataPtr& data) { return IsDerivative(data) && fig::SymbolKind(*data) == 2; }

// Text colour and mode of a cell; true when either changed.
bool SetColourState(CellData& cell, int32_t mode, uint32_t colour) {
  const bool changed = cell.colorMode != mode || cell.textColor != colour;
  cell.colorMode = mode;
  cell.textColor = colour;
  return changed;
}

MarketData::FieldMask Fields(std::initializer_list<int32_t> fields) { return MarketData::FieldMaskOf(fields); }

MarketData::FieldMask Level1PlusTrades(const std::string& symbol) {
  return IsDerivative(symbol) ? Fields({0, 3}) : Fields({0});
}

// A volume in thousands with one decimal.
CellPtr ThousandsCell(int64_t volume) { return std::make_shared<DoubleCell>(volume / 1000.0, 1, 1); }
CellPtr SharesCell(int64_t volume) { return std::make_shared<DoubleCell>(static_cast<double>(volume), 0, 0); }

// An index's volume cell: a price cell that shows nothing.
CellPtr EmptyPriceCell() {
  auto cell = std::make_shared<PriceCell>(0.0, std::pair{2, 6});
  cell->showZero = false;
  return cell;
}

std::pair<double, double> InsidePrices(const MarketData::Data& d) {
  const bool index = fig::SymbolKind(d) == 2;
  std::pair<double, double> p = index ? std::pair{fig::Last(d), fig::Last(d)} : std::pair{fig::Bid(d), fig::Ask(d)};
  if (!(p.second > 0) || !(p.second < 999999999.0))
    p = index ? std::pair{fig::Last(d), fig::Last(d)} : std::pair{fig::SecondBid(d), fig::SecondAsk(d)};
  return p;
}

}  // namespace

FeedRule Feeds(std::initializer_list<int32_t> fields) {
  const MarketData::FieldMask mask = MarketData::FieldMaskOf(fields);
  return [mask](const ColumnIDPtr&, const std::string&) { return mask; };
}

// ---- prices

PriceFromMarketDataPopulater::PriceFromMarketDataPopulater(ValueFunction<double> value, bool plusSign,
                                                           bool colourised, bool showZero,
                                                           ValueFunction<double> substitute, FeedRule feed,
                                                           bool leadingZero, SubstituteTest substituteTest,
                                                           std::pair<int32_t, int32_t> decimals)
    : FeedRulePopulater(std::move(feed)),
      value_(std::move(value)),
      substitute_(std::move(substitute)),
      substituteTest_(substituteTest),
      decimals_(decimals),
      plusSign_(plusSign),
      colourised_(colourised),
      showZero_(showZero),
      leadingZero_(leadingZero) {}

std::pair<int32_t, int32_t> PriceFromMarketDataPopulater::DecimalsFor(const MarketData::Data& data) const {
  if (decimals_.first >= 0) return decimals_;
  if (fig::PriceDecimalsReady(data)) return {2, fig::PriceDecimals(data)};
  return {2, 2};  // until the row's own decimals are known
}

double PriceFromMarketDataPopulater::Value(const DataPtr& data, bool& substituted) const {
  double v = value_ ? value_(data) : 0.0;
  substituted = substitute_ && substituteTest_ && substituteTest_(v, data);
  if (substituted) v = substitute_(data);
  return v;
}

CellPtr PriceFromMarketDataPopulater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                               const RowData*) {
  bool substituted = false;
  const double v = Value(data, substituted);
  auto cell = std::make_shared<PriceCell>(v, DecimalsFor(*data));
  cell->showPlus = plusSign_;
  cell->leadingZero = leadingZero_;
  cell->showZero = showZero_;
  cell->allowTwoDecimals = true;
  if (colourFunction)
    cell->colorMode = 1;
  else if (substituted)
    SetColourState(*cell, 4, GridColor::kNeutral);
  else
    cell->colorMode = colourised_ ? 1 : 0;
  return cell;
}

CellUpdate PriceFromMarketDataPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                    const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<PriceCell>(*cell)) return false;
  auto& price = static_cast<PriceCell&>(*cell);
  bool substituted = false;
  const double v = Value(data, substituted);
  bool changed = price.value != v;  // a NaN always differs
  price.value = v;
  if (decimals_.first < 0) {
    const auto d = DecimalsFor(*data);
    if (price.minDecimals != d.first || price.maxDecimals != d.second) {
      price.minDecimals = d.first;
      price.maxDecimals = d.second;
      changed = true;
    }
  }
  // A column coloured by the shared rule stays in mode 1, which the pass sets after this
  // update (also over a substitute), so an unchanged row reports nothing.
  if (colourFunction)
    changed |= SetColourState(price, 1, GridColor::kDefault);
  else if (substituted)
    changed |= SetColourState(price, 4, GridColor::kNeutral);
  else if (colourised_)
    changed |= SetColourState(price, 1, GridColor::kDefault);
  else if (price.colorMode != 0) {
    price.colorMode = 0;
    changed = true;
  }
  return changed;
}

// ---- sizes

SizeFromMarketDataPopulater::SizeFromMarketDataPopulater(ValueFunction<int64_t> value, bool showZero,
                                                         bool colourised, FeedRule feed)
    : FeedRulePopulater(std::move(feed)), value_(std::move(value)), showZero_(showZero), colourised_(colourised) {}

CellPtr SizeFromMarketDataPopulater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                              const RowData*) {
  auto cell = std::make_shared<SizeCell>(value_(data));
  cell->showZero = showZero_;
  if (colourised_) cell->colorMode = 1;
  return cell;
}

CellUpdate SizeFromMarketDataPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                   const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<SizeCell>(*cell)) return false;
  return static_cast<SizeCell&>(*cell).SetIfChanged(value_(data));
}

ColorizedButAbsSizeMarketDataPopulater::ColorizedButAbsSizeMarketDataPopulater(ValueFunction<int64_t> value,
                                                                               bool showZero,
                                                                               ValueFunction<int> colour,
                                                                               FeedRule feed)
    : SizeFromMarketDataPopulater(std::move(value), showZero, true, std::move(feed)), colour_(std::move(colour)) {}

CellPtr ColorizedButAbsSizeMarketDataPopulater::InitCell(const ColumnIDPtr& column, const DataPtr& data,
                                                         const PositionPtr& position, const RowData* row) {
  CellPtr cell = SizeFromMarketDataPopulater::InitCell(column, data, position, row);
  cell->colorMode = 1;
  if (colour_) cell->SetSignOverride(colour_(data));
  return cell;
}

CellUpdate ColorizedButAbsSizeMarketDataPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column,
                                                              const DataPtr& data, const PositionPtr& position,
                                                              const RowData* row) {
  CellUpdate r = SizeFromMarketDataPopulater::UpdateCell(cell, column, data, position, row);
  if (colour_ && cell && nb_adt::is<SizeCell>(*cell)) {
    const int sign = colour_(data);
    if (!cell->hasSignOverride || cell->signOverride != sign) cell->SetSignOverride(sign);
  }
  return r;
}

// ---- percentages

PercentFromMarketDataPopulater::PercentFromMarketDataPopulater(ValueFunction<double> value, int32_t decimals,
                                                               bool plusSign, bool colourised, bool showZero,
                                                               std::function<int(double)> percentColour,
                                                               FeedRule feed)
    : FeedRulePopulater(std::move(feed)),
      value_(std::move(value)),
      percentColour_(percentColour ? std::make_shared<const std::function<int(double)>>(std::move(percentColour))
                                   : nullptr),
      decimals_(decimals),
      plusSign_(plusSign),
      colourised_(colourised),
      showZero_(showZero) {}

CellPtr PercentFromMarketDataPopulater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                                 const RowData*) {
  auto cell = std::make_shared<PercentageCell>(value_(data), decimals_, plusSign_, showZero_);
  if (colourised_) cell->colorMode = 1;
  if (percentColour_) cell->sign = percentColour_;
  return cell;
}

CellUpdate PercentFromMarketDataPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                      const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<PercentageCell>(*cell)) return false;
  auto& p = static_cast<PercentageCell&>(*cell);
  const double v = value_(data);
  if (p.value == v) return false;  // a NaN always differs
  p.value = v;
  return true;
}

// ---- texts

StringMarketDataPopulater::StringMarketDataPopulater(ValueFunction<std::string> value, FeedRule feed)
    : FeedRulePopulater(std::move(feed)), value_(std::move(value)) {}

CellPtr StringMarketDataPopulater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                            const RowData*) {
  return std::make_shared<StringCell>(value_(data));
}

CellUpdate StringMarketDataPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                 const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<StringCell>(*cell)) return false;
  return static_cast<StringCell&>(*cell).SetIfChangedCStr(value_(data).c_str());
}

CellPtr UnderlyerPopulater::InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                                     const RowData* row) {
  const std::string& symbol = data->GetSymbol();
  if (!symbol.empty() && symbol[0] == '!') return StringMarketDataPopulater::InitCell(column, data, position, row);
  return std::make_shared<StringCell>(symbol);
}

CellUpdate UnderlyerPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                                          const PositionPtr& position, const RowData* row) {
  const std::string& symbol = data->GetSymbol();
  if (!symbol.empty() && symbol[0] == '!')
    return StringMarketDataPopulater::UpdateCell(cell, column, data, position, row);
  if (!cell || !nb_adt::is<StringCell>(*cell)) return false;
  return static_cast<StringCell&>(*cell).SetIfChanged(symbol);
}

// ---- specific columns

CellPtr COL_SYMBOL_C_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                         const RowData*) {
  return std::make_shared<SymbolCell>(data->GetSymbol());
}
CellUpdate COL_SYMBOL_C_Populater::UpdateCell(const CellPtr&, const ColumnIDPtr&, const DataPtr&,
                                              const PositionPtr&, const RowData*) {
  return false;
}
MarketData::FieldMask COL_SYMBOL_C_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({0});
}

CellPtr COL_TIER_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&, const RowData*) {
  auto cell = std::make_shared<SizeCell>(fig::TierSize(*data));
  cell->showZero = true;
  return cell;
}
CellUpdate COL_TIER_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                          const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<SizeCell>(*cell)) return false;
  return static_cast<SizeCell&>(*cell).SetIfChanged(fig::TierSize(*data));
}
MarketData::FieldMask COL_TIER_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({MarketData::FieldMask::kTierSize});
}

namespace {
// Plain symbols: level 1 volume; options: the traded volume; an index shows none.
int64_t DayVolume(const DataPtr& data) {
  if (IsIndex(data)) return 0;
  const std::string& s = data->GetSymbol();
  return !s.empty() && s[0] == '!' ? fig::TradeVolume(*data) : fig::L1Volume(*data);
}
}  // namespace

CellPtr COL_VOLUME_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&, const RowData*) {
  if (IsIndex(data)) return EmptyPriceCell();
  return ThousandsCell(DayVolume(data));
}
CellUpdate COL_VOLUME_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                            const PositionPtr&, const RowData*) {
  // The index's empty price cell is not a DoubleCell and stays as it is.
  return DoubleCell::SetValue(cell, DayVolume(data) / 1000.0);
}
MarketData::FieldMask COL_VOLUME_Populater::MakeSubscription(const ColumnIDPtr&, const std::string& symbol) {
  return Level1PlusTrades(symbol);
}

CellPtr COL_VOLUME_L1_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                          const RowData*) {
  return ThousandsCell(fig::L1Volume(*data));
}
CellUpdate COL_VOLUME_L1_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                               const PositionPtr&, const RowData*) {
  return DoubleCell::SetValue(cell, fig::L1Volume(*data) / 1000.0);
}
MarketData::FieldMask COL_VOLUME_L1_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({0});
}

namespace {
int64_t VolumeShares(const DataPtr& data) {
  return IsDerivative(data) ? fig::TradeVolume(*data) : fig::L1Volume(*data);
}
}  // namespace

CellPtr COL_VOLUME_SHARES_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                              const RowData*) {
  return SharesCell(VolumeShares(data));
}
CellUpdate COL_VOLUME_SHARES_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                   const PositionPtr&, const RowData*) {
  return DoubleCell::SetValue(cell, static_cast<double>(VolumeShares(data)));
}
MarketData::FieldMask COL_VOLUME_SHARES_Populater::MakeSubscription(const ColumnIDPtr&, const std::string& symbol) {
  return Level1PlusTrades(symbol);
}

CellPtr COL_LAST_TRADE_TIME_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                                const RowData*) {
  return std::make_shared<TimeCell>(CellTime(CellTicks(fig::LastTime(*data))));
}
CellUpdate COL_LAST_TRADE_TIME_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                     const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<TimeCell>(*cell)) return false;
  return static_cast<TimeCell&>(*cell).SetIfChanged(CellTime(CellTicks(fig::LastTime(*data))));
}
MarketData::FieldMask COL_LAST_TRADE_TIME_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return level1_ ? Fields({0, 3}) : Fields({3});
}

CellPtr COL_MKTDATA_INSIDE_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                               const RowData*) {
  return std::make_shared<InsidePriceCell>(InsidePrices(*data), 2, 4);
}
CellUpdate COL_MKTDATA_INSIDE_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                    const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<InsidePriceCell>(*cell)) return false;
  return static_cast<InsidePriceCell&>(*cell).SetIfChanged(InsidePrices(*data));
}
MarketData::FieldMask COL_MKTDATA_INSIDE_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({0});
}

CellPtr COL_MKTDATA_INSIDE_SIZE_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                                    const RowData*) {
  return std::make_shared<InsideSizeCell>(std::pair{fig::BidSize(*data), fig::AskSize(*data)});
}
CellUpdate COL_MKTDATA_INSIDE_SIZE_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&,
                                                         const DataPtr& data, const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<InsideSizeCell>(*cell)) return false;
  return static_cast<InsideSizeCell&>(*cell).SetIfChanged(std::pair{fig::BidSize(*data), fig::AskSize(*data)});
}
MarketData::FieldMask COL_MKTDATA_INSIDE_SIZE_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({0});
}

CellPtr COL_SPREAD_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&, const RowData*) {
  if (IsDerivative(data)) return EmptyPriceCell();
  auto cell = std::make_shared<PriceCell>(fig::Ask(*data) - fig::Bid(*data), std::pair{2, 6});
  cell->leadingZero = true;
  cell->showZero = true;
  return cell;
}
CellUpdate COL_SPREAD_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                            const PositionPtr&, const RowData*) {
  // Option and index rows: no value, so the cell is removed and made again next time.
  if (IsDerivative(data)) return std::nullopt;
  return PriceCell::SetPrice(cell, fig::Ask(*data) - fig::Bid(*data));
}
MarketData::FieldMask COL_SPREAD_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({0});
}

CellPtr COL_BIDTICK_Populater::InitCell(const ColumnIDPtr&, const DataPtr&, const PositionPtr&, const RowData*) {
  auto cell = std::make_shared<TickCell>(' ');
  cell->colorMode = 1;
  return cell;
}
CellUpdate COL_BIDTICK_Populater::UpdateCell(const CellPtr&, const ColumnIDPtr&, const DataPtr&, const PositionPtr&,
                                             const RowData*) {
  return false;
}
MarketData::FieldMask COL_BIDTICK_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) { return {}; }

CellPtr COL_TRADETICK_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                          const RowData*) {
  auto cell = std::make_shared<TickCell>(fig::TradeTick(*data));
  cell->colorMode = 1;
  return cell;
}
CellUpdate COL_TRADETICK_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                               const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<TickCell>(*cell)) return false;
  return static_cast<TickCell&>(*cell).SetIfChanged(fig::TradeTick(*data));
}
MarketData::FieldMask COL_TRADETICK_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({3});
}

CellPtr COL_BIDTICKSTRING_Populater::InitCell(const ColumnIDPtr&, const DataPtr&, const PositionPtr&,
                                              const RowData*) {
  auto cell = std::make_shared<TickStringCell>(std::string());
  cell->colorMode = 1;
  return cell;
}
CellUpdate COL_BIDTICKSTRING_Populater::UpdateCell(const CellPtr&, const ColumnIDPtr&, const DataPtr&,
                                                   const PositionPtr&, const RowData*) {
  return false;
}
MarketData::FieldMask COL_BIDTICKSTRING_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return {};
}

std::string NextTickString(const std::string& ticks, char tick) {
  if (ticks.size() < 3) return ticks + tick;
  return ticks.substr(1, 2) + tick;
}

CellPtr COL_TRADETICKSTRING_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                                const RowData*) {
  auto cell = std::make_shared<TickStringCell>(std::string(1, fig::TradeTick(*data)));
  cell->colorMode = 1;
  return cell;
}
CellUpdate COL_TRADETICKSTRING_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                     const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<TickStringCell>(*cell)) return false;
  auto& ticks = static_cast<TickStringCell&>(*cell);
  return ticks.SetIfChangedMove(NextTickString(ticks.value, fig::TradeTick(*data)));
}
MarketData::FieldMask COL_TRADETICKSTRING_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({3});
}

const char* StrategyText(int32_t glyph) {
  switch (glyph) {
    case 0: return "Closed Position";
    case 1: case 5: return "Long";
    case 2: case 6: return "Short";
    case 4: return "Closed";
    case 72: return "Closed Option Call";
    case 73: return "Long Call";
    case 74: return "Short Call";
    case 104: return "Closed Option Put";
    case 105: return "Long Put";
    case 106: return "Short Put";
    default: return "None/Unknown";
  }
}

CellPtr COL_STRATEGY_Populater::InitCell(const ColumnIDPtr&, const DataPtr&, const PositionPtr& position,
                                         const RowData*) {
  return std::make_shared<StringCell>(StrategyText(position ? position->GetStateGlyph() : 0));
}
CellUpdate COL_STRATEGY_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr&,
                                              const PositionPtr& position, const RowData*) {
  if (!cell || !nb_adt::is<StringCell>(*cell)) return false;
  return static_cast<StringCell&>(*cell).SetIfChangedCStr(StrategyText(position ? position->GetStateGlyph() : 0));
}
MarketData::FieldMask COL_STRATEGY_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) { return {}; }

const char* BorrowLetter(int32_t status) { return status == 0 ? "E" : (status == 2 ? "T" : "L"); }

namespace {
// The row's account: the position's, else the one the record's session follows (none without
// either).
const nbaccounts::Account* RowAccount(const MarketData::Data& data, const PositionPtr& position) {
  if (position && position->account) return position->account;
  return data.Host().FollowedAccount();
}
}  // namespace

std::string RowMarginGroup(const MarketData::Data& data, const PositionPtr& position) {
  const nbaccounts::Account* account = RowAccount(data, position);
  return account ? account->MarginGroup() : std::string();
}

const SecurityMasterLink* RowSecurityMaster(const MarketData::Data& data, const PositionPtr& position) {
  const nbaccounts::Account* account = RowAccount(data, position);
  return account ? &account->Services().SecurityMaster() : nullptr;
}

std::pair<double, double> MarginRequirements(const MarketData::Data& data, const SecurityMasterLink* master,
                                             const std::string& group) {
  const SymData* sym = data.impl->summary.symData.get();
  const double longRate = SymData::GetMarginRequirement(sym, master, group, false);
  double shortRate = SymData::GetMarginRequirement(sym, master, group, true);
  if (shortRate == longRate || (master && shortRate == master->GetMarginRequirement(group, true))) shortRate = 0;
  return {longRate, shortRate};
}

CellPtr COL_BORROWABLE_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr& position,
                                           const RowData*) {
  return std::make_shared<StringCell>(BorrowLetter(fig::BorrowStatus(*data, RowMarginGroup(*data, position))));
}
CellUpdate COL_BORROWABLE_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                const PositionPtr& position, const RowData*) {
  if (!cell || !nb_adt::is<StringCell>(*cell)) return false;
  return static_cast<StringCell&>(*cell).SetIfChangedCStr(
      BorrowLetter(fig::BorrowStatus(*data, RowMarginGroup(*data, position))));
}
MarketData::FieldMask COL_BORROWABLE_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({1});
}

CellPtr COL_MARGIN_REQUIREMENT_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data,
                                                   const PositionPtr& position, const RowData*) {
  return std::make_shared<MarginPercentageCell>(
      MarginRequirements(*data, RowSecurityMaster(*data, position), RowMarginGroup(*data, position)), 0, false, true);
}
CellUpdate COL_MARGIN_REQUIREMENT_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                        const PositionPtr& position, const RowData*) {
  if (!cell || !nb_adt::is<MarginPercentageCell>(*cell)) return false;
  return static_cast<MarginPercentageCell&>(*cell).SetIfChanged(
      MarginRequirements(*data, RowSecurityMaster(*data, position), RowMarginGroup(*data, position)));
}
MarketData::FieldMask COL_MARGIN_REQUIREMENT_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({1});
}

}  // namespace SymbolRowLayoutDetails

// ---- reference volumes, vwap, tick size and the financial status

namespace SymbolRowLayoutDetails {

namespace {

namespace rf = RowFigures;

double PercentOfAverage(const MarketData::Data& d) {
  const int64_t average = rf::Adv30Day(d);
  return average != 0 ? static_cast<double>(rf::L1Volume(d)) * 100 / static_cast<double>(average) : 0;
}

CellPtr VwapCell(double v) {
  auto cell = std::make_shared<PriceCell>(v, std::pair{2, 6});
  cell->showZero = true;
  return cell;
}

CellPtr TickSizeCell(double v) {
  auto cell = std::make_shared<PriceCell>(v, std::pair{2, 6});
  cell->showPlus = false;
  cell->leadingZero = false;
  cell->showZero = false;
  return cell;
}

}  // namespace

CellPtr COL_PREV_VOLUME_L1_Populator::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                               const RowData*) {
  return ThousandsCell(rf::PreviousVolume(*data));
}
CellUpdate COL_PREV_VOLUME_L1_Populator::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                    const PositionPtr&, const RowData*) {
  return DoubleCell::SetValue(cell, rf::PreviousVolume(*data) / 1000.0);
}
MarketData::FieldMask COL_PREV_VOLUME_L1_Populator::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({1, 4});
}

CellPtr COL_PRIMARY_VOLUME_L1_Populator::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                                  const RowData*) {
  return ThousandsCell(rf::PrimaryVolume(*data));
}
CellUpdate COL_PRIMARY_VOLUME_L1_Populator::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                       const PositionPtr&, const RowData*) {
  return DoubleCell::SetValue(cell, rf::PrimaryVolume(*data) / 1000.0);
}
MarketData::FieldMask COL_PRIMARY_VOLUME_L1_Populator::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({0});
}

CellPtr COL_PREVVOLUMESHARES_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                                 const RowData*) {
  return SharesCell(rf::PreviousVolume(*data));
}
CellUpdate COL_PREVVOLUMESHARES_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                      const PositionPtr&, const RowData*) {
  return DoubleCell::SetValue(cell, static_cast<double>(rf::PreviousVolume(*data)));
}
MarketData::FieldMask COL_PREVVOLUMESHARES_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({1, 4});
}

CellPtr COL_VWAP_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&, const RowData*) {
  return VwapCell(rf::Vwap(*data));
}
CellUpdate COL_VWAP_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                          const PositionPtr&, const RowData*) {
  return PriceCell::SetPrice(cell, rf::Vwap(*data));
}
MarketData::FieldMask COL_VWAP_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({3});
}

CellPtr COL_TICKSIZE_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                         const RowData*) {
  return TickSizeCell(rf::TickSize(*data));
}
CellUpdate COL_TICKSIZE_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                              const PositionPtr&, const RowData*) {
  return PriceCell::SetPrice(cell, rf::TickSize(*data));
}
MarketData::FieldMask COL_TICKSIZE_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({3});
}

CellPtr COL_PercVol30Day_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                             const RowData*) {
  return std::make_shared<PercentageCell>(PercentOfAverage(*data), 1, false, true);
}
CellUpdate COL_PercVol30Day_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                  const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<PercentageCell>(*cell)) return false;
  auto& p = static_cast<PercentageCell&>(*cell);
  const double v = PercentOfAverage(*data);
  if (p.value == v) return false;
  p.value = v;
  return true;
}
MarketData::FieldMask COL_PercVol30Day_Populater::MakeSubscription(const ColumnIDPtr&, const std::string& symbol) {
  return Level1PlusTrades(symbol);
}

CellPtr COL_SharesOutstanding_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                                                  const RowData*) {
  auto cell = std::make_shared<SizeCell>(rf::SharesOutstanding(*data));
  cell->showZero = false;
  return cell;
}
CellUpdate COL_SharesOutstanding_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                                       const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<SizeCell>(*cell)) return false;
  return static_cast<SizeCell&>(*cell).SetIfChanged(rf::SharesOutstanding(*data));
}
MarketData::FieldMask COL_SharesOutstanding_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({0});
}

// The financial status indicator is the level 1 letter of the record.
CellPtr COL_FSI_Populater::InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&, const RowData*) {
  return std::make_shared<CharCell>(StoredValue(static_cast<CharCell*>(nullptr), data->impl->l1Letter));
}
CellUpdate COL_FSI_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data,
                                         const PositionPtr&, const RowData*) {
  if (!cell || !nb_adt::is<CharCell>(*cell)) return false;
  return static_cast<CharCell&>(*cell).SetIfChanged(StoredValue(static_cast<CharCell*>(nullptr), data->impl->l1Letter));
}
MarketData::FieldMask COL_FSI_Populater::MakeSubscription(const ColumnIDPtr&, const std::string&) {
  return Fields({1});
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
