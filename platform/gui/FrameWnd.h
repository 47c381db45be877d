#pragma once
// CFrameWnd: the class library's frame window, as far as the program's frames use it: a
// top-level window that keeps an active view sized to its client area and gives it the
// focus. Like the class library's frames it is allocated with new and deletes itself after
// its window is destroyed (PostNcDestroy).
#include "platform/gui/Wnd.h"

namespace plat {

class CFrameWnd : public CWnd {
 public:
  static const CRect rectDefault;

  BOOL Create(const char* className, const char* windowName, DWORD style = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* parent = nullptr, const char* menuName = nullptr,
              DWORD exStyle = 0, void* context = nullptr);

  CWnd* GetActiveView() const { return CWnd::FromHandle(activeView_); }
  void SetActiveView(CWnd* view);
  // Sizes the active view to the client area.
  virtual void RecalcLayout(BOOL notify = TRUE);
  // Shows the frame (SW_SHOW unless given) and brings it to the top.
  virtual void ActivateFrame(int cmdShow = -1);

 protected:
  void PostNcDestroy() override;
  void OnSetFocus(CWnd* old);
  void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  HWND activeView_ = nullptr;
};

}  // namespace plat
