/*
 * Draws a line's cells under the column headers and turns age order into ring slots, so windows
 * can index a wrapped ring like a plain list.
 */
#include "ui/grid/ColumnedObject.h"

#include <algorithm>

namespace nbui::grid {

using plat::RECT;
void ColumnedObject::Draw(nbui::draw::Canvas& canvas, const RECT& line, const ColumnedWndColumns& columns,
                          int skip, const RECT& lastColumn) {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (static_cast<int>(i) == skip) continue;
    const ColumnedWndColumn& c = *columns[i];
    // A column starting outside the line is dropped whole; one starting inside is cut at the
    // line's right edge.
    if (c.rect.left < line.left || c.rect.left >= line.right) continue;
    const RECT cell{c.rect.left, line.top, std::min(c.rect.right, line.right), line.bottom};
    DrawCell(canvas, c, cell);
  }
}

const std::shared_ptr<ColumnedObject>& EmptyColumnedObject() {
  static const std::shared_ptr<ColumnedObject> empty = std::make_shared<ColumnedObject>();
  return empty;
}

const std::shared_ptr<ColumnedObject>& RingRow(const RowRing& ring, size_t i) {
  const auto& items = ring.Items();
  if (i >= items.size()) return EmptyColumnedObject();
  if (!ring.Wrapped()) return items[i];
  const size_t capacity = std::max<size_t>(ring.Capacity(), 1);
  return items[(i + ring.Position()) % capacity % items.size()];
}

size_t RingNewestIndex(const RowRing& ring) {
  if (ring.Position() > 0) return ring.Position() - 1;
  return std::max<size_t>(ring.Capacity(), 1) - 1;
}

void SetRingCapacity(RowRing& ring, int64_t lines) {
  ring.SetCapacity(static_cast<size_t>(std::max<int64_t>(lines, 1)));
}

}  // namespace nbui::grid
