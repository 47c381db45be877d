// Text-to-integer against std::from_chars; base64 and Unicode conversion throughput; case
// dispatch against a virtual call and std::visit over 8 cases; log entries from 4 writers.
#include <benchmark/benchmark.h>

#include <charconv>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "Business/LogSession.h"
#include "common/Codecs.h"
#include "common/NbAdt.h"
#include "common/StringToInt.h"
#include "common/UnicodeConvert.h"
#include "runtime/AppRuntime.h"
#include "runtime/ContextPort.h"
#include "runtime/Strand.h"

using nbrt::Strand;
using nbbusiness::LogFile;
using nbbusiness::LogSession;
using nbrt::AppRuntime;

using nbcommon::AppendBase64;
using nbcommon::AppendBase64Decoded;
using nbcommon::StringToInt;
using nbcommon::Utf16ToUtf8Buffer;
using nbcommon::Utf32ToUtf16String;
using nbcommon::Utf32ToUtf8String;
using nbcommon::Utf8ToUtf32String;
namespace nb_adt = nbcommon::nb_adt;

namespace {

// The fixed seed gives both parsers the same texts in each run. Casting the unsigned draw to
// int64_t makes about half of them negative, so the sign path is exercised too.
std::vector<std::string> Numbers() {
  std::mt19937_64 g(509368967);
  std::vector<std::string> v;
  for (int i = 0; i < 1024; ++i) v.push_back(std::to_string(static_cast<int64_t>(g())));
  return v;
}

void BM_StringToInt(benchmark::State& state) {
  const auto numbers = Numbers();
  size_t i = 0;
  for (auto _ : state) {
    // There are 1,024 texts, a power of two, so masking with 1023 wraps the index without a
    // division: 1024 becomes 0 again.
    benchmark::DoNotOptimize(StringToInt<int64_t>(std::string_view(numbers[i++ & 1023])));
  }
}
BENCHMARK(BM_StringToInt);

void BM_FromChars(benchmark::State& state) {
  const auto numbers = Numbers();
  size_t i = 0;
  for (auto _ : state) {
    const std::string& s = numbers[i++ & 1023];
    int64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_FromChars);

std::string RandomBytes(size_t n) {
  std::mt19937_64 g(509368967);
  std::string s(n, '\0');
  // Keeps the low eight bits of each draw, so zero bytes can occur and the length must come from
  // size().
  for (auto& c : s) c = static_cast<char>(g());
  return s;
}

void BM_Base64Encode(benchmark::State& state) {
  const std::string bytes = RandomBytes(64 * 1024);
  std::string out;
  for (auto _ : state) {
    // Clearing keeps the string's capacity, so later passes measure encoding rather than buffer
    // growth.
    out.clear();
    AppendBase64(out, bytes);
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput is counted in raw input bytes, 65,536 per pass.
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_Base64Encode);

void BM_Base64Decode(benchmark::State& state) {
  std::string text;
  AppendBase64(text, RandomBytes(64 * 1024));
  std::string out;
  for (auto _ : state) {
    out.clear();
    AppendBase64Decoded(out, text);
    benchmark::DoNotOptimize(out.data());
  }
  // Counted in encoded characters, about a third more than the decoded bytes, so this rate is not
  // in the same unit as the encoder's.
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Base64Decode);

std::u32string RandomText(size_t n) {
  std::mt19937_64 g(509368967);
  // The range starts at 1, so no NUL occurs. About 94% of the code points lie above 0xFFFF, so the
  // text is mostly four-byte UTF-8 and UTF-16 surrogate pairs.
  std::uniform_int_distribution<uint32_t> cp(1, 0x10FFFF);
  std::u32string u;
  while (u.size() < n) {
    const char32_t c = cp(g);
    // Surrogate values are not valid characters on their own. They are dropped and drawn again, so
    // the result still has exactly n code points.
    if (c < 0xD800 || c > 0xDFFF) u += c;
  }
  return u;
}

void BM_Utf8ToUtf32(benchmark::State& state) {
  const std::string text = Utf32ToUtf8String(RandomText(16 * 1024));
  // A new string is built in each pass, so its allocation is part of the measured time.
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToUtf32String(text).size());
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Utf8ToUtf32);

void BM_Utf16ToUtf8Buffer(benchmark::State& state) {
  const std::u16string text = Utf32ToUtf16String(RandomText(16 * 1024));
  // Three bytes per unit is the worst case: a single unit needs at most three, and a surrogate
  // pair needs four for two units.
  std::vector<char> out(text.size() * 3);
  for (auto _ : state) {
    char* cur = out.data();
    Utf16ToUtf8Buffer(text.data(), text.data() + text.size(), cur, out.data() + out.size());
    benchmark::DoNotOptimize(cur);
  }
  // UTF-16 units are two bytes each, hence the factor 2.
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_Utf16ToUtf8Buffer);

// Eight cases three ways.
struct Root : nb_adt::algebra<Root> {
  // Needed because Objects deletes the cases through unique_ptr<Root>.
  virtual ~Root() = default;
  virtual int Value() const = 0;
};
template <int N>
struct Case : Root, nb_adt::algebra_case<Root, Case<N>> {
  // Gives 1, 4, 7 up to 22 for N from 0 to 7, the same values that the lambdas in BM_AdtMatch8
  // return and Plain stores.
  int Value() const override { return N * 3 + 1; }
};
template <int N>
struct Plain {
  int v = N * 3 + 1;
};
using Visitable = std::variant<Plain<0>, Plain<1>, Plain<2>, Plain<3>, Plain<4>, Plain<5>, Plain<6>, Plain<7>>;

// The cases come in a random but repeatable order. BM_StdVisit8 uses the same generator, seed and
// switch, so it walks the same sequence; a change here has to be made there too.
std::vector<std::unique_ptr<Root>> Objects() {
  std::vector<std::unique_ptr<Root>> v;
  std::mt19937 g(509368967);
  for (int i = 0; i < 1024; ++i) {
    switch (g() % 8) {
      case 0: v.push_back(std::make_unique<Case<0>>()); break;
      case 1: v.push_back(std::make_unique<Case<1>>()); break;
      case 2: v.push_back(std::make_unique<Case<2>>()); break;
      case 3: v.push_back(std::make_unique<Case<3>>()); break;
      case 4: v.push_back(std::make_unique<Case<4>>()); break;
      case 5: v.push_back(std::make_unique<Case<5>>()); break;
      case 6: v.push_back(std::make_unique<Case<6>>()); break;
      default: v.push_back(std::make_unique<Case<7>>()); break;
    }
  }
  return v;
}

void BM_AdtMatch8(benchmark::State& state) {
  const auto objects = Objects();
  size_t i = 0;
  for (auto _ : state) {
    Root* r = objects[i++ & 1023].get();
    // One lambda per case, each returning a constant, so the time is that of finding the case and
    // not of reading the object.
    benchmark::DoNotOptimize(nb_adt::match(
        r, [](Case<0>*) { return 1; }, [](Case<1>*) { return 4; }, [](Case<2>*) { return 7; },
        [](Case<3>*) { return 10; }, [](Case<4>*) { return 13; }, [](Case<5>*) { return 16; },
        [](Case<6>*) { return 19; }, [](Case<7>*) { return 22; }));
  }
}
BENCHMARK(BM_AdtMatch8);

void BM_VirtualCall8(benchmark::State& state) {
  const auto objects = Objects();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(objects[i++ & 1023]->Value());
}
BENCHMARK(BM_VirtualCall8);

void BM_StdVisit8(benchmark::State& state) {
  // The variants lie side by side in the vector, while Objects holds pointers to separate heap
  // objects, so this variant also saves a pointer hop per access.
  std::vector<Visitable> values;
  std::mt19937 g(509368967);
  for (int i = 0; i < 1024; ++i) {
    switch (g() % 8) {
      case 0: values.emplace_back(Plain<0>{}); break;
      case 1: values.emplace_back(Plain<1>{}); break;
      case 2: values.emplace_back(Plain<2>{}); break;
      case 3: values.emplace_back(Plain<3>{}); break;
      case 4: values.emplace_back(Plain<4>{}); break;
      case 5: values.emplace_back(Plain<5>{}); break;
      case 6: values.emplace_back(Plain<6>{}); break;
      default: values.emplace_back(Plain<7>{}); break;
    }
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::visit([](const auto& p) { return p.v; }, values[i++ & 1023]));
  }
}
BENCHMARK(BM_StdVisit8);

// Four writers log into one file; the caller's cost per entry, and entries written per
// second including the wait for the strand to finish.
void BM_LogEntries4Writers(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "nb_log_bench";
  std::filesystem::create_directories(dir);
  constexpr int kPerWriter = 20000;
  double callerNs = 0;
  for (auto _ : state) {
    auto session = std::make_unique<LogSession>(Strand::Create(AppRuntime::DefaultPort()));
    auto file = session->GetLogFile("bench", dir / "bench.log");
    std::vector<std::thread> writers;
    std::vector<double> ns(4);
    for (int w = 0; w < 4; ++w) {
      // The index w is captured by value because the loop changes it while earlier threads are
      // already running.
      writers.emplace_back([&, w] {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerWriter; ++i) file->OnLogMessage("BENCH", "entry text of a typical length, 42");
        // Each writer fills its own slot, so no lock is needed; the slots are read only after the
        // joins.
        ns[w] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      });
    }
    for (auto& t : writers) t.join();
    // Inside the timed loop on purpose: without it the rate would cover only handing the entries
    // over, not finishing them.
    session->Drain();
    // Adds the mean over the four writers: if each took 4,000,000 ns for 20,000 entries, each adds
    // 50 and the pass adds 200 ns.
    for (double v : ns) callerNs += v / kPerWriter / 4;
    session.reset();
    std::filesystem::remove(dir / "bench.log");
  }
  state.SetItemsProcessed(state.iterations() * 4 * kPerWriter);
  state.counters["caller_ns_per_entry"] = callerNs / static_cast<double>(state.iterations());
}
// The work runs on other threads, which the main thread's processor time would miss, so wall time
// is used.
BENCHMARK(BM_LogEntries4Writers)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: every writer formats and writes its own line under one mutex, synchronously.
void BM_LogDirectWrite4Writers(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "nb_log_bench";
  std::filesystem::create_directories(dir);
  constexpr int kPerWriter = 20000;
  double callerNs = 0;
  for (auto _ : state) {
    const int fd = ::open((dir / "direct.log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    std::mutex m;
    std::vector<std::thread> writers;
    std::vector<double> ns(4);
    for (int w = 0; w < 4; ++w) {
      writers.emplace_back([&, w] {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerWriter; ++i) {
          // Formatted before the lock is taken, so the mutex covers only the write and the writers
          // can format in parallel.
          const std::string line = LogFile::FormatLine(0, "BENCH", "entry text of a typical length, 42") + "\r\n";
          std::lock_guard<std::mutex> g(m);
          if (::write(fd, line.data(), line.size()) < 0) break;
        }
        // Includes the time spent waiting for the mutex, which is part of the caller's cost in
        // this scheme.
        ns[w] = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      });
    }
    for (auto& t : writers) t.join();
    ::close(fd);
    for (double v : ns) callerNs += v / kPerWriter / 4;
    // The file is opened for appending, so removing it lets each pass start with an empty one.
    std::filesystem::remove(dir / "direct.log");
  }
  state.SetItemsProcessed(state.iterations() * 4 * kPerWriter);
  state.counters["caller_ns_per_entry"] = callerNs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LogDirectWrite4Writers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
