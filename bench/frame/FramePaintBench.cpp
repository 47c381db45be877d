// Detached frame look: a full paint of an 800 x 600 frame (background, border, title) at
// 96 and 192 DPI; 100 frames laid out again after a colour reload (border slices and window
// shape, the pictures rebuilt once); 50 frames repainted after a reload; and the drawing test
// window's gallery rebuilt for a new style. The baseline fills the same canvas in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/main/DetachedFramePaint.h"
#include "ui/frame/main/FrameShape.h"
#include "ui/frame/main/QVTestWnd2OffDraw.h"

using nbui::frame::BorderSet;
using nbui::frame::BorderSlicesOf;
using nbui::frame::CaptionColors;
using nbui::frame::CaptionPaintState;
using nbui::frame::ChooseBorderSet;
using nbui::frame::FrameBorderWidth;
using nbui::frame::FrameScale;
namespace FrameShape = nbui::frame::FrameShape;
using nbui::frame::PaintCaption;
using nbui::frame::QVTestWnd2OffDraw;

using plat::POINT;
using plat::RECT;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

using nbrt::ContextPort;

using nbrt::SetScreenDpiProvider;

namespace {

// Spreads the low byte of an id over a 24-bit colour, the same on each call. Id 1 gives 0x9E3779
// and id 2 gives 0x3C6EF3, as the product wraps at 32 bits; ids that differ only above the low
// byte share a colour.
COLORREF BenchTheme(COLORREF id) { return ((id & 0xFF) * 0x9E3779B1u >> 8) & 0xFFFFFF; }

// Sets the DPI for the whole process, so callers put the provider back to null when their loop
// ends.
void UseDpi(int dpi) {
  SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; });
}

// Sizes come from FrameBorderWidth and FrameScale, so call UseDpi first. The host is the window
// less a border B on each side and a caption C on top: with B = 4 and C = 12, a window of 0, 0,
// 800, 600 would have the host 4, 16, 796, 596.
CaptionPaintState FrameState(RECT R, bool thin, bool active) {
  const int32_t B = FrameBorderWidth(thin), C = FrameScale(12);
  CaptionPaintState st;
  st.window = R;
  st.host = RECT{R.left + B, R.top + B + C, R.right - B, R.bottom - B};
  st.active = active;
  st.thin = thin;
  st.hasHosted = true;
  st.hostedRect = st.host;
  st.hostedBackground = 0x202020;
  st.title = "Test-Base2";
  st.buttonsLeft = st.host.right - FrameScale(60);
  return st;
}

// Colours and paint state are prepared once, before the loop, so an iteration is a new canvas and
// one paint. The window stays 800 x 600 pixels at both DPIs.
void BM_FramePaint800x600(benchmark::State& state) {
  UseDpi(static_cast<int>(state.range(0)));
  CaptionColors::Reload(BenchTheme, 1);
  const RECT R{0, 0, 800, 600};
  const CaptionPaintState st = FrameState(R, false, true);
  for (auto _ : state) {
    nbui::draw::Canvas canvas(R);
    PaintCaption(canvas, st);
    benchmark::DoNotOptimize(canvas.GetView().At(0, 0));
  }
  SetScreenDpiProvider(nullptr);
}
BENCHMARK(BM_FramePaint800x600)->Arg(96)->Arg(192)->Unit(benchmark::kMicrosecond);

void BM_BaselineFillCanvas800x600(benchmark::State& state) {
  const RECT R{0, 0, 800, 600};
  for (auto _ : state) {
    nbui::draw::Canvas canvas(R);
    // Reading a pixel back afterwards, as the paint benchmarks do, keeps the fill from being
    // optimized away.
    canvas.GetView().FillRect(R, 0xFF202020u);
    benchmark::DoNotOptimize(canvas.GetView().At(0, 0));
  }
}
BENCHMARK(BM_BaselineFillCanvas800x600)->Unit(benchmark::kMicrosecond);

void BM_Relayout100FramesAfterReload(benchmark::State& state) {
  UseDpi(96);
  for (auto _ : state) {
    // Reloading inside the loop makes each iteration pay for the reload and what must be rebuilt
    // after it.
    CaptionColors::Reload(BenchTheme, 1);
    for (int i = 0; i < 100; ++i) {
      const bool thin = i % 2 != 0;
      // The arguments repeat every 12 frames, so the 100 frames share 12 combinations: frames 7
      // and 19 both pass true, false, 3.
      const BorderSet set = ChooseBorderSet(thin, i % 3 == 0, i % 4);
      benchmark::DoNotOptimize(BorderSlicesOf(set, FrameScale(12)).topEdge.pixels);
      // Widths run from 400 to 499, so no two frames in a round ask for a region of the same size.
      benchmark::DoNotOptimize(FrameShape::WindowRegion(RECT{0, 0, 400 + i, 300}, false, thin).bands.size());
    }
  }
  SetScreenDpiProvider(nullptr);
}
BENCHMARK(BM_Relayout100FramesAfterReload)->Unit(benchmark::kMicrosecond);

void BM_Repaint50FramesAfterReload(benchmark::State& state) {
  UseDpi(96);
  const RECT R{0, 0, 400, 300};
  for (auto _ : state) {
    CaptionColors::Reload(BenchTheme, 1);
    for (int i = 0; i < 50; ++i) {
      nbui::draw::Canvas canvas(R);
      // Thin and normal frames alternate and only the first is active. The state is worked out
      // anew for each frame, inside the timing.
      PaintCaption(canvas, FrameState(R, i % 2 != 0, i == 0));
      benchmark::DoNotOptimize(canvas.GetView().At(0, 0));
    }
  }
  SetScreenDpiProvider(nullptr);
}
BENCHMARK(BM_Repaint50FramesAfterReload)->Unit(benchmark::kMillisecond);

// A renderer whose strand never runs: the gallery is driven directly, as on its strand.
class NullHost : public nbui::draw::WindowService {
 public:
  explicit NullHost(const StrandPtr& s) : WindowService(nullptr, nullptr, s->Queue()) {}
  // Does nothing, so a style change that asks for a repaint costs no window work here.
  void Invalidate(POINT, POINT) override {}
  RECT GetClientRect() override { return RECT{0, 0, 800, 600}; }
};

void BM_GalleryRebuild(benchmark::State& state) {
  // Comes before the pool, which is created in the application's group.
  AppRuntime::AttachMainThread();
  ContextPort* pool = ContextPort::Create(AppRuntime::AppGroup(), 1);
  {
    // The inner scope ends the layer, renderer, host and this strand reference, in that order,
    // before the pool is released.
    StrandPtr strand = Strand::Create(pool);
    NullHost host(strand);
    QVTestWnd2OffDraw renderer(&host, strand, strand);
    QVTestWnd2OffDraw::PicLayer layer(renderer);
    layer.SetClientRect(std::make_shared<const RECT>(RECT{0, 0, 800, 600}));
    auto a = std::make_shared<QVTestWnd2OffDraw::StyleParam>();
    auto b = std::make_shared<QVTestWnd2OffDraw::StyleParam>();
    b->style.chart.background = 0x102030;
    bool flip = false;
    for (auto _ : state) {
      // Flips before choosing, so the calls take a, b, a and so on, and each sets a different
      // style object from the one before.
      layer.SetStyle((flip = !flip) ? a : b);
      benchmark::DoNotOptimize(layer.cells.size());
    }
    // Stopped while the host and strand it was given still exist.
    renderer.Stop({});
  }
  pool->Release();
}
BENCHMARK(BM_GalleryRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
