// The smart, super smart and stop commands: their text forms and clones, the supervisors
// their pending orders hold (distance, reference, level, trailing, time in force), the price
// base defaults and what they show in the order popup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Business/accounts/PendingSupervisor.h"
#include "commands/Stop.h"
#include "Business/accounts/Trigger.h"
#include "Business/accounts/Trigger07.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigQuotes.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "commands/CommandCustom.h"
#include "commands/CommandRoute.h"
#include "config/QVConfig.h"
#include "tests/support/RecordingConfigLink.h"
#include "tests/commands/CommandEnvironmentSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::Trigger;
using nbaccounts::Trigger07;
using nborders::smart;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbconfig::QVConfig;
using nbconfig::ValueText;
using nbmarketdata::Quote;
using nbcommands::CommandConfirmable;
using nbcommands::CommandCustom;
using nbcommands::CommandEnvironment;
using nbcommands::CommandSmart;
using nbcommands::CommandSmart07;
using nbcommands::CommandStop;
using nbcommands::CommandTrading;
using nbcommands::MakeCommand;
using nbcommands::OEPopup;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbcommands::Stop;

namespace {

// Stands in for the order popup by logging the setters as text such as "side -1" or "stop 1
// 0.100000", in call order. Subtitle, size and quote calls are accepted without a log entry, and
// Show reports false, so a test drives the commands without any window.
struct AmountPopup : OEPopup {
  std::vector<std::string> calls;
  bool Prepare(const std::shared_ptr<CommandConfirmable>&, CommandEnvironment&, bool) override { return true; }
  bool Show() override { return false; }
  void DismissPopup() override {}
  void SetSide(int32_t s) override { calls.push_back("side " + std::to_string(s)); }
  void SetTitle(int32_t, const std::string& t) override { calls.push_back("title " + t); }
  void SetSubtitle(int32_t, const std::string&) override {}
  void ShowSizeField(bool) override {}
  void SetSize(int32_t, int32_t) override {}
  void SetPrice(int32_t mode, const std::string& t) override { calls.push_back("price " + std::to_string(mode) + " " + t); }
  // The price is cut to its whole part before it is logged, so 10.99 is recorded as "tracked 10".
  void SetTrackedPrice(double p) override { calls.push_back("tracked " + std::to_string(static_cast<int>(p))); }
  void AttachQuote() override {}
  void SetSecondary(int32_t mode, const std::string& t) override {
    calls.push_back("secondary " + std::to_string(mode) + " " + t);
  }
  void SetStopAmount(int32_t mode, const std::string& t) override {
    calls.push_back("stop " + std::to_string(mode) + " " + t);
  }
  void SetStatusText(const std::string& t) override { calls.push_back("status " + t); }
  // Compares whole entries, so the mode number and the exact decimals must match. It tells neither
  // how often nor in what order a call came, and entries pile up over several PreparePopup calls
  // on one popup.
  bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

// Gives each test one account, a config with its commands section, and helpers that build a quote,
// wrap it in an environment and unpack the supervisor from the resulting pending order.
class SupervisedCommands : public accttest::AccountFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    AccountFixture::SetUp();
    RegisterCommandsLibrary();
    config = std::make_unique<QVConfig>("supervised", true, nbtest::QuietSectionHosts());
    config->SetServiceLink(&link);
    // The section is taken from config and held as a raw pointer, so it must not be used after
    // TearDown resets config.
    section = dynamic_cast<QVConfigCommands*>(config->Commands());
    account = &Make();
  }
  void TearDown() override {
    config.reset();
    AccountFixture::TearDown();
  }
  // The visible prices equal the real ones, so a result can't show which of the two was read.
  // Tests pass different bid, ask and last values so that a computed level points to its
  // reference.
  std::shared_ptr<Quote> Q(double bid, double ask, double last) {
    auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    q->bid = q->visibleBid = bid;
    q->ask = q->visibleAsk = ask;
    q->last = last;
    q->low = 5;
    q->symData = accttest::EquityData("IBM");
    return q;
  }
  CommandEnvironment Env(const std::shared_ptr<Quote>& q) { return cmdtest::QuotesAndAccount({q}, account, config.get()); }
  template <class S>
  static std::shared_ptr<S> Held(const CommandTrading::PendingList& list) {
    // Null stands for each mismatch: no order or several, a pending order of another class, or a
    // supervisor that isn't an S. One ASSERT_TRUE in the caller therefore covers them all. The
    // returned shared pointer keeps the supervisor alive once the temporary list is gone.
    if (list.size() != 1) return nullptr;
    auto pending = std::dynamic_pointer_cast<OrderFactory::PendingSupervisor>(list.front());
    return pending ? std::dynamic_pointer_cast<S>(pending->Supervisor()) : nullptr;
  }

  // Declared before config, which is given its address: members are destroyed in reverse order, so
  // the link outlives the config.
  nbtest::RecordingLink link;
  std::unique_ptr<QVConfig> config;
  QVConfigCommands* section = nullptr;
  Account* account = nullptr;
};

TEST_F(SupervisedCommands, SmartTextFormsClonesAndDefaults) {
  // The sets are filled before ReadConfiguredSets, which brings them into the command; ToText then
  // has to show them.
  config->Quotes()->ECNs.value = {"ARCA", "GBEX"};
  config->Quotes()->NyseInsideMPs.value = {"LOWE"};
  auto smart = MakeCommand<CommandSmart>("S");
  smart->ReadConfiguredSets(config.get());
  const std::string text = smart->ToText();
  EXPECT_NE(text.find("ECNs:ARCA"), std::string::npos) << text;
  EXPECT_NE(text.find("NYSEMMs:LOWE"), std::string::npos) << text;

  // An amount out of range becomes 0 instead of being clamped to the nearest limit: 1500 and -1001
  // give 0, while 999 is kept. The value is read from a clone, so the check covers the setter and
  // the copy together.
  for (const auto& [amount, kept] : std::vector<std::pair<double, double>>{{1500, 0}, {999, 999}, {-1001, 0}}) {
    smart->SetAllowance(amount);
    EXPECT_EQ(std::static_pointer_cast<CommandSmart>(smart->Clone())->Allowance(), kept) << amount;
    auto super = MakeCommand<CommandSmart07>("T");
    super->SetMarketableLimit(amount);
    EXPECT_EQ(std::static_pointer_cast<CommandSmart07>(super->Clone())->MarketableLimit(), kept) << amount;
  }

  struct Base {
    int32_t target;
    bool buy;
    int32_t base;
  };
  // Targets 0 and 3 give base 1 for a buy, and 1 and 3 give base 2 for a sell. Target 2 swaps the
  // sides: 2 for a buy, 1 for a sell. Target 7 has a base of its own, 8.
  const Base bases[] = {{0, true, 1}, {1, false, 2}, {2, true, 2}, {2, false, 1}, {3, true, 1}, {3, false, 2}, {7, true, 8}};
  for (const Base& b : bases) {
    auto super = MakeCommand<CommandSmart07>("T");
    super->SetTargetKind(b.target);
    super->SetBid(b.buy);
    // Left empty on purpose: these defaults follow from target and side alone, with no quote or
    // account.
    CommandEnvironment env;
    super->UpdateDefaults(env);
    EXPECT_EQ(super->PriceBase(), b.base) << b.target << b.buy;
  }
  auto fixed = MakeCommand<CommandSmart07>("T");
  fixed->SetTargetKind(3);
  // A set price wins over the target: with target 3 the base would be 1 or 2, but it ends as 19
  // and UpdateDefaults returns false.
  fixed->SetShave(10.5);
  CommandEnvironment env;
  EXPECT_FALSE(fixed->UpdateDefaults(env));
  EXPECT_EQ(fixed->PriceBase(), 19);

  // Definitions from text: another class gives a new command of default parameters.
  auto definition = ValueText<std::shared_ptr<CommandSmart>>::Read("Stop:FLTRAMT:1");
  ASSERT_TRUE(definition);
  EXPECT_EQ(definition->Name(), "");
  EXPECT_EQ(ValueText<std::shared_ptr<CommandSmart07>>::Read("Super Smart:ML:0.3")->MarketableLimit(), 0.3);
}

TEST_F(SupervisedCommands, SmartSupervisorsGetDistanceAndReference) {
  // Each price gives another sum with the distance of 0.05: 10.00 from the bid, 10.05 from the
  // ask, 10.03 from the last. The 10.05 expected below can thus only come from the ask.
  auto q = Q(9.95, 10.00, 9.98);
  auto smart = MakeCommand<CommandSmart>("S");
  smart->ApplyParameterText("Smart:BID:1,PB:2,THROUGH:0.05,TARG:2,AL:0.1,OCS:S/300");
  CommandEnvironment env = Env(q);
  auto trigger = Held<Trigger>(smart->CreatePendingOrders(env, q));
  ASSERT_TRUE(trigger);
  EXPECT_NEAR(trigger->GetPrice(), 10.05, 1e-9);  // reference 10.00 and distance 0.05
  // The quote argument decides: without it no order is made, even though the environment still
  // holds one.
  EXPECT_EQ(smart->CreatePendingOrders(env, nullptr).size(), 0u);

  auto super = MakeCommand<CommandSmart07>("T");
  super->ApplyParameterText("Super Smart:BID:1,OCS:S/300");
  // 10.20 lies outside the 9.95 to 10.00 quote, so the supervisor can't have taken it from the
  // market.
  super->SetShave(10.20);  // fixed in the popup: the reference
  CommandEnvironment env2 = Env(q);
  auto order = Held<Trigger07>(super->CreatePendingOrders(env2, q));
  ASSERT_TRUE(order);
  EXPECT_NEAR(order->GetPrice(), 10.20, 1e-9);

  AmountPopup popup;
  smart->SetAllowance(0.1);
  CommandEnvironment env3 = Env(q);
  smart->PreparePopup(&popup, env3, true);
  // The expected text is built with the command's own display digits, so the check doesn't fix a
  // number of decimals.
  EXPECT_TRUE(popup.Has("secondary 2 " + nbcommands::routecmd::DecimalText(0.1, smart->GetDisplayDigits(env3))));
  // The step is added to the current allowance: 0.1 and 0.05 make 0.15, compared with a tolerance
  // because the binary sum need not be exact.
  EXPECT_TRUE(smart->AdjustSecondaryPrice(env3, 0.05));
  EXPECT_NEAR(smart->Allowance(), 0.15, 1e-9);
}

TEST_F(SupervisedCommands, StopArmsItsSupervisorAtItsLevel) {
  auto stop = MakeCommand<CommandStop>("ST");
  EXPECT_TRUE(stop->Confirm());
  EXPECT_EQ(stop->PriceBase(), 1);
  EXPECT_EQ(stop->StopType(), "R");
  EXPECT_EQ(stop->FilterAmount(), 9.99);
  const std::string text = stop->ToText();
  for (const char* key : {"C:", "PB:", "FLTRAMT:", "STOPTYPE:"}) EXPECT_NE(text.find(key), std::string::npos) << key;
  EXPECT_EQ(stop->Parameter("STSHV"), nullptr);

  auto sell = MakeCommand<CommandCustom>("SELL100");
  sell->SetBid(false);
  auto buy = MakeCommand<CommandCustom>("BUY100");
  buy->SetBid(true);
  // SUBCOMM refers to these names, so both commands are registered before any stop that uses them
  // is run. Their sides differ so that the stop's direction can be seen.
  section->RegisterCommand("SELL100", sell);
  section->RegisterCommand("BUY100", buy);
  auto q = Q(20.00, 20.10, 20.04);
  struct Case {
    const char* text;
    double level;
    bool trailing;
  };
  // With the default base of 1, 19.95 lies 0.05 below the 20.00 bid for the sell, and 20.05 lies
  // 0.05 above it for the buy.
  const Case cases[] = {
      {"Stop:SUBCOMM:SELL100,THROUGH:0.05,TIF:99996", 19.95, false},
      {"Stop:SUBCOMM:BUY100,THROUGH:0.05", 20.05, false},
      {"Stop:SUBCOMM:SELL100,STOPTYPE:T,TRLAMT:0.25", 20.04, true},
  };
  for (const Case& c : cases) {
    auto command = MakeCommand<CommandStop>("ST");
    command->ApplyParameterText(c.text);
    CommandEnvironment env = Env(q);
    auto held = Held<Stop>(command->CreatePendingOrders(env, q));
    ASSERT_TRUE(held) << c.text;
    EXPECT_EQ(held->trailing, c.trailing) << c.text;
    // The same time in force is expected whether the text gives TIF:99996 or leaves it out.
    EXPECT_EQ(held->timeInForce, 28800) << c.text;
    // The level is compared for fixed stops only; in the trailing row it has no effect on the
    // result.
    if (!c.trailing) EXPECT_NEAR(held->GetPrice(), c.level, 1e-9) << c.text;
  }

  // The popup: side of the sub command, title, a fixed level; a trailing stop edits its trail.
  AmountPopup popup;
  auto fixed = MakeCommand<CommandStop>("ST");
  fixed->ApplyParameterText("Stop:SUBCOMM:SELL100,THROUGH:0.05");
  CommandEnvironment env = Env(q);
  fixed->PreparePopup(&popup, env, true);
  EXPECT_TRUE(popup.Has("side -1"));
  EXPECT_TRUE(popup.Has("title STOP IBM-SELL100"));
  // Preparing the popup changes the command itself: the text sets no PB, so the base starts at 1
  // and is 19 afterwards.
  EXPECT_EQ(fixed->PriceBase(), 19);

  AmountPopup trail;
  auto trailing = MakeCommand<CommandStop>("ST");
  // NONE leaves no sub command to take a side from, hence side 0 below. The trail of 0.1 appears
  // in the stop field while the price field shows 0.00.
  trailing->ApplyParameterText("Stop:SUBCOMM:NONE,STOPTYPE:T,TRLAMT:0.1");
  CommandEnvironment e1 = Env(q);
  trailing->PreparePopup(&trail, e1, true);
  EXPECT_TRUE(trail.Has("side 0"));
  EXPECT_TRUE(trail.Has("price 1 0.00"));
  EXPECT_TRUE(trail.Has("stop 1 0.100000"));
  EXPECT_TRUE(trail.Has("status Trail amount"));
  trailing->SetThrough(0.25);  // typed into the price field
  CommandEnvironment e2 = Env(q);
  // With false as the last argument the typed through value is taken over as the trail, which goes
  // from 0.1 to 0.25.
  trailing->PreparePopup(&trail, e2, false);
  EXPECT_NEAR(trailing->TrailAmount(), 0.25, 1e-9);
}

}  // namespace
