#pragma once
// Time-window columns: what a symbol did in the last n minutes (the column's argument) or
// over the day. The window is found again on every call from the column and the grid's text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/grid/rowlayout/MarketDataPopulaters.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// The window of a column: its argument, "Default" standing for the grid's text; "Day" and
// anything that is not a number from 1 to 60 mean the day (-1 for "Day").
int32_t TimeWindowOf(const ColumnID& column, std::string_view gridText);
// The leading integer of a text (spaces, a sign, digits); 0 without digits. A number beyond
// the integer range saturates, which selects the day.
int32_t LeadingInteger(std::string_view text);

using WindowValue = std::function<double(const DataPtr& data, int32_t window)>;

// Forms without the grid's text use "Day".
class TimeWindowPopulaterBase : public FeedRulePopulater {
 public:
  using FeedRulePopulater::FeedRulePopulater;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override {
    return InitCell(column, data, position, row, "Day");
  }
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override {
    return UpdateCell(cell, column, data, position, row, "Day");
  }
  using MarketDataCellPopulater::InitCell;
  using MarketDataCellPopulater::UpdateCell;
};

class TimeDataCellPopulater : public TimeWindowPopulaterBase {
 public:
  TimeDataCellPopulater(WindowValue value, bool plusSign, bool colourised, bool showZero,
                        ValueFunction<double> substitute, FeedRule feed);
  using TimeWindowPopulaterBase::InitCell;
  using TimeWindowPopulaterBase::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position, const RowData* row,
                   std::string argument) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row, std::string argument) override;

 protected:
  double Value(const ColumnID& column, const DataPtr& data, const std::string& argument, bool& substituted) const;
  bool Colour(CellData& cell, bool substituted) const;

  WindowValue value_;
  ValueFunction<double> substitute_;
  bool plusSign_, colourised_, showZero_;
};

class PercentFromTimeDataCellPopulater : public TimeDataCellPopulater {
 public:
  PercentFromTimeDataCellPopulater(WindowValue value, bool plusSign, bool colourised, int32_t decimals,
                                   ValueFunction<double> substitute, FeedRule feed);
  using TimeWindowPopulaterBase::InitCell;
  using TimeWindowPopulaterBase::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position, const RowData* row,
                   std::string argument) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row, std::string argument) override;

 private:
  int32_t decimals_;
};

class DoubleFromTimeDataCellPopulater : public TimeWindowPopulaterBase {
 public:
  DoubleFromTimeDataCellPopulater(WindowValue value, int32_t decimals, double divisor, FeedRule feed);
  using TimeWindowPopulaterBase::InitCell;
  using TimeWindowPopulaterBase::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position, const RowData* row,
                   std::string argument) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row, std::string argument) override;

 private:
  WindowValue value_;
  int32_t decimals_;
  double divisor_;
};

// "H" when the latest trade made a high of the window, "L" a low; breaking: a new one only.
class TimeMarkerPopulater : public TimeWindowPopulaterBase {
 public:
  explicit TimeMarkerPopulater(bool breaking);
  using TimeWindowPopulaterBase::InitCell;
  using TimeWindowPopulaterBase::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position, const RowData* row,
                   std::string argument) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row, std::string argument) override;

 private:
  char Marker(const ColumnID& column, const nbsecmaster::MarketData::Data& data, const std::string& argument) const;
  bool breaking_;
};

class COL_TIME_HL_Populater : public TimeMarkerPopulater {
 public:
  COL_TIME_HL_Populater() : TimeMarkerPopulater(false) {}
};
class COL_TIME_NEW_HL_Populater : public TimeMarkerPopulater {
 public:
  COL_TIME_NEW_HL_Populater() : TimeMarkerPopulater(true) {}
};

// Enters the time-window columns in MarketDataPopulaters.
void RegisterTimeWindowPopulaters();

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
