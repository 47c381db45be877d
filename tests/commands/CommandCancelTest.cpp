// The cancel command over an account holding working orders and supervised orders: which
// requests each mode, filter list and action builds, the confirmation rule, the explicit
// makers and the orders windows' own cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/orders/SymData.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::GroupMember;

using nbaccounts::Account;
using nbaccounts::OrderSupervisor;
using nbaccounts::Position;
using nbaccounts::SupervisorDisplay;
using nbaccounts::SupervisorRegistry;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::SymData;
using nborders::equity_l2;
using nborders::option_l2;
using nborders::tif;
namespace OrderFactory = nbaccounts::OrderFactory;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigTrading;
using nbconfig::ValueAtomicList;
using nbmarketdata::GlobalQuoteData;
using nbmarketdata::Quote;
using nbcommands::CancelCommandHooks;
using nbcommands::CommandCancel;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::MakeCommand;
using nbcommands::MakeForOrder;
using nbcommands::MakeForOrders;
using nbcommands::MakeForSupervisor;

namespace {

// A supervised order with fixed figures; its cancel is recorded.
class FixedSupervisor : public OrderSupervisor {
 public:
  // `active` decides whether the supervisor counts as working; with 0 it is idle. The list is
  // borrowed from the fixture and must outlive the object.
  FixedSupervisor(std::string name, bool buy, double price, int active, std::vector<std::string>* cancelled)
      : name_(std::move(name)), buy_(buy), price_(price), active_(active), cancelled_(cancelled) {}
  int GetActiveShares() const override { return active_; }
  int GetExecutedShares() const override { return 0; }
  int GetOriginalShares() const override { return active_; }
  int GetPendingShares() const override { return 0; }
  double GetAveragePrice() const override { return price_; }
  double GetPrice() const override { return price_; }
  std::string GetTypeName() const override { return "Fixed"; }
  bool IsBuy() const override { return buy_; }
  std::string GetMarket() const override { return market; }
  void CancelWorkingOrders() override {}
  // Writes the name to the shared list, which is how a test learns which supervisor a request
  // reached.
  void Cancel() override { cancelled_->push_back(name_); }
  std::string market;

 private:
  std::string name_;
  bool buy_;
  double price_;
  int active_;
  std::vector<std::string>* cancelled_;
};

// Keeps the commands posted to the orders windows, so the mode that builds no requests can still
// be checked.
class RecordingDisplay : public SupervisorDisplay {
 public:
  void PostToOrderWindows(uint32_t command) override { posted.push_back(command); }
  std::vector<uint32_t> posted;
};

// One row of the order table. `tags` is passed on as the order type, `id` settles ties between
// equal entry times, `active` of 0 makes a finished order, and a symbol starting with "!" makes an
// option.
struct OrderSpec {
  const char* name;
  const char* symbol;
  char side;
  const char* market;
  const char* contra;
  int32_t tif;
  int64_t time;
  int32_t id;
  double price;
  const char* tags;
  int32_t active;
};

// A: the oldest untagged order; G: older still but tagged "[T]"; E: done; D: an option of IBM.
constexpr OrderSpec kOrders[] = {
    {"A", "IBM", 'B', "ISLD", "", 90, 100, 1, 10.00, "", 100},
    {"B", "IBM", 'S', "NSDQ", "INCA", 99996, 200, 2, 11.00, "", 100},
    {"C", "MSFT", 'B', "ARCA", "SDOT", 30000, 200, 3, 9.00, "", 100},
    {"D", "!IBM", 'S', "ARCA", "", 90, 300, 4, 2.00, "", 5},
    {"E", "IBM", 'B', "ARCA", "", 90, 50, 0, 10.00, "", 0},
    {"G", "MSFT", 'S', "ARCA", "", 90, 10, 9, 50.00, "[T]", 100},
};

class CommandCancelTest : public accttest::AccountFixture {
 protected:
  nbtest::TestCommandManager commands_;
  // The manager the runs below run in (the fixture's unless a test hands its own).
  CommandManager* running_ = &commands_.Manager();
  void SetUp() override {
    AccountFixture::SetUp();
    config = std::make_unique<QVConfig>("desk", true, nbtest::QuietSectionHosts());
    account = &Make(1);
    auto ibm = std::make_shared<SymData>();
    ibm->symbol = "IBM";
    for (const OrderSpec& s : kOrders) {
      OrderArgs args;
      args.account = account;
      args.symbol = s.symbol;
      args.side = s.side;
      args.market = s.market;
      args.contra = s.contra;
      args.timeInForce = s.tif;
      args.enterTime = s.time;
      args.orderId = s.id;
      args.price = s.price;
      args.shares = 100;
      args.orderType = s.tags;
      // The option gets symbol data that links it to IBM as its underlier. That link lets D be
      // found through IBM although its own symbol is "!IBM".
      if (s.symbol[0] == '!') {
        auto option = std::make_shared<SymData>();
        option->symbol = s.symbol;
        option->option = std::make_shared<OptionInfo>();
        option->underlier = ibm;
        args.symData = option;
      }
      auto order = std::make_shared<Order>(args);
      order->activeShares = s.active;
      // The name map grows by one each round, so the keys run from 100 for A to 105 for G. The
      // account keeps the orders alive, which keeps the raw pointers in `names` valid.
      order->key = 100 + static_cast<int32_t>(names.size());
      account->ordersByKey[order->key] = order;
      names[order.get()] = s.name;
    }
    s1 = std::make_shared<FixedSupervisor>("S1", true, 10.5, 100, &cancelled);
    s1->symbol = "IBM";
    s1->market = "ARCA";
    s1->timeInForce = 0;
    s1->created = 150;
    s1->reference = 7;
    // S2 is idle, with no active shares, and has the earliest creation time, so a mode or action
    // that forgets the activity test would pick it.
    s2 = std::make_shared<FixedSupervisor>("S2", false, 8.0, 0, &cancelled);
    s2->symbol = "MSFT";
    s2->timeInForce = 0;
    s2->created = 5;
    s2->reference = 8;
    SupervisorRegistry::Working().insert(s1);
    SupervisorRegistry::Working().insert(s2);
  }
  void TearDown() override {
    // The registry, its display and the hooks are shared by the whole process and are put back
    // first, before the configuration and the account go away. The display may still point at a
    // local of the test that has just ended.
    SupervisorRegistry::Working().erase(s1);
    SupervisorRegistry::Working().erase(s2);
    SupervisorRegistry::Instance().display = nullptr;
    CancelCommandHooks::Instance() = {};
    config.reset();
    AccountFixture::TearDown();
  }

  std::shared_ptr<CommandCancel> Cancel(int32_t mode, const std::vector<int32_t>& filters,
                                      const std::vector<std::string>& args, int32_t action) {
    auto c = MakeCommand<CommandCancel>("Cancel");
    c->SetMode(mode);
    c->SetAction(action);
    // Codes and arguments are added in pairs up to the shorter list. When codes are left over,
    // FILTERS is then set to the full list, which leaves fewer arguments than codes: {2, 0, 3}
    // with {"", "ISLD"} gives three codes and two arguments.
    for (size_t i = 0; i < filters.size() && i < args.size(); ++i) c->AddFilter(filters[i], args[i]);
    if (filters.size() > args.size())  // more codes than arguments
      dynamic_cast<ValueAtomicList<int32_t>&>(*c->Parameter("FILTERS")).Set(filters, true);
    return c;
  }

  // The names of the orders and supervisors the command's requests cancel, sorted.
  std::vector<std::string> Chosen(CommandCancel& command, CommandEnvironment& env) {
    std::vector<std::string> out;
    // The list is shared by the supervisors, so names from an earlier call have to go before this
    // one counts.
    cancelled.clear();
    // An environment that already has a manager keeps it.
    if (!env.Manager()) env.SetManager(running_);
    for (const auto& pending : *command.GetPendingOrders(env)) {
      if (auto* cancel = dynamic_cast<OrderFactory::PendingOrderCancel*>(pending.get())) {
        // An order's request is inspected without being sent. `at` throws for an order the fixture
        // did not create.
        out.push_back(names.at(cancel->GetOrder().get()));
        EXPECT_EQ(cancel->CancelType(), command.CancelKind());
      } else {
        // The supervisor behind such a request is not read from it here, so the request is sent
        // and the supervisor adds its own name to `cancelled`.
        pending->Send();  // a supervisor's cancel: recorded by the supervisor
      }
    }
    out.insert(out.end(), cancelled.begin(), cancelled.end());
    // Sorting makes the result independent of the order of the requests, so the expected lists are
    // written alphabetically.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> Chosen(CommandCancel& command) {
    CommandEnvironment env;
    env.Store<Account*>("ACCOUNT", account);
    // Supplies the group's symbol. Mode 2 is limited by it, while mode 0 still returns the MSFT
    // orders.
    env.SetString("SYMBOL", "IBM");
    return Chosen(command, env);
  }

  std::unique_ptr<QVConfig> config;
  Account* account = nullptr;
  std::map<const Order*, std::string> names;
  std::shared_ptr<FixedSupervisor> s1, s2;
  std::vector<std::string> cancelled;
};

using Names = std::vector<std::string>;

TEST_F(CommandCancelTest, ModesFiltersAndActionsChooseTheRequests) {
  struct Case {
    int32_t mode;
    std::vector<int32_t> filters;
    std::vector<std::string> args;
    int32_t action;
    Names expected;
  };
  // Actions 1 and 2 pick the earliest and latest entry, 3 and 4 the lowest and highest price.
  // Action 4 gives B at 11.00, since G at 50.00 is tagged; among the buys it gives S1 at 10.5,
  // ahead of A at 10.00 and C at 9.00. Filter 0 on NSDQ also takes A, whose market is ISLD, but
  // not the reverse. The unknown filter code 99 removes nothing, and the unknown modes 8 and -1
  // choose nothing.
  const Case cases[] = {
      // Mode 0: working orders and active supervisors only (not the done E, not the idle S2).
      {0, {}, {}, 0, {"A", "B", "C", "D", "G", "S1"}},
      {0, {2}, {"any"}, 0, {"A", "C", "S1"}},
      {0, {3}, {""}, 0, {"B", "D", "G"}},
      // Three codes, two arguments: the third filter (sells only) is not applied.
      {0, {2, 0, 3}, {"", "ISLD"}, 0, {"A"}},
      {0, {0}, {"NSDQ"}, 0, {"A", "B"}},
      {0, {0}, {"ISLD"}, 0, {"A"}},
      {0, {4}, {""}, 0, {"C"}},
      {0, {5}, {""}, 0, {"A", "D", "G", "S1"}},
      {0, {7}, {""}, 0, {"C"}},
      {0, {9}, {""}, 0, {"A", "B", "C", "G", "S1"}},
      {0, {10}, {""}, 0, {}},
      {0, {11}, {""}, 0, {"D"}},
      {0, {12}, {""}, 0, {"A", "C", "D", "G", "S1"}},
      {0, {99}, {""}, 0, {"A", "B", "C", "D", "G", "S1"}},
      // Actions: G is older but tagged "[T]"; B and C share an entry time, C has the larger number.
      {0, {}, {}, 1, {"A"}},
      {0, {}, {}, 2, {"D"}},
      {0, {9}, {""}, 2, {"C"}},
      {0, {}, {}, 3, {"D"}},
      {0, {}, {}, 4, {"B"}},
      {0, {2}, {""}, 4, {"S1"}},
      {0, {3, 9, 5}, {"", "", ""}, 1, {}},  // only G remains, and G is never chosen
      {0, {}, {}, 7, {"A", "B", "C", "D", "G", "S1"}},
      // Mode 2: every order of the group's symbol, the option of IBM and the done one included.
      {2, {}, {}, 0, {"A", "B", "D", "E", "S1"}},
      // Mode 4: neither options nor indexes, working or not.
      {4, {}, {}, 0, {"A", "B", "C", "E", "G", "S1", "S2"}},
      {8, {}, {}, 0, {}},
      {-1, {}, {}, 0, {}},
  };
  for (const Case& c : cases) {
    auto command = Cancel(c.mode, c.filters, c.args, c.action);
    EXPECT_EQ(Chosen(*command), c.expected) << "mode " << c.mode << " action " << c.action << " filters "
                                            << ::testing::PrintToString(c.filters);
  }
}

TEST_F(CommandCancelTest, TheEcnFilterAndTheEscapeSettingsReadTheirSources) {
  auto global = std::make_shared<GlobalQuoteData>();
  global->directBookNames = {"ARCA", "INCA"};
  nbtest::FakeMarketDataHost host;
  host.Quotes().SetQuoteData(global);
  // The filters read the book names and the settings through the manager, so it is built with this
  // test's configuration and host.
  nbtest::TestCommandManager withHost(config.get(), &host);
  running_ = &withHost.Manager();
  // The books are ARCA and INCA. C, D, G and S1 match by market, B trades on NSDQ but has INCA as
  // its contra, and A on ISLD matches neither.
  EXPECT_EQ(Chosen(*Cancel(0, {1}, {""}, 0)), (Names{"B", "C", "D", "G", "S1"})) << "B by its contra";

  QVConfigSettings& settings = config->Settings();
  settings.EscTildaCancelAll.Set(true, false);
  // Filter 6 takes its meaning from the settings when the requests are built: everything with the
  // first setting, the same choice as filter 12 with the second, and that of filter 5 with
  // neither.
  EXPECT_EQ(Chosen(*Cancel(0, {6}, {""}, 0)), (Names{"A", "B", "C", "D", "G", "S1"}));
  settings.EscTildaCancelAll.Set(false, false);
  settings.EscTildaCancelAllButGTC.Set(true, false);
  EXPECT_EQ(Chosen(*Cancel(0, {6}, {""}, 0)), (Names{"A", "C", "D", "G", "S1"}));
  settings.EscTildaCancelAllButGTC.Set(false, false);
  EXPECT_EQ(Chosen(*Cancel(0, {6}, {""}, 0)), (Names{"A", "D", "G", "S1"}));
}

TEST_F(CommandCancelTest, ExplicitTargetsSelectedRowsAndTheOrdersWindows) {
  std::shared_ptr<Order> a, c;
  // The makers take shared pointers, while `names` holds raw ones, so the orders are looked up in
  // the account.
  for (const auto& [key, order] : account->ordersByKey) {
    if (names[order.get()] == "A") a = order;
    if (names[order.get()] == "C") c = order;
  }
  auto made = MakeForOrders({a}, {s2}, option_l2);
  EXPECT_EQ(made->Mode(), 3);
  EXPECT_EQ(made->CancelKind(), option_l2);
  // S2 has no active shares and mode 0 would pass over it.
  EXPECT_EQ(Chosen(*made), (Names{"A", "S2"})) << "explicit targets take no activity test";
  EXPECT_EQ(Chosen(*std::static_pointer_cast<CommandCancel>(made->Clone())), (Names{"A", "S2"})) << "clones share them";
  // Chosen also compares the kind of each order request with the command's own, so the equity kind
  // is covered here without a separate check.
  EXPECT_EQ(Chosen(*MakeForOrder(c, equity_l2)), Names{"C"});
  auto forSupervisor = MakeForSupervisor(s1);
  EXPECT_EQ(forSupervisor->CancelKind(), 23);
  EXPECT_EQ(Chosen(*forSupervisor), Names{"S1"});

  // Mode 5: the orders of the symbols of the member window's selected rows.
  CancelCommandHooks::Instance().selectedRowSymbols = [](GroupMember*) { return std::vector<std::string>{"MSFT"}; };
  CommandEnvironment env;
  env.Store<Account*>("ACCOUNT", account);
  // An arbitrary non-null address stands for the window. It must not be dereferenced, and the hook
  // above ignores its argument.
  env.Store<GroupMember*>("GROUPMEMBER", reinterpret_cast<GroupMember*>(0x10));
  // No symbol is set in this environment: MSFT comes from the hook alone. The idle S2 is included,
  // so this mode takes no activity test.
  EXPECT_EQ(Chosen(*Cancel(5, {}, {}, 0), env), (Names{"C", "G", "S2"}));

  // Mode 6: the orders windows cancel their own selection; no request is built.
  RecordingDisplay display;
  // Points at a local variable; TearDown clears it again.
  SupervisorRegistry::Instance().display = &display;
  EXPECT_EQ(Chosen(*Cancel(6, {}, {}, 0)), Names{});
  EXPECT_EQ(display.posted, std::vector<uint32_t>{30161});
}

TEST_F(CommandCancelTest, TargetsAndConfirmationFollowTheMode) {
  // Mode 1: the working orders of the target's position and the target symbol's supervisors.
  auto ibm = std::make_shared<SymData>();
  ibm->symbol = "IBM";
  std::shared_ptr<Position> position = account->GetOrCreatePosition(ibm);
  // E is finished but still belongs to the position, which gives the activity test something to
  // remove. D does not match, because its own symbol is "!IBM".
  for (const auto& [key, order] : account->ordersByKey)
    if (order->symbol == "IBM") position->sentOrders.push_back(order);
  auto target = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  // Marks the quote as having data, which a target needs.
  target->l1Valid = true;
  CommandEnvironment forTarget;
  forTarget.SetQuoteAndAccount(target, account);
  EXPECT_EQ(Chosen(*Cancel(1, {}, {}, 0), forTarget), (Names{"A", "B", "S1"})) << "not the done E";
  CommandEnvironment plain;
  plain.Store<Account*>("ACCOUNT", account);
  EXPECT_EQ(Chosen(*Cancel(1, {}, {}, 0), plain), Names{}) << "no target, no candidates";
  CommandEnvironment again;
  again.SetQuoteAndAccount(target, account);
  // The six are A, B, C, D, G and S1, the same as without a target.
  EXPECT_EQ(Chosen(*Cancel(0, {}, {}, 0), again).size(), 6u) << "mode 0 takes no part for the target";

  EXPECT_TRUE(Cancel(1, {}, {}, 0)->RequiresTarget());
  EXPECT_FALSE(Cancel(0, {}, {}, 0)->RequiresTarget());
  CommandEnvironment env(config.get());  // the configuration the window running it hands
  QVConfigTrading& trading = config->Trading();
  trading.OrderCancelConfirm.Set(false, false);
  trading.OrderCancelFromL2Confirm.Set(true, false);
  // Two settings are involved. Mode 7 asks when just the Level 2 one is on, while modes 3 and 0 do
  // not react to it; mode 0 asks once the general one is on.
  EXPECT_TRUE(Cancel(7, {}, {}, 0)->NeedsOrderConfirmation(env));
  EXPECT_FALSE(Cancel(3, {}, {}, 0)->NeedsOrderConfirmation(env));
  EXPECT_FALSE(Cancel(0, {}, {}, 0)->NeedsOrderConfirmation(env)) << "Esc runs without a question";
  trading.OrderCancelConfirm.Set(true, false);
  EXPECT_TRUE(Cancel(0, {}, {}, 0)->NeedsOrderConfirmation(env));
  trading.OrderCancelConfirm.Set(false, false);
  trading.OrderCancelFromL2Confirm.Set(false, false);
  EXPECT_FALSE(Cancel(7, {}, {}, 0)->NeedsOrderConfirmation(env));

  // The text form carries the four parameters and reads back.
  auto command = Cancel(0, {2, 0}, {"", "NSDQ"}, 2);
  // The command is written as text and rebuilt through the factory, so the type name and each
  // parameter have to survive the trip.
  auto made = CommandManager::CreateCommand(command->ToText());
  ASSERT_NE(dynamic_cast<CommandCancel*>(made.get()), nullptr) << "the factory knows the type name";
  auto back = std::static_pointer_cast<CommandCancel>(made);
  EXPECT_EQ(back->Filters(), (std::vector<int32_t>{2, 0}));
  // The empty first argument must be kept: losing it would move "NSDQ" from code 0 to code 2.
  EXPECT_EQ(back->FilterArgs(), (std::vector<std::string>{"", "NSDQ"}));
  EXPECT_EQ(back->Action(), 2);
  // The setter reports whether the value changed, and the mode read back is already 0.
  EXPECT_FALSE(back->SetMode(0)) << "unchanged";
  EXPECT_TRUE(back->SetMode(7));
}

}  // namespace
