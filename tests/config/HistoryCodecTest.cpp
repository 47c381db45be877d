// Wire forms of the day's history (the request, the replayed rows and the three ends) and of
// the login reply's executor links.
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/ConfigMessages.h"
#include "config/ConfigServiceDetails.h"
#include "net/InternalMessages.h"

using nbconfig::ConfigServiceDetails;

using nbnet::MakeMessage;
using nbnet::MessageOf;

namespace {

using namespace nbconfig::ConfigMessages;

TEST(HistoryCodec, RequestRowsAndEnds) {
  cfgtest::MainStrand();
  std::string out;
  // The two fields of the request follow the HQ tag in their order, and the request ends in "@".
  // The rows given to ParseText below carry no such end mark.
  ASSERT_TRUE(ConfigServiceDetails::EncodeRequest(MessageOf(MakeMessage<MsgReqHistory>("joe", 1498)), out));
  EXPECT_EQ(out, "HQ|joe|1498@");

  auto ack = ConfigServiceDetails::ParseText("HA|ACC1|1001|7|IBM|B|100|170.1|3|0|P|0|0|0|0|2|NSDQ|0");
  ASSERT_TRUE(ack);
  auto* a = static_cast<const MsgRspHistoryRow*>(MessageOf(ack));
  EXPECT_EQ(a->type, kRspHistoryRow);
  EXPECT_EQ(a->kind, 'A');
  EXPECT_EQ(a->account, "ACC1");
  EXPECT_EQ(a->key, AccountRowKey("ACC1"));
  // The row has 17 fields after its tag. The account is taken out into its own member, which
  // leaves 16 here, starting with 1001.
  EXPECT_EQ(a->fields.size(), 16u);
  auto* x = static_cast<const MsgRspHistoryRow*>(MessageOf(ConfigServiceDetails::ParseText("HX|ACC1|1001|7|IBM")));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->kind, 'X');

  // All three ends parse to the same message struct, so the type number alone tells them apart. HE
  // carries a sequence; the other two have none and read 0.
  struct End {
    const char* wire;
    uint32_t type;
    int32_t sequence;
  } ends[] = {{"HE|ACC1|1520", kRspRemoteExecutionsEnd, 1520}, {"RE|ACC1", kRspEndConfigRows, 0},
              {"LE|ACC1", kRspLocalEnd, 0}};
  for (const End& e : ends) {
    auto p = ConfigServiceDetails::ParseText(e.wire);
    ASSERT_TRUE(p) << e.wire;
    auto* m = static_cast<const MsgRspAccountMark*>(MessageOf(p));
    EXPECT_EQ(m->type, e.type);
    EXPECT_EQ(m->key, AccountRowKey("ACC1"));
    EXPECT_EQ(m->sequence, e.sequence);
  }
  // A row with nothing after its account, an end without an account and a sequence that is no
  // number each give an empty pointer.
  for (const char* bad : {"HA|ACC1", "HE", "HE|ACC1|x"}) EXPECT_FALSE(ConfigServiceDetails::ParseText(bad)) << bad;
}

TEST(HistoryCodec, AccountLinkOfTheLoginReply) {
  cfgtest::MainStrand();
  auto p = ConfigServiceDetails::ParseText("AL|ACC1|-7|Desk 2|65536|PRIME");
  ASSERT_TRUE(p);
  auto* m = static_cast<const MsgRspAccountLink*>(MessageOf(p));
  EXPECT_EQ(m->type, kRspAccountLink);
  EXPECT_EQ(m->account, "ACC1");
  EXPECT_EQ(m->linkId, -7);
  EXPECT_EQ(m->linkName, "Desk 2");
  EXPECT_EQ(m->linkValue, 65536);
  EXPECT_EQ(m->primaryAccount, "PRIME");
  // In turn: the last field is missing, the account is empty, the link id is no number, and
  // 9999999999 is past the 32-bit limit of 2147483647.
  for (const char* bad : {"AL|ACC1|1|Desk|0", "AL||1|Desk|0|P", "AL|ACC1|x|Desk|0|P", "AL|ACC1|1|Desk|9999999999|P"})
    EXPECT_FALSE(ConfigServiceDetails::ParseText(bad)) << bad;
}

}  // namespace
