// SymbolRowData::UpdateCells on rows of 30 mixed columns under level 1 updates: time per row
// update and heap allocations per update once the cells exist.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/accounts/Position.h"
#include "ui/grid/RowData.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"

using nbaccounts::Position;

using nbui::grid::COL_BUYSHARES;
using nbui::grid::COL_CHANGE_PERCENT_CB;
using nbui::grid::COL_DYNDOLLAR;
using nbui::grid::COL_INSIDE;
using nbui::grid::COL_INSIDE_SIZE;
using nbui::grid::COL_LAST_TRADE_TIME;
using nbui::grid::COL_MARKEDPNL;
using nbui::grid::COL_NETCHANGE;
using nbui::grid::COL_OPENPNL;
using nbui::grid::COL_POSITION;
using nbui::grid::COL_POSITION_C;
using nbui::grid::COL_POSITION_STATE;
using nbui::grid::COL_PRICE;
using nbui::grid::COL_SELLSHARES;
using nbui::grid::COL_SHARESTRADED;
using nbui::grid::COL_SPREAD;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_SYMBOL_C;
using nbui::grid::COL_TIER;
using nbui::grid::COL_TIME_HIGH_PRICE;
using nbui::grid::COL_TIME_HL;
using nbui::grid::COL_TIME_LOW_PRICE;
using nbui::grid::COL_TIME_NET_CHANGE;
using nbui::grid::COL_TIME_PERC_CHANGE;
using nbui::grid::COL_TIME_VOLUME;
using nbui::grid::COL_TRADETICK;
using nbui::grid::COL_TRADETICKSTRING;
using nbui::grid::COL_VOLUME;
using nbui::grid::COL_VOLUME_L1;
using nbui::grid::COL_VOLUME_SHARES;
using nbui::grid::ColumnID;
using nbui::grid::RowData;
using nbui::grid::SymbolRowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
namespace MarketData = nbsecmaster::MarketData;

namespace {
// Raised by the replaced operator new below. The benchmark reads it before and after its timed
// loop and reports the difference, so allocations made by other threads in that stretch count too.
std::atomic<int64_t> g_allocations{0};
}  // namespace

// Replacing the global operator catches plain new across the whole program, standard containers
// and make_shared included; the default array form forwards here as well. A zero size becomes 1
// because malloc(0) may return null, which would then be thrown as bad_alloc. Relaxed order is
// enough, as the counter guards no other data.
void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both deletes must be replaced along with new: the memory came from malloc, so it has to go back
// through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace SymbolRowLayoutDetails;

// BM_SymbolRowWalkOnly builds its set with 30 columns as well. Change the count in both places, or
// the baseline no longer matches.
ColumnSet MixedColumns() {
  ColumnSet columns{COL_SYMBOL, COL_SYMBOL_C, COL_VOLUME, COL_VOLUME_L1, COL_VOLUME_SHARES, COL_INSIDE,
                    COL_INSIDE_SIZE, COL_SPREAD, COL_TRADETICK, COL_TRADETICKSTRING, COL_LAST_TRADE_TIME, COL_TIER,
                    COL_TIME_NET_CHANGE->WithArgument("05"), COL_TIME_PERC_CHANGE->WithArgument("05"),
                    COL_TIME_HIGH_PRICE, COL_TIME_LOW_PRICE, COL_TIME_VOLUME->WithArgument("10"), COL_TIME_HL,
                    COL_POSITION, COL_POSITION_C, COL_POSITION_STATE, COL_MARKEDPNL, COL_OPENPNL, COL_PRICE,
                    COL_BUYSHARES, COL_SELLSHARES, COL_SHARESTRADED, COL_NETCHANGE, COL_CHANGE_PERCENT_CB,
                    COL_DYNDOLLAR};
  return columns;
}

class Row : public RowData {
 public:
  Row() : RowData(0, true) {}
};

void BM_SymbolRowUpdateCells(benchmark::State& state) {
  Init();
  const ColumnSet columns = MixedColumns();
  constexpr int kRows = 200;
  std::vector<std::unique_ptr<SymbolRowData>> holders;
  std::vector<std::unique_ptr<Row>> rows;
  // One position shared by the 200 rows, with 100 shares so that it is not flat.
  auto position = std::make_shared<Position>(nullptr, nullptr);
  position->shares = 100;
  for (int i = 0; i < kRows; ++i) {
    auto data = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "S" + std::to_string(i));
    data->impl->hasLevel1 = true;
    holders.push_back(std::make_unique<SymbolRowData>(data));
    rows.push_back(std::make_unique<Row>());
    // The first call on a row makes its cells. Doing it here, before the allocation snapshot and
    // outside the timed loop, leaves only refreshes of existing cells to be measured.
    holders.back()->UpdateCells(columns, 0, *rows.back(), position);
  }
  int64_t updates = 0;
  int64_t tick = 0;
  const int64_t before = g_allocations.load();
  for (auto _ : state) {
    // Rows are taken in turn: update 0 goes to row 0, update 199 to row 199 and update 200 to row
    // 0 again.
    const int i = static_cast<int>(updates % kRows);
    auto& d = *holders[i]->marketData->impl;
    ++tick;
    d.last = 10 + (tick % 50) * 0.01;
    d.bid = d.last - 0.01;
    d.ask = d.last + 0.01;
    // Volume accumulates, so a row has a new volume each time its turn comes round.
    d.volume += 100;
    d.tick = tick % 2 ? 'U' : 'D';
    d.summary.last = d.last;
    benchmark::DoNotOptimize(holders[i]->UpdateCells(columns, 0, *rows[i], position));
    ++updates;
  }
  // Taken straight after the loop, before the counter entry below can allocate anything itself.
  // The max with 1 keeps the division defined if the loop made no update.
  const int64_t allocations = g_allocations.load() - before;
  state.counters["allocs_per_update"] = benchmark::Counter(static_cast<double>(allocations) / std::max<int64_t>(updates, 1));
  state.SetItemsProcessed(updates);
}
BENCHMARK(BM_SymbolRowUpdateCells);

// Baseline: the same passes over 30 columns that no registry knows (walk and lookups only).
void BM_SymbolRowWalkOnly(benchmark::State& state) {
  Init();
  ColumnSet columns;
  for (int i = 0; i < 30; ++i) columns.insert(ColumnID::Get("BENCH_NONE_" + std::to_string(i)));
  SymbolRowData holder(std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM"));
  Row row;
  auto position = std::make_shared<Position>(nullptr, nullptr);
  // Nothing changes between the calls and one row is reused, so the time is that of the pass
  // itself.
  for (auto _ : state) benchmark::DoNotOptimize(holder.UpdateCells(columns, 0, row, position));
}
BENCHMARK(BM_SymbolRowWalkOnly);

}  // namespace

// Supplies main. No window is made here, so the library's own runner is enough, unlike in the grid
// benchmark.
BENCHMARK_MAIN();
