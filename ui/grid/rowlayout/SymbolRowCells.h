#pragma once
// Cells that only symbol rows use.
#include <memory>

#include "ui/grid/GridCells.h"

namespace nbaccounts { class Position; }

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// A position's net share count, sorted by position: flat positions with phantom shares,
// flat ones without, then shorts and longs by count. Drawn as a size with zero shown.
class PositionCell : public SizeCellBase, public nbcommon::nb_adt::algebra_case<CellData, PositionCell> {
 public:
  explicit PositionCell(int32_t shares);
  int Compare(const CellData& other) const override;
};

// The position of the row that owns the cell, when that row is keyed by a position.
const nbaccounts::Position* PositionOfOwner(const CellData& cell);

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
