// A smart order from the command path to fills, against nimbrel-sim started as a child
// process: the application logs in to its configuration server, its quote service shows the
// venue book that the simulated executor fills from, and the account's orders trade there.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/accounts/Trigger.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/ServiceQuote.h"
#include "commands/CommandManager.h"
#include "commands/CommandSmart.h"
#include "commands/QVConfigCommands.h"
#include "sim/ConfigServer.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::SupervisorDisplay;
using nbaccounts::SupervisorRegistry;
using nborders::smart;

using nbconfig::CommandSize;
using nbmarketdata::Quote;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::CommandSmart;
using nbcommands::RegisterCommandsLibrary;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;

#ifdef NB_SIM
namespace {

using namespace apptest;

// The messages window's lines the supervisors post.
class E2eMessageLines : public SupervisorDisplay {
 public:
  void PostText(int32_t, uint32_t, const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

class SupervisorE2ETest : public AppFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void SetUp() override {
    AppFixture::SetUp();
    RegisterCommandsLibrary();
    SupervisorRegistry::Instance().display = &messages_;
    root_ = folder_.Path() / "sim";
    std::filesystem::create_directories(root_);
  }
  void TearDown() override {
    SupervisorRegistry::Instance().Shutdown();
    SupervisorRegistry::Instance().display = nullptr;
    quote_.reset();
    if (app_) {
      // The fixed quotes serve this application's quote service only.
      app_->MarketData().Quotes().ClearFixed();
      app_->Shutdown("test", false);
      app_->GetLogSession().Drain();
    }
    login_.reset();
    app_.reset();
    if (sim_) {
      kill(sim_->Pid(), SIGTERM);
      sim_->Wait();
    }
    AppFixture::TearDown();
  }
  // Starts nimbrel-sim with the executor scenario; the ports it printed. The user may see the
  // listed markets' quotes: without that the quote refuses the level 1 that names the listing
  // market once the symbol data are known.
  void StartSim(const std::string& scenario) {
    ASSERT_TRUE(nbtest::WriteFile(root_ / "seed.txt", "Config Snapshot 1\n@user|e2e|" + nbsim::ConfigServer::PasswordHash("pw") +
                                                          "\n@link|e2e|1|Desk|0|e2e\nMarketPerm|NASDAQ/NYSE/AMEX\n"))
        << "the simulator's data could not be written to " << root_;
    ASSERT_TRUE(nbtest::WriteFile(root_ / "executor.txt", "account e2e pw bp 100000\n" + scenario))
        << "the simulator's data could not be written to " << root_;
    sim_ = std::make_unique<nbe2e::Child>(
        std::vector<std::string>{NB_SIM, "--still", "--config-port", "0", "--config-data", (root_ / "seed.txt").string(),
                                 "--executor-port", "0", "--executor-data", (root_ / "executor.txt").string(),
                                 "--quote-port", "0", "--randf-port", "0", "--pm-port", "0"},
        std::vector<std::string>{});
    ASSERT_TRUE(sim_->WaitForOutput("nimbrel-sim: ready")) << sim_->out << sim_->err;
  }
  int PortOf(const std::string& word) {
    std::string out = "\n" + sim_->out;
    auto at = out.find("\n" + word + " ");
    return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + word.size() + 2);
  }
  bool LogIn() {
    store_->SetDword(StartupSettings::kKey, "Executor Port", static_cast<uint32_t>(PortOf("executor")));
    store_->SetDword(StartupSettings::kKey, "SingleAccount", 1);
    StartupSettings settings;
    settings.Load(*store_);
    app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    app_->CreateUserConfig("e2e");
    bool ended = false, ok = false;
    login_ = std::make_unique<LoginSequence>(*app_, [&](bool good, const std::string&) {
      ended = true;
      ok = good;
    });
    login_->Start("127.0.0.1", static_cast<uint16_t>(PortOf("config")), false, "e2e", "pw");
    EXPECT_TRUE(PumpUntil([&] { return ended; }));
    return ok;
  }

  // The application's log, for a failure's message.
  std::string LogText() {
    app_->GetLogSession().Drain();
    std::string all;
    for (auto& e : std::filesystem::directory_iterator(DataFolder()))
      if (e.path().extension() == ".log") all += ReadFile(e.path());
    return all;
  }

  std::filesystem::path root_;
  std::unique_ptr<nbe2e::Child> sim_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<LoginSequence> login_;
  std::shared_ptr<Quote> quote_;
  E2eMessageLines messages_;
};

TEST_F(SupervisorE2ETest, ASmartOrderFromTheCommandPathFillsAgainstTheSimulatorsBook) {
  // The simulator's book bids 22.24 and offers from 22.26; its level 1 quotes that inside.
  StartSim("book AAPL B MMCC 22.24 100\nbook AAPL S MMAA 22.26 200\nbook AAPL S MMBB 22.27 300\n");
  ASSERT_TRUE(LogIn());
  Account* account = app_->FindAccount("e2e");
  ASSERT_NE(account, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return account->CurrentLink() && account->CurrentLink()->loggedOn; }));
  // The executor sends the buying power after its logon: an order before it is refused.
  ASSERT_TRUE(PumpUntil([&] { return account->GetBuyingPower()[0] > 0; }));
  ASSERT_TRUE(PumpUntil([&] { return app_->QuoteService() && app_->QuoteService()->IsLoginAccepted(); }));
  quote_ = app_->MarketData().Quotes().GetFixed("AAPL", true);
  ASSERT_TRUE(quote_);
  // The quote shows its level 1 and the simulator's book, and its symbol data arrive.
  ASSERT_TRUE(PumpUntil([&] { return quote_->l1Valid && quote_->asks.size() == 2 && quote_->symData; }))
      << quote_->asks.size();
  EXPECT_NEAR(quote_->bid, 22.24, 1e-9);
  EXPECT_NEAR(quote_->ask, 22.26, 1e-9);

  auto smart = std::make_shared<CommandSmart>();
  smart->Init();
  smart->ApplyParameterText("Smart:BID:1,C:0,THROUGH:0.05,TARG:2,OCS:2|500");
  smart->SetEcns({"MMAA", "MMBB"});
  smart->SetSize1(CommandSize(2, 500));
  CommandEnvironment env;
  env.SetQuoteAndAccount(quote_, account);
  auto result = commands_.Manager().Execute("test", smart, env);
  ASSERT_TRUE(result && result->GetErrorText().empty()) << (result ? result->GetErrorText() : "");
  ASSERT_TRUE(PumpUntil([&] {
    auto p = account->FindPosition("AAPL");
    return p && p->shares == 500;
  })) << LogText();
  // It took both offers of the simulator's book: 200 at 22.26 and 300 at 22.27.
  EXPECT_NEAR(account->FindPosition("AAPL")->dayBoughtValue, 200 * 22.26 + 300 * 22.27, 1e-6);
  // Fully executed, it leaves the registry and, once let go, posts its finishing line.
  ASSERT_TRUE(PumpUntil([&] { return SupervisorRegistry::Working().empty(); })) << LogText();
  result.reset();
  smart.reset();
  EXPECT_EQ(messages_.texts, std::vector<std::string>{"Smart Order Finished: 500/500 SHARES AAPL AT 22.27/22.32"})
      << LogText();
  const std::string log = LogText();
  EXPECT_EQ(log.find("INTERNAL ERROR"), std::string::npos) << log;
}

}  // namespace
#endif
