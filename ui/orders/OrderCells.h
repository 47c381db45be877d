#pragma once
// The orders window's own cells: the price that may read "Market", executed/total shares and
// added/removed liquidity in three bands around a "/", the entry-order price pair and the
// one-letter state. Each fill reports whether what the cell shows changed.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "ui/grid/GridCells.h"

namespace nborders { class Order; }
namespace nbaccounts { class OrderSupervisor; }

namespace nbui::orders {

// The average price of an order's fills: |sum of both cost parts| / executed shares (0 without
// fills).
double OrderAverageFillPrice(const nborders::Order& order);
// A stop limit: its type holds "X" with a second price, or "LX".
bool IsStopLimitOrder(const nborders::Order& order);

class OrderPriceCell : public nbui::grid::PriceCellBase, public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, OrderPriceCell> {
 public:
  OrderPriceCell() : nbui::grid::PriceCellBase(0, 2, 6) {}
  // Filled from the supervisor at once.
  explicit OrderPriceCell(nbaccounts::OrderSupervisor& supervisor);

  bool FillFromOrder(const nborders::Order& order);
  // legNumber counts from 1.
  bool FillFromLeg(const nborders::Order& order, int32_t legNumber);
  bool FillFromSupervisor(nbaccounts::OrderSupervisor& supervisor);

  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;

  bool showMarket = false;

 private:
  bool Store(double price, bool market);
};

// Two whole numbers drawn "first / second": the first right-aligned against the slash, the
// second left-aligned after it. Sorted by the first number only.
class SizesCellBase : public nbui::grid::CellDataAtomic<std::pair<int64_t, int64_t>> {
 public:
  explicit SizesCellBase(std::pair<int64_t, int64_t> v) : CellDataAtomic(v) {}
  int Compare(const nbui::grid::CellData& other) const override;
  std::string GetText() const override;
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class OrderQuantityCell : public SizesCellBase, public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, OrderQuantityCell> {
 public:
  explicit OrderQuantityCell(std::pair<int64_t, int64_t> v = {}) : SizesCellBase(v) {}
};

// "---" across the cell while both numbers are 0.
class LiquidityCell : public SizesCellBase, public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, LiquidityCell> {
 public:
  explicit LiquidityCell(std::pair<int64_t, int64_t> v = {}) : SizesCellBase(v) {}
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
};

// (current price, entry price): the average fill once shares executed, else the entry price;
// the entry is the stop of a stop limit, else the limit.
class OrderEOPriceCell : public nbui::grid::CellDataAtomic<std::pair<double, double>>,
                         public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, OrderEOPriceCell> {
 public:
  OrderEOPriceCell() : CellDataAtomic(std::pair{0.0, 0.0}) {}
  // (the supervisor's price, its fallback price).
  explicit OrderEOPriceCell(nbaccounts::OrderSupervisor& supervisor);
  bool FillFromOrder(const nborders::Order& order);
  int Compare(const nbui::grid::CellData& other) const override;
  std::string GetText() const override;
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
};

// 'A' active, 'E' executed, 'C' cancelled; active orders sort after all others.
class StateCell : public nbui::grid::CellDataAtomic<char>, public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, StateCell> {
 public:
  explicit StateCell(char state = 0) : CellDataAtomic(state) {}
  int Compare(const nbui::grid::CellData& other) const override;
  std::string GetText() const override { return value ? std::string(1, value) : std::string(); }
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
};

// The three bands of a pair cell of width w pixels: the half-width a of the side bands.
int32_t PairBandWidth(int32_t width);

}  // namespace nbui::orders
