#pragma once
// What the window benchmarks stand on: a top-level host for the window under test, the fake
// window layer with a settings object made current, and one second of traffic paced in
// 60 frames of 16.7 ms with each frame's thread CPU.
#include <benchmark/benchmark.h>

#include "bench/BenchFigures.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/QVWnd.h"

namespace benchwnd {

// The parent a window under test is created in.
class Host : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

// The GUI application and the main thread, the fake window layer, a settings object of the
// given user made current (not yet initialised) and the host (not yet created). A scene
// derives from it and builds its window in its own constructor.
struct Stage {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config;
  Host host;

  explicit Stage(const char* user = "bench") : config(user, true) { QVConfig::current = &config; }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // The host as an overlapped top-level window.
  void OpenHost(RECT rect) { host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, 0); }
  // Posted work and due timers run, rounds times, the layer's clock moving ms each time.
  void Settle(int rounds = 20, int ms = 30) {
    for (int i = 0; i < rounds; ++i) {
      nbtest::PumpPending();
      fake.Advance(ms);
    }
  }
};

// A grid window's frame: its deferred pass and one repaint of its list into a canvas.
template <class Window>
void PaintList(Window& window) {
  window.GridImpl().RunUpdate();
  CRect client;
  window.ListBox()->GetClientRect(&client);
  OffDrawGraphics::Canvas canvas(client);
  window.ListBox()->Draw(canvas);
}

constexpr int kFramesPerSecond = 60;

// The figures of the seconds run so far: each frame's thread CPU in ms, the seconds' thread
// CPU in ns, the frames and the items sent.
struct Seconds {
  std::vector<double> frameMs;
  int64_t cpuNs = 0;
  int64_t frames = 0;
  int64_t sent = 0;
};

// One second of perSecond items over the frames, added to into: frame f calls send(n) with
// its share, then frame(f); both are timed as the frame. after(f) runs untimed after each
// frame, its time in into.frameMs.back().
template <class Send, class Frame, class After>
void OneSecond(Seconds& into, int perSecond, Send&& send, Frame&& frame, After&& after) {
  const int64_t start = benchfig::CpuNs();
  int64_t untimed = 0;
  int sent = 0;
  for (int f = 0; f < kFramesPerSecond; ++f) {
    const int64_t frameStart = benchfig::CpuNs();
    const int due = (f + 1) * perSecond / kFramesPerSecond;
    if (due > sent) send(due - sent);
    sent = due;
    frame(f);
    const int64_t frameEnd = benchfig::CpuNs();
    into.frameMs.push_back(static_cast<double>(frameEnd - frameStart) / 1e6);
    after(f);
    untimed += benchfig::CpuNs() - frameEnd;
  }
  into.cpuNs += benchfig::CpuNs() - start - untimed;
  into.frames += kFramesPerSecond;
  into.sent += sent;
}
template <class Send, class Frame>
void OneSecond(Seconds& into, int perSecond, Send&& send, Frame&& frame) {
  OneSecond(into, perSecond, send, frame, [](int) {});
}

// The frames' p50 and p99 as frame_p50_ms and frame_p99_ms.
inline void ReportFrames(benchmark::State& state, const std::vector<double>& frameMs) {
  state.counters["frame_p50_ms"] = benchfig::Percentile(frameMs, 0.5);
  state.counters["frame_p99_ms"] = benchfig::Percentile(frameMs, 0.99);
}

}  // namespace benchwnd
