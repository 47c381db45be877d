#pragma once
// A retained drawing element: knows its rectangle (client pixels) and draws itself into a
// canvas. Owners move and resize elements by writing the public fields, then invalidate.
#include <cstdint>

#include "platform/core/WinTypes.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::draw {

class DisplayElement {
 public:
  DisplayElement() = default;
  DisplayElement(int32_t x, int32_t y, int32_t width, int32_t height) : x(x), y(y), width(width), height(height) {}
  virtual ~DisplayElement() = default;

  virtual void Draw(Canvas& canvas) = 0;

  plat::RECT Rect() const { return plat::RECT{x, y, x + width, y + height}; }
  void Place(const plat::RECT& r) {
    x = r.left;
    y = r.top;
    width = r.right - r.left;
    height = r.bottom - r.top;
  }
  // The part of the element inside clip; false when it is hidden or nothing overlaps.
  bool VisibleOverlap(const plat::RECT& clip, plat::RECT& overlap) const;

  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t visible = 1;  // Draw does nothing while 0
};

}  // namespace nbui::draw
