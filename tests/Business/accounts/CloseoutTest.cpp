// Closeouts and filtered cancels on the account's own objects: the shares to close, the route
// by listing market, the named closeout commands and how they are run, the confirmation, the
// forced closeout routes, and which working orders each filtered cancel takes.
#include <optional>

#include "AccountTestSupport.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "commands/CloseoutCommand.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigTrading.h"
#include "tests/support/FakeConfigHosts.h"
#include "tests/support/NoCurrentConfig.h"
#include "tests/support/FakeCommandGroupHost.h"

namespace NBPtr = nbrt::NBPtr;

using nbaccounts::Account;
using nbaccounts::ClosePosition;
using nbaccounts::ClosePositionConfirmed;
using nbaccounts::CloseoutRouteFor;
using nbaccounts::ForceCloseRoute;
using nbaccounts::OrderCancelFilter;
using nbaccounts::OrderConfirmer;
using nbaccounts::Position;
using nbaccounts::ScaleOrderShares;
using nbaccounts::SupervisorRegistry;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::RootInfo;
using nborders::SymData;
using nborders::cancel_on_zero_pos;
using nborders::extension;
using nborders::general;
using nborders::loe;
using nborders::tif;
using nborders::trading_monitor_global_level;
using nborders::trading_monitor_symbol_type;
using nborders::uninitiated;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbconfig::CommandSize;
using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbnet::EditMessage;
using nbnet::MessageOf;
using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::ExecutedCommand;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbcommands::RunCloseoutCommand;

using nbrt::kTifSettingDay;

using nbmarketdata::Quote;

namespace {

using namespace accttest;

struct Ran {
  std::string name;
  CommandSize size;
  uint32_t tif;
  bool confirm, closeout;
  std::string quote, account;
  QVConfig* config;
};
std::vector<Ran>* g_ran = nullptr;

// Two message lines, the first empty, and one log line.
class Result : public ExecutedCommand {
 public:
  std::vector<std::string> GetMessages() const override { return {"", "refused here"}; }
  std::vector<std::string> GetLogLines() const override { return {"sent"}; }
};

class RecordingCustom : public CommandCustom {
 public:
  using CommandCustom::CommandCustom;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  // Records its run instead of making pending orders.
  PendingList CreatePendingOrders(CommandEnvironment&, const std::shared_ptr<Quote>&) override { return {}; }
  bool RequiresOrders() const override { return false; }
  ExecutedPtr DoExecute(CommandEnvironment& env) override {
    const std::string symbol = env.GetQuote() ? env.GetQuote()->symbol : "";
    auto* shares = env.FindForSymbol<int32_t>("SIZE", symbol);
    g_ran->push_back({Name(), shares ? CommandSize{2, static_cast<double>(*shares)} : CommandSize{},
                      static_cast<uint32_t>(TimeInForce()), Confirm(), IsCloseout(),
                      env.GetQuote() ? env.GetQuote()->symbol : "", env.GetAccount() ? env.GetAccount()->name : "", env.GetConfig()});
    return std::make_shared<Result>();
  }
};

class CloseoutTest : public AccountFixture {
 protected:
  std::optional<nbtest::TestCommandManager> commands_;
  void SetUp() override {
    AccountFixture::SetUp();
    RegisterCommandsLibrary();
    config_ = std::make_unique<QVConfig>("TRADER", true, traderHosts_.Hosts());
    commands_.emplace(config_.get(), nullptr);  // as the login hands it
    // The accounts' closeouts by command run as the session's account host runs them.
    ownHost.runCloseout = [this](const std::shared_ptr<nbaccounts::Position>& position, const std::string& name,
                                 int32_t shares) { nbcommands::RunCloseoutCommand(commands_->Manager(), position, name, shares); };
    traderHosts_.messageLog.postMessageLine = [this](const std::string& text, uint32_t c) {
      posted.push_back(text + "|" + std::to_string(c));
    };
    g_ran = &ran;
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
    for (const char* name : {"NYSEMktOnCloseSellCloseout", "NYSEMktOnCloseBuyCloseout", "ARCABidCloseout"}) {
      auto c = MakeCommand<RecordingCustom>(name);
      c->SetConfirm(true);
      c->SetTimeInForce(kTifSettingDay);
      QVConfigCommands::current->RegisterCommand(name, c);
    }
    OrderConfirmer::Instance().ask = nullptr;
  }
  void TearDown() override {
    OrderConfirmer::Instance().ask = nullptr;
    g_ran = nullptr;
    ownHost.runCloseout = nullptr;
    commands_.reset();
    config_.reset();
    nbmarketdata::NoSessionMarketData().Quotes().ClearFixed();
    AccountFixture::TearDown();
  }
  QVConfigTrading& T() { return config_->Trading(); }

  std::shared_ptr<Position> Hold(Account& a, const std::string& symbol, int32_t shares, const char* listing = "") {
    bool created = false;
    auto p = a.GetOrCreatePosition(EquityData(symbol), &created)->second;
    p->shares = shares;
    p->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), symbol);
    p->quote->listingMarket = listing;
    return p;
  }
  std::shared_ptr<Order> Working(Account& a, const std::string& symbol, char side, int32_t shares,
                                 int32_t projected, const std::string& tags = "", int32_t isClose = 0) {
    OrderArgs args;
    args.account = &a;
    args.key = ++key_;
    args.symbol = symbol;
    args.shares = shares;
    args.side = side;
    args.orderType = tags;
    args.projectedPosition = projected;
    args.isClose = isClose;
    return FileWorking(a, args);
  }
  static void Reset(Account& a) {
    for (const auto& [k, o] : a.activeOrders) {
      o->cancelPending = false;
      o->cancelType = uninitiated;
    }
  }

  nbtest::FakeSectionHosts traderHosts_;
  std::unique_ptr<QVConfig> config_;
  std::vector<Ran> ran;
  std::vector<std::string> posted;
  int32_t key_ = 0;
};

TEST_F(CloseoutTest, SharesToClose) {
  Account& a = Make();
  struct Case {
    const char* symbol;
    int32_t shares;
    double fraction;
    int32_t result;
  } cases[] = {
      {"IBM", 250, 0.5, 100}, {"IBM", 250, 1.0, 250},  {"IBM", -250, 0.5, -100}, {"IBM", 99, 0.5, 0},
      {"IBM", 99, 1.0, 99},   {"!IBMX", 5, 0.5, 2},    {"!IBMX", -5, 1.0, -5},   {"IBM", 1000, 0.25, 200},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleOrderShares(Hold(a, c.symbol, c.shares), c.fraction), c.result) << c.symbol << c.shares;
  EXPECT_EQ(ScaleOrderShares(nullptr, 1.0), 0);
}

TEST_F(CloseoutTest, RouteByListingMarket) {
  Account& a = Make();
  T().CloseoutARCA.Set("ARCA-MC", false);
  struct Case {
    const char* symbol;
    const char* listing;
    const char* route;
  } cases[] = {
      {"IBM", "N", "NYSE"},      {"IBM", "A", ""},      {"IBM", "P", "ARCA-MC"}, {"IBM", "Z", ""},
      {"MSFT", "Q", "INCA-SMART"}, {"MSFT", "", "INCA-SMART"}, {"!IBMX", "Q", "CITI"}, {"!IBMX", "N", "NYSE"},
  };
  for (const Case& c : cases) EXPECT_EQ(CloseoutRouteFor(*Hold(a, c.symbol, 100, c.listing)), c.route) << c.listing;
}

TEST_F(CloseoutTest, CloseoutCommandsRunWithTheSharesAndDayOrder) {
  Account& a = Make();
  a.name = "ACCT";
  T().CloseoutListed.Set("NYSE-MOCC", false);
  T().CloseoutARCA.Set("ARCA-BO", false);
  ClosePosition(Hold(a, "IBM", 250, "N"), 0.5);
  ClosePosition(Hold(a, "GE", -300, "N"), 1.0);
  ClosePosition(Hold(a, "XYZ", -100, "P"), 1.0);  // a buy: the bid closeout
  ClosePosition(Hold(a, "F", 100, "A"), 1.0);   // "CloseoutAMEX" empty: nothing
  ClosePosition(Hold(a, "T", 80, "N"), 0.5);    // 40 cut to 0 shares: nothing
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_EQ(ran[0].name, "NYSEMktOnCloseSellCloseout");
  EXPECT_EQ(ran[0].size, (CommandSize{2, 100}));
  EXPECT_EQ(ran[0].tif, 99999u);
  EXPECT_FALSE(ran[0].confirm);
  EXPECT_TRUE(ran[0].closeout);  // "CloseoutConfirm" is on by default
  EXPECT_EQ(ran[0].quote, "IBM");
  EXPECT_EQ(ran[0].account, "ACCT");
  EXPECT_EQ(ran[1].name, "NYSEMktOnCloseBuyCloseout");
  EXPECT_EQ(ran[1].size, (CommandSize{2, 300}));
  EXPECT_EQ(ran[2].name, "ARCABidCloseout");
  // The catalogue's own commands keep their settings: the closeout ran a copy.
  auto stored = std::dynamic_pointer_cast<CommandCustom>(QVConfigCommands::current->FindCommand("ARCABidCloseout"));
  EXPECT_TRUE(stored->Confirm());
  EXPECT_EQ(stored->TimeInForce(), kTifSettingDay);
  // Errors go to the messages window, messages to the log under the command's name.
  EXPECT_EQ(posted, std::vector<std::string>(3, "refused here|16777231"));
  EXPECT_EQ(CountLines("NYSEMktOnCloseSellCloseout|sent"), 1) << Lines();
  EXPECT_EQ(CountLines("Closeout Position:|IBM 50%"), 1) << Lines();
  EXPECT_EQ(CountLines("Closeout Position:|T 50%"), 0);

  T().CloseoutConfirm.Set(false, false);
  T().CloseoutListed.Set("NBPD-MC", false);  // not in the catalogue: nothing
  ClosePosition(Hold(a, "IBM", 100, "N"), 1.0);
  T().CloseoutListed.Set("NYSE-MOCC", false);
  ClosePosition(Hold(a, "IBM", 100, "N"), 1.0);
  ASSERT_EQ(ran.size(), 4u);
  EXPECT_FALSE(ran[3].closeout);
}

TEST_F(CloseoutTest, ACloseoutRunsWithTheConfigurationTheCommandManagerHands) {
  Account& a = Make();
  std::shared_ptr<Position> held = Hold(a, "IBM", 250, "N");
  {
    nbtest::NoCurrentConfig none;
    RunCloseoutCommand(commands_->Manager(), held, "ARCABidCloseout", 100);
  }
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].config, config_.get());
  EXPECT_TRUE(ran[0].closeout);  // the handed configuration's "CloseoutConfirm" (on)
  EXPECT_EQ(posted, std::vector<std::string>{"refused here|16777231"});
}

TEST_F(CloseoutTest, ConfirmationGatesTheCloseouts) {
  Account& a = Make();
  T().CloseoutListed.Set("NYSE-MOCC", false);
  Hold(a, "IBM", 200, "N");
  Hold(a, "GE", 0, "N");
  Hold(a, "KO", -100, "N");
  std::vector<std::string> asked;
  bool answer = false;
  OrderConfirmer::Instance().ask = [&](const std::vector<std::shared_ptr<Position>>& ps, double f) {
    for (const auto& p : ps) asked.push_back(p->symbol + "@" + std::to_string(f));
    return answer;
  };
  a.CloseoutPositions(1.0, nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"IBM@1.000000", "KO@1.000000"}));
  EXPECT_TRUE(ran.empty());
  answer = true;
  a.CloseoutPositions(1.0, [](const std::shared_ptr<Position>& p) { return p->symbol == "KO"; });
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].name, "NYSEMktOnCloseBuyCloseout");

  // Nobody to ask while confirmation is on: nothing; with it off: at once.
  OrderConfirmer::Instance().ask = nullptr;
  ran.clear();
  ClosePositionConfirmed(a.positions.at("IBM"), 1.0);
  EXPECT_TRUE(ran.empty());
  T().CloseoutConfirm.Set(false, false);
  ClosePositionConfirmed(a.positions.at("IBM"), 1.0);
  EXPECT_EQ(ran.size(), 1u);
  // A mock account's positions are never closed this way.
  Account& mock = Make(2);
  ClosePositionConfirmed(Hold(mock, "IBM", 200, "N"), 1.0);
  EXPECT_EQ(ran.size(), 1u);
}

TEST_F(CloseoutTest, ForcedCloseoutRoutes) {
  Account& a = Make();
  // The account's services hand it the security master that knows IBM is NYSE-listed.
  accountServices.securityMaster.nyse = {"IBM"};
  struct Case {
    const char* symbol;
    int32_t shares;
    const char* route;
  } cases[] = {
      {"MSFT", 150, "NSDQ"}, {"MSFT", 200, "ARCA"}, {"MSFT", -250, "NSDQ"},
      {"IBM", 150, "NYSE"},  {"!MSFTX", 3, "CITI"},
  };
  for (const Case& c : cases) EXPECT_EQ(ForceCloseRoute(*Hold(a, c.symbol, c.shares)), c.route) << c.symbol;
}

TEST_F(CloseoutTest, FilteredCancelsByEffect) {
  Account& a = Make();
  Hold(a, "IBM", -100);
  Hold(a, "GE", 300);
  const int32_t reversing = Working(a, "IBM", 'B', 200, 100)->key;   // short 100 to long 100
  const int32_t covering = Working(a, "IBM", 'B', 100, 0)->key;      // short 100 to flat
  const int32_t adding = Working(a, "GE", 'B', 100, 400)->key;       // long grows
  const int32_t closing = Working(a, "GE", 'S', 100, 200)->key;      // long shrinks
  const int32_t opening = Working(a, "KO", 'T', 100, -100)->key;     // a new short
  const int32_t kept = Working(a, "IBM", 'B', 500, 400, "[!]")->key;  // never by a filtered cancel
  struct Case {
    bool closing, isLong, isShort, reversing;
    std::vector<int32_t> cancelled;
  } cases[] = {
      {false, false, false, true, {reversing, opening}},  // from flat, opening counts as reversing
      {true, false, false, false, {covering, closing}},
      {false, true, false, false, {reversing, adding}},
      {false, false, true, false, {opening}},
      {true, true, true, true, {reversing, covering, adding, closing, opening}},
  };
  for (const Case& c : cases) {
    a.CancelOrdersBy(c.closing, c.isLong, c.isShort, c.reversing, general);
    EXPECT_EQ(Cancelled(a), c.cancelled) << c.closing << c.isLong << c.isShort << c.reversing;
    EXPECT_FALSE(a.activeOrders.at(kept)->cancelPending);
    Reset(a);
  }
  // By symbol, and by underlier with options only.
  a.CancelOrders("GE", false, true, true, true, true, false, general);
  EXPECT_EQ(Cancelled(a), (std::vector<int32_t>{adding, closing}));
  EXPECT_EQ(a.activeOrders.at(adding)->cancelType, general);
  Reset(a);
  const int32_t option = Working(a, "!GEX", 'B', 5, 5)->key;
  auto optionData = std::make_shared<SymData>();
  optionData->symbol = "!GEX";
  auto info = std::make_shared<OptionInfo>();
  info->root = std::make_shared<RootInfo>();
  std::const_pointer_cast<RootInfo>(info->root)->underlying = "GE";
  optionData->option = info;
  a.activeOrders.at(option)->symData = optionData;
  a.activeOrders.at(adding)->symData = EquityData("GE");
  a.CancelOrders("GE", true, true, true, true, true, true, general);
  EXPECT_EQ(Cancelled(a), std::vector<int32_t>{option});
  Reset(a);
  // By kind: equities only, with the trading monitor's reason.
  a.CancelOrdersOfKind(true, true, true, true, "OPTION");
  EXPECT_EQ(Cancelled(a), std::vector<int32_t>{option});
  EXPECT_EQ(a.activeOrders.at(option)->cancelType, trading_monitor_symbol_type);
  Reset(a);
  a.CancelOrdersOfKind(false, false, true, false, "EQUITY");
  EXPECT_EQ(Cancelled(a), std::vector<int32_t>{opening});
}

// Fills after an order was placed move its position: the closing-only cancels (long, short and
// new-position effects) read where the order would take the position now.
TEST_F(CloseoutTest, FilteredCancelsReadTheProjectionOfThePositionNow) {
  Account& a = Make();
  struct Case {
    const char* name;
    int32_t placedAt, nowAt;
    char side;
    int32_t shares;
    int32_t projected;  // after the cancel walk
    bool cancelled;
  } cases[] = {
      {"a buy from flat, the position since grown long", 0, 200, 'B', 50, 250, true},
      {"a sell closing part of a long", 200, 300, 'S', 100, 200, false},
      {"a sell placed closing, the long since shrunk below it", 200, 50, 'S', 100, -50, true},
      {"a buy covering part of a short", -300, -200, 'B', 100, -100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto position = Hold(a, "IBM", c.placedAt);
    auto order = Working(a, "IBM", c.side, c.shares, c.placedAt + (c.side == 'B' ? c.shares : -c.shares));
    order->activeShares = c.shares;
    position->activeOrders.insert(order);
    position->shares = c.nowAt;  // another order's fill
    a.CancelOrdersBy(false, true, true, true, trading_monitor_global_level);
    EXPECT_EQ(order->projectedPosition, c.projected);
    EXPECT_EQ(order->cancelPending, c.cancelled);
    position->activeOrders.clear();
    a.activeOrders.clear();
  }
}

TEST_F(CloseoutTest, ComplexOrderEffectIsReadLegByLeg) {
  Account& a = Make();
  Hold(a, "IBM", -100);
  Hold(a, "GE", 300);
  auto complex = [&](std::vector<std::pair<std::string, int32_t>> legs, int32_t closeFlag = 0) {
    OrderArgs args;
    args.account = &a;
    args.key = ++key_;
    args.symbol = "COMPLEX";
    args.shares = 1;
    for (const auto& [symbol, after] : legs) {
      OrderLeg leg;
      leg.symData = EquityData(symbol);
      leg.legValue = closeFlag;
      args.legs.push_back(leg);
      args.legFills.push_back({0, 0, after});
    }
    auto o = Order::InitNew(args);
    o->isAcknowledged = true;
    a.activeOrders[o->key] = o;
    return o;
  };
  // The last leg decides: covering IBM then adding to GE is long; the reverse is closing.
  auto longLast = complex({{"IBM", 0}, {"GE", 400}});
  auto closingLast = complex({{"GE", 400}, {"IBM", 0}});
  EXPECT_FALSE(OrderCancelFilter(true, false, false, false, longLast));
  EXPECT_TRUE(OrderCancelFilter(false, true, false, false, longLast));
  EXPECT_TRUE(OrderCancelFilter(true, false, false, false, closingLast));
  EXPECT_FALSE(OrderCancelFilter(false, true, false, false, closingLast));
  // An option leg counts as closing when it is marked closing, whatever it does to its
  // position; an unmarked one leaves the result as the legs before it left it.
  const std::string option = "!IBM260116C00100000";
  Hold(a, option, 5);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int32_t>> legs;
    int32_t closeFlag;
    bool closing;
  } cases[] = {
      {"marked, growing its position", {{option, 6}}, 1, true},
      {"unmarked, reducing its position", {{option, 4}}, 0, false},
      {"unmarked after a closing equity leg", {{"IBM", 0}, {option, 4}}, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OrderCancelFilter(true, false, false, false, complex(c.legs, c.closeFlag)), c.closing) << c.name;
  // A text names a complex order by any of its legs.
  a.CancelOrders("GE", false, true, false, false, false, false, general);
  EXPECT_EQ(Cancelled(a), std::vector<int32_t>{closingLast->key});
}

TEST_F(CloseoutTest, CancelsForSymbolsTakeSupervisorsAndOrders) {
  Account& a = Make();
  auto ibm = std::make_shared<accttest::CountingSupervisor>("IBM");
  auto ge = std::make_shared<accttest::CountingSupervisor>("GE");
  SupervisorRegistry::Working() = {ibm, ge};
  const int32_t first = Working(a, "IBM", 'B', 100, 100, "[!]")->key;
  Working(a, "GE", 'B', 100, 100);
  const int32_t third = Working(a, "KO", 'B', 100, 100)->key;
  a.CancelOrdersForSymbols({"IBM", "KO"});
  SupervisorRegistry::Working().clear();
  EXPECT_EQ(ibm->cancelled, 1);
  EXPECT_EQ(ge->cancelled, 0);
  EXPECT_EQ(Cancelled(a), (std::vector<int32_t>{first, third}));
  EXPECT_EQ(a.activeOrders.at(first)->cancelType, loe);
}

TEST_F(CloseoutTest, PositionOrdersCancelledByBothFilters) {
  Account& a = Make();
  auto ibm = Hold(a, "IBM", 100);
  auto ge = Hold(a, "GE", 100);
  auto o1 = Working(a, "IBM", 'S', 100, 0);
  auto o2 = Working(a, "IBM", 'B', 100, 200);
  auto o3 = Working(a, "GE", 'S', 100, 0);
  ibm->sentOrders = {o1, o2};
  ge->sentOrders = {o3};
  a.CancelPositionsOrders([](const std::shared_ptr<Position>& p) { return p->symbol == "IBM"; },
                          [](const std::shared_ptr<Order>& o) { return o->side == 'S'; }, cancel_on_zero_pos);
  EXPECT_EQ(Cancelled(a), std::vector<int32_t>{o1->key});
  EXPECT_EQ(o1->cancelType, cancel_on_zero_pos);
}

// The extension interface's cancel of many orders: one symbol's position when the symbol is
// set (nothing when the account holds none), else every position the filter picks.
TEST_F(CloseoutTest, ExtensionCancelOfManyOrders) {
  Account& a = Make();
  auto ibm = Hold(a, "IBM", 100);
  auto ge = Hold(a, "GE", 100);
  auto o1 = Working(a, "IBM", 'S', 100, 0);
  auto o2 = Working(a, "GE", 'S', 100, 0);
  ibm->sentOrders = {o1};
  ge->sentOrders = {o2};
  auto request = [&](const char* symbol, bool hasSymbol) {
    NBPtr::buffer_ptr b = AccountMessages::MsgReqAccCancelAll::Make();
    auto* m = EditMessage<AccountMessages::MsgReqAccCancelAll>(b);
    m->symbol = symbol;
    m->hasSymbol = hasSymbol;
    m->orderFilter = [](const std::shared_ptr<Order>&) { return true; };
    m->positionFilter = [](const std::shared_ptr<Position>& p) { return p->symbol == "GE"; };
    a.OnAccCancelAll(*MessageOf(b));
  };
  request("MSFT", true);
  EXPECT_TRUE(Cancelled(a).empty());
  request("IBM", true);
  EXPECT_EQ(Cancelled(a), std::vector<int32_t>{o1->key});
  request("", false);
  EXPECT_EQ(Cancelled(a), (std::vector<int32_t>{o1->key, o2->key}));
  EXPECT_EQ(o2->cancelType, extension);
}

}  // namespace
