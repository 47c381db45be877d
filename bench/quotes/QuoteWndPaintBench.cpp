// The quote window itself on the in-memory window backend: a 400 x 600 montage over a book
// of 200 entries a side, its RefreshLines (both sides, side headers, repaint request) and
// one whole PaintContent (frame, level 1 grid, badges and book), against the book painter
// alone in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/FakeSymbolPermissions.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateQuoteLayout;
using nbui::frame::CreateWindowTree;
using nbui::frame::Layout;
using nbui::frame::QVWnd;

using nborders::SymData;
using nbconfig::QVConfig;
using plat::CWnd;
using plat::RECT;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteWndHooks;
using nbmarketdata::Quote;
using nbrt::AppRuntime;

namespace {

// Serves as the parent in both roles: a real CWnd on the fake backend, and the QVWnd that the
// layout refers to. The layout form of Create does nothing, because the constructor below creates
// the window through CWnd directly.
class BenchHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

// Member order matters: members are destroyed in reverse, so the quote window goes before the
// permissions, host, configuration and backend it was built with. The raw pointer is a view of the
// window that the unique_ptr above it owns.
struct Montage {
  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  BenchHost host;
  nbtest::FakeSymbolPermissions unanswered;
  std::unique_ptr<QVWnd> made;
  QVQuoteWnd* w = nullptr;

  Montage() {
    AppRuntime::AttachMainThread();
    plat::GuiApplication::EnsureCreated();
    config = std::make_unique<QVConfig>("bench", true, nbtest::QuietSectionHosts());
    config->ApplyQuoteSettingsText();
    InstallQuoteWndCreator();
    // Drops whatever the window posts for later, so no deferred work runs between or during the
    // timed calls.
    QVQuoteWnd::SetPoster([](QVQuoteWnd&, std::function<void()>, int64_t) {});
    // Leaves permission requests without an answer: the callback is ignored.
    unanswered.answer = [](const std::string&, const auto&) {};
    // The qualified name is needed because the host's own Create, which takes a layout, hides the
    // one from CWnd.
    host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 800}, nullptr, 0);
    auto layout = CreateQuoteLayout(true, config.get());
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 400, 600};
    nbui::frame::WindowContext context = nbtest::TestContext().WithPermissions(unanswered);
    made.reset(CreateWindowTree(layout, context));
    // Gives null if the tree's root is not a quote window. The constructor then stops with an
    // empty book, and both benchmarks test the pointer and report an error.
    w = dynamic_cast<QVQuoteWnd*>(made.get());
    if (!w) return;
    auto sym = std::make_shared<SymData>();
    sym->symbol = "MSFT";
    sym->valid = true;
    // A reference into the window's own quote, which is filled in place. The entries below are
    // given its address, so it must not be replaced afterwards.
    Quote& q = *w->GetQuote();
    q.symbol = "MSFT";
    q.symData = sym;
    q.l1Valid = true;
    q.last = 50.0;
    q.previousClose = 49.5;
    q.netChange = 0.5;
    q.marketStatus = 'F';
    q.primaryMarket = "NSDQ";  // the side mark walks every entry for it
    const char* names[] = {"ARCA", "NSDQ", "EDGX", "BATS", "NITE", "GSCO", "MSCO", "UBSS", "CDRG", "VIRT"};
    // Three entries share a price, as in a book with several participants at a level: bids run
    // from 50.00 down to 49.34 and asks from 50.01 up to 50.67.
    for (int i = 0; i < 200; ++i) {
      q.bids.emplace_back(&q, names[i % 10], 50.00 - 0.01 * (i / 3), 100 * (1 + i % 7), true, false, false, false,
                          34'200 + i, false, 0.0, 'N', ' ');
      q.asks.emplace_back(&q, names[i % 10], 50.01 + 0.01 * (i / 3), 100 * (1 + i % 7), false, false, false, false,
                          34'200 + i, false, 0.0, 'N', ' ');
    }
    w->ChangeQ2Layout();
    // Fills the lines once during set-up, so the paint benchmark has a book to draw even when it
    // is run alone.
    w->RefreshLines();
  }
};

// Built on first use and shared by both benchmarks. The library may call a benchmark function
// several times while it settles the iteration count, and this keeps those calls from building the
// window again.
Montage& Shared() {
  static Montage m;
  return m;
}

void BM_MontageRefreshLines200(benchmark::State& st) {
  Montage& m = Shared();
  if (!m.w) return st.SkipWithError("no montage");
  for (auto _ : st) m.w->RefreshLines();
  // Counted after the timed loop as a check on the work done: a zero would mean that the refreshes
  // produced no bid lines with a size.
  int listed = 0;
  for (const auto& line : m.w->BidLines()) listed += line.size != 0;
  st.counters["bid_lines_listed"] = listed;
}
BENCHMARK(BM_MontageRefreshLines200);

void BM_MontagePaintContent400x600(benchmark::State& st) {
  Montage& m = Shared();
  if (!m.w) return st.SkipWithError("no montage");
  RECT client{};
  // The canvas takes the size of the window's actual client area instead of assuming the 400 x 600
  // of the layout.
  m.w->CWnd::GetClientRect(&client);
  st.counters["lines_per_side"] = m.w->Geometry().linesPerSide;
  for (auto _ : st) {
    // A new canvas for each paint, so its creation is part of the measured time.
    nbui::draw::Canvas canvas(client);
    m.w->PaintContent(canvas);
    benchmark::DoNotOptimize(canvas.GetView().pixels);
  }
}
BENCHMARK(BM_MontagePaintContent400x600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
