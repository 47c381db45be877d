#pragma once
// What the standard controls share: the font they draw with (WM_SETFONT / WM_GETFONT),
// notifications to the parent (WM_COMMAND with the control id and a code) and the colours
// asked of the parent before painting (WM_CTLCOLOR*), as the class library's controls do.
// Each control does its own work in DefWindowProc, so a derived class's message map sees
// every message first and reaches the control's behaviour through Default().
#include "platform/gui/DC.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/Wnd.h"

namespace plat {

class CControlWnd : public CWnd {
 public:
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The window that receives notifications: the parent, else the owner.
  CWnd* NotifyTarget() const;
  // WM_COMMAND (MAKEWPARAM(id, code), this window) to the notify target.
  void NotifyParent(UINT code);
  // Sends ctlColorMessage (wParam the DC, lParam this window) to the notify target and
  // answers the brush it returns, or `fallback` when it returns none.
  HBRUSH AskCtlColor(CDC& dc, UINT ctlColorMessage, HBRUSH fallback);
  // The font to draw with: the one set, else the default GUI font.
  CFont* DrawFont() const;

 private:
  HFONT font_ = nullptr;
};

}  // namespace plat
