// Activation on an X server of the test's own, with no window manager: the toolkit asks the
// server to focus a window, and the server's answer comes back a round trip later.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/Edit.h"
#include "platform/gui/Wnd.h"

#include "tests/support/QtBackendOnDisplay.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "platform/gui/GuiApplication.h"
#include "platform/gui/QtWindowBackend.h"

#include <X11/Xlib.h>
#undef FocusIn  // the toolkit's event of that name is meant below

using plat::BS_DEFPUSHBUTTON;
using plat::CDialog;
using plat::CEdit;
using plat::CRect;
using plat::CWnd;
using plat::DialogTemplate;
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
  BeforeFocusIn(QWindow* window, std::function<void()> act) : window_(window), act_(std::move(act)) {
    window_->installEventFilter(this);
  }
  ~BeforeFocusIn() override { window_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn && act_) std::exchange(act_, nullptr)();
    return false;
  }

 private:
  QWindow* window_;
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

Window XidOf(const CWnd& w) { return static_cast<Window>(QtWindowBackend::WidgetOf(w)->winId()); }
bool ToolkitActive(const CWnd& w) { return QApplication::activeWindow() == QtWindowBackend::WidgetOf(w); }

// The program activates A, then B (a click on it) before the server's answer for A has been
// handled; that answer is acted on after B's activation. B stays active: a box opened then is B's
// and gives the focus back to B. An activation the program did not ask for (another
// program's, as a window manager's switch) is followed.
TEST(ActivationAnswersX11, ALateAnswerForAnEarlierActivationLeavesTheLaterWindowActive) {
  NB_NEED(nbtest::XvfbServer::Available(), "no Xvfb");
  ASSERT_TRUE(OwnDisplay()) << "Xvfb did not start";
  plat::WindowBackend* previous = nullptr;
  nbtest::UseQtBackendOnDisplay(previous);
  if (IsSkipped() || HasFatalFailure()) return;
  auto& app = *plat::GuiApplication::Instance();
  Display* outside = XOpenDisplay(nullptr);
  ASSERT_NE(outside, nullptr);
  const auto until = [&](const std::function<bool()>& done) { return app.RunUntil(done, kLimitMs); };
  // The toolkit's focus windows in the order it follows the server.
  std::vector<QWindow*> followed;
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [&](QWindow* w) { followed.push_back(w); });
  const auto hasFollowed = [&](const CWnd& w) {
    return std::find(followed.begin(), followed.end(), QtWindowBackend::WidgetOf(w)->windowHandle()) !=
           followed.end();
  };

  TopWnd a, b, c;
  CEdit editA, editB, editC;
  int x = 20;
  for (auto [top, edit] : {std::pair{&a, &editA}, std::pair{&b, &editB}, std::pair{&c, &editC}}) {
    ASSERT_TRUE(top->CreateEx(0, "Top", "", WS_POPUP | WS_VISIBLE, CRect(x, 30, x + 200, 130), nullptr, 0));
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), top, 10));
    x += 240;
  }
  editC.SetFocus();
  ASSERT_TRUE(until([&] { return ToolkitActive(c); }));
  ASSERT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&c));

  // The program activates A and asks the server; the trader's click on B is handled just
  // before the toolkit acts on the server's answer for A.
  int aActivations = -1;
  BeforeFocusIn clickOnB(QtWindowBackend::WidgetOf(a)->windowHandle(), [&] {
    aActivations = a.activations;
    editB.SetFocus();
  });
  followed.clear();
  editA.SetFocus();
  ASSERT_TRUE(until([&] { return hasFollowed(a); }));  // the late answer for A
  ASSERT_GE(aActivations, 1);
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&b));
  EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&editB));
  EXPECT_EQ(a.activations, aActivations);

  DialogTemplate box;
  box.title = "Confirm";
  box.cx = 120;
  box.cy = 40;
  box.items = {{"BUTTON", "&Yes", IDYES, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 20, 40, 14}};
  ConfirmBox confirm(&box);
  EXPECT_EQ(confirm.DoModal(), IDYES);
  EXPECT_EQ(confirm.owner, static_cast<CWnd*>(&b));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&b));
  CWnd* focus = CWnd::GetFocus();
  EXPECT_TRUE(focus && focus->GetTopLevelParent() == &b);

  // The server follows the program's last request in the end.
  ASSERT_TRUE(until([&] { return ToolkitActive(b); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&b));
  EXPECT_EQ(a.activations, aActivations);

  // Another program gives C the keyboard.
  const int cActivations = c.activations;
  XSetInputFocus(outside, XidOf(c), RevertToParent, CurrentTime);
  XSync(outside, False);
  ASSERT_TRUE(until([&] { return ToolkitActive(c); }));
  EXPECT_EQ(CWnd::GetActiveWindow(), static_cast<CWnd*>(&c));
  EXPECT_EQ(c.activations, cActivations + 1);
  focus = CWnd::GetFocus();
  EXPECT_TRUE(focus && focus->GetTopLevelParent() == &c);

  XCloseDisplay(outside);
  for (CWnd* w : {static_cast<CWnd*>(&a), static_cast<CWnd*>(&b), static_cast<CWnd*>(&c)}) w->DestroyWindow();
  plat::SetBackend(previous);
}

}  // namespace
