// Chart data: an "AC" reply of 20,000 one-minute bars in four compressed parts inflated,
// checked, parsed and assembled into one chart, beside inflating the same parts alone; and
// Build of 500,000 one-minute bars into 5-minute bars, beside folding them by plain integer
// division of their times.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Business/charts/ChartBars.h"
#include "Business/charts/ServiceHistChart.h"
#include "platform/core/RegistryStore.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "net/InternalMessages.h"
#include "runtime/TimeZoneInfo.h"
#include "sim/HistChartServer.h"

using nbrt::Message;

using nbnet::MessageOf;
using nbnet::ServiceDetails;
using nbrt::AppRuntime;

using nbrt::Strand;

using nbrt::LoadTimeZones;
using nbrt::kTicksPerMinute;

using nbcharts::EasternMidnightOfDay;
namespace HistChartMessages = nbcharts::HistChartMessages;
using nbcharts::ServiceHistChart;
using nbcharts::ServiceHistChartDetails;

namespace {

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;
using nbsim::HistChartServer;

constexpr int kReplyBars = 20'000;
constexpr int kParts = 4;
constexpr int64_t kToday = 20'000;  // days since 1970: 2024-10-04

// Runs its body once per process, however many benchmarks call it. The time zones must be loaded
// before Minutes() asks for Eastern midnights; their store is rooted in the temporary directory.
void Setup() {
  static bool done = [] {
    AppRuntime::AttachMainThread();
    plat::RegistryStore store(std::filesystem::temp_directory_path() / "nb_chart_bench_registry");
    LoadTimeZones(store);
    return true;
  }();
  (void)done;
}

std::vector<HistChartServer::Bar> ReplyBars() {
  nbsim::ChartHistory history(5, kToday, 1);
  history.AddSymbol("ABC", 42, 3'000'000);
  std::vector<HistChartServer::Bar> out;
  for (int64_t day : history.Sessions(60))
    for (const auto& b : history.Minutes("ABC", day))
      if (out.size() < static_cast<size_t>(kReplyBars)) out.push_back({b.day, b.minute, b.open, b.high, b.low, b.close, b.volume});
  // The size test caps the result at kReplyBars; the loops still run through the remaining
  // sessions without adding to it.
  return out;
}

const std::vector<std::string>& Parts() {
  static const std::vector<std::string> parts = [] {
    std::vector<HistChartServer::Bar> bars = ReplyBars();
    std::vector<std::string> out;
    // 20,000 bars give 5,000 to a part. The division drops a remainder, so the bar count has to
    // stay a multiple of kParts for every bar to be sent.
    const size_t per = bars.size() / kParts;
    // The parts are numbered downwards: part 4 carries the bars from 0 up to 5,000, and part 1 the
    // last 5,000. The frame and its payload must be given the same number and the same range.
    for (int k = 0; k < kParts; ++k)
      out.push_back(HistChartServer::CompressedFrame(
          9, kParts - k, "ABC", HistChartServer::Payload(9, std::to_string(kParts - k), "ABC", bars, k * per, (k + 1) * per)));
    return out;
  }();
  return parts;
}

void BM_AssembleCompressedReply(benchmark::State& state) {
  Setup();
  // One service takes the whole reply again in each pass, so its state carries over between
  // passes. The parts are built before the loop, which keeps compression out of the figure.
  ServiceHistChart service(Strand::Create(AppRuntime::AppPort()));
  ServiceHistChartDetails& details = service.Details();
  const std::vector<std::string>& parts = Parts();
  size_t bars = 0;
  for (auto _ : state) {
    for (const std::string& p : parts) {
      ServiceDetails::Extracted x = details.ExtractMessage(p.data(), p.data() + p.size());
      // The type is checked before the cast, so only a finished chart sets the count. The 1 added
      // is the current bar, which a chart keeps outside bars.
      if (const Message* m = MessageOf(x.message); m && m->type == HistChartMessages::kHistChart)
        bars = static_cast<const MsgHistChart*>(m)->bars.size() + 1;
      benchmark::DoNotOptimize(x.message);
    }
  }
  state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(BM_AssembleCompressedReply)->Unit(benchmark::kMillisecond);

// Baseline: the four parts' compressed blocks inflated, nothing more.
void BM_InflatePartsOnly(benchmark::State& state) {
  std::vector<std::pair<std::string, size_t>> blocks;
  for (const std::string& p : Parts()) {
    size_t at = 0;
    std::vector<std::string> f;
    // Six fields, each ended by a bar, come before the compressed block. Field 3 gives its
    // inflated size and field 4 its compressed length.
    for (int i = 0; i < 6; ++i) {
      size_t bar = p.find('|', at);
      f.push_back(p.substr(at, bar - at));
      at = bar + 1;
    }
    // The block is cut by its stated length, not by looking for another bar, because compressed
    // bytes may contain that character.
    blocks.emplace_back(p.substr(at, std::stoul(f[4])), std::stoul(f[3]));
  }
  std::vector<char> out(1 << 24);
  for (auto _ : state)
    for (const auto& [block, size] : blocks) {
      // uncompress reads n as the room in the output and overwrites it with the length produced,
      // so it is set again for each block. The size must not exceed the 16 MiB buffer.
      uLongf n = static_cast<uLongf>(size);
      uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(block.data()),
                 static_cast<uLong>(block.size()));
      benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_InflatePartsOnly)->Unit(benchmark::kMillisecond);

// 500,000 one-minute bars of the regular session, day after day (weekends too).
const std::shared_ptr<MsgHistChart>& Minutes() {
  static const std::shared_ptr<MsgHistChart> chart = [] {
    Setup();
    auto c = std::make_shared<MsgHistChart>("ABC");
    c->bars.reserve(500'000);
    double price = 40;
    // At 390 bars a day, 500,000 bars take 1,282 full days and 20 minutes of one more, so the run
    // ends well before kToday.
    for (int64_t day = kToday - 2000; c->bars.size() < 500'000; ++day) {
      // 570 minutes after Eastern midnight is 9:30. Taking each day's own midnight keeps the open
      // there when the clocks change.
      const int64_t open = EasternMidnightOfDay(day) + 570 * kTicksPerMinute;
      for (int m = 0; m < 390 && c->bars.size() < 500'000; ++m) {
        // The remainder runs from 0 to 10, so a step lies between -0.05 and +0.05. Within a day,
        // eleven minutes in a row take each remainder once and their steps cancel, which keeps the
        // price from drifting far. Nothing is random, so every run folds the same bars.
        price += (m * 7919 + day) % 11 * 0.01 - 0.05;
        c->bars.emplace_back(open + m * kTicksPerMinute, 100, price, price + 0.05, price - 0.05, price + 0.01);
      }
    }
    // The last bar moves out of the list to become the current one, leaving 499,999 in bars.
    c->currentBar = c->bars.back();
    c->bars.pop_back();
    return c;
  }();
  return chart;
}

void BM_BuildFiveMinuteBars(benchmark::State& state) {
  // Fetched before the loop, so making the minutes on first use is not timed. They are shared with
  // the baseline and must stay unchanged.
  const std::shared_ptr<MsgHistChart>& minutes = Minutes();
  size_t bars = 0;
  for (auto _ : state) {
    MsgHistChart out;
    out.Build(3, 1'000'000, false, 0, minutes.get(), nullptr);
    // This counts the finished bars alone; unlike the count for the compressed reply, it leaves
    // the current bar out.
    bars = out.bars.size();
    benchmark::DoNotOptimize(out.bars.data());
  }
  state.counters["bars"] = static_cast<double>(bars);
}
BENCHMARK(BM_BuildFiveMinuteBars)->Unit(benchmark::kMillisecond);

// Baseline: the same bars folded into 5-minute bars by integer division of their times.
void BM_FoldByDivisionOnly(benchmark::State& state) {
  const std::shared_ptr<MsgHistChart>& minutes = Minutes();
  const int64_t step = 5 * kTicksPerMinute;
  for (auto _ : state) {
    std::vector<ChartPoint> out;
    // 499,999 / 5 + 1 reserves 100,000 entries, enough for all groups, so the vector does not
    // reallocate while it fills.
    out.reserve(minutes->bars.size() / 5 + 1);
    for (const ChartPoint& b : minutes->bars) {
      // Integer division rounds a time down to its 5-minute start: 9:33 becomes 9:30. The bars are
      // in time order, so only the last group can match, and a bar outside it opens a new one.
      const int64_t t = b.time / step * step;
      if (!out.empty() && out.back().time == t)
        out.back().MergeBar(b);
      else
        out.emplace_back(t, b.volume, b.open, b.high, b.low, b.close);
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FoldByDivisionOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
