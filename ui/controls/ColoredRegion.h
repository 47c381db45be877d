#pragma once
// An area of coloured rectangles as rows of coloured intervals; normalised, rows do not
// overlap and the intervals of a row do not overlap, the later rectangle winning where two
// overlap.
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::controls {

struct ColoredRect {
  nbui::draw::GraphicsUnits::rgb_color color = 0;
  int32_t left = 0, right = 0, top = 0, bottom = 0;

  ColoredRect() = default;
  ColoredRect(const plat::RECT& rect, nbui::draw::GraphicsUnits::rgb_color color);
};

class ColoredRegion {
 public:
  struct Interval {
    int32_t from = 0, to = 0;
    nbui::draw::GraphicsUnits::rgb_color color = 0;
    bool operator==(const Interval&) const = default;
  };
  struct Row {
    int32_t top = 0, bottom = 0;
    std::vector<Interval> intervals;
  };

  static Row RowFromRect(const ColoredRect& rect);
  static ColoredRegion FromRects(const std::vector<ColoredRect>& rects);
  static void NormalizeRow(std::vector<Interval>& intervals);
  void Normalize();

  std::vector<Row> rows;
};

}  // namespace nbui::controls
