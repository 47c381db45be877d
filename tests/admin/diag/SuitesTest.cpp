#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "admin/diag/SelfTest.h"
#include "common/LocalTimeZone.h"
#include "runtime/AppRuntime.h"
#include "tests/support/NeedsFacility.h"

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::TimeZoneInfo;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;
using nbrt::AppRuntime;

using nbcommon::LoadTimeZone;
using nbcommon::LocalTimeZone;

using nbadmin::CalcSuites;
using nbadmin::CoreSuites;
using nbadmin::RunSuites;
using nbadmin::SuiteEntry;
using nbadmin::UnitTest;
using nbadmin::parent_test_case;

namespace {

struct Param {
  bool calc;
  size_t index;
};

std::vector<Param> AllSuites() {
  std::vector<Param> all;
  for (size_t i = 0; i < CoreSuites().second; ++i) all.push_back({false, i});
  // The calculation list's own two suites decide nothing; they have tests of their own.
  for (size_t i = 0; i < CalcSuites().second; ++i) {
    const std::string name = CalcSuites().first[i].name;
    if (name != "scratch_test" && name != "option_calc_test") all.push_back({true, i});
  }
  return all;
}

class EachSuite : public ::testing::TestWithParam<Param> {};

TEST_P(EachSuite, SucceedsUnderASilentRoot) {
  AppRuntime::AppGroup();
  const auto [list, n] = GetParam().calc ? CalcSuites() : CoreSuites();
  const SuiteEntry& suite = list[GetParam().index];
  std::vector<std::string> lines;
  UnitTest root("Test", 1, [&](const std::string& c, const std::string& t) { lines.push_back(c + ' ' + t); });
  RunSuites(root, &suite, 1);
  EXPECT_EQ(root.status, parent_test_case::kSucceeded) << suite.name;
  for (const auto& l : lines) EXPECT_EQ(l.find("failed"), std::string::npos) << l;
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Test: success");
}

std::string SuiteName(const ::testing::TestParamInfo<Param>& info) {
  const auto lists = info.param.calc ? CalcSuites() : CoreSuites();
  return std::string(info.param.calc ? "calc_" : "core_") + lists.first[info.param.index].name;
}

INSTANTIATE_TEST_SUITE_P(Lists, EachSuite, ::testing::ValuesIn(AllSuites()), SuiteName);

// The time-zone suite compares the local times with the C library's. With TZ naming a zone
// whose file is missing both sides fall back to UTC and agree without testing anything:
// the file must be there, and both must give its offsets in winter and in summer.
TEST(LocalZone, tztime_TheZoneOfTzIsRead) {
  const char* tz = std::getenv("TZ");
  if (tz != nullptr && std::string(tz).find('/') != std::string::npos) {
    const std::string file = std::string("/usr/share/zoneinfo/") + (*tz == ':' ? tz + 1 : tz);
    NB_NEED(std::filesystem::exists(file), "no zone file " << file);
    TimeZoneInfo named = UtcTimeZone();
    ASSERT_TRUE(LoadTimeZone(tz, named)) << tz;
  }
  for (const int month : {1, 7}) {
    const int64_t utc = DaysFromCivil(2024, month, 15) * kTicksPerDay;
    const time_t seconds = static_cast<time_t>(utc / 10'000'000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    EXPECT_EQ(ConvertTime(utc, UtcTimeZone(), LocalTimeZone()) - utc, int64_t{tm.tm_gmtoff} * 10'000'000)
        << "month " << month;
  }
}

// The run order is the order of the closing line's names: the order ticket reader's suite runs
// before the byte round trip in both lists.
TEST(SuiteLists, RunInTheirOrder) {
  const struct {
    std::pair<const SuiteEntry*, size_t> list;
    std::vector<std::string> names;
  } lists[] = {
      {CoreSuites(),
       {"unicode_unit_test", "replace_unit_test", "deserializeinttest", "stringtointtest", "stringtofptest",
        "tztime_test", "tztimeformat_unittest", "log2ceil_test", "log10ceil_test", "algebra_test",
        "algebra_pattern_match", "executor_format_test", "aligned_allocation_test", "test_rect_region",
        "test_border_region", "test_solve", "fib_test", "ssl_test", "base64_test", "json_parse_test",
        "binary_unit_test"}},
      {CalcSuites(), {"scratch_test", "option_calc_test", "base64_test", "json_parse_test", "binary_unit_test"}},
  };
  for (const auto& l : lists) {
    std::vector<std::string> names;
    for (size_t i = 0; i < l.list.second; ++i) names.push_back(l.list.first[i].name);
    EXPECT_EQ(names, l.names);
  }
}

}  // namespace
