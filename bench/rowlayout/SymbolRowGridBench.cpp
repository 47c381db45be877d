// The 200-row grid window of the grid benchmark (1280x800, about 50 lines visible) with its
// cells made and refreshed by the symbol-row populaters: 200 symbols, 20 level 1 columns,
// sorted by the last price. Per 16.7 ms frame: level 1 changes of 17 random symbols, their
// rows' UpdateCells, the window's update pass with the re-sort and the repaint. Reports the
// frame time percentiles and heap allocations per frame; the repaint alone is the baseline.
#include <benchmark/benchmark.h>

#include "Business/marketdata/MarketDataHost.h"
#include "bench/WindowBench.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "platform/gui/GuiApplication.h"
#include "bench/CountedNew.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "tests/support/TestWindowContext.h"

using nbui::grid::COL_ASK_L1;
using nbui::grid::COL_BID_L1;
using nbui::grid::COL_BID_L1_C;
using nbui::grid::COL_CHANGE;
using nbui::grid::COL_CHANGE_OPEN;
using nbui::grid::COL_CHANGE_PERCENT_CLOSE;
using nbui::grid::COL_CHANGE_PERCENT_HIGH;
using nbui::grid::COL_CLOSE;
using nbui::grid::COL_DESCRIPTION;
using nbui::grid::COL_HIGH;
using nbui::grid::COL_INSIDE_ASK_SIZE;
using nbui::grid::COL_INSIDE_BID_SIZE;
using nbui::grid::COL_LAST_TRADE_PRICE;
using nbui::grid::COL_LAST_TRADE_PRICE_C;
using nbui::grid::COL_LOW;
using nbui::grid::COL_MID_L1;
using nbui::grid::COL_OPEN;
using nbui::grid::COL_SPREAD;
using nbui::grid::COL_TRADETICK;
using nbui::grid::COL_VOLUME;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpecList;
using nbui::grid::LayoutColumnedWnd2;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::SymbolRowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;

using plat::CRect;
using plat::RECT;
namespace MarketData = nbsecmaster::MarketData;

namespace {

// A reference, not a copy, so each load sees the shared counter's current value.
std::atomic<int64_t>& g_gridAllocations = benchalloc::allocations;

using namespace SymbolRowLayoutDetails;

using benchwnd::Host;

// Member order matters: members are destroyed in reverse, so the grid window goes before its
// parent host, and the fake backend outlives both. The vectors symbols and rows run in parallel:
// index r in one belongs to index r in the other.
struct SymbolGridScene {
  plat::WindowLayerFakeBackend fake;
  Host host;
  std::unique_ptr<QVColumnedWnd2> wnd;
  std::vector<std::unique_ptr<SymbolRowData>> symbols;
  std::vector<std::shared_ptr<RowData>> rows;
  ColumnSet columns;
  // The fixed seed gives each new scene the same sequence of symbols and prices, so runs are
  // comparable.
  std::mt19937 random{7};

  SymbolGridScene() {
    // The order counts: the loop below treats index 0, the last price, differently from the other
    // 19.
    const std::vector<ColumnIDPtr> ids{
        COL_LAST_TRADE_PRICE, COL_BID_L1,         COL_ASK_L1,         COL_MID_L1,
        COL_CHANGE,           COL_CHANGE_PERCENT_CLOSE, COL_HIGH,     COL_LOW,
        COL_OPEN,             COL_CLOSE,          COL_VOLUME,         COL_INSIDE_BID_SIZE,
        COL_INSIDE_ASK_SIZE,  COL_SPREAD,         COL_LAST_TRADE_PRICE_C, COL_BID_L1_C,
        COL_CHANGE_OPEN,      COL_CHANGE_PERCENT_HIGH, COL_DESCRIPTION, COL_TRADETICK};
    // The host must exist before the grid is created, because the grid's description names it as
    // parent and fills the same 1280x800 area.
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1280, 800}, nullptr, 0);
    auto kind = std::make_shared<LayoutColumnedWnd2>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 1280, 800};
    ColumnSpecList specs;
    for (size_t c = 0; c < ids.size(); ++c) {
      specs.emplace_back(ids[c], ids[c]->GetName(), 60.0, c == 0 ? 0 : 1);
      // The same IDs go into the set handed to UpdateCells, so the cells filled are those of the
      // columns shown.
      columns.insert(ids[c]);
    }
    kind->columnSets["Default"] = specs;
    wnd = std::make_unique<QVColumnedWnd2>(nbtest::TestContext());
    wnd->Create(kind);
    fake.Pump();
    for (int r = 0; r < 200; ++r) {
      auto data = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "SYM" + std::to_string(r));
      auto& d = *data->impl;
      // Spreads the starting prices over 10.0 to 109.9 in scrambled order: row 0 gets 10.0, row 1
      // gets 101.9 (7919 % 1000 = 919) and row 2 gets 93.8. As 7919 shares no factor with 1000,
      // the 200 prices are all different and the sort has no ties at the start.
      const double v = 10.0 + (r * 7919 % 1000) / 10.0;
      d.hasLevel1 = true;
      // Prices are held both in the data and in its summary, and both are set to the same value
      // here and in Frame.
      d.summary.last = d.last = v;
      d.summary.previousClose = d.previousClose = v - 0.5;
      d.summary.open = d.open = v - 0.25;
      d.summary.high = d.high = v + 1;
      d.summary.low = d.low = v - 1;
      d.bid = v - 0.01;
      d.ask = v + 0.01;
      d.bidSize = 300;
      d.askSize = 500;
      d.volume = d.summary.volume = 100000 + r;
      d.description = "Symbol " + std::to_string(r);
      symbols.push_back(std::make_unique<SymbolRowData>(data));
      auto row = std::make_shared<RowData>(0, true);
      // Cells are filled before the row joins the grid, so the first pass already has values to
      // sort by.
      symbols.back()->UpdateCells(columns, 0, *row, nullptr);
      rows.push_back(row);
      wnd->AddRow(row);
    }
    // Brings the window up to date with its 200 new rows here, so the first timed frame does not
    // pay for it.
    wnd->GridImpl().RunUpdate();
  }

  // One frame: level 1 changes of 17 symbols, their rows' cells, the pass, the repaint.
  void Frame() {
    // Both bounds are inclusive, matching the 200 rows. Picks may repeat, so a frame can touch
    // fewer than 17 different rows.
    std::uniform_int_distribution<int> pick(0, 199);
    // Covers the span of the starting prices, so a changed row can move to any place in the sort
    // order.
    std::uniform_real_distribution<double> price(10.0, 110.0);
    for (int i = 0; i < 17; ++i) {
      const size_t r = static_cast<size_t>(pick(random));
      auto& d = *symbols[r]->marketData->impl;
      const double v = price(random);
      d.summary.last = d.last = v;
      d.bid = v - 0.01;
      d.ask = v + 0.01;
      // Adds 100 to the volume first, then copies the new total to the summary.
      d.summary.volume = d.volume += 100;
      // The window hears of a row only when UpdateCells returns true.
      if (symbols[r]->UpdateCells(columns, 0, *rows[r], nullptr)) wnd->UpdateRow(rows[r]);
    }
    auto& g = wnd->GridImpl();
    // One pass serves all the changes of the frame, and it comes before the drawing so that the
    // repaint shows the new values and order.
    g.RunUpdate();
    CRect client;
    g.list->GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    g.list->Draw(canvas);
  }
};

void BM_SymbolGridFrame17Updates(benchmark::State& state) {
  SymbolGridScene scene;
  std::vector<double> micros;
  int64_t frames = 0;
  const int64_t before = g_gridAllocations.load();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    scene.Frame();
    // Each frame's time is kept, since percentiles cannot be had from the library's average.
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++frames;
  }
  std::sort(micros.begin(), micros.end());
  // With no samples the indexing below would run past the end and the division would be by zero
  // frames.
  if (micros.empty()) return;
  state.counters["p50_us"] = micros[micros.size() / 2];
  // With 1000 sorted samples this reads index 990, and the median above reads index 500. A single
  // sample gives index 0 for both.
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["allocs_per_frame"] =
      static_cast<double>(g_gridAllocations.load() - before) / static_cast<double>(frames);
}

// Baseline: the same window's repaint alone.
void BM_SymbolGridRepaintOnly(benchmark::State& state) {
  // Building the same scene keeps the window, rows and columns equal to the frame benchmark's; no
  // symbol changes here.
  SymbolGridScene scene;
  auto& box = *scene.wnd->GridImpl().list;
  benchwnd::RepaintEachIteration(state, box);
}

BENCHMARK(BM_SymbolGridFrame17Updates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SymbolGridRepaintOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

// Has its own main because the window helper runs the benchmarks, in place of BENCHMARK_MAIN.
int main(int argc, char** argv) { return benchwnd::RunWindowBenchmarks(argc, argv); }
