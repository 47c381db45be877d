// The open-orders list against a golden text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "config/OpenOrdersSource.h"
#include "config/QVConfig.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ExecutionInfo;
using nbconfig::OpenOrderInfo;
using nbconfig::OpenOrdersSource;
using nbconfig::QVConfig;

using nbrt::DaysFromCivil;

namespace {

// UTC ticks of a UTC calendar time.
int64_t Utc(int y, int mo, int d, int h, int mi, int s) {
  // Whole seconds are added up first and then scaled to ticks. 14:30:05, for example, is 14 * 3600
  // + 30 * 60 + 5 = 52205 seconds into its day.
  return (DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s) * plat::kTicksPerSecond;
}

// An account held in two vectors. Entries are handed out in the order they were pushed, and the
// lines of the expected text follow that order.
struct Account : OpenOrdersSource {
  std::vector<OpenOrderInfo> orders;
  std::vector<ExecutionInfo> executions;
  bool disabled = false;
  bool OpenOrdersFileDisabled() const override { return disabled; }
  void ForEachOrder(const std::function<void(const OpenOrderInfo&)>& fn) const override {
    for (auto& o : orders) fn(o);
  }
  void ForEachExecution(const std::function<void(const ExecutionInfo&)>& fn) const override {
    for (auto& x : executions) fn(x);
  }
};

struct OpenOrders : ::testing::Test {
  std::filesystem::path dir;
  plat::ManualUtcClock clock{Utc(2024, 3, 7, 21, 1, 59)};  // 16:01:59 in New York
  void SetUp() override {
    // The process id and the test name keep the folders of parallel runs and of different tests
    // apart.
    dir = std::filesystem::temp_directory_path() / ("nbnba_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    ::setenv("NB_DATA_DIR", dir.c_str(), 1);
    plat::SetUtcClock(&clock);
  }
  void TearDown() override {
    // The clock is a member of this fixture, so the global pointer to it must be cleared before
    // the fixture is destroyed.
    plat::SetUtcClock(nullptr);
    ::unsetenv("NB_DATA_DIR");
    std::filesystem::remove_all(dir);
  }
  static std::string Slurp(const std::filesystem::path& p) {
    // Binary mode keeps each "\r\n" as written, so the line ends are compared too.
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
};

TEST_F(OpenOrders, OrdersAndExecutionsInTheirLineFormsWithTextsAsStored) {
  Account acct;
  OpenOrderInfo o;
  o.key = 17;
  o.symbol = "AAPL";
  o.side = 'B';
  // Prices are rounded to four decimals, giving 1.2346 here. The execution price 100 shows that at
  // least two decimals are kept: 100.00.
  o.price = 1.23456;
  o.shares = 300;
  o.market = "ARCA";
  o.contra = "";
  // Times are stored in UTC and written in New York time without leading zeros. On this date the
  // difference is five hours, so 14:30:05 becomes 9:30:5.
  o.enterTime = Utc(2024, 3, 7, 14, 30, 5);
  o.executedShares = 100;
  o.activeShares = 150;
  o.canceledShares = 50;
  o.reference = "ref|1@x";  // written as stored
  o.timeInForce = 99999;
  acct.orders.push_back(o);
  // A copy of the first order, so whatever is not set below, such as the market, the enter time
  // and the share counts, appears the same in both lines.
  OpenOrderInfo opt = o;
  opt.key = 18;
  opt.symbol = "!AAPL240315C00170000";
  opt.side = 'S';
  // Closing adds a C to the side, giving "SC"; the first order has a blank in that place, "B ".
  opt.closing = true;
  // The copied price 1.23456 is still set, but this flag wins and the line shows "0." instead.
  opt.noPrice = true;
  opt.cancelTime = Utc(2024, 3, 7, 15, 0, 0);
  opt.reference = "";
  opt.killedShares = 2;
  opt.rejectedShares = 1;
  opt.timeInForce = 0;
  acct.orders.push_back(opt);
  OpenOrderInfo hidden = o;
  // An excluded order gets no line at all, so the expected text has two O lines for three orders.
  hidden.excluded = true;
  acct.orders.push_back(hidden);

  ExecutionInfo x;
  x.orderKey = 17;
  // The sign is dropped in the file: -100 shares are written as 100.
  x.shares = -100;
  x.price = 100;
  x.reference = "E1";
  x.time = Utc(2024, 3, 7, 14, 31, 0);
  x.symbol = "AAPL";
  x.side = 'B';
  x.liquidity = 'A';
  acct.executions.push_back(x);
  ExecutionInfo suppressed = x;
  // The execution keeps its line, but 0 stands in place of order key 17. Its liquidity of 0 is
  // written as a blank.
  suppressed.suppressKey = true;
  suppressed.price = 0.12345;
  suppressed.liquidity = 0;
  acct.executions.push_back(suppressed);
  ExecutionInfo keyless = x;
  // An execution whose own key is 0 is left out altogether, unlike the one above whose key is only
  // hidden.
  keyless.orderKey = 0;
  acct.executions.push_back(keyless);

  QVConfig config("trader", false, nbtest::QuietSectionHosts());
  ASSERT_TRUE(config.WriteOpenOrdersFile(acct));
  EXPECT_EQ(Slurp(dir / "trader.nba"),
            "0\r\n0\r\n2024 3 7 16 1 59\r\n"
            "O|17|AAPL|B |1.2346|300|ARCA||2024:3:7:9:30:5|100|200|0|0|0|ref|1@x|99999|@\r\n"
            "O|18|!AAPL240315C00170000|SC|0.|300|ARCA||2024:3:7:9:30:5|100|200|2|1|2024:3:7:10:0:0||0|@\r\n"
            "X|17|100|100.00|E1|2024:3:7:9:31:0|AAPL|B|A|@\r\n"
            "X|0|100|0.1235|E1|2024:3:7:9:31:0|AAPL|B| |@\r\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "trader.nba").c_str(), &st), 0);
  // The mask keeps the permission bits alone: the owner may read and write, and nobody else has
  // access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(OpenOrders, EmptyAccountNamesAndDisabledFiles) {
  Account acct;
  QVConfig unnamed("", false, nbtest::QuietSectionHosts());
  ASSERT_TRUE(unnamed.WriteOpenOrdersFile(acct));
  // An empty login name falls back to a fixed file name, and an account without entries still gets
  // the three header lines.
  EXPECT_EQ(Slurp(dir / "Nimbrel.nba"), "0\r\n0\r\n2024 3 7 16 1 59\r\n");

  // A login name cannot lead the file out of the data folder.
  QVConfig sneaky("../../etc/x", false, nbtest::QuietSectionHosts());
  EXPECT_EQ(sneaky.OpenOrdersPath().parent_path(), dir);

  acct.disabled = true;
  QVConfig off("off", false, nbtest::QuietSectionHosts());
  EXPECT_FALSE(off.WriteOpenOrdersFile(acct));
  EXPECT_FALSE(std::filesystem::exists(dir / "off.nba"));
}

TEST_F(OpenOrders, AFailedWriteKeepsTheEarlierList) {
  Account acct;
  QVConfig config("trader", false, nbtest::QuietSectionHosts());
  ASSERT_TRUE(config.WriteOpenOrdersFile(acct));
  const std::string before = Slurp(dir / "trader.nba");
  OpenOrderInfo o;
  o.key = 1;
  o.symbol = "AAPL";
  o.side = 'B';
  // The file so far is 24 bytes, which puts the limit below at 34. A reference of 2000 characters
  // is sure to run past it.
  o.reference = std::string(2000, 'r');
  acct.orders.push_back(o);
  {
    // The limit lasts for this block only, so it is gone before the file is read back.
    FileSizeLimit full(before.size() + 10);
    EXPECT_FALSE(config.WriteOpenOrdersFile(acct));
  }
  EXPECT_EQ(Slurp(dir / "trader.nba"), before);
  // A single entry in the folder means the failed attempt left no partial file beside the earlier
  // list.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
}

}  // namespace

namespace {

// Prices past what a 64-bit count of ten-thousandths holds are written whole, not thrown on.
TEST_F(OpenOrders, HugeExecutionPricesAreWrittenInFull) {
  // A signed 64-bit count of ten-thousandths ends near 922337203685477.58. The first price fits,
  // 1e15 does not, and 1e19 is too large even as a count of whole units. The last literal has no
  // exact double and becomes 1e20, hence its text.
  struct Case {
    double price;
    std::string text;
  } cases[] = {
      {999999999.9999, "999999999.9999"},
      {1e15, "1000000000000000.00"},
      {1e19, "10000000000000000000.00"},
      {99999999999999999999.0, "100000000000000000000.00"},
  };
  for (const auto& c : cases) {
    Account acct;
    ExecutionInfo x;
    x.orderKey = 5;
    x.shares = 1;
    x.price = c.price;
    x.symbol = "AAPL";
    x.side = 'B';
    acct.executions.push_back(x);
    QVConfig config("trader", false, nbtest::QuietSectionHosts());
    ASSERT_TRUE(config.WriteOpenOrdersFile(acct)) << c.text;
    // The bars on both sides make the whole price field match, so a cut or longer number would not
    // be found.
    EXPECT_NE(Slurp(dir / "trader.nba").find("X|5|1|" + c.text + "|"), std::string::npos) << c.text;
  }
}

}  // namespace
