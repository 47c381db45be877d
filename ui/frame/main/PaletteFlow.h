#pragma once
// The window palette's button layout without a window: the buttons flow left to right from
// past the grip and wrap into rows; the hit test; click against drag; where a click opens.
#include <vector>

#include "platform/core/WinMessages.h"

namespace nbui::frame {

struct PaletteFlow {
  int gap = 0;
  plat::POINT origin{};
  plat::POINT pos{};
  int rightLimit = 0;
  int largestRight = 0;
  int largestBottom = 0;
  int firstLeft = 10000;

  // Starts after the grip (before it with the other look) up to rightEdge - gap (the
  // palette's right or the garbage can's left).
  void Reset(const plat::RECT& grip, int rightEdge, bool otherLook, int buttonGap);
  // The next button's rectangle for a bitmap of that size.
  plat::RECT Next(plat::SIZE bitmap);
  // The button under a client point, or -1.
  int HitTest(const std::vector<plat::RECT>& buttons, plat::POINT p) const;
};

// A release within the click square of the press: press - 3 <= release < press + 3 in both.
bool IsPaletteClick(plat::POINT press, plat::POINT release);
// Where a clicked button's window opens: 180 pixels into the first monitor holding the
// point, else (0, 0).
plat::POINT PaletteClickOpenPoint(plat::POINT screen, const std::vector<plat::RECT>& monitors);

}  // namespace nbui::frame
