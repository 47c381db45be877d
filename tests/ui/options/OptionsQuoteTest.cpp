// The options quote window's texts and helpers, its choice of an option from a chain, its
// order ticket's state and the book lines with the trader's own orders between the levels.
#include <gtest/gtest.h>

#include <memory>

#include "Business/accounts/Account.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "runtime/TextHelpers.h"
#include "ui/options/OptionsQuoteTicket.h"
#include "ui/options/OptionsQuoteWnd.h"

using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::RootInfo;

using nbcommands::OL2CommandCheck;
namespace optionsquote = nbui::options::optionsquote;

using nbrt::ParseDouble;
using nbrt::kTifDay;
using nbrt::kTifGoodTillCanceled;

namespace {

using namespace optionsquote;

// Keys are matched letter for letter, and a text that matches none reads as 1, the same as "ask".
// The result therefore does not tell a wrong key from a chosen ask.
TEST(OptionsQuoteTexts, PriceBaseKeysAreExact) {
  const struct {
    const char* key;
    int expected;
  } cases[] = {{"bid", 0},
               {"ask", 1},
               {"mid", 2},
               {"last", 3},
               {"prev_close", 4},
               {"position_price", 5},
               {"position_cost_basis", 6},
               {"position_price_percent", 7},
               {"position_cost_basis_percent", 8},
               {"Bid", 1},
               {"bid ", 1},
               {"", 1}};
  for (const auto& c : cases) EXPECT_EQ(ParsePriceBase(c.key), c.expected) << '"' << c.key << '"';
}

TEST(OptionsQuoteTexts, SplitsParseAndHash) {
  std::array<std::string_view, 7> plus;
  // The text before the first plus counts as a piece, so five flags give six pieces and plus[0] is
  // empty.
  ASSERT_EQ(SplitAtPlus("+1+0+1+1+1", plus), 6);
  EXPECT_EQ(plus[0], "");
  EXPECT_EQ(plus[2], "0");
  ASSERT_EQ(SplitAtPlus("+1+0+", plus), 3) << "no empty last piece";
  EXPECT_EQ(plus[0], "");
  EXPECT_EQ(plus[2], "0");
  std::array<std::string_view, 6> comma;
  // Nine pieces meet an array of six: the split stops when the array is full and returns the
  // number it stored.
  EXPECT_EQ(SplitAtComma("a,b,c,d,e,f,g,h,i", comma), 6) << "eight commas";
  EXPECT_EQ(SplitAtComma("Arial,11.000,normal,normal,16777215", comma), 5);
  EXPECT_EQ(comma[4], "16777215");

  EXPECT_DOUBLE_EQ(ParseDouble("  -1.5"), -1.5);
  EXPECT_DOUBLE_EQ(ParseDouble("abc"), 0);
  EXPECT_DOUBLE_EQ(ParseDouble("-"), 0);

  EXPECT_NE(HashIntPair(0, 0), HashIntPair(1, 0));
  EXPECT_NE(HashIntPair(1, 0), HashIntPair(0, 1));
  EXPECT_EQ(HashIntPair(0xFF0000, 17), HashIntPair(0xFF0000, 17));
}

// The flags stand for ticket, prints, greeks, position and hot button bar. Reading, completing and
// toggling go by place, so the order is part of the saved format. The toggle's index counts from
// 0: 3 is the position, 4 the bar.
TEST(OptionsQuoteTexts, SectionFlagsTextReadsCompletesAndToggles) {
  EXPECT_EQ(DefaultViewSettings({true, true, false, false, true}), "+1+1+0+0+1");
  // Four flags stored: the hot button bar reads hidden once completed.
  EXPECT_EQ(CompleteViewSettings("+1+1+1+1"), "+1+1+1+1+0");
  EXPECT_EQ(CompleteViewSettings("+1+1+1+1+1"), "+1+1+1+1+1");
  const ViewFlags f = ReadViewSettings("+1+01+1+ 1+1");
  EXPECT_TRUE(f.ticket);
  EXPECT_FALSE(f.prints) << "a piece is '1' only when it is exactly 1";
  EXPECT_TRUE(f.greeks);
  EXPECT_FALSE(f.position);
  EXPECT_TRUE(f.hotButtons);
  EXPECT_EQ(ToggleViewSetting("+1+1+1+0+1", 3), "+1+1+1+1+1");
  EXPECT_EQ(ToggleViewSetting("+1+1+1+1", 4), "+1+1+1+1+1") << "completed first";
}

// A plain route has to equal the row's market maker. An SMRT order goes by its contra instead:
// INCA shows at ISLD and NSDQ, ISLD at NSDQ, NOCI at EDGX. The pairs do not hold in reverse, and
// the case of the letters counts.
TEST(OptionsQuoteTexts, OwnOrdersBelongAtTheRowsOfTheirMarketOrContra) {
  const struct {
    const char* market;
    const char* contra;
    const char* mmid;
    bool shown;
  } cases[] = {{"CBOE", "", "CBOE", true},  {"SMRT", "INCA", "ISLD", true}, {"SMRT", "INCA", "NSDQ", true},
               {"SMRT", "ISLD", "NSDQ", true}, {"SMRT", "NOCI", "EDGX", true}, {"SMRT", "ISLD", "INCA", false},
               {"SMRT", "EDGX", "NOCI", false}, {"SMRT", "inca", "ISLD", false}};
  for (const auto& c : cases)
    EXPECT_EQ(OrderMatchesBookMarket(c.market, c.contra, c.mmid), c.shown) << c.contra << " at " << c.mmid;
  EXPECT_EQ(ParseOptionRoot("!ABC/261218C50"), "ABC");
  EXPECT_EQ(ParseOptionRoot("ABC/261218C50"), "");
  EXPECT_EQ(ParseOptionRoot("!ABC"), "");
}

// ---- the choice

std::shared_ptr<const RootInfo> Root(const std::string& name, const std::string& underlying, int32_t type = 0) {
  auto r = std::make_shared<RootInfo>();
  r->root = name;
  r->underlying = underlying;
  r->contractTypeCode = type;
  return r;
}

std::shared_ptr<const OptionInfo> Option(const std::shared_ptr<const RootInfo>& root, int64_t expiry, double strike,
                                         char side) {
  auto o = std::make_shared<OptionInfo>();
  o->root = root;
  o->expiry = expiry;
  o->strike = strike;
  o->putCall = side;
  o->symbol = "!" + root->root + "/" + std::to_string(expiry) + side + optionsquote::StrikeText(strike);
  return o;
}

// The three texts are joined by command name: the bar lists commands, the second gives
// "command~display name", the third "command~colour~colour". An entry with too few pieces is
// passed over, and further pieces are ignored, as the 3 of Buy2 is.
TEST(OptionsQuoteTexts, HotButtonTextsSkipShortEntriesAndTheLaterNameWins) {
  const HotButtonTexts t = ReadHotButtonTexts("Buy1,Sell1,,Buy2", "Buy1~Buy,Sell1~Sell,Buy2~Buy,Lone",
                                              "Buy1~65280~0,Sell1~255,Buy2~1~2~3");
  EXPECT_EQ(t.bar, (std::vector<std::string>{"Buy1", "Sell1", "", "Buy2"}));
  EXPECT_EQ(t.displayNames.at("Buy1"), "Buy");
  EXPECT_EQ(t.displayNames.count("Lone"), 0u) << "one piece only";
  EXPECT_EQ(t.commandNames.at("Buy"), "Buy2") << "two commands of one display name: the later";
  EXPECT_EQ(t.commandNames.at("Sell"), "Sell1");
  EXPECT_EQ(t.colors.at("Buy1"), (std::pair<uint32_t, uint32_t>{65280, 0}));
  EXPECT_EQ(t.colors.count("Sell1"), 0u) << "one colour only";
  EXPECT_EQ(t.colors.at("Buy2"), (std::pair<uint32_t, uint32_t>{1, 2}));
  EXPECT_EQ(t.colorSpecs.size(), 3u);
  EXPECT_TRUE(ReadHotButtonTexts("", "", "").bar.empty());
}

// Fewer than five pieces give no font at all instead of a partly filled one. The points are
// rounded, 7.5004 to 7.5, and a style word that does not match exactly means off.
TEST(OptionsQuoteTexts, FontTextsOfFivePieces) {
  const struct {
    const char* text;
    bool read;
    const char* face;
    double points;
    bool italic, bold;
    uint32_t colour;
  } cases[] = {
      {"Arial,11.000,normal,normal,16777215", true, "Arial", 11, false, false, 16777215},
      {"Tahoma,7.5004,italic,bold,255", true, "Tahoma", 7.5, true, true, 255},
      {"Arial,12.000,Italic,Bold,0", true, "Arial", 12, false, false, 0},  // exact words only
      {"Arial,12.000,normal,normal", false, "", 0, false, false, 0},
      {"", false, "", 0, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto f = ReadFontText(c.text);
    ASSERT_EQ(f.has_value(), c.read);
    if (!f) continue;
    EXPECT_EQ(f->face, c.face);
    EXPECT_DOUBLE_EQ(f->points, c.points);
    EXPECT_EQ(f->italic, c.italic);
    EXPECT_EQ(f->bold, c.bold);
    EXPECT_EQ(f->colour, c.colour);
  }
  EXPECT_EQ(FontTextWithColour("Arial,10.000,normal,normal,16777215", 65535), "Arial,10.000,normal,normal,65535");
}

// The buttons take as few rows as their width allows and are then spread evenly: 13 with room for
// 6 need three rows, and 5 + 5 + 3 is chosen over 6 + 6 + 1.
TEST(OptionsQuoteHotButtons, TheGridBalancesItsRows) {
  const struct {
    int n, fit;
    int columns, fullRows, lastRow;
  } cases[] = {
      {7, 4, 4, 1, 3},    // 4 + 3
      {13, 6, 5, 2, 3},   // 5 + 5 + 3
      {9, 2, 2, 4, 1},    // four rows of 2, one of 1
      {10, 12, 10, 1, 0}, // all in one row
      {8, 4, 4, 2, 0},    // two even rows
      {0, 5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " buttons, " + std::to_string(c.fit) + " fit");
    const HotButtonGrid g = BalanceHotButtons(c.n, c.fit);
    EXPECT_EQ(g.columns, c.columns);
    EXPECT_EQ(g.fullRows, c.fullRows);
    EXPECT_EQ(g.lastRow, c.lastRow);
    EXPECT_EQ(g.columns * g.fullRows + g.lastRow, c.n);
  }
  // Ten in a row of 1003 pixels: equal cells, the last one also takes the remainder.
  const auto cells = HotButtonCells(BalanceHotButtons(10, 12), 5, 100, 1003, 20);
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[0].left, 5);
  EXPECT_EQ(cells[0].right, 105);
  EXPECT_EQ(cells[9].left, 905);
  // 1003 / 10 is 100 with 3 over, so the last cell runs from 905 to 5 + 1003 = 1008 and is 103
  // wide.
  EXPECT_EQ(cells[9].right, 1008);
  // 4 + 3: the short row's cells share the whole width.
  const auto two = HotButtonCells(BalanceHotButtons(7, 4), 0, 0, 300, 20);
  ASSERT_EQ(two.size(), 7u);
  EXPECT_EQ(two[3].right, 300);
  EXPECT_EQ(two[4].top, 20);
  EXPECT_EQ(two[4].right - two[4].left, 100);
}

TEST(OptionsQuoteTicket, QuantityKeysStepInContracts) {
  EXPECT_EQ(QuantityKeyDirection(188), -1);  // comma
  EXPECT_EQ(QuantityKeyDirection(190), 1);   // period
  EXPECT_EQ(QuantityKeyDirection(46), 1);    // Delete
  EXPECT_EQ(QuantityKeyDirection(65), 0);
  // A step of at least one contract's shares is divided by the contract size: 100 shares are one
  // contract of 100 or ten of 10. A smaller step counts as contracts itself, so 5 turns 5 into 10.
  // The result stops at 1: 3 less 5 gives 1.
  const struct {
    int32_t quantity;
    int64_t step;
    int32_t contractSize, after;
  } cases[] = {
      {5, 100, 100, 6},  {5, 5, 100, 10},   {5, -100, 100, 4}, {1, -100, 100, 1},
      {3, -5, 100, 1},   {5, 100, 10, 15},  {5, 0, 100, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.step) + " of contracts of " + std::to_string(c.contractSize));
    EXPECT_EQ(StepQuantity(c.quantity, c.step, c.contractSize), c.after);
  }
}

// True as the last argument steps towards the start of the list. An empty list gives 0 rather than
// a negative place.
TEST(OptionsQuoteTicket, ListStepsWrapAtBothEnds) {
  EXPECT_EQ(WrapListStep(0, 5, true), 4);
  EXPECT_EQ(WrapListStep(4, 5, false), 0);
  EXPECT_EQ(WrapListStep(2, 5, true), 1);
  EXPECT_EQ(WrapListStep(2, 5, false), 3);
  EXPECT_EQ(WrapListStep(0, 0, true), 0);
}

TEST(OptionsQuoteChoice, NearestStrikeProposedStrikeAndTheWildcard) {
  const auto std_ = Root("XYZ", "XYZ"), mini = Root("XYZ7", "XYZ", 1);
  const int64_t jan = 100, feb = 200;
  // The expectations below go by place in this chain: 3 is the mini option and 5 the standard
  // January 50 call, which stands behind the 45 and 55 it has to beat.
  const Chain chain{Option(std_, jan, 45, 'C'), Option(std_, jan, 55, 'C'), Option(std_, jan, 50, 'P'),
                    Option(mini, jan, 50, 'C'), Option(std_, feb, 50, 'C'), Option(std_, jan, 50, 'C')};
  // 50 is equally near 45 and 55 only for price 50: the strike 50 call exists later in chain order.
  EXPECT_EQ(NearestOption(chain, "XYZ", jan, 'C', 50)->strike, 50);
  // Equally near 45 and 55: the first in chain order wins.
  auto tie = NearestOption(Chain{chain[0], chain[1]}, "XYZ", jan, 'C', 50);
  EXPECT_EQ(tie->strike, 45);
  EXPECT_EQ(NearestOption(chain, "XYZ", jan, 'P', 10)->strike, 50) << "the side narrows";
  EXPECT_EQ(NearestOption(chain, "XYZ7", feb, 'C', 50), nullptr);

  const std::set<double> strikes{45, 50, 55};
  EXPECT_EQ(ProposedStrike(strikes, 52), 50);
  EXPECT_EQ(ProposedStrike(strikes, 50), 45) << "strictly below";
  EXPECT_EQ(ProposedStrike(strikes, 45), std::nullopt);

  EXPECT_EQ(FindOption(chain, "XYZ", jan, 0, 'C'), chain[0]) << "strike 0 matches the first of the expiry";
  // Strikes are compared with a small tolerance, so a rounding error in a double does not lose the
  // option.
  EXPECT_EQ(FindOption(chain, "XYZ", jan, 50.000000001, 'C'), chain[5]);
  EXPECT_EQ(FindOption(chain, "XYZ7", jan, 50, 'C'), chain[3]);
  EXPECT_EQ(FindOption(chain, "XYZ", feb, 55, 'C'), nullptr);
  EXPECT_EQ(StandardRoot(".SPX"), "SPX");
  EXPECT_EQ(StandardRoot("XYZ"), "XYZ");
}

// ---- the ticket

TicketDefaults Defaults(std::string markets = "CBOE,ISE,SMRT", bool gtc = true) {
  TicketDefaults d;
  d.optionMarkets = std::move(markets);
  // ISE is second in the usual list, so a ticket that shows it has looked the default up and not
  // just taken the first route.
  d.route = "ISE";
  d.gtcRoute = "SMRT";
  d.gtcAllowed = gtc;
  return d;
}

TEST(OptionsQuoteTicket, QuantityAndPriceTexts) {
  Ticket t(Defaults());
  // The sign is dropped, and 0 or an empty text becomes 1. "7x" stays on show as typed while the
  // quantity is read from its leading digit.
  const struct {
    const char* typed;
    const char* shown;
    int32_t quantity;
  } cases[] = {{"-5", "5", 5}, {"0", "1", 1}, {"", "1", 1}, {"12", "12", 12}, {"7x", "7x", 7}};
  for (const auto& c : cases) {
    t.SetQuantity(c.typed);
    EXPECT_EQ(t.quantityText, c.shown) << c.typed;
    EXPECT_EQ(t.quantity, c.quantity) << c.typed;
  }
  t.SetPrice("0.10");
  // 0.10 - 0.25 would be -0.15 and is held at 0.
  t.StepPrice(-0.25);
  EXPECT_EQ(t.price, 0) << "never below 0";
  EXPECT_EQ(t.priceText, "0.00");
  t.StepPrice(1.2345);
  EXPECT_EQ(t.priceText, "1.2345");
}

// By index, 1 is Market, 2 Stop and 3 Stop Limit. A change of type also touches the prices: Market
// puts its word in place of the price, so the text has to be emptied on leaving it.
TEST(OptionsQuoteTicket, OrderTypesRoutesAndTimeInForce) {
  Ticket t(Defaults());
  EXPECT_EQ(t.RouteText(), "ISE") << "the default route";
  EXPECT_EQ(t.TifText(), "Day");
  t.ChooseOrderType(1);
  EXPECT_EQ(t.priceText, "Market");
  EXPECT_EQ(t.price, 0);
  EXPECT_TRUE(t.CanSend()) << "a market order needs no price";
  t.ChooseOrderType(0);
  EXPECT_EQ(t.priceText, "") << "leaving Market empties the price";
  EXPECT_FALSE(t.CanSend());
  t.ChooseOrderType(3);
  t.SetPrice("1.10");
  EXPECT_FALSE(t.CanSend()) << "a stop limit needs its second price";
  t.SetStopPrice("1.20");
  EXPECT_TRUE(t.CanSend());
  t.ChooseOrderType(2);
  EXPECT_EQ(t.stopPrice, 0) << "leaving Stop Limit clears the second price";
  EXPECT_TRUE(t.stopShown);

  t.ChooseTimeInForce(5);  // GTC
  EXPECT_EQ(t.RouteText(), "SMRT") << "GTC moves to the GTC route";
  t.ChooseTimeInForce(0);
  EXPECT_EQ(t.RouteText(), "SMRT") << "another time in force keeps it";
  t.ChooseTimeInForce(5);
  // Choosing CBOE for a GTC order is not prevented; SendRefusal is what reports it, and an empty
  // text from it means no objection.
  t.ChooseRoute(0);
  EXPECT_EQ(t.SendRefusal(), "GTC orders can only be sent to market SMRT");
  t.ChooseRoute(2);
  EXPECT_EQ(t.SendRefusal(), "");

  Ticket noGtc(Defaults("CBOE", false));
  // GTC is the last of six times in force, at index 5; without the right the list ends before it.
  EXPECT_EQ(noGtc.tifNames.size(), 5u) << "GTC only with the right";
  TicketDefaults gtcDefault = Defaults("CBOE", false);
  gtcDefault.timeInForce = kTifGoodTillCanceled;
  EXPECT_EQ(Ticket(gtcDefault).TifText(), "Day");
  gtcDefault.timeInForce = 1234;
  EXPECT_EQ(Ticket(gtcDefault).TifText(), "Day") << "an unlisted default";
}

// The price is set here, so the missing route is the one reason left for a refusal.
TEST(OptionsQuoteTicket, WithoutRoutesNothingCanBeSent) {
  Ticket t(Defaults(""));
  t.SetPrice("1.00");
  EXPECT_TRUE(t.routes.empty());
  EXPECT_EQ(t.RouteText(), "");
  EXPECT_NE(t.SendRefusal(), "");
}

TEST(OptionsQuoteTicket, CommandTermsFillTheTicket) {
  Ticket t(Defaults());
  OL2CommandCheck terms;
  terms.valid = true;
  terms.buy = false;
  terms.market = false;
  terms.stop = true;
  terms.quantity = 3;
  terms.price = 1.25;
  terms.route = "NOPE";
  terms.timeInForce = 42;  // not listed
  // Valid terms overwrite the ticket, but a value its lists lack is replaced: route NOPE becomes
  // ISE and time in force 42 becomes Day. The order type follows from the market and stop flags.
  t.ApplyCommandTerms(terms);
  EXPECT_EQ(t.OrderTypeText(), "Stop");
  EXPECT_EQ(t.priceText, "1.25");
  EXPECT_EQ(t.quantityText, "3");
  EXPECT_EQ(t.RouteText(), "ISE") << "an unknown route takes the default";
  EXPECT_EQ(t.TifText(), "Day");
  EXPECT_FALSE(t.pickSideBuy);
  EXPECT_TRUE(t.layoutPending);

  // The side comes from the argument, not from the command: pickSideBuy is false and the terms
  // still buy.
  const OL2CommandCheck sent = t.BuildTerms(true);
  EXPECT_TRUE(sent.valid);
  EXPECT_TRUE(sent.buy);
  EXPECT_TRUE(sent.stop);
  EXPECT_EQ(sent.kind, 2);
  EXPECT_EQ(sent.quantity, 3);
  EXPECT_EQ(sent.timeInForce, kTifDay);
  EXPECT_EQ(sent.route, "ISE");

  Ticket before = t;
  OL2CommandCheck invalid;
  t.ApplyCommandTerms(invalid);
  EXPECT_EQ(t.priceText, before.priceText) << "invalid terms change nothing";
}

TEST(OptionsQuoteTicket, ABookClickFillsWhatTheClickModeSays) {
  // The mode is a sum of bits: 1 price, 2 route, 4 quantity, so 7 fills all three. The price is
  // rounded to cents, 1.2468 to 1.25. A market not among the routes gives SMRT, and a row of size
  // 0 fills nothing.
  const struct {
    uint32_t mode;
    const char* mmid;
    int32_t size;
    const char* price;
    const char* route;
    const char* quantity;
  } cases[] = {{1, "CBOE", 30, "1.25", "ISE", "1"},   {2, "CBOE", 30, "", "CBOE", "1"},
               {2, "PHLX", 30, "", "SMRT", "1"},      {4, "CBOE", 30, "", "ISE", "30"},
               {7, "CBOE", 30, "1.25", "CBOE", "30"}, {7, "CBOE", 0, "", "ISE", "1"}};
  for (const auto& c : cases) {
    Ticket t(Defaults());
    t.ApplyBookClick(c.mode, 1.2468, c.size, c.mmid);
    EXPECT_EQ(t.priceText, c.price) << c.mode << " " << c.mmid;
    EXPECT_EQ(t.RouteText(), c.route) << c.mode << " " << c.mmid;
    EXPECT_EQ(t.quantityText, c.quantity) << c.mode << " " << c.mmid;
  }
  Ticket noSmart(Defaults("CBOE,ISE"));
  noSmart.ChooseRoute(1);
  noSmart.ApplyBookClick(2, 1, 1, "PHLX");
  EXPECT_EQ(noSmart.RouteText(), "CBOE") << "without SMRT listed, the first route";
}

// ---- the book

std::shared_ptr<Order> Own(char side, double price) {
  OrderArgs a;
  a.symbol = "!XYZ/261218C50.00";
  a.side = side;
  a.price = price;
  a.shares = 1;
  a.market = "SMRT";
  return std::make_shared<Order>(a);
}

TEST(OptionsQuoteBook, OwnOrdersGoBetweenTheLevels) {
  const std::vector<BookRow> bids{{1.20, 10, "CBOE"}, {1.20, 5, "ISE"}, {1.10, 7, "PHLX"}, {1.00, 3, "AMEX"}};
  const auto between = Own('B', 1.15), better = Own('B', 1.25), worse = Own('B', 0.90), sell = Own('S', 1.15);
  const auto lines = BuildBookLines(bids, {between, better, worse, sell}, true);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].order, better);
  EXPECT_EQ(lines[1].mmid, "CBOE");
  EXPECT_EQ(lines[1].colourIndex, 2) << "the best level";
  EXPECT_EQ(lines[2].colourIndex, 2) << "the same price, the same level";
  EXPECT_EQ(lines[3].order, between);
  EXPECT_EQ(lines[4].mmid, "PHLX");
  // The own order above takes no colour step; the index goes up because the rows' price changes
  // from 1.20 to 1.10.
  EXPECT_EQ(lines[4].colourIndex, 3);
  EXPECT_EQ(lines[6].order, worse) << "after the last level";

  const std::vector<BookRow> asks{{1.30, 1, "CBOE"}, {1.40, 1, "ISE"}};
  // Ask prices rise from row to row, so the comparison runs the other way; the buy order is left
  // out.
  const auto askLines = BuildBookLines(asks, {Own('S', 1.35), between}, false);
  ASSERT_EQ(askLines.size(), 3u);
  EXPECT_TRUE(askLines[1].order) << "between the two ask levels";

  EXPECT_EQ(BuildBookLines({}, {between, better}, true).size(), 2u) << "an empty side shows its orders";
  std::vector<BookRow> twelve;
  // Twelve prices 0.05 apart make twelve levels. The colour index is 2 plus the level counted from
  // 0 and stops at 10, which the ninth row reaches first.
  for (int i = 0; i < 12; ++i) twelve.push_back({2.0 - 0.05 * i, 1, "CBOE"});
  const auto deep = BuildBookLines(twelve, {}, true);
  EXPECT_EQ(deep[0].colourIndex, 2);
  EXPECT_EQ(deep[8].colourIndex, 10);
  EXPECT_EQ(deep[11].colourIndex, 10) << "levels beyond the ninth share the last colour";

  // By name: ordered by market maker (a maker's rows keep their order), a level per maker.
  const auto named = BuildBookLines(bids, {}, true, true);
  std::vector<std::pair<std::string, int>> seen;
  for (const BookLine& l : named) seen.emplace_back(l.mmid, l.colourIndex);
  // The name decides here, not the price: AMEX has the lowest bid and still comes first, with
  // colour 2.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"AMEX", 2}, {"CBOE", 3}, {"ISE", 4}, {"PHLX", 5}}));
}

}  // namespace
