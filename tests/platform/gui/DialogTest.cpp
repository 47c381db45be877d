#include "platform/gui/Dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/Edit.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/Screens.h"
#include "platform/gui/WindowBackend.h"
#include "platform/gui/WindowInput.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::BS_DEFPUSHBUTTON;
using plat::CDC;
using plat::CDialog;
using plat::CEdit;
using plat::CFont;
using plat::CRect;
using plat::CSize;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::GetKeyState;
using plat::IDCANCEL;
using plat::IDNO;
using plat::IDOK;
using plat::MB_ABORTRETRYIGNORE;
using plat::MB_ICONQUESTION;
using plat::MB_ICONWARNING;
using plat::MB_OK;
using plat::MB_TYPEMASK;
using plat::MB_YESNO;
using plat::MB_YESNOCANCEL;
using plat::MSG;
using plat::MessageBox;
using plat::RECT;

using nbrt::WindowThread;
using nbrt::AppRuntime;

using nbrt::SetScreenDpiProvider;

namespace {

constexpr UINT kPosted = WM_APP + 1;
constexpr UINT kInnerEnd = WM_APP + 2;

DialogTemplate SmallTemplate() {
  DialogTemplate t;
  t.title = "Order";
  t.cx = 120;
  t.cy = 60;
  t.fontFace = L"MS Shell Dlg";
  t.pointSize = 8;
  t.items = {
      {"EDIT", "", 10, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 50, 12},
      {"EDIT", "", 11, WS_VISIBLE | WS_TABSTOP, 60, 4, 50, 12},
      {"STATIC", "&Size", 12, WS_VISIBLE, 4, 20, 30, 8},
      {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 40, 40, 14},
      {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 60, 40, 40, 14},
  };
  return t;
}

// A dialog that runs a posted message, then a timer, then a nested modal dialog, all
// inside its own modal loop.
class InnerDialog : public CDialog {
 public:
  explicit InnerDialog(const DialogTemplate* t, CWnd* parent) : CDialog(t, parent) {}
  BOOL OnInitDialog() override {
    PostMessage(kInnerEnd);
    return TRUE;
  }
  LRESULT OnInnerEnd(WPARAM, LPARAM) {
    EndDialog(42);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(InnerDialog, CDialog)
  ON_MESSAGE(kInnerEnd, &InnerDialog::OnInnerEnd)
END_MESSAGE_MAP()

class ReentryDialog : public CDialog {
 public:
  explicit ReentryDialog(const DialogTemplate* t) : CDialog(t, nullptr), tmpl_(t) {}
  std::vector<std::string> log;

  BOOL OnInitDialog() override {
    PostMessage(kPosted);
    return TRUE;
  }
  LRESULT OnPosted(WPARAM, LPARAM) {
    log.push_back("posted");
    SetTimer(7, 0);
    return 0;
  }
  void OnTimer(UINT_PTR id) {
    KillTimer(id);
    log.push_back("timer " + std::to_string(id));
    InnerDialog inner(tmpl_, this);
    log.push_back("inner " + std::to_string(inner.DoModal()));
    log.push_back(IsWindowEnabled() ? "enabled again" : "still disabled");
    EndDialog(IDOK);
  }

 private:
  const DialogTemplate* tmpl_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReentryDialog, CDialog)
  ON_MESSAGE(kPosted, &ReentryDialog::OnPosted)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(DialogModalTest, PostedMessagesTimersAndNestedModalsRunInsideTheLoop) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  const DialogTemplate t = SmallTemplate();
  ReentryDialog dlg(&t);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"posted", "timer 7", "inner 42", "enabled again"}));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  plat::SetBackend(saved);
}

// A posted message whose handler runs a modal dialog: messages posted inside that loop
// still arrive (the queue drain is re-entered from the nested loop).
class PostedModalHost : public CWnd {
 public:
  const DialogTemplate* tmpl = nullptr;
  int innerResult = 0;
  bool done = false;
  LRESULT OnPosted(WPARAM, LPARAM) {
    InnerDialog inner(tmpl, this);
    innerResult = static_cast<int>(inner.DoModal());
    done = true;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PostedModalHost, CWnd)
  ON_MESSAGE(kPosted, &PostedModalHost::OnPosted)
END_MESSAGE_MAP()

// The program's stop cancels every open dialog, the innermost first: a dialog whose cancel
// is refused is ended all the same, and the loops unwind to the caller.
class StopDialog : public CDialog {
 public:
  StopDialog(const DialogTemplate* t, CWnd* parent, bool refuseCancel, std::vector<std::string>& log)
      : CDialog(t, parent), refuse_(refuseCancel), log_(log) {}
  std::function<void()> onShown;
  BOOL OnInitDialog() override {
    PostMessage(kPosted);
    return TRUE;
  }
  LRESULT OnPosted(WPARAM, LPARAM) {
    if (onShown) onShown();
    return 0;
  }
  void OnCancel() override {
    log_.push_back(refuse_ ? "cancel refused" : "cancel");
    if (!refuse_) CDialog::OnCancel();
  }

 private:
  bool refuse_;
  std::vector<std::string>& log_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StopDialog, CDialog)
  ON_MESSAGE(kPosted, &StopDialog::OnPosted)
END_MESSAGE_MAP()

TEST(DialogModalTest, TheStopEndsEveryOpenDialogInnermostFirst) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  const DialogTemplate t = SmallTemplate();
  std::vector<std::string> log;
  StopDialog outer(&t, nullptr, false, log);
  INT_PTR innerResult = 0;
  outer.onShown = [&] {
    StopDialog inner(&t, &outer, true, log);
    inner.onShown = [&] { plat::EndModalDialogs(); };
    innerResult = inner.DoModal();
    log.push_back("inner returned");
  };
  EXPECT_EQ(outer.DoModal(), IDCANCEL);
  EXPECT_EQ(innerResult, IDCANCEL);
  EXPECT_EQ(log, (std::vector<std::string>{"cancel refused", "cancel", "inner returned"}));
  plat::SetBackend(saved);
}

TEST(DialogModalTest, ModalLoopStartedFromAPostedMessage) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  const DialogTemplate t = SmallTemplate();
  PostedModalHost host;
  host.tmpl = &t;
  ASSERT_TRUE(host.CreateEx(0, "Host", "", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  host.PostMessage(kPosted);
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return host.done; }, 60000));
  EXPECT_EQ(host.innerResult, 42);
  host.DestroyWindow();
  plat::SetBackend(saved);
}

// A modal dialog opened from a call posted to the message loop: the thread's strand (its
// posted calls, the accounts' messages in the program) runs in the dialog's loop, and may end
// the dialog.
TEST(DialogModalTest, ADialogOpenedFromTheMessageLoopLeavesTheStrandRunning) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  static WindowThread* main = AppRuntime::AttachMainThread();
  const DialogTemplate t = SmallTemplate();
  std::vector<std::string> cancels, log;
  StopDialog dialog(&t, nullptr, false, cancels);
  dialog.onShown = [&] {
    main->OwnStrand()->Post([&] {
      log.push_back("strand call");
      dialog.EndDialog(IDOK);
    });
  };
  bool done = false;
  ASSERT_TRUE(plat::PostToMessageLoop([&] {
    log.push_back("dialog " + std::to_string(dialog.DoModal()));
    done = true;
  }));
  ASSERT_TRUE(plat::PostToMessageLoop([&] { log.push_back("next call"); }));
  ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return done && log.size() == 3; }, 60000));
  // The call posted after the dialog's runs in its loop, before the dialog has ended.
  EXPECT_EQ(log, (std::vector<std::string>{"next call", "strand call", "dialog 1"}));
  plat::SetBackend(saved);
}

// What waits for the modal loops runs once, when the last of them ends, whichever kind the
// outermost is: not when a dialog inside it ends.
TEST(DialogModalTest, WhatWaitsForTheModalLoopsRunsOnceWhenTheLastEnds) {
  plat::GuiApplication::EnsureCreated();
  plat::SetMessageBoxHandler(nullptr);
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  int runs = 0;
  bool loopsRanAtRun = false;
  plat::WhenModalLoopsEnd([&] { ++runs; });
  EXPECT_EQ(runs, 1) << "with no modal loop it runs at once";

  const DialogTemplate t = SmallTemplate();
  using Inside = std::function<void()>;
  struct Case {
    const char* kind;
    std::function<void(const Inside&)> run;  // runs `inside` from the kind's loop, then ends it
  };
  const Case cases[] = {
      {"a nested loop",
       [](const Inside& inside) {
         bool done = false;
         QTimer::singleShot(0, [&] {
           inside();
           done = true;
           plat::WakeModalLoops();
         });
         plat::RunModalLoop([&] { return done; });
       }},
      {"a dialog",
       [&t](const Inside& inside) {
         std::vector<std::string> cancels;
         StopDialog d(&t, nullptr, false, cancels);
         d.onShown = [&] {
           inside();
           d.EndDialog(IDOK);
         };
         d.DoModal();
       }},
      {"a toolkit box",
       [](const Inside& inside) {
         QTimer::singleShot(0, [&] {
           inside();
           for (QWidget* w : QApplication::topLevelWidgets())
             if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->reject();
         });
         MessageBox(nullptr, "Cancel all orders?", "Nimbrel", MB_OK);
       }},
      {"a toolkit dialog",
       [](const Inside& inside) {
         QDialog d;
         QTimer::singleShot(0, &d, [&] {
           inside();
           d.accept();
         });
         plat::RunNativeDialog(d, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    runs = 0;
    int runsInside = -1;
    c.run([&] {
      std::vector<std::string> cancels;
      StopDialog inner(&t, nullptr, false, cancels);
      inner.onShown = [&] {
        plat::WhenModalLoopsEnd([&] {
          ++runs;
          loopsRanAtRun = plat::ModalLoopRunning();
        });
        inner.EndDialog(IDOK);
      };
      inner.DoModal();
      runsInside = runs;
    });
    EXPECT_EQ(runsInside, 0);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(loopsRanAtRun);
  }
  plat::SetBackend(saved);
}

// The program's stop ends the toolkit's own message boxes too (a box of three buttons, or one
// shown where the program's drawn box is not installed): nothing holds the stop up.
TEST(DialogModalTest, TheStopEndsTheToolkitsMessageBoxes) {
  plat::GuiApplication::EnsureCreated();
  plat::SetMessageBoxHandler(nullptr);
  bool stuck = false;
  // Only when the stop did not end the box: a hang becomes a failure.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    stuck = true;
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  guard.start(60000);
  struct Case {
    UINT type;
    int answer;
  } cases[] = {{MB_OK | MB_ICONWARNING, IDOK}, {MB_YESNOCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDCANCEL}};
  for (const Case& c : cases) {
    QTimer::singleShot(0, [] { plat::EndModalDialogs(); });
    EXPECT_EQ(MessageBox(nullptr, "Warning: Connection to executor server has been lost", "Nimbrel", c.type), c.answer)
        << c.type;
    if (stuck) break;
  }
  EXPECT_FALSE(stuck);
}

// A dialog that looks at its owner's windows from inside its loop, tries to bring its
// disabled owner to the front, then ends by EndDialog or by the program quitting.
class OwnerProbeDialog : public CDialog {
 public:
  OwnerProbeDialog(const DialogTemplate* t, CWnd* owner, bool quit) : CDialog(t, owner), owner_(owner), quit_(quit) {}
  std::vector<CWnd*> watched;
  std::vector<bool> enabledInside;
  bool activeStayedOnDialog = false;
  bool transientForOwner = false;

  BOOL OnInitDialog() override {
    PostMessage(kPosted);
    return TRUE;
  }
  LRESULT OnPosted(WPARAM, LPARAM) {
    for (CWnd* w : watched) enabledInside.push_back(w->IsWindowEnabled() != FALSE);
    owner_->SetActiveWindow();  // a click on the owner under a window system does this
    activeStayedOnDialog = CWnd::GetActiveWindow() == this;
    QWidget* self = plat::QtWindowBackend::WidgetOf(*this);
    QWidget* owner = plat::QtWindowBackend::WidgetOf(*owner_);
    transientForOwner = self && owner && self->windowHandle() &&
                        self->windowHandle()->transientParent() == owner->windowHandle();
    if (quit_) {
      QCoreApplication::exit(0);
    } else {
      EndDialog(IDOK);
    }
    return 0;
  }

 private:
  CWnd* owner_;
  bool quit_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnerProbeDialog, CDialog)
  ON_MESSAGE(kPosted, &OwnerProbeDialog::OnPosted)
END_MESSAGE_MAP()

TEST(DialogModalTest, OwnerAndItsOtherWindowsAreDisabledForTheLoopOnly) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  const DialogTemplate t = SmallTemplate();
  struct Case {
    bool quit;
    INT_PTR result;
  };
  for (const Case& c : {Case{false, IDOK}, Case{true, -1}}) {
    CWnd owner, tool, other;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(tool.CreateEx(0, "Tool", "", WS_POPUP | WS_VISIBLE, CRect(10, 10, 60, 60), &owner, 0));
    ASSERT_TRUE(other.CreateEx(0, "Other", "", WS_POPUP | WS_VISIBLE, CRect(300, 0, 360, 60), nullptr, 0));
    OwnerProbeDialog dlg(&t, &owner, c.quit);
    dlg.watched = {&owner, &tool, &other};
    EXPECT_EQ(dlg.DoModal(), c.result) << c.quit;
    EXPECT_EQ(dlg.enabledInside, (std::vector<bool>{false, false, true})) << c.quit;
    EXPECT_TRUE(dlg.activeStayedOnDialog) << c.quit;
    EXPECT_TRUE(dlg.transientForOwner) << c.quit;
    for (CWnd* w : dlg.watched) EXPECT_TRUE(w->IsWindowEnabled()) << c.quit;
    other.DestroyWindow();
    tool.DestroyWindow();
    owner.DestroyWindow();
    if (c.quit) {
      // Quitting marks the thread so that every later event loop ends at once (a modal
      // loop, a popup menu); an application loop run to its end clears the mark, as in a
      // fresh process.
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
      QCoreApplication::exec();
    }
  }
  plat::SetBackend(saved);
}

// An owner that notes every key message it is handed or could take in its pre-translation
// (where the frame's own keys, Alt+Page Down among them, are taken).
class KeyNotingOwner : public CWnd {
 public:
  std::vector<UINT> keys;

  BOOL PreTranslateMessage(MSG* m) override {
    if (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN) keys.push_back(static_cast<UINT>(m->wParam));
    return FALSE;
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) keys.push_back(static_cast<UINT>(w));
    return CWnd::WindowProc(m, w, l);
  }
};

// From inside its loop, hands keys to its disabled owner's widget and to a tool window of the
// owner (disabled too), as a window system does when the dialog was never given the keyboard,
// and notes where they went.
class KeysToOwnerDialog : public CDialog {
 public:
  KeysToOwnerDialog(const DialogTemplate* t, CWnd* owner, CWnd* tool) : CDialog(t, owner), owner_(owner), tool_(tool) {}
  std::string editText;
  bool activeIsDialog = false;

  BOOL OnInitDialog() override {
    PostMessage(kPosted);
    return TRUE;
  }
  LRESULT OnPosted(WPARAM, LPARAM) {
    struct Key {
      CWnd* to;
      int key;
      Qt::KeyboardModifiers mods;
      const char* text;
    };
    for (const Key& k : {Key{owner_, Qt::Key_PageDown, Qt::AltModifier, ""}, Key{owner_, Qt::Key_X, Qt::NoModifier, "x"},
                         Key{tool_, Qt::Key_Y, Qt::NoModifier, "y"}, Key{tool_, Qt::Key_PageDown, Qt::AltModifier, ""}}) {
      QWidget* widget = plat::QtWindowBackend::WidgetOf(*k.to);
      QKeyEvent press(QEvent::KeyPress, k.key, k.mods, QString::fromLatin1(k.text));
      QApplication::sendEvent(widget, &press);
      QKeyEvent release(QEvent::KeyRelease, k.key, k.mods, QString::fromLatin1(k.text));
      QApplication::sendEvent(widget, &release);
    }
    editText = GetDlgItemText(10);
    activeIsDialog = CWnd::GetActiveWindow() == this;
    EndDialog(IDOK);
    return 0;
  }

 private:
  CWnd* owner_;
  CWnd* tool_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeysToOwnerDialog, CDialog)
  ON_MESSAGE(kPosted, &KeysToOwnerDialog::OnPosted)
END_MESSAGE_MAP()

// Keys that reach the owner of a running modal dialog, or a tool window of the owner, go to
// the dialog's focus instead: neither hears them (an Alt+Page Down there would open a second
// settings dialog), the dialog's first edit gets the typed text and the dialog stays the
// active window.
TEST(DialogModalTest, KeysHandedToTheDisabledOwnerGoToTheDialog) {
  plat::GuiApplication::EnsureCreated();
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&plat::GuiApplication::Instance()->Backend());
  plat::KeyState::Clear();
  const DialogTemplate t = SmallTemplate();
  KeyNotingOwner owner, tool;
  ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  ASSERT_TRUE(tool.CreateEx(0, "Tool", "", WS_POPUP | WS_VISIBLE, CRect(10, 10, 60, 60), &owner, 0));
  KeysToOwnerDialog dlg(&t, &owner, &tool);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(owner.keys.empty()) << owner.keys.size() << " key messages reached the owner";
  EXPECT_TRUE(tool.keys.empty()) << tool.keys.size() << " key messages reached the tool window";
  EXPECT_EQ(dlg.editText, "xy");
  EXPECT_TRUE(dlg.activeIsDialog);
  tool.DestroyWindow();
  owner.DestroyWindow();
  plat::KeyState::Clear();
  plat::SetBackend(saved);
}

TEST(DialogModalTest, OwnerGuardEnablesAgainWhenTheLoopUnwinds) {
  plat::WindowLayerFakeBackend fake;
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&fake);
  CWnd owner, tool, disabledBefore;
  ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  ASSERT_TRUE(tool.CreateEx(0, "Tool", "", WS_POPUP | WS_VISIBLE, CRect(10, 10, 60, 60), &owner, 0));
  ASSERT_TRUE(disabledBefore.CreateEx(0, "Off", "", WS_POPUP | WS_VISIBLE | WS_DISABLED, CRect(0, 0, 9, 9), &owner, 0));
  try {
    plat::ModalOwnerGuard guard(&owner, nullptr);
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_FALSE(tool.IsWindowEnabled());
    throw std::runtime_error("handler failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_TRUE(tool.IsWindowEnabled());
  EXPECT_FALSE(disabledBefore.IsWindowEnabled());  // not the guard's to enable
  disabledBefore.DestroyWindow();
  tool.DestroyWindow();
  owner.DestroyWindow();
  plat::SetBackend(saved);
}

// The dialog's own pre-translation runs before the dialog keys.
class KeyDialog : public CDialog {
 public:
  explicit KeyDialog(const DialogTemplate* t) : CDialog(t, nullptr) {}
  std::vector<std::string> log;
  CEdit hooked;

  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (GetKeyState(VK_CONTROL) & 0x8000)) {
      log.push_back("hot key");
      return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
  }
  void OnOK() override { log.push_back("ok"); }
  void OnCancel() override { log.push_back("cancel"); }
};

class DialogKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    plat::KeyState::Clear();  // what earlier tests' input left held
    saved_ = plat::CurrentBackend();
    plat::SetBackend(nullptr);
  }
  void TearDown() override { plat::SetBackend(saved_); }
  static void Press(UINT vk, bool shift = false, bool control = false) {
    plat::KeyInput key;
    key.vk = vk;
    key.shift = shift;
    key.control = control;
    plat::WindowInput::Key(nullptr, key);
    key.down = false;
    plat::WindowInput::Key(nullptr, key);
  }
  plat::WindowBackend* saved_ = nullptr;
};

TEST_F(DialogKeysTest, TemplateGeometryTabOrderAndEnterEsc) {
  const DialogTemplate t = SmallTemplate();
  KeyDialog dlg(&t);
  dlg.SetControlObject(11, &dlg.hooked);
  ASSERT_TRUE(dlg.CreateIndirect(&t, nullptr));
  EXPECT_EQ(dlg.GetDlgItem(11), &dlg.hooked);  // the hooked object became the control

  // Dialog units: x * baseX / 4, y * baseY / 8.
  const CSize bu = dlg.GetBaseUnits();
  CRect client, item;
  dlg.GetClientRect(&client);
  EXPECT_EQ(client.Width(), MulDiv(120, bu.cx, 4));
  EXPECT_EQ(client.Height(), MulDiv(60, bu.cy, 8));
  dlg.hooked.GetWindowRect(&item);
  dlg.ScreenToClient(&item);
  EXPECT_EQ(item, CRect(MulDiv(60, bu.cx, 4), MulDiv(4, bu.cy, 8), MulDiv(110, bu.cx, 4), MulDiv(16, bu.cy, 8)));

  // OnInitDialog answered TRUE: the first tab stop has the focus; the static is skipped.
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(10));
  Press(VK_TAB);
  EXPECT_EQ(CWnd::GetFocus(), &dlg.hooked);
  Press(VK_TAB);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDOK));
  Press(VK_TAB, true);
  Press(VK_TAB, true);
  Press(VK_TAB, true);
  EXPECT_EQ(CWnd::GetFocus(), dlg.GetDlgItem(IDCANCEL));  // wraps backwards

  dlg.GotoDlgCtrl(dlg.GetDlgItem(10));
  Press(VK_RETURN, false, true);  // consumed by the dialog's own pre-translation
  Press(VK_RETURN);               // the default button
  Press(VK_ESCAPE);
  dlg.GotoDlgCtrl(dlg.GetDlgItem(IDCANCEL));
  Press(VK_RETURN);  // Enter on a focused push button clicks that button
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"hot key", "ok", "cancel", "cancel"}));

  // Characters typed into an edit of the dialog are not taken by the dialog keys.
  dlg.GotoDlgCtrl(dlg.GetDlgItem(10));
  plat::KeyInput a;
  a.vk = 'A';
  a.text = u"a";
  plat::WindowInput::Key(nullptr, a);
  EXPECT_EQ(dlg.GetDlgItemText(10), "a");
  dlg.DestroyWindow();
}

TEST_F(DialogKeysTest, OkAndCancelSentAsAcceleratorsEndTheDialogToo) {
  // Pages of a dialog send IDOK and IDCANCEL with notification code 1; other codes are not
  // the buttons' commands.
  const DialogTemplate t = SmallTemplate();
  KeyDialog dlg(&t);
  ASSERT_TRUE(dlg.CreateIndirect(&t, nullptr));
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 1), 0);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 1), 0);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 5), 0);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"cancel", "ok"}));
  dlg.DestroyWindow();
}

TEST_F(DialogKeysTest, MessageBoxesCanBeAnsweredByAHandler) {
  std::string seen;
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string& caption, UINT type) {
    seen = caption + ": " + text;
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  });
  EXPECT_EQ(MessageBox(nullptr, "Cancel all orders?", "Nimbrel", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(seen, "Nimbrel: Cancel all orders?");
  plat::SetMessageBoxHandler(nullptr);
}

}  // namespace

namespace {

struct ScreenCase {
  const char* name;
  RECT in;
  RECT out;
};

TEST(DialogPlacementTest, ARectangleIsMovedIntoTheWorkAreaUnderItsCentre) {
  plat::MonitorRecord left, right;
  left.monitor = left.work = RECT{0, 0, 1600, 1000};
  left.work.bottom = 960;  // a panel along the bottom
  right.monitor = right.work = RECT{1600, 0, 2880, 1024};
  const std::vector<plat::MonitorRecord> monitors{left, right};
  const ScreenCase cases[] = {
      {"inside stays", {100, 100, 400, 300}, {100, 100, 400, 300}},
      {"above the top (centred on a short owner)", {300, -139, 700, 251}, {300, 0, 700, 390}},
      {"below the work area", {100, 900, 400, 1000}, {100, 860, 400, 960}},
      {"off the left", {-250, 50, 50, 150}, {0, 50, 300, 150}},
      {"centre on the second screen", {2800, 100, 3000, 200}, {2680, 100, 2880, 200}},
      {"far off: the nearest screen", {5000, 5000, 5100, 5100}, {2780, 924, 2880, 1024}},
      {"taller than the screen: its top shows", {10, -50, 210, 1100}, {10, 0, 210, 1150}},
  };
  for (const ScreenCase& c : cases) {
    const RECT r = plat::KeepInsideScreens(c.in, monitors);
    EXPECT_EQ(CRect(r), CRect(c.out)) << c.name;
  }
}

TEST(DialogPlacementTest, ADialogCentredOnAShortOwnerOpensInsideTheScreen) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  plat::WindowBackend* saved = plat::CurrentBackend();
  plat::SetBackend(&fake);
  plat::MonitorRecord screen;
  screen.monitor = screen.work = RECT{0, 0, 1600, 1000};
  fake.SetMonitors({screen});
  plat::Screens::Invalidate();
  CWnd owner;
  // A strip along the top of the screen, like the main frame's caption.
  ASSERT_TRUE(owner.CreateEx(0, "Owner", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 40), nullptr, 0));
  DialogTemplate t = SmallTemplate();
  t.cy = 200;  // taller than its owner
  t.style = WS_POPUP | WS_CAPTION;
  CDialog dlg(&t, &owner);
  ASSERT_TRUE(dlg.CreateIndirect(&t, &owner));
  CRect placed;
  dlg.GetWindowRect(&placed);
  EXPECT_GE(placed.top, 0);
  EXPECT_GE(placed.left, 0);
  EXPECT_LE(placed.bottom, 1000);
  EXPECT_LT(placed.Height(), 1000);
  dlg.DestroyWindow();
  owner.DestroyWindow();
  plat::SetBackend(saved);
  plat::Screens::Invalidate();
}

}  // namespace

// The sans serif dialog face's lines are as high as its own sizes (8 points: 13 pixels at 96
// DPI, 10 points: 16), whatever the face standing in for it measures; a template in another
// face keeps what its font measures. A 100-unit-high template is 12.5 lines of that height.
TEST_F(DialogKeysTest, TemplatesInTheDialogFaceAreMeasuredByItsOwnLineHeights) {
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  struct Case {
    const wchar_t* face;
    int points;
    int lineHeight;  // 0: what the font measures
  };
  for (const Case& c : {Case{L"MS Shell Dlg", 8, 13}, Case{L"MS Shell Dlg", 10, 16}, Case{L"Microsoft Sans Serif", 10, 16},
                        Case{L"Arial", 10, 0}}) {
    DialogTemplate t = SmallTemplate();
    t.fontFace = c.face;
    t.pointSize = c.points;
    t.cy = 100;
    CDialog dlg(&t, nullptr);
    ASSERT_TRUE(dlg.CreateIndirect(&t, nullptr));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFont(-MulDiv(c.points, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, c.face);
    dc.SelectObject(&font);
    const int expected = c.lineHeight != 0 ? c.lineHeight : dc.GetDialogBaseUnits().cy;
    EXPECT_EQ(dlg.GetBaseUnits().cy, expected) << c.points;
    CRect client;
    dlg.GetClientRect(&client);
    EXPECT_EQ(client.Height(), MulDiv(100, expected, 8)) << c.points;
    dlg.DestroyWindow();
  }
  SetScreenDpiProvider(nullptr);
}
