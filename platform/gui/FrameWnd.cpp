#include "platform/gui/FrameWnd.h"

namespace plat {

// The class library's "default" rectangle: the system places the window.
const CRect CFrameWnd::rectDefault(0, 0, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_SETFOCUS()
  ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent,
                       const char*, DWORD exStyle, void* context) {
  CRect r = rect;
  if (r.IsRectNull()) r = CRect(100, 100, 740, 580);
  return CreateEx(exStyle, className, windowName, style, r, parent, 0, context);
}

void CFrameWnd::SetActiveView(CWnd* view) { activeView_ = view ? view->m_hWnd : nullptr; }

void CFrameWnd::RecalcLayout(BOOL) {
  CWnd* view = GetActiveView();
  if (!view || view->GetParent() != this) return;
  CRect client;
  GetClientRect(&client);
  view->MoveWindow(&client);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  ShowWindow(cmdShow == -1 ? (IsIconic() ? SW_RESTORE : SW_SHOW) : cmdShow);
  BringWindowToTop();
}

void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnSetFocus(CWnd* old) {
  if (CWnd* view = GetActiveView()) {
    view->SetFocus();
  } else {
    CWnd::OnSetFocus(old);
  }
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

}  // namespace plat
