#pragma once
// For test programs whose windows join the test program's window groups (TestGroups): the main thread is
// the application thread before any test (the group manager binds its calls to the strand of
// the thread that first makes it), and each test starts with the groups of a fresh process.
// Without that a test saw what an earlier one left: group 0's symbol, the focus group, an
// activation still pending. Call once from a namespace-scope initialiser of the program.
#include <gtest/gtest.h>

#include "runtime/AppRuntime.h"
#include "tests/support/TestGroups.h"

namespace nbtest {

class FreshGroupsEachTest : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest&) override { nbrt::AppRuntime::AttachMainThread(); }
  void OnTestStart(const testing::TestInfo&) override { TestGroups().Reset(); }
};

inline bool InstallFreshGroupsEachTest() {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshGroupsEachTest);
  return true;
}

}  // namespace nbtest
