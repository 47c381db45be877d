// The complex order window's share of a quote burst: the order's recompute over four legs
// and the entry row, and the diagram renderer's frames at 800 x 250 on a strand drained by
// hand: a pointer move (overlay only) and a new position (static diagram and overlay); and the
// window's own paint of four legs with the equity leg.
#include <benchmark/benchmark.h>

#include <memory>

#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/draw/WindowServiceHost.h"
#include "ui/options/coe/COEOffDraw.h"
#include "ui/options/coe/COERecompute.h"
#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/options/coe/NBComplexOptionOrderEntryWnd.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Layout;
using nbui::frame::LayoutCOE;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::CWnd;
using plat::GetClientRect;
using plat::POINT;
using plat::RECT;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::options::COEOffDraw;
using nbui::options::MakeCOEOffDraw;
using nbui::options::NBComplexOptionOrderEntryImpl;
using nbui::options::NBComplexOptionOrderEntryWnd;
using nbui::options::OffDrawParamDestRect;
using nbui::options::PLVisualParams;
namespace coentry = nbui::options::coentry;

using nbrt::SetScreenDpiProvider;

using nboptions::OptionProfitLoss;

namespace {

// Answers the drawing service with fixed values in place of a real window: the handle is just a
// non-null constant, and client and screen coordinates coincide because the window sits at 0, 0.
class BenchWindow : public nbui::draw::WindowServiceHost {
 public:
  HWND GetServiceHwnd() const override { return reinterpret_cast<HWND>(uintptr_t{0x10}); }
  RECT GetServiceWindowRect() const override { return RECT{0, 0, 800, 500}; }
  RECT GetServiceClientRect() const override { return RECT{0, 0, 800, 500}; }
  POINT ClientToScreenOf(HWND, POINT p) const override { return p; }
  bool TrackMouseLeave() override { return true; }
  // Empty, so a request to repaint costs nothing and leads to no paint in the measured time.
  void InvalidateServiceRect(const RECT&) override {}
};

// Parent for the order window, which needs both a CWnd and a QVWnd. Its Create for a layout makes
// no window; the paint benchmark creates the real one through CWnd::Create.
class BenchFrame : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

class BenchHost : public nbui::draw::WindowService {
 public:
  explicit BenchHost(const StrandPtr& s) : WindowService(&window, nullptr, s->Queue()) {}
  // Static, because the base constructor takes its address: an ordinary member would not yet be
  // constructed at that point.
  static inline BenchWindow window;
  void Invalidate(POINT, POINT) override {}
  RECT GetClientRect() override { return RECT{0, 0, 800, 500}; }
};

// Four legs as side, strike and signed quantity. The shift moves only the last strike, 110 to
// 110.5, which is enough to make a different position.
OptionProfitLoss Condor(double shift) {
  OptionProfitLoss p;
  p.legs = {{'P', 90, 100}, {'P', 95, -100}, {'C', 105, -100}, {'C', 110 + shift, 100}};
  p.cost = -200;
  p.price = 101;
  return p;
}

struct Renderer {
  // Installs the process-wide DPI and text renderer hooks before the renderer is made, then draws
  // one complete position.
  Renderer() {
    rt_test::AttachMain();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
    // Two ports keep the drawing strand apart from the window strand. The benchmarks drain only
    // the first, so work queued for the window is outside the measurement.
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
    // The band is 450 - 200 = 250 high and 800 wide, matching the width and height in the params;
    // change them together.
    band = std::make_shared<const OffDrawParamDestRect>(OffDrawParamDestRect{0, 200, 800, 450});
    draw->UpdateDiagData(band, params, std::make_shared<const OptionProfitLoss>(Condor(0)), 101);
    // Runs the first full draw here, so the timed loops start from a renderer that already has a
    // diagram.
    port->Drain();
  }
  // Declared so that destruction in reverse order releases the renderer before the host it points
  // to, and the strands before the ports that run them.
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
    // Moves 3 pixels each frame from 103 up to 703, then jumps back to 100, so no two frames in a
    // row have the pointer in the same place.
    x = x > 700 ? 100 : x + 3;
    r.draw->UpdateMouse({x, 120});
    r.port->Drain();
  }
  // Shows whether pointer moves made the static diagram redraw. The renderer is static and
  // outlives a run, and nothing here resets its count.
  state.counters["static_redraws"] = r.draw->StaticRedraws();
}
BENCHMARK(BM_OverlayFrame)->Unit(benchmark::kMicrosecond);

void BM_NewPositionFrame(benchmark::State& state) {
  static Renderer r;
  double shift = 0;
  for (auto _ : state) {
    // Alternates the last strike between 110.5 and 110, so each update differs from the one before
    // it. Band and params stay the same objects, leaving the position as the only change.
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
    // Marks every part of the row as filled in, so the benchmark measures complete legs.
    row.type = row.expiration = row.strike = row.ratioSet = row.priceText = true;
    row.root = "XYZ";
    row.side = r % 2 ? 4 : 1;
    // Prices are 1.00, 1.25, 1.50 and 1.75, each with a bid and ask 0.05 to either side.
    row.price = 1.0 + r * 0.25;
    row.bid = row.price - 0.05;
    row.ask = row.price + 0.05;
    in.rows.push_back(row);
  }
  double tick = 0;
  for (auto _ : state) {
    // Steps row 0's price by a cent up to about 1.51 and then back to 1.00, so the input changes
    // on each pass while the other rows stay fixed.
    tick = tick > 0.5 ? 0 : tick + 0.01;
    in.rows[0].price = 1.0 + tick;
    benchmark::DoNotOptimize(coentry::Recompute(in));
  }
}
BENCHMARK(BM_RecomputeFourLegs)->Unit(benchmark::kMicrosecond);

// The window's paint after a refresh: four legs with their quotes, the equity leg, the amounts,
// the footer and a status text, into an 800 x 500 canvas (the fake window backend, no diagram).
void BM_PaintFourLegsAndEquity(benchmark::State& state) {
  rt_test::AttachMain();
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
  // Has to exist before the application and the windows are created, and being declared first
  // among them it also outlives them.
  plat::WindowLayerFakeBackend fake;
  plat::GuiApplication::EnsureCreated();
  QVConfig config("bench", true, nbtest::QuietSectionHosts());
  // The global points at a local object, so it is cleared before this function returns.
  QVConfig::current = &config;
  // Hands out a null strand, which leaves the window without a diagram renderer.
  NBComplexOptionOrderEntryWnd::DrawStrandSource() = [](nbbusiness::Application*) { return StrandPtr(); };
  BenchFrame host;
  // Qualified because BenchFrame's own Create hides the CWnd overload.
  host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 500}, nullptr, 0);
  {
    // The inner scope destroys the window while the config, the host and the hooks are still in
    // place; they are taken down after it.
    NBComplexOptionOrderEntryWnd window{nbtest::TestContext()};
    auto kind = std::make_shared<LayoutCOE>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 800, 500};
    window.Create(kind);
    // Delivers what creation queued before the fields are written by hand, so that a late message
    // can't overwrite them.
    fake.Pump();
    NBComplexOptionOrderEntryImpl& m = *window.impl;
    m.legCount = 4;
    for (int r = 0; r < 4; ++r) {
      // Rows 0 and 1 are puts at 90 and 95, rows 2 and 3 calls at 100 and 105, with buy and sell
      // alternating.
      m.legCallPut[r] = r < 2 ? 'P' : 'C';
      m.legExpirations[r] = 1;
      m.legStrikeTexts[r] = std::to_string(90 + 5 * r);
      m.legSides[r] = r % 2 ? coentry::kSellOpen : coentry::kBuyOpen;
      // Written straight into the object with no quote messages: row 3 has bid 1.75, ask 1.85, mid
      // 1.80 and last 1.77.
      m.legBids[r] = 1.0 + 0.25 * r;
      m.legAsks[r] = m.legBids[r] + 0.1;
      m.legMids[r] = m.legBids[r] + 0.05;
      m.legLasts[r] = m.legBids[r] + 0.02;
    }
    m.legPriceFromMid[1] = true;
    m.hasEquityLeg = true;
    m.underlierBid = 100.1;
    m.underlierAsk = 100.2;
    m.netTotal = 12.5;
    window.footerText = "1.20  (1.25)  1.30";
    window.footerPrices = {"1.20", "1.25", "1.30"};
    m.statusText = "Order Requested";
    // Layout comes after the leg count, the equity leg and the footer texts are set, and runs once
    // outside the loop, so only painting is timed.
    window.LayOut();
    window.PlaceFooterRegions();
    const RECT client{0, 0, 800, 500};
    nbui::draw::Canvas canvas(client);
    double tick = 0;
    for (auto _ : state) {
      tick = tick > 0.5 ? 0 : tick + 0.01;
      // Changes one bid before each paint, so successive paints have different text to draw. The
      // same canvas is painted over each time.
      m.legBids[0] = 1.0 + tick;
      window.PaintContent(canvas);
      // Makes the compiler treat the painted memory as read, so the writes can't be dropped.
      benchmark::ClobberMemory();
    }
    window.DestroyWindow();
  }
  NBComplexOptionOrderEntryWnd::DrawStrandSource() = nullptr;
  QVConfig::current = nullptr;
  // Renderer installs these hooks only in its constructor, and its instances are static. The
  // benchmarks using them must therefore run before this reset, which the registration order
  // gives.
  nbui::draw::TextRenderer::SetFactory({});
  SetScreenDpiProvider(nullptr);
}
BENCHMARK(BM_PaintFourLegsAndEquity)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
