// Framing and field reading of a recorded quote stream, with and without
// compressed blocks, against a plain memchr split of the same bytes and against the bound a
// hand-written reader reaches on it: memchr for every message and field end, std::from_chars
// for every number. Run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true for interleaved rounds.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "net/EasternTime.h"
#include "net/FieldReader.h"
#include "net/MessageFraming.h"
#include "net/ReceiveFramer.h"
#include "platform/core/Clock.h"
#include "sim/peers/StreamBuilders.h"

using nbnet::FieldReader;

namespace {

constexpr size_t kMessages = 200'000;
constexpr size_t kPerBlock = 200;
// Blocks are cut without regard to message ends, so a message can straddle two of them and the
// framer has to carry its beginning over.
constexpr size_t kRead = 64 * 1024;

// Builds one eight-field message, for example "Q|SPY|187.5|A1200|42|9:13:13|Q|B@" for i = 3. The
// digits after the point are not padded, so 5 gives 187.5 and not 187.05. Minute and second are
// the same number, from 10 to 59.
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
    // A fixed seed gives the same stream on every run of a build, so results can be compared
    // between runs.
    std::mt19937 rng(42);
    std::string group;
    for (size_t i = 0; i < kMessages; ++i) {
      std::string m = MakeMessage(rng, i);
      plain += m;
      group += m;
      // Every 200 messages become one block, 1,000 in all. The compressed stream therefore holds
      // exactly the messages of the plain one, and both must yield the same count.
      if ((i + 1) % kPerBlock == 0) {
        compressed += nbsim::CompressedBlock(group);
        group.clear();
      }
    }
    // Takes a last incomplete group uncompressed. The group is empty here, since 200,000 is a
    // multiple of 200.
    compressed += group;
    messages = kMessages;
  }
};

// Built on first use. The benchmarks first call it before their timed loops, so generation and
// compression are not measured.
const Streams& Data() {
  static Streams s;
  return s;
}

// Reads the fields strictly in wire order and answers 1 only if the reader recorded no error,
// which lets the caller add the results up as a count of good messages. The prior values handed to
// the update readers are the same for every message, so nothing carries over from one to the next.
size_t ReadFields(const char* p, size_t n, int64_t dayStart) {
  FieldReader r(p, n);
  r.SetDayStart(dayStart);
  std::string_view tag, sym;
  double price;
  int64_t size, prevTime = 0, t;
  int32_t flags;
  char side, prevSide = 'B';
  tag = r.ReadSpan(), r.ExpectSeparator();
  sym = r.ReadSpan(), r.ExpectSeparator();
  price = r.ReadPrice(), r.ExpectSeparator();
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
    // A new framer for each pass, so no leftover bytes reach the next one; its construction is
    // part of the measured time.
    nbnet::ReceiveFramer framer(3 * 1024 * 1024);
    nbnet::EasternDayCache days;
    int64_t dayStart = 0;
    size_t ok = 0;
    // Tells the framer how many bytes each cut consumed. Only text frames are parsed and counted;
    // a malformed one is reported through the sentinel instead of a length.
    auto extract = [&](const char* b, const char* e) -> size_t {
      nbnet::FrameCut c = nbnet::CutQuote(b, e);
      if (c.kind == nbnet::FrameCut::Text) ok += ReadFields(b, c.length, dayStart);
      return c.kind == nbnet::FrameCut::Malformed ? nbnet::kMalformedFrame : c.used;
    };
    for (size_t off = 0; off < stream.size();) {
      // The copy is bounded by the block size, by what is left of the stream and by the framer's
      // free room, so WritePtr is never overrun.
      size_t n = std::min({kRead, stream.size() - off, framer.Room()});
      std::memcpy(framer.WritePtr(), stream.data() + off, n);
      framer.Commit(n);
      off += n;
      // The day of the time fields: one clock read per received block.
      dayStart = days.DayStartAt(plat::UtcNowTicks());
      framer.Cut(extract);
    }
    if (ok != Data().messages) state.SkipWithError("messages lost");
    total += ok;
  }
  // Plain bytes are counted for the compressed stream too, so the two byte rates compare the same
  // decoded text and not the size on the wire.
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
    // The stream ends with '@', so after the last message the remaining length is zero, memchr
    // finds nothing and the loop ends.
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

// The same fields of every message as ReadFields takes them, with no checks beyond what
// from_chars does: the speed bound of field reading on this stream.
size_t BoundFields(const char* p, const char* e) {
  auto next = [&](std::string_view& f) {
    const char* bar = static_cast<const char*>(std::memchr(p, '|', static_cast<size_t>(e - p)));
    // The last field has no bar after it and runs to the end. From then on p stays at e, and
    // further calls give empty fields.
    if (!bar) bar = e;
    f = std::string_view(p, static_cast<size_t>(bar - p));
    p = bar < e ? bar + 1 : e;
  };
  std::string_view tag, sym, f;
  double price = 0;
  int64_t size = 0, h = 0, m = 0, sec = 0;
  int32_t flags = 0;
  next(tag);
  next(sym);
  next(f);
  std::from_chars(f.data(), f.data() + f.size(), price);
  next(f);
  // The size field has a leading 'A', at which from_chars would stop without a number: "A1200" has
  // to become "1200" first.
  if (!f.empty() && f[0] == 'A') f.remove_prefix(1);
  std::from_chars(f.data(), f.data() + f.size(), size);
  next(f);
  std::from_chars(f.data(), f.data() + f.size(), flags);
  next(f);
  const char* q = f.data();
  const char* fe = q + f.size();
  // The returned ptr stands on the ':' after the digits, and adding one moves to the next number.
  // "9:13:13" gives h = 9, m = 13 and sec = 13.
  q = std::from_chars(q, fe, h).ptr + 1;
  q = std::from_chars(q, fe, m).ptr + 1;
  std::from_chars(q, fe, sec);
  // The first call passes over the constant seventh field; the second takes the side.
  next(f);
  next(f);
  char side = f.empty() ? 'B' : f[0];
  // Seconds of the day in units of 100 ns: 9:13:13 is 33,193 seconds, so t is 331,930,000,000. No
  // day start is added here.
  int64_t t = ((h * 60 + m) * 60 + sec) * 10'000'000;
  benchmark::DoNotOptimize(price);
  benchmark::DoNotOptimize(t);
  benchmark::DoNotOptimize(size);
  benchmark::DoNotOptimize(flags);
  benchmark::DoNotOptimize(side);
  return tag.empty() || sym.empty() ? 0 : 1;
}

void BM_MemchrFromCharsBound_Plain(benchmark::State& state) {
  const std::string& s = Data().plain;
  size_t total = 0;
  for (auto _ : state) {
    size_t ok = 0;
    const char* p = s.data();
    const char* e = p + s.size();
    while (const void* q = std::memchr(p, '@', static_cast<size_t>(e - p))) {
      ok += BoundFields(p, static_cast<const char*>(q));
      p = static_cast<const char*>(q) + 1;
    }
    // Checks every pass against the generated count, so a skipped message marks the run as an
    // error.
    if (ok != Data().messages) state.SkipWithError("messages lost");
    total += ok;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
  state.SetItemsProcessed(static_cast<int64_t>(total));
}

}  // namespace

BENCHMARK(BM_MemchrFromCharsBound_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrSplit_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramingAndFields_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FramingAndFields_CompressedBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
