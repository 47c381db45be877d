// One settings apply of a grid order ticket (417x150 on the fake backend): choices, layout
// pass and the drawn controls; and the same apply when nothing the layout reads changed, so
// the pass is skipped.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"

#include <memory>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;

using nbconfig::QVConfig;
using plat::RECT;
using nbui::orderentry::AsOrderEntryWnd;
using nbui::orderentry::InstallOrderEntryWndCreator;
using nbui::orderentry::QVOrderEntryWnd2;
using nbrt::AppRuntime;

using nbrt::SetScreenDpiProvider;

namespace {

using benchwnd::Host;

// Member order matters: the fake layer is built before the host and the ticket, and destruction
// runs backwards, so the ticket goes first, while its host, its settings and the layer still
// exist.
struct TicketScene {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Host host;
  std::unique_ptr<QVOrderEntryWnd2> wnd;

  TicketScene() {
    // Comes before the layout is made, because the ticket is obtained through the layout's
    // creator.
    InstallOrderEntryWndCreator();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    auto l = CreateLayoutForType("Order Entry 4", &config);
    l->parentWindow = &host;
    l->rect = RECT{0, 0, 417, 150};
    // The scene owns the created window from here on.
    wnd.reset(AsOrderEntryWnd(l->creator(nbtest::TestContext())));
    wnd->Create(l);
    fake.Pump();
    wnd->Ticket().symbol = "MSFT";
    wnd->Ticket().price = 20.5;
    // The first apply happens outside the timing, so the loops start from a ticket that has been
    // applied once.
    wnd->ApplyOrderEntrySettings();
  }
};

void BM_TicketApplyWithLayout(benchmark::State& state) {
  TicketScene scene;
  auto& w = *scene.wnd;
  for (auto _ : state) {
    // Nothing on the ticket changes between passes, so the layout has to be asked for each time;
    // otherwise the loop would measure the skipped case.
    w.Impl().relayoutAsked = true;
    w.ApplyOrderEntrySettings();
  }
}

void BM_TicketApplyLayoutSkipped(benchmark::State& state) {
  TicketScene scene;
  auto& w = *scene.wnd;
  double price = 20.5;
  for (auto _ : state) {
    // Climbs by a cent from 20.5 to just past 30, about 950 applies, then starts over. Each apply
    // thus sees a new price, while nothing that the layout reads changes.
    price = price > 30 ? 20.5 : price + 0.01;
    w.Ticket().price = price;
    w.ApplyOrderEntrySettings();
  }
}

}  // namespace

BENCHMARK(BM_TicketApplyWithLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicketApplyLayoutSkipped)->Unit(benchmark::kMicrosecond);

// Written out instead of using the library's main macro, because the main thread, the GUI
// application and the screen resolution must be set up before a benchmark builds its scene.
int main(int argc, char** argv) {
  AppRuntime::AttachMainThread();
  plat::GuiApplication::EnsureCreated();
  SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
