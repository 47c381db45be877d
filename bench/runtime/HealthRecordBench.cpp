// One collection of the health record with every process category (memory, faults,
// descriptors, processor and user time, drawing objects), the posted calls run at once and
// the delayed one (the busiest-processes report's second reading) left out. The baseline is
// a collection with no category.
#include <benchmark/benchmark.h>

#include "runtime/CollectibleStat.h"

using nbrt::PerformanceStatistics;

namespace {

void BM_HealthCollection(benchmark::State& state) {
  PerformanceStatistics::Options o;
  o.post = [](std::function<void()> fn, int64_t delay) {
    if (delay == 0) fn();
  };
  size_t lines = 0;
  o.log = [&lines](const std::string&, const std::string&) { ++lines; };
  o.processCategories = state.range(0) != 0;
  o.drawingObjects = [] { return int64_t{42}; };
  PerformanceStatistics statistics(o);
  statistics.CollectNow();  // the first one sets the rates' starting points
  for (auto _ : state) statistics.CollectNow();
  state.counters["log_entries"] = static_cast<double>(lines);
}
BENCHMARK(BM_HealthCollection)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
