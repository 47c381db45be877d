// The simulator's list encoders through the parser, in every version and mode: what goes
// in comes out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "QuoteTestHost.h"
#include "sim/QuoteWire.h"

using namespace QuoteMessages;
namespace q = nbsim::quote;

namespace {

struct Mode {
  bool update;
  int version;
};
const Mode kModes[] = {{false, 1}, {false, 2}, {true, 2}};

TEST(QuoteRoundTripTest, TradeListsInEveryMode) {
  std::vector<q::TradeUpdate> ticks(3);
  ticks[0] = {"IBM", 120.25, 100, 2, 1'700'000'000, "NYSE", 0, "", ""};
  ticks[1] = {"IBM", 120.2501, 37, 1, 1'700'000'000, "NSDQ", 120.3, "FT", ""};
  ticks[2] = {"IBM", 119.5, 1200, 5, 1'700'000'007, "GSCO", 0, "", ""};
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.version * 10 + mode.update);
    q::Encoder enc;
    enc.update = mode.update;
    enc.version = mode.version;
    auto rig = std::make_unique<QuoteParserRig>();
    rig->state.fieldCompressionActive = mode.update;
    rig->state.serverVersion = mode.version;
    NBPtr::buffer_ptr p = rig->Text(enc.EncodeTrades("IBM", ticks));
    auto* m = MessageIn<MsgRspTRADE>(p);
    ASSERT_TRUE(m) << enc.EncodeTrades("IBM", ticks);
    ASSERT_EQ(m->ticks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(m->ticks[i].price, ticks[i].price, 1e-8);
      EXPECT_EQ(m->ticks[i].size, ticks[i].size);
      EXPECT_EQ(m->ticks[i].flags, ticks[i].flags);
      if (mode.version > 1) {
        EXPECT_EQ(m->ticks[i].market, ticks[i].market);
        EXPECT_NEAR(m->ticks[i].secondPrice, ticks[i].secondPrice, 1e-8);
        EXPECT_EQ(m->ticks[i].condition, ticks[i].condition);
      }
      if (mode.update) EXPECT_EQ(m->ticks[i].time, ticks[i].timeSeconds * 10'000'000);
    }
  }
}

TEST(QuoteRoundTripTest, RefreshRowsInEveryMode) {
  std::vector<q::BookEntry> bids = {{"NSDQ", 10, 100, 'L', 5}, {"NSDQ", 9.99, 300, 'R', 9}, {"GSCO", 9.9, 50, 'M', 12}};
  std::vector<q::BookEntry> asks = {{"NSDQ", 10.02, 200, 'L', 5}, {"NSDQ", 10.05, 100, 'R', 9}, {"GSCO", 10.1, 7, 'M', 12}};
  for (const Mode& mode : kModes) {
    SCOPED_TRACE(mode.version * 10 + mode.update);
    q::Encoder enc;
    enc.update = mode.update;
    enc.version = mode.version;
    auto rig = std::make_unique<QuoteParserRig>();
    rig->state.fieldCompressionActive = mode.update;
    rig->state.serverVersion = mode.version;
    for (bool grouped : {false, true}) {
      std::string wire = grouped ? q::Encoder::EncodeRefreshGrouped("AAPL", 'N', bids, asks)
                                 : enc.EncodeRefresh("AAPL", 'N', bids, asks);
      NBPtr::buffer_ptr p = rig->Text(wire);
      auto* m = MessageIn<MsgRspL2Refresh>(p);
      ASSERT_TRUE(m) << wire;
      ASSERT_EQ(m->bids.size(), 3u);
      ASSERT_EQ(m->asks.size(), 3u);
      for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m->bids[i].mmid, bids[i].mmid);
        EXPECT_EQ(m->asks[i].mmid, bids[i].mmid);
        EXPECT_NEAR(m->bids[i].price, bids[i].price, 1e-8);
        EXPECT_NEAR(m->asks[i].price, asks[i].price, 1e-8);
        EXPECT_EQ(m->asks[i].size, asks[i].size);
        EXPECT_EQ(m->bids[i].isL, bids[i].condition == 'L');
        EXPECT_EQ(m->asks[i].condition, bids[i].condition);
        if (mode.version > 1 || grouped) EXPECT_EQ(m->asks[i].sequence, bids[i].sequence);
      }
    }
  }
}

}  // namespace
