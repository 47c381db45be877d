/*
 * Computes where the parts of a detached frame lie and how far it may be sized. HostRect insets
 * the window by border and caption, ButtonRects measures back up from that rectangle, and HitTest
 * runs both on each call, so the zones always follow the Frame passed in. ApplySizeLimits works
 * apart from them, tightening the defaults already in mmi. Nothing is stored between calls.
 */
#include "ui/frame/main/QVDetachedFrameGeometry.h"

#include <algorithm>
#include <cmath>

namespace nbui::frame {

using plat::MINMAXINFO;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
namespace DetachedFrameGeometry {

int Scale(double v, int dpi) { return static_cast<int>(std::lround(v * dpi / 96.0)); }

// At 96 DPI, normal style with the caption shown, border 4 and caption 12 turn 0,0,400,300 into
// 4,16,396,296. Maximised without a width limit, the 8 pixel inset is fixed and does not scale
// with DPI.
RECT HostRect(const Frame& f, const RECT& r) {
  const int b = f.Border();
  const int c = f.Caption();
  if (f.maximised && f.noMaxSize) return RECT{r.left + 8, r.top + 8 + b / 2 + c, r.right - 8, r.bottom - 8};
  return RECT{r.left + b, r.top + b + c, r.right - b, r.bottom - b};
}

std::array<RECT, kButtonCount> ButtonRects(const Frame& f, const RECT& host) {
  const int s = f.ButtonSize();
  const int gap = Scale(1.75, f.dpi);
  const int top = host.top - f.Border() / 2 - f.Caption();
  std::array<RECT, kButtonCount> out{};
  auto place = [&](Button b, int right) {
    out[b] = RECT{right - s, top, right, top + s};
    return right - s;
  };
  // Laid right to left, each from the last one's left edge, so the order matters. At 96 DPI the
  // side is 12 and the gap rounds to 2: host.right 396 puts close at 382 to 394 and maximise at
  // 368 to 380.
  int left = place(kClose, host.right - gap);
  left = place(kMaximize, left - gap);
  left = place(kMinimize, left - gap);
  left = place(kSettings, left - s / 2);
  place(kPin, left - s / 2);
  return out;
}

int LeftmostButtonEdge(const Frame& f, const std::array<RECT, kButtonCount>& buttons) {
  return f.thin ? buttons[kPin].left : buttons[kSettings].left;
}

namespace {
bool Inside(const RECT& r, POINT p) { return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom; }
}  // namespace

int HitTest(const Frame& f, const RECT& window, POINT p, const std::array<bool, kButtonCount>& enabled) {
  const RECT h = HostRect(f, window);
  const auto buttons = ButtonRects(f, h);
  auto on = [&](Button b) { return enabled[b] && Inside(buttons[b], p); };
  if (on(kClose)) return HTCLOSE;
  if (on(kSettings)) return kHitSettings;
  if (f.thin && on(kPin)) return kHitPin;
  if (on(kMinimize)) return HTMINBUTTON;
  if (on(kMaximize)) return HTMAXBUTTON;
  const int b = f.Border();
  const int l = LeftmostButtonEdge(f, buttons);
  // Compares x with the bare border width, so the window rectangle must start at 0.
  if (p.x >= b && p.x < l && p.y >= h.top - b / 2 - f.Caption() && p.y < h.top) return HTCAPTION;
  // Answered before the edges, so a minimised frame gives no resize codes.
  if (f.minimised) return HTCAPTION;
  const int t = h.top - (f.captionShown ? f.ButtonSize() : 0);
  auto column = [&](int left, int right, int middle) { return p.x <= h.left ? left : p.x >= h.right ? right : middle; };
  if (p.y <= t) return column(HTTOPLEFT, HTTOPRIGHT, HTTOP);
  if (p.y < h.bottom) return column(HTLEFT, HTRIGHT, HTCLIENT);
  return column(HTBOTTOMLEFT, HTBOTTOMRIGHT, HTBOTTOM);
}

void ApplySizeLimits(const Frame& f, MINMAXINFO& mmi, POINT frameTopLeft, const SIZE* hostedMin,
                     const SIZE* hostedMax, const std::optional<RECT>& monitor) {
  const int b = f.Border();
  mmi.ptMinTrackSize.y = 2 * (b + f.ButtonSize());
  if (!hostedMin || !hostedMax) return;
  mmi.ptMinTrackSize.x = std::max<LONG>(Scale(50, f.dpi) + 2 * b, hostedMin->cx + 2 * b);
  mmi.ptMinTrackSize.y = std::max<LONG>(Scale(30, f.dpi) + 2 * b, hostedMin->cy + 2 * b);
  const LONG w = hostedMax->cx;
  const LONG hgt = hostedMax->cy;
  // ptMaxPosition is relative to the monitor: a frame at x 2020 on a monitor starting at 1920
  // maximises in place, at 100.
  if (w != kUnlimited && monitor) {
    mmi.ptMaxPosition = POINT{frameTopLeft.x - monitor->left, frameTopLeft.y - monitor->top};
  }
  if (hgt == kUnlimited) mmi.ptMaxPosition.y = 0;
  mmi.ptMaxTrackSize.x = std::min(mmi.ptMaxTrackSize.x, w);
  mmi.ptMaxSize.x = std::min(mmi.ptMaxSize.x, mmi.ptMaxTrackSize.x);
  mmi.ptMaxTrackSize.y = std::min(mmi.ptMaxTrackSize.y, hgt);
  const LONG monitorHeight = monitor ? monitor->bottom - monitor->top : kUnlimited;
  mmi.ptMaxSize.y = std::min(monitorHeight, mmi.ptMaxTrackSize.y);
}

}  // namespace DetachedFrameGeometry

}  // namespace nbui::frame
