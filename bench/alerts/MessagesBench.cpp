// MessagesCache::AddRow into a full category with 10 window views of 100 rows attached,
// against the same rows through a plain bounded deque.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <vector>

#include "Business/alerts/MessagesCache.h"
#include "runtime/AppRuntime.h"

using nbalerts::MessagesCache;
using nbalerts::SimpleMessageRow;
using nbrt::AppRuntime;
namespace msgrows = nbalerts::msgrows;

namespace {

using namespace msgrows;

// A window's rows; the oldest leaves first.
struct CountingWindow : RowContainer {
  std::deque<RowPtr> rows;
  void AddRow(const RowPtr& r) override { rows.push_back(r); }
  // Rows are matched by pointer, not by content. The front is tried first, so dropping the oldest
  // of 100 rows costs no search; a row elsewhere is found by a walk, and one not held is ignored.
  void RemoveRow(const RowPtr& r) override {
    if (!rows.empty() && rows.front() == r) {
      rows.pop_front();
      return;
    }
    for (auto it = rows.begin(); it != rows.end(); ++it)
      if (*it == r) {
        rows.erase(it);
        return;
      }
  }
  void UpdateRow(const RowPtr&) override {}
};

std::vector<RowPtr> MakeRows(size_t n) {
  std::vector<RowPtr> rows;
  for (size_t i = 0; i < n; ++i)
    rows.push_back(std::make_shared<SimpleMessageRow>("Order repriced to 12.50 to avoid Book Match", 2, 0x100000f,
                                                      std::string(), 17000000000000000 + static_cast<int64_t>(i)));
  return rows;
}

void BM_MessagesCacheAddRowTenViews(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count, so the
  // attach sits in a static initialiser that runs once per process.
  static const bool attached = [] {
    AppRuntime::AttachMainThread();
    return true;
  }();
  (void)attached;
  MessagesCache cache({});
  std::vector<std::unique_ptr<CountingWindow>> windows;
  // Each tracker refers to its window and the cache is given a raw pointer to the tracker. Both
  // are heap objects, so their addresses hold while the vectors grow.
  std::vector<std::unique_ptr<FIFORowTracker>> trackers;
  for (int i = 0; i < 10; ++i) {
    windows.push_back(std::make_unique<CountingWindow>());
    trackers.push_back(std::make_unique<FIFORowTracker>(*windows.back(), 100));
    cache.Category(2)->Attach(trackers.back().get());
  }
  const std::vector<RowPtr> rows = MakeRows(4096);
  for (size_t i = 0; i < 1000; ++i) cache.AddRow(rows[i % rows.size()]);  // full: every add drops one
  size_t i = 0;
  // The mask wraps the index because 4096 is a power of two: 4095 is followed by 0. Rows are built
  // beforehand, so creating them is not timed.
  for (auto _ : state) cache.AddRow(rows[i++ & 4095]);
  state.SetItemsProcessed(state.iterations());
  // The trackers go while the cache and the windows they refer to are still alive.
  trackers.clear();
}
BENCHMARK(BM_MessagesCacheAddRowTenViews);

void BM_BoundedDequeBaseline(benchmark::State& state) {
  std::deque<RowPtr> rows;
  const std::vector<RowPtr> source = MakeRows(4096);
  size_t i = 0;
  for (auto _ : state) {
    // Pushing comes before the trim, so the deque touches 1,001 rows and settles at 1,000. It
    // starts empty, so the first 1,000 passes only push.
    rows.push_back(source[i++ & 4095]);
    if (rows.size() > 1000) rows.pop_front();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoundedDequeBaseline);

}  // namespace

BENCHMARK_MAIN();
