/*
 * Checks that json_parse_test is registered in both suite lists, then runs it directly under a
 * test_case and reads its counters and the first line it reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/diag/SelfTestSuites.h"

using nbadmin::CalcSuites;
using nbadmin::CoreSuites;
using nbadmin::UnitTest;
using nbadmin::json_parse_test;
using nbadmin::parent_test_case;
using nbadmin::test_case;

namespace {

// The ticket suite is in both lists, and passes its 25 named checks over the built-in sample.
TEST(JsonParseSuite, PassesItsChecksInBothLists) {
  for (const auto& lists : {CoreSuites(), CalcSuites()}) {
    bool found = false;
    for (size_t i = 0; i < lists.second; ++i) found |= std::string(lists.first[i].name) == "json_parse_test";
    EXPECT_TRUE(found);
  }
  std::vector<std::string> lines;
  UnitTest root("T", 1, [&](const std::string& c, const std::string& t) { lines.push_back(c + ' ' + t); });
  {
    test_case c(root, "json_parse_test");
    json_parse_test(c);
    EXPECT_EQ(c.cases, 25u);
    EXPECT_EQ(c.failed, 0u);
    // Set before the scope closes: the lines are read after c is gone, and the first of them must
    // name the outcome.
    c.status = c.failed ? parent_test_case::kFailed : parent_test_case::kSucceeded;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("json_parse_test: succeeded"), std::string::npos) << lines.front();
}

}  // namespace
