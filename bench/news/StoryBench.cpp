// A story page made inert, by nesting depth and by length: nested markup past the parser's
// bound costs time linear in its length (it once grew with the square of the depth: 20,000
// levels took 7.8 s and 3.1 GB), as a flat story of the same length does.
#include <benchmark/benchmark.h>

#include <string>

#include "ui/news/NewsStoryPage.h"

namespace newsstory = nbui::news::newsstory;

namespace {

std::string Nested(int64_t depth) {
  std::string out;
  for (int64_t i = 0; i < depth; ++i) out += "<div>";
  out += "text";
  for (int64_t i = 0; i < depth; ++i) out += "</div>";
  return out;
}

std::string Flat(int64_t paragraphs) {
  std::string out;
  for (int64_t i = 0; i < paragraphs; ++i) out += "<p>Shares <b>rose</b> in early trading.</p>";
  return out;
}

void BM_InertStoryNested(benchmark::State& state) {
  const std::string story = Nested(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(newsstory::InertStory(story));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * story.size()));
}
BENCHMARK(BM_InertStoryNested)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_InertStoryFlat(benchmark::State& state) {
  const std::string story = Flat(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(newsstory::InertStory(story));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * story.size()));
}
BENCHMARK(BM_InertStoryFlat)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
