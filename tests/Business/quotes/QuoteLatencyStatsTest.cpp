// The health record's latency statistics against the simulated quote server: heartbeat round
// trips (answered, waiting, forgotten at a login) and the beacon quotes' delay per direct book
// of the last list.
#include <gtest/gtest.h>

#include "Business/quotes/QuoteLatencyStats.h"
#include "ServiceQuoteFixture.h"

using nbrt::Observer;

using nbquotes::QuoteDayMs;
using nbquotes::Stat_Beacon;
using nbquotes::Stat_HeartBeats;

namespace quotetest {
namespace {

class QuoteLatencyStatsTest : public ServiceQuoteFixture {
 protected:
  std::string AllRequests() {
    std::string all;
    for (const std::string& r : server_.Requests()) all += r + "\n";
    return all;
  }
  bool Asked(const std::string& prefix) {
    for (const std::string& r : server_.Requests())
      if (r.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// The manual clock stands still: the service's heartbeat stamps and the statistic's
// receive times are one millisecond of the day unless the test moves it.
TEST_F(QuoteLatencyStatsTest, HeartBeatsShowTheLastRoundTripOrTheAgeOfAnUnansweredOne) {
  auto s = Connect("Quote", server_);
  ASSERT_TRUE(nettest::PumpUntil([&] { return s->LastHeartbeatSentMs() == 0; }));  // the first one answered
  auto stat = Observer::make_shared_d<Stat_HeartBeats>(s, 500, 2000);
  EXPECT_EQ(stat->Name(), "QuoteHeartBeats");
  const int64_t now = QuoteDayMs();
  ASSERT_TRUE(server_.Send(q::HeartbeatReply(now - 120, 0)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return stat->Collect()->Number() == 0; }));  // one reply: no figure
  ASSERT_TRUE(server_.Send(q::HeartbeatReply(now - 80, 0)));
  ASSERT_TRUE(nettest::PumpUntil([&] { return stat->Collect()->Number() == 80; }));
  EXPECT_EQ(stat->Collect()->Text(), "RTT = 80ms");

  // A login forgets the replies; the next heartbeat unanswered grows with its age.
  server_.WithholdHeartbeatReplies(true);
  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return !s->IsLoginAccepted(); }));
  s->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return s->IsLoginAccepted() && stat->Collect()->Number() == 0; }));
  Advance(15 * kSecond);  // the next heartbeat goes out and stays unanswered
  ASSERT_TRUE(nettest::PumpUntil([&] { return s->LastHeartbeatSentMs() != 0; })) << AllRequests();
  EXPECT_EQ(stat->Collect()->Number(), 0u);
  clock_.Advance(2500 * plat::kTicksPerMs);
  EXPECT_EQ(stat->Collect()->Number(), 2500u);
  EXPECT_GT(stat->Collect()->Number(), stat->PrintThreshold());
}

TEST_F(QuoteLatencyStatsTest, TheBeaconMeasuresEachBookAgainstItsLeastDelay) {
  auto s = Connect("Quote", server_);
  int64_t now = 0;
  auto beacon = Observer::make_shared_d<Stat_Beacon>(s, 500, [&] { return now; });
  EXPECT_EQ(beacon->Collect()->Text(), " ()");
  ASSERT_TRUE(server_.Send(q::EcnList({"ARCA", "ISLD"})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return Asked("EDZZZZZ|ARCA|") && Asked("EDZZZZZ|ISLD|"); }))
      << AllRequests();
  EXPECT_EQ(beacon->Books(), (std::set<std::string>{"ARCA", "ISLD"}));

  q::Encoder enc;
  ASSERT_TRUE(server_.Send(enc.EncodeEcnBook("ZZZZZ", "ARCA", {{1.0, 100}}, {{1.1, 100}})));
  enc.update = true;  // the session compresses its fields
  now = 130;
  ASSERT_TRUE(server_.Send(enc.EncodeEcnUpdate({"ZZZZZ", "ARCA", 'B', 1.0, 100})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return beacon->Collect()->Text() == "ARCA -30ms (30ms)"; }))
      << beacon->Collect()->Text();
  // The ask side tells nothing.
  now = 900;
  ASSERT_TRUE(server_.Send(enc.EncodeEcnUpdate({"ZZZZZ", "ARCA", 'A', 1.1, 150})));
  now = 260;
  ASSERT_TRUE(server_.Send(enc.EncodeEcnUpdate({"ZZZZZ", "ARCA", 'B', 1.0, 200})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return beacon->Collect()->Number() == 30; })) << beacon->Collect()->Text();
  EXPECT_EQ(beacon->Collect()->Text(), "ARCA 30ms (30ms)");

  // A new list replaces the old.
  ASSERT_TRUE(server_.Send(q::EcnList({"ISLD"})));
  ASSERT_TRUE(nettest::PumpUntil([&] { return beacon->Books() == std::set<std::string>{"ISLD"}; }));

  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return !s->IsLoginAccepted(); }));
  s->Reconnect();
  // A login starts afresh: samples, minima and the list (until the next list comes).
  ASSERT_TRUE(nettest::PumpUntil(
      [&] { return s->IsLoginAccepted() && beacon->Collect()->Text() == " ()" && beacon->Books().empty(); }));
}

}  // namespace
}  // namespace quotetest
