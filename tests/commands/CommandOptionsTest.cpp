// Option commands: the order built from a definition and the option's quote, the option
// cancels over an account's open orders, the focused option window and the launch of an
// order through the complex order launcher.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/orders/SymData.h"
#include "commands/CommandOptions.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeOptionWindowHost.h"
#include "ui/frame/groups/Group.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::Group;

using nbaccounts::Account;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::RootInfo;
using nborders::SymData;
using nborders::option_command;
using nborders::tif;
using nbconfig::QVConfig;
using nbcommands::CommandEnvironment;
using nbcommands::CommandOptions;
using nbcommands::ComplexOrderLauncher;
using nbcommands::ExecutedOptions;
using nbcommands::OL2CommandDef;
using nbcommands::OptionCommandWindow;
using nbcommands::OptionOrderSpec;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
namespace {

// Exercises CommandOptions on three paths: pricing and sizing an order from a definition,
// cancelling an account's open option orders, and going from a command name to a window and on to
// the order launcher. The fixture sets up an account, two groups and fake hosts, and the stub
// window and launcher only record what reaches them. The symbol to act on is not passed in for
// cancels and launches but comes from the windows the fake host reports, so ShowWindows must be
// called first. The pending target, the launcher factory and the confirmer are static state that
// TearDown clears for the next test.
std::shared_ptr<SymData> OptionData(const std::string& symbol, int32_t multiplier) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  auto info = std::make_shared<OptionInfo>();
  info->contractMultiplier = multiplier;
  d->option = info;
  return d;
}

// Keeps the latest command and lists the posted numbers, so a test can check both halves of a
// launch: the command left with the window and the message that tells it to act. The group may be
// null, as for the pending window below.
class OptionWindowStub : public OptionCommandWindow {
 public:
  OptionWindowStub(std::string symbol, std::shared_ptr<Group> group) : symbol_(std::move(symbol)), group_(std::move(group)) {}
  std::string GetOptionSymbol() override { return symbol_; }
  std::shared_ptr<Group> GetGroup() override { return group_; }
  void KeepOptionCommand(const std::shared_ptr<CommandOptions>& command) override { kept = command; }
  bool PostCommand(uint32_t command) override {
    posted.push_back(command);
    return true;
  }
  std::shared_ptr<CommandOptions> kept;
  std::vector<uint32_t> posted;

 private:
  std::string symbol_;
  std::shared_ptr<Group> group_;
};

// Writes each call as a line into a list owned by the test, so one comparison checks the values
// and the order of the calls. The list lives outside because the launcher is handed over as a
// unique_ptr and cannot be asked afterwards.
class RecordingLauncher : public ComplexOrderLauncher {
 public:
  explicit RecordingLauncher(std::vector<std::string>* calls) : calls_(calls) {}
  void SetParentTerms(char side, int32_t quantity, double price, const std::string& route, int32_t tif,
                      const std::string& instructions, double price2, bool market) override {
    // Starting from a std::string makes the side append as a character. to_string gives a double
    // six decimals, hence 1.500000 in the expected lines.
    calls_->push_back(std::string("terms ") + side + " " + std::to_string(quantity) + " " + std::to_string(price) + " " +
                      route + " " + std::to_string(tif) + " [" + instructions + "] " + std::to_string(price2) + " " +
                      (market ? "market" : "limit"));
  }
  void AddMarketData(const std::shared_ptr<const SymData>& leg, char side, int32_t ratio) override {
    // A null leg is written with an empty symbol instead of being dereferenced.
    calls_->push_back("leg " + (leg ? leg->symbol : std::string()) + " " + side + " " + std::to_string(ratio));
  }
  void Send() override { calls_->push_back("send"); }

 private:
  std::vector<std::string>* calls_;
};

class CommandOptionsTest : public accttest::AccountFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first, since Make below takes the account from it.
    AccountFixture::SetUp();
    RegisterCommandsLibrary();
    config = std::make_unique<QVConfig>("desk", true, nbtest::QuietSectionHosts());
    account = &Make(1);
    focus = std::make_shared<Group>(nbtest::TestGroups(), 3);
    groupZero = std::make_shared<Group>(nbtest::TestGroups(), 0);
    groups.emplace();
    groups->Output().post = [this](const std::string& t, int, uint32_t) { posted.push_back(t); };
    // Read at call time, so a test could change the focus group after the host is set up.
    groups->focusGroup = [this] { return focus; };
    // Only group 0 can be found by number; any other number gives null.
    groups->groupNumbered = [this](int n) { return n == 0 ? groupZero : nullptr; };
    options.emplace(config.get());
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the hosts go before the configuration, because the option host was
    // given a plain pointer to it, and the base fixture goes last.
    groups.reset();
    options.reset();
    CommandOptions::SetPendingTarget(nullptr);
    // Create returns a reference to the stored factory, so assigning null here removes one that
    // refers to a test's local list.
    ComplexOrderLauncher::Create() = nullptr;
    OrderConfirmer::Instance().showOrderConfirm = nullptr;
    config.reset();
    AccountFixture::TearDown();
  }
  // Puts an accepted order with 10 open shares straight into the account, without sending
  // anything. Times and prices are the caller's, since the cancel kinds choose by them.
  std::shared_ptr<Order> Add(const std::string& symbol, char side, double price, int64_t time, int32_t tif) {
    OrderArgs args;
    args.account = account;
    args.symbol = symbol;
    args.side = side;
    args.price = price;
    args.enterTime = time;
    args.timeInForce = tif;
    args.shares = 10;
    args.orderId = nextId;
    auto order = std::make_shared<Order>(args);
    order->activeShares = 10;
    order->isAcknowledged = true;
    // The counter moves only here, after it served as the order id, so id and key are the same
    // number.
    order->key = nextId++;
    account->ordersByKey[order->key] = order;
    return order;
  }
  void ShowWindows(std::vector<OptionCommandWindow*> windows) {
    // The list is copied into the function, so a temporary will do, but the windows it points to
    // must outlive its use.
    options->optionWindows = [windows] { return windows; };
  }

  std::unique_ptr<QVConfig> config;
  Account* account = nullptr;
  std::vector<std::string> posted;
  std::shared_ptr<Group> focus, groupZero;
  std::optional<nbtest::FakeCommandGroupHost> groups;
  std::optional<nbtest::FakeOptionWindowHost> options;
  int32_t nextId = 1;
};

TEST_F(CommandOptionsTest, BuildOrderPricesAndSizesFromTheDefinition) {
  auto option = OptionData("!IBM 250117C100", 100);
  account->GetOrCreatePosition(option)->shares = -7;  // short 7 contracts
  auto other = OptionData("!IBM 250117P090", 100);
  struct Case {
    const char* what;
    const std::shared_ptr<SymData>* security;
    char side;
    // Base 2 takes the middle of the first two prices: (1.00 + 1.25) / 2 is 1.125, expected as
    // 1.13. Base 1 gives 1.25. An unknown base such as 12 gives price and quantity 0, yet the
    // order still counts as valid.
    int32_t priceBase;
    // The offset is added to the base price, as in 1.25 + 1.25 = 2.50. A result below 0.0001 is
    // raised to that floor, which is what -5 brings about.
    double offset;
    bool fraction;
    // Used when the side reduces the position, here a buy against the short 7. As a fraction, 0.5
    // of 7 is 3.5 and is cut to 3. As a count, 10 is limited to the 7 held, and 0 still closes one
    // contract.
    double closing;
    // Base 0 counts contracts and cuts 2.9 to 2. Base 3 reads the amount as dollars: 1000 / (2.50
    // * 100 per contract) is 4. An unknown base such as 9 gives quantity 0.
    int32_t openingBase;
    double opening;
    double price;
    // An amount that does not fit, such as 1e12, must stop at the largest 32-bit value and not
    // overflow.
    int32_t quantity;
  };
  // The closing rows carry an opening amount of 99, so a quantity taken from the wrong branch
  // would stand out.
  const Case cases[] = {
      {"mid of 1.00 and 1.25", &other, 'B', 2, 0, false, 0, 0, 5, 1.13, 5},
      {"the 0.0001 floor", &other, 'S', 0, -5, false, 0, 0, 2.9, 0.0001, 2},
      {"closing half of 7", &option, 'B', 1, 0, true, 0.5, 0, 99, 1.25, 3},
      {"closing 10 of 7", &option, 'B', 1, 0, false, 10, 0, 99, 1.25, 7},
      {"closing nothing", &option, 'B', 1, 0, false, 0, 0, 99, 1.25, 1},
      {"a sell opens against a short", &option, 'S', 1, 0, false, 10, 0, 4, 1.25, 4},
      {"dollars", &other, 'B', 1, 1.25, false, 0, 3, 1000, 2.50, 4},
      {"unknown size base", &other, 'B', 1, 0, false, 0, 9, 5, 1.25, 0},
      {"unknown price base", &other, 'B', 12, 0, false, 0, 0, 5, 0, 0},
      {"saturated quantity", &other, 'B', 1, 0, false, 0, 0, 1e12, 1.25, INT32_MAX},
  };
  for (const Case& c : cases) {
    OL2CommandDef d;
    d.name = "Opt";
    d.side = c.side;
    d.priceBase = c.priceBase;
    d.offset = c.offset;
    d.closingIsFraction = c.fraction;
    d.closingAmount = c.closing;
    d.openingBase = c.openingBase;
    d.openingAmount = c.opening;
    d.orderType = "Stop";
    d.route = "CBOE";
    OptionOrderSpec s = CommandOptions::BuildOrder(d, {}, account, 1.00, 1.25, 1.10, 1.05, *c.security, &groups->Output());
    EXPECT_TRUE(s.valid) << c.what;
    // Compared with a tolerance, since prices such as 1.13 have no exact double.
    EXPECT_NEAR(s.price, c.price, 1e-9) << c.what;
    EXPECT_EQ(s.quantity, c.quantity) << c.what;
    EXPECT_EQ(s.buy, c.side == 'B') << c.what;
    // The order type "Stop" sets the stop flag and kind 2 and leaves the market flag off.
    EXPECT_TRUE(s.stop) << c.what;
    EXPECT_FALSE(s.market) << c.what;
    EXPECT_EQ(s.kind, 2) << c.what;
    EXPECT_EQ(s.route, "CBOE") << c.what;
  }

  // Refusals leave the order terms as they came and tell the messages window.
  OL2CommandDef unnamed;
  EXPECT_FALSE(CommandOptions::BuildOrder(unnamed, {}, account, 1, 1.25, 0, 0, option, &groups->Output()).valid);
  OL2CommandDef named;
  named.name = "Opt";
  // A second price of 0 is refused, and so is the null security in the next call, with the same
  // message.
  EXPECT_FALSE(CommandOptions::BuildOrder(named, {}, account, 1, 0, 0, 0, option, &groups->Output()).valid);
  EXPECT_FALSE(CommandOptions::BuildOrder(named, {}, account, 1, 1.25, 0, 0, nullptr, &groups->Output()).valid);
  // The whole list is compared, so this also shows that the valid orders above posted nothing.
  EXPECT_EQ(posted, (std::vector<std::string>{"Invalid Option Command", "Invalid inside sending Opt",
                                              "Invalid inside sending Opt"}));
  // Base 12, which has no price in the table above, still gets a name here.
  EXPECT_STREQ(CommandOptions::PriceBaseName(12), "ask");
  EXPECT_STREQ(CommandOptions::PriceBaseName(8), "position_cost_basis_percent");
}

TEST_F(CommandOptionsTest, OptionCancelsChooseByKindAndAskWhenConfirmationIsOn) {
  const std::string symbol = "!IBM 250117C100";
  // The window sits in the focus group, which is how the cancel finds its symbol.
  OptionWindowStub window(symbol, focus);
  ShowWindows({&window});
  struct Case {
    int32_t kind;
    std::vector<int> expected;  // indexes into the orders below
  };
  // Kind 0 takes the buys, 1 the sells and 6 both. Kind 2 expects order 4, entered last at 50, and
  // kind 3 order 5, entered first at 10. Kind 4 expects order 1, a buy at the top price of 1.30
  // entered before the other, and kind 5 order 3, the lowest sell at 1.90. Kind 7 leaves out order
  // 2, the one good till cancelled.
  const Case cases[] = {
      {0, {0, 1, 2}}, {1, {3, 4, 5}}, {2, {4}}, {3, {5}}, {4, {1}}, {5, {3}}, {6, {0, 1, 2, 3, 4, 5}}, {7, {0, 1, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    // Each pass needs fresh orders, because a pending cancel stays on the order.
    account->ordersByKey.clear();
    // Buys at 1.10, 1.30, 1.30 (the last good till cancelled); sells at 2.00, 1.90, and one
    // beyond the price limit; another symbol's order is never touched.
    std::vector<std::shared_ptr<Order>> orders = {
        Add(symbol, 'B', 1.10, 20, 99999), Add(symbol, 'B', 1.30, 20, 99999), Add(symbol, 'C', 1.30, 30, 99996),
        Add(symbol, 'S', 1.90, 40, 99999), Add(symbol, 'T', 2.00, 50, 99999), Add(symbol, 'G', 1e6, 10, 99999)};
    auto elsewhere = Add("!MSFT 250117C100", 'B', 1.0, 1, 99999);
    CommandOptions::RunOptionCancel(options->Manager(), c.kind, account);
    std::vector<int> cancelled;
    for (size_t i = 0; i < orders.size(); ++i)
      if (orders[i]->cancelPending) {
        cancelled.push_back(static_cast<int>(i));
        EXPECT_EQ(orders[i]->cancelType, option_command);
      }
    EXPECT_EQ(cancelled, c.expected) << "kind " << c.kind;
    EXPECT_FALSE(elsewhere->cancelPending);
  }

  // With "OrderCancelConfirm" one block per order; No cancels nothing.
  config->Trading().OrderCancelConfirm.Set(true, false);
  account->ordersByKey.clear();
  auto a = Add(symbol, 'B', 1.0, 1, 99999), b = Add(symbol, 'T', 2.0, 2, 99999);
  ConfirmationList shown;
  // Returning false answers No. The list is saved first, so the blocks can be checked after the
  // call.
  OrderConfirmer::Instance().showOrderConfirm = [&](const ConfirmationList& list, Account*) {
    shown = list;
    return false;
  };
  CommandOptions::RunOptionCancel(options->Manager(), 6, account);
  // An assertion that stops the test, since the second block is read below.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FALSE(a->cancelPending || b->cancelPending);
  EXPECT_EQ(shown[1]->title, "Confirm Cancel");
  std::vector<std::string> rows;
  // Rows become "label=value" so that one comparison checks labels, values and their order. Side T
  // must be shown as Sell Short.
  for (const auto& row : shown[1]->rows) rows.push_back(row->label + "=" + row->value);
  EXPECT_EQ(rows, (std::vector<std::string>{"Order ID=" + std::to_string(b->orderId), "Side=Sell Short",
                                            "Quantity=10", "Symbol=" + symbol}));
}

TEST_F(CommandOptionsTest, TheFocusedWindowGetsTheLaunchAndOrdersGoThroughTheLauncher) {
  OptionWindowStub inZero("!A", groupZero), inFocus("!B", focus), remembered("!C", focus), pending("!D", nullptr);
  struct Case {
    std::vector<OptionCommandWindow*> windows;
    OptionCommandWindow* remembered;
    OptionCommandWindow* pending;
    std::string symbol;
  };
  // The order of preference, from the rows: the pending target, the remembered window, a window of
  // the focus group, then one of group 0. With none of them the symbol stays empty.
  const Case cases[] = {
      {{&inZero, &inFocus}, nullptr, nullptr, "!B"},
      {{&inZero}, nullptr, nullptr, "!A"},
      {{&inZero, &inFocus}, &remembered, nullptr, "!C"},
      {{&inZero, &inFocus}, &remembered, &pending, "!D"},
      {{}, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ShowWindows(c.windows);
    // Refers to this pass's case, so it is removed after the loop before the next launch.
    options->rememberedWindow = [&c] { return c.remembered; };
    CommandOptions::SetPendingTarget(c.pending);
    CommandOptions command("Opt");
    command.GetFocusedOptionSymbol(options->Manager());
    EXPECT_EQ(command.Symbol(), c.symbol);
    EXPECT_EQ(CommandOptions::PendingTarget(), nullptr) << "the pending target is used once";
  }

  ShowWindows({&inFocus});
  options->rememberedWindow = nullptr;
  CommandOptions::LaunchOptionCommand(options->Manager(), "Buy Calls");
  // The launch posts one number to the window and leaves the command there for it to pick up.
  EXPECT_EQ(inFocus.posted, std::vector<uint32_t>{31709});
  ASSERT_TRUE(inFocus.kept);
  EXPECT_EQ(inFocus.kept->Name(), "Buy Calls");
  EXPECT_EQ(inFocus.kept->GetDefinition(), OL2CommandDef{}) << "an undefined name has the default definition";

  // A stored definition runs as an option command of its name that launches it.
  OL2CommandDef definition;
  definition.name = "Buy Calls";
  definition.action = 'M';
  auto* section = QVConfigCommands::current;
  ASSERT_NE(section, nullptr);
  section->UserOptCommandStrings.Set({{"Buy Calls", definition}}, true);
  auto stored = section->FindCommand("Buy Calls");
  ASSERT_EQ(stored->GetType(), "Options");
  // Emptied so that the check below cannot pass on the command kept by the first launch. The
  // posted numbers are not cleared, so a second 31709 is expected.
  inFocus.kept.reset();
  CommandEnvironment env;
  env.SetManager(&options->Manager());
  EXPECT_NE(dynamic_cast<ExecutedOptions*>(stored->Run(env).get()), nullptr);
  EXPECT_EQ(inFocus.posted, (std::vector<uint32_t>{31709, 31709}));
  ASSERT_TRUE(inFocus.kept);
  EXPECT_EQ(inFocus.kept->GetDefinition(), definition);

  std::vector<std::string> calls;
  // The factory notes its arguments before it makes the launcher, so "make" comes first in the
  // list. The underlier is "B", from the root, and not the option's symbol "!B".
  ComplexOrderLauncher::Create() = [&](Account*, int32_t kind, const std::string& underlier) {
    calls.push_back("make " + std::to_string(kind) + " " + underlier);
    return std::make_unique<RecordingLauncher>(&calls);
  };
  OptionOrderSpec terms;
  auto option = OptionData("!B", 100);
  auto root = std::make_shared<RootInfo>();
  root->underlying = "B";
  // The info is copied, given its root and put back, which leaves the first object unchanged.
  auto info = std::make_shared<OptionInfo>(*option->option);
  info->root = root;
  option->option = info;
  // Fresh terms are not valid, so the launch must stop before it even asks the factory for a
  // launcher.
  CommandOptions::LaunchOrder(terms, option, account);
  EXPECT_TRUE(calls.empty()) << "invalid order terms make nothing";
  // A stop goes typed "X" at its stop price; a stop limit with its limit as the price and its
  // stop as the second price.
  struct Stop {
    int32_t kind;
    double price, stopPrice;
    // For kind 2 the price 1.5 is sent as it is and the second price is 0. For kind 3 the two
    // change places: stopPrice 1.4 goes first and price 1.5 second.
    std::string terms;
  } stops[] = {{2, 1.5, 0, "terms S 3 1.500000 CBOE 99999 [X] 0.000000 limit"},
               {3, 1.5, 1.4, "terms S 3 1.400000 CBOE 99999 [X] 1.500000 limit"}};
  for (const Stop& c : stops) {
    calls.clear();
    terms.valid = true;
    // Not a buy, so both the terms and the leg must carry side S.
    terms.buy = false;
    terms.stop = true;
    terms.market = false;
    terms.kind = c.kind;
    terms.quantity = 3;
    terms.price = c.price;
    terms.stopPrice = c.stopPrice;
    terms.route = "CBOE";
    terms.timeInForce = 99999;
    CommandOptions::LaunchOrder(terms, option, account);
    // Send must come last, after the terms and the leg are set. The quantity 3 travels in the
    // terms, while the single leg has ratio 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"make 1 B", c.terms, "leg !B S 1", "send"}));
  }
}

}  // namespace
