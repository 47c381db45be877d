// The simulated executor's replies column for column: records written out as literal text go
// to it over loopback and each reply must come back exactly as the layout places its fields,
// so a column the workstation and the simulator would both get wrong still shows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "sim/ExecutorServer.h"
#include "tests/sim/BlockingClient.h"

namespace executorrecords {
namespace {

// A line of the given length with texts at columns.
std::string Line(size_t length, std::initializer_list<std::pair<size_t, std::string>> fields) {
  std::string l(length, ' ');
  for (const auto& [at, text] : fields) l.replace(at, text.size(), text);
  return l;
}

struct Client : simtest::BlockingClient {
  std::string pending;
  bool Send(const std::string& line) { return Write(line + "\r\n"); }
  // The next line without its CR LF; empty once the connection ends or stays silent.
  std::string Next() {
    for (;;) {
      if (const size_t end = pending.find("\r\n"); end != std::string::npos) {
        std::string l = pending.substr(0, end);
        pending.erase(0, end + 2);
        return l;
      }
      char buf[4096];
      boost::system::error_code ec;
      const size_t n = ReadSome(buf, sizeof buf, ec);
      if (ec) return {};
      pending.append(buf, n);
    }
  }
};

std::string Logon(const std::string& password) {
  return Line(149, {{0, "0000000000"}, {10, "0000000000"}, {20, "ACCT1"}, {26, "DESK"}, {41, "C"}, {50, password},
                    {72, "LOGON"}, {93, "0"}, {99, "N"}, {100, "NimBrel"}, {116, "1.0"}, {124, "ACCT1"},
                    {143, "0"}});
}

// An order of ACCT1 for IBM on link 1, day order, with its user block.
std::string Order(const std::string& reference, const std::string& shares, const std::string& price) {
  return Line(207, {{0, "R"}, {9, "0"}, {10, reference}, {20, "ACCT1"}, {26, "IBM"}, {32, shares}, {41, "B"},
                    {42, price}, {62, "NSDQ"}, {90, "L"}, {91, "NY"}, {93, "99999"}, {99, "Y"}, {100, "Y"},
                    {101, "00000"}, {107, "   0.0000"}, {116, "   0.0000"}, {158, "U"}, {159, "         1"},
                    {169, "ACCT1"}});
}

TEST(ExecutorRecordsTest, RepliesStandColumnForColumn) {
  nbsim::ExecutorServer sim;
  ASSERT_TRUE(sim.LoadScenarioText("account ACCT1 pw bp 250000.5\n"));
  sim.AddLiquidity("IBM", 'S', 10.00, 100);
  const uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);

  Client denied;
  ASSERT_TRUE(denied.Connect(port));
  ASSERT_TRUE(denied.Send(Logon("wrong")));
  EXPECT_EQ(denied.Next(), Line(112, {{20, "ACCT1"}, {30, "DESK"}, {40, "ACCT1"}, {50, "         0"},
                                      {72, "LOGON-"}, {82, "invalid password"}}));

  Client c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Send(Logon("pw")));
  EXPECT_EQ(c.Next(), Line(113, {{20, "ACCT1"}, {30, "DESK"}, {40, "ACCT1"}, {50, "         1"},
                                 {60, "         0"}, {72, "LOGON+"}, {90, "         1"}, {100, "           0"}}));
  EXPECT_EQ(c.Next(), Line(163, {{0, "         0"}, {20, "ACCT1"}, {72, "BPOWER"}, {82, "   250000.5000000000"},
                                 {142, "N"}}));
  ASSERT_TRUE(c.Send(Line(82, {{10, "ACCT1"}, {20, "ACCT1"}, {30, "         1"}, {72, "OTQ"}})));
  EXPECT_EQ(c.Next(), Line(82, {{10, "ACCT1"}, {20, "ACCT1"}, {30, "         1"}, {72, "OTG"}}));
  ASSERT_TRUE(c.Send(Line(105, {{0, "         8"}, {10, "         9"}, {20, "ACCT1"}, {41, "Q"}, {72, "PING"},
                                {93, "0"}, {99, "N"}})));
  EXPECT_EQ(c.Next(), Line(82, {{0, "         8"}, {10, "         9"}, {41, "R"}, {72, "PING"}}));

  // Taken whole at the offer: the order's terms, then the fill with its id and whole symbol.
  ASSERT_TRUE(c.Send(Order("         1", "      100", "       10.0000000000")));
  EXPECT_EQ(c.Next(), Line(112, {{0, "      1001"}, {10, "         1"}, {20, "ACCT1"}, {26, "IBM"},
                                 {34, "         1"}, {44, "         1"}, {72, "SENT"}, {82, "      100"},
                                 {91, "B"}, {92, "       10.0000000000"}}));
  EXPECT_EQ(c.Next(), Line(148, {{0, "      1001"}, {10, "         2"}, {20, "ACCT1"}, {26, "IBM"},
                                 {32, "      100"}, {41, "B"}, {42, "       10.0000000000"}, {62, "NSDQ"},
                                 {72, "EXECUTED"}, {82, "    0"}, {90, "R"}, {101, "E1"}, {113, "IBM"}}));

  // A resting order cancelled, then cancelled again.
  ASSERT_TRUE(c.Send(Order("         2", "       50", "        9.0000000000")));
  EXPECT_EQ(c.Next(), Line(112, {{0, "      1002"}, {10, "         2"}, {20, "ACCT1"}, {26, "IBM"},
                                 {34, "         1"}, {44, "         3"}, {72, "SENT"}, {82, "       50"},
                                 {91, "B"}, {92, "        9.0000000000"}}));
  const std::string cancel = Line(82, {{0, "      1002"}, {10, "      1002"}, {20, "ACCT1"}, {41, "X"},
                                       {42, "         1"}, {52, "ACCT1"}, {72, "CANCEL"}});
  ASSERT_TRUE(c.Send(cancel));
  EXPECT_EQ(c.Next(), Line(82, {{0, "      1002"}, {20, "ACCT1"}, {26, "IBM"}, {51, "         4"},
                                {72, "CANCELED"}}));
  ASSERT_TRUE(c.Send(cancel));
  EXPECT_EQ(c.Next(), Line(132, {{0, "      1002"}, {20, "ACCT1"}, {26, "IBM"}, {72, "CXLREJECT"},
                                 {100, "order not open"}}));

  // Refused: the request's reference, shares and link, the reason and who gave it.
  ASSERT_TRUE(c.Send(Order("         3", "        0", "        9.0000000000")));
  EXPECT_EQ(c.Next(), Line(164, {{0, "      1003"}, {10, "         3"}, {20, "ACCT1"}, {26, "IBM"},
                                 {32, "        0"}, {41, "         1"}, {51, "         6"}, {72, "REJECTED"},
                                 {100, "invalid shares"}, {132, "nimbrel-sim"}}));

  // Pending first, then sent; a halt kills what is open.
  sim.SetPendingFirst(true);
  ASSERT_TRUE(c.Send(Order("         4", "       50", "        9.0000000000")));
  EXPECT_EQ(c.Next(), Line(82, {{0, "      1004"}, {20, "ACCT1"}, {26, "IBM"}, {44, "         7"},
                                {72, "PENDING"}}));
  EXPECT_EQ(c.Next(), Line(112, {{0, "      1004"}, {10, "         4"}, {20, "ACCT1"}, {26, "IBM"},
                                 {34, "         1"}, {44, "         8"}, {72, "SENT"}, {82, "       50"},
                                 {91, "B"}, {92, "        9.0000000000"}}));
  sim.Halt("IBM");
  EXPECT_EQ(c.Next(), Line(82, {{0, "      1004"}, {20, "ACCT1"}, {26, "IBM"}, {32, "       50"},
                                {51, "         9"}, {72, "KILLED"}}));
}

}  // namespace
}  // namespace executorrecords
