// The golden vector table, parser side: every row's wire bytes parse into its record.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "QuoteDescribe.h"
#include "QuoteGoldenTable.h"
#include "QuoteTestHost.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/SeededTimeZones.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::SetQuoteDrops;

using nbrt::CurrentUtcDay;

namespace {

// Drop handling is a setting outside the rig, so it must be put back even when a row ends early
// through continue or a failed assertion. The destructor covers these exits.
struct DropsGuard {
  explicit DropsGuard(bool on) { SetQuoteDrops(on); }
  ~DropsGuard() { SetQuoteDrops(false); }
};

bool Logged(const QuoteTestHost& h, const std::string& category) {
  for (auto& [c, t] : h.logs)
    if (c == category) return true;
  return false;
}

TEST(QuoteGoldenTest, EveryRowParsesToItsRecord) {
  LoadSeededTimeZones();
  std::vector<GoldenRow> rows = LoadGoldenRows(NB_QUOTE_GOLDEN);
  ASSERT_FALSE(rows.empty());
  std::unique_ptr<QuoteParserRig> rig;
  std::string group;
  for (const GoldenRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::string seq = row.Flag("seq");
    // Neighbouring rows with the same seq value share one parser, so a later row sees the state
    // left by an earlier one. Only the previous value is remembered: a, a, b makes two rigs, while
    // a, b, a makes three. A row without seq gets a fresh rig.
    if (!rig || seq.empty() || seq != group) rig = std::make_unique<QuoteParserRig>();
    group = seq;
    QuoteParserRig& r = *rig;
    r.state.fieldCompressionActive = row.Has("U");
    r.state.serverVersion = row.Has("v2") ? 2 : 0;
    r.state.delimiterCompressionRequested = row.Has("dc");
    if (row.Has("status")) r.host.status = row.Flag("status")[0];
    DropsGuard drops(row.Has("drops"));
    // A shared rig still holds the previous row's logs, which would satisfy or break this row's
    // checks.
    r.host.logs.clear();
    NBPtr::buffer_ptr p = row.Has("bin") ? r.Binary(row.wire) : r.Text(row.wire);
    bool binary = row.Has("bin");
    if (row.Has("err")) {
      EXPECT_FALSE(p);
      EXPECT_TRUE(Logged(r.host, binary ? "ERROR PARSING BINARY QUOTE MESSAGE" : "ERROR PARSING QUOTE MESSAGE"));
      continue;
    }
    if (row.Has("unk")) {
      EXPECT_FALSE(p);
      ASSERT_FALSE(r.host.logs.empty());
      EXPECT_EQ(r.host.logs.back().first, binary ? "UNKNOWN BINARY QUOTE MESSAGE" : "UNKNOWN QUOTE MESSAGE");
      // The logged text is the wire without its last byte, the terminator.
      if (!binary) { EXPECT_EQ(r.host.logs.back().second, row.wire.substr(0, row.wire.size() - 1)); }
      continue;
    }
    EXPECT_FALSE(Logged(r.host, "ERROR PARSING QUOTE MESSAGE"));
    EXPECT_FALSE(Logged(r.host, "ERROR PARSING BINARY QUOTE MESSAGE"));
    if (row.Has("none")) { EXPECT_FALSE(p); }
    std::map<std::string, std::string> got;
    // With no record the map stays empty, so a row that expects ordinary fields fails below, while
    // its log expectations can still hold.
    if (p) got = quote_test::Describe(*Message::FromItem(p.get()));
    for (auto& [k, want] : row.expect) {
      SCOPED_TRACE(k);
      if (k == "log") {
        EXPECT_TRUE(Logged(r.host, want));
      } else if (k == "answer") {
        // Replies are not cleared between rows, so rows sharing a rig can hold one answer between
        // them.
        ASSERT_EQ(r.host.replies.size(), 1u);
        auto* hb = MessageIn<QuoteMessages::MsgRspHeartbeat>(r.host.replies[0]);
        ASSERT_TRUE(hb);
        EXPECT_EQ(std::to_string(hb->stamp) + ":" + std::to_string(hb->peerStamp), want);
      } else if (k == "tod") {
        ASSERT_TRUE(p);
        int64_t t = 0;
        if (auto* h = MessageIn<QuoteMessages::MsgRspStockHalted>(p)) t = h->time;
        if (auto* u = MessageIn<QuoteMessages::MsgRspTRADEUpdate>(p)) t = u->time;
        // The record's time falls on the day of the run, so the start of the UTC day is taken off.
        // 09:30 is then 342000000000 ticks on whichever day the test runs.
        EXPECT_EQ(std::to_string(t - CurrentUtcDay()), want);
      } else if (want == "receive") {
        EXPECT_EQ(got[k], std::to_string(QuoteTestHost::kReceive));
      } else {
        // Asked before the lookup, because operator[] would add the missing key and hide that the
        // field was absent.
        ASSERT_TRUE(got.count(k)) << "no field " << k;
        EXPECT_EQ(got[k], want);
      }
    }
  }
}

}  // namespace
