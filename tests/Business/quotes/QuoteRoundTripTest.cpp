// The simulator's list encoders through the parser, in every version and mode: what goes
// in comes out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "QuoteTestHost.h"
#include "sim/QuoteWire.h"

namespace NBPtr = nbrt::NBPtr;

namespace QuoteMessages = nbquotes::QuoteMessages;

using namespace QuoteMessages;
namespace q = nbsim::quote;

namespace {

// Both ends of a trip must get the same mode: EncoderIn and RigIn each copy these two values, and
// a parser set to another mode than the encoder would read the fields under rules they were not
// written by.
struct RoundTripMode {
  bool update;
  int version;
};
// Update is tried with version 2 only. The traces in the tests print version * 10 + update, so a
// failure names its mode as 10, 20 or 21.
const RoundTripMode kModes[] = {{false, 1}, {false, 2}, {true, 2}};

// The server's encoder and a parser that logged in, both in the mode.
q::Encoder EncoderIn(const RoundTripMode& mode) {
  q::Encoder enc;
  enc.update = mode.update;
  enc.version = mode.version;
  return enc;
}
std::unique_ptr<QuoteParserRig> RigIn(const RoundTripMode& mode) {
  auto rig = std::make_unique<QuoteParserRig>();
  // What the encoder calls update is fieldCompressionActive on the parser's side. The parser was
  // built on this state a line earlier, so the mode has to be in place before the first Text call.
  rig->state.fieldCompressionActive = mode.update;
  rig->state.serverVersion = mode.version;
  return rig;
}

TEST(QuoteRoundTripTest, TradeListsInEveryMode) {
  std::vector<q::TradeUpdate> ticks(3);
  ticks[0] = {"IBM", 120.25, 100, 2, 1'700'000'000, "NYSE", 0, "", ""};
  // The only row with a non-zero second price, between two rows that send 0, so a value that slips
  // into a neighbouring row fails the comparison.
  ticks[1] = {"IBM", 120.2501, 37, 1, 1'700'000'000, "NSDQ", 120.3, "FT", ""};
  ticks[2] = {"IBM", 119.5, 1200, 5, 1'700'000'007, "GSCO", 0, "", ""};
  for (const RoundTripMode& mode : kModes) {
    SCOPED_TRACE(mode.version * 10 + mode.update);
    q::Encoder enc = EncoderIn(mode);
    auto rig = RigIn(mode);
    NBPtr::buffer_ptr p = rig->Text(enc.EncodeTrades("IBM", ticks));
    auto* m = MessageIn<MsgRspTRADE>(p);
    ASSERT_TRUE(m) << enc.EncodeTrades("IBM", ticks);
    ASSERT_EQ(m->ticks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      // The tolerance forgives rounding on the wire but stays far below 0.0001, the gap between
      // the first two prices.
      EXPECT_NEAR(m->ticks[i].price, ticks[i].price, 1e-8);
      EXPECT_EQ(m->ticks[i].size, ticks[i].size);
      EXPECT_EQ(m->ticks[i].flags, ticks[i].flags);
      // For version 1 the loop compares just price, size and flags; these three fields are
      // expected back from version 2 on.
      if (mode.version > 1) {
        EXPECT_EQ(m->ticks[i].market, ticks[i].market);
        EXPECT_NEAR(m->ticks[i].secondPrice, ticks[i].secondPrice, 1e-8);
        EXPECT_EQ(m->ticks[i].condition, ticks[i].condition);
      }
      // Whole seconds come back in units of 100 ns: 1'700'000'007 becomes 17'000'000'070'000'000.
      // Only the update mode is held to this.
      if (mode.update) { EXPECT_EQ(m->ticks[i].time, ticks[i].timeSeconds * 10'000'000); }
    }
  }
}

TEST(QuoteRoundTripTest, RefreshRowsInEveryMode) {
  std::vector<q::BookEntry> bids = {{"NSDQ", 10, 100, 'L', 5}, {"NSDQ", 9.99, 300, 'R', 9}, {"GSCO", 9.9, 50, 'M', 12}};
  // Each ask repeats the mmid, condition and sequence of the bid in the same row. The loop below
  // checks those ask fields against bids[i], so a change to them in one list must be made in the
  // other too.
  std::vector<q::BookEntry> asks = {{"NSDQ", 10.02, 200, 'L', 5}, {"NSDQ", 10.05, 100, 'R', 9}, {"GSCO", 10.1, 7, 'M', 12}};
  for (const RoundTripMode& mode : kModes) {
    SCOPED_TRACE(mode.version * 10 + mode.update);
    q::Encoder enc = EncoderIn(mode);
    auto rig = RigIn(mode);
    for (bool grouped : {false, true}) {
      // The grouped encoder is static and gets neither version nor update, so its text is the same
      // in all three modes and only the parser's mode varies. The other form follows enc.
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
        // The one combination left out is the ungrouped form in version 1.
        if (mode.version > 1 || grouped) { EXPECT_EQ(m->asks[i].sequence, bids[i].sequence); }
      }
    }
  }
}

}  // namespace

namespace {

TEST(QuoteRoundTripTest, LevelOneSnapshotsAndChanges) {
  q::L1Snapshot s;
  s.symbol = "AAPL";
  s.margins = {{25, "MIN"}, {30, "MIN-S"}};
  s.status = 'H';
  s.last = 190.5;
  s.high = 191;
  s.low = 189.25;
  s.volume = 12'345'678;
  // Every slot gets a value of its own, as the counts do below (price[10] is 110, count[3] is
  // 4000), so a field read from the wrong slot shows.
  for (int i = 0; i < 12; ++i) s.price[i] = 100 + i;
  s.prevClose = 188;
  s.bid = 190.49;
  s.ask = 190.51;
  s.bidSize = 300;
  s.askSize = 500;
  for (int i = 0; i < 6; ++i) s.count[i] = 1000 * (i + 1);
  s.roundLot = 0;
  s.open = 189.5;
  s.close = 190;
  s.borrow = {{1, "ACC1"}, {3, "ACC2"}, {2, ""}};
  s.number[0] = 7;
  s.number[1] = 8;
  s.date = "20261217";
  // Encodes nothing here; it only lends its code table to L1SnapshotText. The parser looks the
  // market up in the host's table, which is therefore filled before Text is called.
  q::Encoder codes;
  for (int blocks = 0; blocks <= 2; ++blocks) {
    SCOPED_TRACE(blocks);
    s.blocks = blocks;
    auto rig = std::make_unique<QuoteParserRig>();
    // The program reads the listing market with the configuration's primary market codes.
    rig->host.primary = {{'u', "OTCB"}, {'Q', "NSDQ"}, {'N', "NYSE"}, {'A', "AMEX"},
                         {'Z', "BATS"}, {'P', "ARCA"}, {'V', "IEXG"}};
    NBPtr::buffer_ptr p = rig->Text(q::L1SnapshotText(s, codes.primaryCodes));
    auto* m = MessageIn<MsgRspL1>(p);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->status, 'H');
    EXPECT_EQ(m->primaryMarket, "NSDQ");
    EXPECT_EQ(m->listingCode, "Q");  // the letter itself, for the quote's listing market
    // Sent as 0, which the parser turns into 100.
    EXPECT_EQ(m->roundLot, 100);
    EXPECT_EQ(m->margins.at("MIN-S"), 30);
    EXPECT_TRUE(m->marginFlag);
    // The codes are translated on the way, 1 to 0, 3 to 1 and 2 to 2, and the third entry is filed
    // under four asterisks.
    EXPECT_EQ(m->borrow, (std::map<std::string, uint8_t>{{"ACC1", 0}, {"ACC2", 1}, {"****", 2}}));
    // Compared exactly, unlike the list prices: the text must turn back into the same double.
    EXPECT_EQ(m->bid, 190.49);
    EXPECT_EQ(m->count[0], 1000);
    // With blocks at 1, count[3] and price[10] arrive as 4000 and 110 while count[5] and the date
    // stay 0; those two need the second block.
    EXPECT_EQ(m->count[3], blocks >= 1 ? 4000 : 0);
    EXPECT_EQ(m->price[10], blocks >= 1 ? 110 : 0);
    EXPECT_EQ(m->count[5], blocks >= 2 ? 6000 : 0);
    // The year sits in the low 16 bits, the month starts at bit 16 and the day at bit 24.
    EXPECT_EQ(m->date, blocks >= 2 ? (2026u | 12u << 16 | 17u << 24) : 0u);
  }
  auto rig = std::make_unique<QuoteParserRig>();
  NBPtr::buffer_ptr p = rig->Text(q::L1ChangeText(s));
  auto* c = MessageIn<MsgRspL1Change>(p);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->prevClose, 188);
  EXPECT_EQ(c->volume, 12'345'678);
  EXPECT_EQ(c->close, 190);
  EXPECT_EQ(c->char2, 'B');
  // Matches s.price[1], which the loop above set to 100 + 1.
  EXPECT_EQ(c->price2, 101);
  EXPECT_EQ(c->borrow.size(), 3u);
}

TEST(QuoteRoundTripTest, OptionStaticsAndRefreshLists) {
  auto rig = std::make_unique<QuoteParserRig>();
  const double p[6] = {1.5, 1.6, 1.7, 1.8, 1.9, 2.0};
  // The two markets take different routes: the letter X is looked up and becomes PHLX, while the
  // full code ISEX passes unchanged.
  NBPtr::buffer_ptr a = rig->Text(q::OptionLevel1Static("!SPX/261218C5000.0000", p, 10, 20, "X", "ISEX"));
  auto* l1 = MessageIn<MsgRspOptionLevel1Static>(a);
  ASSERT_TRUE(l1);
  EXPECT_EQ(l1->market1, "PHLX");
  EXPECT_EQ(l1->market2, "ISEX");
  EXPECT_EQ(l1->price[3], 1.8);
  std::vector<q::OptionTradeEntry> trades = {{1.5, 0, 0, 3, 4, 1'700'000'000, "X", 'A'},
                                             {1.55, 0, 0, 5, 6, 1'700'000'060, "CBOE", 'B'}};
  NBPtr::buffer_ptr c = rig->Text(q::OptionTradesStatic("!SPX/261218C5000.0000", p, 99, 1, 2, 1'700'000'100, "t", 31,
                                                        32, 33, trades));
  auto* ts = MessageIn<MsgRspOptionTradeStatic>(c);
  ASSERT_TRUE(ts);
  EXPECT_EQ(ts->number3, 31);
  EXPECT_EQ(ts->count2, 32);
  EXPECT_EQ(ts->number4, 33);
  ASSERT_EQ(ts->trades.size(), 2u);
  EXPECT_EQ(ts->trades[1].market, "CBOE");
  EXPECT_EQ(ts->trades[1].time, 17'000'000'600'000'000);
  EXPECT_EQ(ts->trades[0].market, "PHLX");

  // A refreshed list comes in pieces. The opening and the part yield no message; the end with the
  // same id, 9, delivers both symbols. All three calls need the same rig, because the parser keeps
  // what it has collected between them.
  EXPECT_FALSE(rig->Text(q::Begin("9", 1)));
  EXPECT_FALSE(rig->Text(q::SymbolListRefreshPart("9", {"A", "B"})));
  NBPtr::buffer_ptr done = rig->Text(q::End("9"));
  auto* list = MessageIn<MsgRspSymbolList>(done);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->type, 3314u);
  EXPECT_EQ(list->symbols.size(), 2u);
}

}  // namespace
