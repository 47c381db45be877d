/*
 * Keeps a control's font and carries its messages to the parent or owner. The font accessors go
 * through window messages, so a derived class can intercept them before DefWindowProc stores or
 * answers the handle.
 */
#include "platform/gui/ControlWnd.h"

#include "platform/gui/GdiQt.h"

namespace plat {

void CControlWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? static_cast<HFONT>(*font) : nullptr), redraw);
}

CFont* CControlWnd::GetFont() const {
  return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(GetSafeHwnd(), WM_GETFONT, 0, 0)));
}

LRESULT CControlWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      // Only the handle is kept, so the font must outlive its use here; null brings back the
      // default in DrawFont.
      font_ = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the redraw flag.
      if (LOWORD(static_cast<uintptr_t>(lParam))) Invalidate();
      return 0;
    case WM_GETFONT:
      // Null while no font is set, even though DrawFont then draws with the default.
      return reinterpret_cast<LRESULT>(font_);
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

CWnd* CControlWnd::NotifyTarget() const { return GetParent() ? GetParent() : GetOwner(); }

void CControlWnd::NotifyParent(UINT code) {
  if (CWnd* target = NotifyTarget())
    target->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), static_cast<int>(code)),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

HBRUSH CControlWnd::AskCtlColor(CDC& dc, UINT ctlColorMessage, HBRUSH fallback) {
  CWnd* target = NotifyTarget();
  if (!target) return fallback;
  const LRESULT r = target->SendMessage(ctlColorMessage, reinterpret_cast<WPARAM>(&dc),
                                        reinterpret_cast<LPARAM>(m_hWnd));
  // A zero result means the target chose no brush.
  return r ? reinterpret_cast<HBRUSH>(r) : fallback;
}

CFont* CControlWnd::DrawFont() const {
  return font_ ? CFont::FromHandle(font_) : plat::DefaultGuiFont();
}

}  // namespace plat
