#pragma once
// A row of equal segments, one per recent event, each coloured by the event's age: fresh
// now, fading linearly to the old colour over the fade time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"

namespace nbui::draw {

// A ring of recent event times (whole seconds of process clock, or milliseconds). While not
// wrapped it holds `position` entries, oldest first; once wrapped it holds all of them and
// the oldest is at `position`.
struct AgeFadeRing {
  const std::vector<int32_t>* times = nullptr;
  int32_t capacity = 0;
  int32_t position = 0;
  bool wrapped = false;

  int32_t Count() const { return wrapped ? capacity : position; }
  // Entry i counted from the oldest.
  int32_t At(int32_t i) const { return (*times)[static_cast<size_t>(wrapped ? (position + i) % capacity : i)]; }
};

class AgeFadeBar {
 public:
  // direction: 0 from the bottom up, 1 from the top down, 2 from the left, other from the right.
  void Init(plat::RECT area, COLORREF fresh, COLORREF old, int32_t count, int32_t unused, int32_t direction);

  // Paints every segment and the remainder; true while any segment is still fading.
  bool Paint(const BitsView& view, const AgeFadeRing& ring, int32_t unused) const;
  // The same at a given clock reading (ring units before the millisecond division).
  bool PaintAt(const BitsView& view, const AgeFadeRing& ring, int64_t now) const;
  // The process clock in the ring's unit.
  int64_t Now() const;

  plat::RECT area{};
  plat::RECT firstSegment{};
  plat::RECT remainder{};
  COLORREF freshColour = 0;
  COLORREF oldColour = 0;
  int32_t fadeTime = 12;
  int32_t direction = 0;
  int32_t count = 1;
  int32_t stepX = 0;
  int32_t stepY = 0;
  int32_t freshRed = 0, freshGreen = 0, freshBlue = 0;
  int32_t redDifference = 0, greenDifference = 0, blueDifference = 0;
  bool millisecondEntries = false;
};

}  // namespace nbui::draw
