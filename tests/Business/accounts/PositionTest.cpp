// A position's own bookkeeping: construction, last trade, day range, release-queue tests,
// emptiness and its strategy icon.
#include <gtest/gtest.h>

#include "Business/accounts/Position.h"

using nbaccounts::Position;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::SymData;

namespace {

// Only the symbol is set; the margin, price and option fields keep their defaults, which the
// expectations for a new position depend on.
std::shared_ptr<const SymData> BareEquity(const std::string& symbol) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  return d;
}

// The option has no underlier and no unit value. That is enough here, because its one user looks
// only at the put or call letter and the share count.
std::shared_ptr<const SymData> Option(char putCall) {
  auto d = std::make_shared<SymData>();
  d->symbol = "!IBM";
  auto o = std::make_shared<OptionInfo>();
  o->putCall = putCall;
  o->contractMultiplier = 100;
  d->option = o;
  return d;
}

TEST(PositionTest, NewEquityPosition) {
  Position p(BareEquity("IBM"), nullptr);
  EXPECT_EQ(p.GetName(), "Position - IBM");
  EXPECT_DOUBLE_EQ(p.marginRate, 100.0);  // looked up at construction
  EXPECT_DOUBLE_EQ(p.leverageFactor, 1.0);  // no account: no leverage
  EXPECT_DOUBLE_EQ(p.underlierRatio, 1.0);
  // A very large ask stands for no ask, so a missing value cannot pass for a low price.
  EXPECT_DOUBLE_EQ(p.underlierAsk, 999999999.0);
  EXPECT_EQ(p.quoteCondition, ' ');
  EXPECT_EQ(p.sellQueue.name + "," + p.sellStopQueue.name + "," + p.buyQueue.name + "," + p.buyStopQueue.name,
            "sell,sell-stop,buy,buy-stop");
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_FALSE(p.isTestSymbol);
  EXPECT_TRUE(Position(BareEquity("ABC.TEST"), nullptr).isTestSymbol);
}

// The code is compared as a whole and by case: "NQ" gives no market although "N" and "Q" each do.
// For an option symbol the code does not matter, so "!IBM" with "N" is still OPTIONS.
TEST(PositionTest, MarketOfListing) {
  struct Case {
    const char* symbol;
    const char* code;
    const char* market;
  } cases[] = {
      {"IBM", "Q", "NASDAQ"}, {"IBM", "S", "NASDAQ"}, {"IBM", "T", "NASDAQ"}, {"IBM", "U", "NASDAQ"},
      {"IBM", "u", "NASDAQ"}, {"IBM", "N", "NYSE"},   {"IBM", "A", "AMEX"},   {"IBM", "O", "OTCBB"},
      {"IBM", "X", ""},       {"IBM", "NQ", ""},      {"IBM", "", ""},        {"!IBM", "N", "OPTIONS"},
  };
  for (const Case& c : cases) EXPECT_EQ(Position::MarketOfListing(c.symbol, c.code), c.market) << c.symbol << c.code;
}

// The trades run in order on one position. The NYSE trade without a time leaves lastTime at 10, so
// the next one, also at time 10, is accepted: only a strictly older time is refused. The last row
// shows that a trade without a price still moves the size and the time.
TEST(PositionTest, LastTradeKeepsTheNewestAndNyseOnlyFromNyse) {
  struct Trade {
    double price;
    int32_t size;
    int64_t time;
    const char* center;
    double last, nyseLast;
    int32_t lastSize;
    int64_t lastTime;
  } trades[] = {
      {10.0, 100, 10, "", 10.0, 0, 100, 10},
      {11.0, 200, 5, "", 10.0, 0, 100, 10},     // older: ignored
      {12.0, 0, 0, "NYSE", 12.0, 12.0, 100, 10},  // no time: always taken; size 0 keeps the size
      {13.0, 50, 10, "NYSEARCA", 13.0, 12.0, 50, 10},
      {0, 70, 20, "NYSE", 13.0, 12.0, 70, 20},  // no price: last and nyseLast stay
  };
  Position p(BareEquity("IBM"), nullptr);
  for (const Trade& t : trades) {
    p.SetLast(t.price, t.size, t.time, t.center);
    EXPECT_DOUBLE_EQ(p.last, t.last) << t.price;
    EXPECT_DOUBLE_EQ(p.nyseLast, t.nyseLast) << t.price;
    EXPECT_EQ(p.lastSize, t.lastSize) << t.price;
    EXPECT_EQ(p.lastTime, t.lastTime) << t.price;
  }
}

TEST(PositionTest, DayRangeWidensWithFills) {
  Position p(BareEquity("IBM"), nullptr);
  p.SetHighLowClose(12, 10, 11, 1);  // no fill yet: taken as given
  // The narrower range replaces 12 and 10, since without a fill nothing has to be kept.
  p.SetHighLowClose(11.5, 10.5, 11, 2);
  EXPECT_DOUBLE_EQ(p.high, 11.5);
  EXPECT_DOUBLE_EQ(p.low, 10.5);
  EXPECT_DOUBLE_EQ(p.closeAux, 2);
  p.SetLastFillPrice(12.5);
  EXPECT_DOUBLE_EQ(p.high, 12.5);
  // The high of 12 is below the fill at 12.5 and is ignored, the low of 9 is below 10.5 and is
  // taken, and the close is replaced in any case.
  p.SetHighLowClose(12, 9, 11.25, 3);  // after a fill the range only widens
  EXPECT_DOUBLE_EQ(p.high, 12.5);
  EXPECT_DOUBLE_EQ(p.low, 9);
  EXPECT_DOUBLE_EQ(p.close, 11.25);

  // A first fill before any quote sets both ends rather than leaving the low at zero.
  Position fresh(BareEquity("MSFT"), nullptr);
  fresh.SetLastFillPrice(20);
  EXPECT_DOUBLE_EQ(fresh.high, 20);
  EXPECT_DOUBLE_EQ(fresh.low, 20);
  // A price of zero is no fill price; taking it would pull the low down to 0.
  fresh.SetLastFillPrice(0);
  EXPECT_DOUBLE_EQ(fresh.low, 20);
}

// The first argument selects buy or sell and the second the stop queue. An order waits while the
// shares on the covering side are fewer than that queue's queuedShares: 100 against 200 waits, 200
// against 200 does not. For buys the short shares cover, so -100 against 150 waits and -150 does
// not.
TEST(PositionTest, OrdersWaitUntilThePositionCoversTheirQueue) {
  Position p(BareEquity("IBM"), nullptr);
  p.shares = 100;
  p.sellQueue.queuedShares = 200;
  EXPECT_TRUE(p.MustQueueOrder(false, false));
  EXPECT_FALSE(p.MustQueueOrder(false, true));
  p.shares = 200;
  EXPECT_FALSE(p.MustQueueOrder(false, false));

  p.shares = -100;
  p.buyStopQueue.queuedShares = 150;
  EXPECT_TRUE(p.MustQueueOrder(true, true));
  EXPECT_FALSE(p.MustQueueOrder(true, false));
  p.shares = -150;
  EXPECT_FALSE(p.MustQueueOrder(true, true));
}

// Each case sets one field on a new position, so a field dropped from IsEmpty fails under its own
// name. The tiny profit shows that the comparison with zero has no tolerance.
TEST(PositionTest, EmptyOnlyWhenNothingKeepsIt) {
  struct Case {
    const char* name;
    void (*set)(Position&);
  } cases[] = {
      {"shares", [](Position& p) { p.shares = -1; }},
      {"phantom", [](Position& p) { p.phantomShares = 1; }},
      {"traded", [](Position& p) { p.tradedShares = 1; }},
      {"option fills", [](Position& p) { p.optionFillShares = 1; }},
      {"pending options", [](Position& p) { p.pendingOptionShares = 1; }},
      {"working order", [](Position& p) { p.activeOrders.insert(std::make_shared<Order>(OrderArgs{})); }},
      {"overnight P&L", [](Position& p) { p.overnightPL = 1e-9; }},
  };
  for (const Case& c : cases) {
    Position p(BareEquity("IBM"), nullptr);
    EXPECT_TRUE(p.IsEmpty()) << "a fresh position, before " << c.name;
    c.set(p);
    EXPECT_FALSE(p.IsEmpty()) << c.name;
  }
}

// Only the sign of the shares counts. Each kind has a base value for flat, plus one for long and
// plus two for short: 4, 5, 6 for equities, 'H', 'I', 'J' for calls and 'h', 'i', 'j' for puts. An
// unknown option letter gives 0.
TEST(PositionTest, StateGlyph) {
  struct Case {
    char putCall;  // 0: equity
    int32_t shares;
    int glyph;
  } cases[] = {
      {0, 100, 5}, {0, -100, 6}, {0, 0, 4},       {'C', 1, 'I'}, {'C', -1, 'J'},
      {'C', 0, 'H'}, {'P', 1, 'i'}, {'P', -1, 'j'}, {'P', 0, 'h'}, {'X', 1, 0},
  };
  for (const Case& c : cases) {
    Position p(c.putCall ? Option(c.putCall) : BareEquity("IBM"), nullptr);
    p.shares = c.shares;
    EXPECT_EQ(p.GetStateGlyph(), c.glyph) << c.putCall << c.shares;
  }
}

}  // namespace
