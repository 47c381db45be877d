// The wire form of every request, the login's escaping, correlated sequence numbers, chart
// start times, the key check, and the crossed-quote statistic.
#include "Business/quotes/QuoteRequests.h"

#include <gtest/gtest.h>

#include "Business/quotes/ServiceQuote.h"
#include "QuoteTestHost.h"
#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::QuoteParserState;
using nbquotes::ServiceQuoteDetails;
using nbquotes::Stat_QuoteCross;

using nbnet::MakeMessage;
using nbnet::RequestTextMessage;

using nbrt::CollectibleStatValue;

using namespace QuoteMessages;

namespace {

std::string Wire(QuoteParserRig& rig, const NBPtr::buffer_ptr& p) {
  std::string out;
  EXPECT_TRUE(rig.details.Serialize(Message::FromItem(p.get()), out));
  return out;
}

NBPtr::buffer_ptr Login(const std::string& third) {
  NBPtr::buffer_ptr p = MsgReqLogin::New(nullptr);
  auto* m = const_cast<MsgReqLogin*>(MessageIn<MsgReqLogin>(p));
  m->clientCode = "NBPD";
  m->traderId = "T1";
  m->third = third;
  m->applicationName = "NimBrel";
  m->version = "1.2";
  m->flags = 30;
  return p;
}

TEST(QuoteRequestsTest, EveryRequestHasItsWireForm) {
  QuoteParserRig rig;
  struct Case {
    NBPtr::buffer_ptr request;
    const char* wire;
  } cases[] = {
      {MsgReqHeartbeat::New(nullptr, 34200000), "FQ34200000|@"},
      {MsgRspHeartbeat::New(nullptr, 5, -1), "FR5|-1|@"},
      {Login(""), "OQNBPD|T1||NimBrel|1.2|30|2@"},
      {Login("a|b@c\\"), "OQNBPD|T1|a\\|b\\@c\\\\|NimBrel|1.2|30|2@"},
      {MsgReqLogoff::New(nullptr, "bye"), "OTbye|@"},
      {MsgReqIndexStatic::New(".DJI"), "DS.DJI@"},
      {MsgReqIndexDynamic::Make(".DJI"), "DD.DJI@"},
      {MsgReqIndexCancel::Make(".DJI"), "DX.DJI@"},
      {MsgReqECNStatic::Make("IBM", "ARCA", 10), "ESIBM|ARCA|10@"},
      {MsgReqECNDynamic::Make("IBM", "ARCA", 10), "EDIBM|ARCA|10@"},
      {MsgReqECNCancel::Make("IBM", "ARCA"), "EXIBM|ARCA@"},
      {MsgReqL1Static::New("IBM"), "1SIBM|N|@"},
      {MsgReqL1Dynamic::Make("IBM"), "1DIBM|N|@"},
      {MsgReqL1Cancel::Make("IBM"), "1XIBM|N|@"},
      {MsgReqL1Change::Make("IBM"), "1CIBM@"},
      {MsgReqL1ChangeCancel::Make("IBM"), "1VIBM@"},
      {MsgReqL2Static::Make("IBM", 200, 'Q'), "2SIBM|200|Q@"},
      {MsgReqL2Dynamic::Make("IBM", 200, 'Q'), "2DIBM|200|Q@"},
      {MsgReqL2Cancel::Make("IBM", 'N'), "2XIBM|N@"},
      {MsgReqTRADEStatic::New("IBM", 0), "TSIBM@"},
      {MsgReqTRADEStatic::New("!SPX/261218C4900.0000", 50), "TS!SPX/261218C4900.0000|50@"},
      {MsgReqTRADEDynamic::Make("IBM", 0), "TDIBM@"},
      {MsgReqTRADEDynamic::Make("IBM", -3), "TDIBM|-3@"},
      {MsgReqTRADECancel::Make("IBM"), "TXIBM@"},
      {MsgReqPosMan::Make("IBM"), "PQIBM@"},
      {MsgReqPosManCancel::Make("IBM"), "PXIBM@"},
      {MsgReqMarketStatus::Make(), "VD@"},
      {MsgReqECNList::Make(), "LQ@"},
      {MsgReqImbalances::New('N'), "TIN@"},
      {MsgReqImbalancesCancel::New('P'), "TJP@"},
      {MsgReqIndication::New(), "TA0@"},
      {MsgReqIndicationCancel::New(), "TB@"},
      {MsgReqOptionInfo::Make("!X"), "MQ!X|@"},
      {MsgReqGreeksStatic::Make("!X"), "MH!X|@"},
      {MsgReqGreeksDynamic::Make("!X"), "MI!X|@"},
      {MsgReqGreeksCancel::Make("!X"), "MJ!X|@"},
      {MsgReqChartCancel::Make("IBM"), "HXIBM@"},
      {MakeMessage<RequestTextMessage>(9999, "XXready@"), "XXready@"},
      {MakeMessage<RequestTextMessage>(9999, "XXready"), "XXready@"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.request) << c.wire;
    EXPECT_EQ(Wire(rig, c.request), c.wire);
  }
  // The logoff is logged with its wire text.
  EXPECT_EQ(rig.host.logs.back(), (std::pair<std::string, std::string>{"QS Logoff", "OTbye|@"}));
}

TEST(QuoteRequestsTest, CorrelatedRequestsCountFromTwoAndAreRegistered) {
  QuoteParserRig rig;
  EXPECT_EQ(Wire(rig, MsgReqSymbolList::New("NYSE", 1)), "SQ2|NYSE|1|1|@");
  EXPECT_EQ(Wire(rig, MsgReqSymbolList::New("NASDAQ", 0)), "SQ3|NASDAQ|0|1|@");
  EXPECT_EQ(Wire(rig, MsgReqOptionChain::New("SPX")), "MX4|SPX|@");
  EXPECT_TRUE(rig.details.messageData.Find("2", false));
  EXPECT_TRUE(rig.details.messageData.Find("4", false));
}

TEST(QuoteRequestsTest, ChartsStartAtTheDayOrRangeMinutesBackInExchangeTime) {
  struct Case {
    int64_t sinceMidnight;  // of the exchange day, in minutes
    int32_t range;
    uint32_t count;
    const char* wire;
  } cases[] = {
      {30, 60, 0, "HSIBM|00:00|||@"},  // not before the day's start
      {570, 60, 390, "HSIBM|08:30||390|@"},
      {570, -1, 0, "HSIBM|00:00|||@"},
  };
  for (const Case& c : cases) {
    struct Host : QuoteTestHost {
      int64_t now;
      int64_t Now() override { return now; }
    };
    Host host;
    host.now = QuoteTestHost::kUtcDay + c.sinceMidnight * 600'000'000LL;
    QuoteParserState state;
    ServiceQuoteDetails details(nullptr, host, state);
    std::string out;
    ASSERT_TRUE(details.Serialize(Message::FromItem(MsgReqChartStatic::Make("IBM", c.range, c.count).get()), out));
    EXPECT_EQ(out, c.wire) << c.sinceMidnight << " " << c.range;
  }
  QuoteParserRig rig;
  std::string dyn = Wire(rig, MsgReqChartDynamic::Make("IBM", -1, 0xFFFFFFFF));
  EXPECT_EQ(dyn, "HDIBM|00:00||4294967295|@");  // the count is unsigned
}

TEST(QuoteRequestsTest, KeysTheWireCannotCarry) {
  struct Case {
    std::string key;
    bool safe;
  } cases[] = {{"IBM", true},         {"!SPX/261218C4900.0000", true}, {".DJI", true}, {"", true},
               {"BRK B", true},       {"A|B", false},                  {"A@", false},  {std::string("A\0B", 3), false},
               {"A\tB", false},       {"\x7f", false},                 {"\x80", false}, {"caf\xc3\xa9", false}};
  for (const Case& c : cases) EXPECT_EQ(IsWireSafeKey(c.key), c.safe) << c.key;
  EXPECT_EQ(UnsafeRequestText(Message::FromItem(MsgReqECNDynamic::Make("IBM", "A|B", 1).get())), "A|B");
  EXPECT_EQ(UnsafeRequestText(Message::FromItem(MsgReqL1Dynamic::Make("IBM").get())), "");
}

TEST(QuoteCrossTest, CountsKnownNamesOnlyAndEachCollectionStartsAfresh) {
  Stat_QuoteCross stat;
  stat.Rebuild({"GSCO", "LRP ", "ARCA"});
  stat.Count("GSCO");
  stat.Count("ARCA");
  stat.Count("ARCA");
  stat.Count("LRP ");
  stat.Count("ZZZZ");  // in no list
  stat.Count("LRP");   // not the name with its blank
  std::shared_ptr<CollectibleStatValue> v = stat.Collect();
  EXPECT_EQ(v->Number(), 4);
  EXPECT_EQ(v->Text(), "4  ARCA: 2, GSCO: 1, LRP : 1");
  stat.Count("GSCO");
  v = stat.Collect();
  EXPECT_EQ(v->Text(), "1  GSCO: 1");
  EXPECT_EQ(stat.Collect()->Text(), "0  ");
  EXPECT_EQ(stat.Current()->size(), 3u);  // the names stay
  EXPECT_EQ(stat.Name(), "QuoteCross");
  EXPECT_EQ(stat.ReportThreshold(), 200u);
  EXPECT_EQ(stat.PrintThreshold(), 10000u);
}

}  // namespace
