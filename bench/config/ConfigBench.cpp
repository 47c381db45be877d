// Loading a configuration tree of 50,000 rows as the server sends it, beside the bound of
// splitting the same wire text into an unordered_map, and writing the snapshot of such a
// tree. Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true for
// interleaved rounds.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <filesystem>
#include <memory>

#include "config/ConfigMessages.h"
#include "config/ConfigServiceDetails.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigWire.h"
#include "config/QVConfig.h"
#include "net/InternalMessages.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbconfig::ConfigServiceDetails;
using nbconfig::ConfigValueLong;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueString;
using nbconfig::QVConfig;
using nbconfig::kCatUser;
namespace configwire = nbconfig::configwire;

using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::MessageOf;

namespace {

constexpr int kRows = 50000;

struct Tree {
  QVConfig config{"bench", false, nbtest::QuietSectionHosts()};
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

// What the socket hands the codec at a time: the rows of each such read go to the root as
// one message.
constexpr size_t kReadBytes = 64 * 1024;

// Framed text to messages to the root: what a login does with the rows after the socket
// (one message a read, or one a row as while the raw messages are watched).
// A fresh heap keeps no free memory from the run before, as a login's load finds it.
void LoadRows(benchmark::State& state, bool freshHeap, bool messageEach = false) {
  std::string wire = WireRows();
  for (auto _ : state) {
    state.PauseTiming();
    if (freshHeap) ::malloc_trim(0);
    auto tree = std::make_unique<Tree>();
    state.ResumeTiming();
    size_t start = 0;
    size_t readEnd = kReadBytes;
    NBPtr::buffer_ptr batch;
    for (;;) {
      size_t end = wire.find('@', start);
      if (end == std::string::npos) break;
      const std::string_view text = std::string_view(wire).substr(start, end - start);
      if (messageEach) {
        NBPtr::buffer_ptr m = ConfigServiceDetails::ParseText(text);
        tree->config.HandleMessage(MessageOf(m));
      } else {
        if (end >= readEnd) {  // this row ends in the next read: the rows of this one go
          if (batch) tree->config.HandleMessage(MessageOf(batch));
          batch = {};
          readEnd += kReadBytes;
        }
        if (!batch) batch = MakeMessage<nbconfig::ConfigMessages::MsgRspRows>();
        ConfigServiceDetails::AddRow(*EditMessage<nbconfig::ConfigMessages::MsgRspRows>(batch), text,
                                     std::min(readEnd, wire.size()) - start);
      }
      start = end + 1;
    }
    if (batch) tree->config.HandleMessage(MessageOf(batch));
    batch = {};
    // A key inside the load (not its last): the store's hash index is complete, as for any
    // lookup after a load.
    benchmark::DoNotOptimize(tree->map.FindValue("SYM125000"));
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The bound: each message cut at '@', its fields at '|', the entry key and its (still
// escaped) text stored in an unordered_map.
void SplitRows(benchmark::State& state, bool freshHeap) {
  std::string wire = WireRows();
  for (auto _ : state) {
    if (freshHeap) {
      state.PauseTiming();
      ::malloc_trim(0);
      state.ResumeTiming();
    }
    auto map = std::make_unique<std::unordered_map<std::string, std::string>>();
    const char* p = wire.data();
    const char* e = p + wire.size();
    std::string_view f[4];
    while (const char* at = static_cast<const char*>(std::memchr(p, '@', static_cast<size_t>(e - p)))) {
      size_t n = 0;
      while (n < 4) {
        const char* bar = static_cast<const char*>(std::memchr(p, '|', static_cast<size_t>(at - p)));
        if (!bar) bar = at;
        f[n++] = std::string_view(p, static_cast<size_t>(bar - p));
        p = bar + 1;
        if (bar == at) break;
      }
      if (n == 4 && f[0] == configwire::kRow && f[1] == "Big") (*map)[std::string(f[2])] = std::string(f[3]);
      p = at + 1;
    }
    benchmark::DoNotOptimize(map->find("SYM125000"));
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Repeated in one process, the split reuses the small nodes its last run freed, while the
// tree's larger blocks go back to the system between runs; on a fresh heap both take their
// memory afresh.
void BM_Load50000Rows(benchmark::State& state) { LoadRows(state, false); }
void BM_SplitIntoUnorderedMap50000Rows(benchmark::State& state) { SplitRows(state, false); }
void BM_Load50000RowsFreshHeap(benchmark::State& state) { LoadRows(state, true); }
void BM_Load50000RowsOneMessageEach(benchmark::State& state) { LoadRows(state, false, true); }
void BM_SplitIntoUnorderedMap50000RowsFreshHeap(benchmark::State& state) { SplitRows(state, true); }
BENCHMARK(BM_Load50000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitIntoUnorderedMap50000Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load50000RowsFreshHeap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load50000RowsOneMessageEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitIntoUnorderedMap50000RowsFreshHeap)->Unit(benchmark::kMillisecond);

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
