// Order checks before sending, against the simulated executor over loopback: every refusal
// with its three effects, and the placed order's road (routes, odd lots, stops, repricing,
// time in force, expiry timers, own crossing, mock accounts, external orders) checked on what
// the account booked and on the record the simulator received.
#include <functional>
#include <limits>

#include "Business/accounts/BPModel.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "OrderRoadSupport.h"

using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::BPModel;
using nbaccounts::OrderRequest;
using nbaccounts::OrderRoadSettings;
using nbaccounts::TradingMonitor;
using nbaccounts::TwoDecimalText;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderRouter;
using nborders::RootInfo;
using nborders::SymData;
using nborders::cancel_crossed;
using nborders::tif;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::BPCalcParameters;
using nbnet::MessageOf;

using nbrt::kTifDay;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

namespace {

using namespace accttest;
using namespace ExecutorMessages;

// Adds a placing helper and a request finder to the fixture. What observers receive collects in
// rec->held, which the tests read after PumpPending; log text is counted with CountLines; what the
// simulator received is read through SimOrders once WaitForSimOrders has succeeded.
class PlaceOrderTest : public OrderRoadFixture {
 public:
  // Places and returns the code; the order in `placed`.
  int32_t Place(Account& a, OrderRequest r) {
    // Cleared first, so that an order left by an earlier placement is not taken for the result of
    // this one. The duplicate and own-crossing rows below do place an order during their setup,
    // and then expect `placed` to be null after the refusal.
    placed.reset();
    return a.PlaceOrder(r, placed);
  }
  // Scans the whole record and keeps the latest match, so it gives null when no create request has
  // been held. The pointer is borrowed from the held message: use it before rec->held is cleared.
  const MsgReqCreateOrder* LastRequest() const {
    const MsgReqCreateOrder* last = nullptr;
    for (auto& p : rec->held)
      if (MessageOf(p)->type == kCreateOrder) last = static_cast<const MsgReqCreateOrder*>(MessageOf(p));
    return last;
  }
  std::shared_ptr<Order> placed;
};

// One way to be refused. The setup starts from a request and account that would pass and spoils
// one condition, so the code, log text and message expected belong to that condition. It gets the
// fixture too, because some rows must first place an order or make a second account.
struct RefusalRow {
  const char* name;
  int32_t code;
  std::string codeText;
  std::string message;  // empty: no account message
  std::function<void(PlaceOrderTest&, Account&, OrderRequest&)> setup;
};

// The three effects are the returned code, the account message sent to the requester and the ORDER
// BLOCKED log line. The undoing is checked by comparing the order number, the positions and the
// order maps with their values just before the call.
TEST_F(PlaceOrderTest, RefusalsHaveTheirThreeEffectsAndUndoWhatTheCallDid) {
  auto& S = OrderRoadSettings::Instance();
  std::vector<RefusalRow> rows = {
      {"invalid symbol", 25, "OrderError::NO_SYMBOL", "Must Specify a Valid Symbol",
       [](auto&, Account&, OrderRequest& r) { r.symData = EquityData("IBM"); }},
      {"not initialized", 4, "OrderError::EXECUTIONS_DISABLED", "Account not initialized",
       [](auto&, Account& a, OrderRequest&) { a.initialized = false; }},
      {"no executor", 8, "OrderError::EXECUTOR_NOT_CONNECTED", "Executor not connected",
       [](auto&, Account& a, OrderRequest&) { a.executor = nullptr; }},
      {"no link", 33, "OrderError::INVALID_LINK", "Invalid Link",
       [](auto&, Account&, OrderRequest& r) { r.link = nullptr; }},
      {"another account's link", 33, "OrderError::INVALID_LINK", "Invalid Link",
       [](PlaceOrderTest& t, Account&, OrderRequest& r) {
         // The link is a real one, opened by a second account, so a null test would let it
         // through. The refusal has to come from comparing the link with the account the order is
         // placed on.
         Account& b = t.Make();
         b.OpenLog("ACCT2", 2, "pw", "", "device", 0, nullptr);
         r.link = b.CurrentLink();
       }},
      {"not logged in", 26, "OrderError::EXECUTOR_NOT_LOGGED_IN", "Executor is not logged in",
       [](auto&, Account& a, OrderRequest&) { a.CurrentLink()->loggedOn = false; }},
      {"executions disabled", 4, "OrderError::EXECUTIONS_DISABLED", "Executions are disabled",
       [](auto&, Account& a, OrderRequest&) { a.executionsEnabled = false; }},
      {"duplicate", 30, "OrderError::DUPLICATE_ORDER_REJECT", "Duplicate order rejection",
       [](PlaceOrderTest& t, Account& a, OrderRequest& r) {
         // With a limit of 1 the first placement of this request succeeds with 0, and the
         // identical one made by the loop is the duplicate that gets 30.
         a.impl->dupOrderLimit = 1;
         ASSERT_EQ(t.Place(a, r), 0);
       }},
      {"short without affirmation", 25, "OrderError::NO_SHORT_AFFIRMATION",
       "Must confirm and enter comments for Short Order Confirmation.",
       [](auto&, Account& a, OrderRequest& r) {
         a.shortConfirmRequired = true;
         r.side = 'T';
         r.shortConfirmation = 'Y';  // but no comment
       }},
      {"exclusion list", 2, "OrderError::MM_IN_EXCLUSION_LIST", "Order to ARCA rejected by exclusion list",
       [&S](auto&, Account&, OrderRequest&) { S.inExclusionList = [](const std::string& m) { return m == "ARCA"; }; }},
      {"odd lot below a lot", 3, "OrderError::CANNOT_PLACE_ODD_LOTS_ON_ARCA", "ARCA does not accept odd-lot orders.",
       [&S](auto&, Account&, OrderRequest& r) {
         // 50 shares hold no whole lot of 100, so nothing would be left after cutting and the
         // order is refused. 150 shares on the same kind of route are cut to 100 and sent, as the
         // odd-lot test further down shows.
         S.evenLotOnly = [](const std::string& m) { return m == "ARCA"; };
         r.shares = 50;
       }},
      {"SDOT stop, not listed", 25, "OrderError::NO_SDOT-STOP_FOR_UNLISTED",
       "Cannot Send SDOT Stops on non-NYSE stocks.",
       [](auto&, Account&, OrderRequest& r) {
         r.route = "SDOT";
         r.tags = "[X]";
       }},
      {"stop at market", 25, "OrderError::MARKET-STOP", "Cannot send stops at market.",
       [](auto&, Account&, OrderRequest& r) {
         // A price of 0 stands for a market order, so the [X] tag and the zero price together make
         // the refused combination; stops with a price are placed in the order type test.
         r.tags = "[X]";
         r.price = 0;
       }},
      {"zero shares", 3, "OrderError::ZERO_SHARES_ORDERED", "",
       [](auto&, Account&, OrderRequest& r) { r.shares = 0; }},
      {"short in a cash account", 31, "OrderError::INSUFFICIENT_SHARES", "Short orders not allowed in Cash accounts",
       [](auto&, Account& a, OrderRequest& r) {
         a.shortAllowed = false;
         a.tradingTypeName = "Cash";
         r.side = 'S';
       }},
      {"routing rule", 24, "ROUTING_REJECTION", "IBM is not routable",
       [](auto&, Account&, OrderRequest&) {
         // The text after "Reject:" in the rule becomes the account message word for word, while
         // the log line carries the fixed ROUTING_REJECTION.
         OrderRouter::Instance()->Rebuild({{1, "SYM:IBM;Reject:IBM is not routable"}}, {});
       }},
      {"option level", 21, "OrderError::TRADINGMONITOR_BLOCKED_ORDER",
       "Insufficient options trading level to buy 100 IBM",
       [](auto&, Account& a, OrderRequest&) {
         // The hook answers true to refuse, the reverse of what its name may suggest: returning
         // true here leads to code 21.
         a.impl->bpModel->optionLevelCheck = [](const BPModel::ContractFigures&) { return true; };
       }},
      {"buying power", 5, "OrderError::BUYING_POWER_EXCEEDED", "Cannot exceed buying power to buy 100 IBM",
       [](auto&, Account& a, OrderRequest&) { a.baseBP[0] = a.baseBP[2] = 1; }},
      {"own crossing", 14, "OrderError::OWN_CROSSING", "You cannot cross your own offer",
       [](PlaceOrderTest& t, Account& a, OrderRequest& r) {
         // The copy becomes a resting sell at 9.50 while r stays a buy at 10.00. The buy reaches
         // the account's own offer, since 10.00 is above 9.50, and is refused with 14.
         OrderRequest sell = r;
         sell.side = 'S';
         sell.price = 9.50;
         ASSERT_EQ(t.Place(a, sell), 0);
       }},
      {"trading monitor", 40, "Symbol not permitted", "Symbol not permitted",
       [](auto&, Account& a, OrderRequest&) {
         // The check is replaced by one that refuses whatever it is given. Its code 40 and its
         // text come out unchanged, the text serving both as the account message and as the code
         // text in the log line.
         a.tradingMonitor = std::make_unique<TradingMonitor>(&a);
         a.tradingMonitor->orderCheck = [](char, double, int32_t, const std::string&) {
           return TradingMonitor::Refusal{40, "Symbol not permitted"};
         };
       }},
      {"wider than its column", 25, "OrderError::FIELD_TOO_WIDE", "Order displayShares does not fit the order record",
       [](auto&, Account&, OrderRequest& r) {
         r.shares = 200000;  // 199,900 in reserve: five columns hold 99,999
         r.displaySize = 100;
       }},
  };
  for (const RefusalRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The settings and the router are shared instances that outlive a row. Without this reset and
    // the empty rebuild below, the ARCA exclusion or the reject rule of one row would also refuse
    // the orders of the rows after it.
    S.Reset();
    OrderRouter::Instance()->Rebuild({}, {});
    Account& a = Ready();
    OrderRequest r = Request(a, "IBM", 'B', 100, 10.00);
    r.text1 = "one";
    r.text2 = "two";
    // Runs before the figures are taken, because a setup may itself place an order. That order's
    // number, position and map entry then belong to the starting state, and the checks below
    // measure the refused call alone.
    row.setup(*this, a, r);
    const int32_t numberBefore = a.nextOrderId;
    const size_t positionsBefore = a.positions.size();
    // An acknowledgement arriving meanwhile moves an order from its number to its key.
    const size_t ordersBefore = a.ordersByOrderId.size() + a.ordersById.size();
    // Drops what the setup caused, such as the create request of a first order, so that the count
    // of zero requests and the single message expected below concern the refused call.
    rec->held.clear();
    lines.clear();

    EXPECT_EQ(Place(a, r), row.code);
    EXPECT_EQ(placed, nullptr);
    // Messages to observers are queued; without this call the recorder would still be empty and
    // the message checks would test nothing.
    PumpPending();
    std::vector<std::string> messages = AccountMessages();
    if (row.message.empty()) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], row.message);
      EXPECT_EQ(rec->Nth<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage)->requester,
                requester.get());
    }
    EXPECT_EQ(CountLines("ORDER BLOCKED ACCT1|" + row.codeText + "   IBM"), 1) << Lines();
    // A placement takes the next number before it is known to succeed, so a refusal has to hand it
    // back. The next order would otherwise leave a gap in the numbering.
    EXPECT_EQ(a.nextOrderId, numberBefore);
    EXPECT_EQ(a.positions.size(), positionsBefore);
    EXPECT_EQ(a.ordersByOrderId.size() + a.ordersById.size(), ordersBefore);
    EXPECT_EQ(rec->Count(kCreateOrder), 0);
    // The next row opens an account under the same name, and must not meet the orders, links or
    // switched-off flags left by this one.
    DropAccounts();
  }
}

// The order being checked takes number 1, then the hook moves the counter to 2 as another order
// would. The refusal must see that the counter has moved on and leave it at 2: stepping back would
// let number 2 be issued twice.
TEST_F(PlaceOrderTest, NumberTakenMeanwhileIsNotGivenBack) {
  Account& a = Ready();
  a.tradingMonitor = std::make_unique<TradingMonitor>(&a);
  a.tradingMonitor->orderCheck = [&a](char, double, int32_t, const std::string&) {
    ++a.nextOrderId;  // another order numbered while this one was checked
    return TradingMonitor::Refusal{40, "Symbol not permitted"};
  };
  EXPECT_EQ(Place(a, Request(a, "IBM", 'B', 100, 10.00)), 40);
  EXPECT_EQ(a.nextOrderId, 2);
}

// The trading monitor sees a priced sell at its own limit, so its depth rule (a sell below
// the bid by more than the allowed depth is refused) can act; the buying-power model keeps
// the larger figure.
TEST_F(PlaceOrderTest, ASellIsCheckedAtItsOwnLimitAndModelledAtTheLarger) {
  // The sell at 9.90 tells the two figures apart: the monitor gets 9.90, the model the larger of
  // 9.90 and the bid, 9.99. At 10.05 the limit is the larger, so both get 10.05. A market sell has
  // no limit and both fall back on the bid; a buy uses its own price.
  struct Case {
    const char* name;
    char side;
    double price;
    double checked;   // what the monitor gets (bid 9.99, ask 10.01)
    double modelled;  // what the buying-power model gets
  } cases[] = {
      {"sell below the bid", 'S', 9.90, 9.90, 9.99},
      {"sell above the bid", 'S', 10.05, 10.05, 10.05},
      {"market sell", 'S', 0, 9.99, 9.99},
      {"buy", 'B', 10.00, 10.00, 10.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new account for each case, since the buy at 10.00 would otherwise cross the sell at 9.90
    // still resting from the first case.
    Account& a = Ready();
    a.tradingMonitor = std::make_unique<TradingMonitor>(&a);
    // No case expects -1, so a value still at -1 afterwards shows that the monitor was not asked.
    double checked = -1;
    a.tradingMonitor->orderCheck = [&checked](char, double price, int32_t, const std::string&) {
      checked = price;
      // A default Refusal lets the order pass, which the result of 0 asserted below relies on.
      return TradingMonitor::Refusal{};
    };
    ASSERT_EQ(Place(a, Request(a, "IBM", c.side, 100, c.price)), 0) << Lines();
    EXPECT_DOUBLE_EQ(checked, c.checked);
    ASSERT_NE(placed, nullptr);
    EXPECT_DOUBLE_EQ(placed->bpPrice, c.modelled);
    DropAccounts();
  }
}

// Follows one order through three places: the account's own books, which are up to date as soon as
// PlaceOrder returns, the request observers get after pumping, and the record decoded by the
// simulator at the far end of the loopback link.
TEST_F(PlaceOrderTest, PlacedOrderIsBookedAndReachesTheSimulatorAsItsRecord) {
  Account& a = Ready();
  OrderRequest r = Request(a, "IBM", 'B', 100, 10.00, "ARCA#NITE");
  r.text1 = "one";
  r.timeInForce = 60;
  r.requestTag = 42;
  ASSERT_EQ(Place(a, r), 0);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->orderId, 1);
  EXPECT_EQ(a.nextOrderId, 1);
  // Before an acknowledgement the order is found by its local number; this is read before pumping,
  // so no acknowledgement has yet moved it to the other map.
  EXPECT_EQ(a.ordersByOrderId.at(1), placed);
  EXPECT_EQ(placed->carriedText1, "one");
  EXPECT_EQ(placed->linkId, 1);
  auto position = a.FindPosition("IBM");
  ASSERT_NE(position, nullptr);
  EXPECT_EQ(position->pendingBuyShares, 100);
  EXPECT_EQ(position->activeOrders.count(placed), 1u);
  PumpPending();
  EXPECT_EQ(rec->Count(kCreateOrder), 1);
  // The request delivered to the observers names its requester and tag.
  const MsgReqCreateOrder* request = LastRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->requester, requester);
  EXPECT_EQ(request->requestTag, 42);
  EXPECT_EQ(request->order, placed);
  EXPECT_FALSE(request->isAway);
  EXPECT_EQ(request->awayValue, 0);
  // The placement's notice (the simulator's acknowledgement may add its own meanwhile).
  int placedNotices = 0;
  // Nth gives null past the last message of the type, which ends the loop. Just the notices of
  // kind 1 are counted, so one caused by an early acknowledgement does not disturb the result.
  for (int i = 0; auto* c = rec->Nth<AccountMessages::MsgOrderChange>(AccountMessages::kOrderChange, i); ++i)
    placedNotices += c->kind == 1;
  EXPECT_EQ(placedNotices, 1);
  EXPECT_EQ(CountLines("BP Check ACCT1|Sufficient, Required = "), 1) << Lines();

  // The record travels over a socket, so the test has to wait for it; reading SimOrders at once
  // could find nothing.
  ASSERT_TRUE(WaitForSimOrders(1));
  SimOrder m = SimOrders()[0];
  // The local order number goes out as the record's reference, which is what ties the simulator's
  // record back to the order in the account.
  EXPECT_EQ(m.referenceId, 1);
  EXPECT_EQ(m.symbol, "IBM");
  EXPECT_EQ(m.shares, 100);
  EXPECT_EQ(m.side, 'B');
  EXPECT_DOUBLE_EQ(m.price, 10.00);
  EXPECT_EQ(m.market, "ARCA");
  EXPECT_EQ(m.contra, "NITE");
  EXPECT_EQ(m.timeInForce, 60);
  EXPECT_FALSE(m.isMarket);
}

TEST_F(PlaceOrderTest, RouteTextsAndRouteRules) {
  // A route is market#contra. In a rule, conditions stand before the semicolon and actions after
  // it, with * joining several. The fourth row replaces both market and contra; the last one sets
  // just the contra, so ARCA stays. Its MKTABLE:0 condition holds because a buy at 9.00 without a
  // quote is not marketable.
  struct Row {
    std::string route;
    std::string rule;  // a routing rule, or none
    std::string market, contra;
  } rows[] = {
      {"ARCA#NITE", "", "ARCA", "NITE"},
      {"#", "", "SNET", ""},
      {"SMART", "", "SNET", "SORT"},
      {"ARCA", "SYM:IBM;Market:EDGX*Contra:EDGA", "EDGX", "EDGA"},
      {"ARCA#NITE", "MKT:ARCA*MKTABLE:0;Contra:BATS", "ARCA", "BATS"},
  };
  Account& a = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.route + " " + row.rule);
    OrderRouter::Instance()->Rebuild(row.rule.empty() ? std::map<int32_t, std::string>{}
                                                      : std::map<int32_t, std::string>{{1, row.rule}},
                                     {});
    ASSERT_EQ(Place(a, Request(a, "IBM", 'B', 100, 9.00, row.route)), 0);
    EXPECT_EQ(placed->market, row.market);
    EXPECT_EQ(placed->contra, row.contra);
  }
}

TEST_F(PlaceOrderTest, MarketableWhenThePriceReachesTheRoutesBookEntry) {
  // Just ARCA's ask side has an entry, at 10.00. A buy must therefore look at the ask side under
  // its own route, or it would find no price to reach.
  OrderRoadSettings::Instance().bookEntry = [](const Quote&, const std::string& route, bool askSide) {
    return route == "ARCA" && askSide ? std::optional<double>(10.00) : std::nullopt;
  };
  // Makes the marketable decision visible: the rule turns the contra into HIT when the order is
  // marketable, and otherwise the contra remains ARCA.
  OrderRouter::Instance()->Rebuild({{1, "MKTABLE:1;Contra:HIT"}}, {});
  Account& a = Ready();
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  quote->bid = 9.99;
  quote->ask = 10.00;
  // A buy at 10.00 reaches the 10.00 entry, equality being enough, and 9.99 does not. Without a
  // quote there is nothing to compare with, so a priced order counts as not marketable, while a
  // price of 0, a market order, counts as marketable even then.
  struct Row {
    double price;
    bool withQuote;
    std::string contra;
  } rows[] = {{10.00, true, "HIT"}, {9.99, true, "ARCA"}, {10.00, false, "ARCA"}, {0, false, "HIT"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.price);
    OrderRequest r = Request(a, "IBM", 'B', 100, row.price);
    if (row.withQuote) r.quote = quote;
    ASSERT_EQ(Place(a, r), 0);
    EXPECT_EQ(placed->contra, row.contra);
    PumpPending();
    ASSERT_NE(LastRequest(), nullptr);
    EXPECT_EQ(LastRequest()->isMarketable, row.contra == "HIT");
  }
  // Two of the four rows carry a quote, and the quote is logged for those placements alone.
  EXPECT_EQ(CountLines("Quote|IBM BID:9.99 ASK:10.00"), 2) << Lines();
}

// A route named by its listed direct book finds its entry under the book's alias.
TEST_F(PlaceOrderTest, MarketableReadsTheRoutesEntryUnderItsBookName) {
  std::vector<std::string> asked;
  OrderRoadSettings::Instance().bookEntry = [&](const Quote&, const std::string& route, bool) {
    asked.push_back(route);
    return route == "NSDQ" ? std::optional<double>(10.00) : std::nullopt;
  };
  OrderRouter::Instance()->Rebuild({{1, "MKTABLE:1;Contra:HIT"}}, {});
  auto global = std::make_shared<GlobalQuoteData>();
  GlobalQuoteData::BuildAliasMaps({"ISLD", "ARCA"}, {"ISLD", "ARCA"}, global->aliasByListedName,
                                  global->listedNameByAlias);
  // The alias maps are installed on the shared no-session market data, the object the quote below
  // is built on; that is how the look-up learns that ISLD's book goes by NSDQ.
  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(global);
  Account& a = Ready();
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  quote->bid = 9.99;
  quote->ask = 10.00;
  OrderRequest r = Request(a, "IBM", 'B', 100, 10.00, "ISLD#NITE");
  r.quote = quote;
  // An EXPECT on purpose: a failed ASSERT would leave the test here and skip the next line, which
  // takes the quote data out of the shared object again.
  EXPECT_EQ(Place(a, r), 0);
  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(nullptr);
  // Comparing the whole list also proves that the entry was looked up once and that ISLD itself
  // was not tried.
  EXPECT_EQ(asked, std::vector<std::string>{"NSDQ"});
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->contra, "HIT");
}

TEST_F(PlaceOrderTest, AwayOrderIsMarkedAndCarriesItsValue) {
  Account& a = Ready();
  // With the [D] tag the market becomes AWAY and the route's name moves to the contra, so GSCO is
  // still known to the receiver of the request.
  OrderRequest r = Request(a, "IBM", 'B', 100, 9.50, "GSCO");
  r.tags = "[D]";
  r.awayValue = 7.25;
  ASSERT_EQ(Place(a, r), 0);
  EXPECT_EQ(placed->market, "AWAY");
  EXPECT_EQ(placed->contra, "GSCO");
  PumpPending();
  const MsgReqCreateOrder* request = LastRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_TRUE(request->isAway);
  EXPECT_DOUBLE_EQ(request->awayValue, 7.25);
  EXPECT_EQ(request->market, "AWAY");
}

// The road's book look-ups on a quote: a route's first entry on a side, the first level at
// which a venue has shares, the shares at a price or better, the visible bid.
TEST_F(PlaceOrderTest, BookLookUpsReadTheQuote) {
  const OrderRoadSettings& S = OrderRoadSettings::Instance();
  auto quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  auto entry = [&](const char* id, double price, int32_t size, bool isBid) {
    return MMQuote(quote.get(), id, price, size, isBid, false, false, false, MMQuote::kNoTime, false, price, 'Q', 'R');
  };
  // The ARCA offer of size 0 at 10.01 separates two look-ups: bookEntry takes it as the first
  // entry and gives 10.01, whereas venueLevel needs shares and goes on to 10.02.
  quote->asks = {entry("ARCA", 10.01, 0, false), entry("NSDQ", 10.01, 300, false), entry("ARCA", 10.02, 200, false),
                 entry("NYSE", 10.05, 500, false)};
  quote->bids = {entry("NYSE", 10.00, 100, true), entry("ARCA", 9.99, 100, true), entry("NYSE", 9.98, 400, true)};
  quote->bid = 10.00;
  // Kept different from the best bid of 10.00, so that the last check can tell which of the two
  // fields is read.
  quote->visibleBid = 9.97;
  struct Row {
    const char* name;
    std::optional<double> got, expected;
  } rows[] = {
      {"entry: the first, sized or not", S.bookEntry(*quote, "ARCA", true), 10.01},
      {"entry: bid side", S.bookEntry(*quote, "ARCA", false), 9.99},
      {"entry: absent", S.bookEntry(*quote, "EDGX", true), std::nullopt},
      {"venue: the first level with shares", S.venueLevel(*quote, "ARCA", true), 10.02},
      {"venue: bid side", S.venueLevel(*quote, "NYSE", false), 10.00},
      {"venue: absent", S.venueLevel(*quote, "EDGX", false), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.got, row.expected);
  }
  // NYSE bids 100 at 10.00 and 400 at 9.98, which makes 500 at 9.98 or better; ARCA's 100 at 9.99
  // is left out because the venue is named.
  EXPECT_EQ(S.sizeAtOrBetter(*quote, "NYSE", 9.98, false), 500);  // a sell meets the bids
  EXPECT_EQ(S.sizeAtOrBetter(*quote, "NYSE", 10.05, true), 500);   // a buy meets the offers
  // NYSE's one offer is at 10.05, above the limit of 10.02, so a buy finds no shares there.
  EXPECT_EQ(S.sizeAtOrBetter(*quote, "NYSE", 10.02, true), 0);
  EXPECT_EQ(S.sizeAtOrBetter(*quote, "", 10.01, true), 300);
  EXPECT_DOUBLE_EQ(S.visibleBid(*quote), 9.97);
}

// 150 shares are one lot of 100 and 50 over. The order is shortened before it is booked, so the
// account, the message, the log and the simulator must agree on 100, with the original 150 kept in
// the text.
TEST_F(PlaceOrderTest, OddLotToAnEvenLotRouteIsCutAndSaysSo) {
  OrderRoadSettings::Instance().evenLotOnly = [](const std::string& m) { return m == "ARCA"; };
  Account& a = Ready();
  ASSERT_EQ(Place(a, Request(a, "IBM", 'B', 150, 10.00)), 0);
  EXPECT_EQ(placed->shares, 100);
  PumpPending();
  ASSERT_EQ(AccountMessages().size(), 1u);
  EXPECT_EQ(AccountMessages()[0], "ARCA does not accept odd-lot orders: IBM 150 shares sent as 100");
  EXPECT_EQ(CountLines("Odd Lot ACCT1|ARCA does not accept odd-lot orders: IBM 150 shares sent as 100"), 1);
  ASSERT_TRUE(WaitForSimOrders(1));
  EXPECT_EQ(SimOrders()[0].shares, 100);
  // Options are not cut.
  ASSERT_EQ(Place(a, Request(a, "!IBM", 'B', 150, 1.00)), 0);
  // The "!" symbol is an option, and its 150 contracts pass through the same ARCA route uncut.
  EXPECT_EQ(placed->shares, 150);
}

TEST_F(PlaceOrderTest, StopsAndOrderTypeLetters) {
  // Shows where the stop price ends up. For stops and stop limits it goes out as typePrice, for
  // the trailing stop and the peg as typePrice2, because there it is a distance and not a level.
  // The price changes the letter too: [M] gives '5' at 0 and 'B' at 10.00, and [I] added to the
  // latter gives '8'.
  struct Row {
    std::string tags;
    double price, stopPrice;
    std::string route;
    std::string tagsSent;
    char letter;
    double typePrice, typePrice2, priceSent;
  } rows[] = {
      {"[X]", 10.00, 9.50, "ARCA#ARCA", "[X][LX]", '4', 9.50, 0, 10.00},    // a stop price makes a stop limit
      {"[X]", 10.00, 0, "ARCA#ARCA", "[X]", '3', 0, 0, 10.00},               // a plain stop
      {"[LX]", 10.00, 9.50, "ARCA#ARCA", "[LX][X]", '4', 9.50, 0, 10.00},   // [X] added
      {"[TRX]", 10.00, 0.25, "", "[TRX][X]", 'R', 0, 0.25, 0},              // trailing: price cleared
      {"[M]", 0, 0, "ARCA#ARCA", "[M]", '5', 0, 0, 0},
      {"[M]", 10.00, 0, "ARCA#ARCA", "[M]", 'B', 0, 0, 10.00},
      {"[M][I]", 10.00, 0, "ARCA#ARCA", "[M][I]", '8', 0, 0, 10.00},
      {"[O]", 10.00, 0, "ARCA#ARCA", "[O]", '6', 0, 0, 10.00},
      {"[Q]", 10.00, 0, "ARCA#ARCA", "[Q]", 'Q', 0, 0, 10.00},
      {"[P]", 10.00, 0.02, "ARCA#ARCA", "[P]", 'A', 0, 0.02, 10.00},        // a peg on ARCA
      {"", 10.00, 0, "ARCA#ARCA", "", 0, 0, 0, 10.00},
  };
  Account& a = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tags + " " + std::to_string(row.stopPrice));
    OrderRequest r = Request(a, "IBM", 'B', 100, row.price, row.route);
    r.tags = row.tags;
    r.stopPrice = row.stopPrice;
    // Emptied for each row, so that LastRequest returns null, and not the previous row's request,
    // should this row send none.
    rec->held.clear();
    ASSERT_EQ(Place(a, r), 0);
    PumpPending();
    const MsgReqCreateOrder* m = LastRequest();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->typeLetters, row.tagsSent);
    EXPECT_EQ(m->typeCode, row.letter);
    EXPECT_DOUBLE_EQ(m->typePrice, row.typePrice);
    EXPECT_DOUBLE_EQ(m->typePrice2, row.typePrice2);
    EXPECT_DOUBLE_EQ(m->price, row.priceSent);
  }
  EXPECT_EQ(placed->market, "ARCA");
}

// Two normalisations of the side at booking: an option sold with 'T' becomes a plain 'S', and a
// lower-case 's' on a stock is raised to 'S'.
TEST_F(PlaceOrderTest, ShortSaleOfAnOptionIsASell) {
  Account& a = Ready();
  ASSERT_EQ(Place(a, Request(a, "!IBM", 'T', 2, 1.00)), 0);
  EXPECT_EQ(placed->side, 'S');
  ASSERT_EQ(Place(a, Request(a, "IBM", 's', 100, 10.00)), 0);
  EXPECT_EQ(placed->side, 'S');
}

TEST_F(PlaceOrderTest, OptionRequestCarriesItsContract) {
  Account& a = Ready();
  auto root = std::make_shared<RootInfo>();
  root->root = "IBM";
  root->underlying = "IBM";
  auto option = std::make_shared<OptionInfo>();
  option->symbol = "!IBM261218P00100000";
  option->underlierSymbol = "IBM";
  option->root = root;
  option->strike = 100;
  option->type = 'P';
  option->expiry = 134'000'000'000'000'000;
  auto data = std::make_shared<SymData>();
  data->symbol = option->symbol;
  // Needed for the order to get past the symbol check; data not marked valid is refused with code
  // 25, as in the first refusal row.
  data->valid = true;
  data->option = option;
  OrderRequest r = Request(a, option->symbol, 'T', 2, 1.25);
  r.symData = data;
  r.closing = 1;
  ASSERT_EQ(Place(a, r), 0);
  PumpPending();
  const MsgReqCreateOrder* m = LastRequest();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->side, 'S');
  EXPECT_EQ(m->optionRoot, "IBM");
  EXPECT_EQ(m->putCall, 'P');
  EXPECT_DOUBLE_EQ(m->strike, 100);
  EXPECT_EQ(m->expiration, option->expiry);
  EXPECT_EQ(m->isCloseOption, 1);
  // The request came in as 'T', but as an option sale it is sent as 'S', so no short affirmation
  // goes with it and the column stays blank.
  EXPECT_EQ(m->shortAffirmation, ' ');
}

TEST_F(PlaceOrderTest, PriceInsideTheReferenceBandIsRepricedOneCentAway) {
  // A buy from the reference up to the bid limit is moved to one cent below the reference: 10.04
  // lies between 10.00 and 10.05 and goes out at 9.99. A sell mirrors this, from the ask limit up
  // to the reference: 10.00 lies between 9.95 and 10.00 and goes out at 10.01. Outside the band
  // the price stays.
  struct Row {
    char side;
    double price, reference, bidLimit, askLimit;
    double sent;
    bool repriced;
  } rows[] = {
      {'B', 10.00, 10.00, 10.05, 0, 9.99, true},
      {'B', 10.04, 10.00, 10.05, 0, 9.99, true},
      {'B', 10.06, 10.00, 10.05, 0, 10.06, false},  // above the bid limit
      {'B', 9.98, 10.00, 10.05, 0, 9.98, false},    // below the reference
      {'S', 10.00, 10.00, 0, 9.95, 10.01, true},
      {'S', 9.94, 10.00, 0, 9.95, 9.94, false},
  };
  Account& a = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(1, row.side) + " " + std::to_string(row.price));
    // The buys of the earlier rows still rest, one of them at 10.06. A sell of the same symbol at
    // 9.94 would meet it and be refused with 14, hence the second symbol.
    OrderRequest r = Request(a, row.side == 'B' ? "IBM" : "MSFT", row.side, 100, row.price);  // not crossing
    r.referencePrice = row.reference;
    r.bidLimit = row.bidLimit;
    r.askLimit = row.askLimit;
    rec->held.clear();
    ASSERT_EQ(Place(a, r), 0);
    EXPECT_DOUBLE_EQ(placed->price, row.sent);
    PumpPending();
    ASSERT_EQ(rec->Count(AccountMessages::kOrderRepriced), row.repriced ? 1 : 0);
    if (row.repriced) {
      EXPECT_DOUBLE_EQ(rec->Nth<AccountMessages::MsgOrderRepriced>(AccountMessages::kOrderRepriced)->price,
                       row.sent);
    }
  }
}

TEST_F(PlaceOrderTest, TimeInForceAsSent) {
  struct Row {
    int32_t tif;
    std::string tags, route;
    double stopPrice;
    int32_t sent;
  } rows[] = {
      {30000, "", "ARCA#ARCA", 0, kTifDay},  // a day order in seconds
      {60, "", "ARCA#ARCA", 0, 60},
      {kTifGoodTillCanceled, "[X]", "ARCA#ARCA", 9.5, kTifGoodTillCanceled},  // good-till-canceled stop keeps it
      {600, "[X]", "ARCA#ARCA", 9.5, kTifDay},                                 // other stops go out for the day
      {kTifGoodTillClose, "", "ARCA#ARCA", 0, kTifGoodTillClose},              // till the close: unchanged
      {kTifGoodTillClose, "", "SIZE#SIZE", 0, kTifDay},                        // ... unless through SIZE
      {60, "[Q]", "ARCA#ARCA", 0, kTifDay},                                    // pegs
  };
  Account& a = Ready();
  for (const Row& row : rows) {
    OrderRequest r = Request(a, "IBM", 'B', 100, 9.00, row.route);
    r.timeInForce = row.tif;
    r.tags = row.tags;
    r.stopPrice = row.stopPrice;
    ASSERT_EQ(Place(a, r), 0);
  }
  // The rows are matched to the records by index, so the test waits until as many records have
  // arrived as there are rows. It relies on one link delivering them in the order of placement.
  ASSERT_TRUE(WaitForSimOrders(std::size(rows)));
  auto sent = SimOrders();
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sent[i].timeInForce, rows[i].sent);
  }
}

TEST_F(PlaceOrderTest, OwnExpiryTimers) {
  OrderRoadSettings::Instance().autoCancelEcn = [](const std::string& c) { return c == "NITE"; };
  // The account times an order itself in two cases: the contra is in the auto-cancel set, or the
  // order is a stop, whatever its contra. On-close, historical and external orders get no timer
  // although their contra is NITE.
  struct Row {
    const char* name;
    std::string route, tags;
    double stopPrice;
    bool historical, external;
    bool expiry;
  } rows[] = {
      {"contra auto-cancels", "ARCA#NITE", "", 0, false, false, true},
      {"other contra", "ARCA#ARCA", "", 0, false, false, false},
      {"on close", "ARCA#NITE", "[M]", 0, false, false, false},
      {"historical", "ARCA#NITE", "", 0, true, false, false},
      {"external", "ARCA#NITE", "", 0, false, true, false},
      {"stop, any contra", "ARCA#ARCA", "[X]", 9.5, false, false, true},
  };
  Account& a = Ready();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OrderRequest r = Request(a, "IBM", 'B', 100, 9.00, row.route);
    r.timeInForce = 30;
    r.tags = row.tags;
    r.stopPrice = row.stopPrice;
    r.historical = row.historical;
    if (row.external) r.external = "device";
    ASSERT_EQ(Place(a, r), 0);
    EXPECT_EQ(placed->hasExpiry, row.expiry);
    // The flag on the order and its membership of timedOrders have to agree; a flagged order
    // missing from the set would not be found by whatever walks the set.
    EXPECT_EQ(a.timedOrders.count(placed), row.expiry ? 1u : 0u);
  }
}

TEST_F(PlaceOrderTest, OwnCrossingCancelsWhenAskedAndPassesOverAStaleCancel) {
  Account& a = Ready();
  ASSERT_EQ(Place(a, Request(a, "IBM", 'S', 100, 9.50)), 0);
  std::shared_ptr<Order> resting = placed;
  // The resting sell has to reach the simulator before it is acknowledged under the simulator's
  // key.
  ASSERT_TRUE(WaitForSimOrders(1));
  Acknowledge(a, resting, SimKey("ACCT1"));

  // A cancel asked for more than 5 s ago no longer blocks.
  resting->cancelPending = true;
  resting->cancelTime = now - 6 * plat::kTicksPerSecond;
  EXPECT_EQ(Place(a, Request(a, "IBM", 'B', 100, 10.00)), 0);
  // The same pending cancel, now 4 s old, is recent enough to keep the sell in the crossing check,
  // so the identical buy that passed at 6 s is refused with 14.
  resting->cancelTime = now - 4 * plat::kTicksPerSecond;
  EXPECT_EQ(Place(a, Request(a, "IBM", 'B', 100, 10.00)), 14);

  // Auto-cancel: the crossed order is canceled and the new one placed.
  resting->cancelPending = false;
  OrderRoadSettings::Instance().autoCancelCrossedOrders = [] { return true; };
  EXPECT_EQ(Place(a, Request(a, "IBM", 'B', 100, 10.00)), 0);
  EXPECT_EQ(resting->cancelType, cancel_crossed);
  // The cancel goes over the link and arrives later, hence the pumping wait. Exactly one is
  // expected: the earlier pending cancel was just set on the order by hand and was not sent.
  EXPECT_TRUE(PumpUntil([&] { return SimReceived("CANCEL") == 1; }));

  // Orders outside the check: a stop does not cross.
  OrderRoadSettings::Instance().autoCancelCrossedOrders = [] { return false; };
  OrderRequest stop = Request(a, "IBM", 'B', 100, 10.00);
  stop.tags = "[X]";
  EXPECT_EQ(Place(a, stop), 0);
}

TEST_F(PlaceOrderTest, MockAccountAndTheNinetyPercentWarning) {
  // Kind 2 is the mock account. It places the same order but gets no warning, a buying power line
  // without the sufficiency figures, and link number 0 in its request, where kind 1 has 1.
  for (int32_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    Account& a = Ready("ACCT1", kind);
    // A copy is changed and then installed, which leaves the parameter object handed out by
    // CalcParameters as it was.
    auto p = std::make_shared<BPCalcParameters>(*a.impl->CalcParameters());
    // With leverage and multiple at 1 the requirement is plainly shares times price, 1,000.
    // Against 1,050 that is about 95 %: enough to place the order, and past the 90 % warning mark.
    p->leverage = 1.0;
    p->floatingMultiple = 1.0;
    a.impl->SetCalcParameters(p);
    a.baseBP[0] = a.baseBP[2] = 1050;  // 100 x 10 = 1,000 is more than 90 %
    rec->held.clear();
    lines.clear();
    ASSERT_EQ(Place(a, Request(a, "IBM", 'B', 100, 10.00)), 0);
    PumpPending();
    if (kind == 2) {
      EXPECT_TRUE(AccountMessages().empty());
      EXPECT_EQ(CountLines("BP Check ACCT1|"), 1);
      EXPECT_EQ(CountLines("Sufficient"), 0);
      EXPECT_EQ(LastRequest()->linkId, 0);
    } else {
      EXPECT_EQ(AccountMessages(), std::vector<std::string>{"90% of buying power reached"});
      EXPECT_EQ(CountLines("BP Check ACCT1|Sufficient, Required = 1000.00, Avail = 1050.00"), 1) << Lines();
      EXPECT_EQ(LastRequest()->linkId, 1);
    }
    DropAccounts();
  }
}

// The order was made elsewhere, so it is booked and reported without being judged. The account is
// deliberately set up to fail several checks: not initialized, no executor, shorts not allowed,
// every market excluded and the symbol not valid.
TEST_F(PlaceOrderTest, ExternalOrderSkipsTheChecksAndIsOnlyRecorded) {
  Account& a = Make();
  a.OpenLog("ACCT1", 1, "pw", "", "device", 0, nullptr);  // not initialized, no executor
  a.Attach(NewRecorder(), {ObserverSet::kAll});
  a.shortAllowed = false;
  OrderRoadSettings::Instance().inExclusionList = [](const std::string&) { return true; };
  OrderRequest r;
  r.symbol = "IBM";
  r.route = "ARCA#NITE";
  r.price = 10.00;
  r.shares = 100;
  r.side = 'S';
  r.external = "other device";
  r.symData = EquityData("IBM");  // not marked valid
  ASSERT_EQ(a.PlaceOrder(r, placed), 0);
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(placed->isHiddenLeg);
  EXPECT_EQ(placed->market, "ARCA");
  EXPECT_EQ(placed->contra, "NITE");
  // Skipping the checks does not skip the books: the shares count as pending like those of an
  // order placed here.
  EXPECT_EQ(a.FindPosition("IBM")->pendingSellShares, 100);
  PumpPending();
  // The placement notice is withheld, yet observers still receive the create request counted on
  // the next line.
  EXPECT_EQ(rec->Count(AccountMessages::kOrderChange), 0);
  EXPECT_EQ(rec->Count(kCreateOrder), 1);
  // The newline in the pattern pins the end of the line, so a sufficiency text added after the
  // words would fail the test.
  EXPECT_EQ(CountLines("BP Check ACCT1|External Order\n"), 1) << Lines();
}

}  // namespace

namespace {

// The what-if fork reads its parent's orders without copying them: what either adds or takes
// away afterwards stays its own.
TEST_F(AccountFixture, ModelForkKeepsItsOwnOrders) {
  Account& a = Make();
  auto model = BPModel::Make(&a, a.impl->CalcParameters(), 0);
  auto ibm = EquityData("IBM"), msft = EquityData("MSFT");
  // The third argument is the order's number, the one OrderRequirement and RemoveOrder take.
  model->AddOrder(true, 100, 1, ibm, 0, 0, 10.0);
  model->AddOrder(true, 100, 2, msft, 0, 0, 20.0);
  const double parent = model->RequirementInUse();
  const double one = model->OrderRequirement(1), two = model->OrderRequirement(2);
  ASSERT_GT(one, 0);

  auto fork = model->Fork();
  EXPECT_DOUBLE_EQ(fork->RequirementInUse(), parent);
  EXPECT_DOUBLE_EQ(fork->OrderRequirement(2), two);
  fork->AddOrder(true, 100, 3, ibm, 0, 0, 10.0);
  // Order 3 has the symbol, shares and price of order 1, so it must add exactly `one`.
  EXPECT_DOUBLE_EQ(fork->RequirementInUse(), parent + one);
  // A recomputation from scratch must include the orders read through the parent; counting just
  // the fork's own order 3 would give `one` alone.
  fork->RecomputeAll();
  EXPECT_DOUBLE_EQ(fork->RequirementInUse(), parent + one);
  EXPECT_DOUBLE_EQ(model->RequirementInUse(), parent);
  EXPECT_DOUBLE_EQ(model->OrderRequirement(3), 0);

  model->AddOrder(true, 100, 4, ibm, 0, 0, 10.0);  // the parent changes after the fork
  EXPECT_DOUBLE_EQ(fork->OrderRequirement(4), 0);
  fork->RemoveOrder(1);  // a parent's order taken away in the fork only
  // The fork is left with orders 2 and 3, which is `two` plus `one`. The parent keeps 1, 2 and 4,
  // so its figure is the old total plus `one`.
  EXPECT_DOUBLE_EQ(fork->RequirementInUse(), two + one);
  EXPECT_DOUBLE_EQ(model->OrderRequirement(1), one);
  EXPECT_DOUBLE_EQ(model->RequirementInUse(), parent + one);

  auto second = fork->Fork();  // a fork of a fork
  // Number 1 was removed in the middle fork and is added again one level up. That removal must not
  // hide the new order: the second fork holds 2, 3 and 1, while the first still has 2 and 3.
  second->AddOrder(true, 100, 1, ibm, 0, 0, 10.0);
  EXPECT_DOUBLE_EQ(second->RequirementInUse(), two + 2 * one);
  EXPECT_DOUBLE_EQ(fork->RequirementInUse(), two + one);
}

// Limits and rule values are written as printf's "%.2f" writes them: ties of the binary value
// to even, a figure past the 63 characters cut there, nan and inf by name.
TEST(TwoDecimalTextTest, WritesWhatPrintfWrites) {
  // 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit, 0.12 and
  // 0.38. 1.005 is stored slightly below its decimal value and gives 1.00. Negative values keep
  // their sign even when rounded to zero. 1e70 has 71 digits before the point, so the cut at 63
  // removes the decimals as well.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.00"},
      {-0.0, "-0.00"},
      {0.125, "0.12"},
      {0.375, "0.38"},
      {1.005, "1.00"},
      {412.555, "412.56"},
      {-0.0015, "-0.00"},
      {1e20, "100000000000000000000.00"},
      {1e70, "100000000000000007253143638152923512615837440964652195551821015"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(TwoDecimalText(c.value), c.text) << c.text;
}

}  // namespace
