/*
 * Lays palette buttons out in rows and answers mouse questions about them with plain rectangles.
 * Reset must run before the first Next, which then moves the shared position on and widens the
 * extents that HitTest uses as a quick horizontal reject.
 */
#include "ui/frame/main/PaletteFlow.h"
#include <cstddef>

namespace nbui::frame {

using plat::POINT;
using plat::RECT;
using plat::SIZE;
void PaletteFlow::Reset(const RECT& grip, int rightEdge, bool otherLook, int buttonGap) {
  gap = buttonGap;
  origin = POINT{(otherLook ? grip.left : grip.right) + gap, grip.top};
  rightLimit = rightEdge - gap;
  pos = origin;
  largestRight = origin.x;
  largestBottom = origin.y;
  firstLeft = origin.x;
}

RECT PaletteFlow::Next(SIZE bitmap) {
  RECT r;
  r.left = pos.x;
  r.right = r.left + bitmap.cx;
  // A wrapped row starts below the lowest button so far. A button wider than the row is still
  // placed, past the limit.
  if (r.right > rightLimit) {
    r.left = origin.x;
    r.right = r.left + bitmap.cx;
    pos.y = gap / 2 + largestBottom;
  }
  r.top = pos.y;
  r.bottom = r.top + bitmap.cy;
  pos.x = r.right + gap;
  if (r.right > largestRight) largestRight = r.right;
  if (r.bottom > largestBottom) largestBottom = r.bottom;
  return r;
}

int PaletteFlow::HitTest(const std::vector<RECT>& buttons, POINT p) const {
  if (p.x < firstLeft || p.x > largestRight) return -1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const RECT& r = buttons[i];
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

bool IsPaletteClick(POINT press, POINT release) {
  // A press at x 100 accepts releases from 97 to 102.
  return press.x - 3 <= release.x && release.x < press.x + 3 && press.y - 3 <= release.y && release.y < press.y + 3;
}

POINT PaletteClickOpenPoint(POINT screen, const std::vector<RECT>& monitors) {
  for (const RECT& m : monitors)
    if (screen.x >= m.left && screen.x < m.right && screen.y >= m.top && screen.y < m.bottom)
      return POINT{m.left + 180, m.top + 180};
  return POINT{0, 0};
}

}  // namespace nbui::frame
