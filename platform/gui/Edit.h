#pragma once
// The edit control, single-line or multi-line (ES_MULTILINE, "\r\n" line breaks). The
// text, the selection (in code points), the limit, the case and number styles, read-only
// and the EN_ notifications are kept here and worked in DefWindowProc, so every key
// reaches the window procedure (and a derived class's WM_KEYDOWN / WM_CHAR handlers)
// before it edits anything. Under the Qt backend a QLineEdit (a QPlainTextEdit when
// multi-line) shows the text and the selection and takes mouse selection; it never edits
// on its own, and input methods are off so nothing bypasses the character handlers.
#include <string>

#include "platform/gui/ControlWnd.h"

namespace plat {

class EditView;
class MultiEditView;

class CEdit : public CControlWnd {
 public:
  CEdit();
  ~CEdit() override;

  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Selection in code points; end -1 means the end of the text, start -1 removes it.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  // A selection with its caret at either end (code points; -1 is the text length), and
  // both ends read back: the caret is where keys move from.
  void SetSelWithCaret(int anchor, int caret);
  void GetAnchorAndCaret(int& anchor, int& caret) const;
  // The text caret shown or hidden (HideCaret of an edit window hides it).
  void SetCaretShown(bool shown);
  bool CaretShown() const;
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  void LimitText(int maxChars = 0);
  void SetLimitText(UINT maxChars) { LimitText(static_cast<int>(maxChars)); }
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  BOOL Undo();
  void Cut();
  void Copy();
  void Paste();
  void SetMargins(UINT left, UINT right);

  struct Impl;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend struct Impl;
  friend class EditView;
  friend class MultiEditView;
  std::unique_ptr<Impl> impl_;
};

// The caret of an edit window; FALSE for other windows.
BOOL HideCaret(HWND hwnd);

}  // namespace plat
