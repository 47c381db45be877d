#pragma once
// Group rows that total their members: sum cells keep each member's last figure under its
// key (symbol text and position) and show the sum or the weighted average in an inner cell.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "ui/grid/GridCells.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace SymbolRowLayoutDetails {

// A member of a group: its key text and its object (compared by identity, kept alive).
using MemberKey = std::pair<std::string, std::shared_ptr<Position>>;
// A member with a position hashes by the position alone (its symbol is the position's): sum
// rows refresh every member of a window at each change, and hashing the text dominated.
struct MemberKeyHash {
  size_t operator()(const MemberKey& k) const {
    if (k.second) return std::hash<const void*>()(k.second.get());
    return std::hash<std::string>()(k.first);
  }
};

// Forwards drawing, colour and sign to the inner cell that holds the shown result.
class SumCellBase : public CellData {
 public:
  explicit SumCellBase(CellPtr inner) : inner(std::move(inner)) {}
  std::string GetText() const override { return {}; }
  void Draw(CellDrawContext& ctx, const RECT& rect) const override { inner->Draw(ctx, rect); }
  uint32_t GetTextColor() const override { return inner->GetTextColor(); }
  int GetSign() const override { return inner->GetSign(); }
  CellPtr inner;
};

// T: int64_t (counts) or double.
template <class T>
class SumCell : public SumCellBase, public nb_adt::algebra_case<CellData, SumCell<T>> {
 public:
  explicit SumCell(CellPtr inner) : SumCellBase(std::move(inner)) {}
  T Result() const { return static_cast<const CellDataAtomic<T>&>(*inner).value; }
  int Compare(const CellData& other) const override;
  bool Set(const MemberKey& key, T value);
  bool Remove(const MemberKey& key);

 private:
  bool Store(T sum);
  std::unordered_map<MemberKey, T, MemberKeyHash> members_;
};

class AverageCell : public SumCellBase, public nb_adt::algebra_case<CellData, AverageCell> {
 public:
  explicit AverageCell(CellPtr inner) : SumCellBase(std::move(inner)) {}
  double Result() const { return static_cast<const CellDataAtomic<double>&>(*inner).value; }
  int Compare(const CellData&) const override { return 0; }
  bool Set(const MemberKey& key, int32_t weight, double value);
  bool Remove(const MemberKey& key);

 private:
  bool Store();
  std::unordered_map<MemberKey, std::pair<int32_t, double>, MemberKeyHash> members_;
  int32_t totalWeight_ = 0;
  double weightedSum_ = 0;
};

// A sum populater of one cell class over one member figure.
template <class T, class Cell>
class SimpleSumCellPopulater : public SumCellPopulater {
 public:
  CellPtr InitCell(const ColumnIDPtr& column) override {
    CellPtr inner = MakeInnerCell();
    return inner ? std::make_shared<Cell>(std::move(inner)) : nullptr;
  }
  bool Update(const CellPtr& cell, const ColumnIDPtr&, const std::string& symbol, int32_t weight,
              const QuotePtr& quote, const PositionPtr& position, const WatchlistItem*) override {
    if (!cell || !nb_adt::is<Cell>(*cell)) return false;
    auto& sum = static_cast<Cell&>(*cell);
    const MemberKey key{symbol, position};
    const std::optional<T> v = Value(quote, position);
    if (!v) return sum.Remove(key);
    if constexpr (std::is_same_v<Cell, AverageCell>)
      return sum.Set(key, weight, *v);
    else
      return sum.Set(key, *v);
  }
  bool Remove(const CellPtr& cell, const ColumnIDPtr&, const std::string& symbol, int32_t, const QuotePtr&,
              const PositionPtr& position, const WatchlistItem*) override {
    if (!cell || !nb_adt::is<Cell>(*cell)) return false;
    return static_cast<Cell&>(*cell).Remove(MemberKey{symbol, position});
  }

 protected:
  virtual CellPtr MakeInnerCell() const = 0;
  virtual std::optional<T> Value(const QuotePtr& quote, const PositionPtr& position) const = 0;
};

class PosSizeSumPopulater : public SimpleSumCellPopulater<int64_t, SumCell<int64_t>> {
 public:
  using Figure = int32_t (*)(const Position&, const GroupPtr&);
  explicit PosSizeSumPopulater(Figure figure) : figure_(figure) {}

 protected:
  CellPtr MakeInnerCell() const override { return std::make_shared<SizeCell>(0); }
  std::optional<int64_t> Value(const QuotePtr&, const PositionPtr& position) const override;

 private:
  Figure figure_;
};

template <class Cell>
class PosPriceSumPopulater : public SimpleSumCellPopulater<double, Cell> {
 public:
  using Figure = double (*)(const Position&, const GroupPtr&);
  PosPriceSumPopulater(Figure figure, bool plusSign, bool colourised)
      : figure_(figure), plusSign_(plusSign), colourised_(colourised) {}

 protected:
  CellPtr MakeInnerCell() const override;
  std::optional<double> Value(const QuotePtr&, const PositionPtr& position) const override;

 private:
  Figure figure_;
  bool plusSign_, colourised_;
};

class PercentSumPopulater : public SimpleSumCellPopulater<double, AverageCell> {
 public:
  using Figure = double (*)(const Quote&);
  PercentSumPopulater(Figure figure, int32_t decimals, bool plusSign, bool colourised,
                      std::shared_ptr<const std::function<int(double)>> sign);

 protected:
  CellPtr MakeInnerCell() const override;
  std::optional<double> Value(const QuotePtr& quote, const PositionPtr&) const override;

 private:
  Figure figure_;
  int32_t decimals_;
  bool plusSign_, colourised_;
  std::shared_ptr<const std::function<int(double)>> sign_;
};

// Enters the position and percent sums in SumPopulaters.
void RegisterSumPopulaters();

}  // namespace SymbolRowLayoutDetails
