// The main frame's caption area: a full repaint of the frame (caption picture with the logo,
// labels, caption buttons, message line and its history arrow) at 96 and 192 DPI against
// filling the same canvas, the caption picture's rebuild, and fitting a 300-character
// message at the message line (searching the cut point against dropping one at a time).
#include <benchmark/benchmark.h>

#include <string>

#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/main/FrameMessages.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "tests/support/TestFrameEnvironment.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/support/FakeConfigHosts.h"

namespace FrameMessages = nbui::frame::FrameMessages;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;

using nbconfig::QVConfig;
using plat::RECT;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::SetScreenDpiProvider;

namespace {

// Everything one benchmark run needs around a single main frame. The DPI provider and
// QVConfig::current are global, so two of these must not be alive at once: the destructor of
// either clears both for the other.
struct CaptionFrame {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  nbui::frame::GroupManager frameGroups{nbmarketdata::NoSessionMarketData()};
  std::unique_ptr<QVFrameWnd> frame;

  explicit CaptionFrame(int dpi) {
    // The provider outlives this constructor, hence the capture of dpi by value. It is installed
    // first so that the screen and the frame are set up under the requested DPI.
    SetScreenDpiProvider([dpi] { return std::make_pair(dpi, dpi); });
    plat::MonitorRecord m;
    m.monitor = m.work = RECT{0, 0, 3840, 2160};
    m.primary = true;
    // The fake backend needs its monitor before EnumerateMonitors runs, and both come before the
    // frame is created.
    fake.SetMonitors({m});
    QVScreen::Instance()->Impl().EnumerateMonitors();
    // Points at a member, so it is valid only as long as this struct lives.
    QVConfig::current = &config;
    frame = std::make_unique<QVFrameWnd>(nbtest::FrameEnvironmentWith(nbmarketdata::NoSessionMarketData(), frameGroups));
    frame->postModifierText = [](const std::string&) {};
    frame->CreateMainWindow();
    frame->ShowMessage("Server restarts at 18:00 for maintenance; reconnect afterwards");
  }
  ~CaptionFrame() {
    // The frame goes while the config pointer and the DPI provider are still installed. The
    // pointer is then cleared before the config member is destroyed, so it never dangles.
    frame.reset();
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  // Converted under the provider set in the constructor, so a repaint and its baseline run with
  // the same DPI argument get equal canvases.
  RECT Client() const { return RECT{0, 0, DpiPoints::ToPixels(1024), DpiPoints::ToPixels(82)}; }
};

void BM_FrameRepaint(benchmark::State& state) {
  CaptionFrame f(static_cast<int>(state.range(0)));
  const RECT client = f.Client();
  for (auto _ : state) {
    // Made anew in each iteration, as in the baseline, so the difference between the two is the
    // painting and not the canvas.
    nbui::draw::Canvas canvas(client);
    f.frame->PaintContent(canvas);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameRepaint)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

// Baseline: the same canvas made and filled in one colour.
void BM_FrameRepaintBaselineFill(benchmark::State& state) {
  // Only the DPI setup and the client size are used here; the frame itself is not painted.
  CaptionFrame f(static_cast<int>(state.range(0)));
  const RECT client = f.Client();
  for (auto _ : state) {
    nbui::draw::Canvas canvas(client);
    canvas.Target().GetView().FillRect(client, 0xFF262626);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameRepaintBaselineFill)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

// One frame serves all iterations, which keeps window creation out of the timing.
void BM_BuildCaptionBar(benchmark::State& state) {
  CaptionFrame f(static_cast<int>(state.range(0)));
  for (auto _ : state) f.frame->BuildCaptionBar();
}
BENCHMARK(BM_BuildCaptionBar)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

// Search picks the fitting function at compile time; the line, width and measuring are the same
// for both.
template <bool Search>
void BM_FitMessage300(benchmark::State& state) {
  nbui::draw::TextFont font;
  font.face = "Arial";
  font.height = 14;
  nbui::draw::TextMeasurer measurer(RECT{});
  // The message is 150 + 1 + 149 = 300 characters, and the line is built once, outside the timed
  // loop.
  const std::string line = FrameMessages::LineText(FrameMessages::Stamp{2026, 3, 9, 10, 5, 7},
                                                   std::string(150, 'w') + " " + std::string(149, 'a'));
  auto measure = [&](const std::string& s) { return static_cast<int32_t>(measurer.GetTextExtent(s, &font).cx); };
  const int32_t available = 1020 - 420;
  for (auto _ : state) {
    std::string fitted = Search ? FrameMessages::FitText(line, available, measure)
                                : FrameMessages::FitTextByDropping(line, available, measure);
    benchmark::DoNotOptimize(fitted);
  }
}
BENCHMARK_TEMPLATE(BM_FitMessage300, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_FitMessage300, false)->Unit(benchmark::kMicrosecond);

}  // namespace
