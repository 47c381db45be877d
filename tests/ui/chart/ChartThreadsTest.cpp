// The chart's two threads at once: its strand on a port of worker threads keeps reading the
// symbol, the closing flag, the drawing snapshot and the pointer's locations while the window
// thread changes the symbol, applies settings, moves the pointer and closes. Run under ThreadSanitizer (scripts/sanitize tsan) it
// shows the crossing is race-free; in any build the chart closes with its strand drained.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/TestGroups.h"
#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/support/SeededTimeZones.h"
#include "ui/chart/NBAChartWnd.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/MouseInputLayer.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::GroupManager;
using nbui::frame::LayoutAChart;

using nbconfig::QVConfig;
using plat::POINT;
using plat::RECT;
using nbrt::ContextPort;
using nbrt::Strand;
using nbui::chart::ChartLayout;
using nbui::chart::ChartServices;
using nbui::chart::MouseLoc;
using nbui::chart::NBAChartDraw;
using nbui::chart::NBAChartWnd;
using nbui::chart::NBAChartWndImpl;
using nbui::chart::OffDrawParamCrossHairs;
using nbrt::AppRuntime;

namespace chartthreadstest {

using HostWnd = nbtest::HostFrameWnd;

struct StopParent : nbui::frame::IThreadedWindowParent {
  void OnThreadedWindowStopped() override { stopped = true; }
  bool stopped = false;
};

// A chart in a host window, its strand on a port of two worker threads.
class ChartThreads : public ::testing::Test {
 protected:
  struct Runtime {
    Runtime() {
      AppRuntime::AttachMainThread();
      LoadSeededTimeZones();
      nbtest::TestGroups().Reset();
    }
  };
  ChartThreads() {
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}, nullptr, 0);
    config.SetupBeneficial(true);
    NBAChartWnd::StrandSource() = [this](nbbusiness::Application*) { return Strand::Create(port); };
    NBAChartWnd::ServicesSource() = [](nbbusiness::Application*) { return ChartServices{}; };
  }
  ~ChartThreads() override {
    nbtest::PumpPending();
    NBAChartWnd::StrandSource() = nullptr;
    NBAChartWnd::ServicesSource() = [](nbbusiness::Application* session) { return ChartServices::FromSession(session); };
    port->Release();
    nbtest::TestGroups().Reset();
  }
  std::unique_ptr<NBAChartWnd> OpenChart() {
    auto layout = std::make_shared<LayoutAChart>();
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 626, 325};
    auto w = std::make_unique<NBAChartWnd>(nbtest::TestWindowContext(&config));
    if (!w->Create(layout)) return nullptr;
    return w;
  }

  Runtime runtime;
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  HostWnd host;
  ContextPort* port = ContextPort::Create(AppRuntime::AppGroup(), 2);
};

TEST_F(ChartThreads, TheStrandReadsWhatTheWindowThreadChangesWithoutARace) {
  std::unique_ptr<NBAChartWnd> w = OpenChart();
  ASSERT_TRUE(w);
  fake.Pump();
  NBAChartWndImpl& m = w->Impl();
  std::atomic<int> reads{0}, ran{0};
  for (int i = 0; i < 200; ++i) {
    // On the strand: what a live trade and a layer rebuild read.
    m.drawHost->PostDraw([&m, &reads, &ran] {
      m.ApplyTrade(m.Symbol(), 1, 10, 100, 0);
      m.RebuildLayers();
      if (!m.IsClosed() && m.DrawParam()) ++reads;
      ++ran;
    });
    // On the window thread: a new symbol and a new snapshot; the pointer moves and
    // presses while the strand lays out and prepares the overlay.
    m.OnSymbolPermission(i % 2 ? "IBM" : "MSFT", false);
    m.ApplyConfigurations();
    m.mouseLayer->OnMouseMove(i % 3 ? MK_LBUTTON : 0, POINT{100 + i, 100});
    if (i % 10 == 0) m.mouseLayer->OnLButtonDown(0, POINT{100 + i, 120});
    if (i % 10 == 5) m.mouseLayer->OnLButtonUp(0, POINT{100 + i, 120});
    m.drawHost->InvalidateAll();
  }
  // On loaded cores the strand may not have got to the draws yet: they run before the close.
  ASSERT_TRUE(nbtest::PumpUntil([&] {
    fake.Pump();
    return ran.load() == 200;
  }));
  StopParent parent;
  w->DestroyWindowThreaded(&parent);
  ASSERT_TRUE(nbtest::PumpUntil([&] {
    fake.Pump();
    return parent.stopped;
  }));
  EXPECT_TRUE(m.IsClosed());
  EXPECT_GT(reads.load(), 0);
}

// The strand makes the pointer's locations again for a new layout while the window thread
// presses: the press published between the strand's read and its write stays.
TEST_F(ChartThreads, APressPublishedWhileTheStrandRemakesTheLocationsIsKept) {
  std::unique_ptr<NBAChartWnd> w = OpenChart();
  ASSERT_TRUE(w);
  NBAChartWndImpl& m = w->Impl();
  ASSERT_TRUE(nbtest::PumpUntil([&] {
    fake.Pump();
    return m.drawHost && m.mouseLayer && m.drawHost->GetCrossHairs().layout != nullptr;
  }));
  NBAChartDraw& draw = *m.drawHost;
  const auto first = std::make_shared<const MouseLoc>();
  const auto newer = std::make_shared<const MouseLoc>();
  std::atomic<bool> done{false};
  std::shared_ptr<const MouseLoc> pressAfter, dragAfter;
  draw.PostDraw([&] {
    m.mouseLayer->PrepareOverlay();
    OffDrawParamCrossHairs cross = draw.GetCrossHairs();
    auto wider = std::make_shared<ChartLayout>(*cross.layout);
    wider->client.right += 40;
    cross.layout = wider;
    draw.SetCrossHairs(cross);
    draw.SetPressLocation(first);
    draw.SetDragLocation(first);
    // The window thread's press lands just after the strand wrote the pointer's location.
    const std::function<void()> cursor = draw.onMouseLocation;
    bool pressed = false;
    draw.onMouseLocation = [&] {
      if (!pressed) {
        pressed = true;
        draw.SetPressLocation(newer);
      }
    };
    m.mouseLayer->PrepareOverlay();
    draw.onMouseLocation = cursor;
    pressAfter = draw.GetPressLocation();
    dragAfter = draw.GetDragLocation();
    done = true;
  });
  ASSERT_TRUE(nbtest::PumpUntil([&] {
    fake.Pump();
    return done.load();
  }));
  EXPECT_EQ(pressAfter.get(), newer.get());
  ASSERT_TRUE(dragAfter);
  EXPECT_NE(dragAfter.get(), first.get());  // remade for the wider layout
  StopParent parent;
  w->DestroyWindowThreaded(&parent);
  ASSERT_TRUE(nbtest::PumpUntil([&] {
    fake.Pump();
    return parent.stopped;
  }));
}

}  // namespace chartthreadstest
