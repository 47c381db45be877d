#pragma once
// The orders window's own cells: the price that may read "Market", executed/total shares and
// added/removed liquidity in three bands around a "/", the entry-order price pair and the
// one-letter state. Each fill reports whether what the cell shows changed.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "ui/grid/GridCells.h"

class Order;
class OrderSupervisor;

namespace nbui::orders {

// The average price of an order's fills: |sum of both cost parts| / executed shares (0 without
// fills).
double OrderAverageFillPrice(const Order& order);
// A stop limit: its type holds "X" with a second price, or "LX".
bool IsStopLimitOrder(const Order& order);

class OrderPriceCell : public PriceCellBase, public nbcommon::nb_adt::algebra_case<CellData, OrderPriceCell> {
 public:
  OrderPriceCell() : PriceCellBase(0, 2, 6) {}
  // Filled from the supervisor at once.
  explicit OrderPriceCell(OrderSupervisor& supervisor);

  bool FillFromOrder(const Order& order);
  // legNumber counts from 1.
  bool FillFromLeg(const Order& order, int32_t legNumber);
  bool FillFromSupervisor(OrderSupervisor& supervisor);

  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;

  bool showMarket = false;

 private:
  bool Store(double price, bool market);
};

// Two whole numbers drawn "first / second": the first right-aligned against the slash, the
// second left-aligned after it. Sorted by the first number only.
class SizesCellBase : public CellDataAtomic<std::pair<int64_t, int64_t>> {
 public:
  explicit SizesCellBase(std::pair<int64_t, int64_t> v) : CellDataAtomic(v) {}
  int Compare(const CellData& other) const override;
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class OrderQuantityCell : public SizesCellBase, public nbcommon::nb_adt::algebra_case<CellData, OrderQuantityCell> {
 public:
  explicit OrderQuantityCell(std::pair<int64_t, int64_t> v = {}) : SizesCellBase(v) {}
};

// "---" across the cell while both numbers are 0.
class LiquidityCell : public SizesCellBase, public nbcommon::nb_adt::algebra_case<CellData, LiquidityCell> {
 public:
  explicit LiquidityCell(std::pair<int64_t, int64_t> v = {}) : SizesCellBase(v) {}
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

// (current price, entry price): the average fill once shares executed, else the entry price;
// the entry is the stop of a stop limit, else the limit.
class OrderEOPriceCell : public CellDataAtomic<std::pair<double, double>>,
                         public nbcommon::nb_adt::algebra_case<CellData, OrderEOPriceCell> {
 public:
  OrderEOPriceCell() : CellDataAtomic(std::pair{0.0, 0.0}) {}
  // (the supervisor's price, its fallback price).
  explicit OrderEOPriceCell(OrderSupervisor& supervisor);
  bool FillFromOrder(const Order& order);
  int Compare(const CellData& other) const override;
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

// 'A' active, 'E' executed, 'C' cancelled; active orders sort after all others.
class StateCell : public CellDataAtomic<char>, public nbcommon::nb_adt::algebra_case<CellData, StateCell> {
 public:
  explicit StateCell(char state = 0) : CellDataAtomic(state) {}
  int Compare(const CellData& other) const override;
  std::string GetText() const override { return value ? std::string(1, value) : std::string(); }
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

// The three bands of a pair cell of width w pixels: the half-width a of the side bands.
int32_t PairBandWidth(int32_t width);

}  // namespace nbui::orders
