// The order check against the trading levels: every test with its refusal text, the order in
// which they run, and the texts of levels and order kinds.
#include "TradingMonitorSupport.h"

using nbaccounts::Account;
using nbaccounts::Position;
using nbaccounts::StripBypassLetter;
using nbaccounts::TradingCheckResult;
using nbaccounts::TradingMonitor;
using nborders::OrderLeg;

using nbconfig::QVConfigTrading;
using nbmarketdata::Quote;

namespace {

using namespace tmtest;

class CheckOrderTest : public MonitorFixture {};

// The position and quote that one case hands to CheckOrder. Both are shared pointers, so a prepare
// step changes the very objects the check will read.
struct CheckHolding {
  std::shared_ptr<Position> position;
  std::shared_ptr<Quote> quote;
};

// One row of the table: prepare adjusts a new account, one order is checked, and its text is
// compared with refusal. A row sets only what it needs, so the refusal comes from one test, or
// from the earlier of two when the row is about their order.
struct CheckCase {
  const char* name;
  // Runs after the loop has set its defaults, so it can override the position, the quote, the
  // settings and, through a captured this, the fixture's connected, now and status.
  std::function<void(Account&, QVConfigTrading&, CheckHolding&)> prepare;
  int32_t shares;  // the position before the order
  char side;
  double price;
  int32_t quantity;
  // Letters that relax the check: "!" skips what follows the authorization test, "D" lifts the odd
  // lot, non-marginable and short limit tests, and "X" lifts the price depth test.
  const char* tags;
  const char* refusal;  // empty: authorized
};

// Levels are bit masks: 1 closing, 2 long opening, 4 short opening, 8 new position. An order
// passes when the level holds the bits it needs. Buying 300 against -200 covers 200 and opens 100,
// so it needs 1 + 2 = 3: level 1 refuses it and level 3 lets it through. Selling 200 from 100
// needs 1 + 4 = 5, but the refusal names only the opening part, "Short Opening".
TEST_F(CheckOrderTest, EveryTestInItsOrder) {
  using A = Account&;
  using T = QVConfigTrading&;
  using S = CheckHolding&;
  auto none = [](A, T, S) {};
  // The odd lot rows start from 150 shares: selling 50 leaves a round 100 and passes, selling 30
  // leaves 120 and is refused. A quote with a round lot of 10 makes 30 shares a round order. With
  // the session lost, buying from nothing is refused, while selling 100 of 200 passes because it
  // only closes.
  const CheckCase cases[] = {
      {"authorization before bypass", [](A, T t, S) { t.SymbolNotAuthorized.Set({{"IBM", 15}}, false); }, 0, 'B',
       10, 100, "!", "IBM is not authorized."},
      {"bypass skips everything", [](A, T t, S) { t.TradingPermission.Set(0, false); }, 0, 'B', 10, 100, "!", ""},
      {"odd lot to a round position", none, 150, 'S', 10, 50, "", ""},
      {"odd lot refused", none, 150, 'S', 10, 30, "", "Cannot Place Odd Lot Orders Except to round position."},
      {"odd lot with D", none, 150, 'S', 10, 30, "D", ""},
      {"round lot or more", none, 150, 'S', 10, 100, "", ""},
      {"odd lot before the levels", [](A, T t, S) { t.TradingPermission.Set(0, false); }, 0, 'B', 10, 30, "",
       "Cannot Place Odd Lot Orders Except to round position."},
      {"odd lots permitted", [](A, T t, S) { t.OddLotsTradingPermission.Set(true, false); }, 0, 'B', 10, 30, "", ""},
      {"quote's round lot", [](A, T, S s) { s.quote->roundLot = 10; }, 0, 'B', 10, 30, "", ""},
      {"lost configuration session", [this](A, T, S) { connected = false; }, 0, 'B', 10, 100, "",
       "No Config Session--Closing Orders Only (Long Opening (New Position))."},
      {"lost session, closing passes", [this](A, T, S) { connected = false; }, 200, 'S', 10, 100, "", ""},
      {"master AND", [](A, T t, S) { t.MasterTradingPermission.Set(1, false); }, 100, 'B', 10, 100, "",
       "Cannot Place ANY Long Opening Orders."},
      {"cover and go long needs both bits", [](A, T t, S) { t.TradingPermission.Set(1, false); }, -200, 'B', 10,
       300, "", "Cannot Place ANY Long Opening Orders."},
      {"cover and go long at 3", [](A, T t, S) { t.TradingPermission.Set(3, false); }, -200, 'B', 10, 300, "", ""},
      {"global before market",
       [](A, T t, S) {
         // Both levels refuse this order; the text must come from the global one, which is tested
         // first.
         t.TradingPermission.Set(0, false);
         t.MarketTradingPermission.Set({{"NYSE", 0}}, false);
       },
       100, 'S', 10, 200, "", "Cannot Place ANY Short Opening Orders."},
      {"market", [](A, T t, S) { t.MarketTradingPermission.Set({{"NYSE", 1}}, false); }, 100, 'B', 10, 100, "",
       "Cannot Place Long Opening Orders to Market NYSE."},
      {"market missing from the map", [](A, T t, S) { t.MarketTradingPermission.Set({{"AMEX", 0}}, false); }, 100,
       'B', 10, 100, "", ""},
      {"master market", [](A, T t, S) { t.MasterMarketTradingPermission.Set({{"NYSE", 11}}, false); }, 0, 'S', 10,
       100, "", "Cannot Place Short Opening (New Position) Orders to Market NYSE."},
      {"unlisted market", [](A, T t, S s) {
         // An empty market code falls under the map's OTHER entry. A named market that the map
         // lacks is not restricted, as the row that lists only AMEX shows for NYSE.
         s.position->marketCode = "";
         t.MarketTradingPermission.Set({{"OTHER", 1}}, false);
       }, 100, 'B', 10, 100, "", "Cannot Place Long Opening Orders to Market OTHER."},
      {"symbol type", [](A, T t, S) { t.SymbolTypeTradingPermission.Set({{"EQUITY", 1}}, false); }, 100, 'B', 10,
       100, "", "Cannot Place Long Opening Orders to symbol type EQUITY."},
      {"master symbol on a sell through zero",
       [](A, T t, S) { t.MasterSymbolTradingPermission.Set({{"IBM", 11}}, false); }, 100, 'S', 10, 300, "",
       "Cannot Place Short Opening Orders for Symbol IBM."},
      {"symbol allows closing and short", [](A, T t, S) { t.SymbolTradingPermission.Set({{"IBM", 13}}, false); },
       100, 'S', 10, 300, "", ""},
      {"underlier", [](A, T t, S) { t.UnderlyerTradingPermission.Set({{"IBM", 1}}, false); }, 100, 'B', 10, 100, "",
       "Cannot Place Long Opening Orders for Underlier IBM."},
      {"new positions", [](A, T t, S) { t.NewPositionsPermission.Set(false, false); }, 0, 'B', 10, 100, "",
       "Cannot open new positions."},
      {"price level below the price", [](A, T t, S) { t.PriceTradingPermission.Set({{5.0, 1}}, false); }, 100, 'B',
       10, 100, "", "Cannot Place Long Opening Order at price 10.00."},
      {"price level at the price", [](A, T t, S) { t.PriceTradingPermission.Set({{10.0, 1}}, false); }, 100, 'B',
       10, 100, "", ""},
      {"market status", [](A, T t, S) { t.MarketStatusTradingPermission.Set({{U'F', 1}}, false); }, 100, 'B', 10,
       100, "", "Cannot Place Long Opening Order when market is in Open Status."},
      {"unknown market status", [this](A, T t, S) {
         // A status without a name leaves a gap in the text, hence the two spaces before "Status".
         // The level is still found by the raw letter, here in the master map.
         status = 'X';
         t.MasterMarketStatusTradingPerm.Set({{U'X', 1}}, false);
       }, 100, 'B', 10, 100, "", "Cannot Place Long Opening Order when market is in  Status."},
      {"halted symbol", [](A, T t, S s) {
         // The halt flag makes the check look up 'H' although the market status is still 'F', and
         // the refusal then names the symbol.
         s.quote->halted = true;
         t.MarketStatusTradingPermission.Set({{U'H', 1}}, false);
       }, 100, 'B', 10, 100, "", "Cannot Place Long Opening Order on halted symbol IBM."},
      {"time at 09:30:00", [](A, T t, S) { t.TimeTradingPermission.Set({{34200, 1}}, false); }, 100, 'B', 10, 100,
       "", ""},
      {"time at 09:30:01", [this](A, T t, S) {
         // Moves the clock on by one second. The key 34200 is 9.5 x 3600, the bell in seconds
         // since midnight. A level takes effect only above its key, so 09:30:00 still passes and
         // 09:30:01 is refused. Price and order size keys work alike: a level at 10.0 leaves a
         // price of 10 alone, and size 999 still falls under key 0 while 1000 falls under key 999.
         now += 10'000'000;
         t.TimeTradingPermission.Set({{34200, 1}}, false);
       }, 100, 'B', 10, 100, "", "Cannot Place Long Opening Order Now."},
      {"order size 1000", [](A, T t, S) { t.OrderSizePermissions.Set({{0, 15}, {999, 1}}, false); }, 100, 'B', 10,
       1000, "", "Cannot Place Long Opening Order of size 1000."},
      {"order size 999", [](A, T t, S) { t.OrderSizePermissions.Set({{0, 15}, {999, 1}}, false); }, 100, 'B', 10,
       999, "", ""},
      {"above the account's maximum", [](A a, T, S) { a.maxOrderShares = 500; }, 100, 'B', 10, 600, "",
       "Cannot Place Long Opening Order of size 600."},
      {"above the maximum, closing", [](A a, T, S) { a.maxOrderShares = 500; }, 1000, 'S', 10, 600, "", ""},
      {"non-marginable", [](A, T t, S s) {
         // A margin rate of 100 marks the symbol as non-marginable; the loop's default of 50 does
         // not.
         s.position->marginRate = 100;
         t.NonMarginableTradingPermission.Set(1, false);
       }, 100, 'B', 10, 100, "", "Cannot Place Long Opening Orders on Non-Marginable Symbols."},
      {"non-marginable with D", [](A, T t, S s) {
         s.position->marginRate = 100;
         t.NonMarginableTradingPermission.Set(1, false);
       }, 100, 'B', 10, 100, "D", ""},
      {"maximum position size rounds", [](A, T t, S) { t.MaximumPositionSize.Set(0.5, false); }, 0, 'B', 10, 100,
       "", "Position size cannot exceed 1"},
      {"maximum position size counts pending buys", [](A, T t, S s) {
         // Pending buys count as if filled: 100 held, 100 pending and 100 ordered make 300, above
         // 250. Without the pending shares the total of 200 would pass.
         s.position->pendingBuyShares = 100;
         t.MaximumPositionSize.Set(250, false);
       }, 100, 'B', 10, 100, "", "Position size cannot exceed 250"},
      {"position size limit", [](A, T t, S) { t.PositionSizeLimit.Set({{"IBM", 150}}, false); }, 100, 'B', 10, 100,
       "", "Cannot Open Position Larger Than 150 Shares."},
      {"short limit", [](A, T t, S) { t.ShortPositionSizeLimit.Set({{"IBM", 100}}, false); }, 0, 'S', 10, 200, "",
       "Cannot short more than 100 Shares of IBM."},
      {"short limit with D", [](A, T t, S) { t.ShortPositionSizeLimit.Set({{"IBM", 100}}, false); }, 0, 'S', 10,
       200, "D", ""},
      {"long limit", [](A, T t, S) { t.LongPositionSizeLimit.Set({{"IBM", 150}}, false); }, 0, 'B', 10, 200, "",
       "Cannot be long more than 150 Shares of IBM."},
      {"depth at the edge", [](A, T t, S) { t.MaximumThroughPrice.Set(0.05, false); }, 100, 'B', 10.05, 100, "", ""},
      {"depth beyond", [](A, T t, S) { t.MaximumThroughPrice.Set(0.05, false); }, 100, 'B', 10.06, 100, "",
       "Order price cannot be deeper than 0.05"},
      {"depth of a sell", [](A, T t, S) { t.MaximumThroughPrice.Set(0.05, false); }, 100, 'S', 9.90, 100, "",
       "Order price cannot be deeper than 0.05"},
      {"depth skipped for stops", [](A, T t, S) { t.MaximumThroughPrice.Set(0.05, false); }, 100, 'B', 12, 100, "X",
       ""},
      {"depth before order value", [](A, T t, S) {
         // Both limits would refuse: the price is 1.00 above the ask and the order is worth 1100.
         // Depth is measured from the ask for a buy and from the bid for a sell. In the edge row,
         // 10.05 - 10.00 comes out slightly above 0.05 in doubles, so a bare comparison of that
         // difference would wrongly refuse it.
         t.MaximumThroughPrice.Set(0.05, false);
         t.MaximumOrderValue.Set(1, false);
       }, 100, 'B', 11, 100, "", "Order price cannot be deeper than 0.05"},
      {"order value", [](A, T t, S) { t.MaximumOrderValue.Set(1000, false); }, 100, 'B', 10, 200, "",
       "Order value cannot exceed 1000.00"},
      {"equities order value", [](A, T t, S) { t.MaxOrderValueforEquities.Set(1000, false); }, 100, 'B', 10, 200, "",
       "Equities order value cannot exceed 1000.00"},
      {"closing order exempt from values", [](A, T t, S) {
         // Selling 500 of 1000 shares opens nothing, so none of these limits applies, even at 1.
         // An order that crosses zero is valued by its opening part: selling 600 from 100 opens
         // 500, worth exactly the 5000 allowed, while selling 700 opens 600, worth 6000.
         t.MaximumOrderValue.Set(1, false);
         t.MaximumPositionValue.Set(1, false);
         t.MaximumUnderlyerPositionValue.Set(1, false);
       }, 1000, 'S', 10, 500, "", ""},
      {"crossing order: its opening part's value", [](A, T t, S) { t.MaximumOrderValue.Set(5000, false); }, 100, 'S',
       10, 600, "", ""},
      {"crossing order: opening part too large", [](A, T t, S) { t.MaximumOrderValue.Set(5000, false); }, 100, 'S',
       10, 700, "", "Order value cannot exceed 5000.00"},
      {"sell through zero by a million", [](A a, T t, S) {
         // Raised so that the order size limit does not answer first. The sale opens 999,999
         // shares, worth 9,999,990.
         a.maxOrderShares = 2000000;
         t.MaximumPositionValue.Set(50000, false);
       }, 1, 'S', 10, 1000000, "", "Position value cannot exceed 50000.00"},
      {"buy through zero", [](A, T t, S) { t.MaximumPositionValue.Set(5000, false); }, -100, 'B', 10, 700, "",
       "Position value cannot exceed 5000.00"},
      {"position value adds the long value", [](A, T t, S s) {
         // The 4500 already held plus the order's 1000 makes 5500, above 5000.
         s.position->positionValue.c[0] = 4500;
         t.MaximumPositionValue.Set(5000, false);
       }, 100, 'B', 10, 100, "", "Position value cannot exceed 5000.00"},
      {"position value of a short sell ignores the long value", [](A, T t, S s) {
         // When the order opens a short, the 4500 is left out and only its own 1000 counts.
         s.position->positionValue.c[0] = 4500;
         t.MaximumPositionValue.Set(5000, false);
       }, 0, 'S', 10, 100, "", ""},
      {"underlier value", [](A, T t, S) { t.MaximumUnderlyerPositionValue.Set(500, false); }, 100, 'B', 10, 100, "",
       "Underlyer value cannot exceed 500.00"},
  };
  for (const CheckCase& c : cases) {
    // A new account for each row, so that levels and limits set by one row cannot decide the next.
    Account& a = Make();
    // These three belong to the fixture, not to the account, and some rows change them, so they
    // are put back before prepare runs.
    connected = true;
    now = kOpeningBell;
    status = 'F';
    CheckHolding s;
    s.position = Hold(a, EquityData("IBM"), c.shares);
    // The check looks up and reports this code as NYSE.
    s.position->marketCode = "N";
    s.position->marginRate = 50;
    s.quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    c.prepare(a, a.config->Trading(), s);
    TradingCheckResult r =
        a.tradingMonitor->CheckOrder(s.position, s.quote, c.side, c.price, c.quantity, c.tags, 9.99, 10.00);
    EXPECT_EQ(r.text, c.refusal) << c.name;
    EXPECT_EQ(r.code, *c.refusal ? 21 : 0) << c.name;
  }
}

// One account serves the whole test, so a level that refuses is cleared before the next one is
// tried; otherwise the earlier refusal could keep answering.
TEST_F(CheckOrderTest, OptionsAndShortSaleRights) {
  Account& a = Make();
  auto option = Hold(a, OptionData("!IBM C", "IBM"), 0);
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "!IBM C");
  TradingMonitor& m = *a.tradingMonitor;
  // Odd lots never apply to options; the option's underlier levels do.
  EXPECT_EQ(m.CheckOrder(option, quote, 'B', 2, 5, "", 1.9, 2).text, "");
  // The key is the underlier, not the option's own symbol.
  T(a).OptionTradingPermission.Set({{"IBM", 1}}, false);
  EXPECT_EQ(m.CheckOrder(option, quote, 'B', 2, 5, "", 1.9, 2).text,
            "Cannot Place Long Opening (New Position) Orders for IBM Options.");
  T(a).OptionTradingPermission.Set({}, false);
  T(a).MarketTradingPermission.Set({{"OPTIONS", 1}}, false);
  EXPECT_EQ(m.CheckOrder(option, quote, 'B', 2, 5, "", 1.9, 2).text,
            "Cannot Place Long Opening (New Position) Orders to Market OPTIONS.");
  T(a).MarketTradingPermission.Set({}, false);
  // The option's value counts its multiplier.
  T(a).MaxOrderValueforOptions.Set(1000, false);
  // 5 contracts x 2 x 100 = 1000 is exactly the limit and passes; 6 contracts make 1200.
  EXPECT_EQ(m.CheckOrder(option, quote, 'B', 2, 5, "", 1.9, 2).text, "");
  EXPECT_EQ(m.CheckOrder(option, quote, 'B', 2, 6, "", 1.9, 2).text, "Options order value cannot exceed 1000.00");
  // The position size test is for equities only.
  T(a).MaximumPositionSize.Set(1, false);
  // The option value limit is still set, but 5 x 1 x 100 = 500 stays below it, so of the two only
  // the size limit could refuse.
  EXPECT_EQ(m.CheckOrder(option, quote, 'B', 1, 5, "", 0.9, 1).text, "");
  T(a).MaximumPositionSize.Set(-1, false);

  // Without short sale management every buy is long opening.
  auto stock = Hold(a, EquityData("MSFT"), -200);
  stock->marginRate = 50;
  T(a).TradingPermission.Set(1, false);
  // Buying 100 against -200 only covers, so level 1 is enough. The check also accepts a null
  // quote.
  EXPECT_EQ(m.CheckOrder(stock, nullptr, 'B', 10, 100, "", 9.99, 10).text, "");
  Rights().UserRightsShortSaleManagement.Set(false, false);
  // The same order now needs bit 2, which level 1 lacks. The position is not flat, so the text has
  // no "(New Position)".
  EXPECT_EQ(m.CheckOrder(stock, nullptr, 'B', 10, 100, "", 9.99, 10).text, "Cannot Place ANY Long Opening Orders.");
}

TEST_F(CheckOrderTest, TextsAndBypassLetter) {
  // Some levels have a phrase of their own; 3, 12 and 8 are spelled out from their bits.
  const std::pair<int32_t, const char*> levels[] = {
      {0, "No Orders Permitted"},   {1, "Only closing Orders"},
      {7, "No New Positions"},      {11, "No Short Trading"},
      {13, "No Long Trading"},      {15, "All Trading Allowed"},
      {3, "Only Long Opening,Closing, Orders."},
      {12, "Only Short Opening,New Position, Orders."},
      {8, "Only New Position, Orders."},
  };
  for (auto [level, text] : levels) EXPECT_EQ(TradingMonitor::LevelText(level), text) << level;
  // Kinds use the same bits as levels. A closing bit beside an opening one is not mentioned, so 2
  // and 3 read alike. 6 would open long and short at once and has no text of its own.
  const std::pair<int32_t, const char*> kinds[] = {
      {1, "Closing"},       {2, "Long Opening"},  {3, "Long Opening"},
      {4, "Short Opening"}, {5, "Short Opening"}, {10, "Long Opening (New Position)"},
      {12, "Short Opening (New Position)"},       {6, "Unknown"},
  };
  for (auto [kind, text] : kinds) EXPECT_EQ(TradingMonitor::OrderKindText(kind), text) << kind;
  // With no key below the value the answer is 15, full permission. The key -5 does not count for
  // the value 5 either. In the last case 10 is not below 10, so key 0 decides.
  EXPECT_EQ(TradingMonitor::LevelBelow(std::map<int32_t, int32_t>{}, 5), 15);
  EXPECT_EQ(TradingMonitor::LevelBelow(std::map<int32_t, int32_t>{{-5, 1}}, 5), 15);
  EXPECT_EQ(TradingMonitor::LevelBelow(std::map<int32_t, int32_t>{{0, 7}, {10, 1}}, 10), 7);
  EXPECT_EQ(StripBypassLetter("!X!D"), "XD");
  EXPECT_EQ(StripBypassLetter(""), "");
}

TEST_F(CheckOrderTest, LegsOfAComplexOrder) {
  Account& a = Make();
  // Only MSFT is restricted, so the first leg passes and the second must be the one that refuses.
  T(a).SymbolTradingPermission.Set({{"MSFT", 1}}, false);
  std::vector<OrderLeg> legs;
  legs.emplace_back('B', 1, 10.0, 10.0, 10.0, EquityData("IBM"), 0);
  legs.emplace_back('B', 2, 10.0, 10.0, 10.0, EquityData("MSFT"), 0);
  // The single-order text is followed by the leg's symbol in parentheses, which tells the legs
  // apart even where a text names no symbol.
  EXPECT_EQ(a.tradingMonitor->CheckLegs(legs, 100),
            "Cannot Place Long Opening (New Position) Orders for Symbol MSFT. (MSFT)");
  legs.pop_back();
  EXPECT_EQ(a.tradingMonitor->CheckLegs(legs, 100), "");
}

}  // namespace
