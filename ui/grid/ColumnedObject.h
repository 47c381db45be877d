#pragma once
// The lines of the first-generation columned windows: a line draws its own cells into the
// columns its window lays out, and may react to activation and double clicks. The capped
// and stream windows keep their lines in a ring (CircularVector) through RowRing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Business/marketdata/CircularVector.h"
#include "platform/core/WinTypes.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::grid {

// One column of a first-generation window: shown while the window's width lies in
// [showFrom, showUpTo] (showUpTo -1: no upper bound); rect is its place in the header.
struct ColumnedWndColumn {
  int32_t id = 0;
  int32_t minWidth = 0;
  int32_t width = 0;
  std::string caption;
  std::string menuCaption;
  int32_t showFrom = 0;
  int32_t showUpTo = -1;
  plat::RECT rect{0, 0, 0, 0};
  bool HasWidthRange() const { return showFrom > 0 || showUpTo >= 0; }
  bool ShownAt(int32_t windowWidth) const {
    return windowWidth >= showFrom && (showUpTo < 0 || windowWidth <= showUpTo);
  }
};
using ColumnedWndColumns = std::vector<std::unique_ptr<ColumnedWndColumn>>;

class ColumnedObject {
 public:
  virtual ~ColumnedObject() = default;
  // Draws every column whose left edge lies within the line through DrawCell; the column at
  // index skip (a dragged column) is left out.
  virtual void Draw(nbui::draw::Canvas& canvas, const plat::RECT& line, const ColumnedWndColumns& columns, int skip,
                    const plat::RECT& lastColumn);
  virtual void Act() {}
  virtual std::string Symbol() const { return {}; }
  // Commands 30250 and 30563 on the focused line.
  virtual void Activate() {}
  // Flags and point of the click, and the id of the column under it or -1.
  virtual void OnDoubleClick(UINT flags, plat::POINT point, int columnId) {}

 protected:
  virtual void DrawCell(nbui::draw::Canvas& canvas, const ColumnedWndColumn& column, const plat::RECT& cell) {}
};

// The empty line answered for indices past the lines held.
const std::shared_ptr<ColumnedObject>& EmptyColumnedObject();

using RowRing = nbmarketdata::CircularVector<std::shared_ptr<ColumnedObject>>;

// Line i of the ring, oldest first; the empty line past the lines held.
const std::shared_ptr<ColumnedObject>& RingRow(const RowRing& ring, size_t i);
// The ring index of the newest line: position - 1, or capacity - 1 at position 0.
size_t RingNewestIndex(const RowRing& ring);
// A window too small for a line still keeps one: the capacity is at least 1, so lookups
// never divide by zero and the newest index never wraps.
void SetRingCapacity(RowRing& ring, int64_t lines);

}  // namespace nbui::grid
