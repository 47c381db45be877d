#pragma once
// A bounded, deterministic mutation run of a fuzz body over its corpus, for the test suite
// (the libFuzzer targets need a fuzzing build; this runs in every build). Each run takes a
// corpus file, applies a few random edits (flips, random bytes, inserts, deletes, repeats,
// splices with another file, cuts) and hands the result to the body. The same seed gives the
// same inputs. A crash writes the input that caused it to nb-fuzz-crash-<name> in the
// temporary folder and says so on standard error: put it in the corpus, and the corpus
// replay keeps it as a test.
// Each run ends with one line of figures on standard output (scripts/fuzz-figures reads it):
// the inputs tried, those after which the test had a new failure (a loss, where the body
// checks one), the slowest input and the inputs slower than a bound (NB_MUTATIONS_SLOW_MS,
// 1,000 ms). NB_MUTATIONS_ONLY=<name> runs that run alone and passes over the others.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace nbtest {

namespace mutation_detail {

inline std::vector<uint8_t>& Current() {
  static std::vector<uint8_t> input;
  return input;
}
inline char* CrashPath() {
  static char path[512];
  return path;
}

inline void OnCrash(int sig) {
  // Only async-signal-safe calls: the input as it stands goes to the file named beforehand.
  const int fd = ::open(CrashPath(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    const std::vector<uint8_t>& in = Current();
    ssize_t ignored = ::write(fd, in.data(), in.size());
    (void)ignored;
    ::close(fd);
  }
  const char note[] = "fuzz body crashed; its input is in ";
  ssize_t ignored = ::write(2, note, sizeof note - 1);
  ignored = ::write(2, CrashPath(), std::strlen(CrashPath()));
  ignored = ::write(2, "\n", 1);
  (void)ignored;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

inline void Mutate(std::vector<uint8_t>& in, const std::vector<std::vector<uint8_t>>& corpus, std::mt19937& rng,
                   size_t maxSize) {
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  static const uint8_t kInteresting[] = {0, 1, 0x7f, 0x80, 0xff, '|', ',', ';', '\n', '\r', '"', '<', '>', '@', '~',
                                         '=', '\\', ' ', '0', '9', '-', '.', 0x1f, 0xc3, 0xa9};
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits; ++e) {
    switch (rng() % 8) {
      case 0:  // flip a bit
        if (!in.empty()) in[pick(in.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // an interesting byte
        if (!in.empty()) in[pick(in.size())] = kInteresting[pick(sizeof kInteresting)];
        break;
      case 2:  // random bytes inserted
      {
        std::vector<uint8_t> bytes(1 + pick(8));
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        in.insert(in.begin() + static_cast<std::ptrdiff_t>(pick(in.size() + 1)), bytes.begin(), bytes.end());
        break;
      }
      case 3:  // a range deleted
        if (!in.empty()) {
          const size_t at = pick(in.size()), n = 1 + pick(std::min<size_t>(in.size() - at, 64));
          in.erase(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        break;
      case 4:  // a range repeated
        if (!in.empty()) {
          const size_t at = pick(in.size()), n = 1 + pick(std::min<size_t>(in.size() - at, 256));
          const std::vector<uint8_t> copy(in.begin() + static_cast<std::ptrdiff_t>(at),
                                          in.begin() + static_cast<std::ptrdiff_t>(at + n));
          const int times = 1 + static_cast<int>(rng() % 16);
          for (int t = 0; t < times && in.size() + copy.size() <= maxSize; ++t)
            in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), copy.begin(), copy.end());
        }
        break;
      case 5:  // spliced with another corpus file
      {
        const std::vector<uint8_t>& other = corpus[pick(corpus.size())];
        if (other.empty()) break;
        const size_t from = pick(other.size()), n = 1 + pick(other.size() - from);
        in.insert(in.begin() + static_cast<std::ptrdiff_t>(pick(in.size() + 1)),
                  other.begin() + static_cast<std::ptrdiff_t>(from),
                  other.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      case 6:  // cut short
        if (!in.empty()) in.resize(pick(in.size()));
        break;
      default:  // a digit run made large
        if (!in.empty()) {
          const size_t at = pick(in.size());
          const std::string big = rng() % 2 ? "99999999999999999999" : "-2147483649";
          in.insert(in.begin() + static_cast<std::ptrdiff_t>(at), big.begin(), big.end());
        }
        break;
    }
  }
  if (in.size() > maxSize) in.resize(maxSize);
}

}  // namespace mutation_detail

// Runs body over `runs` mutated inputs made from the files of `dir`, with the seed given.
template <class Body>
void RunMutations(const std::string& name, const std::filesystem::path& dir, int runs, uint32_t seed, Body body,
                  size_t maxSize = 64 * 1024) {
  namespace fs = std::filesystem;
  if (const char* only = std::getenv("NB_MUTATIONS_ONLY"); only && name != only) return;
  ASSERT_TRUE(fs::is_directory(dir)) << dir;
  std::vector<std::vector<uint8_t>> corpus;
  for (auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream f(e.path(), std::ios::binary);
    corpus.emplace_back((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(corpus.empty()) << dir;
  const std::string path = (fs::temp_directory_path() / ("nb-fuzz-crash-" + name)).string();
  std::strncpy(mutation_detail::CrashPath(), path.c_str(), 511);
  using Handler = void (*)(int);
  const int signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
  Handler old[std::size(signals)];
  for (size_t i = 0; i < std::size(signals); ++i) old[i] = std::signal(signals[i], mutation_detail::OnCrash);
  using Clock = std::chrono::steady_clock;
  const char* slowText = std::getenv("NB_MUTATIONS_SLOW_MS");
  const double slowMs = slowText && std::atof(slowText) > 0 ? std::atof(slowText) : 1000.0;
  const ::testing::TestResult* result =
      ::testing::UnitTest::GetInstance()->current_test_info()
          ? ::testing::UnitTest::GetInstance()->current_test_info()->result()
          : nullptr;
  auto failures = [result] {
    int n = 0;
    for (int i = 0; result && i < result->total_part_count(); ++i) n += result->GetTestPartResult(i).failed();
    return n;
  };
  int failed = failures(), lost = 0, slow = 0;
  double slowest = 0;
  std::mt19937 rng(seed);
  std::vector<uint8_t>& in = mutation_detail::Current();
  for (int run = 0; run < runs; ++run) {
    in = corpus[rng() % corpus.size()];
    mutation_detail::Mutate(in, corpus, rng, maxSize);
    const std::vector<uint8_t> handed = in;  // the body may not change what the crash file keeps
    const Clock::time_point start = Clock::now();
    body(handed.data(), handed.size());
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    slowest = std::max(slowest, ms);
    slow += ms > slowMs;
    if (result && result->total_part_count() > 0) {
      const int now = failures();
      lost += now > failed;
      failed = now;
    }
  }
  for (size_t i = 0; i < std::size(signals); ++i) std::signal(signals[i], old[i]);
  std::printf("mutations %s: inputs %d, failed %d, slowest %.3f ms, over %.0f ms %d\n", name.c_str(), runs, lost,
              slowest, slowMs, slow);
  std::fflush(stdout);
}

}  // namespace nbtest
