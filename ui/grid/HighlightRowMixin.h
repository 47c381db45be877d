#pragma once
// Mixed into rows that take timed highlights: the text and background colour ids a change
// asked for (GridColor::kDefault: none), waiting for the window that owns the row to turn
// them into a highlight.
#include <cstdint>
#include <utility>

#include "ui/grid/CellData.h"

namespace nbui::grid {

class HighlightRowMixin {
 public:
  virtual ~HighlightRowMixin() = default;

  void SetPendingHighlight(uint32_t text, uint32_t background) {
    pendingTextColor = text;
    pendingBackgroundColor = background;
  }
  // The pending pair, leaving none in its place.
  std::pair<uint32_t, uint32_t> TakePendingHighlight() {
    const std::pair<uint32_t, uint32_t> pending{pendingTextColor, pendingBackgroundColor};
    pendingTextColor = pendingBackgroundColor = GridColor::kDefault;
    return pending;
  }

  uint32_t pendingTextColor = GridColor::kDefault;
  uint32_t pendingBackgroundColor = GridColor::kDefault;
};

}  // namespace nbui::grid
