/*
 * Drives a renderer that draws on one strand and is shown on another. Invalidations are merged
 * into a frame queued on the drawing strand; the frame draws the layers into a tile and tells the
 * host which rectangle to repaint, and Paint then lays the kept tiles over a canvas, newer over
 * older. Most tests run both strands on ports that work only when drained, so each step between
 * threads happens at a chosen line. A drawing result needs port->Drain() before it is checked, and
 * work sent to the window needs windowPort->Drain(). The last test swaps the drawing port for a
 * real pool and uses latches instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FixedServiceWindow.h"
#include "PngFile.h"
#include "ui/draw/Canvas.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DefaultButton.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/WindowServiceHost.h"
#include "runtime/ContextPort.h"
#include "ui/draw/DELayer.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/FillLayer.h"
#include "ui/draw/OffDraw.h"

using plat::MSG;
using plat::POINT;
using plat::RECT;

using nbui::draw::ClickText;
using nbui::draw::DEBackground;
using nbui::draw::DEConstODBitmap;
using nbui::draw::DELayer;
using nbui::draw::DELineBorder;
using nbui::draw::DEODBitmap;
using nbui::draw::FillLayer;
using nbui::draw::MakeLayer;
using nbui::draw::OffDraw;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

using nbrt::ContextPort;

using nbrt::FormatSecondsFromNanos;

namespace {

// The window side: a fixed client rectangle, recorded invalidations, and a window thread
// of its own (a strand on a port the test drains).
class TestHost : public nbui::draw::WindowService {
 public:
  // The base class is built before this class's ordinary members, so the window whose address it
  // receives is static and exists already.
  explicit TestHost(const StrandPtr& windowStrand) : WindowService(&window, nullptr, windowStrand->Queue()) {}
  static inline nbtest::FixedServiceWindow window{0x10, 100, 60};
  RECT client{0, 0, 100, 60};
  std::vector<RECT> invalidated;

  void Invalidate(POINT a, POINT b) override { invalidated.push_back(RECT{a.x, a.y, b.x, b.y}); }
  RECT GetClientRect() override {
    ++clientAsks;
    return client;
  }
  // Counts reads of the window's own rectangle, so a test can prove that drawing uses the one
  // handed over through SetClientRect. Atomic, so counting is well defined whichever thread asks.
  std::atomic<int> clientAsks{0};
};

// Records the dirty rectangle of each frame that asks for a layout. InvalidateRect leads to an
// entry here, InvalidateRegion does not, which is how the tests tell the two apart.
class CountingOffDraw : public OffDraw {
 public:
  using OffDraw::OffDraw;
  std::vector<RECT> relayouts;
  void Relayout(RECT dirty) override { relayouts.push_back(dirty); }
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class OffDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_test::AttachMain();
    port = std::make_unique<rt_test::ManualPort>();
    windowPort = std::make_unique<rt_test::ManualPort>();
    strand = Strand::Create(port->Port());
    windowStrand = Strand::Create(windowPort->Port());
    host = std::make_unique<TestHost>(windowStrand);
    renderer = std::make_unique<CountingOffDraw>(host.get(), windowStrand, strand);
    // Colours here are COLORREF, with red in the low byte: 0x000000FF is painted as ARGB
    // 0xFFFF0000.
    fill = std::make_shared<FillLayer>(0x000000FF);
    renderer->AddLayer(fill);
  }
  void TearDown() override {
    // The renderer holds a bare pointer to the host and must go first; the strands go before the
    // ports they run on.
    renderer.reset();
    host.reset();
    strand.reset();
    windowStrand.reset();
    port.reset();
    windowPort.reset();
    // Both hooks are static and may hold lambdas that refer to a finished test's locals, so they
    // are cleared before another test runs.
    OffDraw::SetDebugLog({});
    OffDraw::SetSteadyClock({});
  }
  // Paints the present tiles on the calling thread without draining anything, so a queued frame
  // does not show yet. A result of 0 means that no tile covers the pixel.
  uint32_t Painted(int x, int y) {
    nbui::draw::Canvas dc(host->client);
    dc.GetView().FillRect(host->client, 0);  // pooled buffers keep old pixels
    renderer->Paint(dc);
    return dc.GetView().At(x, y);
  }

  std::unique_ptr<rt_test::ManualPort> port, windowPort;
  StrandPtr strand, windowStrand;
  std::unique_ptr<TestHost> host;
  std::unique_ptr<CountingOffDraw> renderer;
  std::shared_ptr<FillLayer> fill;
};

}  // namespace

TEST_F(OffDrawTest, InvalidationsBeforeTheStrandRunsMakeOneFrame) {
  for (int i = 0; i < 10; ++i) renderer->InvalidateRect(RECT{i * 5, i * 2, i * 5 + 4, i * 2 + 3});
  port->Drain();
  ASSERT_EQ(renderer->relayouts.size(), 1u);
  EXPECT_TRUE(Same(renderer->relayouts[0], RECT{0, 0, 49, 21}));
  ASSERT_EQ(renderer->TileCount(), 1u);
  EXPECT_TRUE(Same(renderer->TileRects()[0], RECT{0, 0, 49, 21}));
  ASSERT_EQ(host->invalidated.size(), 1u);
  EXPECT_TRUE(Same(host->invalidated[0], RECT{0, 0, 49, 21}));
  // None of the ten rectangles contains (10, 10). It is painted because the tile covers their
  // union, from (0, 0) to 9 * 5 + 4 = 49 and 9 * 2 + 3 = 21.
  EXPECT_EQ(Painted(10, 10), 0xFFFF0000u);
  EXPECT_EQ(Painted(60, 30), 0u);  // never drawn
}

TEST_F(OffDrawTest, NewerTilesPaintOverOlderAndCoveredTilesArePruned) {
  renderer->InvalidateAll();
  port->Drain();
  // The colour changes on the drawing strand, ahead of the frame requested next, so only that
  // frame's tile turns green; the older tile keeps its red pixels until it is drawn over.
  renderer->PostDraw([&] { fill->colour = 0x0000FF00; });
  renderer->InvalidateRegion(RECT{10, 10, 20, 20});
  port->Drain();
  EXPECT_EQ(renderer->relayouts.size(), 1u);  // a region change needs no layout
  EXPECT_EQ(renderer->TileCount(), 2u);
  EXPECT_EQ(Painted(15, 15), 0xFF00FF00u);
  EXPECT_EQ(Painted(5, 5), 0xFFFF0000u);
  renderer->InvalidateAll();
  port->Drain();
  // The new whole-client tile hides both earlier ones, so they are dropped and the count falls
  // from 2 to 1.
  ASSERT_EQ(renderer->TileCount(), 1u);
  EXPECT_EQ(Painted(5, 5), 0xFF00FF00u);
  // A tile outside the client area is dropped at the next frame.
  renderer->InvalidateRegion(RECT{200, 200, 210, 210});
  port->Drain();
  EXPECT_EQ(renderer->TileCount(), 1u);
  // A tile that two newer ones cover between them goes; one they leave a corner of stays.
  renderer->InvalidateRegion(RECT{0, 0, 20, 20});
  port->Drain();
  renderer->PostDraw([&] { fill->colour = 0x00FF0000; });
  renderer->InvalidateRegion(RECT{0, 0, 20, 10});
  port->Drain();
  renderer->InvalidateRegion(RECT{0, 10, 20, 20});
  port->Drain();
  EXPECT_EQ(Painted(5, 15), 0xFF0000FFu);
  EXPECT_EQ(Painted(30, 30), 0xFF00FF00u) << "the whole-client tile still shows outside them";
  // Neither 20 x 10 half covers the old tile alone, so pruning has to weigh the newer tiles
  // together. What remains is the whole-client tile and the two halves.
  EXPECT_EQ(renderer->TileCount(), 3u) << "the covered 20 x 20 tile is gone";
}

TEST_F(OffDrawTest, SuspendedRendererRequestsNothingUntilResumed) {
  // Clears whatever SetUp queued, so the HasWork checks below see only what happens while
  // suspended.
  port->Drain();
  renderer->Suspend();
  renderer->InvalidateRect(RECT{0, 0, 10, 10});
  EXPECT_FALSE(port->HasWork());
  host->client = RECT{0, 0, 80, 40};
  renderer->SetClientRect(host->client);  // the window is sized while suspended
  EXPECT_FALSE(port->HasWork());
  renderer->Resume();
  port->Drain();
  // Resuming makes one frame for the whole new client area, not for the 10 x 10 rectangle asked
  // for while suspended.
  ASSERT_EQ(renderer->relayouts.size(), 1u);
  EXPECT_TRUE(Same(renderer->relayouts[0], RECT{0, 0, 80, 40}));
}

TEST_F(OffDrawTest, TheClientRectangleComesOnlyFromTheWindowThreadAtSizing) {
  port->Drain();
  host->clientAsks = 0;
  host->client = RECT{0, 0, 500, 500};  // the window's own value, not handed over yet
  renderer->PostDraw([&] {
    renderer->InvalidateRect(RECT{0, 0, 90, 50});
    renderer->InvalidateRegion(RECT{5, 5, 6, 6});
    renderer->InvalidateAll();
  });
  port->Drain();
  EXPECT_EQ(host->clientAsks, 0);
  EXPECT_TRUE(Same(renderer->GetClientRect(), RECT{0, 0, 100, 60}));
  ASSERT_FALSE(host->invalidated.empty());
  // The frame covers the renderer's stored 100 x 60, although the host would already answer 500 x
  // 500.
  EXPECT_TRUE(Same(host->invalidated.back(), RECT{0, 0, 100, 60}));

  renderer->SetClientRect(RECT{0, 0, 80, 40});  // WM_SIZE
  port->Drain();
  EXPECT_TRUE(Same(renderer->relayouts.back(), RECT{0, 0, 80, 40}));
  renderer->InvalidateRect(RECT{0, 0, 90, 90});
  port->Drain();
  EXPECT_TRUE(Same(host->invalidated.back(), RECT{0, 0, 80, 40}));  // shown part clipped to the new size
  EXPECT_EQ(host->clientAsks, 0);
}

TEST_F(OffDrawTest, StopRunsDoneOnTheWindowThreadAfterQueuedWork) {
  std::vector<std::string> order;
  renderer->InvalidateAll();
  renderer->PostDraw([&] { order.push_back("draw work"); });
  // Work posted before Stop still runs, while later requests and posts are dropped. The callback
  // crosses to the window strand once the drawing strand has got that far, so it needs the second
  // Drain.
  renderer->Stop([&] { order.push_back("done"); });
  renderer->InvalidateAll();
  renderer->PostDraw([&] { order.push_back("dropped"); });
  port->Drain();
  EXPECT_TRUE(renderer->relayouts.empty());  // the queued frame found the renderer stopped
  EXPECT_EQ(order, std::vector<std::string>{"draw work"});
  windowPort->Drain();
  EXPECT_EQ(order, (std::vector<std::string>{"draw work", "done"}));
}

// Destroying the renderer without Stop leaves its frame in the queue, so the frame has to find out
// whether the renderer still exists before using it.
TEST_F(OffDrawTest, AFrameQueuedForADestroyedRendererDoesNothing) {
  renderer->InvalidateAll();
  renderer.reset();
  EXPECT_GT(port->Drain(), 0);  // the queued frame runs and finds no renderer
  EXPECT_TRUE(host->invalidated.empty());
}

TEST_F(OffDrawTest, TraceLinesOnlyWhileLogging) {
  std::vector<std::pair<std::string, std::string>> lines;
  OffDraw::SetDebugLog([&](const std::string& e, const std::string& t) { lines.emplace_back(e, t); });
  int64_t now = 1'000'000'000;
  // The clock reads a local by reference, so time moves only where the test adds to it.
  OffDraw::SetSteadyClock([&] { return now; });
  renderer->SetName("Quote");
  renderer->InvalidateAll();
  port->Drain();
  Painted(0, 0);
  // Frames drawn while logging is off are not counted either: the first logged one below is still
  // trip 1.
  EXPECT_TRUE(lines.empty());

  renderer->SetLogging(true);
  renderer->InvalidateAll();
  renderer->InvalidateRect(RECT{0, 0, 5, 5});  // same trip
  now += 12'500'000;
  port->Drain();
  now += 2'500'000;
  Painted(0, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, "OffDraw Draw");
  // The clock stands still during Drain, so drawing takes 0. The trip runs from the first request
  // to the paint: 12.5 ms + 2.5 ms = 0.015 s.
  EXPECT_EQ(lines[0].second, "Quote, trip 1, time = 0");
  EXPECT_EQ(lines[1].first, "OffDraw Trip");
  EXPECT_EQ(lines[1].second, "Quote, trip 1, time = 0.015");
  // Seconds are rounded to six decimals; as the trip line shows, trailing zeros are left off.
  EXPECT_EQ(FormatSecondsFromNanos(1'234'567'891), "1.234568");
}

TEST_F(OffDrawTest, NestedLayerDrawsItsElementsAndForwardsInvalidations) {
  // The first argument is for MakeLayer itself and the rest go to the layer's constructor, as the
  // Tracked test shows with its extra pointer.
  auto layer = MakeLayer<DELayer>(*renderer, *renderer);
  renderer->AddLayer(layer);
  auto box = std::make_shared<DEBackground>(RECT{20, 20, 30, 30}, 0x00FFFFFF);
  layer->AddElement(box);
  renderer->InvalidateAll();
  port->Drain();
  EXPECT_EQ(Painted(25, 25), 0xFFFFFFFFu);
  EXPECT_EQ(Painted(5, 5), 0xFFFF0000u);  // the layer below shows around it

  // An element that invalidates itself through the layer is an invalidation of the renderer.
  const size_t frames = renderer->relayouts.size();
  layer->Invalidate(POINT{20, 20}, POINT{30, 30});
  port->Drain();
  ASSERT_EQ(renderer->relayouts.size(), frames + 1);
  EXPECT_TRUE(Same(renderer->relayouts.back(), RECT{20, 20, 30, 30}));
  EXPECT_TRUE(Same(renderer->TileRects().back(), RECT{20, 20, 30, 30}));
}

namespace {
// Reports its destruction through the caller's flag. The flag must outlive the layer, which may be
// deleted only at a later Drain.
struct Tracked : public DELayer {
  Tracked(OffDraw& o, bool* deleted) : DELayer(o), deleted(deleted) {}
  ~Tracked() override { *deleted = true; }
  bool* deleted;
};
}  // namespace

TEST_F(OffDrawTest, LastReleaseOfALayerDeletesItOnTheDrawingStrand) {
  bool deleted = false;
  auto layer = MakeLayer<Tracked>(*renderer, *renderer, &deleted);
  // The layer was never added to the renderer, so this drops the last reference; the deletion is
  // queued rather than done here.
  layer.reset();
  EXPECT_FALSE(deleted);
  port->Drain();
  EXPECT_TRUE(deleted);
}

TEST_F(OffDrawTest, WindowMouseMessagesReachTheRenderersElementsOnTheDrawingStrand) {
  int clicks = 0;
  auto button = std::make_shared<ClickText>("OK", RECT{10, 10, 40, 30}, nullptr, 0, [&](ClickText*) {
    ++clicks;
    return true;
  });
  button->AttachTo(renderer.get());
  const auto send = [&](UINT message, WPARAM keys) {
    MSG msg;
    msg.hwnd = TestHost::window.GetServiceHwnd();
    msg.message = message;
    msg.wParam = keys;
    // The low word is x and the high word y: (20, 20) lies inside the button's (10, 10) to (40,
    // 30).
    msg.lParam = static_cast<LPARAM>(MAKELONG(20, 20));
    host->HandleMessage(msg);
  };
  send(0x0201, 1);  // WM_LBUTTONDOWN
  send(0x0202, 0);  // WM_LBUTTONUP
  EXPECT_EQ(clicks, 0);  // nothing runs on the window thread
  // The order of the drains matters: the window strand's work is what queues the messages on the
  // drawing strand, so draining port first would find none of them.
  windowPort->Drain();   // sent from off the window strand: the broadcast goes through it
  port->Drain();
  EXPECT_EQ(clicks, 1);
  button->Detach();

  // An element of a nested layer gets them the same way: the layer is a child service.
  auto layer = MakeLayer<DELayer>(*renderer, *renderer);
  renderer->AddLayer(layer);
  button->AttachTo(layer.get());
  send(0x0201, 1);
  send(0x0202, 0);
  windowPort->Drain();
  port->Drain();
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(renderer->relayouts.empty());  // the pressed face was invalidated through the layer
  button->Detach();
}

TEST_F(OffDrawTest, PaintedFrameGolden) {
  auto layer = MakeLayer<DELayer>(*renderer, *renderer);
  renderer->AddLayer(layer);
  // Written directly, without PostDraw, because the drawing strand cannot run before the Drain
  // below.
  fill->colour = 0x00302820;
  layer->AddElement(std::make_shared<DEBackground>(RECT{4, 4, 46, 26}, 0x00FFFFFF));
  layer->AddElement(std::make_shared<DELineBorder>(RECT{50, 4, 96, 26}, 0x00E0E0E0, 0x00800000));
  auto face = std::make_shared<nbui::draw::DefaultButton>(200, 0x00C8FFC8, 1);
  face->Make(40, 20);
  layer->AddElement(std::make_shared<DEConstODBitmap>(RECT{4, 32, 48, 56}, face));
  layer->AddElement(std::make_shared<DEODBitmap>(RECT{60, 30, 88, 58}, std::make_shared<nbui::pictures::ConfigPic>(0xFFE0E0E0)));
  renderer->InvalidateAll();
  port->Drain();
  // Two partial updates on top of the first frame must paint the same picture.
  renderer->InvalidateRegion(RECT{0, 0, 30, 30});
  port->Drain();
  // The edges of both updates run through elements, for example x = 40 through the white box and
  // the button face, so a shift or seam between tiles would show in the picture.
  renderer->InvalidateRegion(RECT{40, 20, 100, 60});
  port->Drain();
  nbui::draw::Canvas dc(host->client);
  dc.GetView().FillRect(host->client, 0);
  renderer->Paint(dc);
  EXPECT_EQ(CompareWithGolden("offdraw_frame", CopyView(dc.GetView()), 1), "");
}

TEST(OffDrawThreads, InvalidationsFromManyThreadsWhileTheStrandDraws) {
  rt_test::AttachMain();
  ContextPort* pool = ContextPort::Create(AppRuntime::AppGroup(), 2);
  {
    rt_test::ManualPort windowPort;
    StrandPtr windowStrand = Strand::Create(windowPort.Port());
    StrandPtr drawStrand = Strand::Create(pool);
    TestHost host(windowStrand);
    // A plain OffDraw, as the relayout list of CountingOffDraw is not needed here.
    auto renderer = std::make_unique<OffDraw>(&host, windowStrand, drawStrand);
    renderer->AddLayer(std::make_shared<FillLayer>(0x0000FF00));
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
      producers.emplace_back([&, t] {
        for (int i = 0; i < 500; ++i) {
          // x stays within 0 to 89 and y within 0 to 49, so each 10 x 10 rectangle fits the 100 x
          // 60 client.
          const int x = (t * 25 + i) % 90, y = (i * 7) % 50;
          if (i % 2)
            renderer->InvalidateRect(RECT{x, y, x + 10, y + 10});
          else
            renderer->InvalidateRegion(RECT{x, y, x + 10, y + 10});
        }
      });
    // The window thread sizes the window meanwhile: the producers must not read its rectangle.
    for (int i = 0; i < 200; ++i) {
      // This field has no lock, so it may be touched only on this thread; the others learn the
      // size through SetClientRect.
      host.client = RECT{0, 0, 100 - i % 3, 60};
      renderer->SetClientRect(host.client);
    }
    // The loop ends at i = 199 with a width of 100 - 1 = 99, so this restores the full size and
    // requests a whole frame.
    host.client = RECT{0, 0, 100, 60};
    renderer->SetClientRect(host.client);
    // All requests must have been made before the marker is posted, or frames could still be
    // queued behind it.
    for (auto& p : producers) p.join();
    rt_test::Latch drained(1);
    renderer->PostDraw([&] { drained.CountDown(); });
    ASSERT_TRUE(drained.Wait());
    rt_test::Latch last(1);  // a frame requested just before the marker may still be queued
    renderer->PostDraw([&] { last.CountDown(); });
    ASSERT_TRUE(last.Wait());
    nbui::draw::Canvas dc(host.client);
    dc.GetView().FillRect(host.client, 0);
    renderer->Paint(dc);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint32_t p = dc.GetView().At(x, y);
        // A pixel is either uncovered or fully drawn; another value would mean that Paint saw a
        // tile in the middle of being drawn.
        ASSERT_TRUE(p == 0u || p == 0xFF00FF00u) << x << "," << y;
      }
    EXPECT_EQ(dc.GetView().At(5, 5), 0xFF00FF00u);
    renderer.reset();  // nothing is queued for it any more; its tiles are freed on the strand
    // This marker runs behind the freeing of the tiles, so waiting for it keeps the strand and the
    // pool alive until that is done.
    rt_test::Latch freed(1);
    drawStrand->Post([&] { freed.CountDown(); });
    ASSERT_TRUE(freed.Wait());
  }
  // Released after the block, when the strand that runs on the pool is gone.
  pool->Release();
}
