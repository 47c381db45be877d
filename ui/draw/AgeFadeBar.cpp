/*
 * Lays out a bar of equal segments once, then colours it on each paint from the ages of the
 * entries in a ring. Init derives the rectangles, the step between segments and the channel
 * differences, so it has to run before the first paint. Paint reads the clock and passes the
 * reading to PaintAt, which changes no field and reports whether a segment is still fading.
 */
#include "ui/draw/AgeFadeBar.h"


#include "platform/core/ProcessClock.h"
#include "ui/draw/GraphicsUnits.h"

using plat::RECT;

namespace nbui::draw {
void AgeFadeBar::Init(RECT a, COLORREF fresh, COLORREF old, int32_t n, int32_t /*unused*/, int32_t dir) {
  area = firstSegment = remainder = a;
  freshColour = fresh;
  oldColour = old;
  direction = dir;
  // A bar of no segments would divide by zero; it paints as one segment.
  count = n < 1 ? 1 : n;
  // Init also resets the fade time and the entry unit, so a caller that wants other values sets
  // them after this call.
  fadeTime = 12;
  stepX = stepY = 0;
  millisecondEntries = false;
  switch (dir) {
    case 0: {
      // Integer division leaves a strip at the far end: a height of 50 with 4 segments gives s =
      // 12 and a remainder of 2 rows.
      const int32_t s = (a.bottom - a.top) / count;
      stepY = -s;
      firstSegment.top = a.bottom - s;
      remainder.bottom = a.bottom - count * s;
      break;
    }
    case 1: {
      const int32_t s = (a.bottom - a.top) / count;
      stepY = s;
      firstSegment.bottom = a.top + s;
      remainder.top = a.top + count * s;
      break;
    }
    case 2: {
      const int32_t s = (a.right - a.left) / count;
      stepX = s;
      firstSegment.right = a.left + s;
      remainder.left = a.left + count * s;
      break;
    }
    default: {
      const int32_t s = (a.right - a.left) / count;
      stepX = -s;
      firstSegment.left = a.right - s;
      remainder.right = a.right - count * s;
      break;
    }
  }
  freshRed = static_cast<int32_t>(fresh & 0xFF);
  freshGreen = static_cast<int32_t>((fresh >> 8) & 0xFF);
  freshBlue = static_cast<int32_t>((fresh >> 16) & 0xFF);
  redDifference = freshRed - static_cast<int32_t>(old & 0xFF);
  greenDifference = freshGreen - static_cast<int32_t>((old >> 8) & 0xFF);
  blueDifference = freshBlue - static_cast<int32_t>((old >> 16) & 0xFF);
}

int64_t AgeFadeBar::Now() const {
  // Elapsed time: the rings are stamped from the same clock, and processor time would not
  // advance while the program waits.
  const int64_t c = plat::ProcessClockMillis();
  return millisecondEntries ? c : c / 1000;
}

bool AgeFadeBar::Paint(const BitsView& view, const AgeFadeRing& ring, int32_t /*unused*/) const {
  return PaintAt(view, ring, Now());
}

bool AgeFadeBar::PaintAt(const BitsView& view, const AgeFadeRing& ring, int64_t now) const {
  RECT seg = firstSegment;
  bool fading = false;
  const int32_t held = ring.times ? ring.Count() : 0;
  for (int32_t k = count; k >= 1; --k) {
    COLORREF c = oldColour;
    if (k - 1 < held) {
      int64_t age = now - ring.At(k - 1);
      // The fade time counts seconds, so millisecond ages are cut to whole seconds; 999 ms is
      // still age 0 and fully fresh.
      if (millisecondEntries) age /= 1000;
      if (age <= 0) {
        c = freshColour;
        fading = true;
      } else if (age < fadeTime) {
        const auto ch = [&](int32_t fresh, int32_t diff) {
          // Multiplying before dividing keeps the precision: fresh 200, old 80 and age 3 of 12
          // give 200 - 3 * 120 / 12 = 170.
          return static_cast<uint32_t>(fresh - age * diff / fadeTime) & 0xFF;
        };
        c = ch(freshRed, redDifference) | (ch(freshGreen, greenDifference) << 8) | (ch(freshBlue, blueDifference) << 16);
        fading = true;
      }
    }
    view.FillRect(seg, GraphicsUnits::ToArgb(c));
    seg.left += stepX;
    seg.right += stepX;
    seg.top += stepY;
    seg.bottom += stepY;
  }
  if (remainder.right > remainder.left && remainder.bottom > remainder.top) {
    view.FillRect(remainder, GraphicsUnits::ToArgb(oldColour));
  }
  return fading;
}

}  // namespace nbui::draw
