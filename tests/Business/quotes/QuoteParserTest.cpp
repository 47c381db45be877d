// What the parser does besides building records: correlation, delimiter expansion, the
// calls it makes on its service, and the state it keeps between messages.
#include <gtest/gtest.h>

#include <memory>

#include "QuoteTestHost.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuoteDetails;

using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;

using namespace QuoteMessages;

namespace {

std::unique_ptr<QuoteParserRig> Rig() { return std::make_unique<QuoteParserRig>(); }

TEST(QuoteCorrelationTest, ChainFragmentsAssembleInArrivalOrder) {
  auto r = Rig();
  NBPtr::buffer_ptr request = MsgReqOptionChain::New("SPX");
  r->details.messageData.Register(*Message::FromItem(request.get()), "7");
  EXPECT_FALSE(r->Text("&17|3|@"));
  auto fragment = [](int from, int n) {
    std::string s = "MY7|" + std::to_string(n) + "|";
    for (int i = 0; i < n; ++i) s += "!SPX/O" + std::to_string(from + i) + "|";
    return s + "@";
  };
  EXPECT_FALSE(r->Text(fragment(0, 10)));
  EXPECT_FALSE(r->Text(fragment(10, 0)));
  EXPECT_FALSE(r->Text(fragment(10, 5)));
  NBPtr::buffer_ptr done = r->Text("&27@");
  auto* chain = MessageIn<MsgRspOptionChain>(done);
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->type, 3502u);
  EXPECT_EQ(chain->text, "SPX");
  ASSERT_EQ(chain->options.size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(chain->options[i], "!SPX/O" + std::to_string(i));
  EXPECT_FALSE(r->Text("&27@"));  // handed over once
}

TEST(QuoteCorrelationTest, SymbolListFragmentsMergeIntoOneList) {
  struct Case {
    bool registered;
    const char* name;
  } cases[] = {{true, "NYSE"}, {false, ""}};
  for (const Case& c : cases) {
    auto r = Rig();
    NBPtr::buffer_ptr request = MsgReqSymbolList::New("NYSE", 1);
    if (c.registered) r->details.messageData.Register(*Message::FromItem(request.get()), "k1");
    EXPECT_FALSE(r->Text("&1k1|2|@"));
    EXPECT_FALSE(r->Text("SRk1|3|IBM||GE|T|@"));
    EXPECT_FALSE(r->Text("SSk1|2|T|F@"));
    NBPtr::buffer_ptr done = r->Text("&2k1@");
    auto* list = MessageIn<MsgRspSymbolList>(done);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->type, 3314u);
    EXPECT_EQ(list->listName, c.name);
    EXPECT_EQ(list->text, c.name);
    EXPECT_EQ(list->symbols, (std::unordered_set<std::string>{"IBM", "GE", "T", "F"}));
  }
}

TEST(QuoteDelimiterTest, ExpansionTable) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\x41\x85\xC1", "A||||||A|"},
      {"\x80", "|"},
      {"\x89", "||||||||||"},
      {"\x8A", "\n|"},
      {"\xFF", "\x7F|"},
      {"plain", "plain"},
  };
  char out[64];
  for (const Case& c : cases) {
    size_t n = ServiceQuoteDetails::ExpandDelimiters(c.in.data(), c.in.size(), out, sizeof out);
    EXPECT_EQ(std::string(out, n), c.out);
    EXPECT_EQ(out[n], '@');
  }
  // The output and its '@' must fit: 10 separators need 11 bytes.
  EXPECT_THROW(ServiceQuoteDetails::ExpandDelimiters("\x89", 1, out, 10), std::runtime_error);
  EXPECT_NO_THROW(ServiceQuoteDetails::ExpandDelimiters("\x89", 1, out, 11));
}

TEST(QuoteDelimiterTest, OversizeExpansionIsDroppedAndLogged) {
  auto r = Rig();
  r->state.delimiterCompressionRequested = true;
  std::string huge = "&EX" + std::string(120'000, '\x89') + "@";  // 1.2 MB expanded
  EXPECT_FALSE(r->Text(huge));
  ASSERT_FALSE(r->host.logs.empty());
  EXPECT_EQ(r->host.logs.back().first, "ERROR PARSING QUOTE MESSAGE");
  EXPECT_TRUE(r->Text("&EAAPL\x80" "fine@"));  // the next one parses
}

TEST(QuoteSessionTest, LoginReplyReachesTheService) {
  auto r = Rig();
  r->details.SetIsRemotelyLoggedOffDrv(true);
  ASSERT_TRUE(r->Text("ORa|b|5|c|2|x|d|NightMode=1|@"));
  EXPECT_EQ(r->host.loginOptions, (std::vector<std::pair<bool, int32_t>>{{true, 2}}));
  EXPECT_EQ(r->host.loggedIn, 1);
  EXPECT_EQ(r->host.nightModes, std::vector<bool>{true});
  EXPECT_TRUE(r->details.nightMode);
  EXPECT_FALSE(r->details.IsRemotelyLoggedOff());
  EXPECT_EQ(r->state.serverVersion, 2);
  EXPECT_TRUE(r->state.fieldCompressionActive);
  EXPECT_EQ(r->host.logs.back().first, "QS Login Response");

  NBPtr::buffer_ptr off = r->Text("OTmaintenance@");
  ASSERT_TRUE(off);
  EXPECT_TRUE(r->details.IsRemotelyLoggedOff());
}

TEST(QuoteSessionTest, HeartbeatReplyRearmsTheCheck) {
  auto r = Rig();
  r->state.lastHeartbeatSentMs = 34'000'000;
  ASSERT_TRUE(r->Text("FR34200000|1|@"));
  EXPECT_EQ(r->state.heartbeatRoundTrip, 250);  // receive time is 09:30:00.250
  EXPECT_EQ(r->state.lastHeartbeatSentMs, 0);
  EXPECT_EQ(r->host.armed, std::vector<int64_t>{150'000'000});
}

TEST(QuoteSessionTest, EcnListAndCodeTables) {
  auto r = Rig();
  ASSERT_TRUE(r->Text("LRISLD|BOGUS|ARCA||@"));
  ASSERT_EQ(r->host.ecnLists.size(), 1u);
  EXPECT_EQ(r->host.ecnLists[0], (std::set<std::string>{"ARCA", "ISLD"}));

  EXPECT_FALSE(r->Text("MTZ,ZZZZ;\xC3\xA9,ACCE;;@"));
  EXPECT_EQ(r->state.ecnCodes.size(), 2u);
  EXPECT_EQ(r->state.ecnCodes[0xE9], "ACCE");
  r->state.fieldCompressionActive = true;
  NBPtr::buffer_ptr u = r->Text("EUZ|XYZ|B|1|1|1@");
  EXPECT_EQ(MessageIn<MsgRspECNUpdate>(u)->mmid, "ZZZZ");
  r->state.RestoreCodeTables();
  EXPECT_EQ(r->state.ecnCodes[U'A'], "ARCA");
}

TEST(QuoteChartTest, UpdateAfterSnapshotUsesTheSnapshotDay) {
  auto r = Rig();
  r->state.serverVersion = 2;
  ASSERT_TRUE(r->Text("HRAAPL|6|09:30|x|y|100|261201|5|@"));
  NBPtr::buffer_ptr u = r->Text("HUAAPL|09:31|1|2|3|4|10|5@");
  auto* m = MessageIn<MsgRspChartUpdate>(u);
  ASSERT_TRUE(m);
  // 2026-12-01 09:31 in New York is 14:31 UTC.
  int64_t day = DaysFromCivil(2026, 12, 1);
  EXPECT_EQ(m->barTime, day * kTicksPerDay + (14 * 60 + 31) * 600'000'000LL);
  EXPECT_EQ(m->volume, 10);
  EXPECT_EQ(m->price[4], 5);
}

// An empty price scale is an absent one: 100, so compressed bar prices are hundredths.
TEST(QuoteChartTest, AnEmptyPriceScaleIsTheDefaultHundred) {
  auto r = Rig();
  r->state.serverVersion = 2;
  r->state.fieldCompressionActive = true;
  NBPtr::buffer_ptr p = r->Text("HRAAPL|5|09:30|x|y||5|2500|1|2|3|10|@");
  auto* m = MessageIn<MsgRspChartSnapshot>(p);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->bars.size(), 1u);
  EXPECT_DOUBLE_EQ(m->bars[0].price[0], 25.00);
  EXPECT_DOUBLE_EQ(m->bars[0].price[3], 25.03);
}

TEST(QuoteChartTest, UpdateBeforeAnySnapshotIsDatedTheCurrentTradingDay) {
  auto r = Rig();
  NBPtr::buffer_ptr u = r->Text("HUAAPL|09:31|1|2|3|4|10@");
  auto* m = MessageIn<MsgRspChartUpdate>(u);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->minute, 9 * 60 + 31);
  // 09:31 in New York on the host's trading day, not 09:31 after 1970-01-01.
  EXPECT_EQ(m->barTime, QuoteTestHost::kUtcDay + (9 * 60 + 31) * 600'000'000LL);
}

TEST(QuoteChartTest, BarFarPastTheLastAbortsTheSnapshot) {
  auto r = Rig();
  r->state.serverVersion = 2;
  // Minute 600, then one 100,000 minutes later: not a day's chart, so no bars are invented.
  EXPECT_FALSE(r->Text("HRAAPL|2|10:00|6|1|2|3|4|5|600|1|2|3|4|5|100600|@"));
  ASSERT_FALSE(r->host.logs.empty());
  EXPECT_EQ(r->host.logs.back().first, "ERROR PARSING QUOTE MESSAGE");
  NBPtr::buffer_ptr ok = r->Text("HRAAPL|2|10:00|6|1|2|3|4|5|600|1|2|3|4|5|603|@");
  auto* m = MessageIn<MsgRspChartSnapshot>(ok);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->bars.size(), 4u);
  EXPECT_EQ(m->bars[1].minute, 601);
  EXPECT_EQ(m->bars[1].volume, 0);
  EXPECT_EQ(m->bars[3].minute, 603);
}

TEST(QuoteImbalanceTest, MemoryIsPerSymbolAndEmptiedWithTheConnection) {
  auto r = Rig();
  ASSERT_TRUE(r->Text("MGXYZ|500|300|+|1|10|A|1|S|10|1|2|@"));
  r->details.imbalanceTable.clear();
  NBPtr::buffer_ptr m = r->Text("MGXYZ|100|200|+|1|10|A|0|O|10|3|4|@");
  EXPECT_EQ(MessageIn<MsgRspOrderImbalance>(m)->regBuyShares, 0);
  EXPECT_EQ(MessageIn<MsgRspOrderImbalance>(m)->regSellShares, 0);
}

}  // namespace
