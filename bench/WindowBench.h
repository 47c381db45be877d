#pragma once
// What the window benchmarks stand on: a top-level host for the window under test, the fake
// window layer with a settings object made current, and one second of traffic paced in
// 60 frames of 16.7 ms with each frame's thread CPU.
#include <benchmark/benchmark.h>

#include "bench/BenchFigures.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FakeConfigHosts.h"
#include "tests/support/QueuePump.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/base/QVWnd.h"

namespace benchwnd {

// The parent a window under test is created in.
class Host : public plat::CWnd, public nbui::frame::QVWnd {
 public:
  bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
  plat::CWnd* GetCWnd() override { return this; }
};

// The GUI application and the main thread, the fake window layer, a settings object of the
// given user made current (not yet initialised) and the host (not yet created). A scene
// derives from it and builds its window in its own constructor.
struct Stage {
  bool guiReady = (plat::GuiApplication::EnsureCreated(), rt_test::AttachMain(), true);
  plat::WindowLayerFakeBackend fake;
  nbconfig::QVConfig config;
  Host host;

  explicit Stage(const char* user = "bench") : config(user, true, nbtest::QuietSectionHosts()) { nbconfig::QVConfig::current = &config; }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // The host as an overlapped top-level window.
  void OpenHost(plat::RECT rect) { host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, 0); }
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
  plat::CRect client;
  window.ListBox()->GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  window.ListBox()->Draw(canvas);
}

// The fake layer's posted work and the main queue run until a round runs nothing on the layer,
// at most 50 rounds; with advanceMs the layer's clock moves that far before each round.
inline void PumpLayer(plat::WindowLayerFakeBackend& fake, int advanceMs = 0) {
  for (int i = 0; i < 50; ++i) {
    if (advanceMs) fake.Advance(advanceMs);
    const int ran = fake.Pump();
    nbtest::PumpPending();
    if (ran == 0) break;
  }
}

// A frame's deferred passes: up to four rounds of the layer's posted work, then the main queue.
inline void PassFrame(plat::WindowLayerFakeBackend& fake) {
  for (int i = 0; i < 4 && fake.Pump() > 0; ++i) nbtest::PumpPending();
  nbtest::PumpPending();
}

// The windows' lists repaint their rows on the fake layer.
template <class Windows>
void PaintLists(plat::WindowLayerFakeBackend& fake, Windows& windows) {
  for (auto& w : windows) fake.Paint(*w->ListBox());
}

// The timed loop of a repaint-only baseline: the list drawn into a fresh canvas each time.
template <class ListBox>
void RepaintEachIteration(benchmark::State& state, ListBox& box) {
  plat::CRect client;
  box.GetClientRect(&client);
  for (auto _ : state) {
    nbui::draw::Canvas canvas(client);
    box.Draw(canvas);
  }
}

// The main of a window benchmark program: offscreen unless told otherwise, the main thread
// attached and the GUI application made (fonts) before the benchmarks run.
inline int RunWindowBenchmarks(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  nbrt::AppRuntime::AttachMainThread();
  plat::GuiApplication::EnsureCreated();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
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

// The count (of paints, say) per frame of the seconds run so far.
template <class Count>
double PerFrame(Count count, const Seconds& seconds) {
  return static_cast<double>(count) / static_cast<double>(std::max<int64_t>(1, seconds.frames));
}

// The thread CPU of one second, in ms, as second_cpu_ms.
inline void ReportSecondCpu(benchmark::State& state, const Seconds& seconds) {
  state.counters["second_cpu_ms"] = static_cast<double>(seconds.cpuNs) / 1e6 / static_cast<double>(state.iterations());
}

// The frames' p50 and p99 as frame_p50_ms and frame_p99_ms.
inline void ReportFrames(benchmark::State& state, const std::vector<double>& frameMs) {
  state.counters["frame_p50_ms"] = benchfig::Percentile(frameMs, 0.5);
  state.counters["frame_p99_ms"] = benchfig::Percentile(frameMs, 0.99);
}

// The samples' p50 and p99 (by whole index) as name_p50_ms and name_p99_ms; none without samples.
inline void ReportP50P99(benchmark::State& state, std::vector<double> ms, const std::string& name) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters[name + "_p50_ms"] = ms[ms.size() / 2];
  state.counters[name + "_p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

}  // namespace benchwnd
