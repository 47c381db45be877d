/*
 * Runs named suites as a tree of scoped cases and writes failures and timings to the message sink
 * and the debug log. A case passes its result to its parent when it is destroyed, so it must end
 * before the parent's status is read. Report text climbs the same tree, each level putting its
 * name in front, until UnitTest::report writes it out. The clock and the two sinks are shared by
 * the whole process; the clock is atomic and one mutex guards both sinks.
 */
#include "admin/diag/SelfTest.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>
#include <sstream>

#include "Business/Application.h"
#include "runtime/NumberText.h"

using nbrt::PutGroupedDigits;
using nbbusiness::AppDebugLog;

namespace nbadmin {

namespace {

// Null means the steady clock.
std::atomic<SelfTestClock> g_clock{nullptr};
std::mutex g_sinkMutex;
SelfTestMessageSink g_messageSink;
UnitTest::Sink g_debugLog;

constexpr uint32_t kReportColour = 0x1000010;

// value in thousandths of a unit, written with up to three decimals and grouped thousands.
std::string Thousandths(uint64_t v) {
  // 1234500 gives the whole part "1,234" and the fraction 500, written as "500" and cut to "5", so
  // the text is "1,234.5".
  const uint64_t whole = v / 1000;
  char digits[32], text[48];
  const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
  std::string grouped(text, PutGroupedDigits(text, {digits, static_cast<size_t>(end - digits)}, ','));
  unsigned frac = static_cast<unsigned>(v % 1000);
  // A zero fraction is skipped, which also makes sure the loop that strips zeros meets another
  // digit.
  if (frac) {
    char digits[4] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10), 0};
    std::string f = digits;
    while (f.back() == '0') f.pop_back();
    grouped += '.' + f;
  }
  return grouped;
}

uint64_t RoundedDiv(uint64_t a, uint64_t b) { return (a + b / 2) / b; }

}  // namespace

std::string DurationText(int64_t nanos) {
  // A negative duration counts as zero. Limits belong to the smaller unit: 1000000 ns is "1,000
  // microseconds", while 1234567890 ns rounds to 1235 thousandths, "1.235 seconds".
  const uint64_t ns = nanos < 0 ? 0 : static_cast<uint64_t>(nanos);
  if (ns <= 1'000'000) return Thousandths(ns) + " microseconds";
  if (ns <= 1'000'000'000) return Thousandths(RoundedDiv(ns, 1'000)) + " milliseconds";
  return Thousandths(RoundedDiv(ns, 1'000'000)) + " seconds";
}

void SetSelfTestClock(SelfTestClock clock) { g_clock.store(clock); }

int64_t SelfTestNow() {
  // Loaded once, so a change from another thread cannot make the pointer null between the test and
  // the call.
  if (SelfTestClock c = g_clock.load()) return c();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SetSelfTestMessageSink(SelfTestMessageSink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_messageSink = std::move(sink);
}

void SetSelfTestDebugLog(UnitTest::Sink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_debugLog = std::move(sink);
}

// The case keeps a pointer to its parent, which must outlive it. A start of 0 marks an untimed
// case.
test_case::test_case(parent_test_case& p, std::string_view n, bool untimed)
    : parent(&p), name(n), start(untimed ? 0 : SelfTestNow()) {}

test_case::~test_case() {
  std::string timing;
  if (start != 0) {
    const int64_t elapsed = SelfTestNow() - start;
    timing = "time = " + DurationText(elapsed);
    // The average is over direct children: 2000000 ns with 4 cases gives "time = 2 milliseconds,
    // ave = 500 microseconds".
    if (cases != 0) timing += ", ave = " + DurationText(elapsed / static_cast<int64_t>(cases));
  }
  std::string word;
  if (status == kSucceeded) {
    word = "succeeded";
  } else if (status == kFailed) {
    word = failed != 0 ? std::to_string(failed) + " cases failed" : "failed";
  }
  // An untimed case that passes writes nothing, which keeps thousands of passing checks silent.
  if (!timing.empty() || status == kFailed) {
    std::string text = word.empty() ? timing : timing.empty() ? word : word + ", " + timing;
    report({}, std::move(text));
  }
  // Counted after the report, because a nameless case takes its number from this counter. A
  // failure in the parent is kept: success replaces only the undecided state.
  ++parent->cases;
  if (status == kFailed) {
    ++parent->failed;
    parent->status = kFailed;
  } else if (status == kSucceeded && parent->status == kUndecided) {
    parent->status = kSucceeded;
  }
}

void test_case::report(std::string_view label, std::string text) {
  std::string path = name.empty() ? "case " + std::to_string(parent->cases) : name;
  if (!label.empty()) {
    path += " / ";
    path += label;
  }
  parent->report(path, std::move(text));
}

bool test_check(parent_test_case& parent, bool ok, std::string_view label) {
  // The check is destroyed on return, so the parent's counts and status are up to date when the
  // caller sees the result.
  test_case check(parent, label, true);
  check.status = ok ? parent_test_case::kSucceeded : parent_test_case::kFailed;
  return ok;
}

UnitTest::UnitTest(std::string n, int32_t m, Sink sink) : name(std::move(n)), mode(m), sink_(std::move(sink)) {}

void UnitTest::report(std::string_view label, std::string text) {
  // Modes other than 0 and 1 write nothing; of these two, only 0 also sends to the message sink.
  if (mode != 0 && mode != 1) return;
  std::string prefix = name;
  if (!label.empty()) {
    prefix += " / ";
    prefix += label;
  }
  prefix += ':';
  // The log line puts one space between category and text.
  if (sink_) {
    sink_(prefix, text);
    return;
  }
  UnitTest::Sink debugLog;
  SelfTestMessageSink messages;
  {
    // The sinks are copied under the lock and called after its release, so a sink may itself set a
    // new one without deadlock.
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    debugLog = g_debugLog;
    messages = g_messageSink;
  }
  if (mode == 0 && messages) messages(prefix + ' ' + text, kReportColour);
  if (debugLog) {
    debugLog(prefix, text);
  } else {
    AppDebugLog(prefix, text);
  }
}

void RunSuites(UnitTest& root, const SuiteEntry* suites, size_t count) {
  std::ostringstream notSucceeded;
  for (size_t i = 0; i < count; ++i) {
    test_case suite(root, suites[i].name);
    suites[i].run(suite);
    // Read while the suite still exists; its destructor then updates root at the end of each pass,
    // before root's status is read below.
    if (suite.status != parent_test_case::kSucceeded) notSucceeded << suites[i].name << ' ';
  }
  if (root.status == parent_test_case::kSucceeded) {
    root.report({}, "success");
  } else {
    notSucceeded << "failed";
    root.report({}, notSucceeded.str());
  }
}

void RunCoreUnitTests(UnitTest& root) {
  auto [list, n] = CoreSuites();
  RunSuites(root, list, n);
}

void RunCalcUnitTests(UnitTest& root) {
  auto [list, n] = CalcSuites();
  RunSuites(root, list, n);
}

}  // namespace nbadmin
