#pragma once
// The window behind a window service in tests that have no real window: a handle only to be
// told apart, a client area at the screen's origin that is the whole window, the pointer
// always tracked and invalidations dropped.
#include <cstdint>

#include "ui/draw/WindowServiceHost.h"

namespace nbtest {

class FixedServiceWindow : public nbui::draw::WindowServiceHost {
 public:
  FixedServiceWindow(uintptr_t handle, int width, int height) : handle_(handle), rect_{0, 0, width, height} {}
  HWND GetServiceHwnd() const override { return reinterpret_cast<HWND>(handle_); }
  plat::RECT GetServiceWindowRect() const override { return rect_; }
  plat::RECT GetServiceClientRect() const override { return rect_; }
  plat::POINT ClientToScreenOf(HWND, plat::POINT p) const override { return p; }
  bool TrackMouseLeave() override { return true; }
  void InvalidateServiceRect(const plat::RECT&) override {}

 private:
  uintptr_t handle_;
  plat::RECT rect_;
};

}  // namespace nbtest
