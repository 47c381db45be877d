/*
 * Checks how the order entry state machine turns rights, symbol and order type into lists of order
 * types, routes and times in force, and how it then settles the current values. A test prepares
 * the sources, sets s.current, calls FillChoices with the routes to exclude, and reads the lists
 * from s.params and the resolved values from s.current. FillChoices returns a handle, and the fill
 * counts as finished only when that handle is released. Price rounding, size clamping and the time
 * in force table are also tested on their own, without a machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Business/orderentry/OrderEntryStateMachine.h"
#include "runtime/TimeInForce.h"

using nbrt::kTifDay;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingDay;
using nbrt::kTifSettingMarketDay;

using nborderentry::ClampSizeToField;
using nborderentry::OrderEntryChoiceSources;
using nborderentry::OrderEntryListSpec;
using nborderentry::OrderEntrySizeSpec;
using nborderentry::OrderEntryStateMachine;
using nborderentry::OrderEntryTIFTable;
using nborderentry::RoundToStep;

namespace {

// Takes the keys in list order, not the shown texts, so route aliases don't disturb the
// comparisons.
std::vector<std::string> Keys(const OrderEntryListSpec& l) {
  std::vector<std::string> out;
  for (const auto& e : l.entries) out.push_back(e.key);
  return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Tests copy this and switch off or add single rights. It does not turn on GTC, so a test that
// needs it sets allowGTC itself.
OrderEntryChoiceSources AllRights() {
  OrderEntryChoiceSources s;
  s.trailingStops = s.smartOrders = s.marketOnClose = s.nasdaqPegged = s.stopOrders = s.doneTrades = true;
  s.ecnsWithPPeg = {"NSDQ"};
  // The two peg lists differ, so the midpoint peg must offer both routes, in the order given here.
  s.ecnsWithMPeg = {"NSDQ", "ARCA"};
  s.doneTradeAccounts = {"ACC1"};
  s.stopCommands = {{"Stop1", "SUB", false}};
  s.ecns = {"NSDQ", "ARCA", "GBEX", "BATS"};
  // IBM stands for a listed symbol; other symbols count as not listed, which swaps the Closing
  // Offset for the two Imbalance types.
  s.isNyseSymbol = [](std::string_view sym) { return sym == "IBM"; };
  return s;
}

TEST(FillChoicesTest, OrderTypesByRightsAndSymbol) {
  OrderEntryChoiceSources noEquity = AllRights();
  noEquity.equityCommands = false;
  OrderEntryChoiceSources all = AllRights();
  OrderEntryChoiceSources noStops = AllRights();
  noStops.stopOrders = false;
  noStops.doneTrades = false;

  const struct {
    const char* name;
    const OrderEntryChoiceSources* sources;
    bool allowWithoutSymbol;
    const char* symbol;
    const char* quoteClass;
    // Only the named types are checked; an extra type in the list would not fail a row.
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } rows[] = {
      {"no equity right, no symbol", &noEquity, false, "", "",
       {"Limit", "Market", "Add Only", "Done Trade"},
       {"Stop", "Stop Limit", "Trailing Stop", "Limit On Open", "Market On Close", "Closing Offset", "ECN Smart"}},
      {"option class", &all, true, "SPY", "O", {"Limit", "Market", "Stop Command", "Done Trade"},
       {"Stop", "Smart", "Add Only", "Limit On Close"}},
      {"option class without stop commands", &noStops, true, "SPY", "O", {"Limit", "Market"},
       {"Stop Command", "Done Trade"}},
      {"listed symbol", &all, true, "IBM", "", {"Closing Offset", "Stop", "Primary Peg", "Midpoint Peg", "Smart"},
       {"LOO Imbalance", "LOC Imbalance", "Discretionary Peg"}},
      {"not listed", &all, true, "MSFT", "", {"LOO Imbalance", "LOC Imbalance"}, {"Closing Offset"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // A new machine for each row keeps remembered prices and typed routes of one row out of the
    // next.
    OrderEntryStateMachine s(*r.sources);
    s.allowEquityWithoutSymbol = r.allowWithoutSymbol;
    s.current.symbol = r.symbol;
    s.current.quoteClass = r.quoteClass;
    // The returned handle is a temporary, so it is released at the end of this statement, before
    // the lists are read.
    s.FillChoices({});
    const auto types = Keys(s.params.orderType);
    for (const auto& t : r.present) EXPECT_TRUE(Has(types, t)) << t;
    for (const auto& t : r.absent) EXPECT_FALSE(Has(types, t)) << t;
    // The ends of the list are fixed: Limit comes first whatever the rights, and Done Trade comes
    // last when it is offered.
    EXPECT_EQ(types.front(), "Limit");
    if (Has(types, "Done Trade")) {
      EXPECT_EQ(types.back(), "Done Trade");
    }
  }
  OrderEntryStateMachine bare(noEquity);
  bare.allowEquityWithoutSymbol = false;
  bare.FillChoices({});
  // Even without equity right and symbol the price field gets a usable step.
  EXPECT_EQ(bare.params.price.step, 0.01);
}

TEST(FillChoicesTest, RoutesAndTimeInForceByOrderType) {
  OrderEntryChoiceSources src = AllRights();
  src.allowGTC = true;
  // A GTC order, limit or stop, gets this market as its sole route, in place of the venue list or
  // STOP.
  src.gtcOrderMarket = "NITE";
  // The prefix makes the shown text differ from the key, so the test can tell which of the two a
  // list entry carries.
  src.translateRoute = [](const std::string& r, bool raw) { return raw ? r : "alias " + r; };

  const struct {
    const char* name;
    const char* type;
    int32_t tif;
    // For orders at the close the listed market decides the route: NSDQ leads to SIZE, AMEX to
    // NYSE.
    const char* listedMarket;
    std::vector<std::string> routes;
    std::vector<int32_t> tifCodes;  // empty: not checked
    // Close orders force the day setting, so 180 and 30 both become kTifDay, while the other rows
    // keep the value they asked for.
    int32_t resolvedTif;
  } rows[] = {
      {"market on close", "Market On Close", 180, "NSDQ", {"SIZE"}, {kTifDay}, kTifDay},
      {"limit on close on AMEX", "Limit On Close", 30, "AMEX", {"NYSE"}, {kTifDay}, kTifDay},
      {"GTC limit", "Limit", kTifGoodTillCanceled, "", {"NITE"},
       {0, 30, 60, 180, 290, 3600, kTifGoodTillCanceled, kTifGoodTillClose, kTifDay}, kTifGoodTillCanceled},
      {"market lists the venues", "Market", 180, "", {"ARCA", "BATS", "NSDQ"}, {}, 180},
      {"custom type", "Q", 180, "", {"ARCA"}, {}, 180},
      {"add only", "Add Only", 180, "", {"ARCA", "BATS"}, {}, 180},
      {"midpoint peg", "Midpoint Peg", 180, "", {"NSDQ", "ARCA"}, {}, 180},
      {"stop", "Stop", 180, "", {"STOP"}, {}, 180},
      {"GTC stop", "Stop", kTifGoodTillCanceled, "", {"NITE"}, {}, kTifGoodTillCanceled},
      {"stop command", "Stop Command", 180, "", {"Stop1/SUB"}, {}, 180},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    OrderEntryStateMachine s(src);
    s.customTypes = {{"Q", "ARCA"}};
    s.current.symbol = "MSFT";
    s.current.orderType = r.type;
    s.current.tifSeconds = r.tif;
    s.current.listedMarket = r.listedMarket;
    // EDGX is not among the venues, so excluding it removes nothing here. The Market row still
    // shows a selection: of the four venues GBEX is left out, and the rest come sorted by name.
    s.FillChoices({"EDGX"});
    EXPECT_EQ(s.current.orderType, r.type);
    EXPECT_EQ(Keys(s.params.route), r.routes);
    if (!r.tifCodes.empty()) {
      std::vector<int32_t> codes;
      for (const auto& [c, t] : s.params.tif.byCode) codes.push_back(c);
      EXPECT_EQ(codes, r.tifCodes);
    }
    EXPECT_EQ(s.current.tifSeconds, r.resolvedTif);
    // Whatever route was current before, the fill must leave one that the new list offers.
    EXPECT_TRUE(s.params.route.HasKey(s.current.route)) << s.current.route;
  }

  // A plain type shows the aliases; the excluded route never appears.
  OrderEntryStateMachine s(src);
  s.current.symbol = "MSFT";
  s.current.orderType = "Limit";
  s.FillChoices({"BATS"});
  EXPECT_EQ(Keys(s.params.route), (std::vector<std::string>{"ARCA", "NSDQ"}));
  EXPECT_EQ(s.params.route.entries[0].text, "alias ARCA");
  EXPECT_EQ(s.current.route, "NSDQ");
}

TEST(FillChoicesTest, RememberedPriceAndRounding) {
  OrderEntryChoiceSources src = AllRights();
  OrderEntryStateMachine s(src);
  s.current.symbol = "MSFT";
  s.current.price = 25.5;
  // This fill sees 25.5. The peg fill that follows runs with price 0 and must not overwrite the
  // remembered price, so that going back to Limit with 0 brings 25.5 back.
  s.FillChoices({});
  s.current.orderType = "Primary Peg";
  s.current.price = 0;
  s.FillChoices({});
  s.current.orderType = "Limit";
  s.current.price = 0;
  s.FillChoices({});
  EXPECT_EQ(s.current.price, 25.5);

  const struct {
    double price;
    double step;
    double expected;
  } prices[] = {{10.004, 0.01, 10.00}, {-10.006, 0.01, -10.01}, {12.346, 0.01, 12.35}, {0.12345, 0.0001, 0.1235}};
  // A step such as 0.01 has no exact binary form, hence the small tolerance. 0.12345 lies half way
  // between two steps and goes up to 0.1235.
  for (const auto& p : prices) EXPECT_NEAR(RoundToStep(p.price, p.step), p.expected, 1e-12) << p.price;

  OrderEntrySizeSpec hundred;
  hundred.step = 100;
  hundred.maximum = 999999;
  const struct {
    int32_t size;
    int32_t expected;
  } sizes[] = {{250, 300}, {249, 200}, {0, 100}, {2000000, 999900}};
  // 250 is half way and goes up to 300, while 0 becomes one step, not an empty order. The upper
  // limit has to be a multiple of the step as well, so 2000000 ends at 999900 and not at 999999.
  for (const auto& z : sizes) EXPECT_EQ(ClampSizeToField(z.size, hundred), z.expected) << z.size;
}

TEST(TifTableTest, Resolve) {
  const struct {
    // Mode 0 adds an unknown code to the table: 3725 is 3600 + 120 + 5, so it gets "1h2m5s". Mode
    // 1 moves to the next higher entry, 45 to 60, and mode -1 to the next lower, 45 to 30. Above
    // the longest timed entry, mode 1 ends at the day code.
    int32_t snap;
    int32_t code;
    int32_t result;
    const char* text;  // the entry the code gets, when one is added
  } rows[] = {
      {0, 5400, 5400, "1h30m"},
      {0, -1, -1, "AUTO"},
      {1, 45, 60, nullptr},
      {-1, 45, 30, nullptr},
      {0, kTifSettingDay, kTifDay, "DAY"},
      {0, kTifSettingMarketDay, kTifGoodTillClose, "MARKET-DAY"},
      {1, 100000, kTifDay, nullptr},
      {-1, 5, 0, nullptr},
      {0, 3725, 3725, "1h2m5s"},
      {0, 180, 180, "3 minutes"},
  };
  for (const auto& r : rows) {
    OrderEntryTIFTable t;
    t.snapMode = r.snap;
    EXPECT_EQ(t.Resolve(r.code), r.result) << r.code << " in mode " << r.snap;
    if (r.text) {
      EXPECT_EQ(t.byCode[r.result], r.text);
    }
  }
  OrderEntryTIFTable empty;
  empty.Clear();
  empty.snapMode = 1;
  // With no entries there is nothing to snap to, so the code comes back unchanged even in mode 1.
  EXPECT_EQ(empty.Resolve(45), 45);
  EXPECT_FALSE(OrderEntryTIFTable(false).byCode.count(kTifGoodTillCanceled));
  EXPECT_EQ(OrderEntryTIFTable(true).byCode.at(kTifGoodTillCanceled), "GTC");
  // The standard list set again: what Resolve added goes, the list holds just the standard one.
  for (const bool gtc : {false, true}) {
    // The table starts with the opposite GTC choice, so SetStandard must change that entry as well
    // as drop the two codes Resolve adds.
    OrderEntryTIFTable t(!gtc);
    EXPECT_EQ(t.Resolve(-2), -2);
    EXPECT_EQ(t.Resolve(3725), 3725);
    t.SetStandard(gtc);
    EXPECT_EQ(t.byCode, OrderEntryTIFTable(gtc).byCode) << gtc;
    EXPECT_EQ(t.byText, OrderEntryTIFTable(gtc).byText) << gtc;
    t.SetStandard(gtc);
    EXPECT_EQ(t.byCode, OrderEntryTIFTable(gtc).byCode) << gtc;
  }
}

// A route typed into a free-text route list stays through refills that leave the list as it
// was; a refill that changes the list puts its default back.
TEST(FillChoicesTest, ATypedRouteStaysWhileTheRouteListIsUnchanged) {
  OrderEntryChoiceSources src = AllRights();
  OrderEntryStateMachine s(src);
  s.current.symbol = "MSFT";
  s.current.orderType = "Limit";
  s.FillChoices({}).reset();
  // Both conditions must hold for the test to mean anything: the list accepts typed text, and XYZ
  // is not one of its own entries.
  ASSERT_TRUE(s.params.route.freeText);
  ASSERT_FALSE(s.params.route.HasKey("XYZ"));
  s.current.route = "XYZ";
  // The second pass shows that the first refill did not merely postpone the return to the default.
  for (int refill = 0; refill < 2; ++refill) {
    s.FillChoices({}).reset();
    EXPECT_EQ(s.current.route, "XYZ") << refill;
  }
  // Excluding BATS shortens the list, and that change makes the typed route give way.
  s.FillChoices({"BATS"}).reset();
  EXPECT_EQ(s.current.route, s.params.route.defaultText);
  EXPECT_NE(s.current.route, "XYZ");
}

TEST(FillChoicesTest, TheHandleMarksTheStateFilled) {
  OrderEntryChoiceSources src;
  OrderEntryStateMachine s(src);
  EXPECT_FALSE(s.filledOnce);
  s.keepValues = true;
  // The handle is kept in a variable because the flags change only on its release: keepValues
  // stays set while it lives, and reset then clears it and sets filledOnce.
  auto handle = s.FillChoices({});
  EXPECT_TRUE(s.keepValues);
  handle.reset();
  EXPECT_TRUE(s.filledOnce);
  EXPECT_FALSE(s.keepValues);
}

}  // namespace
