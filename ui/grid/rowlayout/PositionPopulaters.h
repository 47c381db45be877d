#pragma once
// Position columns: profit and loss, prices, counts, state, time, pending shares and the
// option greeks of a position and its underlier group; and the quote colour rule.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// The sign a colourised column takes from a quote, by the low four bits of the argument:
// 1 and 2 the first and second tick letters, 3 the last price at the day's high or low,
// anything else the net change.
int QuoteColourRule(unsigned long colourArgument, const nbmarketdata::Quote& quote);
// The shared colour function of the colourised position and market-centre columns.
const std::shared_ptr<const SymbolCellPopulater::ColourFunction>& QuoteColourFunction();

// Base of the position populaters: the row always holds a position when they are called.
class PositionPopulaterBase : public SymbolCellPopulater {
 public:
  CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const QuotePtr& quote,
                   const PositionPtr& position, const GroupPtr& group) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                        const QuotePtr& quote, const PositionPtr& position, const GroupPtr& group) override;

 protected:
  virtual CellPtr Make(const nbaccounts::Position& position, const GroupPtr& group, const QuotePtr& quote) = 0;
  virtual bool Store(CellData& cell, const nbaccounts::Position& position, const GroupPtr& group) = 0;
};

class PriceFromPositionPopulater : public PositionPopulaterBase {
 public:
  using Value = double (*)(const nbaccounts::Position&, const GroupPtr&);
  // maxDecimals -1: 3 with a level 2 quote, else 2.
  PriceFromPositionPopulater(Value value, bool plusSign, int32_t colourMode, bool showZero, int32_t maxDecimals);

 protected:
  CellPtr Make(const nbaccounts::Position& position, const GroupPtr& group, const QuotePtr& quote) override;
  bool Store(CellData& cell, const nbaccounts::Position& position, const GroupPtr& group) override;

 private:
  Value value_;
  bool plusSign_;
  int32_t colourMode_;
  bool showZero_;
  int32_t maxDecimals_;
};

class PercentageFromPositionPopulater : public PositionPopulaterBase {
 public:
  using Value = double (*)(const nbaccounts::Position&, const GroupPtr&);
  PercentageFromPositionPopulater(Value value, bool plusSign, int32_t colourMode, int32_t decimals);

 protected:
  CellPtr Make(const nbaccounts::Position& position, const GroupPtr& group, const QuotePtr& quote) override;
  bool Store(CellData& cell, const nbaccounts::Position& position, const GroupPtr& group) override;

 private:
  Value value_;
  bool plusSign_;
  int32_t colourMode_;
  int32_t decimals_;
};

class SizeFromPositionPopulater : public PositionPopulaterBase {
 public:
  using Value = int32_t (*)(const nbaccounts::Position&);
  explicit SizeFromPositionPopulater(Value value) : value_(value) {}

 protected:
  CellPtr Make(const nbaccounts::Position& position, const GroupPtr& group, const QuotePtr& quote) override;
  bool Store(CellData& cell, const nbaccounts::Position& position, const GroupPtr& group) override;

 private:
  Value value_;
};

class StringFromPositionPopulater : public PositionPopulaterBase {
 public:
  using Value = std::string (*)(const nbaccounts::Position&);
  explicit StringFromPositionPopulater(Value value) : value_(value) {}

 protected:
  CellPtr Make(const nbaccounts::Position& position, const GroupPtr& group, const QuotePtr& quote) override;
  bool Store(CellData& cell, const nbaccounts::Position& position, const GroupPtr& group) override;

 private:
  Value value_;
};

#define NB_POSITION_POPULATER(Name)                                                           \
  class Name : public PositionPopulaterBase {                                                 \
   protected:                                                                                 \
    CellPtr Make(const nbaccounts::Position& position, const GroupPtr& group, const QuotePtr& quote) override; \
    bool Store(CellData& cell, const nbaccounts::Position& position, const GroupPtr& group) override;    \
  };
NB_POSITION_POPULATER(COL_POSITION_Populater)
NB_POSITION_POPULATER(COL_POSITION_PENDINGSHARES_Populater)
NB_POSITION_POPULATER(COL_POSITION_STATE_Populater)
NB_POSITION_POPULATER(COL_POSITION_TIME_Populater)
#undef NB_POSITION_POPULATER

// "300, 0"; "Open", "Closed" or empty.
std::string PendingSharesText(const nbaccounts::Position& position);
const char* PositionStateText(const nbaccounts::Position& position);

// Enters the position columns in PositionPopulaters.
void RegisterPositionPopulaters();

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
