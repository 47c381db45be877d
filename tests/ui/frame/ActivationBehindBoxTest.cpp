// A group activation that comes due while a confirmation box runs, through the Qt backend:
// the box keeps the activation and the keyboard, Return answers it and the montage behind it
// hears no key.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "platform/gui/Dialog.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WndLayer.h"
#include "runtime/AppRuntime.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TestGroups.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/YesNoDialog.h"
#include "ui/frame/groups/Group.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"

using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using plat::CWnd;
using plat::RECT;
using plat::WndLayer;

namespace {

// A montage's stand-in: a window the group activation gives the keyboard.
class KeyedMember : public CWnd, public GroupMember {
 public:
  int keys = 0;
  std::function<void()> onStep;
  int GetLinkOrder() override { return 1; }
  bool IsMemberActive() override { return false; }
  void FocusMember() override { SetFocus(); }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_KEYDOWN) ++keys;
    if (m == WM_APP + 1 && onStep) onStep();
    return CWnd::WindowProc(m, w, l);
  }
};

// The thread's queue and the toolkit's events, for the queued activations and their answers.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    nbtest::PumpPending();
    QCoreApplication::processEvents();
  }
}

// Return as the window system hands it: to the toolkit's focus in its active window.
void PressReturn() {
  QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
  ASSERT_NE(to, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(to, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
  QApplication::sendEvent(to, &release);
}

struct ActivationBehindBox : testing::Test {
  plat::WindowBackend* previous = nullptr;
  void SetUp() override {
    plat::GuiApplication::EnsureCreated();
    nbrt::AppRuntime::AttachMainThread();  // the group manager's task runs on this thread's strand
    plat::InstallPlatformServices(nullptr);
    previous = plat::CurrentBackend();
    plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  }
  void TearDown() override {
    nbui::controls::SetFormShownHook(nullptr);
    nbtest::TestGroups().Reset();
    plat::SetBackend(previous);
  }
};

TEST_F(ActivationBehindBox, AGroupActivationDueWhileABoxRunsLeavesTheKeyboardWithTheBox) {
  GroupManager& groups = nbtest::TestGroups();
  groups.Reset();
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{20, 20, 420, 320}, nullptr, 0));
  KeyedMember montage;
  ASSERT_TRUE(montage.CreateEx(0, nullptr, "montage", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &frame, 9));
  montage.SetGroup(groups.GetGroup(1));
  groups.SetFocusGroup(montage.GetGroup());
  // Without a box the activation gives the montage the keyboard.
  frame.SetFocus();
  Settle();
  ASSERT_TRUE(groups.ScheduleActivation());
  Settle();
  ASSERT_EQ(CWnd::GetFocus(), &montage);
  PressReturn();
  ASSERT_EQ(montage.keys, 1);

  // A confirmation opens; the window system has made it active when an activation of the
  // groups (the frame's, behind it) comes due.
  frame.SetFocus();
  Settle();
  plat::CDialog* box = nullptr;
  CWnd* activeWhenDue = nullptr;
  CWnd* focusTopWhenDue = nullptr;
  bool stillRunning = false;
  montage.onStep = [&] {
    Settle();  // the window system answers for the box
    EXPECT_TRUE(groups.ScheduleActivation());
    Settle();  // due inside the box's loop
    activeWhenDue = CWnd::FromHandle(WndLayer::Active());
    CWnd* focus = CWnd::FromHandle(WndLayer::Focus());
    focusTopWhenDue = focus ? focus->GetTopLevelParent() : nullptr;
    PressReturn();
    Settle();
    stillRunning = box && !box->ModalEnded();
    if (stillRunning) plat::EndModalDialogs();
  };
  nbui::controls::SetFormShownHook([&](nbui::controls::QVForm& f) {
    box = &f;
    montage.PostMessage(WM_APP + 1, 0, 0);
  });
  const int answer = nbui::controls::QVMessageBox("Send the order?", 4);
  EXPECT_EQ(activeWhenDue, box);
  EXPECT_EQ(focusTopWhenDue, box) << "the keyboard stays in the box";
  EXPECT_FALSE(stillRunning) << "Return did not reach the box";
  EXPECT_EQ(answer, 1) << "Return answers the box's default, Yes";
  EXPECT_EQ(montage.keys, 1) << "the montage heard no key";
  montage.SetGroup(nullptr);
  montage.DestroyWindow();
  frame.DestroyWindow();
}

constexpr UINT kStep = WM_APP + 2;

// A box that runs its step from inside its loop, then closes.
class StepBox : public plat::CDialog {
 public:
  StepBox(const plat::DialogTemplate* t, CWnd* owner, std::function<void()> step)
      : plat::CDialog(t, owner), step_(std::move(step)) {}
  BOOL OnInitDialog() override {
    PostMessage(kStep);
    return TRUE;
  }
  LRESULT OnStep(WPARAM, LPARAM) {
    Settle();  // the window system answers for the box
    step_();
    EndDialog(plat::IDOK);
    return 0;
  }

 private:
  std::function<void()> step_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StepBox, plat::CDialog)
  ON_MESSAGE(kStep, &StepBox::OnStep)
END_MESSAGE_MAP()

// A group activation comes due while boxes run (the layout restored at logon, behind a box
// inside a box). When the last box has closed, the trader has the keys in a window: the one
// the boxes give back the activation to keeps them; with none, the focus group takes them.
TEST_F(ActivationBehindBox, AGroupActivationDueWhileBoxesRunLeavesTheKeysInAWindowOnceTheyClose) {
  struct Case {
    const char* what;
    bool ownerStays;  // the outer box's owner (a ticket) is there when the boxes close
  };
  for (const Case& c : {Case{"the owner goes with the logon", false}, Case{"a ticket's box", true}}) {
    SCOPED_TRACE(c.what);
    GroupManager& groups = nbtest::TestGroups();
    groups.Reset();
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{20, 20, 420, 320}, nullptr, 0));
    KeyedMember montage;
    ASSERT_TRUE(montage.CreateEx(0, nullptr, "montage", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 100}, &frame, 9));
    montage.SetGroup(groups.GetGroup(1));
    groups.SetFocusGroup(montage.GetGroup());
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, RECT{440, 20, 640, 220}, nullptr, 0));
    CWnd field;
    ASSERT_TRUE(field.CreateEx(0, nullptr, "field", WS_CHILD | WS_VISIBLE, RECT{5, 5, 150, 30}, &owner, 7));
    field.SetFocus();
    Settle();

    plat::DialogTemplate t;
    t.title = "Box";
    t.items = {{"BUTTON", "OK", plat::IDOK, WS_VISIBLE | WS_TABSTOP | plat::BS_DEFPUSHBUTTON, 4, 20, 40, 14}};
    CWnd* focusAfterInner = nullptr;
    StepBox* outerBox = nullptr;
    StepBox outer(&t, &owner, [&] {
      StepBox inner(&t, outerBox, [&] {
        if (!c.ownerStays) owner.DestroyWindow();
        EXPECT_TRUE(groups.ScheduleActivation());
        Settle();  // due inside the inner box's loop
      });
      inner.DoModal();
      Settle();
      focusAfterInner = CWnd::GetFocus();
    });
    outerBox = &outer;
    EXPECT_EQ(outer.DoModal(), plat::IDOK);
    Settle();
    EXPECT_NE(focusAfterInner, &montage) << "no window behind the outer box took the keys";
    CWnd* focus = CWnd::GetFocus();
    if (c.ownerStays)
      EXPECT_TRUE(focus && focus->GetTopLevelParent() == &owner) << "the ticket keeps the keys it got back";
    else
      EXPECT_EQ(focus, &montage) << "the focus group takes the keys";
    montage.SetGroup(nullptr);
    montage.DestroyWindow();
    if (owner.m_hWnd) owner.DestroyWindow();
    frame.DestroyWindow();
  }
}

}  // namespace
