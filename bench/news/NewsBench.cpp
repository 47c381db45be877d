// Parsing a news stream and a ticker alert stream recorded from the simulated servers, in
// lines per second, beside a plain memchr split of the same bytes; the ticker alert
// window filter per line.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "Business/news/TAFilter.h"
#include "Business/news/TickerAlertMessages.h"
#include "sim/NewsServer.h"
#include "sim/TickerAlertServer.h"

namespace NBPtr = nbrt::NBPtr;

using nbnet::MessageOf;
using nbnet::ServiceDetails;

using nbnews::ServiceNewsDetails;
using nbnews::ServiceTickerAlertDetails;
using nbnews::TAFilter;
namespace TickerAlertMessages = nbnews::TickerAlertMessages;

namespace {

// The news stream asks for half this number of headlines because each headline adds two lines, its
// own and its story's: 5,000 headlines make 10,000 lines.
constexpr int kLines = 10000;

// The lambda runs once, on the first call, and later calls return the same string by reference, so
// the parse and the memchr split read identical bytes.
const std::string& NewsStream() {
  static const std::string bytes = [] {
    nbsim::NewsServer sim(11, kLines / 2);
    std::string out;
    int32_t n = 0;
    for (const auto& h : sim.Headlines()) {
      // Reads n before the next line increments it: the first headline gets false and story number
      // 1, the second true and 2, so the flag alternates from headline to headline.
      out += nbsim::NewsServer::HeadlineLine(h, n % 2 != 0, 1);
      out += nbsim::NewsServer::StoryLine(++n, h.story);
    }
    return out;
  }();
  return bytes;
}

const std::string& AlertStream() {
  static const std::string bytes = [] {
    nbsim::TickerAlertServer sim(11);
    std::string out;
    for (const std::string& line : sim.NextLines(kLines)) out += line;
    return out;
  }();
  return bytes;
}

// A template, so each service's details class is called by its own type. It walks the buffer by
// the byte count each extraction reports and counts extractions, whether or not one yielded a
// message.
template <class Details>
int64_t ParseAll(Details& details, const std::string& s) {
  int64_t lines = 0;
  size_t at = 0;
  while (at < s.size()) {
    ServiceDetails::Extracted x = details.ExtractMessage(s.data() + at, s.data() + s.size());
    // Zero bytes used means no further progress is possible; without this exit the loop would spin
    // forever at the same offset.
    if (x.used == 0) break;
    benchmark::DoNotOptimize(x.message);
    at += x.used;
    ++lines;
  }
  return lines;
}

int64_t SplitAll(const std::string& s, char delimiter) {
  int64_t lines = 0;
  const char* p = s.data();
  const char* end = p + s.size();
  // Once p reaches end the length is zero, memchr returns null and the loop stops. Only delimiters
  // are counted: "a@b@c" gives 2, as the tail after the last one is not a line.
  while (const char* hit = static_cast<const char*>(std::memchr(p, delimiter, static_cast<size_t>(end - p)))) {
    benchmark::DoNotOptimize(hit);
    p = hit + 1;
    ++lines;
  }
  return lines;
}

void BM_NewsParse(benchmark::State& state) {
  ServiceNewsDetails details(nullptr);
  int64_t lines = 0;
  for (auto _ : state) lines += ParseAll(details, NewsStream());
  // kIsRate makes the library divide the total by the run's time, so lines must add up over all
  // iterations.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NewsParse);

void BM_NewsMemchrSplit(benchmark::State& state) {
  int64_t lines = 0;
  for (auto _ : state) lines += SplitAll(NewsStream(), '@');
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_NewsMemchrSplit);

void BM_TickerAlertParse(benchmark::State& state) {
  ServiceTickerAlertDetails details(nullptr);
  int64_t lines = 0;
  for (auto _ : state) lines += ParseAll(details, AlertStream());
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickerAlertParse);

void BM_TickerAlertMemchrSplit(benchmark::State& state) {
  int64_t lines = 0;
  for (auto _ : state) lines += SplitAll(AlertStream(), '\n');
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickerAlertMemchrSplit);

void BM_TAFilterMatches(benchmark::State& state) {
  ServiceTickerAlertDetails details(nullptr);
  std::vector<NBPtr::buffer_ptr> messages;
  const std::string& s = AlertStream();
  // Messages are extracted before the timed loop, so that loop measures the filter and not the
  // parser.
  for (size_t at = 0; at < s.size();) {
    ServiceDetails::Extracted x = details.ExtractMessage(s.data() + at, s.data() + s.size());
    if (x.used == 0) break;
    // The null and type checks make the unchecked static_cast in the timed loop valid; a message
    // of another type in this vector would be read through the wrong struct.
    if (x.message && MessageOf(x.message)->type == TickerAlertMessages::kAlertQuoteLine) messages.push_back(x.message);
    at += x.used;
  }
  TAFilter filter;
  filter.includedSymbols = {"IBM", "GE"};
  filter.markets = {"Q", "N"};
  filter.minVolume = 10;
  size_t i = 0, passed = 0;
  for (auto _ : state) {
    auto& m = static_cast<const TickerAlertMessages::MsgAlertQuoteLine&>(*MessageOf(messages[i]));
    passed += filter.Matches(m);
    // Wraps with a compare rather than a division. The loop indexes messages[0] first, so the
    // stream must hold at least one quote line.
    if (++i == messages.size()) i = 0;
  }
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TAFilterMatches);

}  // namespace

BENCHMARK_MAIN();
