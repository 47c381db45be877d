// The drawing test window through the fake backend: creation from its Layout, the clock and
// interval texts across ticks, restyling and the threaded teardown. Its renderer draws on a
// strand the test drains by hand; the clock is the test's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "config/QVConfig.h"
#include "platform/core/Clock.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVTestWnd2.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::GroupManager;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::QVTestWnd2;

using nbconfig::QVConfig;
using nbconfig::StyleSpec;
using plat::RECT;
using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;

namespace {

using TestWndHost = nbtest::HostFrameWnd;

class StoppedParent : public nbui::frame::IThreadedWindowParent {
 public:
  void OnThreadedWindowStopped() override { ++stops; }
  int stops = 0;
};

struct TestWnd2Test : testing::Test {
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;  // first: the window services bind to this thread's queue
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  TestWndHost host;
  rt_test::ManualPort drawPort;
  StrandPtr drawStrand = Strand::Create(drawPort.Port());
  int64_t now = DaysFromCivil(2026, 3, 2) * kTicksPerDay;
  bool withRenderer = true;

  TestWnd2Test() {
    nbtest::TestGroups().Reset();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    QVTestWnd2::DrawStrandSource() = [this](nbbusiness::Application*) { return withRenderer ? drawStrand : StrandPtr(); };
    QVTestWnd2::Clock() = [this] { return now; };
  }
  ~TestWnd2Test() override {
    drawPort.Drain();
    QVTestWnd2::DrawStrandSource() = nullptr;
    QVTestWnd2::Clock() = [] { return plat::UtcNowTicks(); };
    nbtest::TestGroups().Reset();
  }

  std::unique_ptr<QVTestWnd2> Open() {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = "Test-Base2";
    l->parentWindow = &host;
    l->rect = RECT{0, 0, 400, 300};
    std::unique_ptr<QVTestWnd2> w(static_cast<QVTestWnd2*>(l->creator(nbtest::TestContext())));
    EXPECT_TRUE(w->Create(l));
    fake.Pump();  // the creation step: OnInitialized
    drawPort.Drain();
    return w;
  }
  // Stops the renderer and lets its strand and the window thread run dry.
  void Close(QVTestWnd2& w) {
    StoppedParent parent;
    w.DestroyWindowThreaded(&parent);
    drawPort.Drain();
    nbtest::PumpPending();
  }
};

}  // namespace

TEST_F(TestWnd2Test, TheLayoutMakesTheWindowAndKeepsItsOwnKindOnly) {
  LayoutTestWnd2 layout;
  EXPECT_EQ(layout.linkMode, 1);
  EXPECT_TRUE(layout.linkItems);
  auto w = Open();
  EXPECT_NE(w->GetLayout(), nullptr);
  ASSERT_NE(w->GetOffDraw(), nullptr);
  EXPECT_NE(w->Impl().renderer->GetPicLayer(), nullptr);  // layers set up on the strand
  EXPECT_EQ(w->Impl().renderer->GetPicLayer()->cells.size(), 67u);
  Close(*w);
}

TEST_F(TestWnd2Test, FirstTickShowsTheTimeSecondWritesTheInterval) {
  auto w = Open();
  auto& m = w->Impl();
  now += ((9 * 60 + 5) * 60 + 3) * 10000000LL + 71234;
  m.Tick();
  drawPort.Drain();
  const std::string first = m.timeText->text;
  EXPECT_EQ(first.size(), 12u);  // hh:mm:ss.mmm in the market zone
  EXPECT_EQ(first.substr(2), ":05:03.007");
  EXPECT_EQ(m.intervalText->text, "");
  now += 520000;  // 52 ms
  m.Tick();
  drawPort.Drain();
  EXPECT_EQ(m.intervalText->text, "52");
  Close(*w);
}

TEST_F(TestWnd2Test, WrittenStylesReachTheSettingsAndTheRendererEqualOnesRebuildNothing) {
  auto w = Open();
  auto& m = w->Impl();
  auto pic = m.renderer->GetPicLayer();
  const auto cell = pic->cells[20].back();
  StyleSpec same = m.style;
  w->WriteStyle(&same);
  EXPECT_TRUE(drawPort.HasWork());  // the display is posted to the strand again
  drawPort.Drain();
  EXPECT_EQ(pic->cells[20].back(), cell);
  StyleSpec other = m.style;
  other.chart.background = 0x102030;
  w->WriteStyle(&other);
  EXPECT_EQ(m.chartValue.Get().background, 0x102030u);
  drawPort.Drain();
  EXPECT_EQ(m.renderer->GetBGLayer()->colour, 0x102030u);
  EXPECT_NE(pic->cells[20].back(), cell);
  Close(*w);
}

TEST_F(TestWnd2Test, ThreadedTeardownCallsTheParentOnlyAfterTheStrandDrained) {
  auto w = Open();
  StoppedParent parent;
  w->DestroyWindowThreaded(&parent);
  nbtest::PumpPending();
  EXPECT_EQ(parent.stops, 0);
  drawPort.Drain();
  EXPECT_TRUE(nbtest::PumpUntil([&] { return parent.stops == 1; }));

  withRenderer = false;
  auto bare = Open();
  StoppedParent later;
  bare->DestroyWindowThreaded(&later);
  EXPECT_EQ(later.stops, 0);  // never from inside the call: the parent destroys the window
  nbtest::PumpPending();
  EXPECT_EQ(later.stops, 1);
}

TEST_F(TestWnd2Test, TheGroupSymbolReachesTheSymbolTextAndTheWholeClientIsDrawnAgain) {
  auto w = Open();
  auto& r = *w->Impl().renderer;
  w->Impl().Tick();  // the clock's texts alone are drawn again
  drawPort.Drain();
  ASSERT_FALSE(r.TileRects().empty());
  const RECT client = r.GetClientRect();
  w->GroupMember::SetSymbol("MSFT", "O", nullptr);
  EXPECT_TRUE(nbtest::PumpUntil([&] {
    drawPort.Drain();
    return w->Impl().symbolText->text == "Symbol:MSFT O";
  }));
  drawPort.Drain();
  const RECT last = r.TileRects().back();
  EXPECT_EQ(std::vector<int32_t>({last.left, last.top, last.right, last.bottom}),
            std::vector<int32_t>({client.left, client.top, client.right, client.bottom}));
  Close(*w);
}
