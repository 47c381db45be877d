#pragma once
// For test programs whose cases make symbols, options and roots in the process-wide tables:
// each test starts with the tables of a fresh process, so that what it counts or expects to
// add does not depend on the tests that ran before it, in any order or repetition. Call once
// from a namespace-scope initialiser of the program.
#include <gtest/gtest.h>

#include "Business/orders/SymbolTablesReset.h"

namespace nbtest {

class FreshSymbolTablesEachTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { nborders::ClearSymbolTables(); }
};

inline bool InstallFreshSymbolTablesEachTest() {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshSymbolTablesEachTest);
  return true;
}

}  // namespace nbtest
