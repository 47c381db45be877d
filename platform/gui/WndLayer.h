#pragma once
// State of the window layer on the user-interface thread (focus, activation, capture,
// z-order, the move/size loop), shared by CWnd and WindowInput. Not for window code.
#include <vector>

#include "platform/gui/Wnd.h"

namespace plat {

class WndLayer {
 public:
  struct SizeMoveLoop {
    HWND hwnd = nullptr;
    bool sizing = false;
    UINT edge = 0;  // WMSZ_* when sizing
    POINT startCursor{};
    CRect startRect;
  };
  struct NcPress {
    HWND hwnd = nullptr;
    int hit = HTNOWHERE;
  };
  // A hover request waiting for the pointer to rest: where it started resting and how long.
  struct HoverWait {
    HWND hwnd = nullptr;
    POINT start{};
    UINT time = 0;
  };
  // Track flags: the client bits are TME_LEAVE and TME_HOVER, the non-client ones these.
  static constexpr UINT_PTR kTrackNcLeave = static_cast<UINT_PTR>(TME_LEAVE) << 8;
  static constexpr UINT_PTR kTrackNcHover = static_cast<UINT_PTR>(TME_HOVER) << 8;
  // The hover timer's id, out of the range window code uses.
  static constexpr UINT_PTR kHoverTimerId = 0x7FFFFF01;

  static HWND& Focus();
  static HWND& Active();
  static HWND& Capture();
  static HWND& Hover();
  // Whether the pointer is in the hover window's non-client area.
  static bool& HoverNonClient();
  static HoverWait& Hovering();
  // Starts (or restarts) the hover wait of a window at the cursor.
  static void ArmHover(CWnd& wnd, UINT time);
  static void CancelHover();
  static SizeMoveLoop& Loop();
  static NcPress& Press();
  // Top-level windows, topmost first.
  static std::vector<HWND>& ZOrder();
  static void ZRaise(CWnd& top);
  static void ZLower(CWnd& top);
  static void ZRemove(HWND hwnd);
  // After a window that is not topmost was shown or raised on the window system: the visible
  // topmost windows (open menus among them) are raised again above it, in their own order.
  static void KeepTopmostAbove(CWnd& moved);

  static void Activate(CWnd* top, UINT how);
  static void SetFocusTo(CWnd* wnd);
  static void SetCaptureTo(CWnd* wnd);

  static void BeginSizeMove(CWnd& wnd, bool sizing, UINT edge, POINT cursor);
  static void StepSizeMove(POINT cursor);
  static void EndSizeMove();
  // Escape: the window goes back where it was, then the loop ends.
  static void CancelSizeMove();

  static MINMAXINFO MinMaxFor(CWnd& wnd);
  static void SetRectFromOutside(CWnd& wnd, const RECT& rect);
  static void SetPaintSurface(CWnd& wnd, const plat::PaintSurface* surface) { wnd.paintSurface_ = surface; }
  static void ClearTrack(CWnd& wnd) { wnd.trackFlags_ = 0; }
  static void SetTrack(CWnd& wnd, UINT_PTR flags) { wnd.trackFlags_ = flags; }
};

}  // namespace plat
