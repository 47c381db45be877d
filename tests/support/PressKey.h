#pragma once
// A key pressed on a window as the message loop would hand it over: a WM_KEYDOWN for the
// window given to its PreTranslateMessage, which answers whether it took the key.
#include "platform/gui/Wnd.h"

namespace nbtest {

inline BOOL PressKey(plat::CWnd& wnd, UINT vk) {
  plat::MSG m{};
  m.hwnd = wnd.GetSafeHwnd();
  m.message = WM_KEYDOWN;
  m.wParam = vk;
  return wnd.PreTranslateMessage(&m);
}

}  // namespace nbtest
