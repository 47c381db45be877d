#pragma once
// Group rows that total their members: sum cells keep each member's last figure under its
// position (or its symbol text when it has none) and show the sum or the weighted average in
// an inner cell.
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/grid/GridCells.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// A member of a group: its key text and its object (compared by identity, kept alive).
using MemberKey = std::pair<std::string, std::shared_ptr<nbaccounts::Position>>;

// Each member's figure, in open-addressed tables (linear probing; a removal moves the slots
// after it back so that no probe run breaks). A member with a position is keyed by the
// position alone (its text is the position's symbol) in a slot of the position's address and
// the figure: sum rows look up every changed position in every summed column, and slots
// small enough for the tables to stay in the cache keep those lookups from missing it. The
// positions are kept alive apart, in step with their slots. A member without a position is
// keyed by its text.
template <class V>
class MemberTable {
 public:
  V* Find(std::string_view symbol, const nbaccounts::Position* position) {
    return position ? positions_.Find(position) : texts_.Find(symbol);
  }
  // The member's figure, made from `value` when the key is new; second is true when it was.
  std::pair<V*, bool> TryEmplace(const std::string& symbol, const std::shared_ptr<nbaccounts::Position>& position, V value) {
    return position ? positions_.TryEmplace(position, std::move(value)) : texts_.TryEmplace(symbol, std::move(value));
  }
  // Takes out the member whose figure `value` is (as Find or TryEmplace gave it).
  void Erase(V* value) {
    if (!positions_.Erase(value)) texts_.Erase(value);
  }
  size_t Size() const { return positions_.size + texts_.size; }

 private:
  // Whether a slot at j whose home is `home` stays when the slot at hole i empties.
  static bool Stays(size_t i, size_t j, size_t home) { return i <= j ? (home > i && home <= j) : (home > i || home <= j); }

  struct ByPosition {
    struct Slot {
      const nbaccounts::Position* position = nullptr;
      V value{};
    };
    std::vector<Slot> table;
    std::vector<std::shared_ptr<nbaccounts::Position>> held;  // held[i] keeps table[i]'s position alive
    size_t size = 0;
    int shift = 64;

    size_t Home(const nbaccounts::Position* position) const {
      const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(position));
      return static_cast<size_t>(((v >> 4) * 0x9E3779B97F4A7C15ull) >> shift);
    }
    V* Find(const nbaccounts::Position* position) {
      if (table.empty()) return nullptr;
      const size_t mask = table.size() - 1;
      for (size_t i = Home(position);; i = (i + 1) & mask) {
        Slot& s = table[i];
        if (s.position == position) return &s.value;
        if (!s.position) return nullptr;
      }
    }
    std::pair<V*, bool> TryEmplace(const std::shared_ptr<nbaccounts::Position>& position, V value) {
      if (V* v = Find(position.get())) return {v, false};
      if ((size + 1) * 4 > table.size() * 3) Grow();
      const size_t mask = table.size() - 1;
      size_t i = Home(position.get());
      while (table[i].position) i = (i + 1) & mask;
      table[i] = Slot{position.get(), std::move(value)};
      held[i] = position;
      ++size;
      return {&table[i].value, true};
    }
    // False when `value` is no figure of these slots.
    bool Erase(V* value) {
      if (table.empty()) return false;
      const auto at = reinterpret_cast<uintptr_t>(value) - offsetof(Slot, value);
      const auto first = reinterpret_cast<uintptr_t>(table.data());
      if (at < first || at >= first + table.size() * sizeof(Slot)) return false;
      const size_t mask = table.size() - 1;
      size_t i = (at - first) / sizeof(Slot);
      for (size_t j = (i + 1) & mask; table[j].position; j = (j + 1) & mask) {
        if (Stays(i, j, Home(table[j].position))) continue;
        table[i] = std::move(table[j]);
        held[i] = std::move(held[j]);
        i = j;
      }
      table[i] = Slot();
      held[i].reset();
      --size;
      return true;
    }
    void Grow() {
      std::vector<Slot> old = std::move(table);
      std::vector<std::shared_ptr<nbaccounts::Position>> oldHeld = std::move(held);
      const size_t n = old.empty() ? 8 : old.size() * 2;
      table.assign(n, Slot());
      held.assign(n, nullptr);
      shift = 64 - std::countr_zero(n);
      for (size_t k = 0; k < old.size(); ++k)
        if (old[k].position) {
          size_t i = Home(old[k].position);
          while (table[i].position) i = (i + 1) & (n - 1);
          table[i] = std::move(old[k]);
          held[i] = std::move(oldHeld[k]);
        }
    }
  };

  struct ByText {
    struct Slot {
      bool used = false;
      size_t hash = 0;
      std::string symbol;
      V value{};
    };
    std::vector<Slot> table;
    size_t size = 0;

    V* Find(std::string_view symbol) {
      if (table.empty()) return nullptr;
      const size_t h = std::hash<std::string_view>()(symbol), mask = table.size() - 1;
      for (size_t i = h & mask;; i = (i + 1) & mask) {
        Slot& s = table[i];
        if (!s.used) return nullptr;
        if (s.hash == h && s.symbol == symbol) return &s.value;
      }
    }
    std::pair<V*, bool> TryEmplace(const std::string& symbol, V value) {
      if (V* v = Find(symbol)) return {v, false};
      if ((size + 1) * 4 > table.size() * 3) Grow();
      const size_t h = std::hash<std::string_view>()(symbol), mask = table.size() - 1;
      size_t i = h & mask;
      while (table[i].used) i = (i + 1) & mask;
      table[i] = Slot{true, h, symbol, std::move(value)};
      ++size;
      return {&table[i].value, true};
    }
    void Erase(V* value) {
      const auto* slot = reinterpret_cast<const Slot*>(reinterpret_cast<const char*>(value) - offsetof(Slot, value));
      const size_t mask = table.size() - 1;
      size_t i = static_cast<size_t>(slot - table.data());
      for (size_t j = (i + 1) & mask; table[j].used; j = (j + 1) & mask) {
        if (Stays(i, j, table[j].hash & mask)) continue;
        table[i] = std::move(table[j]);
        i = j;
      }
      table[i] = Slot();
      --size;
    }
    void Grow() {
      std::vector<Slot> old = std::move(table);
      table.assign(old.empty() ? 8 : old.size() * 2, Slot());
      const size_t mask = table.size() - 1;
      for (Slot& s : old)
        if (s.used) {
          size_t i = s.hash & mask;
          while (table[i].used) i = (i + 1) & mask;
          table[i] = std::move(s);
        }
    }
  };

  ByPosition positions_;
  ByText texts_;
};

// Forwards drawing, colour and sign to the inner cell that holds the shown result.
class SumCellBase : public CellData {
 public:
  explicit SumCellBase(CellPtr inner) : inner(std::move(inner)) {}
  std::string GetText() const override { return {}; }
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override { inner->Draw(ctx, rect); }
  uint32_t GetTextColor() const override { return inner->GetTextColor(); }
  int GetSign() const override { return inner->GetSign(); }
  CellPtr inner;
};

// T: int64_t (counts) or double.
template <class T>
class SumCell : public SumCellBase, public nbcommon::nb_adt::algebra_case<CellData, SumCell<T>> {
 public:
  explicit SumCell(CellPtr inner) : SumCellBase(std::move(inner)) {}
  T Result() const { return static_cast<const CellDataAtomic<T>&>(*inner).value; }
  int Compare(const CellData& other) const override;
  bool Set(const std::string& symbol, const std::shared_ptr<nbaccounts::Position>& position, T value);
  bool Remove(std::string_view symbol, const nbaccounts::Position* position);
  bool Set(const MemberKey& key, T value) { return Set(key.first, key.second, value); }
  bool Remove(const MemberKey& key) { return Remove(key.first, key.second.get()); }
  // Moves the sum from a member's figure `was` to `now` (null: none) for a member kept
  // outside the cell; true when the result changed.
  bool Replace(const T* was, const T* now);

 private:
  bool Store(T sum);
  MemberTable<T> members_;
};

class AverageCell : public SumCellBase, public nbcommon::nb_adt::algebra_case<CellData, AverageCell> {
 public:
  explicit AverageCell(CellPtr inner) : SumCellBase(std::move(inner)) {}
  double Result() const { return static_cast<const CellDataAtomic<double>&>(*inner).value; }
  int Compare(const CellData&) const override { return 0; }
  bool Set(const std::string& symbol, const std::shared_ptr<nbaccounts::Position>& position, int32_t weight, double value);
  bool Remove(std::string_view symbol, const nbaccounts::Position* position);
  bool Set(const MemberKey& key, int32_t weight, double value) { return Set(key.first, key.second, weight, value); }
  bool Remove(const MemberKey& key) { return Remove(key.first, key.second.get()); }
  // Moves the average from a member's weight and figure `was` to `now` (null: none) for a
  // member kept outside the cell; true when the result changed.
  bool Replace(const std::pair<int32_t, double>* was, const std::pair<int32_t, double>* now);

 private:
  bool Store();
  MemberTable<std::pair<int32_t, double>> members_;
  int32_t totalWeight_ = 0;
  double weightedSum_ = 0;
};

// A member's share of one summed column: whether it has one, its weight (averages) and its
// figure (the bits of a count or an amount).
struct MemberShare {
  uint64_t bits = 0;
  int32_t weight = 0;
  bool held = false;
};

// A sum whose members' shares a row may keep itself, one record a member for all its columns,
// the cells keeping only the totals: a row looks a changed member up once, not once a column.
class KeptShareSum {
 public:
  virtual ~KeptShareSum() = default;
  virtual MemberShare ShareOf(int32_t weight, const QuotePtr& quote, const PositionPtr& position) const = 0;
  // Moves the cell's totals from the member's share `was` to `now`; true when the shown result changed.
  virtual bool Move(CellData& cell, const MemberShare& was, const MemberShare& now) const = 0;
};

// A sum populater of one cell class over one member figure.
template <class T, class Cell>
class SimpleSumCellPopulater : public SumCellPopulater, public KeptShareSum {
 public:
  MemberShare ShareOf(int32_t weight, const QuotePtr& quote, const PositionPtr& position) const override {
    const std::optional<T> v = Value(quote, position);
    return v ? MemberShare{std::bit_cast<uint64_t>(*v), weight, true} : MemberShare{};
  }
  bool Move(CellData& cell, const MemberShare& was, const MemberShare& now) const override {
    if (!nbcommon::nb_adt::is<Cell>(cell)) return false;
    if constexpr (std::is_same_v<Cell, AverageCell>) {
      const std::pair<int32_t, double> a{was.weight, std::bit_cast<double>(was.bits)};
      const std::pair<int32_t, double> b{now.weight, std::bit_cast<double>(now.bits)};
      return static_cast<Cell&>(cell).Replace(was.held ? &a : nullptr, now.held ? &b : nullptr);
    } else {
      const T a = std::bit_cast<T>(was.bits), b = std::bit_cast<T>(now.bits);
      return static_cast<Cell&>(cell).Replace(was.held ? &a : nullptr, now.held ? &b : nullptr);
    }
  }
  CellPtr InitCell(const ColumnIDPtr& column) override {
    CellPtr inner = MakeInnerCell();
    return inner ? std::make_shared<Cell>(std::move(inner)) : nullptr;
  }
  bool Update(const CellPtr& cell, const ColumnIDPtr&, const std::string& symbol, int32_t weight,
              const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem*) override {
    if (!cell || !nbcommon::nb_adt::is<Cell>(*cell)) return false;
    auto& sum = static_cast<Cell&>(*cell);
    const std::optional<T> v = Value(quote, position);
    if (!v) return sum.Remove(symbol, position.get());
    if constexpr (std::is_same_v<Cell, AverageCell>)
      return sum.Set(symbol, position, weight, *v);
    else
      return sum.Set(symbol, position, *v);
  }
  bool Remove(const CellPtr& cell, const ColumnIDPtr&, const std::string& symbol, int32_t, const QuotePtr&,
              const PositionPtr& position, const nbconfig::WatchlistItem*) override {
    if (!cell || !nbcommon::nb_adt::is<Cell>(*cell)) return false;
    return static_cast<Cell&>(*cell).Remove(symbol, position.get());
  }

 protected:
  virtual CellPtr MakeInnerCell() const = 0;
  virtual std::optional<T> Value(const QuotePtr& quote, const PositionPtr& position) const = 0;
};

class PosSizeSumPopulater : public SimpleSumCellPopulater<int64_t, SumCell<int64_t>> {
 public:
  using Figure = int32_t (*)(const nbaccounts::Position&, const GroupPtr&);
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
  using Figure = double (*)(const nbaccounts::Position&, const GroupPtr&);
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
  using Figure = double (*)(const nbmarketdata::Quote&);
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

}  // namespace nbui::grid
