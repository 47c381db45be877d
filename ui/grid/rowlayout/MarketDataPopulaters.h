#pragma once
// Market-data populaters: generic classes configured with a value function and a feed rule,
// and the classes of columns whose cell needs more than one figure or a rule of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ui/grid/GridCells.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// The market-data fields a column needs for a symbol.
using FeedRule = std::function<nbsecmaster::MarketData::FieldMask(const ColumnIDPtr& column, const std::string& symbol)>;
template <class V>
using ValueFunction = std::function<V(const DataPtr& data)>;

// A feed rule of fixed fields.
FeedRule Feeds(std::initializer_list<int32_t> fields);

class FeedRulePopulater : public MarketDataCellPopulater {
 public:
  explicit FeedRulePopulater(FeedRule feed) : feed_(std::move(feed)) {}
  nbsecmaster::MarketData::FieldMask MakeSubscription(const ColumnIDPtr& column, const std::string& symbol) override {
    return feed_ ? feed_(column, symbol) : nbsecmaster::MarketData::FieldMask();
  }

 private:
  FeedRule feed_;
};

class PriceFromMarketDataPopulater : public FeedRulePopulater {
 public:
  using SubstituteTest = bool (*)(double value, const DataPtr& data);
  // A negative minimum in decimals asks for automatic decimals.
  PriceFromMarketDataPopulater(ValueFunction<double> value, bool plusSign, bool colourised, bool showZero,
                               ValueFunction<double> substitute, FeedRule feed, bool leadingZero,
                               SubstituteTest substituteTest, std::pair<int32_t, int32_t> decimals);
  using MarketDataCellPopulater::InitCell;
  using MarketDataCellPopulater::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override;

  // The decimals of one row's cell: automatic ones come from that row's own data, so no
  // row fixes them for another.
  std::pair<int32_t, int32_t> DecimalsFor(const nbsecmaster::MarketData::Data& data) const;

 private:
  // The value, or the substitute; substituted tells which.
  double Value(const DataPtr& data, bool& substituted) const;

  ValueFunction<double> value_;
  ValueFunction<double> substitute_;
  SubstituteTest substituteTest_;
  std::pair<int32_t, int32_t> decimals_;
  bool plusSign_, colourised_, showZero_, leadingZero_;
};

class SizeFromMarketDataPopulater : public FeedRulePopulater {
 public:
  SizeFromMarketDataPopulater(ValueFunction<int64_t> value, bool showZero, bool colourised, FeedRule feed);
  using MarketDataCellPopulater::InitCell;
  using MarketDataCellPopulater::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override;

 protected:
  ValueFunction<int64_t> value_;
  bool showZero_, colourised_;
};

// The figure as given (an absolute value) coloured by a direction of its own.
class ColorizedButAbsSizeMarketDataPopulater : public SizeFromMarketDataPopulater {
 public:
  ColorizedButAbsSizeMarketDataPopulater(ValueFunction<int64_t> value, bool showZero, ValueFunction<int> colour,
                                         FeedRule feed);
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override;

 private:
  ValueFunction<int> colour_;
};

class PercentFromMarketDataPopulater : public FeedRulePopulater {
 public:
  PercentFromMarketDataPopulater(ValueFunction<double> value, int32_t decimals, bool plusSign, bool colourised,
                                 bool showZero, std::function<int(double)> percentColour, FeedRule feed);
  using MarketDataCellPopulater::InitCell;
  using MarketDataCellPopulater::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override;

 private:
  ValueFunction<double> value_;
  std::shared_ptr<const std::function<int(double)>> percentColour_;
  int32_t decimals_;
  bool plusSign_, colourised_, showZero_;
};

class StringMarketDataPopulater : public FeedRulePopulater {
 public:
  StringMarketDataPopulater(ValueFunction<std::string> value, FeedRule feed);
  using MarketDataCellPopulater::InitCell;
  using MarketDataCellPopulater::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override;

 protected:
  ValueFunction<std::string> value_;
};

// An option row shows its underlying's symbol; other rows their own symbol.
class UnderlyerPopulater : public StringMarketDataPopulater {
 public:
  using StringMarketDataPopulater::StringMarketDataPopulater;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override;
};

// What a value populater stores for a value of its function.
inline char StoredValue(SideCell*, char v) { return v; }
inline char32_t StoredValue(CharCell*, char v) {
  return static_cast<char32_t>(static_cast<int32_t>(static_cast<signed char>(v)));
}
inline CellTime StoredValue(TimeCell*, int64_t v) { return CellTime(CellTicks(v)); }
inline int32_t StoredValue(MilliTimeCell*, int32_t v) { return v; }

// One value in one cell type, stored when it differs.
template <class Cell, class V>
class ValueMarketDataPopulater : public FeedRulePopulater {
 public:
  ValueMarketDataPopulater(ValueFunction<V> value, FeedRule feed)
      : FeedRulePopulater(std::move(feed)), value_(std::move(value)) {}
  using MarketDataCellPopulater::InitCell;
  using MarketDataCellPopulater::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr&, const DataPtr& data, const PositionPtr&, const RowData*) override {
    return std::make_shared<Cell>(StoredValue(static_cast<Cell*>(nullptr), value_(data)));
  }
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const DataPtr& data, const PositionPtr&,
                        const RowData*) override {
    if (!cell || !nbcommon::nb_adt::is<Cell>(*cell)) return false;
    return static_cast<Cell&>(*cell).SetIfChanged(StoredValue(static_cast<Cell*>(nullptr), value_(data)));
  }

 private:
  ValueFunction<V> value_;
};

using SideMarketDataPopulater = ValueMarketDataPopulater<SideCell, char>;
using CharMarketDataPopulater = ValueMarketDataPopulater<CharCell, char>;
using TimeFromMarketDataPopulater = ValueMarketDataPopulater<TimeCell, int64_t>;
using MilliTimeFromMarketDataPopulater = ValueMarketDataPopulater<MilliTimeCell, int32_t>;

// Columns whose cell needs more than one figure or a rule of its own. Feeds by field number.
#define NB_SPECIFIC_POPULATER(Name)                                                                          \
  class Name : public MarketDataCellPopulater {                                                              \
   public:                                                                                                   \
    using MarketDataCellPopulater::InitCell;                                                                 \
    using MarketDataCellPopulater::UpdateCell;                                                               \
    CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,             \
                     const RowData* row) override;                                                           \
    CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,               \
                          const PositionPtr& position, const RowData* row) override;                         \
    nbsecmaster::MarketData::FieldMask MakeSubscription(const ColumnIDPtr& column, const std::string& symbol) override;   \
  };
NB_SPECIFIC_POPULATER(COL_SYMBOL_C_Populater)
NB_SPECIFIC_POPULATER(COL_TIER_Populater)
NB_SPECIFIC_POPULATER(COL_VOLUME_Populater)
NB_SPECIFIC_POPULATER(COL_VOLUME_L1_Populater)
NB_SPECIFIC_POPULATER(COL_VOLUME_SHARES_Populater)
NB_SPECIFIC_POPULATER(COL_MKTDATA_INSIDE_Populater)
NB_SPECIFIC_POPULATER(COL_MKTDATA_INSIDE_SIZE_Populater)
NB_SPECIFIC_POPULATER(COL_SPREAD_Populater)
NB_SPECIFIC_POPULATER(COL_BIDTICK_Populater)
NB_SPECIFIC_POPULATER(COL_TRADETICK_Populater)
NB_SPECIFIC_POPULATER(COL_BIDTICKSTRING_Populater)
NB_SPECIFIC_POPULATER(COL_TRADETICKSTRING_Populater)
NB_SPECIFIC_POPULATER(COL_STRATEGY_Populater)
NB_SPECIFIC_POPULATER(COL_BORROWABLE_Populater)
NB_SPECIFIC_POPULATER(COL_MARGIN_REQUIREMENT_Populater)
NB_SPECIFIC_POPULATER(COL_PREV_VOLUME_L1_Populator)
NB_SPECIFIC_POPULATER(COL_PRIMARY_VOLUME_L1_Populator)
NB_SPECIFIC_POPULATER(COL_PREVVOLUMESHARES_Populater)
NB_SPECIFIC_POPULATER(COL_VWAP_Populater)
NB_SPECIFIC_POPULATER(COL_TICKSIZE_Populater)
NB_SPECIFIC_POPULATER(COL_PercVol30Day_Populater)
NB_SPECIFIC_POPULATER(COL_SharesOutstanding_Populater)
NB_SPECIFIC_POPULATER(COL_FSI_Populater)
#undef NB_SPECIFIC_POPULATER

// The last trade's time; with level 1 on it follows level 1 as well.
class COL_LAST_TRADE_TIME_Populater : public MarketDataCellPopulater {
 public:
  explicit COL_LAST_TRADE_TIME_Populater(bool level1) : level1_(level1) {}
  using MarketDataCellPopulater::InitCell;
  using MarketDataCellPopulater::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override;
  nbsecmaster::MarketData::FieldMask MakeSubscription(const ColumnIDPtr& column, const std::string& symbol) override;

 private:
  bool level1_;
};

// The borrow letter of a status: 0 "E", 2 "T", anything else "L".
const char* BorrowLetter(int32_t status);
// The margin group of the row's account: the position's, else the one the record's session
// follows.
std::string RowMarginGroup(const nbsecmaster::MarketData::Data& data, const PositionPtr& position);
// The security master of the row's account: the position's, else the followed one's.
const nborders::SecurityMasterLink* RowSecurityMaster(const nbsecmaster::MarketData::Data& data,
                                                      const PositionPtr& position);
// Long and short requirement by the security master; the short one 0 when it equals the long
// one or the group's default short rate.
std::pair<double, double> MarginRequirements(const nbsecmaster::MarketData::Data& data,
                                             const nborders::SecurityMasterLink* master, const std::string& group);

// The text of a position state glyph code.
const char* StrategyText(int32_t glyph);
// The tick text after one more tick: the last three ticks.
std::string NextTickString(const std::string& ticks, char tick);

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
