/*
 * Answers a host's questions about its window by passing the handle of wnd_ to the platform's
 * window functions; without a window that handle is null. MouseKeyFlags is separate and builds an
 * MK_* mask from the current key state.
 */
#include "platform/gui/WndServiceHost.h"

#include "platform/gui/KeyState.h"
#include "platform/gui/Screens.h"
#include "platform/gui/Win32UI.h"

namespace plat {

namespace {
constexpr DWORD kHoverDefault = 0xFFFFFFFF;
}  // namespace

HWND WndServiceHost::GetServiceHwnd() const { return wnd_ ? wnd_->GetSafeHwnd() : nullptr; }

RECT WndServiceHost::GetServiceWindowRect() const { return Win32UI::GetWindowRect(GetServiceHwnd()); }

RECT WndServiceHost::GetServiceClientRect() const { return Win32UI::GetClientRect(GetServiceHwnd()); }

POINT WndServiceHost::ClientToScreenOf(HWND hwnd, POINT p) const {
  plat::ClientToScreen(hwnd, &p);
  return p;
}

bool WndServiceHost::TrackMouseLeave() {
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = GetServiceHwnd();
  tme.dwHoverTime = kHoverDefault;
  // Without a window this returns false and no tracking is requested.
  return tme.hwndTrack != nullptr && plat::TrackMouseEvent(&tme);
}

void WndServiceHost::InvalidateServiceRect(const RECT& rect) {
  // FALSE leaves the background unerased.
  if (const HWND hwnd = GetServiceHwnd()) plat::InvalidateRect(hwnd, &rect, FALSE);
}

uint32_t MouseKeyFlags() {
  const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  uint32_t flags = 0;
  // With swapped buttons, VK_LBUTTON down sets MK_RBUTTON and VK_RBUTTON sets MK_LBUTTON, so the
  // mask names logical buttons.
  if (GetAsyncKeyState(static_cast<int>(VK_LBUTTON)) != 0) flags |= swapped ? MK_RBUTTON : MK_LBUTTON;
  if (GetAsyncKeyState(static_cast<int>(VK_RBUTTON)) != 0) flags |= swapped ? MK_LBUTTON : MK_RBUTTON;
  if (GetAsyncKeyState(static_cast<int>(VK_SHIFT)) != 0) flags |= MK_SHIFT;
  if (GetAsyncKeyState(static_cast<int>(VK_CONTROL)) != 0) flags |= MK_CONTROL;
  if (GetAsyncKeyState(static_cast<int>(VK_MBUTTON)) != 0) flags |= MK_MBUTTON;
  return flags;
}

}  // namespace plat
