/*
 * Checks CEdit first as a bare model with no window backend, then with a real Qt line or text edit
 * behind it. In both cases input reaches the edit's window procedure before anything changes, and
 * only what is passed on to the default handling alters text, selection and view. EditParent
 * gathers the notifications and answers the colour requests of its child edits. Tests that switch
 * the current backend save the old one, destroy their windows, and only then put it back.
 */
#include "platform/gui/Edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WindowBackend.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CBrush;
using plat::CDC;
using plat::CEdit;
using plat::CRect;
using plat::CWnd;
using plat::EM_GETLINECOUNT;
using plat::ES_AUTOVSCROLL;
using plat::ES_LOWERCASE;
using plat::ES_MULTILINE;
using plat::ES_NUMBER;
using plat::ES_READONLY;
using plat::ES_UPPERCASE;
using plat::ES_WANTRETURN;
using plat::MSG;

namespace {

// An edit whose WM_CHAR handler drops digits before the control sees them.
class NoDigitsEdit : public CEdit {
 public:
  // Holds each character that arrives, including the digits that are then dropped.
  std::vector<UINT> seen;

 protected:
  // Default() passes the message being handled on to the control. Returning without it leaves the
  // text as it was and sends the parent no notification.
  void OnChar(UINT ch, UINT rep, UINT flags) {
    seen.push_back(ch);
    if (ch >= '0' && ch <= '9') return;
    Default();
  }
  DECLARE_MESSAGE_MAP()
};

// OnChar is not a virtual override, so this map entry is what connects WM_CHAR to it.
BEGIN_MESSAGE_MAP(NoDigitsEdit, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

class EditParent : public CWnd {
 public:
  std::vector<UINT> codes;
  COLORREF textColour = RGB(0, 0, 255);
  CBrush back{RGB(255, 255, 200)};
  int ctlColorAsks = 0;

  // The notification code is in the high word of wParam. The control id in the low word is not
  // kept, so codes from several edits would share one list in order of arrival.
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    codes.push_back(HIWORD(wParam));
    return TRUE;
  }
  // The text colour goes back through the device context and the background through the returned
  // brush. The brush stays owned by the member, so its handle is good for as long as the parent
  // lives.
  HBRUSH OnCtlColor(CDC* dc, CWnd*, UINT) {
    ++ctlColorAsks;
    dc->SetTextColor(textColour);
    return back;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EditParent, CWnd)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

std::string Text(const CWnd& w) { return w.GetWindowTextString(); }

// Each code point goes out as a single WM_CHAR with a repeat count of 1. The messages are sent
// straight to the window procedure, so neither focus nor a message loop is needed.
void Chars(CWnd& w, const std::u32string& s) {
  for (char32_t c : s) w.SendMessage(WM_CHAR, c, 1);
}

class EditModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    plat::KeyState::Clear();  // what earlier tests' input left held
    saved_ = plat::CurrentBackend();
    plat::SetBackend(nullptr);  // the edit's own model, no Qt view
    ASSERT_TRUE(parent_.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  }
  // The parent is destroyed while the backend it was created under is still in place, and the
  // saved one returns after that.
  void TearDown() override {
    parent_.DestroyWindow();
    plat::SetBackend(saved_);
  }
  plat::WindowBackend* saved_ = nullptr;
  EditParent parent_;
};

TEST_F(EditModelTest, CharHandlerRejectsBeforeTheControlEdits) {
  NoDigitsEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | ES_UPPERCASE, CRect(0, 0, 100, 20), &parent_, 5));
  Chars(edit, U"a1b2");
  // OnChar records before it filters, hence four entries for two letters. The upper-casing belongs
  // to the default handling, so the handler still saw 'a' and 'b'.
  EXPECT_EQ(Text(edit), "AB");
  EXPECT_EQ(edit.seen.size(), 4u);
  // EN_UPDATE and EN_CHANGE for each accepted character only.
  EXPECT_EQ(std::count(parent_.codes.begin(), parent_.codes.end(), EN_CHANGE), 2);
  edit.DestroyWindow();
}

TEST_F(EditModelTest, SelectionCountsCodePoints) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD, CRect(0, 0, 100, 20), &parent_, 6));
  edit.SetWindowText("a\xF0\x9F\x93\x88" "bc");  // a, U+1F4C8 (one code point, two UTF-16 units), b, c
  edit.SetSel(1, 2);
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 2);
  // Typing replaces the selection, here the single code point from 1 to 2, so both of its UTF-16
  // units go together.
  Chars(edit, U"X");
  EXPECT_EQ(Text(edit), "aXbc");
  // An end of -1 stands for the end of the text, which is 4 in "aXbc".
  edit.SetSel(0, -1);
  edit.GetSel(s, e);
  EXPECT_EQ(e, 4);
  edit.SetSel(3, 1);  // reversed: ordered
  edit.GetSel(s, e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 3);
  // With 1 to 3 selected, backspace removes "Xb" as a whole and not just one character.
  edit.SendMessage(WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(Text(edit), "ac");
  edit.SendMessage(WM_KEYDOWN, VK_HOME, 1);
  edit.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
  EXPECT_EQ(Text(edit), "c");
  // Takes back only the last edit, the Delete of "a"; the earlier backspace stays done.
  EXPECT_TRUE(edit.Undo());
  EXPECT_EQ(Text(edit), "ac");
  edit.DestroyWindow();
}

TEST_F(EditModelTest, LimitReadOnlyNumberAndLowerCase) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | ES_LOWERCASE, CRect(0, 0, 100, 20), &parent_, 7));
  edit.LimitText(3);
  parent_.codes.clear();
  // Three characters fill the limit. The fourth is refused, and the parent hears EN_MAXTEXT as its
  // latest notification.
  Chars(edit, U"ABCD");
  EXPECT_EQ(Text(edit), "abc");
  EXPECT_EQ(parent_.codes.back(), static_cast<UINT>(EN_MAXTEXT));
  edit.SetSel(0, 1);
  // Removing the selected "a" leaves "bc", so the limit of 3 has room for one character and "YZ"
  // is dropped. The X stays a capital: ES_LOWERCASE acts on typed characters, not on text put in
  // by ReplaceSel.
  edit.ReplaceSel("XYZ");  // only one fits in place of the selection
  EXPECT_EQ(Text(edit), "Xbc");

  edit.SetReadOnly(TRUE);
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
  // Read-only blocks typing and backspace alike.
  Chars(edit, U"q");
  edit.SendMessage(WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(Text(edit), "Xbc");
  edit.DestroyWindow();

  CEdit number;
  ASSERT_TRUE(number.Create(WS_CHILD | ES_NUMBER, CRect(0, 0, 100, 20), &parent_, 8));
  // Characters that are not digits are skipped one by one, and the digits around them still go in.
  Chars(number, U"1a2-3");
  EXPECT_EQ(Text(number), "123");
  number.DestroyWindow();
}

TEST_F(EditModelTest, MultiLineKeepsCrLfBreaks) {
  CEdit note;
  ASSERT_TRUE(note.Create(WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, CRect(0, 0, 160, 60), &parent_, 9));
  // The '\r' that Enter produces is stored as "\r\n" and takes two positions: "ab" is at 0 and 1,
  // the break at 2 and 3, "cd" at 4 and 5.
  Chars(note, U"ab\rcd");
  EXPECT_EQ(Text(note), "ab\r\ncd");
  EXPECT_EQ(note.SendMessage(EM_GETLINECOUNT), 2);
  EXPECT_TRUE(note.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);  // Enter stays in the edit
  note.SendMessage(WM_KEYDOWN, VK_UP, 1);  // from the end of "cd" to the end of "ab"
  int s = 0, e = 0;
  note.GetSel(s, e);
  EXPECT_EQ(s, 2);
  note.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  // Down returns to the second line and Home goes to its start, position 4, just after the break.
  note.SendMessage(WM_KEYDOWN, VK_HOME, 1);
  note.GetSel(s, e);
  EXPECT_EQ(s, 4);
  note.SendMessage(WM_CHAR, VK_BACK, 1);  // the whole break goes at once
  EXPECT_EQ(Text(note), "abcd");
  note.DestroyWindow();
}

// The real QLineEdit under the Qt backend: keys go through the window procedure first.
TEST(EditQtTest, KeysPassThroughWindowProcBeforeTheLineEdit) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  EditParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 60), nullptr, 0));
  NoDigitsEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 25), &parent, 9));
  parent.ShowWindow(SW_SHOW);
  // WidgetOf gives the widget of the window; the line edit is a child inside it.
  auto* view = plat::QtWindowBackend::WidgetOf(edit)->findChild<QLineEdit*>();
  ASSERT_NE(view, nullptr);
  // With input methods on, composed text could reach the line edit without any key event, and so
  // without passing the window procedure.
  EXPECT_FALSE(view->testAttribute(Qt::WA_InputMethodEnabled));

  for (const char* s : {"x", "7", "y"}) {
    // Qt key codes for letters equal the capital's code, so the key is upper-cased while the
    // event's text keeps the character as typed.
    QKeyEvent press(QEvent::KeyPress, QChar::fromLatin1(s[0]).toUpper().unicode(), Qt::NoModifier,
                    QString::fromLatin1(s));
    QApplication::sendEvent(view, &press);
  }
  // The 7 reached the procedure but was dropped there, so it is missing from the edit's text and
  // from the view.
  EXPECT_EQ(edit.seen, (std::vector<UINT>{'x', '7', 'y'}));
  EXPECT_EQ(Text(edit), "xy");
  EXPECT_EQ(view->text(), QStringLiteral("xy"));
  EXPECT_EQ(view->cursorPosition(), 2);

  // Shift+Home selects back to the start; the selection shows in the line edit.
  QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ShiftModifier);
  QApplication::sendEvent(view, &home);
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(view->selectedText(), QStringLiteral("xy"));
  // The event above reported Shift as held; letting go of it here keeps later input from being
  // taken as shifted.
  ReleaseModifierKeys(view);

  // The parent's WM_CTLCOLOREDIT answer colours the line edit.
  view->repaint();
  // The number of requests depends on how often the view paints, so only that there was one is
  // checked.
  EXPECT_GT(parent.ctlColorAsks, 0);
  EXPECT_EQ(view->palette().color(QPalette::Base), QColor(255, 255, 200));
  EXPECT_EQ(view->palette().color(QPalette::Text), QColor(0, 0, 255));

  edit.DestroyWindow();
  parent.DestroyWindow();
  plat::SetBackend(saved);
}

// An edit that colours itself through the reflected WM_CTLCOLOREDIT.
class SelfColouredEdit : public CEdit {
 public:
  CBrush brush{RGB(20, 30, 40)};
  // Called on the edit itself by reflection. A brush returned here settles the colours, and the
  // parent's OnCtlColor is then not asked.
  HBRUSH CtlColor(CDC* dc, UINT) {
    dc->SetTextColor(RGB(250, 250, 0));
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SelfColouredEdit, CEdit)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST(EditQtTest, MultiLineViewMapsBreaksAndSelection) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  EditParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  CEdit note;
  ASSERT_TRUE(note.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(5, 5, 150, 80), &parent, 9));
  note.SetWindowText("first\r\nsecond");
  auto* view = plat::QtWindowBackend::WidgetOf(note)->findChild<QPlainTextEdit*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->toPlainText(), QStringLiteral("first\nsecond"));
  // The break is "\r\n" to the edit but a single "\n" to the Qt document, so positions after it
  // differ by one: 7 to 13 here is 6 to 12 in the view.
  note.SetSel(7, 13);  // "second", after the two positions of the break
  EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("second"));
  // The typed character replaces the selection in the edit and the view alike, and the break
  // before it survives in each one's own form.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(view, &key);
  EXPECT_EQ(Text(note), "first\r\nx");
  EXPECT_EQ(view->toPlainText(), QStringLiteral("first\nx"));
  note.DestroyWindow();
  parent.DestroyWindow();
  plat::SetBackend(saved);
}

TEST(EditQtTest, ReflectedCtlColorComesBeforeTheParents) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  EditParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 60), nullptr, 0));
  SelfColouredEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 25), &parent, 9));
  auto* view = plat::QtWindowBackend::WidgetOf(edit)->findChild<QLineEdit*>();
  ASSERT_NE(view, nullptr);
  // The parent is never shown and nothing is repainted, so the colours must already be in place
  // once Create returns.
  EXPECT_EQ(view->palette().color(QPalette::Base), QColor(20, 30, 40));
  EXPECT_EQ(view->palette().color(QPalette::Text), QColor(250, 250, 0));
  EXPECT_EQ(parent.ctlColorAsks, 0);
  edit.DestroyWindow();
  parent.DestroyWindow();
  plat::SetBackend(saved);
}

// Records the mouse messages its procedure sees, with the line edit's caret at that
// moment; swallows them (no DefWindowProc) while `swallow` is set.
class MouseEdit : public CEdit {
 public:
  std::vector<UINT> seen;
  // Filled in step with `seen`, or -1 without a view. Tests clear `seen` alone, so the indexes of
  // the two match only until the first clear.
  std::vector<int> viewCaretSeen;
  std::vector<UINT> preTranslated;
  std::function<void()> onButtonDown;  // runs before the default handling
  bool swallow = false;
  // Not owned; the fixture sets it once the edit has been created.
  QLineEdit* view = nullptr;

  BOOL PreTranslateMessage(MSG* msg) override {
    // Button messages run without a gap from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK: down, up and
    // double click for left, right and middle. WM_MOUSEMOVE lies just below that range and the
    // wheel just above it.
    if (msg->message == WM_MOUSEMOVE || (msg->message >= WM_LBUTTONDOWN && msg->message <= WM_MBUTTONDBLCLK))
      preTranslated.push_back(msg->message);
    return CEdit::PreTranslateMessage(msg);
  }

 protected:
  // Records first, then swallows or passes on, so the caret noted is the one from before the line
  // edit reacts.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)) {
      seen.push_back(message);
      viewCaretSeen.push_back(view ? view->cursorPosition() : -1);
      if (swallow) return 0;
      // The member is emptied before the call, so the function runs once, even if another press
      // arrives while it is running.
      if (message == WM_LBUTTONDOWN && onButtonDown) std::exchange(onButtonDown, nullptr)();
    }
    return CEdit::WindowProc(message, wParam, lParam);
  }
};

class EditMouseQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::GuiApplication::EnsureCreated();
    saved_ = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
    ASSERT_TRUE(parent_.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 140), nullptr, 0));
    ASSERT_TRUE(edit_.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 190, 25), &parent_, 9));
    // A second edit that can hold the focus, so that a click on the first can be seen to take it
    // or not.
    ASSERT_TRUE(other_.Create(WS_CHILD | WS_VISIBLE, CRect(5, 30, 190, 50), &parent_, 10));
    parent_.ShowWindow(SW_SHOW);
    edit_.view = plat::QtWindowBackend::WidgetOf(edit_)->findChild<QLineEdit*>();
    ASSERT_NE(edit_.view, nullptr);
    edit_.SetWindowText("hello world");
  }
  void TearDown() override {
    edit_.DestroyWindow();
    other_.DestroyWindow();
    parent_.DestroyWindow();
    plat::SetBackend(saved_);
  }
  // The view's point of a character boundary.
  QPoint At(int pos) {
    // Walks along the middle of the view from the left and returns the first point that Qt maps to
    // this position. If there is none, the test is marked failed and the left edge is returned so
    // that it can go on.
    const int y = edit_.view->height() / 2;
    for (int x = 0; x < edit_.view->width(); ++x)
      if (edit_.view->cursorPositionAt(QPoint(x, y)) == pos) return QPoint(x, y);
    ADD_FAILURE() << "no point for " << pos;
    return QPoint(0, y);
  }
  // A real Qt mouse event on a widget of the edit, as the window system delivers it.
  void Send(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
    // The global point is the local one mapped to the top-level window, plus that window's place
    // on the screen.
    const QPoint global = w->mapTo(w->window(), local) + w->window()->geometry().topLeft();
    QMouseEvent e(type, QPointF(local), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void Click(QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    // `held` describes the buttons after the event: a press includes its own button, a release no
    // longer does.
    Send(edit_.view, QEvent::MouseButtonPress, p, button, button);
    Send(edit_.view, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
  }
  std::pair<int, int> Sel() {
    int s = 0, e = 0;
    edit_.GetSel(s, e);
    return {s, e};
  }

  plat::WindowBackend* saved_ = nullptr;
  EditParent parent_;
  MouseEdit edit_;
  CEdit other_;
};

TEST_F(EditMouseQtTest, ProcedureSeesRealClicksBeforeTheLineEdit) {
  other_.SetFocus();
  edit_.SetSel(0, 0);
  Click(At(5));
  EXPECT_EQ(edit_.seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(edit_.viewCaretSeen.front(), 0);  // the line edit had not moved yet
  EXPECT_EQ(Sel(), std::make_pair(5, 5));     // it did once the press was passed on
  EXPECT_EQ(CWnd::GetFocus(), &edit_);

  // Double click: press, release, double click, release; the word is selected.
  edit_.seen.clear();
  edit_.preTranslated.clear();
  const QPoint word = At(2);
  Click(word);
  // Qt sends a double click in place of the second press, so only one full click comes before it.
  Send(edit_.view, QEvent::MouseButtonDblClick, word, Qt::LeftButton, Qt::LeftButton);
  Send(edit_.view, QEvent::MouseButtonRelease, word, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(edit_.seen,
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  // Position 2 is inside "hello", so the word selected is 0 to 5, without the space.
  EXPECT_EQ(Sel(), std::make_pair(0, 5));
  EXPECT_EQ(edit_.preTranslated, edit_.seen);  // pre-translated as queued input is

  // A drag selects through WM_MOUSEMOVE; a hover move reaches the procedure too.
  edit_.seen.clear();
  Send(edit_.view, QEvent::MouseButtonPress, At(6), Qt::LeftButton, Qt::LeftButton);
  Send(edit_.view, QEvent::MouseMove, At(11), Qt::NoButton, Qt::LeftButton);
  Send(edit_.view, QEvent::MouseButtonRelease, At(11), Qt::LeftButton, Qt::NoButton);
  // No button is held here, so this move must leave the dragged selection of "world", 6 to 11, as
  // it is.
  Send(edit_.view, QEvent::MouseMove, At(1), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(edit_.seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_MOUSEMOVE}));
  EXPECT_EQ(Sel(), std::make_pair(6, 11));

  // Mouse input dispatched while the handler runs (a nested loop) leaves the press
  // pending for its own default handling.
  edit_.SetSel(0, 0);
  // (Far from the double click, which a near press would make a triple click.)
  edit_.onButtonDown = [this] { Send(edit_.view, QEvent::MouseMove, At(3), Qt::NoButton, Qt::NoButton); };
  Click(At(10));
  // The caret follows the press at 10 and not the nested move at 3.
  EXPECT_EQ(Sel(), std::make_pair(10, 10));

  edit_.seen.clear();
  Click(At(3), Qt::RightButton);
  Click(At(3), Qt::MiddleButton);
  EXPECT_EQ(edit_.seen, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP}));
}

TEST_F(EditMouseQtTest, ProcedureCanSwallowClicksAndDrags) {
  other_.SetFocus();
  edit_.SetSel(0, 0);
  edit_.swallow = true;
  Click(At(5));
  Send(edit_.view, QEvent::MouseButtonPress, At(2), Qt::LeftButton, Qt::LeftButton);
  Send(edit_.view, QEvent::MouseMove, At(9), Qt::NoButton, Qt::LeftButton);
  Send(edit_.view, QEvent::MouseButtonRelease, At(9), Qt::LeftButton, Qt::NoButton);
  // Press and release of the click, then press, move and release of the drag: swallowed messages
  // still pass through the procedure.
  EXPECT_EQ(edit_.seen.size(), 5u);
  EXPECT_EQ(Sel(), std::make_pair(0, 0));  // the line edit never saw them
  EXPECT_EQ(edit_.view->cursorPosition(), 0);
  EXPECT_EQ(CWnd::GetFocus(), &other_);  // nor took the focus
  // Messages sent by code still do nothing to the view.
  edit_.swallow = false;
  edit_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 5));
  EXPECT_EQ(Sel(), std::make_pair(0, 0));
}

// A click in a multi-line edit lands on its viewport; it is routed the same way.
TEST(EditQtTest, MultiLineClicksGoThroughTheProcedure) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  EditParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  MouseEdit note;
  ASSERT_TRUE(note.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(5, 5, 150, 80), &parent, 9));
  parent.ShowWindow(SW_SHOW);
  note.SetWindowText("first\r\nsecond");
  auto* view = plat::QtWindowBackend::WidgetOf(note)->findChild<QPlainTextEdit*>();
  ASSERT_NE(view, nullptr);
  QTextCursor c = view->textCursor();
  c.setPosition(9);  // "se|cond" in the document
  // cursorRect works in viewport coordinates, which is why the events below go to the viewport and
  // not to the text edit itself.
  const QPoint p = view->cursorRect(c).center();
  note.SetSel(0, 0);
  // The swallowed round comes first, while the caret is still at the 0 set above; the second round
  // then moves it.
  for (bool swallow : {true, false}) {
    note.swallow = swallow;
    note.seen.clear();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const QPoint global = view->viewport()->mapTo(view->window(), p) + view->window()->geometry().topLeft();
      QMouseEvent e(t, QPointF(p), QPointF(global), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(view->viewport(), &e);
    }
    EXPECT_EQ(note.seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    int s = 0, e = 0;
    note.GetSel(s, e);
    // Document position 9 lies after "sec". The edit counts one more for the break, which makes it
    // 10.
    EXPECT_EQ(s, swallow ? 0 : 10) << swallow;  // two positions for the break
    EXPECT_EQ(e, s);
  }
  note.DestroyWindow();
  parent.DestroyWindow();
  plat::SetBackend(saved);
}

// An edit whose window goes away in its own button-down handler, before and after the
// default handling: the rest of the click finds no window and nothing breaks.
class ClosingEdit : public CEdit {
 public:
  // Chooses whether the window is destroyed before the default handling, which is then skipped, or
  // after it.
  bool passOn = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_LBUTTONDOWN) return CEdit::WindowProc(message, wParam, lParam);
    if (!passOn) {
      DestroyWindow();
      return 0;
    }
    // The result is taken before the window goes. The C++ object outlives DestroyWindow, so
    // returning from here is still valid.
    const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
    DestroyWindow();
    return r;
  }
};

TEST(EditQtTest, WindowDestroyedByItsOwnClick) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  EditParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 200, 60), nullptr, 0));
  parent.ShowWindow(SW_SHOW);
  for (bool passOn : {false, true}) {
    // On the heap, so that the edit object can be deleted between the press and the release.
    auto edit = std::make_unique<ClosingEdit>();
    edit->passOn = passOn;
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 25), &parent, 9));
    // A QPointer turns null when its widget is deleted, so the checks on it below tell whether the
    // view still exists.
    QPointer<QLineEdit> view = plat::QtWindowBackend::WidgetOf(*edit)->findChild<QLineEdit*>();
    ASSERT_TRUE(view);
    const QPoint local(10, 5);
    const QPoint global = view->mapTo(view->window(), local) + view->window()->geometry().topLeft();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_EQ(edit->GetSafeHwnd(), nullptr) << passOn;
    edit.reset();
    // The widget may outlive its edit for a while; if so, the release arrives with no edit object
    // behind it.
    if (view) {
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), Qt::LeftButton,
                          Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(view, &release);
    }
    // Deferred deletions normally wait for the event loop, which does not run here, so they are
    // carried out by hand before checking that the view is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(view) << passOn;
  }
  parent.DestroyWindow();
  plat::SetBackend(saved);
}

}  // namespace
