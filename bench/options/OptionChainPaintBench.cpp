// The option chain window showing 300 strikes (600 option rows in the calls and puts panes)
// under one second of option level 1: 1,000 updates, each a new bid and ask of one shown
// option, spread over 60 frames of 16.7 ms, on the fake window layer. Each update reaches
// its row as the quote service's message would; at each frame the layer delivers the paints
// the panes asked for. Reported: pane paints per frame, frame time (p50, p99) and the thread
// CPU of the whole second. The baseline paints the panes after every update. Aim: one paint
// of each changed pane per frame.
#include "bench/WindowBench.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfigRights.h"
#include "runtime/Message.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/options/OptionChainWnd.h"
#include "tests/support/TestWindowContext.h"

using nbrt::Message;

using nborders::OptionInfo;
using nborders::RootInfo;

using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::options::ChainPaneBase;
using nbui::options::ChainRow;
using nbui::options::LayoutOptionChain;
using nbui::options::NBOptionChainWnd;
namespace optionchain = nbui::options::optionchain;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::FullOptionChain;
using nbsecmaster::MarketMidnight;

namespace {

std::shared_ptr<FullOptionChain> ThreeHundredStrikes() {
  auto root = std::make_shared<RootInfo>();
  root->root = "XYZ";
  root->underlying = "XYZ";
  auto chain = std::make_shared<FullOptionChain>();
  chain->underlier = "XYZ";
  for (int k = 0; k < 300; ++k)
    for (char side : {'C', 'P'}) {
      auto o = std::make_shared<OptionInfo>();
      o->root = root;
      o->underlierSymbol = "XYZ";
      o->expiry = MarketMidnight(2026, 12, 18);
      o->strike = 10 + k;
      o->putCall = side;
      o->symbol = "!XYZ/261218" + std::string(1, side) + std::to_string(10 + k);
      chain->options.push_back(o);
    }
  return chain;
}

struct Scene : benchwnd::Stage {
  NBOptionChainWnd* window = nullptr;
  std::vector<ChainRow*> rows;
  uint32_t rng = 7;

  Scene() {
    config.Init();
    config.Rights().MarketPerm.value.insert("OPTIONS");
    OpenHost(RECT{0, 0, 1400, 1000});
    auto kind = std::make_shared<LayoutOptionChain>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 1100, 900};
    window = new NBOptionChainWnd(nbtest::TestContext());
    window->STR.Set("All Prices", true);
    window->Create(kind);
    window->impl->SetSymbol("XYZ", true);
    window->impl->OnChainResponse(optionchain::BuildChainResponse(*ThreeHundredStrikes()));
    window->impl->InitLines();
    Settle(30);
    for (auto* side : {&window->impl->callRows, &window->impl->putRows})
      for (const auto& r : *side)
        if (auto* chain = r ? nb_adt::case_cast<ChainRow>(r.get()) : nullptr) rows.push_back(chain);
  }
  // A new inside for one option, as its level 1 update brings it.
  void Update() {
    rng = rng * 1103515245u + 12345u;
    const uint32_t r = rng >> 8;
    ChainRow* row = rows[r % rows.size()];
    auto& d = *row->data->marketData->impl;
    d.bid = 1.0 + 0.01 * static_cast<double>((r / rows.size()) % 50);
    d.ask = d.bid + 0.05;
    Message m(QuoteMessages::kRspOptionLevel1Update);
    m.text = row->symbol;
    row->HandleMessage(&m);
  }
  int64_t Paints() const {
    int64_t n = 0;
    for (ChainPaneBase* p : {static_cast<ChainPaneBase*>(window->impl->callsPane.get()),
                             static_cast<ChainPaneBase*>(window->impl->termPane.get()),
                             static_cast<ChainPaneBase*>(window->impl->putsPane.get())})
      n += p->GridImpl().listPaints;
    return n;
  }
  void PaintPanes() {
    for (ChainPaneBase* p : {static_cast<ChainPaneBase*>(window->impl->callsPane.get()),
                             static_cast<ChainPaneBase*>(window->impl->termPane.get()),
                             static_cast<ChainPaneBase*>(window->impl->putsPane.get())})
      p->ListBox()->UpdateWindow();
  }
};

// everyUpdate: the baseline that paints after each update instead of once a frame.
void RunSecond(benchmark::State& state, bool everyUpdate) {
  static Scene* scene = new Scene;
  Scene& s = *scene;
  benchwnd::Seconds seconds;
  const int64_t paintsBefore = s.Paints();
  for (auto _ : state)
    benchwnd::OneSecond(
        seconds, 1000,
        [&](int n) {
          for (int i = 0; i < n; ++i) {
            s.Update();
            if (everyUpdate) {
              nbtest::PumpPending();
              s.PaintPanes();
            }
          }
        },
        [&](int) {
          s.fake.Advance(17);
          nbtest::PumpPending();
          s.PaintPanes();  // the frame's paint of what the updates invalidated
        });
  state.counters["rows"] = static_cast<double>(s.rows.size());
  state.counters["paints_per_frame"] = benchwnd::PerFrame(s.Paints() - paintsBefore, seconds);
  benchwnd::ReportFrames(state, seconds.frameMs);
  benchwnd::ReportSecondCpu(state, seconds);
}

void BM_OneSecondOf1000LevelOneUpdatesOn600Rows(benchmark::State& state) { RunSecond(state, false); }
void BM_BaselineAPaintAfterEveryUpdate(benchmark::State& state) { RunSecond(state, true); }
BENCHMARK(BM_OneSecondOf1000LevelOneUpdatesOn600Rows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BaselineAPaintAfterEveryUpdate)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
