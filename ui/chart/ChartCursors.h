#pragma once
// The chart's eight cursors: drawn pointer arrows and marks in one colour, kept in a
// process-wide cache by colour, shape and variant, and the choice among them by the flag
// word of the pointer's location.
#include <array>
#include <cstdint>

#include "platform/gui/PixelCursor.h"

namespace nbui::chart {

// Shapes: 0 horizontal resize, 1 vertical resize, 2 move, 3 cross, 4 the pointer arrow;
// variant 1 draws the mark beside the arrow. Never freed (the cache keeps it).
HCURSOR ChartCursor(uint32_t colour, int32_t shape, int32_t variant);

// The eight cursors of a chart in its colour, in the order the flag word picks them.
std::array<HCURSOR, 8> ChartCursorSet(uint32_t colour);

// The index (0 to 7) of the cursor for a flag word.
int32_t ChartCursorIndex(uint32_t flags);

}  // namespace nbui::chart
