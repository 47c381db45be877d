// Size rules, unit requirements, price bases, rounding and the step rule of the trading
// commands, and the confirmation rows and account notices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSizeEval.h"
#include "commands/CommandTradingPrices.h"
#include "Business/accounts/ConfirmationDetails.h"
#include "config/ConfigAccountSide.h"
#include "tests/Business/accounts/AccountTestSupport.h"

using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::MakeAccountMessage;
using nbaccounts::NotifyAndRelease;
using nbaccounts::OrderConfirmerDetail;
using nbaccounts::OrderConfirmerDetails;
using nbaccounts::Position;
using nbaccounts::UnitRequirement;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace UnitRequirements = nbaccounts::UnitRequirements;

using nbconfig::BPCalcParameters;
using nbconfig::CommandSize;
using nbrt::PriceAtOrBelow;
using nbcommands::EvaluateSize;
using nbcommands::RoundToCents;
using nbcommands::SaturatedShares;
using nbcommands::SizeEvalInputs;

using nbmarketdata::Quote;

namespace {

using namespace nbcommands::TradingPrices;

// Fixture for the tests that need an account with positions. Sizes are computed from a raw
// Position pointer, so a test keeps the shared pointer from Hold in a local for as long as its
// table of cases is read.
class TradingArithmetic : public accttest::AccountFixture {
 protected:
  // Finds or creates the position through the account and then writes the share count straight
  // into it. No order or fill is involved, and a negative count stands for a short position.
  std::shared_ptr<Position> Hold(Account& a, const std::string& symbol, int32_t shares) {
    bool created = false;
    auto p = a.GetOrCreatePosition(accttest::EquityData(symbol), &created)->second;
    p->shares = shares;
    return p;
  }
};

TEST_F(TradingArithmetic, SizeRulesByKind) {
  Account& a = Make();
  auto shortSeven = Hold(a, "IBM", -7);
  auto long900 = Hold(a, "MSFT", 900);
  // Kind 3 is answered by a provider, and the amount picks which one: 1 asks sideProvider, 0 asks
  // positionProvider. With 0.5, which matches neither, the table expects 0 shares.
  CommandSize fromSide(3, 1);
  fromSide.sideProvider = [](bool buy, uint32_t tier, int32_t pos, uint32_t weight) {
    // Each input adds its own recognizable part, so a swapped argument changes the sum. Selling
    // with tier 100, position 900 and weight 2 gives 2000 + 100 + 900 + 2 = 3002.
    return (buy ? 1000u : 2000u) + tier + static_cast<uint32_t>(pos) + weight;
  };
  CommandSize fromPosition(3, 0);
  fromPosition.positionProvider = [](int32_t pos, uint32_t tier, uint32_t weight) {
    // The position is multiplied by ten to tell it from the tier: 900 * 10 + 100 + 2 = 9102.
    return static_cast<uint32_t>(pos) * 10 + tier + weight;
  };
  CommandSize nested(4, 0);
  // A rule provider returns another CommandSize, which is evaluated in turn. At tier 100 it
  // answers kind 1 with amount 3, three tiers of weight 1, hence 300 shares; at another tier it
  // would answer 0.
  nested.ruleProvider = [](uint32_t tier, uint32_t) { return CommandSize(1, tier == 100 ? 3.0 : 0.0); };
  struct Case {
    const char* name;
    CommandSize size;
    const Position* position;
    bool buy;
    double bid, ask;
    uint32_t tier, weight, shares;
  };
  // Rounding differs by kind. Half of 7 is 3.5 and goes up to 4, while 1000 dollars over 3.0 is
  // 333.33 and is cut to 333. An amount of 0 for kind 0 means the whole position, held to the
  // tier: 900 becomes 100. Ten million dollars at 0.0001 would be 1e11 shares, more than 32 bits
  // hold, so the result stops at 4294967295.
  const Case cases[] = {
      {"half of a short 7, half up", CommandSize(0, 0.5), shortSeven.get(), true, 0, 0, 100, 1, 4},
      {"whole position capped at the tier", CommandSize(0, 0), long900.get(), false, 0, 0, 100, 1, 100},
      {"no position", CommandSize(0, 0.5), nullptr, true, 0, 0, 100, 1, 0},
      {"two tiers of weight 3", CommandSize(1, 2), nullptr, true, 0, 0, 100, 3, 600},
      {"shares times weight", CommandSize(2, 250), nullptr, true, 0, 0, 100, 2, 500},
      {"dollars over the ask", CommandSize(7, 1000), nullptr, true, 2.5, 3.0, 100, 1, 333},
      {"dollars over the bid", CommandSize(7, 1000), nullptr, false, 2.5, 3.0, 100, 1, 400},
      {"dollars at price 0", CommandSize(7, 1000), nullptr, true, 0, 0, 100, 1, 0},
      {"dollars on a sub-penny price saturate", CommandSize(7, 1e7), nullptr, true, 0, 0.0001, 100, 1, 4294967295u},
      {"provider kind with another amount", CommandSize(3, 0.5), nullptr, true, 0, 0, 100, 1, 0},
      {"first provider", fromPosition, long900.get(), true, 0, 0, 100, 2, 9102},
      {"second provider", fromSide, long900.get(), false, 0, 0, 100, 2, 3002},
      {"rule from the third provider", nested, nullptr, true, 0, 0, 100, 1, 300},
      {"unknown kind", CommandSize(9, 5), nullptr, true, 0, 0, 100, 1, 0},
  };
  for (const Case& c : cases) {
    // The quote pointer is null here, so the dollar cases depend on the bid and ask passed in the
    // last two fields: a buy divides by the ask, a sell by the bid.
    SizeEvalInputs in{c.buy, c.tier, c.weight, &a, nullptr, c.position, c.bid, c.ask};
    EXPECT_EQ(EvaluateSize(c.size, in), c.shares) << c.name;
  }
}

TEST_F(TradingArithmetic, BuyingPowerSizesSaturateAndNeverWrap) {
  Account& a = Make();
  // Half of this figure is 5,000,000; over 0.0001 a share that makes 5e10 shares, about twelve
  // times the largest 32-bit count.
  a.baseBP[0] = 1e7;
  Quote q(nbmarketdata::NoSessionMarketData(), "PENY");
  SizeEvalInputs in{true, 100, 1, &a, &q, nullptr, 0.0001, 0.0001};
  // 50% of 10 million over a requirement of 0.0001 a share: tens of billions of shares.
  EXPECT_EQ(EvaluateSize(CommandSize(5, 50), in), 4294967295u);
  // Available buying power: nothing above the base figure.
  EXPECT_EQ(EvaluateSize(CommandSize(6, 50), in), 0u);
  // NaN, negative and oversized doubles have no defined conversion to an unsigned integer in C++,
  // so they must be settled before the cast. Fractions are dropped, not rounded: 12.9 gives 12.
  EXPECT_EQ(SaturatedShares(std::nan("")), 0u);
  EXPECT_EQ(SaturatedShares(-3), 0u);
  EXPECT_EQ(SaturatedShares(12.9), 12u);
}

TEST(UnitRequirement, EquityAndOptionCountersRunApart) {
  // The thresholds are chosen so that the prices below fall on different sides: 10 is above both
  // the short threshold of 5 and the long one of 3, while 2 is below both. Leverage 4 means a
  // floor of 25%, which the 30% margin exceeds.
  BPCalcParameters p;
  p.leverage = 4;
  p.shortIDPriceThreshold = 5;
  p.shortIDThresholdFactor = 2;
  p.longPriceThreshold = 3;
  p.initialLongMargin = 0.5;
  p.maintLongMargin = 0.25;
  UnitRequirement first = UnitRequirements::EquityRequirement(10, 30, true, false, 100, p);
  UnitRequirement second = UnitRequirements::EquityRequirement(2, 30, false, false, 1, p);
  UnitRequirement option = UnitRequirements::OptionRequirement({}, p);
  UnitRequirement option2 = UnitRequirements::OptionRequirement({}, p);
  // Reads the number after the first space of an id. Ids are compared with each other and not with
  // fixed numbers, so the test holds wherever the counters stand when it starts.
  const auto number = [](const std::string& id) { return std::stoll(id.substr(id.find(' ') + 1)); };
  EXPECT_EQ(first.id.substr(0, 7), "equity ");
  EXPECT_EQ(number(second.id), number(first.id) + 1);
  EXPECT_EQ(option.id.substr(0, 7), "option ");
  EXPECT_EQ(number(option2.id), number(option.id) + 1);
  EXPECT_DOUBLE_EQ(first.requirement, 1000 * 0.3);        // margin 30% above 1/leverage
  EXPECT_DOUBLE_EQ(first.secondRequirement, 1000 * 0.5);  // at or above the long threshold
  EXPECT_DOUBLE_EQ(second.requirement, 2 * 0.3 * 2);      // a low-priced short doubles
  EXPECT_DOUBLE_EQ(second.secondRequirement, 2);          // below the short threshold: the value
  // With the fourth argument true the second requirement uses the maintenance margin, 0.25, in
  // place of the initial margin of 0.5 that the first requirement used at the same price.
  EXPECT_DOUBLE_EQ(UnitRequirements::EquityRequirement(10, 10, true, true, 1, p).secondRequirement, 10 * 0.25);
}

TEST(RoundToCents, SixtyFourBitArithmetic) {
  // Halves go away from zero on both sides: 1.235 gives 1.24 and -1.235 gives -1.24. The last pair
  // is 500,000,000,012.5 in cents, far past a 32-bit integer, so an intermediate value of that
  // width would spoil it.
  const std::pair<double, double> cases[] = {
      {2500000.555, 2500000.56}, {-2500000.555, -2500000.56}, {1.234, 1.23},
      {1.235, 1.24},             {-1.235, -1.24},             {0, 0},
      {5e9 + 0.125, 5e9 + 0.13},
  };
  for (const auto& [x, cents] : cases) EXPECT_DOUBLE_EQ(RoundToCents(x), cents) << x;
  // Equality counts as at or below, and a difference of 0.00001 must still count as above, so a
  // comparison tolerance has to stay smaller than that.
  EXPECT_TRUE(PriceAtOrBelow(1.0, 1.0));
  EXPECT_FALSE(PriceAtOrBelow(1.00001, 1.0));
}

class PriceBases : public accttest::AccountFixture {
 protected:
  // Builds a quote in which each source has its own prices, so a reference read from the wrong
  // source misses by far more than the 1e-9 tolerance. The NSDQ book entries 10.013 and 10.037 sit
  // just 0.007 from the nasdaqBid and nasdaqAsk fields to tell those two sources apart as well.
  std::shared_ptr<Quote> Q() {
    auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    q->visibleBid = 10.00, q->visibleAsk = 10.05;
    q->bid = 10.01, q->ask = 10.04;
    q->nasdaqBid = 10.02, q->nasdaqAsk = 10.03;
    q->previousClose = 9.50, q->last = 10.02, q->netChange = 0.42;
    q->primaryMarket = "NYSE";
    const auto entry = [&](const char* id, double price, bool bid) {
      (bid ? q->bids : q->asks).emplace_back(q.get(), id, price, 100, bid, false, false, false, 0, false, 0, ' ', ' ');
    };
    entry("NYSE", 9.99, true);
    entry("NYSE", 10.06, false);
    entry("NSDQ", 10.013, true);
    entry("NSDQ", 10.037, false);
    return q;
  }
};

TEST_F(PriceBases, ReferenceByBaseAndSide) {
  Account& a = Make();
  auto q = Q();
  struct Case {
    int32_t base;
    double buy, sell;  // with through 0.02
  };
  // A buy adds the 0.02 to its reference and a sell subtracts it. Base 9 takes the bid for both
  // sides (10.01 gives 10.03 and 9.99), base 10 the ask, base 11 each side's own price and base 12
  // the opposite one. Bases 1 to 4 repeat that pattern on the visible prices and 13 to 16 on the
  // NYSE entries. Base 19 is the offset itself, and 22 and 23 without a position give what base 11
  // gives.
  const Case cases[] = {
      {1, 10.02, 9.98},   {2, 10.07, 10.03},  {3, 10.02, 10.03},  {4, 10.07, 9.98},   {5, 10.02, 9.98},
      {6, 10.07, 10.03},  {7, 10.02, 10.03},  {8, 10.07, 9.98},   {9, 10.03, 9.99},   {10, 10.06, 10.02},
      {11, 10.03, 10.02}, {12, 10.06, 9.99},  {13, 10.01, 9.97},  {14, 10.08, 10.04}, {15, 10.01, 10.04},
      {16, 10.08, 9.97},  {17, 10.05, 10.00}, {18, 0, 0},         {19, 0.02, 0.02},   {20, 9.52, 9.48},
      {21, 9.52, 9.48},   {22, 10.03, 10.02}, {23, 10.03, 10.02}, {99, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(PriceFunction(true, &a, q.get(), c.base, 0.02, 0), c.buy, 1e-9) << "buy base " << c.base;
    EXPECT_NEAR(PriceFunction(false, &a, q.get(), c.base, 0.02, 0), c.sell, 1e-9) << "sell base " << c.base;
  }
  // Without a previous close: the close reference of the day's change.
  q->previousClose = 0;
  // The close is derived as last minus net change: 10.02 - 0.42 = 9.60.
  EXPECT_NEAR(PriceFunction(true, &a, q.get(), 21, 0, 0), 9.60, 1e-9);
  // Base 17 without NASDAQ prices: the inside on either side.
  q->nasdaqBid = q->nasdaqAsk = 0;
  EXPECT_NEAR(PriceFunction(true, &a, q.get(), 17, 0, 0), 10.04, 1e-9);
  EXPECT_NEAR(PriceFunction(false, &a, q.get(), 17, 0, 0), 10.01, 1e-9);
  // The floor.
  EXPECT_DOUBLE_EQ(PriceFunction(false, &a, q.get(), 1, 20, 0), kPriceFloor);
}

TEST_F(PriceBases, PositionBasesAndPercentOffsets) {
  Account& a = Make();
  auto q = Q();
  bool created = false;
  auto p = a.GetOrCreatePosition(accttest::EquityData("IBM"), &created)->second;
  p->shares = 100;
  p->avgCost[0] = 800;
  p->lotAmount[0] = 800;
  p->cbCost[0] = p->lotCostAmount[0] = 750;
  // The expected prices are built from the position's own answers, so this test checks how
  // PriceFunction uses them and not how they are computed.
  const double price = p->GetPositionPrice(), basis = p->GetCostBasis();
  // Both figures must be real and well above the 0.5 offset. Otherwise a missing position price,
  // which falls back to the quote, or the price floor could decide the results below.
  ASSERT_GT(price, 1.01);
  ASSERT_GT(basis, 1.01);
  EXPECT_NEAR(PriceFunction(true, &a, q.get(), 22, 0.5, 0), price + 0.5, 1e-9);
  EXPECT_NEAR(PriceFunction(false, &a, q.get(), 23, 0.5, 0), basis - 0.5, 1e-9);
  // A 10% offset on the position price, rounded down for a buy to the quote's scale.
  EXPECT_NEAR(PriceFunction(true, &a, q.get(), 24, 0.1, 0), std::floor(price * 1.1 * 100 + 1e-8) / 100, 1e-9);
  // Base 24 reads the offset as a fraction and rounds in the passive direction, a buy down and a
  // sell up, the reverse of RoundToIncrement. The 1e-8 absorbs floating-point noise:
  // 720.000000000001 cents must stay 720 and not become 721.
  EXPECT_NEAR(PriceFunction(false, &a, q.get(), 24, 0.1, 0), std::ceil(price * 0.9 * 100 - 1e-8) / 100, 1e-9);
}

TEST(TradingRounding, BuyUpSellDownNeverBelowOneIncrement) {
  struct Case {
    bool buy;
    double raw, increment, rounded;
  };
  // A sell of 0.0004 would round down to 0, so it is held at one increment, 0.001. A raw price of
  // exactly 0 stays 0 for both sides. Prices already on an increment, such as 10.001, must not
  // move although their binary form is inexact.
  const Case cases[] = {
      {true, 10.0004, 0.001, 10.001}, {false, 10.0006, 0.001, 10.000}, {false, 0.0004, 0.001, 0.001},
      {true, 0, 0.001, 0},            {false, 0, 0.001, 0},            {true, 10.001, 0.001, 10.001},
      {false, 10.01, 0.01, 10.01},    {true, 1.23456, 0.0001, 1.2346}, {false, 1.23456, 0.0001, 1.2345},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(RoundToIncrement(c.buy, c.raw, c.increment), c.rounded, 1e-9) << c.raw << (c.buy ? " buy" : " sell");
}

TEST(TradingRounding, IncrementsAndOppositeBases) {
  Quote q(nbmarketdata::NoSessionMarketData(), "X");
  q.low = 5;
  EXPECT_DOUBLE_EQ(RoundingIncrementFor(&q, false), 0.001);
  EXPECT_DOUBLE_EQ(RoundingIncrementFor(&q, true), 0.000001);
  q.low = 1.0;
  EXPECT_DOUBLE_EQ(RoundingIncrementFor(&q, false), 0.0001);
  // The low goes back to 5, which alone gives 0.001, so the finer 0.0001 can come from the
  // security type only.
  q.low = 5, q.securityType = "O";
  EXPECT_DOUBLE_EQ(RoundingIncrementFor(&q, false), 0.0001);
  EXPECT_DOUBLE_EQ(RoundingIncrementFor(nullptr, false), 0.001);
  // Bases naming one fixed side swap with their partner. Base 8 already depends on the order's
  // side and base 19 uses no quote, so both map to themselves.
  const std::pair<int, int> swaps[] = {{1, 2}, {2, 1}, {5, 6}, {6, 5}, {13, 14}, {14, 13}, {8, 8}, {19, 19}};
  for (auto [from, to] : swaps) EXPECT_EQ(OppositeBase(from), to) << from;
}

TEST(PriceStep, WholeNumbersTicksIncrementsAndFloors) {
  struct Case {
    const char* name;
    double offset, step;
    bool usesBase;
    int32_t base;
    std::optional<double> next;
  };
  // The steps 99 and 98 are codes, not amounts: the first goes to a whole number, the second moves
  // one tick of 0.01. Smaller steps are raised to the 0.001 increment. Subtracting 0.05 from 0.02
  // gives -0.03, which stands for an offset base, becomes 0.001 for the fixed price of base 19,
  // and becomes 0 without a base. An empty result means that the offset did not move.
  const Case cases[] = {
      {"99 to the next whole number", 0.37, 99, true, 8, 1.00},
      {"-99 to the whole number below", 0.37, -99, true, 8, 0.0},
      {"-99 on a whole number: one down", 2.00, -99, true, 8, 1.00},
      {"98 is one tick", 0.10, 98, true, 8, 0.11},
      {"-98 is one tick down", 0.10, -98, true, 8, 0.09},
      {"a step below the increment is one increment", 0.10, 0.0001, true, 8, 0.101},
      {"a zero step counts as positive", 0.10, 0, true, 8, 0.101},
      {"fixed price keeps one increment", 0.02, -0.05, true, 19, 0.001},
      {"a price that is not a base stays at 0", 0.02, -0.05, false, 8, 0.0},
      {"an offset base goes negative", 0.02, -0.05, true, 8, -0.03},
      {"no change", 0.0, -0.05, false, 8, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<double> next = SteppedOffset(c.offset, c.step, 0.001, 0.01, c.usesBase, c.base);
    // Stops the test on a mismatch, since the comparison below reads both optionals once next has
    // a value.
    ASSERT_EQ(next.has_value(), c.next.has_value()) << c.name;
    if (next) {
      EXPECT_NEAR(*next, *c.next, 1e-9) << c.name;
    }
  }
}

TEST(SizeStep, RelativeSteps) {
  struct Case {
    int32_t current, amount, jump, next;
  };
  // A size standing at the jump is replaced and not added to: 100 plus 500 gives 500, while 200
  // plus 100 gives 300. Going down stops at the jump, so 300 less 400 gives 100, but a size
  // already below it stays: 50 remains 50.
  const Case steps[] = {{100, 500, 100, 500}, {300, -400, 100, 100}, {50, -100, 100, 50}, {200, 100, 100, 300}};
  for (const Case& c : steps) EXPECT_EQ(RelativeSize(c.current, c.amount, c.jump), c.next) << c.current << c.amount;
}

TEST_F(TradingArithmetic, ConfirmationRowsAndAccountNotices) {
  auto symbol = OrderConfirmerDetail::MakeSymbol("");
  EXPECT_EQ(symbol->label, "Symbol");
  EXPECT_EQ(symbol->value, "");
  EXPECT_EQ(symbol->kind, 0);
  EXPECT_EQ(symbol->extra, "");
  OrderConfirmerDetail warning("Quantity", "9,000", 1, "limit");
  EXPECT_EQ(warning.kind, 1);
  EXPECT_EQ(warning.extra, "limit");
  auto block = OrderConfirmerDetails::Make();
  EXPECT_TRUE(block->title.empty());
  EXPECT_TRUE(block->rows.empty());

  Account& a = Make();
  accttest::Recorder recorder;
  auto slot = a.Attach(&recorder, {ObserverSet::kAll});
  auto payload = std::make_shared<int>(7);
  NotifyAndRelease(a, MakeAccountMessage(&a, "No option symbol currently selected.", payload));
  // The recorder is read only after pending work has run, so the check does not depend on delivery
  // inside the notify call.
  accttest::PumpPending();
  const auto* m = recorder.Nth<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->type, 305u);
  EXPECT_EQ(m->account, &a);
  EXPECT_EQ(m->text, "No option symbol currently selected.");
  // Shared pointers compare by address, so this asks for the very same payload object and not for
  // another int of 7.
  EXPECT_EQ(m->payload, payload);
}

}  // namespace
