// The window layer driven through the in-memory backend: real message sequences through
// real window classes, no Qt.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/FrameWnd.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WinGdi.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WinThread.h"
#include "platform/core/WindowRegistry.h"
#include "platform/gui/WindowInput.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/Wnd.h"

using namespace plat;

namespace {

using plat::WindowLayerFakeBackend;

// Records the messages a window sees, in order.
struct Log {
  std::vector<UINT> messages;
  // Holds the same messages at the same indexes as the list above, with their WPARAM, for tests
  // that must tell one WM_SYSCOMMAND or WM_SIZE from another.
  std::vector<std::pair<UINT, WPARAM>> detail;
  void Add(UINT m, WPARAM w = 0) {
    messages.push_back(m);
    detail.emplace_back(m, w);
  }
  int Count(UINT m) const {
    int n = 0;
    for (UINT x : messages) n += x == m;
    return n;
  }
  // Keeps the order of arrival and the repeats, so a test can compare a whole sequence while
  // ignoring unrelated messages. A message named twice in the filter would come out twice.
  std::vector<UINT> Only(std::initializer_list<UINT> keep) const {
    std::vector<UINT> out;
    for (UINT m : messages) {
      for (UINT k : keep) {
        if (m == k) out.push_back(m);
      }
    }
    return out;
  }
};

// A self-drawn frame: 20-pixel caption with a close box at its right end, 4-pixel edges.
class TestFrame : public CWnd {
 public:
  Log log;
  int snap = 0;  // snaps the left edge to x == 0 when closer than this
  bool destroyed = false;

  BOOL CreateAt(const CRect& r) { return CreateEx(0, "TestFrame", "frame", WS_POPUP | WS_VISIBLE, r, nullptr, 0); }

 protected:
  // Logs before handling, so a message sent from within the handling of another comes after its
  // cause: WM_SYSCOMMAND stands before the WM_CLOSE it leads to.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    log.Add(m, w);
    return CWnd::WindowProc(m, w, l);
  }
  // The order of the tests decides where zones overlap: the right 4 pixels win over the caption
  // and the close box. In a frame 400 wide the close box therefore covers offsets 376 to 395, the
  // first 20 rows down. The point comes in screen coordinates and is made relative to the window
  // first.
  LRESULT OnNcHitTest(CPoint pt) {
    CRect r;
    GetWindowRect(&r);
    if (!r.PtInRect(pt)) return HTNOWHERE;
    int x = pt.x - r.left, y = pt.y - r.top;
    if (x >= r.Width() - 4) return y >= r.Height() - 4 ? HTBOTTOMRIGHT : HTRIGHT;
    if (y < 20 && x >= r.Width() - 24) return HTCLOSE;
    if (y < 20) return HTCAPTION;
    return HTCLIENT;
  }
  // Changes the proposed rectangle in place, which is how a WM_MOVING handler steers the drag. The
  // width is taken before the left edge moves, so the frame shifts and does not stretch: with snap
  // 10, edges 7 and 407 become 0 and 400.
  void OnMoving(UINT, LPRECT rect) {
    if (snap && rect->left != 0 && std::abs(rect->left) < snap) {
      int w = rect->right - rect->left;
      rect->left = 0;
      rect->right = w;
    }
  }
  // These numbers return in the tests below: sizing stops at 150 x 100, and maximising gives left
  // 10, top 10, right 810, bottom 610.
  void OnGetMinMaxInfo(MINMAXINFO* mmi) {
    mmi->ptMinTrackSize = POINT{150, 100};
    mmi->ptMaxSize = POINT{800, 600};
    mmi->ptMaxPosition = POINT{10, 10};
  }
  void OnDestroy() { destroyed = true; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CWnd)
  ON_WM_NCHITTEST()
  ON_WM_MOVING()
  ON_WM_GETMINMAXINFO()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class LayerTest : public ::testing::Test {
 protected:
  // Each test gets a new backend. As a fixture member it is built before the windows a test body
  // declares and destroyed after them, so the windows have it for their whole life.
  WindowLayerFakeBackend fake;
};

TEST_F(LayerTest, CloseBoxClickBecomesSysCommandCloseAndDestroysTheFrame) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  HWND h = f.m_hWnd;
  // Drops what creation logged, so the sequence below holds the click alone.
  f.log = {};
  // The point lies 390 across and 5 down in the frame, inside the close box and just left of the
  // sizing edge.
  fake.Click(POINT{490, 105});
  EXPECT_EQ(f.log.Only({WM_NCHITTEST, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
            (std::vector<UINT>{WM_NCHITTEST /* move */, WM_NCHITTEST, WM_NCLBUTTONDOWN, WM_NCHITTEST, WM_NCLBUTTONUP,
                               WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_TRUE(f.destroyed);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(f.m_hWnd, nullptr);
  bool sawClose = false;
  // The low four bits of a system command are reserved for the system, so they are masked off
  // before comparing.
  for (auto [m, w] : f.log.detail) sawClose |= m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE;
  EXPECT_TRUE(sawClose);
}

TEST_F(LayerTest, CloseBoxReleasedElsewhereDoesNothing) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  fake.MoveMouse(POINT{490, 105});
  fake.PressButton();
  // This is 100 across and 100 down in the frame, client area, so the release falls outside the
  // box that was pressed. The command must not be sent, and the capture taken for the press must
  // be given up.
  fake.MoveMouse(POINT{200, 200});
  fake.ReleaseButton();
  EXPECT_EQ(f.log.Count(WM_SYSCOMMAND), 0);
  EXPECT_TRUE(IsWindow(f.m_hWnd));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(LayerTest, ClientClicksArriveInClientCoordinates) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  f.log = {};
  // At 50 across and 80 down the hit test answers HTCLIENT, so the press must arrive as a client
  // message and not also as a non-client one. The click activates the frame too.
  fake.Click(POINT{150, 180});
  EXPECT_EQ(f.log.Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(f.log.Count(WM_NCLBUTTONDOWN), 0);
  EXPECT_EQ(GetActiveWindow(), f.m_hWnd);
}

TEST_F(LayerTest, CaptionDragRunsTheMoveLoopAndTheHandlerSnaps) {
  TestFrame f;
  f.snap = 10;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  f.log = {};
  // Offset 100, 10 is in the caption. The loop moves the frame by the pointer's distance from this
  // press, so the next move, 50 left and 20 down, gives left 50 and top 120.
  fake.MoveMouse(POINT{200, 110});
  fake.PressButton();
  fake.MoveMouse(POINT{150, 130});  // left edge to 50: kept
  CRect r;
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(50, 120, 450, 420));
  // The pointer is now 93 left of the press, which proposes 7 for the left edge. The handler's
  // change has to reach the window itself, so the rectangle read back starts at 0 and is still 400
  // wide.
  fake.MoveMouse(POINT{107, 130});  // left edge to 7: snapped to 0
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(0, 120, 400, 420));
  fake.ReleaseButton();
  EXPECT_EQ(f.log.Only({WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}),
            (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING, WM_MOVING, WM_EXITSIZEMOVE}));
  // The rectangle changed twice, so at least two WM_MOVE must come. A drag that keeps the size
  // must send no WM_SIZE.
  EXPECT_GE(f.log.Count(WM_MOVE), 2);
  EXPECT_EQ(f.log.Count(WM_SIZE), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // After the loop the mouse is the window's again.
  f.log = {};
  fake.MoveMouse(POINT{100, 200});
  EXPECT_EQ(f.log.Count(WM_MOUSEMOVE), 1);
  EXPECT_EQ(f.log.Count(WM_MOVING), 0);
}

// A hosted child whose top strip acts as the caption of its frame.
class StripChild : public CWnd {
 protected:
  // The point arrives in screen coordinates, so it is converted first. The gap is tested before
  // the strip and therefore runs the full height, its top 15 rows included.
  LRESULT OnNcHitTest(CPoint pt) {
    ScreenToClient(&pt);
    if (pt.x < 10) return HTTRANSPARENT;  // a gap that belongs to the frame
    return pt.y < 15 ? HTCAPTION : HTCLIENT;
  }
  // A caption press on the child turns into a system command for the child. Passing it on to the
  // parent makes the frame the window that moves; without this the child would be the target.
  void OnSysCommand(UINT id, LPARAM lParam) { GetParent()->SendMessage(WM_SYSCOMMAND, id, lParam); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(StripChild, CWnd)
  ON_WM_NCHITTEST()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

TEST_F(LayerTest, ChildCaptionStripMovesItsFrame) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  StripChild child;
  // The child covers 100, 120 to 496, 416 on the screen. The press at 200, 125 is therefore at
  // 100, 5 within it, past the gap and inside the strip.
  ASSERT_TRUE(child.Create("S", "", WS_CHILD | WS_VISIBLE, CRect(0, 20, 396, 296), &f, 1));
  fake.MoveMouse(POINT{200, 125});  // in the child's strip
  fake.PressButton();
  fake.MoveMouse(POINT{230, 145});
  fake.ReleaseButton();
  CRect r;
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(130, 120, 530, 420));
  child.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(130, 140, 526, 416));  // carried along, not moved within the frame
  EXPECT_EQ(f.log.Count(WM_ENTERSIZEMOVE), 1);

  // The transparent gap hands the point to the frame: its client area there.
  f.log = {};
  // In the child this is 5 across, so it answers HTTRANSPARENT. The frame is asked next and finds
  // 5, 180, its client area, so the press is logged by the frame.
  fake.Click(POINT{135, 300});
  EXPECT_EQ(f.log.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(LayerTest, EscapeCancelsTheMoveLoop) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  fake.MoveMouse(POINT{200, 110});
  fake.PressButton();
  fake.MoveMouse(POINT{300, 210});
  // Cleared while the drag is running, so the WM_EXITSIZEMOVE counted below can only come from
  // ending it.
  f.log = {};
  fake.KeyDown('X', u"x");  // swallowed by the loop
  fake.KeyDown(VK_ESCAPE);
  CRect r;
  f.GetWindowRect(&r);
  // Escape puts back the rectangle from before the drag, undoing the move of 100 right and 100
  // down. Neither key reaches the frame as WM_KEYDOWN, not even the Escape that ended the loop.
  EXPECT_EQ(r, CRect(100, 100, 500, 400));
  EXPECT_EQ(f.log.Count(WM_KEYDOWN), 0);
  EXPECT_EQ(f.log.Count(WM_EXITSIZEMOVE), 1);
  fake.MoveMouse(POINT{350, 250});  // the loop is over: the window stays
  fake.ReleaseButton();
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 100, 500, 400));
}

TEST_F(LayerTest, EdgeDragSizesWithinTheMinimumTrackSize) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  f.log = {};
  // Offset 398, 298 is within 4 pixels of both the right and the bottom edge, which gives the
  // corner. Hovering is enough to set the peer's cursor code; no button is down yet.
  fake.MoveMouse(POINT{498, 398});
  EXPECT_EQ(WindowLayerFakeBackend::PeerOf(f)->hitCursor, HTBOTTOMRIGHT);
  fake.PressButton();
  // The pointer went 100 right and 50 down, and the right and bottom edges follow by as much while
  // the top left corner stays.
  fake.MoveMouse(POINT{598, 448});
  CRect r;
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 100, 600, 450));
  // Unlimited, this would put the right and bottom edges at 2, left of and above the fixed corner.
  // The limit from WM_GETMINMAXINFO holds them at 100 + 150 and 100 + 100.
  fake.MoveMouse(POINT{0, 0});  // far too small: held at 150 x 100
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 100, 250, 200));
  fake.ReleaseButton();
  EXPECT_EQ(f.log.Count(WM_SIZING), 3);
  EXPECT_GE(f.log.Count(WM_SIZE), 2);
}

TEST_F(LayerTest, MaximiseUsesMinMaxInfoAndRestoreGoesBack) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  f.log = {};
  // The size 800 x 600 and the position 10, 10 come from the frame's own WM_GETMINMAXINFO handler,
  // not from the size of the screen.
  f.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  CRect r;
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(10, 10, 810, 610));
  EXPECT_TRUE(f.IsZoomed());
  WINDOWPLACEMENT wp;
  ASSERT_TRUE(GetWindowPlacement(f.m_hWnd, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // The normal rectangle is kept apart from the current one while the window is maximised;
  // restoring depends on it.
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(100, 100, 500, 400));
  bool sizedMax = false;
  for (auto [m, w] : f.log.detail) sizedMax |= m == WM_SIZE && w == SIZE_MAXIMIZED;
  EXPECT_TRUE(sizedMax);

  f.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 100, 500, 400));
  EXPECT_FALSE(f.IsZoomed());

  f.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(f.IsIconic());
  EXPECT_TRUE(WindowLayerFakeBackend::PeerOf(f)->minimized);
  // Minimised is not hidden: the window still counts as visible, while the peer reports the native
  // minimised state.
  EXPECT_TRUE(f.IsWindowVisible());
  f.log = {};
  f.ShowWindow(SW_RESTORE);
  bool sizedRestored = false;
  for (auto [m, w] : f.log.detail) sizedRestored |= m == WM_SIZE && w == SIZE_RESTORED;
  EXPECT_TRUE(sizedRestored);
  EXPECT_FALSE(f.IsIconic());
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 100, 500, 400));
}

// ---- pre-translation before an edit

class EditStandIn : public CWnd {
 public:
  std::u16string typed;
  std::vector<UINT> keys;

 protected:
  // The keys and the text are recorded separately, so a test can tell a swallowed key press from a
  // swallowed character.
  void OnKeyDown(UINT ch, UINT, UINT) { keys.push_back(ch); }
  void OnChar(UINT ch, UINT, UINT) { typed.push_back(static_cast<char16_t>(ch)); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EditStandIn, CWnd)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
END_MESSAGE_MAP()

class HotKeyFrame : public CWnd {
 public:
  std::vector<std::pair<HWND, WPARAM>> hotKeys;

  // Runs for keys aimed at a child as well, so the message's window is the focused child and not
  // this frame. GetKeyState is negative while the key is down. Answering TRUE ends the key there:
  // the child gets neither the key press nor a character made from it.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_F5 || (msg->wParam == 'B' && GetKeyState(VK_CONTROL) < 0))) {
      hotKeys.emplace_back(msg->hwnd, msg->wParam);
      return TRUE;
    }
    return FALSE;
  }
};

TEST_F(LayerTest, PreTranslationConsumesAHotKeyBeforeTheEditSeesIt) {
  HotKeyFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  EditStandIn edit;
  ASSERT_TRUE(edit.Create("E", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &frame, 1001));
  edit.SetFocus();
  ASSERT_EQ(GetFocus(), edit.m_hWnd);

  fake.KeyDown('A', u"a");
  fake.KeyUp('A');
  fake.KeyDown(VK_F5);
  fake.KeyDown(VK_CONTROL);
  // Control is down, so the frame takes this B and its character, 2, never reaches the edit.
  // Control's own press is no hot key and does pass through.
  fake.KeyDown('B', u"\x02");
  fake.KeyUp('B');
  fake.KeyUp(VK_CONTROL);
  // The same key with Control released is ordinary input, which shows that the key state follows
  // the releases and does not stick.
  fake.KeyDown('B', u"b");

  EXPECT_EQ(edit.typed, u"ab");
  EXPECT_EQ(edit.keys, (std::vector<UINT>{'A', VK_CONTROL, 'B'}));
  ASSERT_EQ(frame.hotKeys.size(), 2u);
  EXPECT_EQ(frame.hotKeys[0], std::make_pair(edit.m_hWnd, WPARAM{VK_F5}));
  EXPECT_EQ(frame.hotKeys[1].second, WPARAM{'B'});
}

TEST_F(LayerTest, ApplicationLevelSeesWhatNoWindowConsumed) {
  HotKeyFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  EditStandIn edit;
  ASSERT_TRUE(edit.Create("E", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &frame, 1001));
  edit.SetFocus();
  std::vector<UINT> appSaw;
  // This is asked after the windows' own pre-translation. F5, which the frame consumes, is not
  // seen here, while X and its character are. Answering true for the character drops it alone: the
  // edit has already had the key press, so it records X but no text.
  plat::SetAppPreTranslate([&](MSG* m) {
    appSaw.push_back(m->message);
    return m->message == WM_CHAR && m->wParam == 'x';
  });
  fake.KeyDown('X', u"x");
  fake.KeyDown(VK_F5);
  // The callback refers to a local of this test, so it must not stay installed once the test
  // returns.
  plat::SetAppPreTranslate(nullptr);
  EXPECT_EQ(edit.typed, u"");
  EXPECT_EQ(edit.keys, (std::vector<UINT>{'X'}));
  EXPECT_EQ(appSaw, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
}

TEST_F(LayerTest, KeyMessagesCarryRepeatAndSystemBits) {
  HotKeyFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, "F", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  std::vector<MSG> seen;
  plat::SetAppPreTranslate([&](MSG* m) {
    seen.push_back(*m);
    return false;
  });
  frame.SetFocus();
  fake.KeyDown('Q', u"q");
  fake.KeyDown('Q', u"q", true);
  fake.KeyUp('Q');
  fake.KeyDown(VK_F10);
  fake.KeyDown(VK_MENU);
  fake.KeyDown('D', u"d");
  plat::SetAppPreTranslate(nullptr);
  // Two each for the first press and its repeat (key and character), one for the release, one each
  // for F10 and Alt, and two for Alt+D make nine.
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen[0].message, WM_KEYDOWN);
  EXPECT_FALSE(seen[0].lParam & KF_REPEAT_BIT);
  EXPECT_EQ(seen[1].message, WM_CHAR);
  EXPECT_EQ(seen[2].message, WM_KEYDOWN);
  EXPECT_TRUE(seen[2].lParam & KF_REPEAT_BIT);
  EXPECT_EQ(seen[4].message, WM_KEYUP);
  // Bit 31 is the transition state, set when a key is released.
  EXPECT_TRUE(seen[4].lParam & (LPARAM{1} << 31));
  EXPECT_EQ(seen[5].message, WM_SYSKEYDOWN);  // F10
  EXPECT_EQ(seen[6].message, WM_SYSKEYDOWN);  // Alt
  EXPECT_EQ(seen[7].message, WM_SYSKEYDOWN);  // Alt+D
  EXPECT_TRUE(seen[7].lParam & KF_ALTDOWN_BIT);
  EXPECT_EQ(seen[8].message, WM_SYSCHAR);
}

// ---- timers, posting, message maps

class TimerWnd : public CWnd {
 public:
  std::vector<UINT_PTR> ticks;
  int killAfter = 0;

 protected:
  // The timer is stopped from inside its own handler, while the backend is still working through
  // due timers. With killAfter at 0 it runs on.
  void OnTimer(UINT_PTR id) {
    ticks.push_back(id);
    if (killAfter && static_cast<int>(ticks.size()) == killAfter) KillTimer(id);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TimerWnd, CWnd)
  ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(LayerTest, TimersFireByWindowAndIdInVirtualTime) {
  TimerWnd a, b;
  ASSERT_TRUE(a.CreateEx(0, "T", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_TRUE(b.CreateEx(0, "T", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  a.SetTimer(1, 100);
  a.SetTimer(2, 250);
  b.SetTimer(1, 100);
  b.killAfter = 2;
  // One short of the first interval, so nothing may fire yet.
  fake.Advance(99);
  EXPECT_TRUE(a.ticks.empty());
  fake.Advance(451);  // now 550
  // Timer 1 is due at 100, 200, 300, 400 and 500, timer 2 at 250 and 500. At 500 both are due, and
  // timer 1, set first, goes first.
  EXPECT_EQ(a.ticks, (std::vector<UINT_PTR>{1, 1, 2, 1, 1, 1, 2}));  // ties in the order set
  // The same id on another window is a timer of its own: it stops after its second tick at 200
  // without touching the first window's.
  EXPECT_EQ(b.ticks, (std::vector<UINT_PTR>{1, 1}));
  a.SetTimer(1, 1000);  // re-arming replaces the interval
  EXPECT_TRUE(a.KillTimer(2));
  EXPECT_FALSE(a.KillTimer(2));
  a.ticks.clear();
  // Set again at 550, timer 1 is next due at 1550; this goes to 1549. Timer 2 would have fired at
  // 750 had it not been stopped.
  fake.Advance(999);
  EXPECT_TRUE(a.ticks.empty());
  // Destroying the window takes its remaining timer along, which is why the long wait after it
  // brings no tick.
  a.DestroyWindow();
  fake.Advance(5000);
  EXPECT_TRUE(a.ticks.empty());
}

class PostWnd : public CWnd {
 public:
  std::vector<WPARAM> got;

 protected:
  // A WPARAM of 1 destroys the window inside its own handler, which puts any message still queued
  // behind it to the test.
  LRESULT OnPing(WPARAM w, LPARAM) {
    got.push_back(w);
    if (w == 1) DestroyWindow();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
constexpr UINT WM_PING = WM_APP + 7;
BEGIN_MESSAGE_MAP(PostWnd, CWnd)
  ON_MESSAGE(WM_PING, &PostWnd::OnPing)
END_MESSAGE_MAP()

TEST_F(LayerTest, PostedMessagesAreCheckedAgainAtDelivery) {
  PostWnd w;
  ASSERT_TRUE(w.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  HWND h = w.m_hWnd;
  EXPECT_TRUE(PostMessage(h, WM_PING, 0, 0));
  EXPECT_TRUE(PostMessage(h, WM_PING, 1, 0));
  EXPECT_TRUE(PostMessage(h, WM_PING, 2, 0));  // queued, but the window is gone by then
  fake.Pump();
  EXPECT_EQ(w.got, (std::vector<WPARAM>{0, 1}));
  // With the window gone a post is refused at once, and a send answers 0 without running the
  // handler, so the count stays at two.
  EXPECT_FALSE(PostMessage(h, WM_PING, 3, 0));
  EXPECT_EQ(SendMessage(h, WM_PING, 4, 0), 0);
  EXPECT_EQ(w.got.size(), 2u);
}

// A drawing thread invalidates a window it does not own: the window is touched only on its
// own thread, where the areas arrive together with the next pump.
TEST_F(LayerTest, InvalidationsFromAnotherThreadArriveOnTheWindowsThread) {
  PostWnd w;
  ASSERT_TRUE(w.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  // Delivers whatever showing the window left behind, so the counter set to 0 below starts from a
  // quiet window.
  fake.Pump();
  auto* peer = plat::WindowLayerFakeBackend::PeerOf(w);
  peer->invalidations = 0;
  const HWND h = w.m_hWnd;
  // Two separate areas and then the whole window, by handle and through the object. The join means
  // all three requests were made before the counter is read, so a 0 there shows they are waiting
  // and not merely late.
  std::thread([h, &w] {
    const RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
    EXPECT_TRUE(InvalidateRect(h, &a, FALSE));
    EXPECT_TRUE(InvalidateRect(h, &b, FALSE));
    w.InvalidateRect(nullptr);
  }).join();
  EXPECT_EQ(peer->invalidations, 0);
  fake.Pump();
  EXPECT_EQ(peer->invalidations, 1);

  // One made after the window went finds nothing.
  std::thread([h] { EXPECT_TRUE(InvalidateRect(h, nullptr, FALSE)); }).join();
  w.DestroyWindow();
  fake.Pump();
  std::thread([h] { EXPECT_FALSE(InvalidateRect(h, nullptr, FALSE)); }).join();
}

// A popup outlives the window that owned it (a detached frame closed at exit) and names no
// owner afterwards: a modal dialog walking the owner chains then meets nothing freed.
TEST_F(LayerTest, AnOwnedWindowLosesItsOwnerWhenTheOwnerGoes) {
  auto owner = std::make_unique<CWnd>();
  ASSERT_TRUE(owner->CreateEx(0, "O", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 20, 20), owner.get(), 0));
  ASSERT_EQ(popup.GetOwner(), owner.get());
  owner->DestroyWindow();
  // Frees the object itself, not only its window. A popup that still held the pointer would now
  // hand out freed memory from GetOwner.
  owner.reset();
  EXPECT_EQ(popup.GetOwner(), nullptr);
  EXPECT_EQ(popup.GetTopLevelParent(), &popup);
}

class FilteringThread : public CWinThread {
 public:
  std::vector<UINT> seen;
  // Records whatever it is shown and consumes one case, a ping with 9, so a test can tell seen
  // from delivered.
  BOOL PreTranslateMessage(MSG* msg) override {
    seen.push_back(msg->message);
    return msg->message == WM_PING && msg->wParam == 9;
  }
};

TEST_F(LayerTest, ThreadObjectPreTranslatesPostedMessagesLast) {
  PostWnd w;
  ASSERT_TRUE(w.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  {
    FilteringThread thread;
    // The thread object registers itself when built, and its main window is what AfxGetMainWnd
    // answers from here on. Leaving the block undoes both.
    thread.m_pMainWnd = &w;
    EXPECT_EQ(AfxGetThread(), &thread);
    EXPECT_EQ(AfxGetMainWnd(), &w);
    PostMessage(w.m_hWnd, WM_PING, 9, 0);
    PostMessage(w.m_hWnd, WM_PING, 0, 0);
    fake.Pump();
    // The thread object saw both pings but let only the one with 0 through, which is what the
    // window's own list confirms after the block.
    EXPECT_EQ(thread.seen, (std::vector<UINT>{WM_PING, WM_PING}));
  }
  EXPECT_EQ(AfxGetThread(), nullptr);
  EXPECT_EQ(w.got, (std::vector<WPARAM>{0}));
  {
    CWinApp app("Nimbrel");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

// A thread object without a main window, or none, leaves the application object's, while
// its window exists; a thread object's own main window comes first.
TEST_F(LayerTest, TheApplicationsMainWindowAnswersWhileItsWindowExists) {
  PostWnd frame, other;
  ASSERT_TRUE(frame.CreateEx(0, "F", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  ASSERT_TRUE(other.CreateEx(0, "O", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  CWinApp app("Nimbrel");
  app.m_pMainWnd = &frame;
  EXPECT_EQ(AfxGetMainWnd(), &frame);
  {
    FilteringThread thread;
    EXPECT_EQ(AfxGetMainWnd(), &frame);  // a thread object with none
    thread.m_pMainWnd = &other;
    EXPECT_EQ(AfxGetMainWnd(), &other);
  }
  EXPECT_EQ(AfxGetMainWnd(), &frame);  // no thread object
  frame.DestroyWindow();
  // The application still holds a pointer to the frame object. The answer is null because its
  // window is gone, so the existence of the window is checked at each call and not only when the
  // pointer is set.
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
  app.m_pMainWnd = nullptr;
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

// A base with a command handler and reflection, and a derived class that overrides one.
class BaseWnd : public CWnd {
 public:
  std::vector<std::string> calls;

 protected:
  void OnSize(UINT, int cx, int cy) { calls.push_back("base size " + std::to_string(cx) + "x" + std::to_string(cy)); }
  void OnSave() { calls.push_back("base save"); }
  void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
  void OnEditChange() { calls.push_back("edit change"); }
  // The value written through the result pointer becomes the return value of the WM_NOTIFY send,
  // which the test reads back as 42.
  void OnItem(NMHDR* nm, LRESULT* result) {
    calls.push_back("notify " + std::to_string(nm->idFrom));
    *result = 42;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
  ON_WM_SIZE()
  ON_COMMAND(100, &BaseWnd::OnSave)
  ON_COMMAND_RANGE(200, 210, &BaseWnd::OnRange)
  ON_EN_CHANGE(300, &BaseWnd::OnEditChange)
  ON_NOTIFY(HDN_ITEMCLICK, 400, &BaseWnd::OnItem)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
 protected:
  // Reached through the derived class's map entry, as the base handler is not virtual. The base
  // version runs because it is called here by name; the map stops at the first entry that matches.
  void OnSize(UINT type, int cx, int cy) {
    calls.push_back("derived size");
    BaseWnd::OnSize(type, cx, cy);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

class ReflectingChild : public CWnd {
 public:
  int reflected = 0;

 protected:
  void OnChange() { ++reflected; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReflectingChild, CWnd)
  ON_CONTROL_REFLECT(EN_CHANGE, &ReflectingChild::OnChange)
END_MESSAGE_MAP()

TEST_F(LayerTest, MessageMapsChainToTheBaseAndRouteCommandsAndNotifications) {
  DerivedWnd w;
  ASSERT_TRUE(w.CreateEx(0, "D", "", WS_POPUP, CRect(0, 0, 10, 20), nullptr, 0));
  // Creating the window already sends the size. The base handler appears once, from the explicit
  // call; had both maps run their entry it would appear twice.
  EXPECT_EQ(w.calls, (std::vector<std::string>{"derived size", "base size 10x20"}));
  w.calls.clear();
  w.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  // The high word of 1 marks an accelerator and 0 a menu. Both count as the command, so id 205
  // reaches the range handler.
  w.SendMessage(WM_COMMAND, MAKEWPARAM(205, 1), 0);  // accelerator
  w.SendMessage(WM_COMMAND, MAKEWPARAM(211, 0), 0);  // outside the range: nobody
  w.SendMessage(WM_COMMAND, MAKEWPARAM(300, EN_CHANGE), 0);
  // The id matches but the code differs, so the edit-change entry must not fire.
  w.SendMessage(WM_COMMAND, MAKEWPARAM(300, EN_KILLFOCUS), 0);
  NMHDR nm;
  nm.idFrom = 400;
  nm.code = HDN_ITEMCLICK;
  EXPECT_EQ(w.SendMessage(WM_NOTIFY, 400, reinterpret_cast<LPARAM>(&nm)), 42);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"base save", "range 205", "edit change", "notify 400"}));

  // A child that handles its own notification takes it before the parent.
  ReflectingChild child;
  // The child takes id 300, the one the parent handles for EN_CHANGE, so both could answer the
  // same notification.
  ASSERT_TRUE(child.Create("C", "", WS_CHILD, CRect(0, 0, 5, 5), &w, 300));
  w.calls.clear();
  // The LPARAM names the child that sent the notification, and this is what makes reflection
  // possible; the earlier commands passed 0 and went straight to the parent. Once the child has
  // handled it, the parent is not asked.
  w.SendMessage(WM_COMMAND, MAKEWPARAM(300, EN_CHANGE), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(child.reflected, 1);
  EXPECT_TRUE(w.calls.empty());
}

// The typed entries that have default handlers, routed to them: the same behaviour as no entry.
class EveryEntry : public CWnd {
  // The class defines no handlers of its own, so the names in the map below resolve to the ones it
  // inherits from CWnd.
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EveryEntry, CWnd)
  ON_WM_CREATE()
  ON_WM_NCDESTROY()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_MOUSEACTIVATE()
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_SETCURSOR()
  ON_WM_SHOWWINDOW()
  ON_WM_VSCROLL()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

TEST_F(LayerTest, TypedEntriesFallBackToDefaultProcessing) {
  EveryEntry w;
  ASSERT_TRUE(w.CreateEx(0, "E", "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 300), nullptr, 0));
  // WM_NCHITTEST packs screen coordinates into its LPARAM; 150, 150 lies inside the window.
  EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(150, 150)), HTCLIENT);
  EXPECT_EQ(w.SendMessage(WM_MOUSEACTIVATE, 0, 0), MA_ACTIVATE);
  w.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(w.IsZoomed());
  w.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  fake.Click(POINT{150, 150});
  fake.KeyDown('A', u"a");
  fake.Advance(10);
  // Default processing of WM_CLOSE destroys the window, and that clears the object's handle.
  w.SendMessage(WM_CLOSE);
  EXPECT_EQ(w.m_hWnd, nullptr);
}

TEST_F(LayerTest, FocusAndActivationMessagesFollowTheWindowsOrder) {
  TestFrame a, b;
  ASSERT_TRUE(a.CreateAt(CRect(0, 0, 200, 200)));
  ASSERT_TRUE(b.CreateAt(CRect(300, 0, 500, 200)));
  // The window shown last has taken the activation, the focus and the top place from the first.
  EXPECT_EQ(GetActiveWindow(), b.m_hWnd);
  EXPECT_EQ(GetFocus(), b.m_hWnd);
  EXPECT_EQ(TopLevelWindowsInZOrder().front(), b.m_hWnd);
  a.log = {};
  b.log = {};
  // The point is inside the first frame, below its caption, and outside the second, which starts
  // at 300.
  fake.Click(POINT{50, 100});
  EXPECT_EQ(GetActiveWindow(), a.m_hWnd);
  EXPECT_EQ(GetFocus(), a.m_hWnd);
  EXPECT_EQ(TopLevelWindowsInZOrder().front(), a.m_hWnd);
  // Each frame has its own log, so the two checks fix the order within each window but not how the
  // messages of the two interleave.
  EXPECT_EQ(b.log.Only({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
  EXPECT_EQ(a.log.Only({WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN}));
}

TEST_F(LayerTest, WindowsFoundByPointAndNamedMessages) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  CWnd shown, hidden;
  ASSERT_TRUE(shown.Create("C", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 60), &f, 7));
  ASSERT_TRUE(hidden.Create("C", "", WS_CHILD, CRect(100, 10, 160, 60), &f, 8));
  // The shown child covers 110, 110 to 160, 160 on the screen, so this point is inside it and the
  // child is found before its frame.
  EXPECT_EQ(WindowFromPoint(POINT{120, 120}), shown.m_hWnd);
  EXPECT_EQ(WindowFromPoint(POINT{220, 120}), f.m_hWnd);  // the hidden child is not seen
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), nullptr);

  UINT named = RegisterWindowMessage("NimbrelLayerTest");
  // Registered messages start at 0xC000, above the WM_APP range. The same name gives the same
  // number again, and another name gives another.
  EXPECT_GE(named, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("NimbrelLayerTest"), named);
  EXPECT_NE(RegisterWindowMessage("NimbrelLayerTest2"), named);
}

TEST_F(LayerTest, TopmostWindowsStayAboveAndMasksLimitHits) {
  TestFrame normal, top;
  ASSERT_TRUE(top.CreateAt(CRect(0, 0, 200, 200)));
  // The flags leave place, size and activation alone, so the call changes nothing but the window's
  // kind.
  top.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(normal.CreateAt(CRect(0, 0, 200, 200)));
  normal.BringWindowToTop();
  // Raising a normal window brings it to the top of the normal ones, still under the topmost one,
  // although it was created later.
  EXPECT_EQ(TopLevelWindowsInZOrder(), (std::vector<HWND>{top.m_hWnd, normal.m_hWnd}));
  EXPECT_EQ(fake.WindowAt(POINT{100, 100}), &top);

  // A shaped window is hit only inside its shape, copied when it is set.
  HRGN rgn = CreateRectRgn(0, 0, 50, 50);
  top.SetWindowRgn(rgn, FALSE);
  // The caller's region is deleted before the hit tests run, so they would fail if the window
  // still relied on it.
  DeleteObject(rgn);
  auto* peer = WindowLayerFakeBackend::PeerOf(top);
  ASSERT_TRUE(peer->hasMask);
  EXPECT_EQ(peer->mask.size(), 1u);
  EXPECT_EQ(fake.WindowAt(POINT{10, 10}), &top);
  // Both frames cover this point, but it lies outside the 50 x 50 shape, so the hit falls through
  // to the frame below.
  EXPECT_EQ(fake.WindowAt(POINT{100, 100}), &normal);
}

// Without a window manager the window system puts whatever is shown or raised on top of
// every window, topmost or not. An open menu and its submenu (topmost popups) stay above a
// frame that is shown, raised, activated, restored, made a window of its own or loses its
// topmost kind while they are open, so the click meant for the menu reaches the menu.
TEST_F(LayerTest, AnOpenMenuStaysAboveWindowsShownOrRaisedWhileItIsOpen) {
  TestFrame main;
  ASSERT_TRUE(main.CreateAt(CRect(0, 0, 400, 300)));
  CWnd menu, sub;
  // The menus are owned by the main frame and must not take the activation, so they are shown
  // without it as well.
  const DWORD popupKind = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  ASSERT_TRUE(menu.CreateEx(popupKind, "Menu", "", WS_POPUP, CRect(50, 50, 150, 250), &main, 0));
  menu.ShowWindow(SW_SHOWNOACTIVATE);
  ASSERT_TRUE(sub.CreateEx(popupKind, "Menu", "", WS_POPUP, CRect(150, 60, 250, 160), &main, 0));
  sub.ShowWindow(SW_SHOWNOACTIVATE);
  TestFrame other;
  // Created hidden, so the first step below is the first time this frame is shown, with both menus
  // already open.
  ASSERT_TRUE(other.CreateEx(0, "TestFrame", "other", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.Create("C", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 200), &main, 9));

  // The steps run in this order on the same windows, each starting from the state the one before
  // left. The name is printed with a failed check to tell which step broke the order.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"shown", [&] { other.ShowWindow(SW_SHOW); }},
      {"raised", [&] { other.SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"activated", [&] {
         // Activates the main frame first, so that activating the other one is a real change and
         // not a repeat.
         main.SetActiveWindow();
         other.SetActiveWindow();
       }},
      {"restored", [&] {
         other.ShowWindow(SW_MINIMIZE);
         other.ShowWindow(SW_RESTORE);
       }},
      {"no longer topmost", [&] {
         // Made topmost first, so that there is a topmost kind to lose. The order is checked once
         // both calls are done.
         other.SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         other.SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
       }},
      {"made a window of its own", [&] {
         // The style changes before the parent goes, so the window is already a popup when it is
         // left without a parent.
         child.ModifyStyle(WS_CHILD, WS_POPUP);
         child.SetParent(nullptr);
       }},
  };
  for (const auto& [what, step] : steps) {
    step();
    const std::vector<HWND>& stack = fake.NativeStack();
    // Guards the indexing below: two menus and at least one frame must be in the stack.
    ASSERT_GE(stack.size(), 3u) << what;
    EXPECT_EQ(stack[0], sub.m_hWnd) << what;
    EXPECT_EQ(stack[1], menu.m_hWnd) << what;
  }
  // Once the menu is gone nothing holds the frame down.
  sub.DestroyWindow();
  menu.DestroyWindow();
  other.BringWindowToTop();
  EXPECT_EQ(fake.NativeStack().front(), other.m_hWnd);
}

}  // namespace

namespace {

class CountedFrame : public CFrameWnd {
 public:
  explicit CountedFrame(bool* deleted) : deleted_(deleted) {}
  // The flag lives outside the object, so the test can read it after the object is gone.
  ~CountedFrame() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

TEST_F(LayerTest, FrameDeletesItselfWithItsWindow) {
  bool deleted = false;
  // Made with new and never deleted here, because destroying its window deletes the object. The
  // pointer must not be used after DestroyWindow.
  auto* frame = new CountedFrame(&deleted);
  ASSERT_TRUE(frame->Create("Frame", "title", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200)));
  CWnd view;
  ASSERT_TRUE(view.Create("View", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 1));
  frame->DestroyWindow();
  EXPECT_TRUE(deleted);
  // The child object is on the stack and survives; only its window goes with the parent's.
  EXPECT_FALSE(IsWindow(view.m_hWnd));
}

}  // namespace

namespace {

TEST_F(LayerTest, MinimisedStripStaysShownAtItsMinimisedPosition) {
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  f.SetMinimizedStrip(22);
  WINDOWPLACEMENT wp{};
  // Reads the placement first, so that writing it back changes the minimised position and keeps
  // the normal rectangle.
  f.GetWindowPlacement(&wp);
  // Without this flag the minimised position is not taken from the structure.
  wp.flags = WPF_SETMINPOSITION;
  wp.ptMinPosition = POINT{30, 900};
  f.SetWindowPlacement(&wp);
  f.log = {};
  f.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(f.IsIconic());
  EXPECT_TRUE(f.IsWindowVisible());
  EXPECT_FALSE(WindowLayerFakeBackend::PeerOf(f)->minimized);
  CRect r;
  f.GetWindowRect(&r);
  // The strip keeps the frame's width of 400 and takes the height of 22: 30 + 400 = 430 and 900 +
  // 22 = 922. The native window is not minimised, so it can still be seen and hit.
  EXPECT_EQ(r, CRect(30, 900, 430, 922));
  EXPECT_EQ(f.log.Count(WM_WINDOWPOSCHANGED), 1);
  EXPECT_EQ(fake.WindowAt(POINT{40, 910}), &f);

  // Moving the strip moves its minimised position; its height stays.
  f.SetWindowPos(static_cast<const CWnd*>(nullptr), 50, 800, 400, 300, SWP_NOZORDER);
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(50, 800, 450, 822));
  f.GetWindowPlacement(&wp);
  EXPECT_EQ(wp.ptMinPosition.x, 50);
  // Moving the strip must not leak into the rectangle that restoring uses.
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(100, 100, 500, 400));

  f.ShowWindow(SW_RESTORE);
  f.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(100, 100, 500, 400));

  // Without a strip, minimising stays native.
  TestFrame g;
  ASSERT_TRUE(g.CreateAt(CRect(100, 100, 500, 400)));
  g.ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(WindowLayerFakeBackend::PeerOf(g)->minimized);
}

// Asks for non-client leave and hover tracking on every non-client move, and client hover
// on client moves; logs what arrives.
class TrackingFrame : public TestFrame {
 protected:
  // Tracking is asked for before the move is processed further. The kind must match the move,
  // non-client or client, as each has leave and hover messages of its own.
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_NCMOUSEMOVE || m == WM_MOUSEMOVE) {
      TRACKMOUSEEVENT tme;
      tme.dwFlags = m == WM_NCMOUSEMOVE ? (TME_LEAVE | TME_HOVER | TME_NONCLIENT) : (TME_LEAVE | TME_HOVER);
      tme.hwndTrack = m_hWnd;
      tme.dwHoverTime = 100;
      if (arm) TrackMouseEvent(&tme);
    }
    return TestFrame::WindowProc(m, w, l);
  }

 public:
  // Turned off by a test that needs later moves to leave the tracking as it is; otherwise each
  // move would ask again.
  bool arm = true;
};

TEST_F(LayerTest, NonClientLeaveOnPassingIntoTheClientAreaAndOutOfTheWindow) {
  TrackingFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  fake.MoveMouse(POINT{150, 105});  // caption
  f.log = {};
  // The pointer is still over the window, yet it has left the non-client area, so that leave is
  // due. The client leave is not, as the pointer has just come in.
  fake.MoveMouse(POINT{150, 200});  // client of the same window
  EXPECT_EQ(f.log.Count(WM_NCMOUSELEAVE), 1);
  EXPECT_EQ(f.log.Count(WM_MOUSELEAVE), 0);

  fake.MoveMouse(POINT{150, 105});
  f.log = {};
  fake.MoveMouse(POINT{900, 900});  // out of the window
  EXPECT_EQ(f.log.Count(WM_NCMOUSELEAVE), 1);
  fake.MoveMouse(POINT{901, 900});
  EXPECT_EQ(f.log.Count(WM_NCMOUSELEAVE), 1);  // tracking ended with the leave
}

TEST_F(LayerTest, OneHoverMessagePerHover) {
  TrackingFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  fake.MoveMouse(POINT{150, 200});
  // From here moves do not ask for tracking again, so what follows depends on the one request made
  // by the move above.
  f.arm = false;
  f.log = {};
  fake.Advance(60);
  fake.MoveMouse(POINT{160, 200});  // moved off its resting place: the wait starts again
  // 120 have passed since the request, more than the hover time of 100, but only 60 since the
  // pointer last moved.
  fake.Advance(60);
  EXPECT_EQ(f.log.Count(WM_MOUSEHOVER), 0);
  // Now 110 since the last move, so the hover is due. It ends the request, and the 500 after it
  // bring no second one.
  fake.Advance(50);
  EXPECT_EQ(f.log.Count(WM_MOUSEHOVER), 1);
  fake.Advance(500);
  EXPECT_EQ(f.log.Count(WM_MOUSEHOVER), 1);
  // The wait for a hover must not show up in the window as a timer message.
  EXPECT_EQ(f.log.Count(WM_TIMER), 0);

  f.arm = true;
  fake.MoveMouse(POINT{150, 105});
  f.arm = false;
  fake.Advance(150);
  EXPECT_EQ(f.log.Count(WM_NCMOUSEHOVER), 1);
  // A non-client hover carries the hit-test code in its WPARAM, here the caption, as for the other
  // non-client mouse messages.
  for (auto [m, w] : f.log.detail)
    if (m == WM_NCMOUSEHOVER) EXPECT_EQ(w, static_cast<WPARAM>(HTCAPTION));
}

}  // namespace

namespace {

// What the thread hooks saw, and whether the newest one drops what it sees.
struct WndHookSeen {
  std::vector<std::pair<WPARAM, LPARAM>> keys;
  std::vector<std::pair<UINT, HWND>> presses;
  std::vector<int> order;
  bool drop = false;
  // Each hook needs its own handle to pass a call on, so the handles are kept where the hook
  // functions can reach them.
  HHOOK first = nullptr, second = nullptr, mouse = nullptr;
};
// Hook functions are plain functions without a context argument, so they find the record through
// this pointer. It must be set before the first key or press while a hook is installed.
WndHookSeen* g_wndHookSeen = nullptr;

LRESULT WndHookFirst(int code, WPARAM w, LPARAM l) {
  g_wndHookSeen->order.push_back(1);
  return CallNextHookEx(g_wndHookSeen->first, code, w, l);
}
// Records before deciding, so a dropped key still counts as seen. Answering 1 without calling the
// next hook ends the chain: the older hook does not run and the key goes no further.
LRESULT WndHookSecond(int code, WPARAM w, LPARAM l) {
  g_wndHookSeen->order.push_back(2);
  g_wndHookSeen->keys.emplace_back(w, l);
  if (g_wndHookSeen->drop) return 1;
  return CallNextHookEx(g_wndHookSeen->second, code, w, l);
}
// For a mouse hook the LPARAM points to a structure naming the window under the pointer, and the
// WPARAM is the message.
LRESULT WndHookMouse(int code, WPARAM w, LPARAM l) {
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(l);
  g_wndHookSeen->presses.emplace_back(static_cast<UINT>(w), info->hwnd);
  return CallNextHookEx(g_wndHookSeen->mouse, code, w, l);
}

}  // namespace

TEST_F(LayerTest, ThreadHooksSeeKeysAndPressesBeforePreTranslation) {
  WndHookSeen seen;
  g_wndHookSeen = &seen;
  TestFrame f;
  ASSERT_TRUE(f.CreateAt(CRect(100, 100, 500, 400)));
  f.SetFocus();
  // A hook for a thread other than the calling one is refused with null.
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD, &WndHookFirst, nullptr, GetCurrentThreadId() + 1), nullptr);  // another thread
  seen.first = SetWindowsHookEx(WH_KEYBOARD, &WndHookFirst, nullptr, GetCurrentThreadId());
  seen.second = SetWindowsHookEx(WH_KEYBOARD, &WndHookSecond, nullptr, 0);
  seen.mouse = SetWindowsHookEx(WH_MOUSE, &WndHookMouse, nullptr, 0);
  ASSERT_TRUE(seen.first && seen.second && seen.mouse);

  // Newest first; a press, its auto-repeat and its release with their key data bits.
  f.log = {};
  fake.KeyDown('Q');
  fake.KeyDown('Q', {}, true);
  fake.KeyUp('Q');
  // Three key events, each passing the newer hook and then the older one, which runs because the
  // newer one calls it.
  EXPECT_EQ(seen.order, (std::vector<int>{2, 1, 2, 1, 2, 1}));
  ASSERT_EQ(seen.keys.size(), 3u);
  // Bit 30 tells that the key was already down and bit 31 that it is being released. The first
  // press has neither, the repeat has just bit 30, and the release has bit 31.
  const LPARAM repeatBit = static_cast<LPARAM>(1) << 30, upBit = static_cast<LPARAM>(1) << 31;
  EXPECT_EQ(seen.keys[0].second & (repeatBit | upBit), 0);
  EXPECT_EQ(seen.keys[1].second & (repeatBit | upBit), repeatBit);
  EXPECT_EQ(seen.keys[2].second & upBit, upBit);
  EXPECT_EQ(f.log.Count(WM_KEYDOWN), 2);
  // A hook that answers non-zero drops the key.
  seen.drop = true;
  fake.KeyDown('W');
  // Still the two from before: the hook comes ahead of the window, so the dropped key never became
  // a WM_KEYDOWN there.
  EXPECT_EQ(f.log.Count(WM_KEYDOWN), 2);
  seen.drop = false;

  // A caption press reaches the mouse hook as a non-client press on that window.
  fake.Click(POINT{200, 105});
  ASSERT_FALSE(seen.presses.empty());
  // The point is 100 across and 5 down in the frame, in the caption. Only the first record is
  // compared, as the click may add more.
  EXPECT_EQ(seen.presses[0], (std::pair<UINT, HWND>{WM_NCLBUTTONDOWN, f.m_hWnd}));

  EXPECT_TRUE(UnhookWindowsHookEx(seen.second));
  // The handle is spent once removed, so a second removal reports failure.
  EXPECT_FALSE(UnhookWindowsHookEx(seen.second));
  EXPECT_TRUE(UnhookWindowsHookEx(seen.first));
  EXPECT_TRUE(UnhookWindowsHookEx(seen.mouse));
  seen.order.clear();
  fake.KeyDown('E');
  EXPECT_TRUE(seen.order.empty());
  // The record is a local of this test, so the pointer is cleared once the hooks that read it are
  // gone.
  g_wndHookSeen = nullptr;
}
