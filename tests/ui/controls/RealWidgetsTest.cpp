// Controls over the real window layer (offscreen Qt): the caret-less spin edit, the form the
// space bar confirms, the upper-case fold inserting what was typed, and a popup menu that
// opens without taking the focus from an edit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/gui/Dialog.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/NBPopupMenu.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/QVSpinEdit.h"

using plat::BS_AUTOCHECKBOX;
using plat::CEdit;
using plat::CRect;
using plat::CWnd;
using plat::DialogTemplate;
using plat::MSG;

using nbui::controls::NBPopupMenu;
using nbui::controls::QVEditValidateCharArrayAllowed;
using nbui::controls::QVEditValidateCharArrayNotAllowed;
using nbui::controls::QVSpaceForm;
using nbui::controls::QVSpinEdit;

namespace {

// Joins the template registered in the space bar test to the form made from it.
constexpr UINT kSpaceFormTemplate = 29011;

struct RealWidgetsTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  void TearDown() override { host.DestroyWindow(); }
  CWnd host;
};

TEST_F(RealWidgetsTest, SpinEditNeverShowsACaret) {
  QVSpinEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &host, 3));
  EXPECT_TRUE(edit.CaretShown());
  edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_FALSE(edit.CaretShown());
  // The caret is switched on again so that the focus message alone has to hide it; otherwise the
  // click above would already satisfy the check.
  edit.SetCaretShown(true);
  edit.SendMessage(WM_SETFOCUS);
  EXPECT_FALSE(edit.CaretShown());
  edit.DestroyWindow();
}

// The Qt backend for one test; the others run without a backend.
struct QtBackendScope {
  // The application has to exist before its backend can be taken from the instance.
  QtBackendScope() {
    plat::GuiApplication::EnsureCreated();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  }
  ~QtBackendScope() { plat::SetBackend(saved); }
  // This initializer runs before the constructor body, so it holds the backend that was active
  // before the switch, and the destructor puts that one back.
  plat::WindowBackend* saved = plat::CurrentBackend();
};

// A real click on the line edit reaches the spin edit's procedure: focused, caret hidden.
TEST_F(RealWidgetsTest, SpinEditHidesTheCaretOnARealClick) {
  QtBackendScope qt;
  // The fixture's host was created before the backend changed, so the test makes a top window of
  // its own under Qt.
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CEdit other;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 80, 60), &top, 4));
  QVSpinEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &top, 3));
  // The widget of the spin edit wraps a line edit, and that inner widget is what a user's mouse
  // would hit.
  auto* view = plat::QtWindowBackend::WidgetOf(edit)->findChild<QLineEdit*>();
  ASSERT_NE(view, nullptr);
  // Focus is parked on another edit first, so the click on the spin edit is a real change of
  // focus.
  other.SetFocus();
  EXPECT_TRUE(edit.CaretShown());
  const QPoint local(5, 5);
  // A mouse event carries a local and a global position. The global one is the point mapped to the
  // top-level widget plus that widget's place on the screen.
  const QPoint global = view->mapTo(view->window(), local) + view->window()->geometry().topLeft();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers before it returns, so the checks can follow without running the event loop.
  QApplication::sendEvent(view, &press);
  EXPECT_EQ(CWnd::GetFocus(), &edit);
  EXPECT_FALSE(edit.CaretShown());
  // Already focused: only the button-down handler hides it again.
  edit.SetCaretShown(true);
  QMouseEvent again(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view, &again);
  EXPECT_FALSE(edit.CaretShown());
  edit.DestroyWindow();
  other.DestroyWindow();
  top.DestroyWindow();
}

TEST_F(RealWidgetsTest, UpperCaseSetInsertsTheLetterAsTyped) {
  QVEditValidateCharArrayAllowed edit("ABC");
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &host, 3));
  // The set holds capitals only. 'a' passes because it is compared as 'A', but it is inserted in
  // lower case; 'd' folds to 'D', which is not in the set, and is dropped.
  edit.SendMessage(WM_CHAR, 'a', 1);
  edit.SendMessage(WM_CHAR, 'd', 1);
  EXPECT_EQ(edit.GetWindowTextString(), "a");
  edit.DestroyWindow();
}

TEST_F(RealWidgetsTest, SpaceConfirmsTheForm) {
  DialogTemplate t;
  t.style = WS_POPUP;
  t.cx = 100;
  t.cy = 50;
  t.items = {{"BUTTON", "Highlight", 1201, WS_TABSTOP | BS_AUTOCHECKBOX, 5, 5, 80, 10}};
  plat::RegisterDialogTemplate(kSpaceFormTemplate, t);
  // Counting replaces the usual handling of OK, so the form stays open and can be given a second
  // key.
  struct Form : QVSpaceForm {
    using QVSpaceForm::QVSpaceForm;
    int oks = 0;
    void OnOK() override { ++oks; }
  } form(kSpaceFormTemplate, nullptr);
  ASSERT_TRUE(form.Create(kSpaceFormTemplate));
  CWnd* box = form.GetDlgItem(1201);
  ASSERT_NE(box, nullptr);
  MSG msg{};
  // The key is addressed to the check box, which would normally toggle on the space bar; the form
  // has to catch it before the box does.
  msg.hwnd = box->GetSafeHwnd();
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_SPACE;
  EXPECT_TRUE(form.PreTranslateMessage(&msg));
  EXPECT_EQ(form.oks, 1);
  msg.wParam = 'A';
  form.PreTranslateMessage(&msg);
  EXPECT_EQ(form.oks, 1) << "other keys as in any form";
  form.DestroyWindow();
}

// Shared by both backends. A failed assertion leaves only this function, and the calling test goes
// on.
void PopupKeepsTheFocus(CWnd& host) {
  QVEditValidateCharArrayNotAllowed edit("");
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 80, 30), &host, 3));
  edit.SetFocus();
  CWnd* before = CWnd::GetFocus();
  // Checked first so that the comparison at the end cannot pass merely because nothing had the
  // focus either time.
  EXPECT_EQ(before, &edit);
  NBPopupMenu menu(14);
  menu.AppendItem(0, "One", 1);
  menu.Open(20, 40, &host, false, nullptr);
  ASSERT_NE(menu.GetSafeHwnd(), nullptr);
  // Activation and focus changes may be waiting in the event queue; they are delivered here,
  // before the focus is read again.
  QApplication::processEvents();
  EXPECT_EQ(CWnd::GetFocus(), before);
  menu.DestroyWindow();
  edit.DestroyWindow();
}

TEST_F(RealWidgetsTest, PopupOpensWithoutTakingTheFocus) {
  PopupKeepsTheFocus(host);
  // The same with real widgets, where showing a window may activate it.
  QtBackendScope qt;
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  PopupKeepsTheFocus(top);
  top.DestroyWindow();
}

}  // namespace
