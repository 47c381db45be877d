// Sending orders from an account, against the simulated executor over loopback: the route
// mapping, short sale management (rewrites, refusals, the closing/opening split), refusals of
// the send itself, the short-sale replace, and the cancels: the gate, held orders, cancels for
// replace, repeated cancels after a lost one, timed cancels.
#include "Business/accounts/AccountCancels.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteParserState.h"
#include "OrderRoadSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::FindSharedByKey;
using nbaccounts::OrderRequest;
using nbaccounts::OrderRoadSettings;
using nbaccounts::Position;
using nbaccounts::SendResults;
using nborders::Execution;
using nborders::Order;
using nborders::OrderArgs;
using nborders::ServiceExecutor;
using nborders::SymData;
using nborders::canceled_partial;
using nborders::coe_modify;
using nborders::equity_l2;
using nborders::general;
using nborders::order_window;
using nborders::sendorder_ssm;
using nborders::tif;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::QVConfig;
using nbquotes::QuoteParserState;
using nbnet::MakeMessage;
using nbnet::MarketCodeTable;
using nbnet::MessageOf;

using nbrt::kTifDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::Quote;

namespace {

using namespace accttest;
using namespace ExecutorMessages;

// The fixture for tests that start from a given holding or a live order. It adds shortcuts to
// reach those states, plus a counter over the simulator's ledger. Tests compare that counter
// before and after a step to know when the step has been answered.
class SendOrderTest : public OrderRoadFixture {
 protected:
  // Writes the share count straight into the account's own position object, with no order or fill
  // behind it. The account finds this same position when it decides how a later order has to be
  // sent, so call it before SendOrder.
  std::shared_ptr<Position> Holding(Account& a, const std::string& symbol, int32_t shares) {
    auto p = a.GetOrCreatePosition(Valid(symbol));
    p->shares = shares;
    return p;
  }
  // A working order: placed, seen by the simulator and acknowledged.
  std::shared_ptr<Order> Working(Account& a, char side, double price, const std::string& route = "ARCA#ARCA",
                                 int32_t tif = kTifDay) {
    // The size is fixed at 100 shares of IBM. Tests that change price, side, route or time in
    // force can rely on that quantity.
    OrderRequest r = Request(a, "IBM", side, 100, price, route);
    r.timeInForce = tif;
    std::shared_ptr<Order> order;
    // Counted before the order is placed, because one account may already have earlier SENT
    // replies. The wait below then ends on this order's own reply, and the old count also serves
    // as the index for SimKey: with two earlier replies, the new order is index 2.
    const int sent = Replies(a.name, "SENT");
    EXPECT_EQ(a.PlaceOrder(r, order), 0);
    EXPECT_TRUE(PumpUntil([&] { return Replies(a.name, "SENT") > sent; }));
    Acknowledge(a, order, SimKey(a.name, sent));
    return order;
  }
  // Counts the lines the simulator wrote to this account whose text at offset 72 begins with the
  // word. The length test comes first since compare throws when the offset lies past the end of a
  // short line. It matches a prefix, so whatever follows the word is ignored.
  int Replies(const std::string& account, const std::string& word) {
    int n = 0;
    for (const auto& e : sim_.Ledger(account))
      n += !e.fromClient && e.line.size() >= 82 && e.line.compare(72, word.size(), word) == 0;
    return n;
  }
};

// Each row calls the mapping directly and checks the market and contra it returns, with no order
// sent. The outside facts the mapping asks for come from hooks that read local variables, so a row
// changes the answers by changing those locals.
TEST_F(SendOrderTest, MapMarketAndContra) {
  auto& S = OrderRoadSettings::Instance();
  // ARCA and BATS are the known markets here. The listed rows show three outcomes: known ARCA goes
  // to SNET, GSCO inside the market goes to CAES, and XYZ, which is neither, goes to NYSE.
  S.knownMarket = [](nbmarketdata::MarketDataHost&, const std::string& m) { return m == "ARCA" || m == "BATS"; };
  S.nyseInsideMP = [](const std::string& m) { return m == "GSCO"; };
  int32_t nyseSize = 0;
  // Offers size for NYSE alone and ignores the quote, price and side it is given. Whether an order
  // is marketable must therefore be decided by the mapping itself, as the row with 500 offered and
  // a price of 10 shows: it still gets SDOT.
  S.sizeAtOrBetter = [&nyseSize](const Quote&, const std::string& m, double, bool) { return m == "NYSE" ? nyseSize : 0; };
  char status = 'F';
  accountServices.marketStatus = [&status] { return status; };
  bool testMode = false;
  S.testMode = [&testMode] { return testMode; };
  uint32_t listedStyle = 0;
  S.listedTradingStyle = [&listedStyle] { return listedStyle; };
  Quote quote(nbmarketdata::NoSessionMarketData(), "IBM");

  // The last four members have defaults, so a row spells them out just where they matter. Members
  // are filled by position, so a new one belongs at the end or every row shifts.
  struct Row {
    const char* name;
    std::string symbol, route;
    // Zero means a market order. On the SIZE route it counts as marketable and goes to SOES, just
    // as a buy at 10.01 does.
    double price;
    // Whether the symbol is treated as listed. The same SOES route stays SOES for an unlisted
    // symbol but becomes SNET with contra SORT for a listed one.
    bool nyse;
    // Exchange "O" lets the route through unchanged even for a listed symbol: GSCO stays GSCO,
    // while the same route with no exchange given goes to CAES.
    std::string exchange, tags;
    char side;
    // Good-till-canceled overrides the route. ARCA is replaced by NITE for a stock and by SMRT for
    // an option, whose symbol begins with "!".
    bool gtc;
    std::string market, contra;
    // The size the hook reports at NYSE. The rows at 200 and 199 pin the limit: 200 offered gives
    // contra NYSD, 199 falls back to SDOT.
    int32_t nyseSize = 0;
    // Status J keeps a marketable SIZE order on SIZE, where status F would turn it into SOES.
    char status = 'F';
    // Test mode changes the outcome for an unknown market: unlisted XYZ goes to SIZE, while known
    // ARCA still goes to SNET.
    bool testMode = false;
    // Style 1 sends a listed order for ARCA to contra SDOT instead of ARCA.
    uint32_t listedStyle = 0;
  } rows[] = {
      {"gtc equity", "IBM", "ARCA", 10, false, "", "", 'B', true, "NITE", "NITE"},
      {"gtc option", "!IBM", "ARCA", 1, false, "", "", 'B', true, "SMRT", "SMRT"},
      {"away", "IBM", "AWAY", 10, false, "", "", 'B', false, "AWAY", "AWAY"},
      {"primary peg NSDQ", "IBM", "NSDQ", 10, false, "", "[P]", 'B', false, "INCA", "PEGP"},
      {"primary peg other", "IBM", "ARCA", 10, false, "", "[P]", 'B', false, "ARCA", "ARCA"},
      {"midpoint peg", "IBM", "NSDQ", 10, false, "", "[Q]", 'B', false, "INCA", "PEGM"},
      {"q", "IBM", "ARCA", 10, false, "", "[q]", 'B', false, "NYSE", "BBQ2"},
      {"d", "IBM", "ARCA", 10, false, "", "[d]", 'B', false, "NYSE", "BBJJ"},
      {"explicit contra", "IBM", "ARCA", 10, false, "", "[*].ABCD.", 'B', false, "ARCA", "ABCD"},
      {"explicit contra, open end", "IBM", "ARCA", 10, false, "", "[*].ABCD", 'B', false, "ARCA", "ABCD"},
      {"empty route", "IBM", "", 10, false, "", "", 'B', false, "SNET", ""},
      {"SMART", "IBM", "SMART", 10, false, "", "", 'B', false, "SNET", "SORT"},
      {"SORT", "IBM", "SORT", 10, false, "", "", 'B', false, "SNET", "SORT"},
      {"INCA-Smart", "IBM", "INCA-Smart", 10, false, "", "", 'B', false, "INCA", "SMRT"},
      {"INET-SMART", "IBM", "INET-SMART", 10, false, "", "", 'B', false, "INET", "SMRT"},
      {"SIZE marketable", "IBM", "SIZE", 10.01, false, "", "", 'B', false, "SOES", ""},
      {"SIZE market order", "IBM", "SIZE", 0, false, "", "", 'S', false, "SOES", ""},
      {"SIZE below the ask", "IBM", "SIZE", 10, false, "", "", 'B', false, "SIZE", "SIZE"},
      {"SIZE listed", "IBM", "SIZE", 10.01, true, "", "", 'B', false, "SIZE", "SIZE"},
      {"SIZE on close", "IBM", "SIZE", 10.01, false, "", "[M]", 'B', false, "SIZE", "SIZE"},
      {"SIZE in status J", "IBM", "SIZE", 10.01, false, "", "", 'B', false, "SIZE", "SIZE", 0, 'J'},
      {"SOES listed", "IBM", "SOES", 10, true, "", "", 'B', false, "SNET", "SORT"},
      {"SOES", "IBM", "SOES", 10, false, "", "", 'B', false, "SOES", ""},
      {"CAES", "IBM", "CAES", 10, true, "", "", 'B', false, "CAES", "CAES"},
      {"ISLD", "IBM", "ISLD", 10, false, "", "", 'B', false, "ISLD", "ISLD"},
      {"NSDQ", "IBM", "NSDQ", 10, false, "", "", 'B', false, "NSDQ", "NSDQ"},
      {"option market", "!IBM", "CITI", 1, false, "", "", 'B', false, "CITI", "CITI"},
      {"exchange O", "IBM", "GSCO", 10, true, "O", "", 'B', false, "GSCO", "GSCO"},
      {"unlisted", "IBM", "ARCA", 10, false, "", "", 'B', false, "SNET", "ARCA"},
      {"unlisted, test mode, unknown", "IBM", "XYZ", 10, false, "", "", 'B', false, "SIZE", "XYZ", 0, 'F', true},
      {"unlisted, test mode, known", "IBM", "ARCA", 10, false, "", "", 'B', false, "SNET", "ARCA", 0, 'F', true},
      {"NYSE market order", "IBM", "NYSE", 0, true, "", "", 'B', false, "SNET", "SDOT"},
      {"NYSE not marketable", "IBM", "NYSE", 10, true, "", "", 'B', false, "SNET", "SDOT", 500},
      {"NYSE 200 offered", "IBM", "NYSE", 10.01, true, "", "", 'B', false, "SNET", "NYSD", 200},
      {"NYSE 199 offered", "IBM", "NYSE", 10.01, true, "", "", 'B', false, "SNET", "SDOT", 199},
      {"NYSE on close", "IBM", "NYSE", 10.01, true, "", "[M]", 'B', false, "NYSE", "SDTO", 200},
      {"SDOT", "IBM", "SDOT", 10, true, "", "", 'B', false, "SNET", "SDOT"},
      {"SDOT stop", "IBM", "SDOT", 10, true, "", "[X]", 'B', false, "SNET", "SDTO"},
      {"listed, known market", "IBM", "ARCA", 10, true, "", "", 'B', false, "SNET", "ARCA"},
      {"listed, inside MP", "IBM", "GSCO", 10, true, "", "", 'B', false, "CAES", "GSCO"},
      {"listed, other", "IBM", "XYZ", 10, true, "", "", 'B', false, "NYSE", "XYZ"},
      {"listed trading style 1", "IBM", "ARCA", 10, true, "", "", 'B', false, "SNET", "SDOT", 0, 'F', false, 1},
  };
  Account& mapper = Make();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // These four locals are what the hooks capture by reference. Setting all of them for every row
    // keeps a value such as status J from leaking into the next row.
    nyseSize = row.nyseSize;
    status = row.status;
    testMode = row.testMode;
    listedStyle = row.listedStyle;
    // The two prices after the quote are the bid and the ask, so a buy at 10.01 is marketable and
    // one at 10 is not. Many rows differ in nothing but that cent.
    auto [market, contra] = mapper.MapMarketAndContra(row.symbol, row.route, row.price, &quote, 9.99, 10.01,
                                                        row.nyse, row.exchange, row.side, row.tags, row.gtc);
    EXPECT_EQ(market, row.market);
    EXPECT_EQ(contra, row.contra);
  }
  // The hooks hold references to locals of this test, so they have to be removed before it
  // returns. A later call through one of them would read variables that no longer exist.
  accountServices.marketStatus = nullptr;
  S.Reset();
}

// The quote data of a trader whose only permitted book is ARCA's: that book, and the market
// and ECN names of the quote service's code tables (its built-in ones).
void InstallDemoQuoteData() {
  // Collects the names from both tables and drops the codes, since the rebuild takes the permitted
  // set by market name.
  GlobalQuoteData::IdSet markets;
  for (const MarketCodeTable& table : {QuoteParserState::BuiltInExchangeCodes(), QuoteParserState::BuiltInEcnCodes()})
    for (const auto& [code, name] : table) markets.insert(name);
  // This replaces the quote data of the shared session-less market data object, so a test that
  // calls it must clear it again at its end.
  GlobalQuoteData::RebuildForMarkets(nbmarketdata::NoSessionMarketData(), {"ARCA"}, {"ARCA"}, &markets);
}

// With "MMPrefsRevertToSoes" on while the market is open, the routes the book and the ticket
// offer ("NSDQ", the default listed route, and ARCA's book) and the other markets of the quote
// data go out to that route; only a market maker's id goes to "SOES".
TEST_F(SendOrderTest, RoutesOfTheQuoteDataGoOutAsOfferedAndMarketMakersRevertToSoes) {
  QVConfig current("TRADER", true, nbtest::QuietSectionHosts());
  current.Settings().MMPrefsRevertToSoes.Set(true, false);
  accountServices.marketStatus = [] { return 'F'; };
  InstallDemoQuoteData();
  Account& a = Ready();
  struct Row {
    const char* route;
    const char* market;
    const char* contra;
  } rows[] = {{"NSDQ", "NSDQ", "NSDQ"}, {"ARCA", "SNET", "ARCA"}, {"BATS", "SNET", "BATS"}, {"GSCO", "SOES", ""}};
  // Places the orders in table order, because the checks below pair the simulator's i-th order
  // with row i.
  for (const Row& row : rows) {
    OrderRequest r = Request(a, "IBM", 'B', 100, 9.00, row.route);
    std::shared_ptr<Order> order;
    EXPECT_EQ(a.PlaceOrder(r, order), 0) << row.route;
  }
  // The number equals the row count. It is an ASSERT because the loop below indexes the
  // simulator's list without checking its length.
  ASSERT_TRUE(WaitForSimOrders(4));
  const std::vector<SimOrder> orders = SimOrders();
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(orders[i].market, rows[i].market) << rows[i].route;
    EXPECT_EQ(orders[i].contra, rows[i].contra) << rows[i].route;
  }
  // The quote data sits in a shared object that outlives the test. Left in place, it would change
  // how later tests route their orders.
  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(nullptr);
  accountServices.marketStatus = nullptr;
}

// With 100 shares held, a sell of 300 is cut at zero. The first part sells the 100 held as a
// closing 'S' with a projected position of 0; the rest goes as an opening short sale 'T' of 200,
// projected to -200. The closing part must be sent first.
TEST_F(SendOrderTest, ShortSaleManagementSplitsASellThatCrossesZero) {
  OrderRoadSettings::Instance().shortSaleManagement = [] { return true; };
  Account& a = Ready();
  Holding(a, "IBM", 100);
  OrderRequest r = Request(a, "IBM", 'S', 300, 10.00);
  r.createdAt = 1;  // the command's entry
  SendResults results = a.SendOrder(r);
  // An ASSERT, as the lines below index both results and then follow their order pointers.
  ASSERT_EQ(results.size(), 2u);
  ASSERT_EQ(results[0].first, 0);
  ASSERT_EQ(results[1].first, 0);
  EXPECT_EQ(results[0].second->side, 'S');
  EXPECT_EQ(results[0].second->shares, 100);
  EXPECT_EQ(results[0].second->isClose, 1);
  EXPECT_EQ(results[0].second->projectedPosition, 0);
  EXPECT_EQ(results[1].second->side, 'T');
  EXPECT_EQ(results[1].second->shares, 200);
  EXPECT_EQ(results[1].second->isClose, 0);
  EXPECT_EQ(results[1].second->projectedPosition, -200);
  ASSERT_TRUE(WaitForSimOrders(2));
  auto sent = SimOrders();
  EXPECT_EQ(sent[0].side, 'S');
  EXPECT_EQ(sent[0].shares, 100);
  EXPECT_EQ(sent[1].side, 'T');
  EXPECT_EQ(sent[1].shares, 200);
  PumpPending();
  // Splitting must not lose the time the command was entered: each create-order message recorded
  // here has to carry the 1 set above, not the time its part was made.
  for (auto& p : rec->held) {
    if (MessageOf(p)->type == kCreateOrder) {
      EXPECT_EQ(static_cast<const MsgReqCreateOrder*>(MessageOf(p))->createdAt, 1);
    }
  }
}

// Each row sets up a position with pending shares and sends one order. It is then either sent,
// perhaps with its side rewritten, or refused with one message and one log line. The first and
// sixth rows have the same numbers and differ just in the open complex order, which turns a
// sendable order into a refusal.
TEST_F(SendOrderTest, ShortSaleManagementSidesAndConflicts) {
  OrderRoadSettings::Instance().shortSaleManagement = [] { return true; };
  struct Row {
    const char* name;
    std::string symbol;
    char side;
    // L is the shares held, PB and PS the pending buys and sells put on the position. For L -100
    // and PB 80, just 20 shares are left to buy back, so a buy of 50 would cross zero.
    int32_t shares, L, PB, PS;
    // True puts a two-legged order among the position's active complex orders before the send.
    bool complex;
    // The expected result code: 0 is sent, 31 is a share conflict and 32 an option order that
    // would close and open at once, such as selling 3 contracts with 1 held.
    int32_t code;
    std::string message;
    // The side the order must leave with, 0 for a refused row. Selling stock when flat turns 'S'
    // into 'T', and a 'T' of 100 against 300 held turns into 'S'. An option sold when flat keeps
    // 'S'.
    char sentSide;
  } rows[] = {
      {"buy against short", "IBM", 'B', 50, -100, 80, 0, true, 31,
       "SSM Insufficient Shares to Buy: IBM -100 position, 80 pending buy, 50 shares requested", 0},
      {"buy against short, option", "!IBM", 'B', 50, -100, 80, 0, true, 31,
       "SSM Insufficient Contracts to Buy: !IBM -100 position, 80 pending buy, 50 shares requested", 0},
      {"buy with sells pending", "IBM", 'B', 50, 100, 0, 200, true, 31,
       "SSM Sell Orders Pending: IBM 100 position, 200 pending sell, 50 buy-shares requested", 0},
      {"sell with buys pending", "IBM", 'S', 50, 0, 100, 0, true, 31,
       "SSM Buy Orders Pending: IBM 0 position, 100 pending buy, 50 sell-shares requested", 0},
      {"sell more than long", "IBM", 'S', 300, 100, 0, 0, true, 31,
       "SSM Insufficient Shares to Sell: IBM 100 position, 0 pending sell, 300 shares requested", 0},
      {"buy against short, no complex orders", "IBM", 'B', 50, -100, 80, 0, false, 0, "", 'B'},
      {"sell when flat is a short sale", "IBM", 'S', 100, 0, 0, 0, false, 0, "", 'T'},
      {"short sale against long is a sell", "IBM", 'T', 100, 300, 0, 0, false, 0, "", 'S'},
      {"option sell when flat", "!IBM", 'S', 2, 0, 0, 0, false, 0, "", 'S'},
      {"option open and close at once", "!IBM", 'S', 3, 1, 0, 0, false, 32,
       "Option Positions Must Be Closed Before New Opening Contracts", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Account& a = Ready();
    auto position = Holding(a, row.symbol, row.L);
    position->pendingBuyShares = row.PB;
    position->pendingSellShares = row.PS;
    // An order with two legs in this set is enough for the refusals; it is put there directly and
    // not sent.
    if (row.complex) {
      OrderArgs args;
      args.symbol = row.symbol;
      args.legs.resize(2);
      position->activeComplexOrders.insert(Order::InitNew(args));
    }
    // Empties the recorder and the log after the setup, so that the exact counts below cover this
    // row's send alone.
    rec->held.clear();
    lines.clear();
    SendResults results = a.SendOrder(Request(a, row.symbol, row.side, row.shares, 1.00));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, row.code);
    // Messages reach the recorder by way of the pump, so the account messages can be compared only
    // after this.
    PumpPending();
    if (row.code != 0) {
      EXPECT_EQ(results[0].second, nullptr);
      EXPECT_EQ(AccountMessages(), std::vector<std::string>{row.message});
      EXPECT_EQ(CountLines(std::string("ORDER BLOCKED ACCT1|") +
                           (row.code == 31 ? "OrderError::INSUFFICIENT_SHARES" : "OrderError::NO_SIMUL_OPEN_CLOSE")),
                1);
    } else {
      ASSERT_NE(results[0].second, nullptr);
      EXPECT_EQ(results[0].second->side, row.sentSide);
    }
    // The rows reuse the same account name. Dropping the account here gives the next row a fresh
    // one, without this row's positions, pending shares or complex orders.
    DropAccounts();
  }
}

// Three sends on one account: a stock sale from a flat position where shorting is not allowed, the
// same kind of sale for an option, and a buy with no link. The refused ones return their code with
// no order.
TEST_F(SendOrderTest, RefusalsOfTheSendItself) {
  Account& a = Ready();
  a.shortAllowed = false;
  // This name is put into the refusal text, which is checked word for word below.
  a.tradingTypeName = "Cash";
  SendResults results = a.SendOrder(Request(a, "IBM", 'S', 100, 10.00));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, 31);
  EXPECT_EQ(results[0].second, nullptr);
  // An option is never refused this way.
  results = a.SendOrder(Request(a, "!IBM", 'S', 1, 1.00));
  EXPECT_EQ(results[0].first, 0);

  OrderRequest r = Request(a, "IBM", 'B', 100, 10.00);
  // A request without a link is refused with 33 before an order goes out; the reason is given both
  // as a message and as a log line.
  r.link = nullptr;
  results = a.SendOrder(r);
  EXPECT_EQ(results[0].first, 33);
  PumpPending();
  // The whole list is compared, in order. The option sent between the two refusals must therefore
  // have left no message.
  EXPECT_EQ(AccountMessages(), (std::vector<std::string>{"Short orders not allowed in Cash accounts", "Invalid Link"}));
  EXPECT_EQ(CountLines("ORDER BLOCKED ACCT1|OrderError::INSUFFICIENT_SHARES   IBM S 100"), 1) << Lines();
  EXPECT_EQ(CountLines("ORDER BLOCKED ACCT1|OrderError::INVALID_LINK   IBM B 100"), 1);
}

// The closing and opening quantities are set on a working order by hand, and the replace has to
// place one order for each part that is not zero. The row 50/50 gives an 'S' and then a 'T', 0/0
// places nothing, and the option's opening part goes out as a plain 'S'.
TEST_F(SendOrderTest, ShortSaleReplacePlacesTheClosingAndOpeningParts) {
  OrderRoadSettings::Instance().shortSaleManagement = [] { return true; };
  struct Row {
    std::string symbol;
    int32_t close, open;
    std::vector<char> sides;
  } rows[] = {
      {"IBM", 50, 50, {'S', 'T'}},
      {"!IBM", 0, 2, {'S'}},
      {"IBM", 0, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.symbol + " " + std::to_string(row.close) + "/" + std::to_string(row.open));
    Account& a = Ready();
    Holding(a, row.symbol, 100);
    std::shared_ptr<Order> order;
    // Taken before placing, so the wait below looks for a reply newer than any already in the
    // ledger.
    const int sent = Replies(a.name, "SENT");
    ASSERT_EQ(a.PlaceOrder(*std::make_unique<OrderRequest>(Request(a, row.symbol, 'S', 100, 10.00)), order), 0);
    // The working order's acknowledgement is taken in first, so that what it sets off is not
    // counted with the replacement's messages.
    // Sent by the simulator is not yet taken in here: wait until the account filed the order
    // under its key, so that the refresh the acknowledgement sets off runs before the replace.
    ASSERT_TRUE(PumpUntil([&] { return Replies(a.name, "SENT") > sent && order->key != 0; }));
    PumpPending();
    // Together with the cancel type below, these stand in for what short sale management would
    // have stored on the order when it canceled it.
    order->ssmCloseQuantity = row.close;
    order->ssmOpenQuantity = row.open;
    order->cancelType = sendorder_ssm;
    // New orders take consecutive numbers after this one. With two parts they are before + 1 for
    // the closing order and before + 2 for the opening one.
    const int32_t before = a.nextOrderId;
    rec->held.clear();
    lines.clear();
    order->ReplaceSSM(100);
    // Checked with ASSERT because the lookups below use at(), which throws for a number that was
    // not given out.
    ASSERT_EQ(a.nextOrderId - before, static_cast<int32_t>(row.sides.size()));
    for (size_t i = 0; i < row.sides.size(); ++i) EXPECT_EQ(a.ordersByOrderId.at(before + 1 + i)->side, row.sides[i]);
    PumpPending();
    // Without parts nothing was placed (above); the executor's replies to the working order
    // may meanwhile run the account's own short sale refresh, so its notices are not counted.
    if (!row.sides.empty()) {
      // One request notice and one log line are expected even when the replace placed two orders.
      EXPECT_EQ(rec->Count(AccountMessages::kOrderRequested), 1);
      EXPECT_EQ(CountLines("Short Sale Mgmt ACCT1|" + row.symbol + ", orderid"), 1) << Lines();
    }
    DropAccounts();
  }
}

// A cancel goes out for an acknowledged order with shares still open and no full cancel under way.
// An earlier partial cancel does not block a new one. Each row spoils one of these conditions on a
// fresh working order.
TEST_F(SendOrderTest, CancelGate) {
  struct Row {
    const char* name;
    // Changes the order after it was placed and acknowledged, so the simulator still knows it as a
    // normal working order and the account's own check decides.
    std::function<void(std::shared_ptr<Order>&)> setup;
    bool sent;
  } rows[] = {
      {"working", [](auto&) {}, true},
      {"partly canceled before", [](auto& o) { o->cancelType = canceled_partial; }, true},
      {"cancel already asked", [](auto& o) { o->cancelType = general; }, false},
      {"not acknowledged", [](auto& o) { o->isAcknowledged = false; }, false},
      {"nothing open", [](auto& o) { o->activeShares = 0; }, false},
  };
  Account& a = Ready();
  // The simulator's count runs over all rows, so the expected number is kept across them too.
  int cancels = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto order = Working(a, 'B', 9.00);
    row.setup(order);
    EXPECT_EQ(a.CancelOrder(order, order_window, now), row.sent);
    // A refused cancel must leave the pending mark off; otherwise the order would look as if it
    // were waiting for a reply.
    EXPECT_EQ(order->cancelPending, row.sent);
    if (row.sent) {
      ++cancels;
      // The reason is stored on the order, where the cancel type general from an earlier request
      // is what blocks a second cancel.
      EXPECT_EQ(order->cancelType, order_window);
      EXPECT_EQ(order->cancelLinkId, 1);
      EXPECT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == cancels; }));
      EXPECT_EQ(CountLines("CancelSource: ACCT1| IBM refid: " + std::to_string(order->orderId) + " orderid: " +
                           std::to_string(order->key) + " source: order_window"),
                1);
    }
  }
}

// A held order never reached the executor: its cancel completes at once through the cancel
// reply's path, which also sends the replacement of a cancel for a new price.
TEST_F(SendOrderTest, HeldOrderIsCanceledAtOnce) {
  // The rows use different symbols because both run on one account, and the queue and pending
  // shares are checked per position.
  struct Row {
    const char* symbol;
    double change;  // 0: a plain cancel
  } rows[] = {{"IBM", 0}, {"MSFT", 0.05}};
  Account& a = Ready();
  // The orders the simulator should have recorded so far: 1 for the first row, 2 for the second,
  // and 3 once the replacement arrives.
  size_t records = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.symbol);
    std::shared_ptr<Order> order;
    ASSERT_EQ(a.PlaceOrder(*std::make_unique<OrderRequest>(Request(a, row.symbol, 'S', 100, 10.00)), order), 0);
    ASSERT_TRUE(WaitForSimOrders(++records));
    // The order has already gone out in the normal way. Attaching a request and queueing it on the
    // position puts it into the held state, which the cancel looks at.
    order->LinkToPositionQueue(MsgReqCreateOrder::Make(a.name));
    auto position = a.FindPosition(row.symbol);
    ASSERT_EQ(position->sellQueue.orders.size(), 1u);
    // Expecting one reply makes the path visible: the count falls to 0 only if the cancel is
    // completed as a cancel reply.
    a.Cancels().AwaitCancelReplies(1);  // a cancel-all waiting for one reply
    if (row.change == 0)
      EXPECT_TRUE(a.CancelOrder(order, general, now));
    else
      EXPECT_TRUE(a.CancelForReplace(order, now, row.change, coe_modify));
    // No pumping comes between the cancel and these checks, so the whole completion must have
    // happened inside the call.
    EXPECT_EQ(a.Cancels().CancelRepliesAwaited(), 0);  // counted as a cancel reply
    EXPECT_EQ(order->activeShares, 0);
    EXPECT_EQ(order->canceledShares, 100);
    EXPECT_FALSE(order->cancelPending);
    EXPECT_FALSE(order->heldRequest);
    EXPECT_TRUE(position->sellQueue.orders.empty());
    EXPECT_EQ(a.ordersByOrderId.count(order->orderId), 0u);
    // After a plain cancel nothing remains pending to sell. After a replace the canceled 100
    // shares are pending again, now for the new order.
    if (row.change == 0) {
      EXPECT_EQ(position->pendingSellShares, 0);
      continue;
    }
    // The replacement: the canceled shares on the same side at the new price.
    ASSERT_TRUE(WaitForSimOrders(++records));
    const SimOrder last = SimOrders().back();
    EXPECT_EQ(last.symbol, row.symbol);
    EXPECT_EQ(last.shares, 100);
    EXPECT_EQ(last.side, 'S');
    EXPECT_NEAR(last.price, 10.05, 1e-9);
    EXPECT_EQ(position->pendingSellShares, 100);
  }
  PumpPending();
  // Checked once for both rows after pumping: neither the plain cancel nor the replace may have
  // sent the simulator a cancel.
  EXPECT_EQ(SimReceived("CANCEL"), 0);
}

// A cancel for replace is refused when there is nothing to replace, when the order is a market
// order, or when the price change would use up a stop offset. The fields are overwritten on an
// order that was placed as a plain limit, so each row tests the check and not the placing.
TEST_F(SendOrderTest, CancelForReplace) {
  struct Row {
    const char* name;
    std::string tags;
    // The stop offset and the change added to it. 0.5 with -0.5 leaves 0 and 0.3 with -0.4 leaves
    // -0.1, both refused; 0.5 with -0.4 leaves 0.1 and passes.
    double secondary, change;
    bool market, empty, acknowledged;
    // True means the replace was accepted, which is not the same as a cancel having been sent. The
    // last row returns true although the order is not acknowledged.
    bool result;
  } rows[] = {
      {"limit", "", 0, 0.05, false, false, true, true},
      {"nothing open", "", 0, 0.05, false, true, true, false},
      {"market order", "", 0, 0.05, true, false, true, false},
      {"stop offset gone", "[X]", 0.5, -0.5, false, false, true, false},
      {"stop limit offset gone", "[X][LX]", 0.3, -0.4, false, false, true, false},
      {"stop offset kept", "[X]", 0.5, -0.4, false, false, true, true},
      {"cancel refused, replace kept", "", 0, 0.05, false, false, false, true},
  };
  Account& a = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto order = Working(a, 'B', 9.00);
    order->orderType = row.tags;
    order->secondaryPrice = row.secondary;
    order->isMarket = row.market;
    order->isAcknowledged = row.acknowledged;
    if (row.empty) order->activeShares = 0;
    EXPECT_EQ(a.CancelForReplace(order, now, row.change, coe_modify), row.result);
    // The change is stored on the order for the later replacement. A refusal must leave it at 0,
    // so that no leftover offset moves a later price.
    EXPECT_DOUBLE_EQ(order->replacePriceOffset, row.result ? row.change : 0);
    // For the order not yet acknowledged, the change is kept but no cancel becomes pending.
    EXPECT_EQ(order->cancelPending, row.result && row.acknowledged);
  }
}

// The rows fit an interval of one twentieth of the account timeout, but at least 2000 ms: 100000
// gives 5000, 40000 gives 2000, and 20000 would give 1000 but is held at 2000.
TEST_F(SendOrderTest, RepeatCancelIntervalsFollowTheAccountTimeout) {
  struct Row {
    int32_t timeoutMs;
    int64_t intervalMs;
  } rows[] = {{40000, 2000}, {100000, 5000}, {20000, 2000}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.timeoutMs);
    // Set before the account is made ready, and each row uses a new account name such as RPT40, so
    // that no account made with another timeout is picked up.
    env().accountTimeoutMs = row.timeoutMs;
    const std::string name = "RPT" + std::to_string(row.timeoutMs / 1000);  // a fresh account each time
    sim_.AddAccount(name, "pw");
    Account& a = Ready(name);
    auto order = Working(a, 'B', 9.00);
    ASSERT_TRUE(a.CancelOrder(order, equity_l2, now));
    const int64_t sentAt = now;
    debugLines.clear();
    // Exactly at the interval nothing may be repeated; one millisecond later the cancel is sent
    // again. This fixes the comparison as strictly greater.
    now = sentAt + row.intervalMs * plat::kTicksPerMs;
    a.RepeatCancels();
    EXPECT_TRUE(debugLines.empty());
    now += plat::kTicksPerMs;
    a.RepeatCancels();
    EXPECT_EQ(debugLines, std::vector<std::string>{"Repeat cancels attempted:|1"});
    EXPECT_EQ(order->cancelType, equity_l2);  // sent again with its own reason
    // The cancel time moves to the moment of the repeat and does not keep the time of the first
    // cancel.
    EXPECT_EQ(order->cancelTime, now);
    // The test clock belongs to the fixture, so the jump forward is undone before the next row.
    now = sentAt;
    DropAccounts();
  }
}

TEST_F(SendOrderTest, LostCancelIsSentAgainAndAnswered) {
  Account& a = Ready();
  auto order = Working(a, 'B', 9.00);
  sim_.GoSilent(true);  // the cancel is read and dropped
  ASSERT_TRUE(a.CancelOrder(order, general, now));
  // Waits until the cancel has been read while the simulator is silent. If it were made to answer
  // again sooner, the first cancel might get a reply and nothing would be lost.
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; }));
  sim_.GoSilent(false);
  a.RepeatCancels();  // not yet due
  // One millisecond past the 2000 ms interval. The call just before it, at the time of the cancel
  // itself, is still too early.
  now += 2001 * plat::kTicksPerMs;
  a.RepeatCancels();
  ASSERT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 2; }));
  // One reply for two cancels, since the first was dropped unanswered.
  EXPECT_TRUE(PumpUntil([&] { return Replies("ACCT1", "CANCELED") == 1; }));
  EXPECT_EQ(order->cancelType, general);
}

// The repeat-cancel job costs no wake-ups while no cancel waits for its answer.
TEST_F(SendOrderTest, TheRepeatCancelJobRunsOnlyWhileACancelIsPending) {
  Account& a = Ready();
  a.impl->ArmRepeatCancel();  // as the logon does
  // Without a pending cancel, a tick must clear the armed flag instead of scheduling itself again.
  ASSERT_TRUE(PumpUntil([&] { return !a.impl->repeatCancelArmed; }));  // its tick found nothing
  auto order = Working(a, 'B', 9.00);
  ASSERT_TRUE(a.CancelOrder(order, general, now));
  // Sending a cancel arms the job itself; no other call is needed after it has gone idle.
  EXPECT_TRUE(a.impl->repeatCancelArmed);
  ASSERT_TRUE(PumpUntil([&] { return Replies("ACCT1", "CANCELED") == 1; }));
  // The answer does not have to disarm the job at once. A later tick that finds nothing pending
  // does so, hence the second wait.
  EXPECT_TRUE(PumpUntil([&] { return !a.impl->repeatCancelArmed; }));
}

// A time in force of 30 means seconds here, and the order gets an expiry with the hook naming its
// contra, NITE, for automatic canceling.
TEST_F(SendOrderTest, TimedOrderIsCanceledOnceItsTimeRunsOut) {
  OrderRoadSettings::Instance().autoCancelEcn = [](const std::string& c) { return c == "NITE"; };
  Account& a = Ready();
  auto order = Working(a, 'B', 9.00, "ARCA#NITE", 30);
  ASSERT_TRUE(order->hasExpiry);
  ASSERT_EQ(a.timedOrders.count(order), 1u);
  // At exactly 30 seconds the order stays; a single clock tick more cancels it.
  now += 30 * plat::kTicksPerSecond;
  a.AutoCancelTimedOrders();
  EXPECT_FALSE(order->cancelPending);
  now += 1;
  a.AutoCancelTimedOrders();
  EXPECT_TRUE(order->cancelPending);
  EXPECT_EQ(order->cancelType, tif);
  // The order leaves the timed set as soon as its cancel is sent, so another pass does not find it
  // again.
  EXPECT_TRUE(a.timedOrders.empty());
  // The line shows the clock at the time of the cancel, the order's entry time, and the timeout
  // written as hours, minutes and seconds.
  EXPECT_EQ(CountLines("Auto Cancelling Order ACCT1|ID: " + std::to_string(order->key) + " Time:" +
                       std::to_string(now) + " Created:" + std::to_string(order->enterTime) + " ACTimeout:00:00:30"),
            1)
      << Lines();
  EXPECT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; }));
}

}  // namespace

namespace {

// Drives SendBasicOrder with one fixed request, a buy of 100 IBM on EDGX, and lets tests vary the
// price type, order type, contra and symbol data. The symbol data is passed in directly, so a row
// decides what kind of stock IBM is.
class BasicOrderTest : public SendOrderTest {
 protected:
  // Symbol data for IBM with the given primary market. For an OTC stock it sets both the security
  // type and the market code, as the pair together marks one.
  static std::shared_ptr<const SymData> Listed(const std::string& primary, bool otc = false) {
    auto d = std::make_shared<SymData>();
    d->symbol = "IBM";
    d->valid = true;
    d->primaryMarket = primary;
    // The comma joins both assignments into one statement, so both depend on the condition.
    if (otc) d->securityType = "1", d->marketCode = "O";
    return d;
  }
  // Sends the request; the reply that answers it.
  const AccountMessages::MsgOrderRequested* Send(Account& a, int32_t priceType, double p, int32_t orderType,
                                                 std::shared_ptr<const SymData> data, const std::string& contra = "") {
    AccountMessages::MsgReqSendOrderBasic request;
    request.symbol = "IBM";
    request.route = "EDGX";
    request.contra = contra;
    request.price = p;
    request.priceType = priceType;
    request.orderType = orderType;
    request.requestId = 77;
    request.shares = 100;
    request.side = 'B';
    request.note = "from the extension";
    // Older messages are dropped so that the count and the lookup below find this request's reply.
    // The reply returned by the previous call must not be used after this.
    rec->held.clear();
    // The reference prices a price type can build on. Types 1 and 2 add to 10.00 and 10.20, type 3
    // to their midpoint 10.10, and types 4 and 5 to 20.00 and 30.00.
    a.impl->SendBasicOrder(request, std::move(data), 10.00, 10.20, 20.00, 30.00, 0);
    PumpPending();
    EXPECT_EQ(rec->Count(AccountMessages::kOrderRequested), 1);
    return rec->Nth<AccountMessages::MsgOrderRequested>(AccountMessages::kOrderRequested);
  }
};

// The given value is the price itself for type 0 and an amount to add for types 1 to 5. For types
// 7 and 9 it is a fraction: 10.00 times 1.01 is 10.10, and the midpoint 10.10 times 1.01 is
// 10.201. A type without a reference price is refused with 28 and a text, and places no order.
TEST_F(BasicOrderTest, PriceTypes) {
  struct Row {
    int32_t type;
    double p, price;  // price 0: no reference, refused 28
  } rows[] = {
      {0, 9.50, 9.50}, {1, 0.05, 10.05}, {2, 0.05, 10.25}, {3, 0.05, 10.15}, {4, -0.5, 19.50}, {5, 0.1, 30.10},
      {7, 0.01, 10.10}, {9, 0.01, 10.20},  // 10.201 rounded down for a buy
      {6, 0, 0},        {12, 0, 0},        {13, 0, 0},
  };
  Account& a = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    auto* reply = Send(a, row.type, row.p, 1, Listed("NASDAQ"));
    ASSERT_NE(reply, nullptr);
    // The reply must carry the request's own id, so that a sender can match it; this holds for
    // refused rows as well.
    EXPECT_EQ(reply->requestId, 77);
    if (row.price == 0) {
      EXPECT_EQ(reply->resultCode, 28);
      EXPECT_EQ(reply->errorText, "unable to get data for symbol");
      continue;
    }
    EXPECT_EQ(reply->resultCode, 0);
    ASSERT_NE(reply->closeOrder, nullptr);
    EXPECT_NEAR(reply->closeOrder->price, row.price, 1e-9);
    EXPECT_EQ(reply->closeOrder->callbacks.size(), 1u);
  }
  // Type 3 is the one row priced at 10.15, so a single log line is expected although the log
  // covers all rows.
  EXPECT_EQ(CountLines("APIOrder_Send ACCT1|buy 100 IBM 10.15 EDGX "), 1) << Lines();
}

// The placed price is rounded on the symbol's own grid: an OTC stock (security type 1, class
// letter "O") keeps four decimals at any price, a listed one two from 1.01 on; buys round down.
TEST_F(BasicOrderTest, ThePlacedPriceIsRoundedOnTheSymbolsClassGrid) {
  struct Row {
    const char* securityClass;
    double p, price;
  } rows[] = {{"O", 12.34567, 12.3456}, {"Q", 12.34567, 12.34}, {"O", 0.56789, 0.5678}, {"Q", 0.56789, 0.5678}};
  Account& a = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.securityClass) + " " + std::to_string(row.p));
    // Listed returns a pointer to const, but the object was created non-const, so taking the const
    // away and writing to it is allowed.
    auto d = std::const_pointer_cast<SymData>(Listed("NASDAQ"));
    // Both classes get security type 1, which leaves the class letter as the one difference
    // between paired rows.
    d->securityType = "1";
    d->marketCode = row.securityClass;
    // Price type 0 passes the value through as the price, so any change in the result comes from
    // the rounding.
    auto* reply = Send(a, 0, row.p, 1, d);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->resultCode, 0) << reply->errorText;
    ASSERT_NE(reply->closeOrder, nullptr);
    EXPECT_NEAR(reply->closeOrder->price, row.price, 1e-9);
  }
}

// Each order type picks a route and tags, partly from the symbol's primary market. Type 4 on BATS
// goes to BATS with "[M]", and type 5 on NASDAQ goes to NYSE with "[c]". An OTC stock is moved
// from EDGX to ARCA for types 0 and 1 and refused for type 2.
TEST_F(BasicOrderTest, OrderTypes) {
  struct Row {
    int32_t type;
    std::string primary;
    bool otc;
    // A given contra is appended to the route after "#", as in EDGX#NITE.
    std::string contra;
    int32_t code;
    std::string route, tags;  // or the refusal text
    // Zero for the types sent without a limit price, although every request carries 10.00.
    double price;
  } rows[] = {
      {0, "NASDAQ", false, "", 0, "EDGX", "[API]", 0},
      {0, "NASDAQ", true, "", 0, "ARCA", "[API]", 0},
      {1, "NASDAQ", true, "", 0, "ARCA", "[API]", 10},
      {2, "NASDAQ", true, "", 29, "Invalid Order Type (2) for OTCBB Symbol: IBM 10.00", "", 0},
      {1, "NASDAQ", false, "NITE", 0, "EDGX#NITE", "[API]", 10},
      {2, "NASDAQ", false, "", 0, "STOP", "[X][API]", 10},
      {3, "NYSE", false, "", 0, "NYSE", "[M][API]", 0},
      {4, "BATS", false, "", 0, "BATS", "[M][API]", 10},
      {5, "NASDAQ", false, "", 0, "NYSE", "[c][API]", 10},
      {6, "AMEX", false, "", 29, "Invalid Order Type (LOCI) for Listed Symbol: IBM 10.00", "", 0},
      {6, "BATS", false, "", 0, "SIZE", "[I][M][API]", 10},
      {9, "NYSE", false, "", 29, "Invalid Order Type (LOOI) for Listed Symbol: IBM 10.00", "", 0},
      {7, "NASDAQ", false, "", 0, "SIZE", "[O][API]", 0},
      {8, "ARCA", false, "", 0, "ARCA", "[O][API]", 10},
      {10, "NASDAQ", false, "", 0, "ARCA", "[2][API]", 10},
      {11, "NASDAQ", false, "", 0, "EDGX", "[1][API]", 10},
      {12, "NASDAQ", false, "", 0, "EDGX", "[P][API]", 10},
      {13, "NASDAQ", false, "", 0, "EDGX", "[Q][API]", 10},
  };
  Account& a = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.type) + " " + row.primary);
    auto* reply = Send(a, 0, 10.00, row.type, Listed(row.primary, row.otc), row.contra);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->resultCode, row.code);
    // A refusal with 29 gives its text in the reply and has no order, so the checks of the placed
    // order are skipped.
    if (row.code == 29) {
      EXPECT_EQ(reply->errorText, row.route);
      EXPECT_EQ(reply->closeOrder, nullptr);
      continue;
    }
    ASSERT_NE(reply->closeOrder, nullptr);
    EXPECT_EQ(reply->closeOrder->route, row.route);
    EXPECT_EQ(reply->closeOrder->orderType, row.tags);
    // An acknowledgement that came meanwhile prices a market order at its buying-power price.
    const Order& placed = *reply->closeOrder;
    EXPECT_DOUBLE_EQ(placed.price, placed.isAcknowledged && row.price == 0 ? placed.bpPrice : row.price);
  }
}

}  // namespace

namespace {

// While another device holds write access, orders are accepted but kept on the link; they go out
// in the order they were sent once access returns.
TEST_F(SendOrderTest, MultiLinkOrdersWaitForWriteAccessAndGoOutInOrder) {
  // Has to be set before the account logs on, since Ready makes the account and its link.
  env().multiLink = true;
  Account& a = Ready();
  AccountLink& link = *a.linksById.at(1);
  // The account must hold write access first, or the loss of it further down would prove nothing.
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == &link; }));

  // A second device of the account logs on and takes write access.
  services_.push_back(std::make_unique<ServiceExecutor>(strand_));
  ServiceExecutor& other = *services_.back();
  other.Details().multiLink = true;
  other.Configure("127.0.0.1", port_, false, false);
  other.Start();
  ASSERT_TRUE(PumpUntil([&] { return other.IsConnected(); }));
  // Sends on the strand the executor runs on. The buffer is captured by value, so it stays alive
  // until the posted work has run.
  auto send = [&](NBPtr::buffer_ptr p) {
    ServiceExecutor* svc = &other;
    strand_->Post([svc, p] { svc->SendIfConnected(MessageOf(p)); });
  };
  auto logon = MakeMessage<MsgReqLogon>("ACCT1");
  // Made messages are read through const pointers, so the fields are filled by casting. This is
  // done before the message is posted, while nobody else reads it.
  const_cast<MsgReqLogon*>(static_cast<const MsgReqLogon*>(MessageOf(logon)))->primaryAccount = "ACCT1";
  const_cast<MsgReqLogon*>(static_cast<const MsgReqLogon*>(MessageOf(logon)))->password = "pw";
  send(logon);
  // Posted after the logon on the same strand, so the write request follows it.
  auto request = MakeMessage<MsgReqWriteRequest>("ACCT1");
  const_cast<MsgReqWriteRequest*>(static_cast<const MsgReqWriteRequest*>(MessageOf(request)))->primaryAccount = "ACCT1";
  send(request);
  // Two conditions: the account knows that link 2 is writing, and it finds no link of its own that
  // may write.
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == nullptr && a.writeLinkId == 2; }));

  // Sent while another device writes: held, then out in order once access comes back.
  EXPECT_EQ(a.SendOrder(Request(a, "IBM", 'B', 100, 9.00))[0].first, 0);
  EXPECT_EQ(a.SendOrder(Request(a, "IBM", 'B', 200, 9.01))[0].first, 0);
  EXPECT_EQ(link.pending.size(), 2u);
  EXPECT_TRUE(SimOrders().empty());
  // Nothing more is sent from here to bring access back; pumping alone must return it to the
  // account's link and release both orders.
  ASSERT_TRUE(PumpUntil([&] { return a.WriteLink() == &link && SimOrders().size() == 2; }));
  auto sent = SimOrders();
  EXPECT_EQ(sent[0].shares, 100);
  EXPECT_DOUBLE_EQ(sent[0].price, 9.00);
  EXPECT_EQ(sent[1].shares, 200);
  EXPECT_DOUBLE_EQ(sent[1].price, 9.01);
}

}  // namespace

namespace {

// A what-if execution tells whether it opens: the what-if position (shares plus phantom
// shares) crosses zero or grows; and whether the position joined the open list (1), was
// there already (0) or left it (-1).
TEST_F(AccountFixture, MockExecutionOpeningFlag) {
  struct Row {
    const char* symbol;
    int32_t shares, phantom, added;
    bool opening;
    int32_t listResult;
    // The flag on the execution itself, kept apart from the one on the change. In the LESS row the
    // change is not opening but the execution is.
    bool executionOpening;
  } rows[] = {
      {"OPEN", 0, 0, 100, true, 1, true},
      {"LESS", 100, 0, -50, false, 0, true},  // phantom -50: a short what-if opens
      {"CROSS", 100, 0, -150, true, 0, true},
      {"GROW", -100, 0, -50, true, 0, true},
      {"FLAT", 0, 100, -100, false, -1, true},
      {"SHORTLESS", 0, -100, 40, false, 0, false},
  };
  Account& a = Make();
  a.OpenLog("ACCT1", 1, "pw", "", "", 0, nullptr);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.symbol);
    auto data = EquityData(row.symbol);
    auto position = a.GetOrCreatePosition(data);
    position->shares = row.shares;
    position->phantomShares = row.phantom;
    // A position with any shares must already be in the open list, or the result would be 1 for
    // joining it. The OPEN row is flat and therefore does join.
    if (row.shares || row.phantom) a.AddOpenPosition(position);
    recorder.held.clear();
    a.AddMockExecution(row.added, 10.0, data, 0);
    // This row's change, by its execution's symbol: a loaded machine may deliver it late.
    const AccountMessages::MsgPositionChange* change = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      for (auto& p : recorder.held) {
        if (MessageOf(p)->type != AccountMessages::kPositionChange) continue;
        auto* c = static_cast<const AccountMessages::MsgPositionChange*>(MessageOf(p));
        auto e = std::static_pointer_cast<Execution>(c->execution);
        // The execution may be null in a position change, so it is tested before its symbol is
        // compared.
        if (e && e->Symbol() == row.symbol) change = c;
      }
      return change != nullptr;
    }));
    EXPECT_EQ(change->crossed, row.opening);
    EXPECT_EQ(change->fillResult, row.listResult);
    EXPECT_EQ(change->Shares(), row.shares);  // the figures before the change
    EXPECT_EQ(change->PhantomShares(), row.phantom);
    auto execution = std::static_pointer_cast<Execution>(change->execution);
    ASSERT_NE(execution, nullptr);
    EXPECT_EQ(execution->isOpening, row.executionOpening);
  }
  recorder.held.clear();
}

TEST_F(AccountFixture, PositionListHelpers) {
  Account& a = Make();
  a.OpenLog("ACCT1", 1, "pw", "", "", 0, nullptr);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  auto ibm = EquityData("IBM");

  // The redraw flag: a change is posted and answered with the position, no change is not.
  auto position = a.GetOrCreatePosition(ibm);
  // The first call changes the flag and returns the position. The second sets the same value,
  // returns null and posts nothing, hence the single redraw message below.
  EXPECT_EQ(a.SetPositionRedrawFlag(position, 1), position);
  EXPECT_EQ(a.SetPositionRedrawFlag(position, 1), nullptr);
  PumpPending();
  EXPECT_EQ(recorder.Count(AccountMessages::kPositionRedraw), 1);

  // What-if shares open the position; taking them back leaves it, and an untraded one goes.
  a.AddMockExecution(100, 10.0, ibm, 0);
  EXPECT_EQ(position->phantomShares, 100);
  EXPECT_DOUBLE_EQ(position->lastFillPrice, 10.0);
  EXPECT_EQ(a.FindOpenPosition("IBM"), position);
  a.AddMockExecution(-100, 11.0, ibm, 0);
  EXPECT_EQ(a.FindOpenPosition("IBM"), nullptr);
  EXPECT_EQ(a.FindPosition("IBM"), nullptr);
  PumpPending();
  int withExecution = 0;  // one change with its what-if execution each
  for (auto& p : recorder.held)
    if (MessageOf(p)->type == AccountMessages::kPositionChange)
      withExecution += static_cast<const AccountMessages::MsgPositionChange*>(MessageOf(p))->execution != nullptr;
  EXPECT_EQ(withExecution, 2);

  // A finished order leaves the working sets; its acknowledgement takes it by number.
  position = a.GetOrCreatePosition(ibm);
  OrderArgs args;
  args.account = &a;
  // The order number and the key differ on purpose: the account files an order by its number until
  // it is acknowledged and by its key among the active orders.
  args.orderId = 5;
  args.key = 50;
  args.symbol = "IBM";
  args.shares = 100;
  auto order = std::make_shared<Order>(args);
  a.AddOrderByOrderId(order);
  // An unknown number gives null and leaves the filed order alone, as the next line still finds
  // it.
  EXPECT_EQ(a.TakeOrderByOrderId(6), nullptr);
  EXPECT_EQ(a.TakeOrderByOrderId(5), order);
  EXPECT_TRUE(order->isAcknowledged);
  EXPECT_TRUE(a.ordersByOrderId.empty());
  // Puts the order by hand into the account's active and timed sets and the position's own set.
  // One erase must clear all three, even with null as its second argument.
  a.activeOrders[50] = order;
  a.timedOrders.insert(order);
  position->AddActiveOrder(order);
  a.EraseActiveOrder(order, nullptr);
  EXPECT_TRUE(a.activeOrders.empty());
  EXPECT_TRUE(a.timedOrders.empty());
  EXPECT_TRUE(position->activeOrders.empty());
  // The lookup returns the stored shared pointer, or null for a missing key.
  EXPECT_EQ(FindSharedByKey(std::string("IBM"), a.positions), position);
  EXPECT_EQ(FindSharedByKey(std::string("MSFT"), a.positions), nullptr);
  recorder.held.clear();
}

}  // namespace
