#pragma once
// What a window service needs of the window it serves: its handle, geometry, coordinate
// conversion, leave tracking and invalidation. The window layer implements it for its
// windows; tests implement it directly.
#include "platform/core/WinTypes.h"

namespace nbui::draw {

class WindowServiceHost {
 public:
  // Null while the window has no handle.
  virtual HWND GetServiceHwnd() const = 0;
  // Window rectangle in screen coordinates, non-client area included.
  virtual plat::RECT GetServiceWindowRect() const = 0;
  virtual plat::RECT GetServiceClientRect() const = 0;
  // A client point of window hwnd (the host or one of its children) in screen coordinates.
  virtual plat::POINT ClientToScreenOf(HWND hwnd, plat::POINT p) const = 0;
  // Asks for one WM_MOUSELEAVE when the pointer leaves the window; false on failure.
  virtual bool TrackMouseLeave() = 0;
  // Invalidates rect (client coordinates) without erasing.
  virtual void InvalidateServiceRect(const plat::RECT& rect) = 0;

 protected:
  ~WindowServiceHost() = default;
};

}  // namespace nbui::draw
