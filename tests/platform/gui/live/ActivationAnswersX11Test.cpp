// Activation on an X server of the test's own, with no window manager: the toolkit asks the
// server to focus a window, and the server's answer comes back a round trip later.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Wnd.h"

#include "tests/support/QtBackendOnDisplay.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef FocusIn  // the toolkit's event of that name is meant below

using plat::BS_DEFPUSHBUTTON;
using plat::CDialog;
using plat::CEdit;
using plat::CRect;
using plat::CWnd;
using plat::DialogTemplate;
using plat::IDCANCEL;
using plat::IDYES;
using plat::QtWindowBackend;

namespace {

constexpr int kLimitMs = 10000;  // only reached when something is broken

// A server of this process alone, so that no window manager takes part; made before the
// toolkit connects, and left to end with the process.
bool OwnDisplay() {
  static const bool ok = [] {
    static auto* server = new nbtest::XvfbServer;
    return server->Start(800, 600, 24) && ::setenv("DISPLAY", server->Name().c_str(), 1) == 0;
  }();
  return ok;
}

// A top-level window that counts its activations.
class TopWnd : public CWnd {
 public:
  int activations = 0;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_ACTIVATE && LOWORD(w) != WA_INACTIVE) ++activations;
    return CWnd::WindowProc(m, w, l);
  }
};

// Runs `act` once, when the toolkit hears that the window has the keyboard and before it
// makes the window its active one.
class BeforeFocusIn : public QObject {
 public:
  BeforeFocusIn(std::function<QWindow*()> window, std::function<void()> act)
      : window_(std::move(window)), act_(std::move(act)) {
    qApp->installEventFilter(this);
  }
  BeforeFocusIn(QWindow* window, std::function<void()> act)
      : BeforeFocusIn([window] { return window; }, std::move(act)) {}
  ~BeforeFocusIn() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::FocusIn && act_ && watched->isWindowType() && watched == window_())
      std::exchange(act_, nullptr)();
    return false;
  }

 private:
  std::function<QWindow*()> window_;
  std::function<void()> act_;
};

constexpr UINT kAnswer = WM_APP + 1;

// A confirmation box answered Yes from inside its loop; it notes whose it was.
class ConfirmBox : public CDialog {
 public:
  explicit ConfirmBox(const DialogTemplate* t) : CDialog(t, nullptr) {}
  CWnd* owner = nullptr;
  BOOL OnInitDialog() override {
    PostMessage(kAnswer);
    return TRUE;
  }
  LRESULT OnAnswer(WPARAM, LPARAM) {
    owner = GetOwner();
    EndDialog(IDYES);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ConfirmBox, CDialog)
  ON_MESSAGE(kAnswer, &ConfirmBox::OnAnswer)
END_MESSAGE_MAP()

// A box that, when the window system's answer for it comes, has the program make another
// window active behind it first (a deferred activation of its own), then is answered Yes.
class HeldBox : public CDialog {
 public:
  HeldBox(const DialogTemplate* t, std::function<void()> behind) : CDialog(t, nullptr), behind_(std::move(behind)) {}
  CWnd* activeWhenAnswered = nullptr;
  BOOL OnInitDialog() override {
    answer_ = std::make_unique<BeforeFocusIn>(
        [this]() -> QWindow* {
          QWidget* w = QtWindowBackend::WidgetOf(*this);
          return w ? w->windowHandle() : nullptr;
        },
        [this] {
          behind_();
          PostMessage(kAnswer);
        });
    // Bounded: a box whose answer never comes ends unanswered.
    QTimer::singleShot(kLimitMs, QtWindowBackend::WidgetOf(*this), [this] { EndDialog(IDCANCEL); });
    return FALSE;  // no control focused before the box shows: showing it activates it
  }
  LRESULT OnAnswer(WPARAM, LPARAM) {
    activeWhenAnswered = GetActiveWindow();
    EndDialog(IDYES);
    return 0;
  }

 private:
  std::function<void()> behind_;
  std::unique_ptr<BeforeFocusIn> answer_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HeldBox, CDialog)
  ON_MESSAGE(kAnswer, &HeldBox::OnAnswer)
END_MESSAGE_MAP()

DialogTemplate YesBox() {
  DialogTemplate box;
  box.title = "Confirm";
  box.cx = 120;
  box.cy = 40;
  box.items = {{"BUTTON", "&Yes", IDYES, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 20, 40, 14}};
  return box;
}

Window XidOf(const CWnd& w) { return static_cast<Window>(QtWindowBackend::WidgetOf(w)->winId()); }
bool ToolkitActive(const CWnd& w) { return QApplication::activeWindow() == QtWindowBackend::WidgetOf(w); }

// Three top-level windows with an edit each, C active in the program and in the window
// system to begin with; the toolkit's focus windows noted in the order it follows the server.
class ActivationAnswersX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    NB_NEED(nbtest::XvfbServer::Available(), "no Xvfb");
    ASSERT_TRUE(OwnDisplay()) << "Xvfb did not start";
    nbtest::UseQtBackendOnDisplay(previous_);
    if (IsSkipped() || HasFatalFailure()) return;
    madeCurrent_ = true;
    outside_ = XOpenDisplay(nullptr);
    ASSERT_NE(outside_, nullptr);
    noting_ = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp,
                               [this](QWindow* w) { followed_.push_back(w); });
    int x = 20;
    for (auto [top, edit] : {std::pair{&a, &editA}, std::pair{&b, &editB}, std::pair{&c, &editC}}) {
      ASSERT_TRUE(top->CreateEx(0, "Top", "", WS_POPUP | WS_VISIBLE, CRect(x, 30, x + 200, 130), nullptr, 0));
      ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), top, 10));
      x += 240;
    }
    editC.SetFocus();
    ASSERT_TRUE(Until([&] { return ToolkitActive(c); }));
    ASSERT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&c));
    followed_.clear();
  }
  void TearDown() override {
    QObject::disconnect(noting_);
    for (CWnd* w : {static_cast<CWnd*>(&a), static_cast<CWnd*>(&b), static_cast<CWnd*>(&c)})
      if (w->m_hWnd) w->DestroyWindow();
    if (outside_) XCloseDisplay(outside_);
    if (madeCurrent_) {
      Backend().SetActivationClock(nullptr);
      plat::SetBackend(previous_);
    }
  }

  bool Until(const std::function<bool()>& done) { return plat::GuiApplication::Instance()->RunUntil(done, kLimitMs); }
  bool HasFollowed(const CWnd& w) const {
    return std::find(followed_.begin(), followed_.end(), QtWindowBackend::WidgetOf(w)->windowHandle()) !=
           followed_.end();
  }
  // Another program (a window manager's switch) gives the window the keyboard.
  void GiveKeyboardFromOutside(const CWnd& w) {
    XSetInputFocus(outside_, XidOf(w), RevertToParent, CurrentTime);
    XSync(outside_, False);
  }

  // Another program (a window manager's switch) gives the keyboard to a window of its own.
  void TakeKeyboardOutside() {
    if (!own_) {
      own_ = XCreateSimpleWindow(outside_, DefaultRootWindow(outside_), 300, 300, 50, 50, 0, 0, 0);
      XSelectInput(outside_, own_, PropertyChangeMask);
      XMapWindow(outside_, own_);
    }
    XSetInputFocus(outside_, own_, RevertToParent, CurrentTime);
    XSync(outside_, False);
  }
  // The window system refuses the program's next requests for the keyboard (as a window
  // manager that prevents focus stealing does): the last change of the keyboard's window is
  // made later than any time the program has heard of, which its requests carry.
  void RefuseTheProgramsRequests() {
    TakeKeyboardOutside();  // makes the window to hear the server's time on
    const Time heard = ServerTime();
    while (ServerTime() <= heard) {
      // round trips till the server's clock has moved on (a millisecond)
    }
    TakeKeyboardOutside();
  }
  // The server's time now: that of a change of a property of the outside window.
  Time ServerTime() {
    const Atom mark = XInternAtom(outside_, "NB_TEST_MARK", False);
    XChangeProperty(outside_, own_, mark, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent e;
    XWindowEvent(outside_, own_, PropertyChangeMask, &e);
    return e.xproperty.time;
  }
  // What the server has done with the program's requests so far: who has the keyboard.
  Window ServerFocus() {
    if (Display* program = QtDisplay()) XSync(program, False);
    Window w = 0;
    int revert = 0;
    XGetInputFocus(outside_, &w, &revert);
    return w;
  }
  static Display* QtDisplay() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
  }

  static QtWindowBackend& Backend() { return *dynamic_cast<QtWindowBackend*>(plat::CurrentBackend()); }

  TopWnd a, b, c;
  CEdit editA, editB, editC;
  Window own_ = 0;

 private:
  plat::WindowBackend* previous_ = nullptr;
  bool madeCurrent_ = false;
  Display* outside_ = nullptr;
  QMetaObject::Connection noting_;
  std::vector<QWindow*> followed_;
};

// The program activates A, then B (a click on it) before the server's answer for A has been
// handled; that answer is acted on after B's activation. B stays active: a box opened then is
// B's and gives the focus back to B. An activation the program did not ask for is followed.
TEST_F(ActivationAnswersX11, ALateAnswerForAnEarlierActivationLeavesTheLaterWindowActive) {
  // The program activates A and asks the server; the trader's click on B is handled just
  // before the toolkit acts on the server's answer for A.
  int aActivations = -1;
  BeforeFocusIn clickOnB(QtWindowBackend::WidgetOf(a)->windowHandle(), [&] {
    aActivations = a.activations;
    editB.SetFocus();
  });
  editA.SetFocus();
  ASSERT_TRUE(Until([&] { return HasFollowed(a); }));  // the late answer for A
  ASSERT_GE(aActivations, 1);
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&b));
  EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&editB));
  EXPECT_EQ(a.activations, aActivations);

  const DialogTemplate box = YesBox();
  ConfirmBox confirm(&box);
  EXPECT_EQ(confirm.DoModal(), IDYES);
  EXPECT_EQ(confirm.owner, static_cast<CWnd*>(&b));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&b));
  CWnd* focus = CWnd::GetFocus();
  EXPECT_TRUE(focus && focus->GetTopLevelParent() == &b);

  // The server follows the program's last request in the end.
  ASSERT_TRUE(Until([&] { return ToolkitActive(b); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&b));
  EXPECT_EQ(a.activations, aActivations);

  const int cActivations = c.activations;
  GiveKeyboardFromOutside(c);
  ASSERT_TRUE(Until([&] { return ToolkitActive(c); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&c));
  EXPECT_EQ(c.activations, cActivations + 1);
  focus = CWnd::GetFocus();
  EXPECT_TRUE(focus && focus->GetTopLevelParent() == &c);
}

// The trader goes back to A, which the toolkit holds active after the stale answer for it,
// before the server's answer for B is acted on: that answer, stale too, leaves A active, and
// the server is asked for A again, so that it ends where the program is.
TEST_F(ActivationAnswersX11, AStaleAnswerAfterTheTraderWentBackLeavesTheServerWithTheProgram) {
  BeforeFocusIn clickOnB(QtWindowBackend::WidgetOf(a)->windowHandle(), [&] {
    editB.SetFocus();
    QCoreApplication::sendPostedEvents(QtWindowBackend::WidgetOf(b), QEvent::MetaCall);  // its request goes out
  });
  int bActivations = -1;
  QObject once;
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &once, [&](QWindow* w) {
    if (bActivations >= 0 || w != QtWindowBackend::WidgetOf(a)->windowHandle()) return;
    editA.SetFocus();  // the click back on A
    bActivations = b.activations;
  });
  editA.SetFocus();
  ASSERT_TRUE(Until([&] { return HasFollowed(b); }));  // the late answer for B
  ASSERT_GE(bActivations, 1);
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&a));
  EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&editA));
  ASSERT_TRUE(Until([&] { return ToolkitActive(a); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&a));
  EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&editA));
  EXPECT_EQ(b.activations, bActivations);
}

// A hot key activates A while another program has the keyboard, and the window system
// refuses (it never answers); the trader then switches to C and later to A through the
// window system. Each switch is followed, and the keyboard stays where the trader put it.
TEST_F(ActivationAnswersX11, ASwitchToAWindowWhoseRequestWasRefusedIsFollowed) {
  TakeKeyboardOutside();
  ASSERT_TRUE(Until([&] { return QApplication::activeWindow() == nullptr; }));
  RefuseTheProgramsRequests();
  bool asked = false;
  editA.SetFocus();  // the hot key
  QMetaObject::invokeMethod(qApp, [&] { asked = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(Until([&] { return asked; }));
  ASSERT_EQ(ServerFocus(), own_) << "the request was refused";

  GiveKeyboardFromOutside(c);
  ASSERT_TRUE(Until([&] { return ToolkitActive(c); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&c));

  const int cActivations = c.activations;
  GiveKeyboardFromOutside(a);
  ASSERT_TRUE(Until([&] { return ToolkitActive(a); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&a));
  CWnd* focus = CWnd::GetFocus();
  EXPECT_TRUE(focus && focus->GetTopLevelParent() == &a);
  // No request for C went out after the switch: the server still has A.
  asked = false;
  QMetaObject::invokeMethod(qApp, [&] { asked = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(Until([&] { return asked; }));
  EXPECT_EQ(ServerFocus(), XidOf(a));
  EXPECT_TRUE(ToolkitActive(a));
  EXPECT_EQ(c.activations, cActivations);
}

// Hot keys activate A, then C, while another program has the keyboard, and the window
// system refuses both. Long after, the trader switches to A through the window system: the
// switch is followed, not taken for a late answer.
TEST_F(ActivationAnswersX11, ASwitchLongAfterRefusedRequestsIsFollowed) {
  auto now = std::chrono::steady_clock::now();
  Backend().SetActivationClock([&] { return now; });
  TakeKeyboardOutside();
  ASSERT_TRUE(Until([&] { return QApplication::activeWindow() == nullptr; }));
  for (CEdit* hotKey : {&editA, &editC}) {
    RefuseTheProgramsRequests();
    bool asked = false;
    hotKey->SetFocus();
    QMetaObject::invokeMethod(qApp, [&] { asked = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(Until([&] { return asked; }));
    ASSERT_EQ(ServerFocus(), own_) << "the request was refused";
  }
  ASSERT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&c));

  now += std::chrono::seconds(3);
  const int cActivations = c.activations;
  GiveKeyboardFromOutside(a);
  ASSERT_TRUE(Until([&] { return ToolkitActive(a); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&a));
  CWnd* focus = CWnd::GetFocus();
  EXPECT_TRUE(focus && focus->GetTopLevelParent() == &a);
  EXPECT_EQ(c.activations, cActivations);
}

// The program activates A, then, before the server's answer for A has been handled, a window
// it has not shown yet (it sets the focus in it first, then shows it). That window is the
// one the server ends with, once shown.
TEST_F(ActivationAnswersX11, AWindowActivatedBeforeItShowsHasTheServerOnceShown) {
  TopWnd hidden;
  CEdit field;
  ASSERT_TRUE(hidden.CreateEx(0, "Top", "", WS_POPUP, CRect(20, 200, 220, 300), nullptr, 0));
  ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &hidden, 10));
  BeforeFocusIn activateHidden(QtWindowBackend::WidgetOf(a)->windowHandle(), [&] { field.SetFocus(); });
  editA.SetFocus();
  ASSERT_TRUE(Until([&] { return HasFollowed(a); }));  // the late answer for A
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&hidden));
  hidden.ShowWindow(SW_SHOW);
  ASSERT_TRUE(Until([&] { return ToolkitActive(hidden); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&hidden));
  EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&field));
  hidden.DestroyWindow();
}

// A box running modally keeps the keys: when the program made another window active behind
// it before the window system's answer for the box came, that answer brings the box back.
TEST_F(ActivationAnswersX11, TheAnswerForARunningBoxBringsItBackOverAWindowActivatedBehindIt) {
  const DialogTemplate box = YesBox();
  HeldBox held(&box, [&] { editA.SetFocus(); });
  EXPECT_EQ(held.DoModal(), IDYES);
  EXPECT_EQ(held.activeWhenAnswered, static_cast<CWnd*>(&held));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&c));  // the box's owner again
}

}  // namespace
