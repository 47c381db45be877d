// A grid window of 200 rows and 20 mixed columns sorted by price, 1280x800 (about 50 lines
// visible), on the fake backend: per 16.7 ms frame, the cell updates of that frame, one
// update pass with the re-sort, and the repaint of the list into a canvas. Reports the
// frame time percentiles and heap allocations per frame.
#include <benchmark/benchmark.h>

#include "bench/WindowBench.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "platform/gui/GuiApplication.h"
#include "bench/CountedNew.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/AppRuntime.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "tests/support/TestWindowContext.h"

using nbui::grid::CellPtr;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpecList;
using nbui::grid::DayTimeCell;
using nbui::grid::LayoutColumnedWnd2;
using nbui::grid::MakePriceCell;
using nbui::grid::PercentageCell;
using nbui::grid::PriceCell;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
using nbui::grid::TickStringCell;

using plat::CRect;
using plat::RECT;
namespace {

using benchalloc::allocations;

using benchwnd::Host;

// A live grid with its host window and data. Member order matters: destruction runs backwards, so
// the grid goes before its host and the fake backend outlasts both. rows keeps its own references,
// which lets Frame pick a row by number without asking the list.
struct GridScene {
  plat::WindowLayerFakeBackend fake;
  Host host;
  std::unique_ptr<QVColumnedWnd2> wnd;
  std::vector<std::shared_ptr<RowData>> rows;
  std::vector<ColumnIDPtr> ids;
  std::mt19937 random{7};

  GridScene() {
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1280, 800}, nullptr, 0);
    // The layout is filled in completely, parent, rectangle and column set, before Create receives
    // it.
    auto kind = std::make_shared<LayoutColumnedWnd2>();
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 1280, 800};
    ColumnSpecList columns;
    for (int c = 0; c < 20; ++c) {
      ids.push_back(ColumnID::Get("BENCH" + std::to_string(c)));
      columns.emplace_back(ids.back(), "Column " + std::to_string(c), 60.0, c == 0 ? 0 : 1);
    }
    kind->columnSets["Default"] = columns;
    wnd = std::make_unique<QVColumnedWnd2>(nbtest::TestContext());
    wnd->Create(kind);
    fake.Pump();  // creation step: settings active, first apply
    for (int r = 0; r < 200; ++r) {
      auto row = std::make_shared<RowData>(0, true);
      for (int c = 0; c < 20; ++c) row->SetCell(ids[static_cast<size_t>(c)], MakeCell(c, r));
      rows.push_back(row);
      wnd->AddRow(row);
    }
    // One untimed pass takes in the 200 new rows, so the first measured frame does not pay for
    // them.
    wnd->GridImpl().RunUpdate();
  }

  CellPtr MakeCell(int column, int seed) {
    // 7919 shares no factor with 1000, so the 200 seeds give 200 different values between 10.0 and
    // 109.9 in scattered order: seed 1 gives 101.9, seed 2 gives 93.8. The rows therefore do not
    // arrive sorted by price.
    const double v = 10.0 + (seed * 7919 % 1000) / 10.0;
    // Column 0 must stay a price and column 1 a size, because Frame casts those two cells to these
    // types.
    switch (column % 5) {
      case 0: return MakePriceCell(v, {2, 4});
      case 1: return std::make_shared<SizeCell>(int64_t{seed * 100});
      case 2: return std::make_shared<PercentageCell>(v / 100.0 - 0.5, 2, true, true);
      case 3: return std::make_shared<DayTimeCell>(34200 + seed);
      default: return std::make_shared<TickStringCell>("+-+");
    }
  }

  // One frame: updates, the pass with the re-sort, the repaint of the list.
  void Frame(int updates, bool visibleAll) {
    std::uniform_int_distribution<int> pick(0, 199);
    std::uniform_real_distribution<double> price(10.0, 110.0);
    auto& g = wnd->GridImpl();
    auto& box = *g.list;
    const int top = box.GetTopIndex();
    // With visibleAll the updates argument is ignored. The minimum keeps top + i inside the list
    // when fewer rows than lines remain: 200 rows with top at 180 leave 20.
    const int n = visibleAll ? std::min(box.GetVisibleLineCount(), box.GetCount() - top) : updates;
    for (int i = 0; i < n; ++i) {
      // Random picks may repeat, so 17 updates can touch fewer than 17 rows.
      const auto& row = visibleAll ? box.GetRowAt(top + i) : rows[static_cast<size_t>(pick(random))];
      // These casts are unchecked and rest on MakeCell's switch; a change of kind in column 0 or 1
      // has to be made here as well.
      auto& cell = static_cast<PriceCell&>(*row->GetCell(ids[0]));
      cell.value = price(random);
      static_cast<SizeCell&>(*row->GetCell(ids[1])).value += 100;
      // The values were written straight into the cells, so the window has to be told which row
      // changed.
      wnd->UpdateRow(row);
    }
    // The pass runs after all updates and before the drawing, so the repaint shows this frame's
    // values and order.
    g.RunUpdate();
    CRect client;
    box.GetClientRect(&client);
    // A new canvas per frame puts its construction into both the frame time and the allocation
    // count.
    nbui::draw::Canvas canvas(client);
    box.Draw(canvas);
  }
};

// Sorts the caller's samples in place and reads percentiles by index: with 1,000 frames p50 is
// element 500 and p99 element 990; with a single frame both are element 0. frames grows together
// with micros, so the return on empty also rules out a division by zero.
void Report(benchmark::State& state, std::vector<double>& micros, int64_t allocs, int64_t frames) {
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

void RunFrames(benchmark::State& state, bool visibleAll) {
  GridScene scene;
  std::vector<double> micros;
  int64_t frames = 0;
  // Read after the scene is built, so setup allocations stay out of the per-frame figure.
  const int64_t before = allocations.load();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    scene.Frame(17, visibleAll);
    // Each frame is timed on its own because the library's result is an average over iterations,
    // from which no percentile can be taken.
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++frames;
  }
  Report(state, micros, allocations.load() - before, frames);
}

// 1,000 updates a second over random rows: 17 per frame.
void BM_GridFrame17RandomUpdates(benchmark::State& state) { RunFrames(state, false); }
// Every visible line changes and the order with it.
void BM_GridFrameAllVisibleReordered(benchmark::State& state) { RunFrames(state, true); }

// Baseline: the same repaint without updates or a pass.
void BM_GridRepaintOnly(benchmark::State& state) {
  GridScene scene;
  // The scene has had its first update pass by now, so the repaints find a filled list and no
  // pending cell changes from Frame.
  auto& box = *scene.wnd->GridImpl().list;
  benchwnd::RepaintEachIteration(state, box);
}

BENCHMARK(BM_GridFrame17RandomUpdates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridFrameAllVisibleReordered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridRepaintOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

// A main of its own in place of BENCHMARK_MAIN, so the window helper runs the benchmarks and
// supplies the exit code.
int main(int argc, char** argv) { return benchwnd::RunWindowBenchmarks(argc, argv); }
