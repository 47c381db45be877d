// "Test-Base2" end to end in a detached frame made by the stand-in window manager: it opens
// from the window-type catalogue, moves, minimises to its strip, maximises in place, locks,
// stays on top, clones, saves and comes back from its frame state, and closes through the
// threaded teardown of its renderer.
#include <gtest/gtest.h>

#include "tests/support/TestGroups.h"
#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TestWindowContext.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVTestWnd2.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::DetachedFrameArgs;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVTestWnd2;
using nbui::frame::QVWnd;
using nbui::frame::StandInWindowManager;

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::POINT;
using nbrt::Strand;
using nbrt::StrandPtr;

namespace {

// Members are built top to bottom and destroyed in reverse, so their order matters: the strand
// goes before the port it posts to, and the manager before the config and the fake window layer.
// The destructor body runs while all of them are still alive.
struct TestWndFrameTest : testing::Test {
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;  // first: the window services bind to this thread's queue
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  StandInWindowManager manager{nbtest::StandInHosts()};
  rt_test::ManualPort drawPort;
  // Work on this strand runs only when the test drains drawPort, which lets a test look at the
  // state between a close request and the end of the renderer's teardown.
  StrandPtr drawStrand = Strand::Create(drawPort.Port());

  TestWndFrameTest() {
    nbtest::TestGroups().Reset();
    UseOneFullHdMonitor(fake);
    // The source outlives the fixture and the lambda captures this, so the destructor has to clear
    // it. The application argument is ignored: every window asking here gets the same strand.
    QVTestWnd2::DrawStrandSource() = [this](nbbusiness::Application*) { return drawStrand; };
    nbtest::UseWindowManager(&manager);
  }
  ~TestWndFrameTest() override {
    // Must come first: the teardown still needs the registered manager and the drawing port.
    CloseAll();
    nbtest::UseWindowManager(nullptr);
    QVTestWnd2::DrawStrandSource() = nullptr;
    nbtest::TestGroups().Reset();
  }
  // Makes one pass in a fixed order: window messages, then drawing work, then the main queue,
  // where results of the drawing work can arrive. It does not loop back to an earlier queue.
  void Settle() {
    fake.Pump();
    drawPort.Drain();
    nbtest::PumpPending();
  }
  void CloseAll() {
    // Walks a copy of the set, so a frame leaving the manager during its close cannot invalidate
    // the iteration.
    for (QVDetachedFrame* f : std::set<QVDetachedFrame*>(manager.Frames())) f->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
  }
  static CRect WindowRect(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }
};

TEST_F(TestWndFrameTest, OpensMovesChangesModesSavesAndClosesThroughTheThreadedTeardown) {
  auto layout = CreateLayoutForType("Test-Base2", &config);
  ASSERT_NE(layout, nullptr);
  const IWindowManager::Opened opened = nbtest::TestWindowManager().OpenDetachedWindow(layout, POINT{200, 150});
  Settle();
  auto* frame = dynamic_cast<QVDetachedFrame*>(opened.frame);
  ASSERT_NE(frame, nullptr);
  auto* window = dynamic_cast<QVTestWnd2*>(frame->Hosted());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(opened.window, static_cast<QVWnd*>(window));
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(WindowRect(frame).TopLeft(), CPoint(200, 150));

  // MoveWindow takes a width and height while CRect takes edges: 300 + 500 = 800 and 200 + 400 =
  // 600.
  frame->MoveWindow(300, 200, 500, 400);
  EXPECT_EQ(CRect(frame->Impl().restoreRect), CRect(300, 200, 800, 600));

  // showState reads 2 when minimised and 1 when maximised; the minimised frame still counts as
  // visible because its strip stays on screen.
  frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_EQ(frame->Impl().showState, 2);
  EXPECT_TRUE(frame->IsWindowVisible());
  frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(frame->Impl().showState, 1);
  frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  // Neither mode change may overwrite the restore rectangle set by the move.
  EXPECT_EQ(WindowRect(frame), CRect(300, 200, 800, 600));

  // The lock command shows up as allPages. Both flags are switched on here so that the save below
  // has true values to carry.
  frame->SendMessage(WM_SYSCOMMAND, QVDetachedFrame::kCmdLock, 0);
  frame->SendMessage(WM_SYSCOMMAND, QVDetachedFrame::kCmdAlwaysOnTop, 0);
  EXPECT_TRUE(frame->Impl().allPages);
  EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOPMOST);

  frame->SendMessage(WM_SYSCOMMAND, QVDetachedFrame::kCmdClone, 0);
  Settle();
  EXPECT_EQ(manager.Frames().size(), 2u);

  DetachedWindowState saved;
  frame->SaveState(saved, 0);
  const DetachedWindowState back = DetachedWindowState::FromText(saved.ToText());
  EXPECT_EQ(back, saved);
  // Equality alone would also hold if both sides had lost the flags, so they are checked
  // separately.
  EXPECT_TRUE(back.allPages);
  EXPECT_TRUE(back.alwaysOnTop);

  // Closes the original and the clone; frame and window must not be used after this.
  CloseAll();
  EXPECT_TRUE(manager.Frames().empty());
  EXPECT_EQ(manager.BusyCount(), 0);

  // The saved state brings the frame back with its flags (96 DPI: points are pixels).
  DetachedFrameArgs args;
  // Turns saved edges back into position and size: 800 - 300 = 500 wide, 600 - 200 = 400 high.
  args.x = static_cast<int>(back.left);
  args.y = static_cast<int>(back.top);
  args.width = static_cast<int>(back.right - back.left);
  args.height = static_cast<int>(back.bottom - back.top);
  args.allPages = back.allPages;
  args.alwaysOnTop = back.alwaysOnTop;
  args.captionShown = back.captionShown;
  // Points into back, which therefore has to stay alive through the create call.
  args.state = &back.window;
  QVDetachedFrame* again = manager.CreateDetachedFrame(layout, 0, args);
  Settle();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(WindowRect(again), CRect(300, 200, 800, 600));
  EXPECT_TRUE(again->Impl().allPages);
  EXPECT_TRUE(again->Impl().alwaysOnTop);
}

TEST_F(TestWndFrameTest, ClosingStopsTheRendererBeforeTheFrameGoes) {
  auto layout = CreateLayoutForType("Test-Base2", &config);
  QVDetachedFrame* frame = manager.CreateDetachedFrame(layout, 0, DetachedFrameArgs{false, false, 100, 100, 400, 300});
  Settle();
  ASSERT_NE(frame, nullptr);
  // The handle is kept because frame may no longer be dereferenced once the close completes, while
  // IsWindow can still be asked about the handle.
  const HWND h = frame->m_hWnd;
  frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  // Nothing has drained the drawing port yet, so the close is pending and counted as busy.
  EXPECT_EQ(manager.BusyCount(), 1);
  EXPECT_TRUE(IsWindow(h));  // waits for the drawing strand
  Settle();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(manager.BusyCount(), 0);
  EXPECT_TRUE(manager.Frames().empty());
}

}  // namespace
