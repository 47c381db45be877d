// Cell texts and cell drawing of the grid: one visible screen of a 20-column grid (50
// lines of mixed prices, sizes, percentages, times and ticks) drawn into a canvas, beside
// the same pre-formatted texts drawn straight through the canvas; and the number text
// rule beside snprintf.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "runtime/TimeZoneInfo.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/NumberText.h"

using nbui::grid::CellDrawContext;
using nbui::grid::CellPtr;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::MakePriceCell;
using nbui::grid::SizeCell;
using nbui::grid::PercentageCell;
using nbui::grid::TickCell;
using nbui::grid::TimeCell;

using plat::RECT;
using nbrt::DaysFromCivil;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::SignMode;

namespace {

// 20 columns of 64 by 50 lines of 16 make 1,000 cells on a 1280 by 800 canvas.
constexpr int kLines = 50, kColumns = 20, kWidth = 64, kHeight = 16;

// Everything a run needs, built before the timed loop. cells and texts run in parallel: texts[i]
// is the text of cells[i], and CellRect(i) places both.
struct Screen {
  Screen() {
    // Set ahead of the canvas, so text work from here on can use the fixed-advance renderer.
    nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
    canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, kColumns * kWidth, kLines * kHeight});
    ctx.canvas = canvas.get();
    ctx.font = &font;
    // Seconds are scaled to ticks of 10,000,000 per second; the LL factor makes the product
    // 64-bit.
    const int64_t now = (DaysFromCivil(2024, 3, 7) * 86400 + 17 * 3600) * 10000000LL;
    ctx.nowTicks = now;
    // A fixed seed gives each run the same cells, so timings can be compared between runs.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> price(1, 500);
    for (int i = 0; i < kLines * kColumns; ++i) {
      // 20 columns divide evenly by 5, so a column holds one kind on all its lines: column 7 is a
      // percentage (7 % 5 = 2) throughout.
      switch (i % 5) {
        case 0: cells.push_back(MakePriceCell(price(rng), {2, 4})); break;
        case 1: cells.push_back(std::make_shared<SizeCell>(static_cast<int64_t>(rng() % 1000000))); break;
        // Prices from 1 to 500 become about -4.98 to 5, so both signs are drawn.
        case 2: cells.push_back(std::make_shared<PercentageCell>(price(rng) / 50 - 5, 2, true, true)); break;
        // Times fall within the hour before nowTicks, 0 to 3,599 seconds back.
        case 3: cells.push_back(std::make_shared<TimeCell>(CellTime{CellTicks(now - int64_t(rng() % 3600) * 10000000)})); break;
        default: cells.push_back(std::make_shared<TickCell>(rng() % 2 ? 'U' : 'D')); break;
      }
      texts.push_back(cells.back()->GetText());
    }
  }
  RECT CellRect(int i) const {
    const int x = (i % kColumns) * kWidth, y = (i / kColumns) * kHeight;
    return RECT{x, y, x + kWidth, y + kHeight};
  }
  nbui::draw::TextFont font{"Arial", 11};
  std::unique_ptr<nbui::draw::Canvas> canvas;
  CellDrawContext ctx;
  std::vector<CellPtr> cells;
  std::vector<std::string> texts;
};

void BM_DrawScreenOfCells(benchmark::State& state) {
  Screen s;
  for (auto _ : state)
    for (size_t i = 0; i < s.cells.size(); ++i) s.cells[i]->Draw(s.ctx, s.CellRect(static_cast<int>(i)));
  // One iteration is a whole screen, while the item rate counts single cells.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.cells.size()));
}
BENCHMARK(BM_DrawScreenOfCells)->Unit(benchmark::kMicrosecond);

// Baseline: the cells' texts, formatted beforehand, drawn right-aligned through the canvas.
void BM_DrawScreenOfTextsBaseline(benchmark::State& state) {
  // The same seeded screen as above, so both benchmarks show identical texts in identical
  // rectangles.
  Screen s;
  for (auto _ : state)
    for (size_t i = 0; i < s.texts.size(); ++i)
      s.canvas->DrawTextInRect(s.texts[i], &s.font, 0, s.CellRect(static_cast<int>(i)), 2, 1);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(s.texts.size()));
}
BENCHMARK(BM_DrawScreenOfTextsBaseline)->Unit(benchmark::kMicrosecond);

void BM_PriceNumberText(benchmark::State& state) {
  double v = 123.4567;
  NumberBuffer buf;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumberText(buf, v, {2, 4, false, true, SignMode::kMinusOnly}));
    // The step moves the fourth decimal, so successive calls get a new value to format. The
    // snprintf baseline takes the same steps.
    v += 0.0001;
  }
}
BENCHMARK(BM_PriceNumberText);

void BM_SnprintfBaseline(benchmark::State& state) {
  double v = 123.4567;
  char buf[64];
  for (auto _ : state) {
    // DoNotOptimize uses the returned length, which keeps the call from being dropped.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.4f", v));
    v += 0.0001;
  }
}
BENCHMARK(BM_SnprintfBaseline);

}  // namespace

BENCHMARK_MAIN();
