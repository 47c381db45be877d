#pragma once
// CFrameWnd: the class library's frame window, as far as the program's frames use it: a
// top-level window (the frames place and focus what they host themselves; none names an
// active view). Like the class library's frames it is allocated with new and deletes itself
// after its window is destroyed (PostNcDestroy).
#include "platform/gui/Wnd.h"

namespace plat {

class CFrameWnd : public CWnd {
 public:
  static const CRect rectDefault;

  BOOL Create(const char* className, const char* windowName, DWORD style = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* parent = nullptr, const char* menuName = nullptr,
              DWORD exStyle = 0, void* context = nullptr);

  // Shows the frame (SW_SHOW unless given) and brings it to the top.
  virtual void ActivateFrame(int cmdShow = -1);

 protected:
  void PostNcDestroy() override;
};

}  // namespace plat
