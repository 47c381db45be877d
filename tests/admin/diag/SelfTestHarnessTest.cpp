/*
 * Tests the self-test harness itself by building small case trees and comparing the exact report
 * lines. Cases report when they go out of scope and pass their outcome to the parent, so the inner
 * blocks decide when a summary is written. Time comes from a fake clock that moves only when a
 * test advances it, which makes durations exact.
 */
#include "admin/diag/SelfTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nbadmin::DurationText;
using nbadmin::RunSuites;
using nbadmin::SetSelfTestClock;
using nbadmin::SetSelfTestDebugLog;
using nbadmin::SetSelfTestMessageSink;
using nbadmin::SuiteEntry;
using nbadmin::UnitTest;
using nbadmin::parent_test_case;
using nbadmin::test_case;
using nbadmin::test_check;

namespace {

// Never reset between tests; that is harmless because cases report differences, not absolute
// times.
int64_t g_now = 1'000'000;
int64_t FakeClock() { return g_now; }

struct Lines {
  std::vector<std::string> lines;
  // The returned sink holds this object's address, so it must outlive each UnitTest using it and
  // must not move.
  UnitTest::Sink Sink() {
    return [this](const std::string& category, const std::string& text) { lines.push_back(category + ' ' + text); };
  }
};

class Harness : public ::testing::Test {
 protected:
  void SetUp() override { SetSelfTestClock(&FakeClock); }
  void TearDown() override { SetSelfTestClock(nullptr); }
  Lines out;
};

TEST(DurationText, Units) {
  // A unit is kept up to and including 1,000 and left just above it: 1,000,000,000 ns is still
  // milliseconds, one more is seconds. Values round to three decimals, so 2,345,678 ns gives
  // 2.346.
  const struct {
    int64_t ns;
    const char* text;
  } cases[] = {{0, "0 microseconds"},           {500, "0.5 microseconds"},       {1'000'000, "1,000 microseconds"},
               {2'345'678, "2.346 milliseconds"}, {1'000'000'000, "1,000 milliseconds"}, {1'000'000'001, "1 seconds"},
               {1'234'567'890'123, "1,234.568 seconds"}, {1'500, "1.5 microseconds"}};
  for (const auto& c : cases) EXPECT_EQ(DurationText(c.ns), c.text) << c.ns;
}

TEST_F(Harness, CaseTreesPropagateAndReport) {
  UnitTest root("R", 1, out.Sink());
  {
    test_case suite(root, "s");  // timed: 2,000 ns over four children
    test_check(suite, true, "quiet");  // a passing check writes nothing
    {
      // Reported as "case 1" because numbering starts at 0 and the "quiet" check took that place.
      test_case inner(suite, "", true);
      test_check(inner, false, "x");
      test_check(inner, false, "y");
      test_check(inner, false, "z");
    }
    { test_case undecided(suite, "", true); }
    test_check(suite, true, "");
    // Advanced while the suite is still open, so its closing line sees 2,000 ns; over four direct
    // children that is 0.5 microseconds each.
    g_now += 2'000;
  }
  EXPECT_EQ(root.status, parent_test_case::kFailed);
  // The suite counts one failed case, not three, since only direct children count; the undecided
  // one isn't a failure.
  const std::vector<std::string> expect = {
      "R / s / case 1 / x: failed",
      "R / s / case 1 / y: failed",
      "R / s / case 1 / z: failed",
      "R / s / case 1: 3 cases failed",
      "R / s: 1 cases failed, time = 2 microseconds, ave = 0.5 microseconds",
  };
  EXPECT_EQ(out.lines, expect);
}

TEST_F(Harness, TimedCaseWithoutChildrenHasNoAverage) {
  UnitTest root("R", 1, out.Sink());
  {
    test_case t(root, "t");
    g_now += 1'500;
  }
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0], "R / t: time = 1.5 microseconds");
  EXPECT_EQ(root.status, parent_test_case::kUndecided);
}

void Passes(test_case& t) { test_check(t, true, "p"); }
void Fails(test_case& t) { test_check(t, false, "f"); }
void Silent(test_case&) {}
// Fails in the fourth round only, so the report must find the index 3 by itself from unnamed
// cases.
void NumberedFailure(test_case& t) {
  for (int i = 0; i < 4; ++i) {
    test_case it(t, {}, true);
    test_check(it, i != 3, "fC32");
  }
}

TEST_F(Harness, RunnerClosingLines) {
  // The last line names the suites that didn't succeed, in order. A suite that checks nothing is
  // listed with the failures, and an empty list of suites fails too.
  const struct {
    std::vector<SuiteEntry> suites;
    const char* last;
    bool success;
  } runs[] = {
      {{{Passes, "a"}, {Passes, "b"}}, "R: success", true},
      {{{Passes, "a"}, {Fails, "b"}, {Silent, "c"}, {Fails, "d"}}, "R: b c d failed", false},
      {{{Silent, "a"}}, "R: a failed", false},  // an undecided root is no success
      {{}, "R: failed", false},
  };
  for (const auto& r : runs) {
    out.lines.clear();
    UnitTest root("R", 1, out.Sink());
    RunSuites(root, r.suites.data(), r.suites.size());
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ(out.lines.back(), r.last);
    EXPECT_EQ(root.status == parent_test_case::kSucceeded, r.success);
  }
}

TEST_F(Harness, ReportPathNamesUnnamedCasesByTheirOrder) {
  UnitTest root("CmdLine", 1, out.Sink());
  const SuiteEntry suites[] = {{NumberedFailure, "unicode_unit_test"}};
  RunSuites(root, suites, 1);
  ASSERT_GE(out.lines.size(), 2u);
  EXPECT_EQ(out.lines[0], "CmdLine / unicode_unit_test / case 3 / fC32: failed");
  EXPECT_EQ(out.lines[1], "CmdLine / unicode_unit_test / case 3: 1 cases failed");
}

TEST_F(Harness, ModesChooseWhereLinesGo) {
  std::vector<std::string> debug, messages;
  std::vector<uint32_t> colours;
  SetSelfTestDebugLog([&](const std::string& c, const std::string& t) { debug.push_back(c + ' ' + t); });
  SetSelfTestMessageSink([&](const std::string& line, uint32_t colour) {
    messages.push_back(line);
    colours.push_back(colour);
  });
  // One report per mode: in total two lines reach the debug log and one the message sink.
  for (int mode : {0, 1, 2}) {
    UnitTest root("M", mode);
    root.report("x", "t");
  }
  // Both sinks refer to local vectors, so they must be removed before the test returns.
  SetSelfTestDebugLog(nullptr);
  SetSelfTestMessageSink(nullptr);
  EXPECT_EQ(debug, (std::vector<std::string>{"M / x: t", "M / x: t"}));
  EXPECT_EQ(messages, std::vector<std::string>{"M / x: t"});
  EXPECT_EQ(colours, std::vector<uint32_t>{0x1000010});
}

}  // namespace
