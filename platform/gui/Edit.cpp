/*
 * Implements an edit control whose text, selection, undo state and limit live in CEdit::Impl, with
 * a Qt widget laid over the window as its view. Messages reach CEdit::DefWindowProc, which changes
 * this model; SyncView then pushes text and selection to the view, and the view's own selection
 * changes come back through FromView. Keys the view receives become window messages, and mouse
 * events pass the window procedure before the view may handle them. Model positions count code
 * points, so they are converted on the way to and from Qt. Without the Qt backend the same model
 * is drawn by Impl::Paint.
 */
#include "platform/gui/Edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <algorithm>
#include <limits>
#include <utility>

#include "platform/gui/GdiQt.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/QtKeyMap.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WindowInput.h"

namespace plat {

namespace {

// Counted in code points. EM_LIMITTEXT replaces it, and Replace applies it; text set by WM_SETTEXT
// is not cut to it.
constexpr UINT kDefaultLimit = 30000;

std::u32string ToCodePoints(const QString& s) {
  std::u32string out;
  for (char32_t c : s.toUcs4()) out.push_back(c);
  return out;
}
QString FromCodePoints(const std::u32string& s) {
  return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
}
std::string Utf8(const std::u32string& s) { return FromCodePoints(s).toStdString(); }

// QLineEdit positions count UTF-16 units; ours count code points.
int ToUnits(const std::u32string& s, int cp) {
  // For "a", U+1F600, "b" and cp 2 the sum is 1 + 2 = 3. A cp beyond the end stops at the full
  // length.
  int units = 0;
  for (int i = 0; i < cp && i < static_cast<int>(s.size()); ++i) units += s[static_cast<size_t>(i)] > 0xFFFF ? 2 : 1;
  return units;
}
// The inverse of ToUnits. A unit position inside a surrogate pair is rounded up to the code point
// behind it: for U+1F600 alone, units 1 gives index 1.
int ToCodePointIndex(const std::u32string& s, int units) {
  int cp = 0, u = 0;
  while (cp < static_cast<int>(s.size()) && u < units) {
    u += s[static_cast<size_t>(cp)] > 0xFFFF ? 2 : 1;
    ++cp;
  }
  return cp;
}

bool IsWordChar(char32_t c) { return QChar::isLetterOrNumber(c) || c == U'_'; }

// Checks both bounds itself, so callers may pass any index, such as caret - 2 with the caret at 0.
bool IsCrLfAt(const std::u32string& s, int i) {
  return i >= 0 && i + 1 < static_cast<int>(s.size()) && s[static_cast<size_t>(i)] == U'\r' &&
         s[static_cast<size_t>(i) + 1] == U'\n';
}

// A multi-line edit keeps "\r\n" line breaks (two positions, as Windows counts them);
// its Qt document has one '\n' there.
QString DocText(const std::u32string& s) {
  QString q = FromCodePoints(s);
  // The pairs must go first: with the lone '\r' replaced before them, each "\r\n" would turn into
  // two line breaks.
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return q;
}
// In "a\r\nb" position 3, before the 'b', becomes 2. Position 2, between '\r' and '\n', becomes 1,
// the same as the position before the pair.
int ToDocPos(const std::u32string& s, int cp) {
  int pos = 0;
  for (int i = 0; i < cp && i < static_cast<int>(s.size()); ++i) {
    if (IsCrLfAt(s, i)) continue;  // counted with its '\n'
    pos += s[static_cast<size_t>(i)] > 0xFFFF ? 2 : 1;
  }
  return pos;
}
int FromDocPos(const std::u32string& s, int docPos) {
  int pos = 0, i = 0;
  const int n = static_cast<int>(s.size());
  while (i < n && pos < docPos) {
    if (IsCrLfAt(s, i)) {
      i += 2;
      pos += 1;
      continue;
    }
    pos += s[static_cast<size_t>(i)] > 0xFFFF ? 2 : 1;
    ++i;
  }
  return i;
}

// A key event of a control's Qt view, given to the window procedure instead.
void DispatchToWindow(CWnd* wnd, QKeyEvent* e) {
  plat::KeyInput key;
  key.down = e->type() == QEvent::KeyPress;
  key.vk = plat::VirtualKeyFromQtKey(e->key(), e->modifiers() & Qt::KeypadModifier, e->nativeScanCode());
  key.scanCode = plat::ScanCodeFromNative(e->nativeScanCode());
  key.autoRepeat = e->isAutoRepeat();
  key.shift = e->modifiers() & Qt::ShiftModifier;
  key.control = e->modifiers() & Qt::ControlModifier;
  key.alt = e->modifiers() & Qt::AltModifier;
  key.text = e->text().toStdU16String();
  // A Qt key without a virtual-key code is dropped here, together with its text.
  if (!key.vk) return;
  plat::WindowInput::DispatchKey(wnd, key);
}

// What an edit's view does not handle itself: its keys (when pre-translation did not consume
// them) go to the window procedure, shortcut overrides are taken, input methods ignored.
bool TakeEditViewEvent(CWnd* edit, QEvent* e) {
  const QEvent::Type t = e->type();
  // Answering true keeps the key from the Qt base class, which would otherwise edit its own text
  // while the model stayed as it was. Once the edit is detached, the key is just swallowed.
  if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
    if (edit) DispatchToWindow(edit, static_cast<QKeyEvent*>(e));
    return true;
  }
  // An accepted override makes Qt deliver the key as an ordinary press to this view instead of
  // firing a shortcut bound to it.
  if (t == QEvent::ShortcutOverride) {
    e->accept();
    return true;
  }
  return t == QEvent::InputMethod;
}

}  // namespace

// The QLineEdit that shows an edit: its keys go to the window procedure instead.
class EditView : public QLineEdit {
 public:
  EditView(CEdit& edit, QWidget* parent) : QLineEdit(parent), edit_(&edit) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Qt's menu, text dragging and drops would change the view's text without passing through
    // Impl, and the next SyncView would put the old text back.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    setFrame(false);
    setFocusPolicy(Qt::TabFocus);  // a click focuses through the window procedure
    setMouseTracking(true);
    // At QLineEdit's default of 32767 units a longer text would be truncated in the view, and
    // SyncView would find the two different on every call.
    setMaxLength(std::numeric_limits<int>::max());  // the limit is the edit's own
  }
  // Called by ~CEdit. The widget belongs to its Qt parent and can outlive the edit, which is why
  // the handlers here test edit_ before using it.
  void Detach() { edit_ = nullptr; }
  CEdit* Edit() const { return edit_; }

 protected:
  bool event(QEvent* e) override { return TakeEditViewEvent(edit_, e) || QLineEdit::event(e); }
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (edit_) plat::QtWindowBackend::FocusedFromNative(*edit_);
  }
  void paintEvent(QPaintEvent* e) override;

 private:
  CEdit* edit_;
};

// The view of a multi-line edit.
class MultiEditView : public QPlainTextEdit {
 public:
  MultiEditView(CEdit& edit, QWidget* parent) : QPlainTextEdit(parent), edit_(&edit) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::TabFocus);
    // A QPlainTextEdit gets its mouse events on the viewport, so tracking is set there; AttachView
    // hangs the mouse router on the same widget.
    viewport()->setMouseTracking(true);
    setTabChangesFocus(true);
  }
  void Detach() { edit_ = nullptr; }

 protected:
  bool event(QEvent* e) override { return TakeEditViewEvent(edit_, e) || QPlainTextEdit::event(e); }
  void focusInEvent(QFocusEvent* e) override {
    QPlainTextEdit::focusInEvent(e);
    if (edit_) plat::QtWindowBackend::FocusedFromNative(*edit_);
  }
  void paintEvent(QPaintEvent* e) override;

 private:
  CEdit* edit_;
};

// The edit's model and its tie to the Qt view. The anchor is the fixed end of the selection and
// the caret the moving one, so either may be the larger; both are code point indexes from 0 to
// Size(). At most one of view and multi is set, chosen by ES_MULTILINE in AttachView, and both
// stay null without the Qt backend.
struct CEdit::Impl {
  CEdit& self;
  std::u32string text;
  int anchor = 0;  // selection: [min(anchor, caret), max(anchor, caret))
  int caret = 0;
  UINT limit = kDefaultLimit;
  bool modified = false;
  // One level of undo. EM_UNDO swaps it with the text and leaves canUndo set, so a second undo
  // brings back what the first one took away.
  std::u32string undoText;
  bool canUndo = false;
  // Zero means that none was set; ES_PASSWORD alone then masks with '*' in Paint.
  char32_t passwordChar = 0;
  UINT marginLeft = 1, marginRight = 1;
  QPointer<EditView> view;
  QPointer<MultiEditView> multi;
  // Set while SyncView writes to the view. Setting the text or cursor makes Qt emit selection
  // signals midway, and without this flag FromView would overwrite anchor and caret with those
  // half-finished positions.
  bool syncing = false;
  // The colours last put into the view's palette. CLR_INVALID matches no real colour and so makes
  // ApplyColours set them again.
  COLORREF viewText = CLR_INVALID, viewBack = CLR_INVALID;
  bool caretHidden = false;
  // The real mouse event being dispatched as `pendingKind`, until DefWindowProc passes it
  // on to the view.
  class MouseRouter;
  QPointer<MouseRouter> router;
  // Belongs to Qt and is valid only during MouseRouter::eventFilter. PassMouse clears it when it
  // takes the event, so one event is handed on once.
  QMouseEvent* pendingMouse = nullptr;
  UINT pendingKind = 0;
  QPointer<QObject> pendingTarget;
  // A hidden caret is drawn zero pixels wide.
  void ApplyCaret() {
    if (!view) return;
    struct CaretlessStyle : QProxyStyle {
      int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        return m == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(m, o, w);
      }
    };
    // One style object serves all edits with a hidden caret. QWidget::setStyle does not take
    // ownership, so it has to outlive the views and is kept until the program ends.
    static CaretlessStyle* caretless = new CaretlessStyle();
    view->setStyle(caretHidden ? static_cast<QStyle*>(caretless) : QApplication::style());
    view->update();
  }

  explicit Impl(CEdit& e) : self(e) {}

  int SelMin() const { return std::min(anchor, caret); }
  int SelMax() const { return std::max(anchor, caret); }
  int Size() const { return static_cast<int>(text.size()); }

  void Clamp() {
    anchor = std::clamp(anchor, 0, Size());
    caret = std::clamp(caret, 0, Size());
  }

  // Pushes text and selection into the Qt view.
  bool Multi() const { return (self.GetStyle() & ES_MULTILINE) != 0; }

  void SyncView() {
    if (multi) {
      syncing = true;
      const QString q = DocText(text);
      // Equal text is left alone, since setPlainText would rebuild the whole document on each
      // caret move. The text goes in before the cursor, because the new positions may not exist in
      // the old document.
      if (multi->toPlainText() != q) multi->setPlainText(q);
      QTextCursor c = multi->textCursor();
      // The first call puts both ends of the cursor at the anchor, and the second moves just the
      // caret end, so a backwards selection keeps its caret at the front.
      c.setPosition(ToDocPos(text, anchor));
      c.setPosition(ToDocPos(text, caret), QTextCursor::KeepAnchor);
      multi->setTextCursor(c);
      syncing = false;
      return;
    }
    if (!view) return;
    syncing = true;
    const QString q = FromCodePoints(text);
    if (view->text() != q) view->setText(q);
    if (anchor == caret) {
      view->setCursorPosition(ToUnits(text, caret));
    } else {
      const int a = ToUnits(text, anchor), c = ToUnits(text, caret);
      // The length is negative when the caret lies before the anchor: anchor 5 and caret 2 give
      // setSelection(5, -3), which leaves Qt's cursor at 2.
      view->setSelection(a, c - a);
    }
    syncing = false;
  }

  // Reads mouse selection back from the view.
  void FromView() {
    if (syncing) return;
    if (multi) {
      const QTextCursor c = multi->textCursor();
      anchor = FromDocPos(text, c.anchor());
      caret = FromDocPos(text, c.position());
      return;
    }
    if (!view) return;
    if (view->hasSelectedText()) {
      const int start = view->selectionStart();
      const int len = static_cast<int>(view->selectedText().size());
      const int cursor = view->cursorPosition();
      // The anchor is the end away from the cursor: start 2 and length 3 give anchor 5 with the
      // cursor at 2, and anchor 2 with the cursor at 5.
      const int a = cursor == start ? start + len : start;
      anchor = ToCodePointIndex(text, a);
      caret = ToCodePointIndex(text, cursor);
    } else {
      anchor = caret = ToCodePointIndex(text, view->cursorPosition());
    }
  }

  // Common end of every change of text. The caller has already set text, anchor and caret; the
  // window's stored text and the view follow, and the parent is notified last, so a handler that
  // reads the edit sees the finished change.
  void TextChanged(bool notify) {
    modified = true;
    // The base class is called by name to store the window text. Sending WM_SETTEXT instead would
    // come back to CEdit::DefWindowProc, which resets the selection and calls TextChanged again,
    // without end.
    self.CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Utf8(text).c_str()));
    SyncView();
    self.Invalidate(FALSE);
    if (notify) {
      self.NotifyParent(EN_UPDATE);
      self.NotifyParent(EN_CHANGE);
    }
  }

  // Has to run before the change, as it copies the text as it stands. The selection is not kept;
  // an undo puts the caret at the end of the text.
  void RememberUndo() {
    undoText = text;
    canUndo = true;
  }

  // Replaces the selection; false (and EN_MAXTEXT) when the limit leaves no room.
  bool Replace(std::u32string insert, bool notify) {
    // The selected part gives its place back: with limit 10, ten characters and three of them
    // selected, room is 10 - (10 - 3) = 3. An insert of five is then cut to three, and EN_MAXTEXT
    // follows the change notifications.
    const int room = static_cast<int>(limit) - (Size() - (SelMax() - SelMin()));
    bool cut = false;
    if (static_cast<int>(insert.size()) > room) {
      insert.resize(static_cast<size_t>(std::max(0, room)));
      cut = true;
    }
    if (cut && insert.empty()) {
      self.NotifyParent(EN_MAXTEXT);
      return false;
    }
    const int at = SelMin();
    text.replace(static_cast<size_t>(at), static_cast<size_t>(SelMax() - at), insert);
    anchor = caret = at + static_cast<int>(insert.size());
    TextChanged(notify);
    if (cut) self.NotifyParent(EN_MAXTEXT);
    return true;
  }

  std::u32string Selected() const {
    return text.substr(static_cast<size_t>(SelMin()), static_cast<size_t>(SelMax() - SelMin()));
  }

  void SetClipboard(const std::u32string& s) {
    if (auto* cb = QGuiApplication::clipboard()) cb->setText(FromCodePoints(s));
  }

  // Skips separators first and then the word before them. In "ab, cd" this goes from 6 to 4, and
  // from 4 to 0.
  int WordLeft(int from) const {
    int i = from;
    while (i > 0 && !IsWordChar(text[static_cast<size_t>(i - 1)])) --i;
    while (i > 0 && IsWordChar(text[static_cast<size_t>(i - 1)])) --i;
    return i;
  }
  // Skips the rest of the word and then the separators, so it stops at the start of the next word:
  // in "ab, cd" from 0 to 4.
  int WordRight(int from) const {
    int i = from;
    while (i < Size() && IsWordChar(text[static_cast<size_t>(i)])) ++i;
    while (i < Size() && !IsWordChar(text[static_cast<size_t>(i)])) ++i;
    return i;
  }

  // Start and end (before its "\r\n") of the line holding position i.
  int LineStart(int i) const {
    i = std::clamp(i, 0, Size());
    while (i > 0 && text[static_cast<size_t>(i - 1)] != U'\n') --i;
    return i;
  }
  int LineEnd(int i) const {
    i = std::clamp(i, 0, Size());
    while (i < Size() && !IsCrLfAt(text, i)) ++i;
    return i;
  }

  // The target may lie outside the text: Left at position 0 asks for -1 and stays at 0. With
  // extend the anchor keeps its place and the selection grows or shrinks.
  void MoveCaret(int to, bool extend) {
    caret = std::clamp(to, 0, Size());
    if (!extend) anchor = caret;
    SyncView();
    self.Invalidate(FALSE);
  }

  bool ReadOnly() const { return (self.GetStyle() & ES_READONLY) != 0; }

  // Takes the keys that make no character. Typed text, Backspace and the Ctrl letters arrive as
  // WM_CHAR and go to OnChar.
  void OnKeyDown(UINT vk) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (vk) {
      case VK_LEFT:
        // Without Shift a selection just collapses, Left to its start and Right to its end.
        // Otherwise the caret steps one character or word, and a "\r\n" counts as a single step.
        if (!shift && anchor != caret) MoveCaret(SelMin(), false);
        else MoveCaret(ctrl ? WordLeft(caret) : caret - (IsCrLfAt(text, caret - 2) ? 2 : 1), shift);
        break;
      case VK_RIGHT:
        if (!shift && anchor != caret) MoveCaret(SelMax(), false);
        else MoveCaret(ctrl ? WordRight(caret) : caret + (IsCrLfAt(text, caret) ? 2 : 1), shift);
        break;
      case VK_HOME: MoveCaret(Multi() && !ctrl ? LineStart(caret) : 0, shift); break;
      case VK_END: MoveCaret(Multi() && !ctrl ? LineEnd(caret) : Size(), shift); break;
      case VK_UP:
      case VK_DOWN: {
        if (!Multi()) break;
        // Keeps the column where the other line is long enough. In "abc\r\nd" Down from 3 has
        // column 3, end 3 and next 5, and the target is min(5 + 3, 6) = 6. Up from there has
        // column 1 and goes to 1.
        const int start = LineStart(caret), column = caret - start;
        int target = caret;
        if (vk == VK_UP) {
          if (start == 0) break;
          // start lies just behind a "\r\n", so start - 2 is the end of the line above.
          const int prev = LineStart(start - 2);
          target = std::min(prev + column, LineEnd(prev));
        } else {
          const int end = LineEnd(caret);
          if (end >= Size()) break;
          const int next = end + 2;
          target = std::min(next + column, LineEnd(next));
        }
        MoveCaret(target, shift);
        break;
      }
      case VK_DELETE:
        if (shift) {
          self.Cut();
        } else if (!ReadOnly()) {
          if (anchor == caret) {
            if (caret >= Size()) break;
            // With no selection, moving the caret while the anchor stays selects the next
            // character or the whole line break, which Replace then removes.
            caret = caret + (IsCrLfAt(text, caret) ? 2 : 1);
          }
          RememberUndo();
          Replace({}, true);
        }
        break;
      case VK_INSERT:
        if (ctrl) self.Copy();
        else if (shift) self.Paste();
        break;
      default: break;
    }
  }

  void OnChar(UINT ch) {
    switch (ch) {
      case 0x01: anchor = 0; caret = Size(); SyncView(); self.Invalidate(FALSE); return;  // Ctrl+A
      case 0x03: self.Copy(); return;                                                     // Ctrl+C
      case 0x16: self.Paste(); return;                                                    // Ctrl+V
      case 0x18: self.Cut(); return;                                                      // Ctrl+X
      case 0x1A: self.Undo(); return;                                                     // Ctrl+Z
      case VK_BACK:
        if (ReadOnly()) return;
        if (anchor == caret) {
          if (caret == 0) return;
          // Selects backwards what is to be removed. In "a\r\nb" with the caret at 3 the anchor
          // becomes 1, so both halves of the line break go together.
          anchor = caret - (IsCrLfAt(text, caret - 2) ? 2 : 1);
        }
        RememberUndo();
        Replace({}, true);
        return;
      default: break;
    }
    // A line break is stored as the pair, matching what the position helpers expect. In a
    // read-only or single-line edit Enter falls through to the control character test below and
    // does nothing.
    if (ch == '\r' && Multi() && !ReadOnly()) {
      RememberUndo();
      Replace(U"\r\n", true);
      return;
    }
    if (ch < 0x20 || ch == 0x7F) return;  // Enter, Tab, Esc and other controls insert nothing
    if (ReadOnly()) {
      MessageBeep(0);
      return;
    }
    char32_t c = static_cast<char32_t>(ch);
    if ((self.GetStyle() & ES_NUMBER) && !(c >= U'0' && c <= U'9')) {
      MessageBeep(0);
      return;
    }
    if (self.GetStyle() & ES_UPPERCASE) c = QChar::toUpper(c);
    else if (self.GetStyle() & ES_LOWERCASE) c = QChar::toLower(c);
    RememberUndo();
    if (!Replace(std::u32string(1, c), true)) MessageBeep(0);
  }

  // Runs from the views' paintEvent. It asks through AskCtlColor with a scratch memory context,
  // reads the text and background colours back from that context and carries them into the view's
  // palette.
  void ApplyColours() {
    if (!view && !multi) return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(self.DrawFont());
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    // A disabled or read-only edit asks with WM_CTLCOLORSTATIC, as Windows does, so a parent
    // answering just WM_CTLCOLOREDIT does not colour it.
    const bool grey = !self.IsWindowEnabled() || ReadOnly();
    dc.SetBkColor(GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    HBRUSH brush = self.AskCtlColor(dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, nullptr);
    const COLORREF textColour = dc.GetTextColor();
    COLORREF back = dc.GetBkColor();
    if (brush) {
      const CBrush* b = CBrush::FromHandle(brush);
      // The palette takes one plain colour here, so just a solid brush replaces the context's
      // background colour.
      if (b->Style() == BS_SOLID) back = b->Color();
    }
    // Needed because this runs during painting: setting a palette schedules another repaint, and
    // doing that each time would keep the view repainting forever.
    if (textColour == viewText && back == viewBack) return;
    viewText = textColour;
    viewBack = back;
    QWidget* w = view ? static_cast<QWidget*>(view) : static_cast<QWidget*>(multi);
    QPalette p = w->palette();
    p.setColor(QPalette::Text, plat::QtColor(textColour));
    p.setColor(QPalette::Base, plat::QtColor(back));
    p.setColor(QPalette::Window, plat::QtColor(back));
    w->setPalette(p);
  }

  // Carries style bits, font, margins and masking over to whichever view exists. The view does not
  // watch the window's style, so code that changes one of these has to call this again.
  void ApplyStyle() {
    const DWORD style = self.GetStyle();
    if (multi) {
      multi->setReadOnly((style & ES_READONLY) != 0);
      multi->setFont(plat::QtFont(*self.DrawFont()));
      multi->setLineWrapMode((style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      multi->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      multi->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
      return;
    }
    if (!view) return;
    view->setReadOnly((style & ES_READONLY) != 0);
    view->setAlignment((style & ES_RIGHT) ? Qt::AlignRight | Qt::AlignVCenter
                       : (style & ES_CENTER) ? Qt::AlignHCenter | Qt::AlignVCenter
                                             : Qt::AlignLeft | Qt::AlignVCenter);
    // Qt masks with a character of its own, so passwordChar merely switches masking on here; Paint
    // draws the character itself.
    view->setEchoMode((style & ES_PASSWORD) || passwordChar ? QLineEdit::Password : QLineEdit::Normal);
    view->setFont(plat::QtFont(*self.DrawFont()));
    view->setTextMargins(static_cast<int>(marginLeft), 0, static_cast<int>(marginRight), 0);
  }

  // Under the Qt backend: a QLineEdit over the whole window.
  void AttachView() {
    // Without the Qt backend both view pointers stay null, and the edit works from the model
    // alone, drawn by Paint.
    if (!dynamic_cast<plat::QtWindowBackend*>(plat::CurrentBackend())) return;
    QWidget* host = plat::QtWindowBackend::WidgetOf(self);
    if (!host) return;
    if (Multi()) {
      // The host widget owns the view and deletes it with itself; the QPointer then turns null,
      // which the other methods test for.
      multi = new MultiEditView(self, host);
      multi->setGeometry(host->rect());
      // Focus given to the host widget goes on to the view, where the keys are picked up.
      host->setFocusProxy(multi);
      host->installEventFilter(new ResizeFollower(multi, host));
      AttachRouter(multi->viewport());
      QObject::connect(multi, &QPlainTextEdit::selectionChanged, multi, [this] { FromView(); });
      QObject::connect(multi, &QPlainTextEdit::cursorPositionChanged, multi, [this] { FromView(); });
      ApplyStyle();
      ApplyColours();
      SyncView();
      multi->show();
      return;
    }
    view = new EditView(self, host);
    view->setGeometry(host->rect());
    host->setFocusProxy(view);
    host->installEventFilter(new ResizeFollower(view, host));
    AttachRouter(view);
    QObject::connect(view, &QLineEdit::selectionChanged, view, [this] { FromView(); });
    QObject::connect(view, &QLineEdit::cursorPositionChanged, view, [this] { FromView(); });
    // Style, colours, caret and text are set before show, so the view is complete when it first
    // appears.
    ApplyStyle();
    ApplyColours();
    ApplyCaret();
    SyncView();
    view->show();
  }

  // Keeps the view as large as its host. It is a child of the host and answers false, so the host
  // still handles its own resize; the view may be deleted first, hence the QPointer.
  class ResizeFollower : public QObject {
   public:
    ResizeFollower(QWidget* view, QObject* parent) : QObject(parent), view_(view) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
      if (e->type() == QEvent::Resize && view_)
        view_->setGeometry(QRect(QPoint(0, 0), static_cast<QResizeEvent*>(e)->size()));
      (void)watched;
      return false;
    }

   private:
    QPointer<QWidget> view_;
  };

  // Mouse events of the view go to the window procedure first, as for every other
  // window; Qt gets one only when it reaches DefWindowProc (PassMouse).
  class MouseRouter : public QObject {
   public:
    // A child of the watched widget, so it can outlive the Impl it points to; ~CEdit calls Detach
    // for that case.
    MouseRouter(Impl& d, QObject* watched) : QObject(watched), d_(&d) { watched->installEventFilter(this); }
    void Detach() { d_ = nullptr; }
    // True while PassMouse sends the event to the view. Without it this filter would catch that
    // event too and send it round through the window procedure again.
    bool delivering = false;

    bool eventFilter(QObject* watched, QEvent* e) override {
      const QEvent::Type t = e->type();
      if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick &&
          t != QEvent::MouseMove)
        return false;
      if (delivering) return false;  // passed on by the window procedure
      auto* me = static_cast<QMouseEvent*>(e);
      const UINT kind = plat::QtWindowBackend::MouseMessage(*me);
      if (d_ && !kind) return false;  // other buttons stay Qt's
      // Handled either way: an unaccepted event would climb to the window's own widget.
      e->accept();
      if (!d_) return true;  // the edit is gone: nothing to hand it to
      // A handler may run a nested loop that dispatches more of them: the outer one
      // stays pending for its own DefWindowProc.
      QMouseEvent* const outerMouse = d_->pendingMouse;
      const UINT outerKind = d_->pendingKind;
      const QPointer<QObject> outerTarget = d_->pendingTarget;
      d_->pendingMouse = me;
      d_->pendingKind = kind;
      d_->pendingTarget = watched;
      // The dispatch runs handlers that may destroy the view or the edit. The outer event's values
      // are put back only when the router is still there and still attached.
      const QPointer<MouseRouter> alive(this);
      plat::QtWindowBackend::DispatchMouse(d_->self, *me);
      if (alive && d_) {
        d_->pendingMouse = outerMouse;
        d_->pendingKind = outerKind;
        d_->pendingTarget = outerTarget;
      }
      return true;
    }

   private:
    Impl* d_;
  };

  void AttachRouter(QObject* watched) { router = new MouseRouter(*this, watched); }

  // Lets the view handle the mouse event being dispatched, once, when this message is it.
  // A button press the view takes focuses the edit first, as a click on a Qt widget would.
  void PassMouse(UINT message) {
    // A mouse message sent by code has no Qt event behind it, or does not match the kind being
    // dispatched, and so moves nothing in the view.
    if (!pendingMouse || message != pendingKind || !router || !pendingTarget) return;
    // Taken out before SetFocus and sendEvent, as both can run further messages: another pass
    // through DefWindowProc then finds null and does not deliver the event twice.
    QMouseEvent* e = std::exchange(pendingMouse, nullptr);
    const QPointer<QObject> target = pendingTarget;
    if (e->type() == QEvent::MouseButtonPress && CWnd::GetFocus() != &self) self.SetFocus();
    // Focus handlers have run inside SetFocus and may have taken the view away, so both pointers
    // are looked at again.
    if (!router || !target) return;
    // After sendEvent just this local copy is used, not the member, because handling the event may
    // have removed the router.
    const QPointer<MouseRouter> r = router;
    r->delivering = true;
    QCoreApplication::sendEvent(target, e);
    if (r) r->delivering = false;
  }

  void Paint() {
    // Made before the test below, so that the paint is begun and ended even when a view covers the
    // window.
    CPaintDC dc(&self);
    if (view || multi) return;  // the view paints itself
    CRect client;
    self.GetClientRect(&client);
    dc.SelectObject(self.DrawFont());
    const bool grey = !self.IsWindowEnabled() || ReadOnly();
    dc.SetTextColor(GetSysColor(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    dc.SetBkColor(GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    HBRUSH brush = self.AskCtlColor(dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                    GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    dc.FillRect(&client, CBrush::FromHandle(brush));
    // Masking puts one mask character for each code point, and passwordChar goes before the '*' of
    // ES_PASSWORD. The model's own text is left as it is.
    std::u32string shown = text;
    if (passwordChar || (self.GetStyle() & ES_PASSWORD))
      shown.assign(text.size(), passwordChar ? passwordChar : U'*');
    dc.SetBkMode(TRANSPARENT);
    CRect r = client;
    r.left += static_cast<LONG>(marginLeft);
    r.right -= static_cast<LONG>(marginRight);
    dc.DrawText(Utf8(shown).c_str(), &r,
                Multi() ? DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS : DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
};

// The colours are asked for at every paint, so a parent that changes its answer needs just a
// repaint of the edit.
void EditView::paintEvent(QPaintEvent* e) {
  if (edit_ && edit_->impl_) edit_->impl_->ApplyColours();
  QLineEdit::paintEvent(e);
}

void MultiEditView::paintEvent(QPaintEvent* e) {
  if (edit_ && edit_->impl_) edit_->impl_->ApplyColours();
  QPlainTextEdit::paintEvent(e);
}

CEdit::CEdit() : impl_(std::make_unique<Impl>(*this)) {}

// Widgets that died first have left their QPointer null; those still alive are told that the edit
// is gone, and stay with their Qt parent.
CEdit::~CEdit() {
  if (impl_->router) impl_->router->Detach();
  if (impl_->view) impl_->view->Detach();
  if (impl_->multi) impl_->multi->Detach();
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("EDIT", "", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  ::SendMessage(GetSafeHwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
// Unlike EM_SETSEL this keeps the direction: (5, 2) leaves the caret at 2, where SetSel(5, 2) puts
// it at 5. A negative value means the end of the text.
void CEdit::SetSelWithCaret(int anchor, int caret) {
  Impl& d = *impl_;
  d.anchor = anchor < 0 ? d.Size() : anchor;
  d.caret = caret < 0 ? d.Size() : caret;
  d.Clamp();
  d.SyncView();
  Invalidate(FALSE);
}
void CEdit::SetCaretShown(bool shown) {
  impl_->caretHidden = !shown;
  impl_->ApplyCaret();
}
bool CEdit::CaretShown() const { return !impl_->caretHidden; }
BOOL HideCaret(HWND hwnd) {
  auto* edit = dynamic_cast<CEdit*>(CWnd::FromHandle(hwnd));
  // A handle that does not lead to an edit answers FALSE and changes nothing.
  if (!edit) return FALSE;
  edit->SetCaretShown(false);
  return TRUE;
}
void CEdit::GetAnchorAndCaret(int& anchor, int& caret) const {
  anchor = impl_->anchor;
  caret = impl_->caret;
}
void CEdit::ReplaceSel(const char* text, BOOL canUndo) {
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}
void CEdit::LimitText(int maxChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(::SendMessage(GetSafeHwnd(), EM_GETLIMITTEXT, 0, 0)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
void CEdit::SetMargins(UINT left, UINT right) {
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(left, right));
}

// Wrappers such as Undo, Cut and LimitText just send the message handled here, so code that sends
// the raw message gets the same behaviour.
LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  Impl& d = *impl_;
  switch (message) {
    case WM_SETTEXT: {
      // The text is read as UTF-8, and a null pointer sets an empty text.
      d.text = ToCodePoints(QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""));
      d.anchor = d.caret = 0;
      d.canUndo = false;
      d.TextChanged(true);
      // Must follow TextChanged, which sets the flag: text set by the program does not count as
      // modified. A parent handling EN_CHANGE during the call still sees it set.
      d.modified = false;
      return TRUE;
    }
    case WM_CREATE:
      // The text given at creation is taken over before AttachView, whose SyncView shows it.
      // TextChanged is not involved, so the parent gets no EN_CHANGE for it.
      d.text = ToCodePoints(QString::fromStdString(GetWindowTextString()));
      d.anchor = d.caret = 0;
      d.AttachView();
      return 0;
    case WM_CHAR:
      d.OnChar(static_cast<UINT>(wParam));
      return 0;
    case WM_KEYDOWN:
      d.OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_GETDLGCODE:
      // Enter belongs to a multi-line edit only with ES_WANTRETURN; otherwise it is the dialog's.
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL |
             ((d.Multi() && (GetStyle() & ES_WANTRETURN)) ? DLGC_WANTALLKEYS : 0);
    // One more than the number of "\r\n" pairs: "a\r\nb\r\n" has 3 lines, the last of them empty.
    case EM_GETLINECOUNT: {
      int lines = 1;
      for (int i = 0; i + 1 < d.Size(); ++i) lines += IsCrLfAt(d.text, i) ? 1 : 0;
      return d.Multi() ? lines : 1;
    }
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(d.SelMin());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(d.SelMax());
      // The packed answer holds 16 bits for each end and is capped at 65535; the exact positions
      // go out through the pointers.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min(d.SelMin(), 0xFFFF)),
                                           static_cast<WORD>(std::min(d.SelMax(), 0xFFFF))));
    }
    case EM_SETSEL: {
      // The start was widened into WPARAM, so it is narrowed back as a signed value for the -1
      // test to work. A start of -1 drops the selection at the caret, and a negative end means the
      // end of the text: (0, -1) selects everything.
      int start = static_cast<int>(static_cast<intptr_t>(wParam)), end = static_cast<int>(lParam);
      if (start == -1) {
        d.anchor = d.caret;
      } else {
        if (end < 0) end = d.Size();
        d.anchor = start;
        d.caret = end;
        if (d.anchor > d.caret) std::swap(d.anchor, d.caret);
      }
      d.Clamp();
      d.SyncView();
      Invalidate(FALSE);
      return 0;
    }
    case EM_SCROLLCARET:
      return TRUE;
    case EM_REPLACESEL: {
      if (wParam) d.RememberUndo();
      d.Replace(ToCodePoints(QString::fromUtf8(lParam ? reinterpret_cast<const char*>(lParam) : "")), true);
      return 0;
    }
    case EM_LIMITTEXT:
      // Zero asks for the largest limit, one below the highest int, which still fits the signed
      // arithmetic in Replace.
      d.limit = wParam ? static_cast<UINT>(wParam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return d.limit;
    case EM_SETREADONLY:
      // The style bit is the only record of the state: ReadOnly() reads it on each use, and
      // ApplyStyle passes it on to the view.
      ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
      d.ApplyStyle();
      Invalidate();
      return TRUE;
    case EM_GETMODIFY:
      return d.modified;
    case EM_SETMODIFY:
      d.modified = wParam != 0;
      return 0;
    case EM_CANUNDO:
      return d.canUndo;
    case EM_UNDO:
    case WM_UNDO: {
      if (!d.canUndo) return FALSE;
      std::swap(d.text, d.undoText);
      d.anchor = d.caret = d.Size();
      d.TextChanged(true);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
      d.canUndo = false;
      d.undoText.clear();
      return 0;
    case EM_SETPASSWORDCHAR:
      d.passwordChar = static_cast<char32_t>(wParam);
      d.ApplyStyle();
      Invalidate();
      return 0;
    case EM_GETPASSWORDCHAR:
      return static_cast<LRESULT>(d.passwordChar);
    case EM_SETMARGINS:
      // The left margin is in the low word and the right one in the high word. Each is taken only
      // with its flag, so one can be set while the other keeps its value.
      if (wParam & EC_LEFTMARGIN) d.marginLeft = LOWORD(static_cast<uintptr_t>(lParam));
      if (wParam & EC_RIGHTMARGIN) d.marginRight = HIWORD(static_cast<uintptr_t>(lParam));
      d.ApplyStyle();
      return 0;
    case EM_GETMARGINS:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(d.marginLeft), static_cast<WORD>(d.marginRight)));
    case EM_POSFROMCHAR: {
      const int i = static_cast<int>(wParam);
      // Size() itself is valid and gives the place behind the last character.
      if (i < 0 || i > d.Size()) return -1;
      const QFontMetricsF fm(plat::QtFont(*DrawFont()));
      const int x = static_cast<int>(d.marginLeft) +
                    static_cast<int>(std::lround(fm.horizontalAdvance(FromCodePoints(d.text.substr(0, static_cast<size_t>(i))))));
      CRect client;
      GetClientRect(&client);
      // Centres one line in the client area: height 24 with a 16 pixel font gives 4, and a font
      // taller than the window gives 0.
      const int y = std::max<LONG>(0, (client.Height() - plat::FontMetrics(*DrawFont()).tmHeight) / 2);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    case EM_CHARFROMPOS: {
      const int x = GET_X_LPARAM(lParam) - static_cast<int>(d.marginLeft);
      const QFontMetricsF fm(plat::QtFont(*DrawFont()));
      int best = 0;
      // Measures each prefix, and the last one that fits wins. With widths 0, 7 and 14 an x of 10
      // gives index 1; the half pixel allows for fractional widths.
      for (int i = 0; i <= d.Size(); ++i) {
        const double w = fm.horizontalAdvance(FromCodePoints(d.text.substr(0, static_cast<size_t>(i))));
        if (w <= x + 0.5) best = i;
      }
      return best;
    }
    case WM_CUT:
      if (d.ReadOnly() || d.anchor == d.caret) return 0;
      // Copied first, because Replace removes the selection.
      d.SetClipboard(d.Selected());
      d.RememberUndo();
      d.Replace({}, true);
      return 0;
    case WM_COPY:
      if (d.anchor != d.caret && !(GetStyle() & ES_PASSWORD) && !d.passwordChar) d.SetClipboard(d.Selected());
      return 0;
    case WM_CLEAR:
      if (d.ReadOnly() || d.anchor == d.caret) return 0;
      d.RememberUndo();
      d.Replace({}, true);
      return 0;
    case WM_PASTE: {
      if (d.ReadOnly()) return 0;
      QClipboard* cb = QGuiApplication::clipboard();
      if (!cb) return 0;
      QString s = cb->text();
      s = s.left(s.indexOf(QLatin1Char('\n')) < 0 ? s.size() : s.indexOf(QLatin1Char('\n')));
      s.remove(QLatin1Char('\r'));
      // Converting a whole string can lengthen it, as "ß" becomes "SS", so this comes before
      // Replace measures the text against the limit.
      if (GetStyle() & ES_UPPERCASE) s = s.toUpper();
      if (GetStyle() & ES_LOWERCASE) s = s.toLower();
      d.RememberUndo();
      d.Replace(ToCodePoints(s), true);
      return 0;
    }
    case WM_SETFOCUS: {
      // The base class goes first, so the parent is notified after the focus change has been
      // handled.
      const LRESULT r = CControlWnd::DefWindowProc(message, wParam, lParam);
      NotifyParent(EN_SETFOCUS);
      return r;
    }
    case WM_KILLFOCUS: {
      const LRESULT r = CControlWnd::DefWindowProc(message, wParam, lParam);
      NotifyParent(EN_KILLFOCUS);
      return r;
    }
    case WM_SETFONT: {
      const LRESULT r = CControlWnd::DefWindowProc(message, wParam, lParam);
      // ApplyStyle reads the font through DrawFont, so the base class must have taken the new one
      // before.
      d.ApplyStyle();
      return r;
    }
    case WM_ENABLE:
      // Enabling changes which colours apply. Forgetting the old ones makes the next paint set
      // them anew, and update() just schedules that paint, so it comes after the base class has
      // handled the message.
      d.viewText = d.viewBack = CLR_INVALID;
      if (d.view) d.view->update();
      if (d.multi) d.multi->viewport()->update();
      return CControlWnd::DefWindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // Reached when no earlier handler kept the message, which lets a handler withhold a click
      // from the view by not passing it on.
      d.PassMouse(message);
      return CControlWnd::DefWindowProc(message, wParam, lParam);
    case WM_PAINT:
      d.Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as done: Paint fills the whole client area itself, or the view
      // covers it.
      return 1;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

}  // namespace plat
