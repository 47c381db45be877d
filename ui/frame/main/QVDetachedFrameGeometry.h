#pragma once
// The measures of a detached frame at a DPI: border, caption band, the hosted window's
// rectangle, the five caption buttons, the hit test of the drawn zones and the size limits.
// Pure functions over window-relative rectangles (device pixels).
#include <array>
#include <optional>

#include "platform/core/WinMessages.h"
#include "platform/core/WinTypes.h"

namespace nbui::frame {

namespace DetachedFrameGeometry {

// Hit codes of the settings and pin buttons, beside the standard HT codes.
constexpr int kHitSettings = 30101;
constexpr int kHitPin = 30119;
// A hosted window's maximum size coordinate that means unlimited.
constexpr int kUnlimited = 0x7FFF;

// v × dpi / 96, halves away from zero.
int Scale(double v, int dpi);

enum Button { kClose = 0, kMaximize, kMinimize, kSettings, kPin, kButtonCount };

struct Frame {
  int dpi = 96;
  bool thin = false;
  bool captionShown = true;
  bool minimised = false;
  bool maximised = false;
  bool noMaxSize = true;  // no hosted window, or its maximum width is unlimited

  int Border() const { return Scale(thin ? 2 : 4, dpi); }
  int ButtonSize() const { return Scale(12, dpi); }
  // The caption band's height: the button size while shown or minimised, else 0.
  int Caption() const { return captionShown || minimised ? ButtonSize() : 0; }
};

// The hosted window's rectangle inside the window-relative rectangle r.
plat::RECT HostRect(const Frame& f, const plat::RECT& r);
// The buttons' squares (indexed by Button) for a host rectangle.
std::array<plat::RECT, kButtonCount> ButtonRects(const Frame& f, const plat::RECT& host);
// The left edge of the leftmost button: the pin in thin style, else the settings button.
int LeftmostButtonEdge(const Frame& f, const std::array<plat::RECT, kButtonCount>& buttons);

// The hit code of a window-relative point; enabled tells which buttons answer.
int HitTest(const Frame& f, const plat::RECT& window, plat::POINT p, const std::array<bool, kButtonCount>& enabled);

// The size limits after default processing (defaults in mmi). With a hosted window its
// minimum and maximum sizes; monitor: the rectangle of the monitor holding the frame's
// top-left corner (screen), none when no monitor holds it.
void ApplySizeLimits(const Frame& f, plat::MINMAXINFO& mmi, plat::POINT frameTopLeft, const plat::SIZE* hostedMin,
                     const plat::SIZE* hostedMax, const std::optional<plat::RECT>& monitor);

}  // namespace DetachedFrameGeometry

}  // namespace nbui::frame
