// The thermograph on the user-interface thread: one second's tick over 2,000 active rows,
// and a burst of 10,000 level 1 and trade updates into 500 symbols (four rows each), beside
// the same messages only looked up by symbol. One iteration is one second of feed.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "platform/core/Clock.h"
#include "ui/grid/RowContainer.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/grid/Thermograph.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nbui::grid::RowContainer;
using nbui::grid::RowData;
using nbui::grid::SymbolActivityThermographColumnImpl;
using nbui::grid::SymbolRowMixin;
using nbui::grid::ThermographCell;
using nbui::grid::ThermographColumnFeeds;
using nbui::grid::ThermographColumnId;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace {

// 500 symbols with 4 rows each make the 2,000 rows; 10,000 messages average 20 per symbol.
constexpr int kSymbols = 500, kRowsPerSymbol = 4, kMessages = 10'000;

// A grid row that also carries its symbol. The key callback in Scene casts each row to this type
// without a check, so only SymbolRow objects may be added there.
struct SymbolRow : RowData, SymbolRowMixin {
  explicit SymbolRow(std::string s) : RowData(0, true), SymbolRowMixin(std::move(s)) {}
};

// Stands in for a window: an update request only raises a counter, so no painting enters the
// measured time.
struct CountingContainer : RowContainer {
  std::string GetName() const override { return "WND:Bench"; }
  void UpdateRow(const std::shared_ptr<RowData>&) override { ++updates; }
  int64_t updates = 0;
};

// The column under test with its rows and a prepared feed. It installs a clock and callbacks in
// process-wide places, which the destructor takes back, so only one Scene should exist at a time.
struct Scene {
  plat::ManualUtcClock clock{1'700'000'000LL * plat::kTicksPerSecond};
  CountingContainer container;
  std::unique_ptr<SymbolActivityThermographColumnImpl> impl;
  std::vector<std::shared_ptr<RowData>> rows;
  std::vector<std::string> symbols;
  std::vector<NBPtr::buffer_ptr> messages;

  Scene() {
    // Installed before the column is made, so the column runs on manual time from the start; that
    // time moves only when a benchmark advances it.
    plat::SetUtcClock(&clock);
    auto& feeds = ThermographColumnFeeds::Instance();
    // The shared feeds get callbacks that do nothing, so subscribing brings in no data and the
    // only messages are those that Burst hands over.
    feeds.shuttingDown = [] { return false; };
    feeds.tradesMap = [](const std::string&, const Observer*, bool, nbquotes::ServiceQuote*) {};
    feeds.level1 = [](const std::string&, const Observer*, bool, nbquotes::ServiceQuote*) {};
    // Both callbacks depend on the row alone. The first gives the symbol, the key under which
    // RowsByKey is searched; the second is computed from the row's address, so its answer for a
    // row stays the same while the row lives.
    impl = std::make_unique<SymbolActivityThermographColumnImpl>(
        &container,
        [](const std::shared_ptr<RowData>& row) { return static_cast<const SymbolRow&>(*row).symbol; },
        [](const std::shared_ptr<RowData>& row) { return (reinterpret_cast<uintptr_t>(row.get()) >> 4) % 7 != 0; },
        nullptr);
    for (int s = 0; s < kSymbols; ++s) {
      symbols.push_back("S" + std::to_string(s));
      for (int r = 0; r < kRowsPerSymbol; ++r) {
        rows.push_back(std::make_shared<SymbolRow>(symbols.back()));
        // Must come before any Heat or Burst: this constructor sets no thermograph cell itself,
        // yet the benchmarks later fetch one from every row.
        impl->OnRowAdded(rows.back());
      }
    }
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, kSymbols - 1);
    std::uniform_real_distribution<double> move(-0.05, 0.05);
    // Each symbol starts at 20 and walks by at most 0.05 per message, so successive messages for a
    // symbol carry slightly different prices.
    std::vector<double> price(kSymbols, 20.0);
    for (int i = 0; i < kMessages; ++i) {
      const int s = pick(random);
      price[static_cast<size_t>(s)] += move(random);
      const double p = price[static_cast<size_t>(s)];
      // Even positions become level 1 updates and odd ones trades, 5,000 of each.
      if (i % 2 == 0) {
        auto buffer = QuoteMessages::MsgRspL1Update::New(nullptr);
        // The cast removes const to fill in a buffer that was just made and that nobody else holds
        // yet.
        auto* m = const_cast<QuoteMessages::MsgRspL1Update*>(MessageIn<QuoteMessages::MsgRspL1Update>(buffer));
        m->text = symbols[static_cast<size_t>(s)];
        // i is even in this branch, so the test holds for 0, 6, 12 and so on: one level 1 update
        // in three is 'U'.
        m->char1 = i % 3 == 0 ? 'U' : 'D';
        m->bid = p - 0.01;
        // Likewise one level 1 update in five (0, 10, 20) carries an ask; the rest have 0.
        m->ask = i % 5 == 0 ? p + 0.01 : 0;
        messages.push_back(std::move(buffer));
      } else {
        auto buffer = QuoteMessages::MsgRspTRADEUpdate::New(nullptr);
        auto* m = const_cast<QuoteMessages::MsgRspTRADEUpdate*>(MessageIn<QuoteMessages::MsgRspTRADEUpdate>(buffer));
        m->text = symbols[static_cast<size_t>(s)];
        m->price = p;
        m->flags = 1;
        messages.push_back(std::move(buffer));
      }
    }
  }
  // The order matters: the column goes first, while the feeds and clock it was built on are still
  // in place. The clock pointer is cleared last, but before the member it points to is destroyed.
  ~Scene() {
    impl.reset();
    ThermographColumnFeeds::Instance().Reset();
    plat::SetUtcClock(nullptr);
  }

  // Replays the same prepared buffers each time. The handler gets a plain pointer, and messages
  // keeps the buffer alive.
  void Burst() {
    for (const auto& b : messages) impl->HandleMessage(Message::FromItem(b.get()));
  }
  // Every cell with three fresh entries on each side, advanced.
  void Heat() {
    for (const auto& row : rows) {
      auto* cell = static_cast<ThermographCell*>(row->GetCell(ThermographColumnId()).get());
      for (int i = 0; i < 3; ++i) {
        cell->Bump(true);
        cell->Bump(false);
      }
      cell->Advance();
    }
  }
};

void BM_ThermographTick2000Rows(benchmark::State& state) {
  Scene scene;
  int second = 0;
  for (auto _ : state) {
    // Refilled every tenth tick, starting with the first, so the ticks have entries to work on.
    // The 12,000 bumps are left out of the timing.
    if (second % 10 == 0) {
      state.PauseTiming();
      scene.Heat();
      state.ResumeTiming();
    }
    ++second;
    // Time moves first, so each TickRows call finds the clock one second further on.
    scene.clock.Advance(plat::kTicksPerSecond);
    scene.impl->TickRows();
  }
  state.counters["rows"] = static_cast<double>(scene.rows.size());
}
BENCHMARK(BM_ThermographTick2000Rows)->Unit(benchmark::kMicrosecond);

void BM_ThermographBurst10000Messages(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.Burst();
    // The repaint's advance of every changed cell, as drawing would do it.
    for (const auto& row : scene.rows) {
      auto* cell = static_cast<ThermographCell*>(row->GetCell(ThermographColumnId()).get());
      // Cells that the burst left unchanged are skipped, so the cost follows the number of changed
      // rows.
      if (cell->activity.changed) cell->Advance();
    }
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_ThermographBurst10000Messages)->Unit(benchmark::kMicrosecond);

// Baseline: the same messages only read and their rows found.
void BM_BaselineLookupOnly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    size_t found = 0;
    for (const auto& b : scene.messages) {
      const Message* m = Message::FromItem(b.get());
      // The same key search by symbol with no cell work after it; subtracting this from the burst
      // leaves the cost of the column's own handling.
      auto it = scene.impl->RowsByKey().find(m->text);
      if (it != scene.impl->RowsByKey().end()) found += it->second.size();
    }
    // Using the sum keeps the compiler from removing the lookups.
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BaselineLookupOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
