#pragma once
// Group rows that total their members: sum cells keep each member's last figure under its
// key (symbol text and position) and show the sum or the weighted average in an inner cell.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/grid/GridCells.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace SymbolRowLayoutDetails {

// A member of a group: its key text and its object (compared by identity, kept alive).
using MemberKey = std::pair<std::string, std::shared_ptr<Position>>;
// A member with a position hashes by the position alone (its symbol is the position's): sum
// rows refresh every member of a window at each change, and hashing the text dominated.
struct MemberKeyHash {
  size_t operator()(std::string_view symbol, const Position* position) const {
    if (position) {
      const auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(position));
      return static_cast<size_t>((v >> 4) * 0x9E3779B97F4A7C15ull);
    }
    return std::hash<std::string_view>()(symbol);
  }
  size_t operator()(const MemberKey& k) const { return (*this)(k.first, k.second.get()); }
};

// Each member's figure under its key, in one open-addressed table (linear probing, a slot
// holds its key and figure): a sum row refreshes its members at every change, and a node per
// member cost a cache miss or three per lookup. Lookups take the key's parts as they stand.
template <class V>
class MemberTable {
 public:
  V* Find(std::string_view symbol, const Position* position) {
    if (slots_.empty()) return nullptr;
    const size_t h = MemberKeyHash()(symbol, position);
    for (size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.hash == h && s.key.second.get() == position && s.key.first == symbol) return &s.value;
    }
  }
  // The member's figure, made from `value` when the key is new; second is true when it was.
  std::pair<V*, bool> TryEmplace(const std::string& symbol, const std::shared_ptr<Position>& position, V value) {
    if (V* v = Find(symbol, position.get())) return {v, false};
    if ((size_ + 1) * 4 > slots_.size() * 3) Grow();
    const size_t h = MemberKeyHash()(symbol, position.get());
    size_t i = h & mask_;
    while (slots_[i].used) i = (i + 1) & mask_;
    Slot& s = slots_[i];
    s.used = true;
    s.hash = h;
    s.key = MemberKey{symbol, position};
    s.value = std::move(value);
    ++size_;
    return {&s.value, true};
  }
  // Takes the member out (the slots after it move back so that no probe run breaks).
  void Erase(V* value) {
    size_t i = static_cast<size_t>(reinterpret_cast<Slot*>(reinterpret_cast<char*>(value) - offsetof(Slot, value)) -
                                   slots_.data());
    for (size_t j = (i + 1) & mask_;; j = (j + 1) & mask_) {
      Slot& next = slots_[j];
      if (!next.used) break;
      const size_t home = next.hash & mask_;
      // The slot at j may fill the hole at i when its home is not in (i, j] cyclically.
      const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (stays) continue;
      slots_[i] = std::move(next);
      i = j;
    }
    slots_[i] = Slot();
    --size_;
  }
  size_t Size() const { return size_; }

 private:
  struct Slot {
    bool used = false;
    size_t hash = 0;
    MemberKey key;
    V value{};
  };
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 8 : old.size() * 2, Slot());
    mask_ = slots_.size() - 1;
    for (Slot& s : old)
      if (s.used) {
        size_t i = s.hash & mask_;
        while (slots_[i].used) i = (i + 1) & mask_;
        slots_[i] = std::move(s);
      }
  }
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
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
  bool Set(const std::string& symbol, const std::shared_ptr<Position>& position, T value);
  bool Remove(std::string_view symbol, const Position* position);
  bool Set(const MemberKey& key, T value) { return Set(key.first, key.second, value); }
  bool Remove(const MemberKey& key) { return Remove(key.first, key.second.get()); }

 private:
  bool Store(T sum);
  MemberTable<T> members_;
};

class AverageCell : public SumCellBase, public nb_adt::algebra_case<CellData, AverageCell> {
 public:
  explicit AverageCell(CellPtr inner) : SumCellBase(std::move(inner)) {}
  double Result() const { return static_cast<const CellDataAtomic<double>&>(*inner).value; }
  int Compare(const CellData&) const override { return 0; }
  bool Set(const std::string& symbol, const std::shared_ptr<Position>& position, int32_t weight, double value);
  bool Remove(std::string_view symbol, const Position* position);
  bool Set(const MemberKey& key, int32_t weight, double value) { return Set(key.first, key.second, weight, value); }
  bool Remove(const MemberKey& key) { return Remove(key.first, key.second.get()); }

 private:
  bool Store();
  MemberTable<std::pair<int32_t, double>> members_;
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
    const std::optional<T> v = Value(quote, position);
    if (!v) return sum.Remove(symbol, position.get());
    if constexpr (std::is_same_v<Cell, AverageCell>)
      return sum.Set(symbol, position, weight, *v);
    else
      return sum.Set(symbol, position, *v);
  }
  bool Remove(const CellPtr& cell, const ColumnIDPtr&, const std::string& symbol, int32_t, const QuotePtr&,
              const PositionPtr& position, const WatchlistItem*) override {
    if (!cell || !nb_adt::is<Cell>(*cell)) return false;
    return static_cast<Cell&>(*cell).Remove(symbol, position.get());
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
