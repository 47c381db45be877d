// The buying-power model: single-leg formulas, pair strategies, texts, levels, forks.
#include <gtest/gtest.h>

#include <sstream>

#include "BPModelSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;
using nbaccounts::BPModel;
using nborders::Execution;
using nborders::SymData;
namespace bpm = nbaccounts::bpm;

using nbconfig::BPCalcParameters;
using nbconfig::QVConfig;
namespace bpmodel_test {
using namespace bpmtest;
using namespace bpm;

namespace {

// The account is made on first use and then reused, so the executions of one test share one
// account. gtest builds a new fixture for each test, so neither the pointer nor ibm carries over
// to the next.
class BPModelTest : public AccountFixture {
 protected:
  Account& A() {
    if (!account_) account_ = &Make();
    return *account_;
  }
  // Does not own the account: it keeps the address of what Make() returned, and null means not
  // made yet.
  Account* account_ = nullptr;
  std::shared_ptr<const SymData> ibm = StockData("IBM", 30);
};

// Short options of one contract priced alone; the published figure beside the model's where
// the two differ (the model's is asserted).
TEST_F(BPModelTest, OptionLegRequirementTable) {
  // A short option needs its premium plus the larger of two amounts: the rate on the underlying
  // less the out-of-the-money amount, or 10 % of the underlying. "30 OOM": 0.30 x 100.32 x 100 =
  // 3009.60, less (111 - 100.32) x 100 = 1068.00, plus the premium of 101.00, gives 2042.60.
  struct Row {
    const char* name;
    double strike;
    char putCall;
    double premium, close, rate, expected, published;
  } rows[] = {
      {"Basic", 110, 'C', 5.2, 112.13, 90, 10611.70, 2762.60},
      {"Large Premium", 3, 'C', 8.7, 11.66, 90, 1919.40, 1103.20},
      {"OOM", 111, 'C', 1.01, 100.32, 90, 8061.80, 1104.20},
      {"Really OOM", 130, 'C', 1.01, 100.32, 90, 6161.80, 1104.20},
      {"Basic Put", 120, 'P', 5.2, 112.13, 90, 10611.70, 2762.60},
      {"Large Premium Put", 15, 'P', 8.7, 11.66, 90, 1919.40, 1103.20},
      {"OOM Put", 100, 'P', 1.01, 111.32, 90, 8987.80, 1195.40},
      {"Really OOM Put", 100, 'P', 1.01, 130.32, 90, 8797.80, 1101.00},
      {"25 Basic", 110, 'C', 5.2, 112.13, 25, 2762.60, 2762.60},
      {"25 Large Premium", 3, 'C', 8.7, 11.66, 25, 1103.20, 1103.20},
      {"25 OOM", 111, 'C', 1.01, 100.32, 25, 1104.20, 1104.20},
      {"25 Really OOM", 130, 'C', 1.01, 100.32, 25, 1104.20, 1104.20},
      {"25 Basic Put", 120, 'P', 5.2, 112.13, 25, 2762.60, 2762.60},
      {"25 Large Premium Put", 15, 'P', 8.7, 11.66, 25, 1103.20, 1103.20},
      {"25 OOM Put", 100, 'P', 1.01, 111.32, 25, 1214.20, 1195.40},
      {"25 Really OOM Put", 100, 'P', 1.01, 130.32, 25, 1404.20, 1101.00},
      {"30 Basic", 110, 'C', 5.2, 112.13, 30, 3883.90, 2762.60},
      {"30 Large Premium", 3, 'C', 8.7, 11.66, 30, 1219.80, 1103.20},
      {"30 OOM", 111, 'C', 1.01, 100.32, 30, 2042.60, 1104.20},
      {"30 Really OOM", 130, 'C', 1.01, 100.32, 30, 1104.20, 1104.20},
      {"30 Basic Put", 120, 'P', 5.2, 112.13, 30, 3883.90, 2762.60},
      {"30 Large Premium Put", 15, 'P', 8.7, 11.66, 30, 1219.80, 1103.20},
      {"30 OOM Put", 100, 'P', 1.01, 111.32, 30, 2308.60, 1195.40},
      {"30 Really OOM Put", 100, 'P', 1.01, 130.32, 30, 1404.20, 1101.00},
  };
  // The rows at rate 25 come out at 20 %: "25 Basic" is 0.20 x 112.13 x 100 + 520 = 2762.60. The
  // put floor explains a second difference from the published figures. In "25 Really OOM Put" the
  // model takes 10 % of the underlying, 1303.20 + 101 = 1404.20, where the published figure equals
  // 10 % of the strike, 1000 + 101 = 1101.00.
  BPCalcParameters p;
  for (const Row& r : rows) {
    auto option = OptionData(ibm, r.putCall, r.strike, 1, r.close, r.rate);
    LegFigures f = OptionLegRequirement(Leg(Exec(A(), option, -1, r.premium)), p);
    EXPECT_NEAR(f.requirement, r.expected, 0.005) << r.name << " (published rule " << r.published << ")";
    // A match at position 0 is a prefix test; the rest of the name is left open because it carries
    // a counter.
    EXPECT_EQ(f.name.rfind("option", 0), 0u);
  }
  // A long option costs its value.
  auto call = OptionData(ibm, 'C', 50, 1, 52);
  // 3 contracts x 100 shares x 2.50 = 750, with no margin rate applied.
  EXPECT_NEAR(OptionLegRequirement(Leg(Exec(A(), call, 3, 2.5)), p).requirement, 750, 1e-9);
}

// The requirement uses the larger of the symbol's rate and 1 / leverage: 5000 x 50 % = 2500 for a
// rate of 30, and 5000 x 60 % = 3000 for a rate of 60. Maintenance stays at 2500 in both cases. A
// short at 5.00 still gets the low-price factor: 500 x 50 % x 2 = 500.
TEST_F(BPModelTest, EquityRequirementAroundThresholds) {
  BPCalcParameters p;  // defaults: low-price short threshold 5.0, factor 2
  p.leverage = 2;
  struct Row {
    double price;
    bool buying, carried;
    double rate, requirement, maintenance;
  } rows[] = {
      {3.00, true, true, 30, 150, 75},       // at the long threshold: 25 %
      {2.99, true, true, 30, 149.5, 299},    // below: 100 %
      {50, true, false, 30, 2500, 2500},     // bought today: initial 50 %, rate raised to 1 / leverage
      {50, true, false, 60, 3000, 2500},     // the symbol's own rate above 1 / leverage
      {5.00, false, true, 30, 500, 150},     // at the short threshold: 30 %, and the low-price factor
      {4.99, false, true, 30, 499, 499},     // below: 100 %
      {5.01, false, false, 30, 250.5, 250.5},  // above the low-price threshold: no factor
  };
  for (const Row& r : rows) {
    LegFigures f = EquityRequirement(r.price, r.rate, r.buying, r.carried, 100, p);
    EXPECT_NEAR(f.requirement, r.requirement, 1e-9) << r.price << (r.buying ? " buy" : " sell");
    EXPECT_NEAR(f.maintenance, r.maintenance, 1e-9) << r.price << (r.buying ? " buy" : " sell");
  }
  // The setting's 2.0 replaces the default once read.
  p.shortIDPriceThreshold = 2.0;
  // 3.00 now lies above the threshold, so 300 x 50 % = 150 is not doubled; under the default of
  // 5.0 it would be 300.
  EXPECT_NEAR(EquityRequirement(3.00, 30, false, true, 100, p).requirement, 150, 1e-9);
  // A cash-like account: leverage 1 and every rate 1.0.
  BPCalcParameters cash = *Params(1);
  // The position is carried, yet both figures are the full 50 x 100, because the maintenance rates
  // are 1.0 as well.
  LegFigures f = EquityRequirement(50, 30, true, true, 100, cash);
  EXPECT_NEAR(f.requirement, 5000, 1e-9);
  EXPECT_NEAR(f.maintenance, 5000, 1e-9);
}

// The symbol's short rate (60 %) only for a selling leg that opens; a held or reserved short
// leg, a closing one and every buy take the long rate (30 %). 100 shares at 50, leverage 4.
TEST_F(BPModelTest, StockLegTakesTheShortRateOnlyWhenASaleOpens) {
  // Built by hand because StockData returns a const symbol, to which no margin map can be added.
  auto data = std::make_shared<SymData>();
  data->symbol = "XYZ";
  data->valid = true;
  data->marginPercent = 30;
  // The short rate of the account's margin group.
  data->marginRates = NBPtr::make_local<SymData::MarginMap>(SymData::MarginMap{{A().marginGroup + "-S", 60}});
  BPCalcParameters p;
  // 1 / 4 = 25 % lies below both rates, so each shows through: 5000 x 30 % = 1500 and 5000 x 60 %
  // = 3000. With leverage 2 the 30 % would be raised to 50 % and the rows would no longer tell the
  // rates apart as clearly.
  p.leverage = 4;
  struct Row {
    const char* name;
    int32_t shares;
    uint8_t state;
    double requirement;
  } rows[] = {
      {"opening sale", -100, kOpening, 3000},  {"held short", -100, kHeld, 1500},
      {"reserved sale", -100, kReserved, 1500}, {"closing sale", -100, kClosing, 1500},
      {"opening buy", 100, kOpening, 1500},     {"held long", 100, kHeld, 1500},
  };
  for (const Row& r : rows) {
    LegFigures f = StockLegRequirement(Leg(Exec(A(), data, r.shares, 50), r.state), p);
    EXPECT_NEAR(f.requirement, r.requirement, 1e-9) << r.name;
    EXPECT_EQ(f.name.rfind("equity", 0), 0u) << r.name;
  }
}

// The rates are those of the account's margin group: 50 % long and 80 % short for "GRP1"
// against the symbol's 30 %; 100 shares at 50, leverage 4. A carried fill keeps the rates of
// its creation, a day fill looks them up again.
TEST_F(BPModelTest, StockLegsTakeTheRatesOfTheAccountsMarginGroup) {
  auto data = std::make_shared<SymData>();
  data->symbol = "XYZ";
  data->valid = true;
  data->marginPercent = 30;
  // The plain group name is the key for longs and the name with "-S" the key for shorts. A group
  // without entries, such as XQJT below, falls back to the symbol's 30 % on both sides.
  data->marginRates = NBPtr::make_local<SymData::MarginMap>(SymData::MarginMap{{"GRP1", 50}, {"GRP1-S", 80}});
  BPCalcParameters p;
  p.leverage = 4;
  Account& a = A();
  const std::string before = a.marginGroup;
  struct Row {
    const char* group;
    int32_t shares;
    uint8_t state;
    double requirement;
  } rows[] = {
      {"GRP1", 100, kOpening, 2500}, {"GRP1", -100, kOpening, 4000},
      {"XQJT", 100, kOpening, 1500}, {"XQJT", -100, kOpening, 1500},
  };
  for (const Row& r : rows) {
    // Set before Exec and the pricing call, so both see the row's group: the GRP1 sale needs 5000
    // x 80 % = 4000.
    a.marginGroup = r.group;
    LegFigures f = StockLegRequirement(Leg(Exec(a, data, r.shares, 50), r.state), p);
    EXPECT_NEAR(f.requirement, r.requirement, 1e-9) << r.group << " " << r.shares;
  }
  a.marginGroup = "GRP1";
  // Created while the group is GRP1, so 50 and 80 are stored on the fill. After the switch to
  // XQJT, whose rate would be 30, it still answers 50.
  auto carried = Exec(a, data, 100, 50, 0, true);
  EXPECT_FLOAT_EQ(carried->marginLong, 50);
  EXPECT_FLOAT_EQ(carried->marginShort, 80);
  a.marginGroup = "XQJT";
  EXPECT_DOUBLE_EQ(carried->GetMarginRequirement(false), 50);
  // The opposite case: created under XQJT at 30 %, but asked under GRP1, it answers 50.
  auto day = Exec(a, data, 100, 50);
  a.marginGroup = "GRP1";
  EXPECT_DOUBLE_EQ(day->GetMarginRequirement(false), 50);
  a.marginGroup = before;
}

// TakeFraction returns the share of q that the available amount can supply and takes that much off
// its first argument: 4 against 10 gives 0.4 and leaves 0. An amount of 5e-9 counts as nothing, so
// rounding dust neither covers a leg nor remains for a later one.
TEST_F(BPModelTest, FractionTaking) {
  struct Row {
    double available, q, fraction, left;
  } rows[] = {{0, 10, 0, 0}, {5e-9, 10, 0, 0}, {20, 10, 1, 10}, {4, 10, 0.4, 0}, {10, 10, 1, 0}, {10 + 5e-9, 10, 1, 0}};
  for (const Row& r : rows) {
    // A copy, because the call changes its argument and the row's own value is still needed for
    // the messages.
    double a = r.available;
    EXPECT_NEAR(TakeFraction(a, r.q), r.fraction, 1e-12) << r.available;
    // The tolerance of 1e-12 is far below 5e-9, so this fails if the dust is left in place instead
    // of being cleared.
    EXPECT_NEAR(a, r.left, 1e-12) << r.available;
  }
}

// The examples of the pair strategies, unscaled (requirement / leverage x floating multiple).
TEST_F(BPModelTest, PairStrategies) {
  auto p = Params(2);
  // reqCovered comes out doubled and is divided by this before the comparison; mntCovered is not
  // scaled and is compared as it stands.
  const double scale = 2;
  struct Entry {
    double req, mnt;
  };
  struct Row {
    const char* name;
    // A function, so a row's executions are created when the row runs. The lambdas capture the
    // symbols below by reference, so those have to outlive the loop.
    std::function<std::vector<ModelLeg>()> legs;
    uint8_t strategy;
    std::vector<Entry> entries;  // in entry order
  };
  auto c50 = OptionData(ibm, 'C', 50, 2, 51), c55 = OptionData(ibm, 'C', 55, 2, 51);
  auto p45 = OptionData(ibm, 'P', 45, 2, 51), p50 = OptionData(ibm, 'P', 50, 2, 51);
  auto stock50 = StockData("IBM", 30);
  // Two legs with one order number count as traded together. The debit spread of order 4 needs its
  // net cost, (3 - 1) x 100 = 200, split evenly. Under orders 5 and 6 each leg needs its own
  // premium, 300 and 100, while a maintenance of 300 is split evenly. The short call of a covered
  // call needs its premium of 200 when apart and nothing when together. The credit spread needs
  // its width, (50 - 45) x 100 = 500, in halves, without deducting the credit received.
  std::vector<Row> rows = {
      {"covered call apart", [&] { return std::vector<ModelLeg>{Leg(Exec(A(), stock50, 100, 50, 1)),
                                                                  Leg(Exec(A(), c55, -1, 2, 2))}; },
       bpm::kCoveredCall, {{2500, 2500}, {200, 200}}},
      {"covered call together", [&] { return std::vector<ModelLeg>{Leg(Exec(A(), c55, -1, 2, 3)),
                                                                     Leg(Exec(A(), stock50, 100, 50, 3))}; },
       bpm::kCoveredCall, {{2500, 2500}, {0, 0}}},
      {"debit spread together", [&] { return std::vector<ModelLeg>{Leg(Exec(A(), c55, -1, 1, 4), kOpening),
                                                                     Leg(Exec(A(), c50, 1, 3, 4), kOpening)}; },
       bpm::kDebitSpread, {{100, 100}, {100, 100}}},
      {"debit spread apart", [&] { return std::vector<ModelLeg>{Leg(Exec(A(), c50, 1, 3, 5)),
                                                                  Leg(Exec(A(), c55, -1, 1, 6))}; },
       bpm::kDebitSpread, {{300, 150}, {100, 150}}},
      {"credit put spread together", [&] { return std::vector<ModelLeg>{Leg(Exec(A(), p45, 1, 1, 7), kOpening),
                                                                          Leg(Exec(A(), p50, -1, 2, 7), kOpening)}; },
       bpm::kCreditSpread, {{250, 250}, {250, 250}}},
  };
  for (const Row& r : rows) {
    ModelHedge h;
    h.legs = r.legs();
    // Compute picks the strategy and fills entries from legs. Entry order need not be leg order:
    // in "covered call together" the call is listed first, but the stock's entry comes first.
    h.Compute(*p, 0);
    // Has to stop the test on failure, since the loop below indexes h.entries by the expected
    // count.
    ASSERT_EQ(h.entries.size(), r.entries.size()) << r.name;
    EXPECT_EQ(h.strategy, r.strategy) << r.name;
    for (size_t i = 0; i < r.entries.size(); ++i) {
      EXPECT_NEAR(h.entries[i].reqCovered / scale, r.entries[i].req, 1e-6) << r.name << " entry " << i;
      EXPECT_NEAR(h.entries[i].mntCovered, r.entries[i].mnt, 1e-6) << r.name << " entry " << i;
    }
    // Masked matches quoted names, so quotes are added around the bare name on one side and around
    // the strategy's word on the other.
    EXPECT_EQ(Masked("\"" + h.entries[0].name + "\""), std::string("\"") + StrategyWord(r.strategy) + "#\"");
  }
  // Legs of 100 and 200 shares are priced singly.
  ModelHedge uneven;
  // One contract covers 100 of the 200 shares. Compute does not split a leg to make a pair, so
  // legs must already be of equal size for a pair strategy to be found.
  uneven.legs = {Leg(Exec(A(), stock50, 200, 50)), Leg(Exec(A(), c55, -1, 2))};
  uneven.Compute(*p, 0);
  EXPECT_EQ(uneven.strategy, kSingleLeg);
  EXPECT_EQ(uneven.entries.size(), 2u);
}

TEST_F(BPModelTest, StrangleCarriesTheLargerNakedRequirement) {
  // Alone, the call needs 20 % x 11213 + 520 = 2762.60. The put is 12.13 out of the money: 2242.60
  // - 1213 = 1029.60 is less than the 10 % floor of 1121.30, so it needs 1121.30 + 101 = 1222.30.
  auto call = OptionData(ibm, 'C', 110, 3, 112.13, 20), put = OptionData(ibm, 'P', 100, 3, 112.13, 20);
  for (bool intraday : {false, true}) {
    auto p = Params(1);
    p->intradayStrangle = intraday;
    ModelHedge h;
    h.legs = {Leg(Exec(A(), call, -1, 5.2)), Leg(Exec(A(), put, -1, 1.01))};
    h.Compute(*p, 0);
    ASSERT_EQ(h.strategy, kStrangle);
    // The put comes last in the hedge and so is the pair's first leg.
    const bpm::ModelExec& cheap = h.entries[0];
    const bpm::ModelExec& dear = h.entries[1];
    EXPECT_NEAR(dear.reqCovered, 2762.60, 1e-6);
    EXPECT_NEAR(cheap.mntCovered, 101, 1e-6);
    // The cheaper side's maintenance is just its premium, 1.01 x 100 = 101. Its requirement drops
    // to the same 101 with intradayStrangle on; with it off, the put keeps its own full 1222.30
    // beside the call's figure.
    EXPECT_NEAR(cheap.reqCovered, intraday ? 101 : 1222.30, 1e-6);
  }
}

// The closing leg is the starting point: closing the 50 and opening the 55 is up, a later opening
// expiry is out and an earlier one is in. The strike part comes before the expiry part, and equal
// strikes and expiries give an empty prefix.
TEST_F(BPModelTest, RollPrefixes) {
  struct Row {
    double openStrike, closeStrike;
    int64_t openExpiry, closeExpiry;
    const char* prefix;
  } rows[] = {{55, 50, 2, 2, "roll_up_"},     {45, 50, 2, 2, "roll_down_"},   {50, 50, 3, 2, "roll_out_"},
              {55, 50, 3, 2, "roll_up_out_"}, {45, 50, 3, 2, "roll_down_out_"}, {50, 50, 1, 2, "roll_in_"},
              {55, 50, 1, 2, "roll_up_in_"},  {45, 50, 1, 2, "roll_down_in_"}, {50, 50, 2, 2, ""}};
  for (const Row& r : rows) {
    auto open = OptionData(ibm, 'C', r.openStrike, r.openExpiry, 50);
    auto close = OptionData(ibm, 'C', r.closeStrike, r.closeExpiry, 50);
    ModelLeg o = Leg(Exec(A(), open, 1, 2, 9), kOpening);
    ModelLeg c = Leg(Exec(A(), close, -1, 2, 9), kClosing);
    EXPECT_EQ(RollPrefix(o, c), r.prefix) << r.openStrike << "/" << r.openExpiry;
    // The states say which leg opens, so swapping the arguments must not turn up into down or out
    // into in.
    EXPECT_EQ(RollPrefix(c, o), r.prefix);
  }
  // Closing the 50 call and opening a later 55 call in one order.
  ModelHedge h;
  // Both legs carry order number 8. Strike 50 to 55 and expiry 2 to 5 give up and out, and Compute
  // puts that prefix at the front of the entry's name.
  h.legs = {Leg(Exec(A(), OptionData(ibm, 'C', 50, 2, 50), -1, 2, 8), kClosing),
            Leg(Exec(A(), OptionData(ibm, 'C', 55, 5, 50), 1, 1, 8), kOpening)};
  h.Compute(*Params(), 0);
  EXPECT_EQ(h.entries[0].name.rfind("roll_up_out_", 0), 0u) << h.entries[0].name;
}

TEST_F(BPModelTest, HedgeAndModelTexts) {
  auto p = Params(2);
  ModelHedge h;
  h.legs = {Leg(Exec(A(), ibm, 100, 50, 1)), Leg(Exec(A(), OptionData(ibm, 'C', 55, 2, 50), -1, 2, 2))};
  h.Compute(*p, 1);
  // With covered at 1 the text shows the covered figures: 100 x 50 x 50 % x 2 = 5000 for the stock
  // and 200 x 2 = 400 for the call. Maintenance is printed without the doubling.
  h.entries[1].covered = 1;
  h.entries[0].covered = 1;
  EXPECT_EQ(Masked(HedgeText(h)),
            "\"covered_call#\" Buy 100 IBM @ 50.00 Opened req=5000.00 mnt=2500.00, Sell 1 " + h.entries[1].Symbol() +
                " @ 2.00 Opened req=400.00 mnt=200.00 Pin");
  // Uncovered: the larger figure; closing: 0.
  ModelHedge one = ModelHedge::Single(Exec(A(), ibm, 100, 1.5), 100, kHeld, 0, *Params(1));
  // The two requirements differ, so the text reveals which one it used when nothing is covered.
  one.entries[0].reqCovered = 150;
  one.entries[0].reqUncovered = 200;
  one.entries[0].covered = 0;
  EXPECT_NE(HedgeText(one).find("req=200.00"), std::string::npos);
  one.entries[0].state = kClosing;
  EXPECT_NE(HedgeText(one).find("Closing req=0.00 mnt=0.00"), std::string::npos);
  // A negative amount that rounds to zero is printed without its sign. Quantities keep at most
  // three decimals and drop trailing zeros.
  EXPECT_EQ(Money(-0.004), "0.00");
  EXPECT_EQ(Money(2.675001), "2.68");
  EXPECT_EQ(Quantity(1.5), "1.5");
  EXPECT_EQ(Quantity(0.3333), "0.333");
  EXPECT_EQ(Quantity(100), "100");

  // 1000 is the night maintenance at the start; carried positions can use that much before they
  // add to the total requirement.
  auto model = BPModel::Make(&A(), Params(2), 1000);
  EXPECT_EQ(model->ToString(), "BP Model\nNight Maintenance (Start / In-use) = 1000.00 / 0.00\nTotal Requirement = 0.00\n");
  auto carried = Exec(A(), ibm, 100, 50, 0, true);
  model->AddFill(carried);
  auto today = Exec(A(), StockData("MSFT", 30), 10, 30);
  model->AddFill(today);
  // Carried IBM: night maintenance 100 x 50 x 25 % = 1250; MSFT: 300 x 0.5 x 2 = 300.
  EXPECT_NEAR(model->NightMaintenanceInUse(), 1250, 1e-9);
  EXPECT_NEAR(model->Requirement(), 300, 1e-9);
  // Only the excess over the start counts: 1250 - 1000 = 250, doubled to 500, on top of the 300
  // for today's fill, gives 800.
  EXPECT_NEAR(model->TotalRequirement(), 300 + 2 * 250, 1e-9);
  const std::string report = Masked(model->ToString());
  EXPECT_NE(report.find("Night Maintenance (Start / In-use) = 1000.00 / 1250.00, exceeding by 250.00\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Total Requirement = 800.00\n"), std::string::npos);
  EXPECT_NE(report.find("IBM:\n\t\"equity#\" Buy 100 IBM @ 50.00 Opened req=5000.00 mnt=1250.00\n\n"
                        "\tNight Maintenance = 1250.00\n"),
            std::string::npos)
      << report;
  auto fork = model->Fork();
  // The whole text is compared: a fork that has changed nothing lists no groups under its own
  // heading, though its totals are already those of the parent.
  EXPECT_EQ(fork->ToString(),
            "Calculation BP Model\nNight Maintenance (Start / In-use) = 1000.00 / 1250.00, exceeding by 250.00\n"
            "Total Requirement = 800.00\n");
  // Asked for a single symbol, the fork does print the parent's group. A symbol without a group
  // gives an empty text, not an error.
  EXPECT_EQ(fork->ToString("MSFT"), model->ToString("MSFT"));
  EXPECT_EQ(fork->ToString("NONE"), "");
}

// An entry of exceeds is true while the level is too low. Long options need level 2, short puts 4
// and short calls 5, but a short of either kind on .SPX needs 6.
TEST_F(BPModelTest, OptionLevelByUncoveredContracts) {
  auto spx = StockData(".SPX", 100);
  struct Row {
    const char* name;
    std::shared_ptr<const SymData> underlier;
    char putCall;
    int32_t contracts;
    bool exceeds[7];  // levels 0 to 6
    const char* line;  // the group text's count line
  } rows[] = {
      {"short put", ibm, 'P', -1, {true, true, true, true, false, false, false}, "\tUncovered Short Put Contracts = 1\n"},
      {"short call", ibm, 'C', -1, {true, true, true, true, true, false, false}, "\tUncovered Short Call Contracts = 1\n"},
      {"long call", ibm, 'C', 1, {true, true, false, false, false, false, false}, "\tUncovered Long Contracts = 1\n"},
      {"short index call", spx, 'C', -1, {true, true, true, true, true, true, false},
       "\tUncovered Short Call Contracts = 1\n"},
      {"short index put", spx, 'P', -1, {true, true, true, true, true, true, false},
       "\tUncovered Short Put Contracts = 1\n"},
      {"long index put", spx, 'P', 1, {true, true, false, false, false, false, false}, "\tUncovered Long Contracts = 1\n"},
  };
  for (const Row& r : rows)
    for (int level = 0; level <= 6; ++level) {
      // A fresh model for each level, so no order is left over from the previous pass.
      auto model = BPModel::Make(&A(), Params(2, level, 0), 0);
      auto option = OptionData(r.underlier, r.putCall, 100, 1, 100);
      // The side goes into the first argument and the quantity is unsigned, in contracts and not
      // in shares.
      model->AddOrder(r.contracts > 0, std::abs(r.contracts), 5, option, 1.0, 1.0, 1.0);
      EXPECT_EQ(model->ExceedsOptionLevel(r.underlier->symbol), r.exceeds[level]) << r.name << " level " << level;
      const std::string text = model->ToString(r.underlier->symbol);
      // The count line is expected at every level, whether the level is exceeded or not.
      EXPECT_NE(text.find(r.line), std::string::npos) << r.name << ":\n" << text;
    }
  // A symbol without a group exceeds nothing, even at level 0, which all the rows above exceed.
  EXPECT_FALSE(BPModel::Make(&A(), Params(2, 0), 0)->ExceedsOptionLevel("NONE"));
}

TEST_F(BPModelTest, ClassifyHedgeByLevel) {
  auto model = BPModel::Make(&A(), Params(), 0);
  auto c50 = OptionData(ibm, 'C', 50, 2, 50), c55 = OptionData(ibm, 'C', 55, 2, 50);
  auto p45 = OptionData(ibm, 'P', 45, 2, 50);
  auto spx = StockData(".SPX", 100);
  auto xc = OptionData(spx, 'C', 4600, 2, 4500), xp = OptionData(spx, 'P', 4400, 2, 4500);
  auto entries = [&](std::vector<std::shared_ptr<Execution>> execs) {
    // Static so that the pointers handed out stay valid after the lambda returns. The next call
    // clears it, so a result must be used up before entries is called again.
    static std::vector<ModelHedge> keep;
    keep.clear();
    for (auto& e : execs) keep.push_back(ModelHedge::Single(e, std::abs(e->shares) * ContractSize(e->symData.get()),
                                                            kHeld, 0, *Params()));
    // Addresses are taken in a second pass, because push_back can move the hedges while the vector
    // grows.
    std::vector<const bpm::ModelExec*> out;
    for (auto& h : keep) out.push_back(&h.entries[0]);
    return out;
  };
  struct Row {
    const char* name;
    std::vector<std::shared_ptr<Execution>> execs;
    int32_t minimumLevel;
    uint8_t strategy;
    int32_t quantity;
  };
  // Quantities are in shares and follow the smaller side: 300 shares against 2 calls of 100
  // classify as a covered call of 200. Minimum levels rise with the strategy, from 1 for a covered
  // call to 5 for a strangle and 6 for one on .SPX.
  std::vector<Row> rows = {
      {"single", {Exec(A(), c50, 2, 1)}, 1, kSingleLeg, 200},
      {"covered call", {Exec(A(), ibm, 300, 50), Exec(A(), c55, -2, 1)}, 1, bpm::kCoveredCall, 200},
      {"protective put", {Exec(A(), ibm, 100, 50), Exec(A(), OptionData(ibm, 'P', 45, 2, 50), 1, 1)}, 2, bpm::kProtectivePut,
       100},
      {"debit call spread", {Exec(A(), c50, 1, 3), Exec(A(), c55, -1, 1)}, 3, bpm::kDebitSpread, 100},
      {"strangle", {Exec(A(), c55, -1, 1), Exec(A(), p45, -1, 1)}, 5, kStrangle, 100},
      {"index strangle", {Exec(A(), xc, -1, 1), Exec(A(), xp, -1, 1)}, 6, kStrangle, 100},
  };
  for (const Row& r : rows)
    for (int level = 0; level <= 6; ++level) {
      auto m = BPModel::Make(&A(), Params(2, level), 0);
      BPModel::Classification c = m->ClassifyHedge(entries(r.execs));
      EXPECT_EQ(c.recognised, level >= r.minimumLevel) << r.name << " level " << level;
      // Below the minimum level nothing is expected of the strategy or the quantity.
      if (c.recognised) {
        EXPECT_EQ(c.strategy, r.strategy) << r.name;
        EXPECT_EQ(c.quantity, r.quantity) << r.name;
      }
    }
}

TEST_F(BPModelTest, ForksReadTheirParentAndCommitOnlyTheirGroups) {
  auto model = BPModel::Make(&A(), Params(2), 0);
  auto msft = StockData("MSFT", 30);
  model->AddFill(Exec(A(), ibm, 100, 50));
  model->AddFill(Exec(A(), msft, 100, 20));
  const double ibmBefore = model->FindUnderlier("IBM").requirement;
  const double total = model->TotalRequirement();
  auto fork = model->Fork();
  EXPECT_NEAR(fork->TotalRequirement(), total, 1e-9);
  EXPECT_EQ(&fork->FindUnderlier("IBM"), &model->FindUnderlier("IBM"));  // the parent's until touched
  // The first change to IBM gives the fork its own group for that symbol. From here to Commit its
  // total is 100 x 50 x 50 % x 2 = 5000 above the parent's.
  fork->AddOrder(true, 100, 7, ibm, 50, 50, 50);
  EXPECT_NE(&fork->FindUnderlier("IBM"), &model->FindUnderlier("IBM"));
  EXPECT_NEAR(model->FindUnderlier("IBM").requirement, ibmBefore, 1e-9);
  EXPECT_NEAR(fork->TotalRequirement(), total + 100 * 50 * 0.5 * 2, 1e-9);
  EXPECT_NEAR(model->TotalRequirement(), total, 1e-9);
  // Counted before Commit: the fork never changed MSFT, so committing must neither duplicate nor
  // drop that group's hedges.
  const size_t msftHedges = model->Groups().at("MSFT").hedges.size();
  fork->Commit();
  EXPECT_NEAR(model->TotalRequirement(), total + 5000, 1e-9);
  EXPECT_EQ(model->Groups().at("MSFT").hedges.size(), msftHedges);
  EXPECT_NEAR(model->OrderRequirement(7), 5000, 1e-9);
  // A closing order adds nothing.
  auto check = model->Fork();
  // Sells the 100 MSFT bought above, so no new position would arise. This fork is not committed,
  // so order 8 never reaches the model.
  check->AddOrder(false, 100, 8, msft, 20, 20, 20);
  EXPECT_NEAR(check->TotalRequirement(), model->TotalRequirement(), 1e-9);
  // A clone is independent.
  auto clone = model->Clone();
  // The clone has order 7 in its own groups: removing it takes 5000 off the clone and nothing off
  // the model.
  clone->RemoveOrder(7);
  EXPECT_NEAR(clone->TotalRequirement(), total, 1e-9);
  EXPECT_NEAR(model->TotalRequirement(), total + 5000, 1e-9);
}

// An order number is found in whichever model holds it: replaced, moved and removed across
// forks, commits and clones, it counts once.
TEST_F(BPModelTest, OrderNumbersFollowTheirGroupThroughForksAndCommits) {
  auto model = BPModel::Make(&A(), Params(2), 0);
  auto msft = StockData("MSFT", 30);
  model->AddFill(Exec(A(), ibm, 100, 50));
  model->AddFill(Exec(A(), msft, 100, 20));
  const double base = model->TotalRequirement();
  auto first = model->Fork();
  first->AddOrder(true, 100, 7, ibm, 50, 50, 50);
  first->Commit();
  ASSERT_NEAR(model->TotalRequirement(), base + 5000, 1e-9);
  auto second = model->Fork();
  // The same number with 200 shares replaces the parent's order: 200 x 50 x 50 % x 2 = 10000.
  // Counting the parent's as well would give base + 15000.
  second->AddOrder(true, 200, 7, ibm, 50, 50, 50);
  EXPECT_NEAR(second->TotalRequirement(), base + 10000, 1e-9);
  // The parent still holds order 7, so the fork must keep it from showing through; otherwise the
  // total would return to base + 5000.
  second->RemoveOrder(7);
  EXPECT_NEAR(second->TotalRequirement(), base, 1e-9);
  // The number moves to another symbol: 100 x 20 x 50 % x 2 = 2000, while the parent still counts
  // it under IBM.
  second->AddOrder(true, 100, 7, msft, 20, 20, 20);
  EXPECT_NEAR(second->TotalRequirement(), base + 2000, 1e-9);
  EXPECT_NEAR(model->TotalRequirement(), base + 5000, 1e-9);
  // Both changed groups have to go over: IBM without order 7 and MSFT with it. With MSFT alone the
  // model would stand at base + 7000.
  second->Commit();
  EXPECT_NEAR(model->TotalRequirement(), base + 2000, 1e-9);
  EXPECT_NEAR(model->OrderRequirement(7), 2000, 1e-9);
  auto third = model->Fork();
  // 300 x 20 x 50 % x 2 = 6000 takes the place of the committed 2000. This fork is not committed,
  // so the clone below starts from the 2000.
  third->AddOrder(true, 300, 7, msft, 20, 20, 20);
  EXPECT_NEAR(third->TotalRequirement(), base + 6000, 1e-9);
  auto clone = model->Clone();
  clone->RemoveOrder(7);
  EXPECT_NEAR(clone->TotalRequirement(), base, 1e-9);
  // Removing the order from the clone left it here, so it still has to be removed from the model
  // itself.
  model->RemoveOrder(7);
  EXPECT_NEAR(model->TotalRequirement(), base, 1e-9);
}

// A test symbol's money figures count only while the trader's "TestStockStats" is on.
TEST_F(BPModelTest, TestSymbolsCountOnlyWithTheTraderSwitch) {
  // Builds a new model on each call, so every figure is worked out under the switch as it stands
  // at that moment.
  auto requirementOf = [&](const std::shared_ptr<const SymData>& data) {
    auto model = BPModel::Make(&A(), Params(2), 0);
    model->AddFill(Exec(A(), data, -100, 50));
    return model->FindUnderlier(data->symbol).requirement;
  };
  auto test = StockData("ZVZZT", 30);
  EXPECT_EQ(requirementOf(test), 0);  // no trader's configuration
  // The configuration is not passed to the model; its being alive is what changes the result.
  // Until the switch is set, the figure stays 0 even with a configuration present.
  auto config = std::make_unique<QVConfig>("TRADER", true, nbtest::QuietSectionHosts());
  EXPECT_EQ(requirementOf(test), 0);
  config->Test().TestStockStats.Set(true, false);
  const double counted = requirementOf(test);
  EXPECT_GT(counted, 0);
  EXPECT_NEAR(counted, requirementOf(StockData("IBM", 30)), 1e-9);  // priced like any stock
  // Destroying the configuration takes the switch with it, so the same symbol counts for nothing
  // again.
  config.reset();
  EXPECT_EQ(requirementOf(test), 0);
}

}  // namespace

}  // namespace bpmodel_test
