// The main frame as the window manager: frames made on their pages, the page in view,
// closing on a page, and the saved page sets written at a store.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestGroups.h"
#include "config/QVConfig.h"
#include "config/QVConfigGroups.h"
#include "config/QVConfigLayout.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "ui/controls/WindowSnapper.h"
#include "tests/support/Files.h"
#include "tests/support/QueuePump.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/TraderAppFixture.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::DetachedFrameArgs;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using plat::RECT;
namespace DpiPoints = nbrt::DpiPoints;
namespace {

struct MainFramePagesTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::unique_ptr<QVFrameWnd> frame;

  MainFramePagesTest() {
    UseOneFullHdMonitor(fake);
    QVConfig::current = &config;
    frame = std::make_unique<QVFrameWnd>(nbtest::TestFrameEnvironment(&config));
    EXPECT_TRUE(frame->CreateFrame(RECT{0, 0, 800, 96}, true));
  }
  ~MainFramePagesTest() override {
    frame.reset();
    QVConfig::current = nullptr;
  }
  QVDetachedFrame* Open(int page, int x) {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    l->rect = RECT{0, 0, 192, 172};
    DetachedFrameArgs args;
    args.x = x;
    args.y = 200;
    args.width = 200;
    args.height = 200;
    return frame->CreateDetachedFrame(l, page, args);
  }
};

TEST_F(MainFramePagesTest, TheFrameIsTheWindowManagerAndShowsOnlyThePageInView) {
  EXPECT_EQ(frame->CurrentPage(), -1);
  QVDetachedFrame* home = Open(0, 10);
  QVDetachedFrame* two = Open(2, 300);
  QVDetachedFrame* laptop = Open(10, 600);
  ASSERT_TRUE(home && two && laptop);
  // The frames it makes, and the windows in them, are the main frame's.
  EXPECT_EQ(&home->Manager(), frame.get());
  ASSERT_TRUE(home->Hosted());
  EXPECT_EQ(&home->Hosted()->Context().Windows(), frame.get());
  EXPECT_EQ(frame->Frames().size(), 3u);
  struct Case {
    int page;
    bool home, two, laptop;
  } cases[] = {{0, true, false, false}, {2, false, true, false}, {5, false, false, false}};
  for (const Case& c : cases) {
    frame->ShowPage(c.page);
    EXPECT_EQ(frame->CurrentPage(), c.page);
    EXPECT_EQ(home->IsWindowVisible() != FALSE, c.home) << c.page;
    EXPECT_EQ(two->IsWindowVisible() != FALSE, c.two) << c.page;
    EXPECT_EQ(laptop->IsWindowVisible() != FALSE, c.laptop) << c.page;
  }
  // A frame closed on its only page is gone; the others stay.
  frame->CloseFrameOnPage(two, 2, nullptr);
  EXPECT_EQ(frame->Frames().count(two), 0u);
  EXPECT_EQ(frame->Frames().size(), 2u);
}

// A frame moved near another frame the main frame made snaps onto its edge (with its width
// kept); once that frame is closed its edges offer nothing.
TEST_F(MainFramePagesTest, AMovedFrameSnapsToTheMainFramesOtherFramesWhileTheyLive) {
  QVDetachedFrame* moving = Open(0, 10);   // 10..210
  QVDetachedFrame* other = Open(0, 300);   // 300..500
  ASSERT_TRUE(moving && other);
  frame->ShowPage(0);
  const nbui::controls::WindowSnapper snapper(20);
  RECT now{};
  moving->GetWindowRect(&now);
  // Moved 80 to the right: its right edge comes 10 short of the other frame's left edge.
  const RECT proposed{now.left + 80, now.top, now.right + 80, now.bottom};
  ASSERT_EQ(proposed.right, 290);
  const RECT snapped = snapper.SnapRect(moving, proposed, true);
  EXPECT_EQ(snapped.left, 100);
  EXPECT_EQ(snapped.right, 300);
  frame->CloseFrameOnPage(other, 0, nullptr);
  const RECT alone = snapper.SnapRect(moving, proposed, true);
  EXPECT_EQ(alone.left, proposed.left);
  EXPECT_EQ(alone.right, proposed.right);
}

TEST_F(MainFramePagesTest, AStoreRewritesTheSetsOfThePagesInViewTopmostFirst) {
  QVConfigLayout& layout = *config.Layout();
  QVDetachedFrame* c = Open(2, 10);
  QVDetachedFrame* b = Open(2, 300);
  QVDetachedFrame* a = Open(2, 600);
  Open(10, 900);
  ASSERT_TRUE(a && b && c);
  a->BringWindowToTop();  // A on top of B on top of C
  frame->ShowPage(2);
  frame->StoreLayoutToConfig();
  auto& two = layout.GetDetachedState(2)->value;
  ASSERT_EQ(two.size(), 3u);
  DetachedWindowState sa, sb, sc;
  EXPECT_EQ(two.at(0).ToText(), a->SaveState(sa, 2).ToText());
  EXPECT_EQ(two.at(1).ToText(), b->SaveState(sb, 2).ToText());
  EXPECT_EQ(two.at(2).ToText(), c->SaveState(sc, 2).ToText());
  EXPECT_TRUE(layout.GetDetachedState(10)->value.empty()) << "a normal page leaves the laptop set alone";
  // The laptop set is loaded from its saved set: the frames of the normal pages are stored
  // and closed.
  frame->ShowPage(10);
  EXPECT_TRUE(frame->Frames().empty());
  frame->StoreLayoutToConfig();
  EXPECT_TRUE(layout.GetDetachedState(10)->value.empty());
  EXPECT_EQ(layout.GetDetachedState(2)->value.size(), 3u);
}

// To laptop mode and back: the page's windows come back, shown, stacked as they were, both in
// the layer's order and on the screen (each window shown goes on top of the screen's stack).
TEST_F(MainFramePagesTest, ALaptopRoundTripBringsThePagesWindowsBackInTheirStackingOrder) {
  frame->layoutForType = [](const std::string& type) -> std::shared_ptr<Layout> {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    return l;
  };
  // Five windows along the screen, stacked in an order of neither their making nor their place.
  const int xs[] = {10, 160, 310, 460, 610};
  std::map<int, QVDetachedFrame*> byX;
  for (int x : xs) byX[x] = Open(0, x);
  for (int x : {310, 10, 610, 160, 460}) byX[x]->BringWindowToTop();
  const std::vector<int> topDown{460, 160, 610, 10, 310};
  frame->ShowPage(0);
  // The windows of page 0 by their left edge, as one stack or the other lists them.
  const auto order = [&](const std::vector<HWND>& stack) {
    std::vector<int> out;
    for (HWND h : stack)
      for (QVDetachedFrame* f : frame->Frames())
        if (f->GetSafeHwnd() == h) {
          RECT r{};
          f->GetWindowRect(&r);
          out.push_back(r.left);
        }
    return out;
  };
  ASSERT_EQ(order(plat::TopLevelWindowsInZOrder()), topDown);
  frame->ShowPage(10);
  ASSERT_TRUE(frame->Frames().empty());
  frame->ShowPage(0);
  ASSERT_EQ(frame->Frames().size(), 5u);
  for (QVDetachedFrame* f : frame->Frames()) EXPECT_TRUE(f->IsWindowVisible());
  EXPECT_EQ(order(plat::TopLevelWindowsInZOrder()), topDown) << "the layer's stacking";
  EXPECT_EQ(order(fake.NativeStack()), topDown) << "the screen's stacking";
}

// The frame itself among the page's windows: after the round trip it lies under the same
// windows as before, in the layer's stacking and on the screen.
TEST_F(MainFramePagesTest, ALaptopRoundTripPutsTheFrameBackBetweenThePagesWindows) {
  frame->layoutForType = [](const std::string& type) -> std::shared_ptr<Layout> {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    return l;
  };
  std::map<int, QVDetachedFrame*> byX;
  for (int x : {10, 160, 310}) byX[x] = Open(0, x);
  frame->ShowPage(0);
  // Bottom up: 160, 10, the frame, 310.
  byX[160]->BringWindowToTop();
  byX[10]->BringWindowToTop();
  frame->BringWindowToTop();
  byX[310]->BringWindowToTop();
  const std::vector<int> topDown{310, -1, 10, 160};  // -1: the frame
  const auto order = [&](const std::vector<HWND>& stack) {
    std::vector<int> out;
    for (HWND h : stack) {
      if (h == frame->GetSafeHwnd()) out.push_back(-1);
      for (QVDetachedFrame* f : frame->Frames())
        if (f->GetSafeHwnd() == h) {
          RECT r{};
          f->GetWindowRect(&r);
          out.push_back(r.left);
        }
    }
    return out;
  };
  ASSERT_EQ(order(plat::TopLevelWindowsInZOrder()), topDown);
  ASSERT_EQ(order(fake.NativeStack()), topDown);
  frame->ShowPage(10);
  frame->ShowPage(0);
  ASSERT_EQ(frame->Frames().size(), 3u);
  EXPECT_EQ(order(plat::TopLevelWindowsInZOrder()), topDown) << "the layer's stacking";
  EXPECT_EQ(order(fake.NativeStack()), topDown) << "the screen's stacking";
}

// A set load is followed by the focus group's activation, which raises the window it
// activates: once it ran, the windows lie as they did and that window stays active.
TEST_F(MainFramePagesTest, TheGroupActivationAfterASetLoadLeavesTheStackingAsItWas) {
  nbrt::AppRuntime::AttachMainThread();  // the group manager's task runs on this thread's strand
  nbtest::PumpPending();
  frame->layoutForType = [](const std::string& type) -> std::shared_ptr<Layout> {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->linkOrder = 1;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    return l;
  };
  std::map<int, QVDetachedFrame*> byX;
  for (int x : {10, 160, 310}) byX[x] = Open(0, x);
  frame->ShowPage(0);
  for (int x : {160, 10, 310}) byX[x]->BringWindowToTop();
  frame->BringWindowToTop();
  const std::vector<int> topDown{-1, 310, 10, 160};  // -1: the frame
  const auto order = [&](const std::vector<HWND>& stack) {
    std::vector<int> out;
    for (HWND h : stack) {
      if (h == frame->GetSafeHwnd()) out.push_back(-1);
      for (QVDetachedFrame* f : frame->Frames())
        if (f->GetSafeHwnd() == h) {
          RECT r{};
          f->GetWindowRect(&r);
          out.push_back(r.left);
        }
    }
    return out;
  };
  ASSERT_EQ(order(fake.NativeStack()), topDown);
  frame->ShowPage(10);
  frame->ShowPage(0);
  // The lowest window is the focus group's, by the time the queued activation runs.
  QVDetachedFrame* lowest = nullptr;
  for (QVDetachedFrame* f : frame->Frames()) {
    RECT r{};
    f->GetWindowRect(&r);
    if (r.left == 160) lowest = f;
  }
  ASSERT_TRUE(lowest && lowest->Hosted());
  GroupManager& groups = frame->Groups();
  lowest->Hosted()->SetGroup(groups.GetGroup(2));
  groups.SetFocusGroup(groups.GetGroup(2));
  nbtest::PumpPending();
  EXPECT_EQ(plat::CWnd::GetActiveWindow(), lowest) << "the activation ran";
  EXPECT_EQ(order(plat::TopLevelWindowsInZOrder()), topDown) << "the layer's stacking";
  EXPECT_EQ(order(fake.NativeStack()), topDown) << "the screen's stacking";
  lowest->Hosted()->SetGroup(nullptr);
  groups.Reset();
}

TEST_F(MainFramePagesTest, SavedFramesAreRestoredOnTheirPagesAndTheFirstPageShown) {
  QVConfigLayout& layout = *config.Layout();
  auto state = [](double x, bool allPages) {
    DetachedWindowState s;
    s.left = x;
    s.top = 150;
    s.right = x + 150;
    s.bottom = 300;
    s.allPages = allPages;
    s.window.identity = "Test-Base2";
    return s;
  };
  layout.GetDetachedState(0)->Assign({{0, state(10, false)}, {1, state(200, true)}}, false);
  layout.GetDetachedState(2)->Assign({{0, state(400, false)}, {1, state(200, true)}}, false);
  layout.GetDetachedState(10)->Assign({{0, state(600, false)}}, false);
  layout.GetDetachedState(3)->Assign({{0, state(5, false)}}, false);
  std::vector<std::string> asked;
  frame->layoutForType = [&](const std::string& type) -> std::shared_ptr<Layout> {
    asked.push_back(type);
    if (asked.size() == 4) return nullptr;  // a window type that no longer exists
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    return l;
  };
  frame->ProcessLayout(false);
  EXPECT_EQ(asked.size(), 4u) << "pages 0, 2 and 3; the all-pages frame once; not the laptop set";
  EXPECT_EQ(frame->Frames().size(), 3u);
  EXPECT_EQ(frame->CurrentPage(), 0);
  int visible = 0;
  for (QVDetachedFrame* f : frame->Frames()) visible += f->IsWindowVisible() != FALSE;
  EXPECT_EQ(visible, 2) << "the page-0 frame and the all-pages one";
  frame->ShowPage(2);
  visible = 0;
  for (QVDetachedFrame* f : frame->Frames()) visible += f->IsWindowVisible() != FALSE;
  EXPECT_EQ(visible, 2) << "the page-2 frame and the all-pages one";
}

TEST_F(MainFramePagesTest, TheGroupsOfARestoredLayoutTakeBackTheirStoredLinks) {
  GroupManager& groups = nbtest::TestGroups();
  groups.Reset();
  const auto savedConfig = std::exchange(groups.config, [this] { return &config; });  // as the program hands the frame's
  config.Groups()->GR_Deps.Set({{1, {2}}}, true);
  auto g1 = groups.GetGroup(1), g2 = groups.GetGroup(2);
  frame->ProcessDetachedFrames(0, false, false, false);
  ASSERT_EQ(g1->GetFollowers().size(), 1u);
  EXPECT_EQ(g1->GetFollowers().front(), g2);
  g1.reset();
  g2.reset();
  groups.Reset();
  groups.config = savedConfig;
}

// A new bar style rebuilds the frame: the open frames stay, once each, on their pages, and
// the page in view shows again.
TEST_F(MainFramePagesTest, ARebuildForANewBarStyleKeepsTheOpenFramesOnceEach) {
  frame->layoutForType = [](const std::string& type) -> std::shared_ptr<Layout> {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    return l;
  };
  QVDetachedFrame* home = Open(0, 10);
  QVDetachedFrame* other = Open(0, 300);
  QVDetachedFrame* two = Open(2, 600);
  ASSERT_TRUE(home && other && two);
  frame->ShowPage(0);
  frame->StoreLayoutToConfig();  // the sets as a restored layout leaves them
  frame->RebuildForBarStyle();
  EXPECT_EQ(frame->Frames().size(), 3u);
  EXPECT_EQ(frame->CurrentPage(), 0);
  int visible = 0;
  for (QVDetachedFrame* f : frame->Frames()) visible += f->IsWindowVisible() != FALSE;
  EXPECT_EQ(visible, 2) << "the two frames of page 0";
  frame->ShowPage(2);
  visible = 0;
  for (QVDetachedFrame* f : frame->Frames()) visible += f->IsWindowVisible() != FALSE;
  EXPECT_EQ(visible, 1);
}


// The frame of a running application: the page lines go to its debug log.
class MainFramePageSetTest : public nbtest::TraderAppFixture {
 protected:
  void SetUp() override {
    TraderAppFixture::SetUp();
    UseOneFullHdMonitor(fake);
    app->OpenLogFile("trader");  // the application log, apart from the debug log
    QVConfigLayout& layout = *config->Layout();
    // One saved frame on page 0, one on page 5, one in the laptop set.
    layout.GetDetachedState(0)->Assign({{0, State(10)}}, false);
    layout.GetDetachedState(5)->Assign({{0, State(300)}}, false);
    layout.GetDetachedState(10)->Assign({{0, State(600)}}, false);
    frameGroups = std::make_unique<GroupManager>(app->MarketData());
    QVFrameWnd::Environment env = nbtest::FrameEnvironmentWith(app->MarketData(), *frameGroups);
    env.app = app.get();
    frame = std::make_unique<QVFrameWnd>(std::move(env));
    ASSERT_TRUE(frame->CreateFrame(RECT{0, 0, 800, 96}, true));
    frame->layoutForType = [](const std::string& type) -> std::shared_ptr<Layout> {
      if (type == "Retired-Type") return nullptr;  // no longer in the catalogue
      auto l = std::make_shared<LayoutTestWnd2>();
      l->windowTypeName = type;
      l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
      return l;
    };
    frame->orderPopupPage = [this](int page) { told.push_back(page); };
  }
  void TearDown() override {
    frame.reset();
    TraderAppFixture::TearDown();
  }
  static DetachedWindowState State(double x) {
    DetachedWindowState s;
    s.left = x;
    s.top = 150;
    s.right = x + 150;
    s.bottom = 300;
    s.window.identity = "Test-Base2";
    return s;
  }
  // The page lines of a log, in order.
  std::vector<std::string> PageLines(const char* file) {
    app->GetLogSession().Drain();
    std::vector<std::string> out;
    const std::string text = nbtest::ReadFile(DataFolder() / file);
    for (size_t at = text.find("   Layout "); at != std::string::npos; at = text.find("   Layout ", at + 1)) {
      const std::string line = text.substr(at + 10, text.find("\r\n", at) - at - 10);
      if (line.rfind("Loading ", 0) == 0 || line.rfind("Displaying ", 0) == 0) out.push_back(line);
    }
    return out;
  }
  // The left edges of the frames shown.
  std::vector<int> Shown() {
    std::vector<int> out;
    for (QVDetachedFrame* f : frame->Frames())
      if (f->IsWindowVisible()) {
        RECT r{};
        f->GetWindowRect(&r);
        out.push_back(r.left);
      }
    std::sort(out.begin(), out.end());
    return out;
  }

  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<GroupManager> frameGroups;  // the frame's, with the application's quotes
  std::unique_ptr<QVFrameWnd> frame;
  std::vector<int> told;  // each page shown, as the popups are told it
};

// The start loads the normal set and shows page 0; a switch of the set loads the other set
// and shows only the page asked for, each step written to the debug log.
TEST_F(MainFramePageSetTest, ASetLoadShowsOnlyThePageAskedForAndLogsToTheDebugLog) {
  const int px10 = DpiPoints::ToPixels(10), px300 = DpiPoints::ToPixels(300), px600 = DpiPoints::ToPixels(600);
  struct Step {
    int page;  // -1: the start
    std::vector<int> told;
    std::vector<int> shown;
    std::vector<std::string> lines;
  } steps[] = {
      {-1, {0}, {px10}, {"Loading Non-Laptop pages", "Displaying Page 0"}},
      {10, {10}, {px600}, {"Loading Laptop pages"}},
      {5, {5}, {px300}, {"Loading Non-Laptop pages", "Displaying Page 5"}},
      {5, {5}, {px300}, {"Displaying Page 5"}},
  };
  size_t logged = 0;
  for (const Step& step : steps) {
    told.clear();
    if (step.page < 0)
      frame->ProcessLayout(false);
    else
      frame->ShowPage(step.page);
    EXPECT_EQ(told, step.told) << step.page;
    EXPECT_EQ(frame->CurrentPage(), step.page < 0 ? 0 : step.page);
    EXPECT_EQ(Shown(), step.shown) << step.page;
    const std::vector<std::string> lines = PageLines("DebugLog_DEFAULT.log");
    ASSERT_GE(lines.size(), logged);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(logged), lines.end()), step.lines)
        << step.page;
    logged = lines.size();
  }
  EXPECT_TRUE(PageLines("trader.log").empty()) << "the application log has none of them";
}

// A set load paints the caption bar again; the frames made for a set invalidate the frame.
TEST_F(MainFramePageSetTest, ASetLoadRebuildsTheCaptionBarAndInvalidatesTheFrame) {
  frame->ProcessLayout(false);
  const auto picture = frame->Caption().picture;
  ASSERT_NE(picture, nullptr);
  const uint32_t painted = picture->GetView().At(5, 5);
  picture->GetView().FillRect(RECT{0, 0, 10, 10}, painted ^ 0x00FFFFFF);
  frame->ShowPage(10);
  EXPECT_EQ(frame->Caption().picture->GetView().At(5, 5), painted);
  auto* peer = plat::WindowLayerFakeBackend::PeerOf(*frame);
  ASSERT_NE(peer, nullptr);
  const int before = peer->invalidations;
  frame->ProcessDetachedFrames(10, true, false, true);
  EXPECT_GT(peer->invalidations, before);
}

// A saved frame whose window type the catalogue no longer knows is left out, silently; the
// others of its set are made.
TEST_F(MainFramePageSetTest, ASavedFrameOfAnUnknownTypeIsSkippedSilently) {
  DetachedWindowState retired = State(400);
  retired.window.identity = "Retired-Type";
  config->Layout()->GetDetachedState(0)->Assign({{0, State(10)}, {1, retired}}, false);
  frame->ProcessLayout(false);
  EXPECT_EQ(Shown(), std::vector<int>{DpiPoints::ToPixels(10)});
  app->GetLogSession().Drain();
  const std::string log = nbtest::ReadFile(DataFolder() / "trader.log");
  EXPECT_EQ(log.find("Retired-Type"), std::string::npos) << log;
}

}  // namespace
