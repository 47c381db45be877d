/*
 * Keeps a bitmap the size of a rectangle and blends the part that a canvas shows, shifting canvas
 * coordinates by the layer's corner to find the bitmap's pixels.
 */
#include "ui/draw/OffDrawBitmapLayer.h"

#include <algorithm>

#include "ui/draw/Canvas.h"

using plat::RECT;

namespace nbui::draw {
OffDrawBitmapLayer::OffDrawBitmapLayer(RECT r) { SetRect(r); }

void OffDrawBitmapLayer::SetRect(RECT r) {
  x = r.left;
  y = r.top;
  // A reversed rectangle counts as empty: left 10 and right 6 give width 0.
  width = std::max(r.left, r.right) - r.left;
  height = std::max(r.top, r.bottom) - r.top;
  if (bits.GetWidth() != width || bits.GetHeight() != height) bits.Make(width, height);
}

void OffDrawBitmapLayer::Draw(Canvas& canvas) {
  RECT o;
  if (!VisibleOverlap(canvas.GetRect(), o) || bits.GetWidth() == 0 || bits.GetHeight() == 0) return;
  canvas.GetView().BlendFrom(o.left, o.top, bits.GetConstView(), RECT{o.left - x, o.top - y, o.right - x, o.bottom - y});
}

}  // namespace nbui::draw
