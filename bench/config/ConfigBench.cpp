// Loading a configuration tree of 50,000 rows as the server sends it, and writing the
// snapshot of such a tree.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "config/ConfigMessages.h"
#include "config/ConfigServiceDetails.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigWire.h"
#include "config/QVConfig.h"
#include "net/InternalMessages.h"

namespace {

constexpr int kRows = 50000;

struct Tree {
  QVConfig config{"bench", false};
  ConfigValueMapStringTo<ConfigValueString> map{&config, "Big"};
  ConfigValueLong soes{&config, kCatUser, "SoesAutoCancel", 0, true, true, true};
  Tree() {
    config.Register(&map);
    config.Register(&soes);
  }
};

std::string WireRows() {
  std::string wire;
  for (int i = 0; i < kRows; ++i)
    configwire::AppendEncoded(wire, configwire::kRow, {"Big", "SYM" + std::to_string(100000 + i), "v|" + std::to_string(i)});
  return wire;
}

// Framed text to messages to the root: what a login does with the rows after the socket.
void BM_Load50000Rows(benchmark::State& state) {
  std::string wire = WireRows();
  for (auto _ : state) {
    state.PauseTiming();
    auto tree = std::make_unique<Tree>();
    state.ResumeTiming();
    size_t start = 0;
    for (;;) {
      size_t end = wire.find('@', start);
      if (end == std::string::npos) break;
      NBPtr::buffer_ptr m = ConfigServiceDetails::ParseText(std::string_view(wire).substr(start, end - start));
      tree->config.HandleMessage(MessageOf(m));
      start = end + 1;
    }
    benchmark::DoNotOptimize(tree->map.FindValue("SYM149999"));
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_Load50000Rows)->Unit(benchmark::kMillisecond);

void BM_WriteSnapshot50000Rows(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / ("nbcfgbench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ::setenv("NB_DATA_DIR", dir.c_str(), 1);
  Tree tree;
  std::string wire = WireRows();
  size_t start = 0;
  for (;;) {
    size_t end = wire.find('@', start);
    if (end == std::string::npos) break;
    NBPtr::buffer_ptr m = ConfigServiceDetails::ParseText(std::string_view(wire).substr(start, end - start));
    tree.config.HandleMessage(MessageOf(m));
    start = end + 1;
  }
  for (auto _ : state) benchmark::DoNotOptimize(tree.config.WriteSnapshot());
  state.SetItemsProcessed(state.iterations() * kRows);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteSnapshot50000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
