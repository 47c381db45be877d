// Framing and field reading of a recorded quote stream, with and without
// compressed blocks, against a plain memchr split of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

#include "net/FieldReader.h"
#include "net/MessageFraming.h"
#include "net/ReceiveFramer.h"
#include "sim/peers/StreamBuilders.h"

namespace {

constexpr size_t kMessages = 200'000;
constexpr size_t kPerBlock = 200;
constexpr size_t kRead = 64 * 1024;

std::string MakeMessage(std::mt19937& rng, size_t i) {
  static const char* syms[] = {"AAPL", "MSFT", "SPY", "QQQ", "NVDA", "TSLA", "AMD", "IBM"};
  std::string m = "Q|";
  m += syms[rng() % 8];
  m += '|' + std::to_string(100 + rng() % 400) + '.' + std::to_string(rng() % 100);
  m += "|A" + std::to_string(rng() % 5000);
  m += '|' + std::to_string(rng() % 100);
  m += "|9:" + std::to_string(10 + i % 50) + ':' + std::to_string(10 + i % 50);
  m += "|Q|B@";
  return m;
}

struct Streams {
  std::string plain, compressed;
  size_t messages = 0;
  Streams() {
    std::mt19937 rng(42);
    std::string group;
    for (size_t i = 0; i < kMessages; ++i) {
      std::string m = MakeMessage(rng, i);
      plain += m;
      group += m;
      if ((i + 1) % kPerBlock == 0) {
        compressed += nbsim::CompressedBlock(group);
        group.clear();
      }
    }
    compressed += group;
    messages = kMessages;
  }
};

const Streams& Data() {
  static Streams s;
  return s;
}

size_t ReadFields(const char* p, size_t n) {
  FieldReader r(p, n);
  std::string_view tag, sym;
  double price;
  int64_t size, prevTime = 0, t;
  int32_t flags;
  char side, prevSide = 'B';
  r.ReadSpan(tag), r.ExpectSeparator();
  r.ReadSpan(sym), r.ExpectSeparator();
  r.ReadPrice(price), r.ExpectSeparator();
  r.ReadSizeUpdate(true, size, 0), r.ExpectSeparator();
  r.ReadFlags3Update(true, flags, 0), r.ExpectSeparator();
  r.ReadTimeUpdate(false, t, prevTime), r.ExpectSeparator();
  r.SkipField(), r.ExpectSeparator();
  r.ReadSideUpdate(true, true, side, prevSide);
  benchmark::DoNotOptimize(price);
  benchmark::DoNotOptimize(t);
  return r.Errors() == 0 ? 1 : 0;
}

void RunFramer(benchmark::State& state, const std::string& stream) {
  size_t total = 0;
  for (auto _ : state) {
    nbnet::ReceiveFramer framer(3 * 1024 * 1024);
    size_t ok = 0;
    auto extract = [&](const char* b, const char* e) -> size_t {
      nbnet::FrameCut c = nbnet::CutQuote(b, e);
      if (c.kind == nbnet::FrameCut::Text) ok += ReadFields(b, c.length);
      return c.kind == nbnet::FrameCut::Malformed ? nbnet::kMalformedFrame : c.used;
    };
    for (size_t off = 0; off < stream.size();) {
      size_t n = std::min({kRead, stream.size() - off, framer.Room()});
      std::memcpy(framer.WritePtr(), stream.data() + off, n);
      framer.Commit(n);
      off += n;
      framer.Cut(extract);
    }
    if (ok != Data().messages) state.SkipWithError("messages lost");
    total += ok;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().plain.size()));
  state.SetItemsProcessed(static_cast<int64_t>(total));
}

void BM_FramingAndFields_Plain(benchmark::State& state) { RunFramer(state, Data().plain); }
void BM_FramingAndFields_CompressedBlocks(benchmark::State& state) { RunFramer(state, Data().compressed); }

// Baseline: split the plain bytes at '@' with memchr, nothing else.
void BM_MemchrSplit_Plain(benchmark::State& state) {
  const std::string& s = Data().plain;
  size_t total = 0;
  for (auto _ : state) {
    size_t count = 0;
    const char* p = s.data();
    const char* e = p + s.size();
    while (const void* q = std::memchr(p, '@', static_cast<size_t>(e - p))) {
      ++count;
      p = static_cast<const char*>(q) + 1;
    }
    benchmark::DoNotOptimize(count);
    total += count;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
  state.SetItemsProcessed(static_cast<int64_t>(total));
}

}  // namespace

BENCHMARK(BM_MemchrSplit_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramingAndFields_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramingAndFields_CompressedBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
