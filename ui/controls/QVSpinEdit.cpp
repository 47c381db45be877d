/*
 * Hides the caret after focus or a click, and turns the space key into OK.
 */
#include "ui/controls/QVSpinEdit.h"

using plat::CEdit;
using plat::HideCaret;
using plat::MSG;

namespace nbui::controls {

LRESULT QVSpinEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFOCUS || message == WM_LBUTTONDOWN) {
    // The base class goes first: the edit control creates and shows its caret there, so hiding it
    // earlier would have no effect.
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    HideCaret(m_hWnd);
    return result;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

BOOL QVSpaceForm::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
    OnOK();
    return TRUE;
  }
  return QVForm::PreTranslateMessage(msg);
}

}  // namespace nbui::controls
