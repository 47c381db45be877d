#include "net/TraceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "net/EasternTime.h"
#include "tests/support/SeededTimeZones.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  TempDir() {
    path = fs::temp_directory_path() / ("nbtrace_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    fs::remove_all(path);
    nbnet::TraceSwitches::received = false;
    nbnet::TraceSwitches::sent = false;
  }
  fs::path path;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(TraceFilesTest, NamesAreSanitisedAndStayInTheFolder) {
  EXPECT_EQ(nbnet::TraceFileName(false, "trader1", "Quote", 3), "tracercvd_trader1Quote_3.txt");
  EXPECT_EQ(nbnet::TraceFileName(true, "../../etc/x", "Quote", 1), "tracesent_.._.._etc_xQuote_1.txt");
  EXPECT_EQ(nbnet::TraceFileName(true, "a b\\c\n", "Q", 2), "tracesent_a_b_c_Q_2.txt");
  // A login name longer than a file name may be still names a file the system takes.
  const std::string longest = nbnet::TraceFileName(true, std::string(300, 'u'), "Quote", UINT64_MAX);
  EXPECT_LE(longest.size(), 255u);
  EXPECT_NE(longest, nbnet::TraceFileName(true, std::string(300, 'u') + "v", "Quote", UINT64_MAX));
  nbnet::TraceFiles t("/data/Nimbrel", "../evil", "Quote", 4);
  fs::path p = t.PathFor(false);
  EXPECT_EQ(p.parent_path(), fs::path("/data/Nimbrel"));
}

// Stamps in Eastern time by the rules of their year (2006: daylight time from 2 April to
// 29 October; 2007: from 11 March to 4 November).
TEST(TraceFilesTest, StampsFollowTheRulesOfEachYear) {
  LoadSeededTimeZones();
  struct Case {
    int y;
    unsigned mo, d;
    int h, mi;  // UTC
    const char* stamp;
  } cases[] = {
      {2006, 3, 20, 13, 30, "060320_08:30:00.000"},  {2006, 4, 2, 7, 0, "060402_03:00:00.000"},
      {2006, 10, 29, 6, 0, "061029_01:00:00.000"},   {2006, 11, 2, 4, 30, "061101_23:30:00.000"},
      {2007, 3, 20, 13, 30, "070320_09:30:00.000"},  {2007, 11, 2, 4, 30, "071102_00:30:00.000"},
  };
  for (const auto& c : cases) {
    const int64_t utc = nbnet::DaysFromCivil(c.y, c.mo, c.d) * nbnet::kTicksPerDay + (c.h * 60 + c.mi) * 600'000'000LL;
    EXPECT_EQ(nbnet::TraceTimeStamp(utc), c.stamp);
  }
}

TEST(TraceFilesTest, OnlySwitchedOnDirectionsAreWritten) {
  TempDir dir;
  nbnet::TraceSwitches::sent = true;
  nbnet::TraceSwitches::received = false;
  {
    nbnet::TraceFiles t(dir.path.string(), "trader1", "Quote", 3);
    // 2024-03-15 13:30:00.125 UTC is 09:30:00.125 in New York.
    int64_t ts = nbnet::DaysFromCivil(2024, 3, 15) * nbnet::kTicksPerDay + 486'000'000'000 + 1'250'000;
    t.TraceMessage("L|x@", true, ts, "quotes.example", 5000);
    t.TraceMessage("Q|y@", false, ts, "quotes.example", 5000);
  }
  EXPECT_TRUE(fs::exists(dir.path / "tracesent_trader1Quote_3.txt"));
  EXPECT_FALSE(fs::exists(dir.path / "tracercvd_trader1Quote_3.txt"));
  EXPECT_EQ(ReadAll(dir.path / "tracesent_trader1Quote_3.txt"), "240315_09:30:00.125 quotes.example 5000: L|x@\n");
  // Traces hold what the servers send, configuration rows included: the user's alone, even
  // over an older file that others could read.
  fs::permissions(dir.path / "tracesent_trader1Quote_3.txt", fs::perms(0644));
  {
    nbnet::TraceFiles t(dir.path.string(), "trader1", "Quote", 3);
    t.TraceMessage("L|x@", true, 0, "h", 1);
  }
  EXPECT_EQ(fs::status(dir.path / "tracesent_trader1Quote_3.txt").permissions(), fs::perms(0600));
}

}  // namespace
