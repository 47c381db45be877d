#pragma once
// A window painted whole in its colour; the message kRecolour gives it another (wParam) and
// invalidates it, counting the changes. For tests of when and how paints reach the screen.
#include "platform/gui/DC.h"
#include "platform/gui/Wnd.h"

namespace nbtest {

class ColourWnd : public plat::CWnd {
 public:
  static constexpr UINT kRecolour = WM_APP + 7;
  explicit ColourWnd(COLORREF first = RGB(0, 0, 255)) : colour(first) {}

  COLORREF colour;
  int changes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) {
      plat::CPaintDC dc(this);
      plat::CRect r;
      GetClientRect(&r);
      dc.FillSolidRect(&r, colour);
      return 0;
    }
    if (message == kRecolour) {
      colour = static_cast<COLORREF>(wParam);
      Invalidate(FALSE);
      ++changes;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace nbtest
