// The complex order window's share of a quote burst: the order's recompute over four legs
// and the entry row, and the diagram renderer's frames at 800 x 250 on a strand drained by
// hand: a pointer move (overlay only) and a new position (static diagram and overlay).
#include <benchmark/benchmark.h>

#include <memory>

#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/draw/WindowServiceHost.h"
#include "ui/options/coe/COEOffDraw.h"
#include "ui/options/coe/COERecompute.h"

namespace {

class BenchWindow : public OffDrawGraphics::WindowServiceHost {
 public:
  HWND GetServiceHwnd() const override { return reinterpret_cast<HWND>(uintptr_t{0x10}); }
  RECT GetServiceWindowRect() const override { return RECT{0, 0, 800, 500}; }
  RECT GetServiceClientRect() const override { return RECT{0, 0, 800, 500}; }
  POINT ClientToScreenOf(HWND, POINT p) const override { return p; }
  bool TrackMouseLeave() override { return true; }
  void InvalidateServiceRect(const RECT&) override {}
};

class BenchHost : public OffDrawGraphics::WindowService {
 public:
  explicit BenchHost(const StrandPtr& s) : WindowService(&window, nullptr, s->Queue()) {}
  static inline BenchWindow window;
  void Invalidate(POINT, POINT) override {}
  RECT GetClientRect() override { return RECT{0, 0, 800, 500}; }
};

OptionProfitLoss Condor(double shift) {
  OptionProfitLoss p;
  p.legs = {{'P', 90, 100}, {'P', 95, -100}, {'C', 105, -100}, {'C', 110 + shift, 100}};
  p.cost = -200;
  p.price = 101;
  return p;
}

struct Renderer {
  Renderer() {
    rt_test::AttachMain();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    OffDrawGraphics::TextRenderer::SetFactory([] { return std::make_unique<OffDrawGraphics::FixedAdvanceTextRenderer>(); });
    port = std::make_unique<rt_test::ManualPort>();
    windowPort = std::make_unique<rt_test::ManualPort>();
    strand = Strand::Create(port->Port());
    windowStrand = Strand::Create(windowPort->Port());
    host = std::make_unique<BenchHost>(windowStrand);
    draw = MakeCOEOffDraw(host.get(), windowStrand, strand);
    draw->SetClientRect(RECT{0, 0, 800, 500});
    auto p = std::make_shared<PLVisualParams>();
    p->width = 800;
    p->height = 250;
    params = p;
    band = std::make_shared<const OffDrawParamDestRect>(OffDrawParamDestRect{0, 200, 800, 450});
    draw->UpdateDiagData(band, params, std::make_shared<const OptionProfitLoss>(Condor(0)), 101);
    port->Drain();
  }
  std::unique_ptr<rt_test::ManualPort> port, windowPort;
  StrandPtr strand, windowStrand;
  std::unique_ptr<BenchHost> host;
  std::shared_ptr<COEOffDraw> draw;
  std::shared_ptr<const PLVisualParams> params;
  std::shared_ptr<const OffDrawParamDestRect> band;
};

void BM_OverlayFrame(benchmark::State& state) {
  static Renderer r;
  double x = 100;
  for (auto _ : state) {
    x = x > 700 ? 100 : x + 3;
    r.draw->UpdateMouse({x, 120});
    r.port->Drain();
  }
  state.counters["static_redraws"] = r.draw->StaticRedraws();
}
BENCHMARK(BM_OverlayFrame)->Unit(benchmark::kMicrosecond);

void BM_NewPositionFrame(benchmark::State& state) {
  static Renderer r;
  double shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 0.5 : 0;
    r.draw->UpdateDiagData(r.band, r.params, std::make_shared<const OptionProfitLoss>(Condor(shift)), 101);
    r.port->Drain();
  }
}
BENCHMARK(BM_NewPositionFrame)->Unit(benchmark::kMicrosecond);

void BM_RecomputeFourLegs(benchmark::State& state) {
  coentry::RecomputeInput in;
  in.underlying = "XYZ";
  in.quantity = 5;
  in.legCount = 4;
  for (int r = 0; r < 4; ++r) {
    coentry::RecomputeRow row;
    row.type = row.expiration = row.strike = row.ratioSet = row.priceText = true;
    row.root = "XYZ";
    row.side = r % 2 ? 4 : 1;
    row.price = 1.0 + r * 0.25;
    row.bid = row.price - 0.05;
    row.ask = row.price + 0.05;
    in.rows.push_back(row);
  }
  double tick = 0;
  for (auto _ : state) {
    tick = tick > 0.5 ? 0 : tick + 0.01;
    in.rows[0].price = 1.0 + tick;
    benchmark::DoNotOptimize(coentry::Recompute(in));
  }
}
BENCHMARK(BM_RecomputeFourLegs)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
