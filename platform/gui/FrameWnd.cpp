/*
 * Creates and shows frame windows through the base window's calls, settling a default rectangle
 * and show command on the way.
 */
#include "platform/gui/FrameWnd.h"

namespace plat {

// The class library's "default" rectangle: the system places the window.
const CRect CFrameWnd::rectDefault(0, 0, 0, 0);

BOOL CFrameWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                       const char*, DWORD exStyle, void* context) {
  CRect r = rect;
  // An all-zero rectangle, such as rectDefault, becomes 640 by 480 at (100, 100).
  if (r.IsRectNull()) r = CRect(100, 100, 740, 580);
  return CreateEx(exStyle, className, windowName, style, r, parent, 0, context);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  // SW_SHOW would leave a minimised frame minimised, hence SW_RESTORE.
  ShowWindow(cmdShow == -1 ? (IsIconic() ? SW_RESTORE : SW_SHOW) : cmdShow);
  BringWindowToTop();
}

void CFrameWnd::PostNcDestroy() { delete this; }

}  // namespace plat
