#include "Business/accounts/EcnOrderIterator.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Trigger.h"
#include "Business/accounts/Trigger07.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/QuoteDataConfig.h"
#include "SupervisorTestSupport.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/QVConfigCommands.h"
#include "commands/Stop.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigTrading.h"
#include "tests/support/RecordingConfigLink.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::ConfirmationList;
using nbaccounts::EcnIteratorSettings;
using nbaccounts::OrderConfirmer;
using nbaccounts::OrderSupervisor;
using nbaccounts::SupervisorRegistry;
using nbaccounts::Trigger;
using nbaccounts::Trigger07;
using nborders::smart;

using nbconfig::CommandSize;
using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbmarketdata::GlobalQuoteData;
using nbmarketdata::Quote;
using nbcommands::Command;
using nbcommands::CommandEnvironment;
using nbcommands::CommandSmart;
using nbcommands::CommandSmart07;
using nbcommands::CommandStop;
using nbcommands::CommandTradingSimple;
using nbcommands::ExecutedCommand;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbcommands::Stop;
namespace QuoteDataConfig = nbmarketdata::QuoteDataConfig;

namespace suptest {
namespace {

class Buy : public CommandTradingSimple {
 public:
  // Counts its runs instead of making pending orders.
  bool RequiresTarget() const override { return false; }
  bool RequiresOrders() const override { return false; }
  std::shared_ptr<Command> Clone() const override {
    auto c = std::make_shared<Buy>(*this);
    c->Init();
    return c;
  }
  ExecutedPtr DoExecute(CommandEnvironment&) override {
    ++*runs;
    return std::make_shared<ExecutedCommand>();
  }
  std::shared_ptr<int> runs = std::make_shared<int>(0);
};

class SupervisorCommandsTest : public SupervisorFixture {
 protected:
  void SetUp() override {
    SupervisorFixture::SetUp();
    RegisterCommandsLibrary();
    config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
    config->SetServiceLink(&link);
    buy = MakeCommand<Buy>();
    buy->SetBid(true);
    buy->SetSize1(CommandSize(2, 200));
    QVConfigCommands::current->RegisterCommand("BuyIt", buy);
    quote = QuoteWith("IBM", 9.79, 9.81, 9.80);
    env.SetQuoteAndAccount(quote, &AccountFixture::Make(1));
    env.SetConfig(config.get());  // as the window running the commands hands its own
    env.SetManager(&commands_.Manager());  // a run of the fixture's manager
    // The trading pipeline's order confirmation, asked while "OrderConfirm" is on.
    OrderConfirmer::Instance().showOrderConfirm = [this](const ConfirmationList&, Account*) {
      asked.push_back("confirm");
      return answer;
    };
  }
  void TearDown() override {
    OrderConfirmer::Instance().showOrderConfirm = nullptr;
    SupervisorFixture::TearDown();
    config.reset();
  }
  std::shared_ptr<OrderSupervisor> OnlyRegistered() const {
    return SupervisorRegistry::Working().size() == 1 ? *SupervisorRegistry::Working().begin() : nullptr;
  }

  nbtest::RecordingLink link;
  std::unique_ptr<QVConfig> config;
  std::shared_ptr<Buy> buy;
  std::shared_ptr<Quote> quote;
  CommandEnvironment env;
  std::vector<std::string> asked;
  bool answer = true;
};

TEST_F(SupervisorCommandsTest, StopCommandMakesAConfirmedStopThatRunsItsSubCommand) {
  config->Trading().OrderConfirm.Set(true, false);
  auto stop = MakeCommand<CommandStop>();
  EXPECT_TRUE(stop->Confirm());
  EXPECT_EQ(stop->TimeInForce(), 28800);
  stop->SetConfirm(false);  // the order popup's part, done
  stop->SetSubCommand("BuyIt");
  stop->SetShave(10.00);
  auto result = stop->Run(env);
  ASSERT_TRUE(result && result->GetErrorText().empty()) << result->GetErrorText();
  EXPECT_EQ(asked, std::vector<std::string>{"confirm"});
  auto s = std::dynamic_pointer_cast<Stop>(OnlyRegistered());
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->trailing);
  EXPECT_EQ(s->GetPrice(), 10.00);
  EXPECT_EQ(s->GetOriginalShares(), 200);
  EXPECT_EQ(s->timeInForce, 28800);
  Print(*s, 10.00);
  EXPECT_EQ(*buy->runs, 1);

  // A trailing stop trails from the last price.
  stop->SetStopType("T");
  stop->SetTrailAmount(0.25);
  stop->Run(env);
  auto t = std::dynamic_pointer_cast<Stop>(OnlyRegistered());
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->trailing);
  EXPECT_NEAR(t->GetPrice(), 10.05, 1e-9);
}

TEST_F(SupervisorCommandsTest, DeclinedOrUnconfirmedCommandsMakeNothing) {
  config->Trading().OrderConfirm.Set(true, false);
  auto stop = MakeCommand<CommandStop>();
  stop->SetSubCommand("BuyIt");
  stop->SetConfirm(false);
  answer = false;
  EXPECT_EQ(stop->Run(env)->GetErrorText(), stop->GetDescription() + " Confirm Rejected");
  EXPECT_TRUE(SupervisorRegistry::Working().empty());

  // With "C" on the command goes to the order popup, which does not exist here.
  stop->SetConfirm(true);
  EXPECT_NE(stop->Run(env)->GetErrorText().find("Order Entry Dialog not yet implemented"), std::string::npos);
  EXPECT_TRUE(SupervisorRegistry::Working().empty());

  // The sub command is whatever configured command it names, another stop too; one that
  // names nothing, or a chain of stops that comes back to this one, arms it without a command.
  answer = true;
  stop->SetConfirm(false);
  QVConfigCommands::current->RegisterCommand("Mine", stop);
  auto another = MakeCommand<CommandStop>();
  QVConfigCommands::current->RegisterCommand("Another", another);
  auto backAgain = MakeCommand<CommandStop>();
  backAgain->SetSubCommand("Mine");
  QVConfigCommands::current->RegisterCommand("BackAgain", backAgain);
  struct Case {
    const char* name;
    bool armsACommand;
  } cases[] = {{"Missing", false}, {"Another", true}, {"BackAgain", false}, {"Mine", false}};
  for (const Case& c : cases) {
    stop->SetSubCommand(c.name);
    EXPECT_TRUE(stop->Run(env)->GetErrorText().empty()) << c.name;
    auto s = std::dynamic_pointer_cast<Stop>(OnlyRegistered());
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->State().command != nullptr, c.armsACommand) << c.name;
    SupervisorRegistry::Instance().Shutdown();
  }
}

TEST_F(SupervisorCommandsTest, SmartCommandsMakeTheirSupervisors) {
  auto smart = MakeCommand<CommandSmart>();
  smart->ApplyParameterText(":BID:1,C:0,THROUGH:0.05,TARG:2,AL:0.10,ECNs:ARCA,OCS:2|300");
  smart->SetSize1(CommandSize(2, 300));
  smart->Run(env);
  auto t = std::dynamic_pointer_cast<Trigger>(OnlyRegistered());
  ASSERT_TRUE(t);
  EXPECT_NEAR(t->GetPrice(), 9.86, 1e-9);  // the ask and the command's offset
  EXPECT_EQ(t->GetOriginalShares(), 300);
  EXPECT_EQ(t->timeInForce, 28800);
  SupervisorRegistry::Instance().Shutdown();

  auto super = MakeCommand<CommandSmart07>();
  super->SetBid(true);
  super->SetConfirm(false);
  super->SetMarketableLimit(0.20);
  super->SetSize1(CommandSize(2, 500));
  super->Run(env);
  auto u = std::dynamic_pointer_cast<Trigger07>(OnlyRegistered());
  ASSERT_TRUE(u);
  EXPECT_NEAR(u->GetPrice(), 10.01, 1e-9);  // the ask plus the marketable limit
  EXPECT_EQ(u->PreferredMarkets().front(), "NSDQ");
}

// The iterators' settings come from the configuration and, through the global quote data it
// builds, from the market maker display settings: the house ids stay out of a smart order's
// inside and never go through SOES, the before/after market venues only while
// "ECNs only" is off, and excluded market makers are never taken.
TEST_F(SupervisorCommandsTest, ConfigurationAndQuoteDataFillIteratorSettings) {
  QVConfigQuotes& quotes = *config->Quotes();
  quotes.ECNs.value = {"ARCA", "ISLD"};
  quotes.ECNsBAM.value = {"MMBB"};
  quotes.NyseInsideMPs.value = {"LOWE", "SPCL"};
  quotes.MarketCenters.value = {"AMEX", "NYSE"};  // time and sales' list: not the iterators'
  ASSERT_TRUE(config->MMBoxes());
  config->MMBoxes()->MMB_Exclude_MMs.value = {"XMMX"};
  config->MMBoxes()->MMB_DisplayOnlyECNsBefreAfterMarket.value = true;
  config->Trading().DefaultMarketPreference.value = {"EDGX", "ARCA"};
  const int32_t below = QVConfig::priceDenominatorBelow10.exchange(50);
  const int32_t from = QVConfig::priceDenominatorFrom10.exchange(20);
  QuoteDataConfig::Load(nbmarketdata::NoSessionMarketData(), *config, 'D');  // market closed: ECNs only
  EcnIteratorSettings& s = EcnIteratorSettings::Instance();
  s.Load(*config, nbmarketdata::NoSessionMarketData());
  QVConfig::priceDenominatorBelow10 = below;
  QVConfig::priceDenominatorFrom10 = from;

  EXPECT_EQ(s.marketList, (std::set<std::string>{"LOWE", "SPCL"}));
  EXPECT_EQ(s.preferredMarkets, (std::vector<std::string>{"EDGX", "ARCA"}));
  EXPECT_EQ(s.firstMarkets, (std::set<std::string>{"NBPD", "NITB"}));
  EXPECT_EQ(s.ecns, (std::set<std::string>{"ARCA", "ISLD"}));
  EXPECT_EQ(s.neverSoes, (std::set<std::string>{"NBPD", "NITB"}));  // the house ids, not the ECNs
  EXPECT_EQ(s.soesWhileOff, (std::set<std::string>{"MMBB"}));
  EXPECT_TRUE(s.soesSwitch);
  EXPECT_EQ(s.neverTaken, (std::set<std::string>{"XMMX"}));
  EXPECT_NEAR(s.Tick(0.50), 0.0001, 1e-6);
  EXPECT_NEAR(s.Tick(5.00), 0.02, 1e-6);
  EXPECT_NEAR(s.Tick(50.00), 0.05, 1e-6);

  // A later record (the ECNs-only switch toggled) is read on the next use.
  GlobalQuoteData::Update(nbmarketdata::NoSessionMarketData(), false);
  EXPECT_FALSE(s.Sync(nbmarketdata::NoSessionMarketData()).soesSwitch);
  // The house ids are kept out of a smart order's inside.
  Trigger t(quote, "IBM", &AccountFixture::Make(1), true, 0.05, 9.81, 0, 300, 28800, 0, {"ARCA", "NITB"}, {}, 0, 1,
            "");
  EXPECT_EQ(t.ExcludedFromInside(), std::set<std::string>{"NBPD"});
  s = EcnIteratorSettings();
}

// The smart command's market sets come from the quotes section of the configuration that
// reads them (the form showing it, the run); one made before the quote tables arrived reads
// them when it runs. They are always written with the command.
TEST_F(SupervisorCommandsTest, SmartCommandSetsFollowTheQuoteTablesUntilSet) {
  QVConfigQuotes& quotes = *config->Quotes();
  auto early = MakeCommand<CommandSmart>();
  EXPECT_TRUE(early->Ecns().empty());
  quotes.ECNs.value = {"ARCA", "GBEX", "ISLD"};
  quotes.NyseInsideMPs.value = {"LOWE", "SPCL"};

  auto smart = MakeCommand<CommandSmart>();
  smart->ReadConfiguredSets(config.get());
  EXPECT_EQ(smart->Ecns(), (std::set<std::string>{"ARCA", "ISLD"}));
  EXPECT_EQ(smart->NyseMarketMakers(), (std::set<std::string>{"LOWE", "SPCL"}));
  EXPECT_NE(smart->ToText().find("ECNs"), std::string::npos);
  EXPECT_NE(smart->ToText().find("NYSEMMs"), std::string::npos);

  early->ApplyParameterText(":C:0,THROUGH:0.05,TARG:2,OCS:2|300");
  early->SetSize1(CommandSize(2, 300));
  early->Run(env);
  auto t = std::dynamic_pointer_cast<Trigger>(OnlyRegistered());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Iterator()->AllowedMarkets(), (std::set<std::string>{"ARCA", "ISLD"}));
  SupervisorRegistry::Instance().Shutdown();

  // A set given with the command stays as given.
  auto given = MakeCommand<CommandSmart>();
  given->ApplyParameterText(":C:0,THROUGH:0.05,TARG:2,ECNs:ARCA,OCS:2|300");
  quotes.ECNs.value = {"EDGX"};
  given->SetSize1(CommandSize(2, 300));
  given->Run(env);
  auto g = std::dynamic_pointer_cast<Trigger>(OnlyRegistered());
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Iterator()->AllowedMarkets(), (std::set<std::string>{"ARCA"}));
}

// Building the order reads the sets of the run's configuration, not of one made current later.
TEST_F(SupervisorCommandsTest, ASmartCommandBuildsWithTheRunsConfigurationsSets) {
  auto smart = MakeCommand<CommandSmart>();
  QVConfig later("later", true, nbtest::QuietSectionHosts());  // the process's current configuration now
  ASSERT_TRUE(later.Quotes());
  config->Quotes()->ECNs.value = {"ARCA", "ISLD"};
  later.Quotes()->ECNs.value = {"EDGX"};
  smart->ApplyParameterText(":C:0,THROUGH:0.05,TARG:2,OCS:2|300");
  smart->SetSize1(CommandSize(2, 300));
  smart->Run(env);
  auto t = std::dynamic_pointer_cast<Trigger>(OnlyRegistered());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Iterator()->AllowedMarkets(), (std::set<std::string>{"ARCA", "ISLD"}));
  SupervisorRegistry::Instance().Shutdown();
}

}  // namespace
}  // namespace suptest
