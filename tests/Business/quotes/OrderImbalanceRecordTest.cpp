// The order imbalance record: its defaults, the extension view, and how the decoder fills it
// from ordinary, regulatory and short reports.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QuoteTestHost.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

namespace QuoteMessages = nbquotes::QuoteMessages;

using namespace QuoteMessages;

namespace {

// Binding the record to its base class makes the tests call the getters of the extension interface
// rather than read the fields. The result refers to the argument, so the record must outlive it.
const NimbrelTrader::N_MsgOrderImbalance& View(const MsgRspOrderImbalance& m) { return m; }

TEST(OrderImbalanceRecordTest, DefaultsThroughTheView) {
  MsgRspOrderImbalance m;
  const auto& v = View(m);
  EXPECT_EQ(v.GetMessageType(), 3304u);
  EXPECT_STREQ(v.GetSymbol(), "");
  EXPECT_FALSE(v.IsSignPlus());
  // The unset regulatory flag is the character '0', not a zero byte, while cross type and market
  // start as a blank.
  EXPECT_EQ(v.GetRegulatory(), '0');
  EXPECT_EQ(v.GetCrossType(), ' ');
  EXPECT_EQ(v.GetMarket(), ' ');
  for (int64_t n : {v.GetBuyShares(), v.GetSellShares(), v.GetRegBuyShares(), v.GetRegSellShares(), v.GetVolume(),
                    v.GetTime()})
    EXPECT_EQ(n, 0);
  for (double p : {v.GetReferencePrice(), v.GetClearingPrice(), v.GetNearPrice(), v.GetFarPrice(),
                   v.GetContinuousBookClearingPrice(), v.GetClosingOnlyClearingPrice()})
    EXPECT_EQ(p, 0.0);
}

TEST(OrderImbalanceRecordTest, ViewWidensAndTruncates) {
  struct Case {
    // A tick is 100 ns, so ten million make a second. 12'345'678'901 gives 1234, and -15'000'000
    // gives -1, not -2, because the division drops the fraction towards zero.
    int64_t ticks, seconds;
  } cases[] = {{12'345'678'901, 1234}, {-15'000'000, -1}, {9'999'999, 0}, {-9'999'999, 0}};
  for (const Case& c : cases) {
    MsgRspOrderImbalance m;
    m.time = c.ticks;
    EXPECT_EQ(View(m).GetTime(), c.seconds) << c.ticks;
  }
  MsgRspOrderImbalance m;
  m.buyShares = -5;
  m.regSellShares = -2'000'000'000;
  m.signFlag = '+';
  EXPECT_EQ(View(m).GetBuyShares(), -5);
  EXPECT_EQ(View(m).GetRegSellShares(), -2'000'000'000LL);
  EXPECT_TRUE(View(m).IsSignPlus());
}

TEST(OrderImbalanceRecordTest, DecoderFillsOrdinaryRegulatoryAndShortReports) {
  QuoteParserRig r;
  // Keeps the parsed buffers alive: get returns references into them, and n and s are still read
  // after later calls have added more.
  std::vector<NBPtr::buffer_ptr> held;
  // Stands in when a parse gives no record, so the checks that follow fail on default values
  // instead of reading through a null pointer. It lives outside the lambda because get returns a
  // reference to it.
  MsgRspOrderImbalance none;
  auto get = [&](const std::string& wire) -> const MsgRspOrderImbalance& {
    held.push_back(r.Text(wire));
    const auto* m = MessageIn<MsgRspOrderImbalance>(held.back());
    EXPECT_TRUE(m) << wire;
    return m ? *m : none;
  };
  // Ordinary report on 'N': the clearing prices, no near or far.
  const MsgRspOrderImbalance& n = get("MGXYZ|100|200|+|5000|10.5|A|0|N|11|12|13|@");
  EXPECT_EQ(n.text, "XYZ");
  EXPECT_EQ(n.buyShares, 100);
  EXPECT_EQ(n.sellShares, 200);
  EXPECT_EQ(n.signFlag, '+');
  EXPECT_EQ(n.volume, 5000);
  EXPECT_DOUBLE_EQ(n.referencePrice, 10.5);
  EXPECT_EQ(n.crossType, 'A');
  EXPECT_EQ(n.regulatory, '0');
  EXPECT_EQ(n.market, 'N');
  // The market decides where the last two numbers go. For 'N', 12 and 13 become the two book
  // clearing prices; for 'S' below, the same positions fill near and far.
  EXPECT_DOUBLE_EQ(n.clearingPrice, 11);
  EXPECT_DOUBLE_EQ(n.continuousBookClearingPrice, 12);
  EXPECT_DOUBLE_EQ(n.closingOnlyClearingPrice, 13);
  EXPECT_EQ(n.nearPrice, 0);
  EXPECT_EQ(n.farPrice, 0);
  EXPECT_EQ(n.regBuyShares, 0);
  // The wire carries no time, so the record takes the host's receive time.
  EXPECT_EQ(n.time, QuoteTestHost::kReceive);

  // Regulatory report on 'S': counts go to the regulatory pair, near and far are set.
  const MsgRspOrderImbalance& s = get("MGXYZ|700|800|-|1|10|C|1|S|11|12|13|@");
  EXPECT_EQ(s.buyShares, 0);
  EXPECT_EQ(s.sellShares, 0);
  EXPECT_EQ(s.regBuyShares, 700);
  EXPECT_EQ(s.regSellShares, 800);
  EXPECT_DOUBLE_EQ(s.nearPrice, 12);
  EXPECT_DOUBLE_EQ(s.farPrice, 13);
  EXPECT_EQ(s.continuousBookClearingPrice, 0);

  // A report ending after the volume repeats the symbol's last regulatory pair; another
  // symbol has none.
  const MsgRspOrderImbalance& shortForm = get("MGXYZ|1|2|+|3@");
  EXPECT_EQ(shortForm.buyShares, 1);
  EXPECT_EQ(shortForm.sellShares, 2);
  // 700 and 800 come from the parser's memory of the previous XYZ report, so this check depends on
  // the order of the messages and on one rig parsing them.
  EXPECT_EQ(shortForm.regBuyShares, 700);
  EXPECT_EQ(shortForm.regSellShares, 800);
  EXPECT_EQ(shortForm.referencePrice, 0);
  EXPECT_EQ(shortForm.market, ' ');
  const MsgRspOrderImbalance& other = get("MGABC|1|2|+|3|4.25@");
  EXPECT_DOUBLE_EQ(other.referencePrice, 4.25);
  EXPECT_EQ(other.regBuyShares, 0);
  EXPECT_EQ(other.regSellShares, 0);
}

}  // namespace
