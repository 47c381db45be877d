// The book window on the in-memory window backend: one line update (a new quote of a shown
// venue inserted and removed again, each a 1505 message through the window's handler) over a
// book of 200 lines a side, with the repaint request it makes, against the book's own ladder
// update for the same quote in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/StockInput.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/quote/EcpBookWnd.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::Layout;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::CWnd;
using plat::RECT;
using nbui::quote::InstallEcpBookWndCreator;
using nbui::quote::QVEcpBookWnd;
using nbui::controls::QVCheckBox;
using nbrt::AppRuntime;

namespace ECPBookMessages = nbmarketdata::ECPBookMessages;
using nbmarketdata::EcnQuote;

namespace {

using ECPBookMessages::MsgRspUpdateBidAskNew;

class BookBenchHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

struct BookBench {
  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  BookBenchHost host;
  std::unique_ptr<QVWnd> made;
  QVEcpBookWnd* w = nullptr;

  BookBench() {
    AppRuntime::AttachMainThread();
    plat::GuiApplication::EnsureCreated();
    config = std::make_unique<QVConfig>("bench", true, nbtest::QuietSectionHosts());
    const char* names[3] = {"ARCA", "ISLD NSDQ", "BLUE"};
    for (size_t i = 0; i < 3; ++i) config->Settings().BookNames.SetAt(i, names[i], false);
    for (const char* e : {"ECN:ARCA", "ECN:NSDQ", "ECN:BLUE"}) config->Rights().MarketPerm.value.insert(e);
    InstallEcpBookWndCreator();
    host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 800}, nullptr, 0);
    auto layout = CreateLayoutForType("Books", config.get());
    if (!layout) return;
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 400, 600};
    made.reset(CreateWindowTree(layout, nbtest::TestContext()));
    w = dynamic_cast<QVEcpBookWnd*>(made.get());
    if (!w) return;
    fake.Pump();
    for (unsigned id : {1701u, 1702u, 1703u})
      if (QVCheckBox* box = w->VenueBox(id)) {
        box->checked = true;
        w->OnVenueBox(id);
      }
    const char* venues[4] = {"ARCA", "ISLD", "NSDQ", "BLUE"};
    for (int i = 0; i < 200; ++i) {
      Send(venues[i % 4], 50.00 - 0.01 * (i / 2), 100 * (1 + i % 7), true, MsgRspUpdateBidAskNew::kInserted);
      Send(venues[i % 4], 50.01 + 0.01 * (i / 2), 100 * (1 + i % 7), false, MsgRspUpdateBidAskNew::kInserted);
    }
  }
  void Send(const char* venue, double price, int size, bool bid, int change) {
    MsgRspUpdateBidAskNew m;
    m.quote = EcnQuote{price, size, venue};
    m.isBid = bid;
    m.change = change;
    w->HandleMessage(&m);
  }
};

BookBench& SharedBook() {
  static BookBench b;
  return b;
}

// A visible line (near the top) inserted and removed: two updates per iteration.
void BM_BookLineUpdateVisible(benchmark::State& st) {
  BookBench& b = SharedBook();
  if (!b.w) return st.SkipWithError("no book window");
  for (auto _ : st) {
    b.Send("BLUE", 49.995, 300, true, MsgRspUpdateBidAskNew::kInserted);
    b.Send("BLUE", 49.995, 0, true, MsgRspUpdateBidAskNew::kRemoved);
  }
  st.SetItemsProcessed(st.iterations() * 2);
}
BENCHMARK(BM_BookLineUpdateVisible)->Unit(benchmark::kMicrosecond);

// A line deep in the side (below the visible lines): no repaint.
void BM_BookLineUpdateBelowView(benchmark::State& st) {
  BookBench& b = SharedBook();
  if (!b.w) return st.SkipWithError("no book window");
  for (auto _ : st) {
    b.Send("BLUE", 49.105, 300, true, MsgRspUpdateBidAskNew::kInserted);
    b.Send("BLUE", 49.105, 0, true, MsgRspUpdateBidAskNew::kRemoved);
  }
  st.SetItemsProcessed(st.iterations() * 2);
}
BENCHMARK(BM_BookLineUpdateBelowView)->Unit(benchmark::kMicrosecond);

// Baseline: the book's own ladder update for the same quote, in and out.
void BM_BookLadderApply(benchmark::State& st) {
  BookBench& b = SharedBook();
  if (!b.w) return st.SkipWithError("no book window");
  for (int i = 0; i < 200; ++i) b.w->book->Apply(50.00 - 0.01 * (i / 2), 100, i % 2 ? "ARCA" : "BLUE", true);
  for (auto _ : st) {
    b.w->book->Apply(49.995, 300, "BLUE", true);
    b.w->book->Apply(49.995, 0, "BLUE", true);
  }
  st.SetItemsProcessed(st.iterations() * 2);
}
BENCHMARK(BM_BookLadderApply)->Unit(benchmark::kMicrosecond);

// One whole paint of the 400 x 600 window with its visible lines.
void BM_BookPaintWhole(benchmark::State& st) {
  BookBench& b = SharedBook();
  if (!b.w) return st.SkipWithError("no book window");
  RECT client{};
  b.w->CWnd::GetClientRect(&client);
  for (auto _ : st) {
    nbui::draw::Canvas canvas(client);
    b.w->PaintContent(canvas);
    benchmark::DoNotOptimize(canvas.GetView().At(1, 1));
  }
}
BENCHMARK(BM_BookPaintWhole)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
