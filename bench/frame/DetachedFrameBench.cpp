// Whole detached frames on the in-memory window backend: 100 frames laid out again after a
// colour reload (pictures, button placement, window shape), without and with a repaint; the baseline is
// the same 100 frames asked to relay out with nothing changed (the early return).
#include <benchmark/benchmark.h>

#include <vector>

#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CaptionColors;
using nbui::frame::DetachedFrameArgs;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::StandInWindowManager;

using nbconfig::QVConfig;
namespace {

COLORREF ReloadTheme(COLORREF id) { return ((id & 0xFF) * 0x2545F491u >> 8) & 0xFFFFFF; }

QVWnd* NewBenchHosted(nbui::frame::WindowContext& context) { return new PlaceholderWnd(context); }

struct HundredFrames {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  StandInWindowManager manager{nbtest::StandInHosts()};
  std::vector<QVDetachedFrame*> frames;

  HundredFrames() {
    auto layout = std::make_shared<LayoutTestWnd2>();
    layout->windowTypeName = "Test-Base2";
    layout->creator = NewBenchHosted;
    for (int i = 0; i < 100; ++i) {
      DetachedFrameArgs args;
      args.x = 10 * i;
      args.y = 5 * i;
      args.width = 400;
      args.height = 300;
      args.thin = i % 2 != 0;
      frames.push_back(manager.CreateDetachedFrame(layout, 0, args));
    }
  }
  ~HundredFrames() {
    manager.CloseAll();
  }
};

// Arg 1: each frame is also painted (WM_PAINT over the whole window) after its relayout.
void BM_DetachedFrameRelayout100AfterReload(benchmark::State& state) {
  HundredFrames h;
  const bool paint = state.range(0) != 0;
  int round = 0;
  for (auto _ : state) {
    CaptionColors::Reload(round++ % 2 ? ReloadTheme : [](COLORREF id) { return id; }, 1);
    for (QVDetachedFrame* f : h.frames) {
      f->Relayout(false);
      if (paint) h.fake.Paint(*f);
    }
  }
}
BENCHMARK(BM_DetachedFrameRelayout100AfterReload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DetachedFrameRelayout100Unchanged(benchmark::State& state) {
  HundredFrames h;
  for (auto _ : state) {
    for (QVDetachedFrame* f : h.frames) f->Relayout(false);
  }
}
BENCHMARK(BM_DetachedFrameRelayout100Unchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
