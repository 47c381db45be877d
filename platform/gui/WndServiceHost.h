#pragma once
// A window service's host over a window of the window layer: geometry, coordinate
// conversion, leave tracking and invalidation of that window.
#include "platform/gui/Wnd.h"
#include "ui/draw/WindowServiceHost.h"

namespace plat {

class WndServiceHost : public nbui::draw::WindowServiceHost {
 public:
  explicit WndServiceHost(CWnd* wnd) : wnd_(wnd) {}
  virtual ~WndServiceHost() = default;

  HWND GetServiceHwnd() const override;
  RECT GetServiceWindowRect() const override;
  RECT GetServiceClientRect() const override;
  POINT ClientToScreenOf(HWND hwnd, POINT p) const override;
  bool TrackMouseLeave() override;
  void InvalidateServiceRect(const RECT& rect) override;

  CWnd* Wnd() const { return wnd_; }

 private:
  CWnd* wnd_;
};

// The mouse buttons and Shift/Control keys now down as MK_* bits (physical buttons, the
// swapped-buttons setting applied).
uint32_t MouseKeyFlags();

}  // namespace plat
