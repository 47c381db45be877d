#include "ui/draw/ToolTipService.h"

#include "ui/draw/UIStyle.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/WinMessages.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/draw/Canvas.h"

using plat::MSG;
using plat::POINT;
using plat::RECT;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace nbui::draw {
namespace {

const HWND kTipHost = reinterpret_cast<HWND>(uintptr_t{0x10});
constexpr int64_t kMs = plat::kTicksPerMs;

// Window and client area coincide: 200 x 100 at the screen origin.
class Host : public WindowServiceHost {
 public:
  HWND GetServiceHwnd() const override { return kTipHost; }
  RECT GetServiceWindowRect() const override { return RECT{0, 0, 200, 100}; }
  RECT GetServiceClientRect() const override { return RECT{0, 0, 200, 100}; }
  POINT ClientToScreenOf(HWND, POINT p) const override { return p; }
  bool TrackMouseLeave() override { return true; }
  void InvalidateServiceRect(const RECT&) override { ++invalidations; }
  int invalidations = 0;
};

struct Timer {
  std::function<void()> call;
  int64_t due;
};

struct ToolTipServiceTest : ::testing::Test {
  void SetUp() override {
    SetUIStyle(3);  // the flat look draws the summary box
    rt_test::AttachMain();
    strand = Strand::Create(port.Port());
    port.Drain();
    plat::SetUtcClock(&clock);
    service = std::make_unique<WindowService>(&host, nullptr, strand->Queue());
    tips = std::make_unique<ToolTipServiceImpl>(service.get(), &font, 0xFFFFFF, 0, 500, 2500, 1);
    tips->SetTimerPosterForTest([this](std::function<void()> c, int64_t due) { timers.push_back({std::move(c), due}); });
  }
  void TearDown() override {
    ClearUIStyleSettings();
    tips.reset();
    service.reset();
    plat::SetUtcClock(nullptr);
    strand.reset();
    port.Drain();
  }
  // Runs the last timer at its due time.
  void Fire() {
    ASSERT_FALSE(timers.empty());
    Timer t = timers.back();
    timers.pop_back();
    clock.Set(t.due);
    t.call();
  }
  void MovePointer(int x, int y) {
    MSG m;
    m.hwnd = kTipHost;
    m.message = WM_MOUSEMOVE;
    m.lParam = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
    service->HandleMessage(m);
  }

  rt_test::ManualPort port;
  StrandPtr strand;
  plat::ManualUtcClock clock{1000 * plat::kTicksPerSecond};
  Host host;
  TextFont font{"", 10};  // fixed renderer: 5 px per character, height 10
  std::unique_ptr<WindowService> service;
  std::unique_ptr<ToolTipServiceImpl> tips;
  std::vector<Timer> timers;
  ToolTipIdentiy first{"first"};
  ToolTipIdentiy second{"second"};
};

TEST_F(ToolTipServiceTest, DelayThenShowThenHide) {
  EXPECT_EQ(tips->lineHeight, 12);
  tips->StartTip(&first);
  EXPECT_FALSE(tips->Box().visible);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].due, clock.NowTicks() + 500 * kMs);
  Fire();
  EXPECT_TRUE(tips->Box().visible);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].due, clock.NowTicks() + 2500 * kMs);
  Fire();
  EXPECT_FALSE(tips->Box().visible);
  EXPECT_EQ(tips->Current(), nullptr);
  EXPECT_TRUE(timers.empty());
  // Gone: the same identity starts a new delay.
  tips->StartTip(&first);
  EXPECT_FALSE(tips->Box().visible);
}

TEST_F(ToolTipServiceTest, MovingToAnotherElementWhileShownShowsAtOnce) {
  tips->StartTip(&first);
  Fire();
  clock.Advance(1000 * kMs);
  tips->StartTip(&second);
  EXPECT_TRUE(tips->Box().visible);
  EXPECT_EQ(tips->Box().text, "second");
  EXPECT_EQ(timers.back().due, clock.NowTicks() + 2500 * kMs);
  // The first tip's end-of-display timer is stale now.
  Timer stale = timers.front();
  stale.call();
  EXPECT_TRUE(tips->Box().visible);
}

TEST_F(ToolTipServiceTest, StartTwiceDoesNotRestart) {
  tips->StartTip(&first);
  clock.Advance(300 * kMs);
  tips->StartTip(&first);
  EXPECT_EQ(timers.size(), 1u);
}

TEST_F(ToolTipServiceTest, StopThenStartWithinShownWindowShowsAtOnce) {
  tips->StartTip(&first);
  Fire();
  tips->StopTip(&second);  // not current: nothing
  EXPECT_TRUE(tips->Box().visible);
  tips->StopTip(&first);
  EXPECT_FALSE(tips->Box().visible);
  Fire();  // stale after the stop
  EXPECT_FALSE(tips->Box().visible);
  clock.Advance(-1000 * kMs);  // back inside the old shown window
  tips->StartTip(&first);
  EXPECT_TRUE(tips->Box().visible);
}

TEST_F(ToolTipServiceTest, PlacementKeepsTheBoxInsideTheClientArea) {
  // Placement 1, near the right edge: "first" is 25 + 2 * 5 = 35 wide.
  MovePointer(190, 50);
  tips->StartTip(&first);
  EXPECT_EQ(tips->Box().Rect().right, 200);
  EXPECT_EQ(tips->Box().Rect().top, 53);  // 50 + 12 / 4
  EXPECT_DOUBLE_EQ(tips->Box().opacity, 0.75);

  // Placement 0 near the bottom flips above the pointer...
  ToolTipServiceImpl below(service.get(), &font, 0xFFFFFF, 0, 500, 2500, 0);
  below.SetTimerPosterForTest([](std::function<void()>, int64_t) {});
  MovePointer(100, 95);
  below.StartTip(&second);  // 30 + 10 = 40 wide
  EXPECT_EQ(below.Box().Rect().left, 80);
  EXPECT_EQ(below.Box().Rect().top, 83);
  // ...unless that would reach the top edge: a client area 20 high has no room above.
  struct ShortHost : Host {
    RECT GetServiceClientRect() const override { return RECT{0, 0, 200, 20}; }
  } shortHost;
  WindowService shortService(&shortHost, nullptr, strand->Queue());
  ToolTipServiceImpl noFlip(&shortService, &font, 0xFFFFFF, 0, 500, 2500, 0);
  noFlip.SetTimerPosterForTest([](std::function<void()>, int64_t) {});
  MSG m;
  m.hwnd = kTipHost;
  m.message = WM_MOUSEMOVE;
  m.lParam = static_cast<LPARAM>(MAKELONG(WORD{2}, WORD{10}));
  shortService.HandleMessage(m);
  noFlip.StartTip(&first);
  EXPECT_EQ(noFlip.Box().Rect().top, 26);  // 10 + 32 / 2, sticking out below
  EXPECT_EQ(noFlip.Box().Rect().left, 0);  // would start left of the client
}

TEST_F(ToolTipServiceTest, DrawnTipIsPartOfTheHostsElements) {
  tips->StartTip(&first);
  Fire();
  Canvas canvas(RECT{0, 0, 200, 100});
  canvas.GetView().FillRect(RECT{0, 0, 200, 100}, 0xFFFFFFFF);
  service->ForEachElement(canvas);
  const RECT r = tips->Box().Rect();
  // A summary box: black at 0.75 (mixed a seventh toward the white text) over white,
  // rounded corners left alone.
  const GraphicsUnits::argb_color fill =
      GraphicsUnits::BlendRgbF(6.0f / 7.0f, ToPremultipliedARGB(0, 191), ToPremultipliedARGB(0xFFFFFF, 191));
  EXPECT_EQ(canvas.GetView().At(r.left + 3, (r.top + r.bottom) / 2), AlphaBlendARGB(fill, 0xFFFFFFFF));
  EXPECT_EQ(canvas.GetView().At(r.left, r.top), 0xFFFFFFFFu);
  tips.reset();
  Canvas again(RECT{0, 0, 200, 100});
  again.GetView().FillRect(RECT{0, 0, 200, 100}, 0xFFFFFFFF);
  service->ForEachElement(again);
  EXPECT_EQ(again.GetView().At(r.left + 3, (r.top + r.bottom) / 2), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace nbui::draw
