#pragma once
// The self-test harness: a tree of cases whose end decides, reports and times it, a check
// primitive, the root that writes the report lines, and the two runner lists.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/SelfTests.h"

namespace nbadmin {

class parent_test_case {
 public:
  static constexpr int32_t kUndecided = 0;
  static constexpr int32_t kSucceeded = 1;
  static constexpr int32_t kFailed = 2;

  int32_t status = kUndecided;
  uint64_t cases = 0;   // child cases that have ended
  uint64_t failed = 0;  // child cases that ended failed

  virtual void report(std::string_view label, std::string text) = 0;

 protected:
  parent_test_case() = default;
  ~parent_test_case() = default;
};

// One case; its destructor ends it (reports, then counts itself in its parent).
class test_case : public parent_test_case {
 public:
  test_case(parent_test_case& parent, std::string_view name, bool untimed = false);
  ~test_case();
  test_case(const test_case&) = delete;
  test_case& operator=(const test_case&) = delete;

  void report(std::string_view label, std::string text) override;

  parent_test_case* parent;
  std::string name;
  int64_t start;  // steady-clock nanoseconds; 0: not timed
};

// An ended child case named by the label, succeeded or failed; returns ok.
bool test_check(parent_test_case& parent, bool ok, std::string_view label);

// The root of one run. Mode 0: report lines to the Messages window and the debug log;
// 1: the debug log only; other values: nowhere. A sink, when given, takes every line in
// place of those. The category is the path ("CmdLine / suite / case 3 / label:"), the line
// of a log or window is the category, one space and the text.
class UnitTest : public parent_test_case {
 public:
  using Sink = std::function<void(const std::string& category, const std::string& text)>;
  UnitTest(std::string name, int32_t mode, Sink sink = {});
  void report(std::string_view label, std::string text) override;

  std::string name;
  int32_t mode;

 private:
  Sink sink_;
};

using SuiteFunction = void (*)(test_case&);
struct SuiteEntry {
  SuiteFunction run;
  const char* name;
};

// Each suite under a timed case of its name; the closing line is "success" or the names of
// the suites that did not succeed followed by "failed".
void RunSuites(UnitTest& root, const SuiteEntry* suites, size_t count);
void RunCoreUnitTests(UnitTest& root);
void RunCalcUnitTests(UnitTest& root);
// The lists themselves (the order is the run order).
std::pair<const SuiteEntry*, size_t> CoreSuites();
std::pair<const SuiteEntry*, size_t> CalcSuites();

// "2.346 milliseconds": µs up to 1 ms, ms up to 1 s, seconds above; three decimals at most,
// thousands grouped with ",".
std::string DurationText(int64_t nanos);

// The steady clock of the cases (tests inject one; null restores the real clock).
using SelfTestClock = int64_t (*)();
void SetSelfTestClock(SelfTestClock clock);
int64_t SelfTestNow();

// Where mode-0 lines go besides the debug log (the Messages window, with its colour value).
using SelfTestMessageSink = std::function<void(const std::string& line, uint32_t colour)>;
void SetSelfTestMessageSink(SelfTestMessageSink sink);
// Where debug-log lines go when no sink is given (the application's debug log by default).
void SetSelfTestDebugLog(UnitTest::Sink sink);

// Both runner lists, the -t / -ts entries of the program.
nbapp::SelfTestRunners ProgramSelfTestRunners();

}  // namespace nbadmin
