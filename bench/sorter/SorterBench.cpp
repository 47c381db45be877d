// The scanner's ranking headless: 10,000 summaries in one sort object sorted by the
// 5-minute % change (descending, symbol tie-break as the window builds it), a filter that
// passes about half (last prices up to 50 excluded), a window of 50 lines. Measured: one
// level 1 update as it reaches the summary's element (the message through the summary's
// observer set and the incremental reposition); a strand pass after a burst of 100 updates
// (the publication of the window's differences); a full stable re-sort for a new operator.
// Aim: the strand under 30 % of a core at 10,000 updates a second (30 µs per update), a full
// re-sort under 20 ms. Times are CPU time of the one thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Business/quotes/QuoteMessages.h"
#include "Business/sorter/SortObject.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"

namespace {

void Drain() {
  MSG msg;
  while (PeekMessage(&msg, PM_REMOVE)) DispatchMessage(&msg);
}

struct Universe {
  static constexpr int kSymbols = 10000;
  QVConfig config{"trader", true};
  std::vector<std::unique_ptr<Summary>> summaries;
  std::shared_ptr<VexscanSortObject> sort;
  std::mt19937 random{5};
  std::uniform_real_distribution<double> price{1, 100};
  NBPtr::buffer_ptr update = QuoteMessages::MsgRspL1Update::New(nullptr);

  Universe() {
    QVConfig::current = &config;
    config.Rights().MarketPerm.value = {"NASDAQ", "NYSE", "AMEX"};
    sort = VexscanSortObject::Create(Operator(), 50, 0);
    for (int i = 0; i < kSymbols; ++i) {
      auto s = std::make_unique<Summary>("S" + std::to_string(i));
      s->volume = 1000;
      s->windows[4].close = price(random);
      s->last = price(random);
      sort->AddSummary(s.get());
      summaries.push_back(std::move(s));
    }
    Drain();
  }
  VexscanSortOperator Operator() {
    auto combined = std::make_shared<SC_CombinedComparitor>();
    combined->Add(SorterComparatorPtr(MakeSortComparator(48, false, "5")));
    combined->Add(SorterComparatorPtr(MakeSortComparator(1, false, "")));
    auto filter = std::make_shared<VexscanFilter>();
    filter->excludedLast.Insert(0.0, 50.0);
    return {combined, filter};
  }
  void Change() {
    Summary& s = *summaries[random() % summaries.size()];
    s.last = price(random);
    NBPtr::buffer_ptr item = update;
    s.Notify(item);
  }
};

Universe& Shared() {
  static Universe* u = [] {
    AppRuntime::AttachMainThread();
    return new Universe();
  }();
  return *u;
}

void BM_UpdateReposition(benchmark::State& state) {
  Universe& u = Shared();
  for (auto _ : state) u.Change();
  Drain();
  state.counters["passing"] = u.sort->PassCount();
}
BENCHMARK(BM_UpdateReposition)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3000);

void BM_PassAfter100Updates(benchmark::State& state) {
  Universe& u = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) u.Change();
    state.ResumeTiming();
    Drain();  // the publication
  }
}
BENCHMARK(BM_PassAfter100Updates)->MeasureProcessCPUTime()->UseRealTime()->Iterations(30);

void BM_FullResort(benchmark::State& state) {
  Universe& u = Shared();
  for (auto _ : state) {
    u.sort->UpdateSort(u.Operator(), 50, 0);
    Drain();
  }
}
BENCHMARK(BM_FullResort)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Baseline: std::stable_sort of 10,000 doubles' indexes, the least a full re-sort can cost.
void BM_BaselineStableSortOfDoubles(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> d(0, 100);
  std::vector<double> v(Universe::kSymbols);
  for (double& x : v) x = d(random);
  std::vector<int> idx(v.size());
  for (auto _ : state) {
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return v[a] > v[b]; });
    benchmark::DoNotOptimize(idx.data());
  }
}
BENCHMARK(BM_BaselineStableSortOfDoubles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
