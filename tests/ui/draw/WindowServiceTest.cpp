/*
 * Feeds hand-made window messages to a WindowService and checks which mouse handlers are called,
 * with which point, and what HandleMessage answers. A fake host supplies the geometry that turns
 * client or screen points into window points, and recording handlers append each call to one
 * shared log of strings, so order and coordinates are compared together. Work posted to a strand
 * runs when the test drains its manual port, which makes observer attachment, broadcasts and
 * posted calls happen at chosen moments. Services are built on a strand's queue and end before
 * that strand is released.
 */
#include "ui/draw/WindowService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinMessages.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DisplayElement.h"

using plat::MSG;
using plat::POINT;
using plat::RECT;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace nbui::draw {
namespace {

// Made-up handle values: the fake host compares them and nothing here opens a real window behind
// them.
const HWND kHost = reinterpret_cast<HWND>(uintptr_t{0x10});
const HWND kChild = reinterpret_cast<HWND>(uintptr_t{0x20});

// A window at (100, 50) on screen with a 4-pixel frame and a 20-pixel caption; its child
// control's client area starts at (30, 40) of the host's client area.
class FakeHost : public WindowServiceHost {
 public:
  HWND GetServiceHwnd() const override { return kHost; }
  RECT GetServiceWindowRect() const override { return RECT{100, 50, 300, 250}; }
  // The window is 200 by 200: 200 - 2 * 4 gives the width 192, and 200 - 20 - 2 * 4 gives the
  // height 172.
  RECT GetServiceClientRect() const override { return RECT{0, 0, 192, 172}; }
  POINT ClientToScreenOf(HWND hwnd, POINT p) const override {
    // The host's client origin is (100 + 4, 50 + 4 + 20) = (104, 74), and the child's is (104 +
    // 30, 74 + 40) = (134, 114). Handles other than kChild get the host's origin.
    const POINT origin = hwnd == kChild ? POINT{134, 114} : POINT{104, 74};
    return POINT{origin.x + p.x, origin.y + p.y};
  }
  // The count tells how often the service asked for leave tracking; setting trackResult to false
  // plays a request that failed.
  bool TrackMouseLeave() override {
    ++trackCalls;
    return trackResult;
  }
  void InvalidateServiceRect(const RECT& r) override { invalidated.push_back(r); }

  int trackCalls = 0;
  bool trackResult = true;
  std::vector<RECT> invalidated;
};

// Writes each call to the shared log as "name:event@x,y" and answers with the handles flag. The
// log is a raw pointer, so the vector has to outlive the calls made to the handler.
class RecordingHandler : public IMouseHandler {
 public:
  RecordingHandler(std::string name, RECT area, std::vector<std::string>* log) : name(std::move(name)), area(area), log(log) {}
  bool OnMouseMove(uint32_t, POINT p) override { return Note("move", p); }
  bool OnLButtonDown(uint32_t, POINT p) override { return Note("ldown", p); }
  bool OnRButtonDown(uint32_t, POINT p) override { return Note("rdown", p); }
  bool OnRButtonUp(uint32_t, POINT p) override { return Note("rup", p); }
  // The signed delta and the flags go into the text, as in "wheel-120/9", so a delta read as
  // unsigned would show up in the comparison.
  bool OnMouseWheel(uint32_t flags, int16_t delta, POINT p) override {
    return Note("wheel" + std::to_string(delta) + "/" + std::to_string(flags), p);
  }
  // Activation has no answer to give, so the result of Note is dropped; the onEvent callback still
  // runs.
  void OnActivate(uint32_t, bool active, POINT p) override { Note(active ? "active" : "inactive", p); }
  void OnMouseLeave() override { log->push_back(name + ":leave"); }
  // Left and top belong to the area, right and bottom do not: {0, 0, 50, 50} holds (49, 49) but
  // not (50, 50).
  bool HitTest(POINT p) override { return p.x >= area.left && p.x < area.right && p.y >= area.top && p.y < area.bottom; }
  bool IsTracking() override { return tracking; }

  // The entry is logged before onEvent runs, so calls nested in the callback appear after it. The
  // handles flag is read last, so a callback can still change the answer.
  bool Note(const std::string& what, POINT p) {
    log->push_back(name + ":" + what + "@" + std::to_string(p.x) + "," + std::to_string(p.y));
    if (onEvent) onEvent();
    return handles;
  }

  std::string name;
  RECT area;
  std::vector<std::string>* log;
  bool handles = true;
  bool tracking = false;
  std::function<void()> onEvent;
};

// The WORD casts keep the low 16 bits of each coordinate, so a negative x cannot spill into the
// half that holds y.
LPARAM Pack(int x, int y) { return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))); }

// The meaning of x and y depends on the message: client coordinates of hwnd for the ordinary mouse
// messages, screen coordinates for the wheel and the non-client ones.
MSG Mouse(HWND hwnd, UINT message, int x, int y, WPARAM w = 0) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = w;
  m.lParam = Pack(x, y);
  return m;
}

// Gives each test a fresh service without a parent, on a strand whose work waits for port.Drain().
struct WindowServiceTest : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    // Draining right after the creation runs what the new strand has queued, so a test starts with
    // an empty port.
    strand = Strand::Create(port.Port());
    port.Drain();
    service = std::make_unique<WindowService>(&host, nullptr, strand->Queue());
  }
  void TearDown() override {
    // The service uses the strand's queue, so it goes first; the last drain runs whatever the two
    // endings left on the port.
    service.reset();
    strand.reset();
    port.Drain();
  }
  // Registers the handler at once, so the order of these calls in a test is the order in which the
  // service asks the handlers.
  std::shared_ptr<RecordingHandler> Handler(const std::string& name, RECT area) {
    auto h = std::make_shared<RecordingHandler>(name, area, &log);
    service->AddMouseHandler(h);
    return h;
  }

  rt_test::ManualPort port;
  StrandPtr strand;
  FakeHost host;
  std::unique_ptr<WindowService> service;
  std::vector<std::string> log;
};

// Both areas hold the point, so only the answer of the first handler decides whether the second
// one is asked.
TEST_F(WindowServiceTest, OverlappingHandlersStopAtTheFirstThatHandles) {
  auto a = Handler("a", RECT{0, 0, 50, 50});
  auto b = Handler("b", RECT{0, 0, 50, 50});
  // Client (10, 10) is window (14, 34): the frame and caption are added.
  EXPECT_TRUE(service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10)));
  EXPECT_EQ(log, (std::vector<std::string>{"a:ldown@14,34"}));
  log.clear();
  a->handles = false;
  EXPECT_TRUE(service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10)));
  EXPECT_EQ(log, (std::vector<std::string>{"a:ldown@14,34", "b:ldown@14,34"}));
  log.clear();
  EXPECT_FALSE(service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 100, 100)));  // over nobody
  EXPECT_TRUE(log.empty());
}

// The point (14, 34) lies outside t's area and a has already handled the move, yet t is called
// because it is tracking.
TEST_F(WindowServiceTest, TrackingHandlerSeesEveryMove) {
  auto a = Handler("a", RECT{0, 0, 50, 50});
  auto t = Handler("t", RECT{150, 150, 160, 160});
  t->tracking = true;
  EXPECT_TRUE(service->HandleMessage(Mouse(kHost, WM_MOUSEMOVE, 10, 10)));
  EXPECT_EQ(log, (std::vector<std::string>{"a:move@14,34", "t:move@14,34"}));
}

// The press answers false although the handler returned true, while the release passes the
// handler's answer on. The non-client point is a screen point: (110, 60) less the window's corner
// (100, 50) is (10, 10).
TEST_F(WindowServiceTest, RightPressAlwaysReachesTheWindowButReleaseCanBeEaten) {
  Handler("a", RECT{0, 0, 50, 50});
  EXPECT_FALSE(service->HandleMessage(Mouse(kHost, WM_RBUTTONDOWN, 10, 10)));
  EXPECT_TRUE(service->HandleMessage(Mouse(kHost, WM_RBUTTONUP, 10, 10)));
  EXPECT_EQ(log.size(), 2u);
  // Non-client left press: handlers see it, the caption drag still runs.
  EXPECT_FALSE(service->HandleMessage(Mouse(kHost, WM_NCLBUTTONDOWN, 110, 60)));
  EXPECT_EQ(log.back(), "a:ldown@10,10");
}

TEST_F(WindowServiceTest, WheelUsesScreenPointAndHighWordDelta) {
  SetMouseKeyFlagsSource([] { return 0x8u; });
  Handler("a", RECT{0, 0, 50, 50});
  // The low word carries the flag 1 and the high word the delta. The flag joins the 8 from the key
  // source, giving 9, and the screen point (120, 70) becomes window (20, 20).
  const WPARAM w = MAKELONG(0x0001, static_cast<WORD>(-120));
  EXPECT_TRUE(service->HandleMessage(Mouse(kHost, WM_MOUSEWHEEL, 120, 70, w)));
  EXPECT_EQ(log, (std::vector<std::string>{"a:wheel-120/9@20,20"}));
  EXPECT_EQ(service->LastFlags(), 9u);
  // The source is set through a free function rather than the service, so it is cleared here to
  // keep it from reaching later tests.
  SetMouseKeyFlagsSource(nullptr);
}

// Timers and posts pass through every window's service: asking the live button state for
// them would cost a display round trip per tick on an idle screen.
TEST_F(WindowServiceTest, OnlyMouseMessagesAskTheButtonState) {
  int asked = 0;
  SetMouseKeyFlagsSource([&asked] {
    ++asked;
    return 0u;
  });
  Handler("a", RECT{0, 0, 50, 50});
  for (UINT message : {UINT{WM_TIMER}, UINT{WM_PAINT}, UINT{WM_KEYDOWN}, UINT{WM_USER + 5}}) {
    MSG m{};
    m.hwnd = kHost;
    m.message = message;
    service->HandleMessage(m);
  }
  EXPECT_EQ(asked, 0);
  service->HandleMessage(Mouse(kHost, WM_MOUSEMOVE, 10, 10));
  EXPECT_EQ(asked, 1);
  // The lambda refers to the local counter, so it must not stay installed after the test returns.
  SetMouseKeyFlagsSource(nullptr);
}

TEST_F(WindowServiceTest, ChildControlMessagesAreConvertedButDoNotTrack) {
  Handler("a", RECT{0, 0, 200, 200});
  service->HandleMessage(Mouse(kChild, WM_MOUSEMOVE, 1, 2));
  // Child point (1, 2) is screen (135, 116), and less the window's corner (100, 50) that is (35,
  // 66).
  EXPECT_EQ(log, (std::vector<std::string>{"a:move@35,66"}));
  EXPECT_EQ(host.trackCalls, 0);
  service->HandleMessage(Mouse(kHost, WM_MOUSEMOVE, 1, 2));
  EXPECT_EQ(host.trackCalls, 1);
  EXPECT_TRUE(service->IsTrackingLeave());
  service->HandleMessage(Mouse(kHost, WM_MOUSEMOVE, 3, 2));
  EXPECT_EQ(host.trackCalls, 1);  // already tracking
}

// A failed request leaves the service not tracking, so the next move asks again instead of taking
// the leave message for granted.
TEST_F(WindowServiceTest, FailedTrackingIsRetried) {
  host.trackResult = false;
  service->HandleMessage(Mouse(kHost, WM_MOUSEMOVE, 1, 2));
  service->HandleMessage(Mouse(kHost, WM_MOUSEMOVE, 1, 2));
  EXPECT_EQ(host.trackCalls, 2);
  EXPECT_FALSE(service->IsTrackingLeave());
}

TEST_F(WindowServiceTest, LeaveGoesToTrackingHandlersNotContainingThePoint) {
  auto inside = Handler("in", RECT{0, 0, 50, 50});
  auto outside = Handler("out", RECT{60, 60, 70, 70});
  auto idle = Handler("idle", RECT{80, 80, 90, 90});
  inside->tracking = outside->tracking = true;
  // This move starts the leave tracking that the leave message then ends. Its log entries are
  // cleared because only the leave calls matter.
  service->HandleMessage(Mouse(kHost, WM_MOUSEMOVE, 1, 1));
  log.clear();
  MSG leave = Mouse(kHost, WM_MOUSELEAVE, 0, 0);
  leave.pt = POINT{110, 60};  // window (10, 10)
  EXPECT_FALSE(service->HandleMessage(leave));
  // "in" is tracking but its area holds (10, 10), and "idle" is outside but not tracking, so
  // neither is told.
  EXPECT_EQ(log, (std::vector<std::string>{"out:leave"}));
  EXPECT_FALSE(service->IsTrackingLeave());
}

// The child service is asked before its parent's own handlers; once it handles the press, neither
// the parent's handler nor the observer sees it. The parent still records the point.
TEST_F(WindowServiceTest, ChildThatHandlesStopsTheParent) {
  WindowService child(&host, service.get(), strand->Queue());
  auto inChild = std::make_shared<RecordingHandler>("c", RECT{0, 0, 50, 50}, &log);
  child.AddMouseHandler(inChild);
  Handler("p", RECT{0, 0, 50, 50});
  WindowService watcher(&host, nullptr, strand->Queue());
  watcher.AddMouseHandler(std::make_shared<RecordingHandler>("w", RECT{0, 0, 50, 50}, &log));
  service->AttachObserver(watcher);
  port.Drain();  // the attachment reaches the observer set
  EXPECT_TRUE(service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10)));
  EXPECT_EQ(service->LastPoint().x, 14);
  port.Drain();
  EXPECT_EQ(log, (std::vector<std::string>{"c:ldown@14,34"}));  // no broadcast to the watcher
  EXPECT_TRUE(service->NcHitTest(POINT{20, 20}));
}

TEST_F(WindowServiceTest, NestedCallWhileBusyDispatchesNothing) {
  auto a = Handler("a", RECT{0, 0, 50, 50});
  int nested = 0;
  a->onEvent = [&] {
    // Only the first event makes the nested call, so the test would end with a longer log rather
    // than recurse without limit if that call were dispatched.
    if (nested++ == 0) {
      EXPECT_FALSE(service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10)));
    }
  };
  EXPECT_TRUE(service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10)));
  EXPECT_EQ(log.size(), 1u);
}

// Before any mouse message the last point is (-1, -1), and activation goes to handlers that are
// tracking or hold that point. "t" qualifies by the first, "c" by the second and "o" by neither.
TEST_F(WindowServiceTest, ActivationBeforeAnyMouseEvent) {
  EXPECT_EQ(service->LastPoint().x, -1);
  auto tracker = Handler("t", RECT{0, 0, 1, 1});
  auto claims = Handler("c", RECT{-5, -5, 0, 0});  // holds (-1, -1)
  auto other = Handler("o", RECT{0, 0, 50, 50});
  tracker->tracking = true;
  service->SetActiveState(true);
  EXPECT_EQ(log, (std::vector<std::string>{"t:active@-1,-1", "c:active@-1,-1"}));
}

TEST_F(WindowServiceTest, HandlersMayUnregisterDuringAPass) {
  auto a = Handler("a", RECT{0, 0, 50, 50});
  auto b = Handler("b", RECT{0, 0, 50, 50});
  a->handles = false;
  a->onEvent = [&] {
    // The callback runs again on the second press, when b is already null, so removing a null
    // handler has to do no harm.
    service->RemoveMouseHandler(b);
    b.reset();
  };
  EXPECT_TRUE(service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10)));
  EXPECT_EQ(log.size(), 2u);  // b stayed alive for the pass
  log.clear();
  service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10));
  EXPECT_EQ(log.size(), 1u);
}

// A control's handler is indexed by pointer and lives in its element; once an earlier
// handler's call detaches it (a click that makes the window's controls again), the pass
// leaves it alone: the element may be gone.
TEST_F(WindowServiceTest, AHandlerUnindexedDuringAPassIsNotCalledAfterIt) {
  auto a = Handler("a", RECT{0, 0, 50, 50});
  a->handles = false;
  RecordingHandler control("control", RECT{0, 0, 50, 50}, &log);
  service->IndexMouseHandler(&control);
  a->onEvent = [&] { service->UnindexMouseHandler(&control); };
  for (UINT message : {WM_LBUTTONDOWN, WM_MOUSEMOVE}) {
    SCOPED_TRACE(message);
    log.clear();
    // Indexed anew on each round because the callback takes it out. The first round indexes it
    // twice, and a single removal must still be enough.
    service->IndexMouseHandler(&control);
    control.tracking = message == WM_MOUSEMOVE;  // a tracking handler is called wherever the point is
    service->HandleMessage(Mouse(kHost, message, 10, 10));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("a:", 0), 0u) << log[0];
  }
}

// The parent clears the child's pointer to it when it ends, so the child's later destruction has
// no dead parent to reach.
TEST_F(WindowServiceTest, ParentDestroyedBeforeChild) {
  auto child = std::make_unique<WindowService>(&host, service.get(), strand->Queue());
  service.reset();
  EXPECT_EQ(child->Parent(), nullptr);
  child.reset();
}

// Two ports keep the two hops apart: draining the window's port hands the message to the
// observer's queue, and draining drawPort runs the handler there.
TEST_F(WindowServiceTest, BroadcastReachesAttachedServiceOnItsStrand) {
  rt_test::ManualPort drawPort;
  StrandPtr drawStrand = Strand::Create(drawPort.Port());
  drawPort.Drain();
  {
    // The inner block ends the drawing service while the timer message still waits on drawPort,
    // and before its strand is released.
    WindowService drawing(&host, nullptr, drawStrand->Queue());
    auto layerHandler = std::make_shared<RecordingHandler>("layer", RECT{0, 0, 50, 50}, &log);
    drawing.AddMouseHandler(layerHandler);
    service->AttachObserver(drawing);
    port.Drain();
    service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10));
    port.Drain();  // notified from off the window strand: through the set's queue
    EXPECT_TRUE(log.empty());
    drawPort.Drain();
    EXPECT_EQ(log, (std::vector<std::string>{"layer:ldown@14,34"}));
    // Non-mouse messages are broadcast too.
    MSG key;
    key.hwnd = kHost;
    key.message = WM_TIMER;
    service->HandleMessage(key);
    port.Drain();
    // Destroyed before its calls run: they are dropped.
  }
  drawPort.Drain();
  EXPECT_EQ(log.size(), 1u);
  drawStrand.reset();
  drawPort.Drain();
}

TEST_F(WindowServiceTest, AnObserverAndTheServiceItObservesMayDieInEitherOrder) {
  // The observed service first: the observer's own end then touches nothing of it.
  auto watcher = std::make_unique<WindowService>(&host, nullptr, strand->Queue());
  service->AttachObserver(*watcher);
  port.Drain();
  service.reset();
  watcher.reset();
  // The observer first: the service no longer forwards to it.
  service = std::make_unique<WindowService>(&host, nullptr, strand->Queue());
  watcher = std::make_unique<WindowService>(&host, nullptr, strand->Queue());
  watcher->AddMouseHandler(std::make_shared<RecordingHandler>("w", RECT{0, 0, 50, 50}, &log));
  service->AttachObserver(*watcher);
  port.Drain();
  // The observer ends while still attached, with no detaching call; the press that follows must
  // not reach its handler.
  watcher.reset();
  service->HandleMessage(Mouse(kHost, WM_LBUTTONDOWN, 10, 10));
  port.Drain();
  EXPECT_TRUE(log.empty());
}

// A function from WindowCall may be called on any thread, but its body waits for the service's
// port to be drained. The join puts "x7" in the queue before "posted", and got needs no lock
// because it changes only during a drain on this thread.
TEST_F(WindowServiceTest, WindowCallAndPostRunOnTheServiceThread) {
  std::vector<std::string> got;
  auto call = service->WindowCall<std::string, uint32_t>([&](std::string s, uint32_t n) {
    got.push_back(s + std::to_string(n));
  });
  std::thread([&] { call("x", 7); }).join();
  service->Post([&] { got.push_back("posted"); });
  EXPECT_TRUE(got.empty());
  port.Drain();
  EXPECT_EQ(got, (std::vector<std::string>{"x7", "posted"}));
  service.reset();
  call("late", 1);  // the service is gone: dropped
  port.Drain();
  EXPECT_EQ(got.size(), 2u);
}

// Drawing records the id and leaves the canvas alone, so the list shows the order and number of
// draws.
class CountingElement : public DisplayElement {
 public:
  explicit CountingElement(std::vector<int>* order, int id) : order(order), id(id) {}
  void Draw(Canvas&) override { order->push_back(id); }
  std::vector<int>* order;
  int id;
};

TEST_F(WindowServiceTest, ElementsDrawInOrderOnce) {
  std::vector<int> order;
  auto e1 = std::make_shared<CountingElement>(&order, 1);
  auto e2 = std::make_shared<CountingElement>(&order, 2);
  service->AddElement(e1);
  service->AddElement(e2);
  // Adding e1 again neither draws it twice nor moves it behind e2. Likewise, removing it a second
  // time below changes nothing.
  service->AddElement(e1);
  Canvas canvas(RECT{0, 0, 4, 4});
  service->ForEachElement(canvas);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  service->RemoveElement(e1);
  service->RemoveElement(e1);
  order.clear();
  service->ForEachElement(canvas);
  EXPECT_EQ(order, (std::vector<int>{2}));
  // The two points are opposite corners in no set order: (10, 20) and (0, 5) give a rectangle with
  // left 0 and bottom 20.
  service->Invalidate(POINT{10, 20}, POINT{0, 5});
  ASSERT_EQ(host.invalidated.size(), 1u);
  EXPECT_EQ(host.invalidated[0].left, 0);
  EXPECT_EQ(host.invalidated[0].bottom, 20);
  EXPECT_EQ(service->GetClientRect().right, 192);
  // Without a host there is no client area to ask for, and the service answers with a rectangle
  // whose right edge is 0.
  WindowService hostless(nullptr, nullptr, strand->Queue());
  EXPECT_EQ(hostless.GetClientRect().right, 0);
}

}  // namespace
}  // namespace nbui::draw
