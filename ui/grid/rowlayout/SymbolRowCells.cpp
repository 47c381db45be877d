#include "ui/grid/rowlayout/SymbolRowCells.h"

#include "Business/accounts/Position.h"
#include "ui/grid/rowlayout/KeyedRowData.h"

using nbaccounts::Position;

namespace nb_adt = nbcommon::nb_adt;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

namespace {

int CompareCounts(int64_t a, int64_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

PositionCell::PositionCell(int32_t shares) : SizeCellBase(shares) { showZero = true; }

const Position* PositionOfOwner(const CellData& cell) {
  const auto* row = dynamic_cast<const KeyedRowData<std::shared_ptr<Position>>*>(cell.owner);
  return row ? row->key.get() : nullptr;
}

int PositionCell::Compare(const CellData& other) const {
  const Position* mine = PositionOfOwner(*this);
  const Position* theirs = PositionOfOwner(other);
  if (mine && theirs) {
    int64_t a = mine->shares, b = theirs->shares;
    if (a == 0 && b != 0) return -1;
    if (a != 0 && b == 0) return 1;
    if (a == 0 && b == 0) {
      a = mine->phantomShares;
      b = theirs->phantomShares;
      if (a != 0 && b == 0) return -1;
      if (a == 0 && b != 0) return 1;
    }
    return CompareCounts(a, b);
  }
  if (!nb_adt::is<PositionCell>(other)) return 1;
  return CompareCounts(value, static_cast<const PositionCell&>(other).value);
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
