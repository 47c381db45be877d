// Parse-only throughput of the quote stream: framing and parsing into pooled records of
// "1U", "2U", "TU" updates and a 200-a-side "2R" book, in plain, update, delimiter-compressed
// and binary form, against a memchr split of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/ServiceQuoteDetails.h"
#include "runtime/MemGroup.h"
#include "runtime/TimeZoneInfo.h"
#include "sim/QuoteMarket.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::SymData;

using nbquotes::QuoteParserHost;
using nbquotes::QuoteParserState;
using nbquotes::ServiceQuoteDetails;
using nbnet::MarketCodeTable;
using nbnet::ServiceDetails;

using nbrt::MemGroup;

using nbrt::CurrentDayNumber;
using nbrt::CurrentUtcDay;
using nbrt::TimeZoneInfo;
using nbrt::UtcTimeZone;

namespace q = nbsim::quote;

namespace {

constexpr int kMessages = 100'000;

class BenchHost : public QuoteParserHost {
 public:
  BenchHost() : group_(MemGroup::Create("quotes bench")) {}
  const std::string& ServiceName() const override { return name_; }
  MemGroup* Group() override { return group_.get(); }
  int64_t ReceiveTime() override { return 17'974'836'000'000'000 + 342'000'000'000; }
  int64_t Now() override { return ReceiveTime(); }
  int64_t CurrentUtcDay() override { return 17'974'836'000'000'000; }
  int32_t CurrentDayNumber() override { return 20804; }
  const TimeZoneInfo& ExchangeZone() override { return UtcTimeZone(); }
  char MarketStatusLetter() override { return 'F'; }
  const MarketCodeTable& PrimaryMarketCodes() override { return codes_; }
  void Log(const std::string&, const std::string&) override {}
  void SetLoginOptions(bool, int32_t) override {}
  void SetLoggedIn() override {}
  void PostNightMode(bool) override {}
  void SendHeartbeatReply(NBPtr::buffer_ptr) override {}
  void ArmHeartbeat(int64_t) override {}
  void EcnListReceived(const std::set<std::string>&) override {}
  bool SetMarginMap(const std::string&, const std::unordered_map<std::string, double>&) override { return false; }
  std::shared_ptr<const SymData> FindSymData(const std::string&) override { return nullptr; }

 private:
  std::string name_ = "Quote";
  std::shared_ptr<MemGroup> group_;
  MarketCodeTable codes_;
};

enum Form { Plain, Update, Compressed, Binary };

// kind: 0 "1U", 1 "2U", 2 "TU", 3 "2R".
std::string MakeStream(int kind, Form form, int& count) {
  q::QuoteMarket market(42);
  market.updatesOnly = true;
  q::Encoder enc;
  enc.update = form != Plain;
  enc.version = 2;
  std::string out;
  count = 0;
  if (kind == 3) {
    std::vector<q::BookEntry> bids, asks;
    static const char* makers[] = {"NSDQ", "NYSE", "ARCA", "GSCO", "MSCO", "AMEX"};
    for (int i = 0; i < 200; ++i) {
      bids.push_back({makers[i % 6], 100.0 - i * 0.01, 100 * (1 + i % 9), 'R', i + 1});
      asks.push_back({makers[(i + 3) % 6], 100.05 + i * 0.01, 100 * (1 + i % 7), 'R', 1000 + i});
    }
    for (; count < kMessages / 100; ++count) {
      std::string m = enc.EncodeBook("AAPL", 'Q', bids, asks);
      out += form == Compressed ? q::CompressDelimiters(m) : m;
    }
    return out;
  }
  const q::MarketEvent::Kind want[] = {q::MarketEvent::Level1, q::MarketEvent::Level2, q::MarketEvent::Trade};
  while (count < kMessages) {
    q::MarketEvent e = market.Next();
    if (e.kind != want[kind]) continue;
    std::string m = q::QuoteMarket::Encode(enc, e, form == Binary);
    out += form == Compressed ? q::CompressDelimiters(m) : m;
    ++count;
  }
  return out;
}

void BM_Parse(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  Form form = static_cast<Form>(state.range(1));
  int count = 0;
  std::string stream = MakeStream(kind, form, count);
  BenchHost host;
  auto qs = std::make_unique<QuoteParserState>();
  qs->fieldCompressionActive = form != Plain;
  qs->serverVersion = 2;
  qs->delimiterCompressionRequested = form == Compressed;
  ServiceQuoteDetails details(nullptr, host, *qs);
  size_t parsed = 0;
  for (auto _ : state) {
    qs->ResetCaches();
    const char* p = stream.data();
    const char* end = p + stream.size();
    while (p < end) {
      ServiceDetails::Extracted x = details.ExtractMessage(p, end);
      if (x.used == 0 || x.used == nbnet::kMalformedFrame) break;
      parsed += x.message ? 1 : 0;
      p += x.used;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["parsed"] = static_cast<double>(parsed) / static_cast<double>(state.iterations());
}

void BM_MemchrSplit(benchmark::State& state) {
  int kind = static_cast<int>(state.range(0));
  Form form = static_cast<Form>(state.range(1));
  int count = 0;
  std::string stream = MakeStream(kind, form, count);
  for (auto _ : state) {
    const char* p = stream.data();
    const char* end = p + stream.size();
    size_t n = 0;
    while (p < end) {
      const void* at = std::memchr(p, '@', static_cast<size_t>(end - p));
      if (!at) break;
      p = static_cast<const char*>(at) + 1;
      ++n;
    }
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void Args(benchmark::internal::Benchmark* b) {
  for (int kind = 0; kind < 3; ++kind)
    for (int form = 0; form < 4; ++form) b->Args({kind, form});
  for (int form = 0; form < 3; ++form) b->Args({3, form});
  b->ArgNames({"kind", "form"});
}

}  // namespace

BENCHMARK(BM_Parse)->Apply(Args)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrSplit)->Apply(Args)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
