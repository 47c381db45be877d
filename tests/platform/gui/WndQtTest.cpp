// The window layer over real Qt widgets (offscreen platform): key translation through the
// application filter, posting from other threads, timers, nested loops, paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/FocusOverlay.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/PaintsAtOnce.h"
#include "platform/gui/QtKeyMap.h"
#include "platform/gui/QtWindowBackend.h"
#include "platform/gui/WinGdi.h"
#include "platform/gui/Wnd.h"
#include "tests/support/ColourWnd.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CPaintDC;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::CreateRectRgn;
using plat::DeleteObject;
using plat::GetCapture;
using plat::GetClientRect;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::TRACKMOUSEEVENT;
using plat::TrackMouseEvent;
using plat::WINDOWPLACEMENT;

namespace {

using plat::GuiApplication;
using plat::QtWindowBackend;

// Generous: only reached when something is broken.
constexpr int kLimitMs = 10000;

GuiApplication& App() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return GuiApplication::EnsureCreated();
}

class KeyWnd : public CWnd {
 public:
  std::vector<MSG> keys;
  std::u16string chars;
  BOOL consumeF5 = FALSE;
  int f5 = 0;

  BOOL PreTranslateMessage(MSG* m) override {
    if (consumeF5 && m->message == WM_KEYDOWN && m->wParam == VK_F5) {
      ++f5;
      return TRUE;
    }
    return FALSE;
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
      MSG msg;
      msg.message = m;
      msg.wParam = w;
      msg.lParam = l;
      keys.push_back(msg);
    }
    if (m == WM_CHAR) chars.push_back(static_cast<char16_t>(w));
    return CWnd::WindowProc(m, w, l);
  }
};

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = {}, bool repeat = false) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text, repeat);
  QApplication::sendEvent(w, &press);
}

TEST(WndQtTest, QtKeysBecomeWindowsVirtualKeys) {
  App();
  KeyWnd w;
  ASSERT_TRUE(w.CreateEx(0, "K", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  QWidget* widget = QtWindowBackend::WidgetOf(w);
  ASSERT_NE(widget, nullptr);

  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    UINT vk;
  };
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
      {Qt::Key_F1, Qt::NoModifier, VK_F1},
      {Qt::Key_F12, Qt::NoModifier, VK_F12},
      {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
      {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
      {Qt::Key_0, Qt::KeypadModifier, VK_NUMPAD0},
      {Qt::Key_9, Qt::KeypadModifier, VK_NUMPAD9},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
      {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
      {Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
      {Qt::Key_Period, Qt::KeypadModifier, 0x6E},
      {Qt::Key_Slash, Qt::KeypadModifier, 0x6F},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {Qt::Key_Home, Qt::KeypadModifier, VK_HOME},
      {Qt::Key_Semicolon, Qt::NoModifier, 0xBA},
      {Qt::Key_Colon, Qt::ShiftModifier, 0xBA},
      {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},
      {Qt::Key_Comma, Qt::NoModifier, 0xBC},
      {Qt::Key_Underscore, Qt::ShiftModifier, 0xBD},
      {Qt::Key_Greater, Qt::ShiftModifier, 0xBE},
      {Qt::Key_Question, Qt::ShiftModifier, 0xBF},
      {Qt::Key_QuoteLeft, Qt::NoModifier, 0xC0},
      {Qt::Key_BraceLeft, Qt::ShiftModifier, 0xDB},
      {Qt::Key_Backslash, Qt::NoModifier, 0xDC},
      {Qt::Key_BracketRight, Qt::NoModifier, 0xDD},
      {Qt::Key_QuoteDbl, Qt::ShiftModifier, 0xDE},
  };
  for (const Case& c : cases) {
    w.keys.clear();
    SendKey(widget, c.key, c.mods);
    ASSERT_EQ(w.keys.size(), 1u) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(w.keys[0].wParam, c.vk) << "Qt key " << std::hex << c.key;
    EXPECT_EQ(w.keys[0].message, WM_KEYDOWN);
  }
  // A key the layout names outside the US set falls back to its position (X11 code 47: ';').
  EXPECT_EQ(plat::VirtualKeyFromQtKey(Qt::Key_Odiaeresis, false, 47), 0xBAu);

  // Text becomes one WM_CHAR per character; Alt makes it a system key; repeats carry bit 30.
  w.keys.clear();
  SendKey(widget, Qt::Key_A, Qt::NoModifier, "a");
  SendKey(widget, Qt::Key_A, Qt::NoModifier, "a", true);
  SendKey(widget, Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(w.chars, u"aa");
  ASSERT_EQ(w.keys.size(), 3u);
  EXPECT_FALSE(w.keys[0].lParam & KF_REPEAT_BIT);
  EXPECT_TRUE(w.keys[1].lParam & KF_REPEAT_BIT);
  EXPECT_EQ(w.keys[2].message, WM_SYSKEYDOWN);
  ReleaseModifierKeys(widget);
}

// A window shown as a real QLineEdit, as the controls are.
class LineEditWnd : public CWnd, public plat::QtWidgetProvider {
 public:
  QLineEdit* edit = nullptr;
  QWidget* CreatePeerWidget(QWidget* parent) override { return edit = new QLineEdit(parent); }
};

TEST(WndQtTest, PreTranslationRunsBeforeAChildQtEditSeesTheKey) {
  App();
  KeyWnd frame;
  frame.consumeF5 = TRUE;
  ASSERT_TRUE(frame.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  LineEditWnd edit;
  ASSERT_TRUE(edit.Create("E", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &frame, 10));
  ASSERT_NE(edit.edit, nullptr);
  SendKey(edit.edit, Qt::Key_B, Qt::NoModifier, "b");
  SendKey(edit.edit, Qt::Key_F5, Qt::NoModifier);
  QKeyEvent overrideF5(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(edit.edit, &overrideF5);
  EXPECT_TRUE(overrideF5.isAccepted());            // no Qt shortcut takes the key first
  SendKey(edit.edit, Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(edit.edit->text(), QString("b"));
  EXPECT_EQ(frame.f5, 2);
  EXPECT_TRUE(frame.keys.empty());  // keys went to the edit, not the frame

  // A Qt window of its own over ours (a menu, a file dialog) keeps its keys.
  QLineEdit popupField;
  popupField.setParent(QtWindowBackend::WidgetOf(frame), Qt::Popup);
  SendKey(&popupField, Qt::Key_F5, Qt::NoModifier);
  EXPECT_EQ(frame.f5, 2);
}

// A focused child edit hidden (an in-place editor closing) gives the focus back to its
// parent, in the layer and in the toolkit: the keys typed next are the parent's, none goes
// into the hidden edit.
TEST(WndQtTest, HidingTheFocusedChildGivesItsParentTheKeys) {
  App();
  KeyWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  LineEditWnd edit;
  ASSERT_TRUE(edit.Create("E", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &frame, 10));
  ASSERT_NE(edit.edit, nullptr);
  edit.SetFocus();
  QWidget* top = QtWindowBackend::WidgetOf(frame);
  ASSERT_EQ(top->focusWidget(), edit.edit);
  SendKey(top->focusWidget(), Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_EQ(edit.edit->text(), QString("a"));
  edit.ShowWindow(SW_HIDE);
  EXPECT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&frame));
  QWidget* keys = top->focusWidget() ? top->focusWidget() : top;
  SendKey(keys, Qt::Key_B, Qt::NoModifier, "b");
  EXPECT_EQ(edit.edit->text(), QString("a"));
  EXPECT_EQ(frame.chars, u"b");
}

// A click in another window moves the layer's focus at once, the window system's a round trip
// later: keys typed in between, which the window system still hands to the window it holds
// active, go into the newly focused edit, none into the other window's.
TEST(WndQtTest, KeysTypedBeforeTheWindowSystemFollowsAnActivationGoToTheLayersFocus) {
  auto& app = App();
  KeyWnd a, b;
  ASSERT_TRUE(a.CreateEx(0, "A", "", WS_POPUP | WS_VISIBLE, CRect(20, 30, 220, 130), nullptr, 0));
  ASSERT_TRUE(b.CreateEx(0, "B", "", WS_POPUP | WS_VISIBLE, CRect(240, 30, 440, 130), nullptr, 0));
  LineEditWnd editA, editB;
  ASSERT_TRUE(editA.Create("E", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &a, 10));
  ASSERT_TRUE(editB.Create("E", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &b, 11));
  editA.SetFocus();
  ASSERT_TRUE(app.RunUntil([&] { return QApplication::activeWindow() == QtWindowBackend::WidgetOf(a); }, kLimitMs));
  QApplication::processEvents();
  ASSERT_EQ(editA.edit->window(), QtWindowBackend::WidgetOf(a));

  editB.SetFocus();  // the click's activation, the window system's still to come
  ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&editB));
  for (const char* c : {"4", "2"}) {
    QKeyEvent over(QEvent::ShortcutOverride, c[0], Qt::NoModifier, c);
    QApplication::sendEvent(editA.edit, &over);
    SendKey(editA.edit, c[0], Qt::NoModifier, c);
    QKeyEvent release(QEvent::KeyRelease, c[0], Qt::NoModifier, c);
    QApplication::sendEvent(editA.edit, &release);
  }
  EXPECT_EQ(editB.edit->text(), QString("42"));
  EXPECT_EQ(editA.edit->text(), QString());
  EXPECT_TRUE(a.keys.empty() && a.chars.empty());

  // Once the window system has followed, its keys are the focused edit's as they come.
  ASSERT_TRUE(app.RunUntil([&] { return QApplication::activeWindow() == QtWindowBackend::WidgetOf(b); }, kLimitMs));
  SendKey(editB.edit, Qt::Key_7, Qt::NoModifier, "7");
  EXPECT_EQ(editB.edit->text(), QString("427"));
  a.DestroyWindow();
  b.DestroyWindow();
}

// Counts the key releases a widget hears.
class ReleaseCount : public QObject {
 public:
  int releases = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyRelease) ++releases;
    return false;
  }
};

// With no activation of ours waiting for the window system, its keys stay where it sends them
// (one that never follows the layer leaves them in the window the trader sees active); and a
// key pressed before a switch is released where it was pressed.
TEST(WndQtTest, KeysGoWhereTheWindowSystemSendsThemWhenNoActivationIsWaiting) {
  auto& app = App();
  KeyWnd a, b;
  ASSERT_TRUE(a.CreateEx(0, "A", "", WS_POPUP | WS_VISIBLE, CRect(20, 30, 220, 130), nullptr, 0));
  ASSERT_TRUE(b.CreateEx(0, "B", "", WS_POPUP | WS_VISIBLE, CRect(240, 30, 440, 130), nullptr, 0));
  LineEditWnd editA, editB;
  ASSERT_TRUE(editA.Create("E", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &a, 10));
  ASSERT_TRUE(editB.Create("E", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 150, 30), &b, 11));
  ReleaseCount heardA, heardB;
  editA.edit->installEventFilter(&heardA);
  editB.edit->installEventFilter(&heardB);
  editA.SetFocus();
  ASSERT_TRUE(app.RunUntil([&] { return QApplication::activeWindow() == QtWindowBackend::WidgetOf(a); }, kLimitMs));
  QApplication::processEvents();

  // Pressed in a, the switch to b asked for, released: the release is a's.
  SendKey(editA.edit, Qt::Key_X, Qt::NoModifier, "x");
  editB.SetFocus();
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(editA.edit, &release);
  EXPECT_EQ(heardA.releases, 1);
  EXPECT_EQ(heardB.releases, 0);
  EXPECT_EQ(editA.edit->text(), QString("x"));

  // Answered: a key the window system hands to a now is a's.
  ASSERT_TRUE(app.RunUntil([&] { return QApplication::activeWindow() == QtWindowBackend::WidgetOf(b); }, kLimitMs));
  QApplication::processEvents();
  ASSERT_EQ(CWnd::GetFocus(), static_cast<CWnd*>(&editB));
  SendKey(editA.edit, Qt::Key_5, Qt::NoModifier, "5");
  QKeyEvent release5(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, "5");
  QApplication::sendEvent(editA.edit, &release5);
  EXPECT_EQ(editA.edit->text(), QString("x5"));
  EXPECT_EQ(editB.edit->text(), QString());
  EXPECT_EQ(heardB.releases, 0);
  a.DestroyWindow();
  b.DestroyWindow();
}

class QtPostWnd : public CWnd {
 public:
  std::atomic<int> got{0};
  std::vector<WPARAM> order;
  int nestedSawSecond = -1;

 protected:
  LRESULT OnPing(WPARAM w, LPARAM) {
    ++got;
    order.push_back(w);
    return 0;
  }
  LRESULT OnNest(WPARAM, LPARAM) {
    // A modal loop inside a posted message keeps serving posted messages.
    int before = got;
    GuiApplication::Instance()->RunUntil([&] { return got > before; }, kLimitMs);
    nestedSawSecond = got - before;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
constexpr UINT WM_QT_PING = WM_APP + 1;
constexpr UINT WM_NEST = WM_APP + 2;
BEGIN_MESSAGE_MAP(QtPostWnd, CWnd)
  ON_MESSAGE(WM_QT_PING, &QtPostWnd::OnPing)
  ON_MESSAGE(WM_NEST, &QtPostWnd::OnNest)
END_MESSAGE_MAP()

TEST(WndQtTest, MessagesPostedFromOtherThreadsArriveThroughTheEventLoop) {
  auto& app = App();
  QtPostWnd w;
  ASSERT_TRUE(w.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  HWND h = w.m_hWnd;
  constexpr int kThreads = 4, kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([h, t] {
      for (int i = 0; i < kEach; ++i) PostMessage(h, WM_QT_PING, static_cast<WPARAM>(t * 1000 + i), 0);
    });
  }
  for (auto& t : threads) t.join();
  ASSERT_TRUE(app.RunUntil([&] { return w.got == kThreads * kEach; }, kLimitMs));
  // Each thread's messages keep their order.
  std::vector<int> last(kThreads, -1);
  for (WPARAM v : w.order) {
    int t = static_cast<int>(v / 1000), i = static_cast<int>(v % 1000);
    EXPECT_GT(i, last[t]);
    last[t] = i;
  }

  // A message sent from another thread runs on this one, inside the event loop.
  std::atomic<LRESULT> sent{-1};
  // The answer is seen on the wake-up of the message posted after it: the wait asks its
  // condition again only after an event.
  std::thread sender([&] {
    sent = SendMessage(h, WM_QT_PING, 7, 0);
    PostMessage(h, WM_QT_PING, 8, 0);
  });
  ASSERT_TRUE(app.RunUntil([&] { return sent == 0; }, kLimitMs));
  sender.join();

  w.got = 0;
  PostMessage(h, WM_NEST, 0, 0);
  PostMessage(h, WM_QT_PING, 1, 0);
  ASSERT_TRUE(app.RunUntil([&] { return w.nestedSawSecond >= 0; }, kLimitMs));
  EXPECT_EQ(w.nestedSawSecond, 1);
}

TEST(WndQtTest, RunUntilAsksAgainOnlyAfterEvents) {
  auto& app = App();
  app.ProcessEvents();
  // Idle: the condition is asked on entry and once the deadline's timer fires, not on a period.
  int asked = 0;
  EXPECT_FALSE(app.RunUntil([&] { return ++asked < 0; }, 300));
  EXPECT_LE(asked, 10);  // a 5 ms period would ask about 60 times
  // A message posted from another thread wakes the wait without a deadline.
  QtPostWnd w;
  ASSERT_TRUE(w.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  HWND h = w.m_hWnd;
  std::thread poster([h] { PostMessage(h, WM_QT_PING, 1, 0); });
  EXPECT_TRUE(app.RunUntil([&] { return w.got == 1; }, -1));
  poster.join();
}

class QtTimerWnd : public CWnd {
 public:
  int ticks = 0;

 protected:
  void OnTimer(UINT_PTR id) {
    if (id == 7) ++ticks;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(QtTimerWnd, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(WndQtTest, TimersTickUntilKilledAndStopWithTheWindow) {
  auto& app = App();
  QtTimerWnd w;
  ASSERT_TRUE(w.CreateEx(0, "T", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_EQ(w.SetTimer(7, 2), 7u);
  ASSERT_TRUE(app.RunUntil([&] { return w.ticks >= 3; }, kLimitMs));
  EXPECT_TRUE(w.KillTimer(7));
  int after = w.ticks;
  QtPostWnd marker;
  ASSERT_TRUE(marker.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  PostMessage(marker.m_hWnd, WM_QT_PING, 0, 0);
  ASSERT_TRUE(app.RunUntil([&] { return marker.got == 1; }, kLimitMs));
  EXPECT_EQ(w.ticks, after);

  w.SetTimer(7, 1);
  w.DestroyWindow();  // its timers go with it
  PostMessage(marker.m_hWnd, WM_QT_PING, 0, 0);
  ASSERT_TRUE(app.RunUntil([&] { return marker.got == 2; }, kLimitMs));
  EXPECT_EQ(w.ticks, after);
}

class PaintWnd : public CWnd {
 public:
  int paints = 0;
  bool hadPainter = false;

 protected:
  void OnPaint() {
    ++paints;
    hadPainter = CurrentPaintSurface() && CurrentPaintSurface()->painter;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PaintWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WndQtTest, QtPaintAndGeometryReachTheWindow) {
  auto& app = App();
  EXPECT_EQ(app.DevicePixelRatio(), 1.0);
  PaintWnd w;
  ASSERT_TRUE(w.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 30, 220, 130), nullptr, 0));
  w.UpdateWindow();
  ASSERT_TRUE(app.RunUntil([&] { return w.paints > 0; }, kLimitMs));
  EXPECT_TRUE(w.hadPainter);
  QWidget* widget = QtWindowBackend::WidgetOf(w);
  EXPECT_EQ(widget->geometry(), QRect(20, 30, 200, 100));
  w.MoveWindow(40, 50, 300, 200);
  EXPECT_EQ(widget->geometry(), QRect(40, 50, 300, 200));
  // A change from outside (window manager) updates the layer.
  widget->setGeometry(10, 10, 120, 80);
  CRect r;
  w.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(10, 10, 130, 90));
  // Topmost at run time: the native window follows and stays shown where it was.
  w.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(widget->geometry(), QRect(10, 10, 120, 80));
  HRGN rgn = CreateRectRgn(0, 0, 50, 40);
  w.SetWindowRgn(rgn, FALSE);
  DeleteObject(rgn);
  EXPECT_EQ(widget->mask(), QRegion(0, 0, 50, 40));
  w.SetWindowRgn(nullptr, FALSE);
  EXPECT_TRUE(widget->mask().isEmpty());
  w.ShowWindow(SW_HIDE);
  EXPECT_FALSE(widget->isVisible());
}

// What is invalid in a window is painted at once, before a repaint of another window that
// was asked for first and still waits in the event loop, and is not painted again by it.
TEST(WndQtTest, PaintingPendingNowGoesAheadOfRepaintsWaitingInTheLoop) {
  auto& app = App();
  PaintWnd first, second, child;
  ASSERT_TRUE(first.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 30, 220, 130), nullptr, 0));
  ASSERT_TRUE(second.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(300, 30, 500, 130), nullptr, 0));
  ASSERT_TRUE(child.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &second, 1));
  child.SetOpaquePaint(true);
  first.UpdateWindow();
  second.UpdateWindow();
  ASSERT_TRUE(app.RunUntil([&] { return first.paints > 0 && second.paints > 0 && child.paints > 0; }, kLimitMs));
  first.paints = second.paints = child.paints = 0;

  first.Invalidate(FALSE);
  child.Invalidate(FALSE);
  child.PaintPendingNow();
  EXPECT_EQ(child.paints, 1);
  EXPECT_EQ(first.paints, 0) << "the earlier repaint still waits in the loop";
  EXPECT_EQ(second.paints, 0) << "only what is invalid";
  ASSERT_TRUE(app.RunUntil([&] { return first.paints > 0; }, kLimitMs));
  // The loop's own pass for the second window, asked for before, found nothing left.
  PaintWnd marker;
  ASSERT_TRUE(marker.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 200, 60, 240), nullptr, 0));
  marker.Invalidate(FALSE);
  ASSERT_TRUE(app.RunUntil([&] { return marker.paints > 0; }, kLimitMs));
  EXPECT_EQ(child.paints, 1);
  // Nothing invalid: nothing painted.
  child.PaintPendingNow();
  EXPECT_EQ(child.paints, 1);
}

// Notes its paints and the messages posted to it, in the order they come.
class OrderWnd : public CWnd {
 public:
  static constexpr UINT kNote = WM_APP + 41, kNoteAndPaint = WM_APP + 42, kNoteAndWait = WM_APP + 43;
  std::vector<std::string> seen;
  CWnd* paintNow = nullptr;  // painted at once by kNoteAndPaint

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == kNote) seen.push_back("message " + std::to_string(w));
    if (m == kNoteAndPaint) {
      seen.push_back("message " + std::to_string(w));
      ::PostMessage(m_hWnd, kNote, w + 1, 0);
      Invalidate(FALSE);
      paintNow->PaintPendingNow();
      seen.push_back("painted now");
    }
    if (m == kNoteAndWait) {
      seen.push_back("message " + std::to_string(w));
      const bool painted = GuiApplication::Instance()->RunUntil(
          [&] { return std::find(seen.begin(), seen.end(), "paint") != seen.end(); }, 3000);
      seen.push_back(painted ? "waited" : "not painted while it waited");
    }
    return CWnd::WindowProc(m, w, l);
  }
  void OnPaint() {
    CPaintDC dc(this);
    seen.push_back("paint");
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(OrderWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// A window's repaint that waits in the event loop comes after the messages posted before the
// loop reaches it, as a paint comes after the posted messages; a paint asked at once inside a
// message's handler runs there, and the messages posted meanwhile wait for the loop.
TEST(WndQtTest, RepaintsWaitingInTheLoopComeAfterThePostedMessages) {
  auto& app = App();
  OrderWnd w;
  ASSERT_TRUE(w.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 30, 220, 130), nullptr, 0));
  w.paintNow = &w;
  w.UpdateWindow();
  ASSERT_TRUE(app.RunUntil([&] { return !w.seen.empty(); }, kLimitMs));
  w.seen.clear();

  w.Invalidate(FALSE);
  PostMessage(w.m_hWnd, OrderWnd::kNote, 1, 0);
  ASSERT_TRUE(app.RunUntil([&] { return w.seen.size() >= 2; }, kLimitMs));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"message 1", "paint"}));

  w.seen.clear();
  PostMessage(w.m_hWnd, OrderWnd::kNoteAndPaint, 2, 0);
  ASSERT_TRUE(app.RunUntil([&] { return w.seen.size() >= 4; }, kLimitMs));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"message 2", "paint", "painted now", "message 3"}));

  // A loop inside a message's handler (a modal one) paints the window whose repaint waited.
  w.seen.clear();
  w.Invalidate(FALSE);
  PostMessage(w.m_hWnd, OrderWnd::kNoteAndWait, 4, 0);
  ASSERT_TRUE(app.RunUntil([&] { return w.seen.size() >= 3; }, kLimitMs));
  EXPECT_EQ(w.seen, (std::vector<std::string>{"message 4", "paint", "waited"}));
}

// A window painted white all over.
class WhiteWnd : public CWnd {
 protected:
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 255));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(WhiteWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// A window that paints all of itself is repainted alone when it alone changed; below one that
// does not, its parent paints the area first.
TEST(WndQtTest, AnOpaqueChildRepaintsWithoutItsParent) {
  auto& app = App();
  for (const bool opaque : {true, false}) {
    PaintWnd parent, child;
    ASSERT_TRUE(parent.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 30, 220, 130), nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &parent, 1));
    child.SetOpaquePaint(opaque);
    EXPECT_EQ(child.PaintsOpaque(), opaque);
    parent.UpdateWindow();
    ASSERT_TRUE(app.RunUntil([&] { return parent.paints > 0 && child.paints > 0; }, kLimitMs));
    parent.paints = child.paints = 0;
    child.Invalidate(FALSE);
    child.UpdateWindow();
    EXPECT_EQ(child.paints, 1) << opaque;
    EXPECT_EQ(parent.paints == 0, opaque) << opaque;
  }
}

using nbtest::ColourWnd;
constexpr UINT WM_RECOLOUR = ColourWnd::kRecolour;

// Counts the toolkit's paint events of the widgets it watches.
class PaintEventCounter : public QObject {
 public:
  std::map<QObject*, int> paints;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    return false;
  }
};

// Windows that paint at once show what a turn of the thread's queue changed when the turn
// ends, with no paint event of the toolkit's; one covered by a window above it is painted by
// the toolkit's pass, as is a window that does not paint at once. The picture is the one a
// whole repaint by the toolkit makes.
TEST(WndQtTest, WindowsPaintingAtOnceShowATurnsChangesWhenItEnds) {
  auto& app = App();
  WhiteWnd top, lid;
  ColourWnd first, second, covered, plain;
  ASSERT_TRUE(top.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 300, 320, 400), nullptr, 0));
  ColourWnd* tiles[] = {&first, &second, &covered, &plain};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(tiles[i]->CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(10 + 60 * i, 10, 60 + 60 * i, 40), &top, 1 + i));
    tiles[i]->SetOpaquePaint(true);
    if (tiles[i] != &plain) plat::SetPaintsAtOnce(*tiles[i], true);
  }
  ASSERT_TRUE(lid.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(150, 20, 170, 30), &top, 9));
  PaintEventCounter counter;
  for (ColourWnd* t : tiles) QtWindowBackend::WidgetOf(*t)->installEventFilter(&counter);
  QWidget* window = QtWindowBackend::WidgetOf(top);
  top.UpdateWindow();
  ASSERT_TRUE(app.RunUntil([&] { return counter.paints.size() == 4; }, kLimitMs));
  auto* picture = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
  ASSERT_TRUE(picture);
  const auto shown = [&](int x, int y) { return picture->pixel(x, y) & 0xFFFFFF; };
  ASSERT_EQ(shown(35, 25), 0x0000FFu);

  counter.paints.clear();
  for (ColourWnd* t : tiles) PostMessage(t->m_hWnd, WM_RECOLOUR, RGB(255, 0, 0), 0);
  ASSERT_TRUE(app.RunUntil([&] { return plain.changes == 1; }, kLimitMs));
  ASSERT_EQ(first.changes + second.changes + covered.changes, 3) << "one turn served them all";
  EXPECT_EQ(shown(35, 25), 0xFF0000u);
  EXPECT_EQ(shown(95, 25), 0xFF0000u);
  EXPECT_EQ(counter.paints.count(QtWindowBackend::WidgetOf(first)), 0u);
  EXPECT_EQ(counter.paints.count(QtWindowBackend::WidgetOf(second)), 0u);
  ASSERT_TRUE(app.RunUntil([&] { return counter.paints.size() == 2; }, kLimitMs));
  EXPECT_EQ(counter.paints.count(QtWindowBackend::WidgetOf(covered)), 1u);
  EXPECT_EQ(counter.paints.count(QtWindowBackend::WidgetOf(plain)), 1u);
  EXPECT_EQ(shown(135, 15), 0xFF0000u);
  EXPECT_EQ(shown(160, 25), 0xFFFFFFu) << "the window above stays on top";
  EXPECT_EQ(shown(215, 25), 0xFF0000u);

  const QImage atOnce = picture->copy(window->rect());
  window->repaint();
  EXPECT_EQ(picture->copy(window->rect()), atOnce);
  top.DestroyWindow();
}

// Runs what it is handed when its message comes, inside the turn that serves it.
class TurnWnd : public CWnd {
 public:
  std::function<void()> inTurn;

 protected:
  LRESULT OnRun(WPARAM, LPARAM) {
    if (inTurn) inTurn();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
constexpr UINT WM_IN_TURN = WM_APP + 4;
BEGIN_MESSAGE_MAP(TurnWnd, CWnd)
  ON_MESSAGE(WM_IN_TURN, &TurnWnd::OnRun)
END_MESSAGE_MAP()

// A loop run inside a turn (a modal loop in a posted message) paints what a window that
// paints at once was asked for before it waits, though no turn ends meanwhile.
TEST(WndQtTest, ALoopInsideATurnPaintsTheWindowsPaintingAtOnceBeforeItWaits) {
  auto& app = App();
  WhiteWnd top;
  ColourWnd tile;
  TurnWnd driver;
  ASSERT_TRUE(top.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 450, 220, 550), nullptr, 0));
  ASSERT_TRUE(tile.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 1));
  ASSERT_TRUE(driver.CreateEx(0, "D", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  tile.SetOpaquePaint(true);
  plat::SetPaintsAtOnce(tile, true);
  QWidget* window = QtWindowBackend::WidgetOf(top);
  top.UpdateWindow();
  ASSERT_TRUE(app.RunUntil([&] { return tile.changes == 0 && window->backingStore()->paintDevice() &&
                                        (static_cast<QImage*>(window->backingStore()->paintDevice())->pixel(35, 25) & 0xFFFFFF) == 0x0000FFu; },
                           kLimitMs));
  const auto shown = [&] { return static_cast<QImage*>(window->backingStore()->paintDevice())->pixel(35, 25) & 0xFFFFFF; };
  bool paintedInLoop = false;
  driver.inTurn = [&] {
    tile.SendMessage(WM_RECOLOUR, RGB(255, 0, 0), 0);
    // Each tick wakes the loop to ask again; nothing reaches the thread's queue.
    QTimer tick;
    tick.start(0);
    paintedInLoop = app.RunUntil([&] { return shown() == 0xFF0000u; }, 2000);
  };
  PostMessage(driver.m_hWnd, WM_IN_TURN, 0, 0);
  ASSERT_TRUE(app.RunUntil([&] { return driver.inTurn && tile.changes == 1; }, kLimitMs));
  EXPECT_TRUE(paintedInLoop);
  driver.DestroyWindow();
  top.DestroyWindow();
}

// A window painting at once that is repainted now inside a turn (a position line drawn ahead
// of the other windows) is not painted again for what it had kept when the turn ends.
TEST(WndQtTest, AWindowPaintingAtOnceRepaintedNowInATurnIsNotPaintedAgainWhenItEnds) {
  auto& app = App();
  WhiteWnd top;
  PaintWnd tile;
  TurnWnd driver;
  ASSERT_TRUE(top.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(350, 450, 550, 550), nullptr, 0));
  ASSERT_TRUE(tile.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 1));
  ASSERT_TRUE(driver.CreateEx(0, "D", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  tile.SetOpaquePaint(true);
  plat::SetPaintsAtOnce(tile, true);
  PaintEventCounter counter;
  QWidget* widget = QtWindowBackend::WidgetOf(tile);
  widget->installEventFilter(&counter);
  top.UpdateWindow();
  ASSERT_TRUE(app.RunUntil([&] { return tile.paints > 0; }, kLimitMs));
  // The toolkit's paints come with its paint events (an exposure may bring one more); the
  // pass at once paints without one.
  tile.paints = 0;
  counter.paints.clear();
  int inTurn = -1, toolkitInTurn = -1;
  driver.inTurn = [&] {
    RECT part{0, 0, 20, 10};
    tile.InvalidateRect(&part, FALSE);
    tile.UpdateWindow();
    inTurn = tile.paints;
    toolkitInTurn = counter.paints[widget];
  };
  PostMessage(driver.m_hWnd, WM_IN_TURN, 0, 0);
  ASSERT_TRUE(app.RunUntil([&] { return inTurn >= 0; }, kLimitMs));
  EXPECT_GE(inTurn, 1);
  EXPECT_EQ(inTurn, toolkitInTurn) << "repainted now by the toolkit";
  EXPECT_EQ(tile.paints, counter.paints[widget]) << "no paint of the pass at once after it";
  driver.DestroyWindow();
  top.DestroyWindow();
}

// Lines of colour, ten pixels high, the first at the top.
class LinesWnd : public CWnd {
 public:
  static constexpr int kLine = 10;
  std::vector<COLORREF> lines;
  RECT Line(int i) const { return RECT{0, i * kLine, 60, (i + 1) * kLine}; }

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      const RECT r = Line(i);
      dc.FillSolidRect(&r, lines[static_cast<size_t>(i)]);
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LinesWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// A window painting at once whose lines change and then scroll in one turn (a list's line
// changed, then a line added above it) shows at the turn's end, with no paint event of the
// toolkit's, the picture a whole repaint makes: the changed line where it moved to, not its
// old pixels.
TEST(WndQtTest, AWindowPaintingAtOnceThatScrollsInATurnShowsWhatAWholeRepaintShows) {
  auto& app = App();
  WhiteWnd top;
  LinesWnd list;
  TurnWnd driver;
  ASSERT_TRUE(top.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 600, 220, 700), nullptr, 0));
  ASSERT_TRUE(list.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 60), &top, 1));
  ASSERT_TRUE(driver.CreateEx(0, "D", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  list.lines = {RGB(0, 0, 255), RGB(0, 0, 200), RGB(0, 0, 150), RGB(0, 0, 100), RGB(0, 0, 50)};
  list.SetOpaquePaint(true);
  plat::SetPaintsAtOnce(list, true);
  PaintEventCounter counter;
  QtWindowBackend::WidgetOf(list)->installEventFilter(&counter);
  QWidget* window = QtWindowBackend::WidgetOf(top);
  top.UpdateWindow();
  ASSERT_TRUE(app.RunUntil([&] { return counter.paints.size() == 1; }, kLimitMs));
  auto* picture = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
  ASSERT_TRUE(picture);
  const auto line = [&](int i) { return picture->pixel(40, 15 + LinesWnd::kLine * i) & 0xFFFFFF; };
  ASSERT_EQ(line(1), 0x0000C8u);

  counter.paints.clear();
  bool ran = false;
  driver.inTurn = [&] {
    list.lines[1] = RGB(0, 255, 0);
    const RECT changed = list.Line(1);
    list.InvalidateRect(&changed, FALSE);
    list.lines.insert(list.lines.begin(), RGB(255, 255, 0));
    list.lines.pop_back();
    RECT client;
    list.GetClientRect(&client);
    plat::ScrollWindow(list.m_hWnd, 0, LinesWnd::kLine, &client, &client);
    const RECT added = list.Line(0);
    list.InvalidateRect(&added, FALSE);
    ran = true;
  };
  PostMessage(driver.m_hWnd, WM_IN_TURN, 0, 0);
  ASSERT_TRUE(app.RunUntil([&] { return ran && line(0) == 0xFFFF00u; }, kLimitMs));
  EXPECT_EQ(counter.paints.size(), 0u) << "moved and painted in the turn's pass";
  EXPECT_EQ(line(1), 0x0000FFu);
  EXPECT_EQ(line(2), 0x00FF00u) << "the changed line, moved down";
  EXPECT_EQ(line(3), 0x000096u);
  EXPECT_EQ(line(4), 0x000064u);
  const QImage shown = picture->copy(window->rect());
  QtWindowBackend::WidgetOf(list)->repaint();
  EXPECT_EQ(line(2), 0x00FF00u) << "the whole repaint";
  EXPECT_EQ(picture->copy(window->rect()), shown);
  driver.DestroyWindow();
  top.DestroyWindow();
}

// A window asked to paint what is invalid now, inside a turn of the thread's queue, shows it
// when the ask returns, as a plain window does, when the toolkit already holds its invalid
// parts; what a window painting at once kept for the turn shows by the turn's end, also when
// the toolkit's scroll took those parts over within the turn.
TEST(WndQtTest, AWindowAskedToPaintNowInATurnShowsItsChangeByTheTurnsEnd) {
  auto& app = App();
  auto* backend = dynamic_cast<QtWindowBackend*>(plat::CurrentBackend());
  ASSERT_TRUE(backend);
  struct Case {
    const char* name;
    bool atOnce;
    bool changedInTurn;  // else before the turn, handed to the toolkit
    bool scrolledByToolkit;
    bool shownOnReturn;
    int lineAfter;  // where the changed line shows at the turn's end
  };
  const Case cases[] = {
      {"plain window, changed before the turn", false, false, false, true, 1},
      {"painting at once, changed before the turn", true, false, false, true, 1},
      {"painting at once, changed in the turn", true, true, false, false, 1},
      {"painting at once, changed in the turn, moved and scrolled by the toolkit", true, true, true, false, 2},
  };
  for (const Case& c : cases) {
    WhiteWnd top;
    LinesWnd list;
    ASSERT_TRUE(top.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 750, 220, 850), nullptr, 0));
    ASSERT_TRUE(list.CreateEx(0, "W", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 60), &top, 1));
    list.lines = {RGB(0, 0, 255), RGB(0, 0, 200), RGB(0, 0, 150), RGB(0, 0, 100), RGB(0, 0, 50)};
    list.SetOpaquePaint(true);
    plat::SetPaintsAtOnce(list, c.atOnce);
    QWidget* window = QtWindowBackend::WidgetOf(top);
    QWidget* box = QtWindowBackend::WidgetOf(list);
    const auto line = [&](int i) {
      auto* picture = dynamic_cast<QImage*>(window->backingStore()->paintDevice());
      const QPoint at = box->mapTo(window, QPoint(40, 5 + LinesWnd::kLine * i));
      return picture ? picture->pixel(at) & 0xFFFFFF : 0u;
    };
    top.UpdateWindow();
    ASSERT_TRUE(app.RunUntil([&] { return line(1) == 0x0000C8u; }, kLimitMs)) << c.name;

    const RECT changed = list.Line(1);
    const auto change = [&] {
      list.lines[1] = RGB(0, 255, 0);
      list.InvalidateRect(&changed, FALSE);
    };
    if (!c.changedInTurn) change();
    backend->BeginTurn();  // as the queue's turn does
    if (c.changedInTurn) change();
    list.PaintPendingNow();
    if (c.shownOnReturn) EXPECT_EQ(line(1), 0x00FF00u) << c.name << ": when the ask returns";
    if (c.scrolledByToolkit) {
      list.MoveWindow(12, 10, 60, 50, FALSE);
      list.lines.insert(list.lines.begin(), RGB(255, 255, 0));
      list.lines.pop_back();
      RECT client;
      list.GetClientRect(&client);
      plat::ScrollWindow(list.m_hWnd, 0, LinesWnd::kLine, &client, &client);
      const RECT added = list.Line(0);
      list.InvalidateRect(&added, FALSE);
    }
    backend->EndTurn();
    EXPECT_EQ(line(c.lineAfter), 0x00FF00u) << c.name << ": when the turn ends";
    top.DestroyWindow();
  }
}

// A focus overlay (a drag frame) is inverted over each paint until it is cleared: every other
// pixel of its border, nothing inside it.
TEST(WndQtTest, AFocusOverlayIsInvertedOverThePaintUntilCleared) {
  App();
  WhiteWnd w;
  ASSERT_TRUE(w.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 30, 120, 90), nullptr, 0));
  QWidget* widget = QtWindowBackend::WidgetOf(w);
  plat::SetFocusOverlay(w, RECT{10, 10, 30, 20});
  EXPECT_EQ(plat::FocusOverlay(w).right, 30);
  QImage image = widget->grab().toImage();
  EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(11, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(12, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(20, 15), qRgb(255, 255, 255));  // inside
  plat::SetFocusOverlay(w, RECT{0, 0, 0, 0});
  image = widget->grab().toImage();
  EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
  w.DestroyWindow();
}

// A self-drawn frame: caption strip on top with a close box at its right end.
class CaptionFrame : public CWnd {
 public:
  int closes = 0;

 protected:
  LRESULT OnNcHitTest(CPoint pt) {
    ScreenToClient(&pt);
    CRect r;
    GetClientRect(&r);
    if (pt.y < 20) return pt.x >= r.right - 20 ? HTCLOSE : HTCAPTION;
    return HTCLIENT;
  }
  void OnClose() {
    ++closes;
    DestroyWindow();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CaptionFrame, CWnd)
  ON_WM_NCHITTEST()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

void SendMouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
  QPoint local = w->mapFromGlobal(global);
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST(WndQtTest, QtMouseDrivesTheCaptionMoveLoopAndTheCloseBox) {
  auto& app = App();
  CaptionFrame f;
  ASSERT_TRUE(f.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
  QPointer<QWidget> widget = QtWindowBackend::WidgetOf(f);
  ASSERT_TRUE(widget);
  EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
  SendMouse(widget, QEvent::MouseButtonPress, QPoint(150, 110), Qt::LeftButton);
  SendMouse(widget, QEvent::MouseMove, QPoint(170, 140), Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, QPoint(170, 140), Qt::NoButton);
  CRect r;
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(120, 130, 420, 330));
  EXPECT_EQ(widget->geometry(), QRect(120, 130, 300, 200));
  EXPECT_EQ(GetCapture(), nullptr);

  SendMouse(widget, QEvent::MouseButtonPress, QPoint(410, 135), Qt::LeftButton);
  SendMouse(widget, QEvent::MouseButtonRelease, QPoint(410, 135), Qt::NoButton);
  EXPECT_EQ(f.closes, 1);
  EXPECT_EQ(f.m_hWnd, nullptr);
  // The widget goes once control is back in the event loop.
  ASSERT_TRUE(app.RunUntil([&] { return widget.isNull(); }, kLimitMs));
}

// Tracks non-client leave on its caption moves and counts the leaves.
class TrackingCaptionFrame : public CaptionFrame {
 public:
  int ncLeaves = 0;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_NCMOUSEMOVE) {
      TRACKMOUSEEVENT tme;
      tme.dwFlags = TME_LEAVE | TME_NONCLIENT;
      tme.hwndTrack = m_hWnd;
      TrackMouseEvent(&tme);
    }
    if (m == WM_NCMOUSELEAVE) ++ncLeaves;
    return CaptionFrame::WindowProc(m, w, l);
  }
};

// Counts the activations Qt delivers to a widget.
class ActivationCounter : public QObject {
 public:
  int activations = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) ++activations;
    return false;
  }
};

// The layer's activation is at once; the window system is asked for it once the input at hand
// is handled, and only for the window that is still the active one then.
TEST(WndQtTest, TheWindowSystemActivatesTheWindowTheLayerHoldsActive) {
  auto& app = App();
  CWnd a, b, c;
  ASSERT_TRUE(a.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 30, 220, 130), nullptr, 0));
  ASSERT_TRUE(b.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(240, 30, 440, 130), nullptr, 0));
  ASSERT_TRUE(c.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(460, 30, 660, 130), nullptr, 0));
  QWidget* wa = QtWindowBackend::WidgetOf(a);
  QWidget* wb = QtWindowBackend::WidgetOf(b);
  QWidget* wc = QtWindowBackend::WidgetOf(c);
  ActivationCounter countA, countB, countC;
  wa->installEventFilter(&countA);
  wb->installEventFilter(&countB);
  wc->installEventFilter(&countC);

  // The platform's own activations of the windows it showed come first.
  ASSERT_TRUE(app.RunUntil([&] { return QApplication::activeWindow() != nullptr; }, kLimitMs));
  QApplication::processEvents();

  a.SetActiveWindow();
  EXPECT_EQ(CWnd::GetActiveWindow(), &a);
  ASSERT_TRUE(app.RunUntil([&] { return QApplication::activeWindow() == wa; }, kLimitMs));
  QApplication::processEvents();
  EXPECT_EQ(CWnd::GetActiveWindow(), &a);
  EXPECT_EQ(QApplication::activeWindow(), wa);
  countA.activations = countB.activations = countC.activations = 0;

  // Activated in turn within one step: only the last one is asked of the window system.
  b.SetActiveWindow();
  c.SetActiveWindow();
  EXPECT_EQ(CWnd::GetActiveWindow(), &c);
  ASSERT_TRUE(app.RunUntil([&] { return QApplication::activeWindow() == wc; }, kLimitMs));
  EXPECT_EQ(CWnd::GetActiveWindow(), &c);
  EXPECT_GT(countC.activations, 0);
  EXPECT_EQ(countB.activations, 0);

  // A window destroyed before the step's end is not asked for.
  CWnd d;
  ASSERT_TRUE(d.CreateEx(0, "W", "", WS_POPUP | WS_VISIBLE, CRect(20, 150, 220, 250), nullptr, 0));
  d.SetActiveWindow();
  d.DestroyWindow();
  a.SetActiveWindow();
  ASSERT_TRUE(app.RunUntil([&] { return QApplication::activeWindow() == wa; }, kLimitMs));
  EXPECT_EQ(CWnd::GetActiveWindow(), &a);
  for (auto [w, f] : {std::pair<QWidget*, QObject*>{wa, &countA}, {wb, &countB}, {wc, &countC}}) w->removeEventFilter(f);
  a.DestroyWindow();
  b.DestroyWindow();
  c.DestroyWindow();
}

TEST(WndQtTest, MinimisedStripStaysAShownWidgetAndNonClientLeaveArrives) {
  App();
  TrackingCaptionFrame f;
  ASSERT_TRUE(f.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
  QWidget* widget = QtWindowBackend::WidgetOf(f);
  ASSERT_TRUE(widget);

  SendMouse(widget, QEvent::MouseMove, QPoint(150, 110), Qt::NoButton);  // caption
  SendMouse(widget, QEvent::MouseMove, QPoint(150, 200), Qt::NoButton);  // client
  EXPECT_EQ(f.ncLeaves, 1);

  f.SetMinimizedStrip(20);
  WINDOWPLACEMENT wp{};
  f.GetWindowPlacement(&wp);
  wp.flags = WPF_SETMINPOSITION;
  wp.ptMinPosition = POINT{30, 500};
  f.SetWindowPlacement(&wp);
  f.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(f.IsIconic());
  EXPECT_TRUE(widget->isVisible());
  EXPECT_FALSE(widget->isMinimized());
  EXPECT_EQ(widget->geometry(), QRect(30, 500, 300, 20));
  f.ShowWindow(SW_RESTORE);
  EXPECT_EQ(widget->geometry(), QRect(100, 100, 300, 200));
  f.DestroyWindow();
}

}  // namespace
