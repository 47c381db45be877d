#include "Business/LoginSequence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "Business/LogSession.h"
#include "Business/NamedThread.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "config/ConfigValueAtomic.h"
#include "config/ConfigWire.h"
#include "config/QVConfig.h"
#include "config/ServiceConfig.h"
#include "sim/ConfigServer.h"
#include "sim/peers/LoopbackServer.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbaccounts::EcnIteratorSettings;

using nbconfig::ConfigRow;
using nbconfig::ConfigValueAtomic;
using nbconfig::QVConfig;
using nbconfig::ValueText;
namespace configwire = nbconfig::configwire;
using nbnet::Service;
using nbnet::ServiceHold;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::NamedThread;

namespace {

using namespace apptest;

class LoginSequenceTest : public AppLoginFixture {};

TEST_F(LoginSequenceTest, FullLoginReceivesTheTreeRunsTheCompletionInOrderAndStartsTheThreads) {
  nbsim::ConfigServer server;
  server.AddUser("trader7", "s3cret-Pw");
  server.AddRows("trader7", {{"AppTestSymbol", "MSFT"},
                             {"AppTestCancel", "45"},
                             {"DefaultMarketPreference", ValueText<std::vector<std::string>>::Write({"EDGX", "ARCA"})}});
  uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);

  auto config = app_->CreateUserConfig("trader7");
  ConfigValueAtomic<std::string> symbol(config.get(), 0x04, "AppTestSymbol", "AAPL", true, true, false);
  ConfigValueAtomic<int32_t> cancel(config.get(), 0x04, "AppTestCancel", 30, true, true, false);
  config->Register(&symbol);
  config->Register(&cancel);
  std::vector<std::string> afterLoad;
  config->AddAfterLoad([&] { afterLoad.push_back(app_->ServicesCreated() ? "after services" : "before services"); });

  ASSERT_TRUE(LogIn(port, "trader7", "s3cret-Pw")) << text_;
  EXPECT_EQ(text_, "Logged in as trader7");
  EXPECT_EQ(QVConfig::current, config.get());
  EXPECT_EQ(symbol.value, "MSFT");
  EXPECT_EQ(cancel.value, 45) << AllLogs();
  EXPECT_FALSE(config->IsLoading());
  EXPECT_EQ(login_->Steps(), (std::vector<std::string>{"SetupBeneficial", "MigrateSettings", "SaveCopy",
                                                       "NotifyAllWatchers", "CreateServices", "ConfigureServices",
                                                       "CallSectionsAfterLoad"}));
  EXPECT_EQ(afterLoad, std::vector<std::string>{"after services"});
  // The supervisors' market settings follow the loaded configuration.
  EXPECT_EQ(EcnIteratorSettings::Instance().preferredMarkets, (std::vector<std::string>{"EDGX", "ARCA"}));
  EcnIteratorSettings::Instance() = EcnIteratorSettings();
  EXPECT_TRUE(app_->IsLoggedIn());
  EXPECT_EQ(server.Logins(), 1);

  // The named threads run, each on a thread of its own.
  std::set<unsigned long> ids{GetCurrentThreadId()};
  for (const char* name : {"ExecutorThread", "QuoteServiceThread", "ScannerServiceThread", "MarketSortPort"}) {
    NamedThread* t = app_->FindNamedThread(name);
    ASSERT_NE(t, nullptr) << name;
    ASSERT_TRUE(PumpUntil([&] { return t->ThreadId() != 0; })) << name;
    EXPECT_TRUE(ids.insert(t->ThreadId()).second) << name;
    std::atomic<bool> ran{false};
    t->GetStrand()->Post([&] { ran = true; });
    EXPECT_TRUE(PumpUntil([&] { return ran.load(); })) << name;
  }

  // A row the server pushes later reaches the configuration root.
  std::string logs = AllLogs();
  EXPECT_NE(logs.find("Login Accepted"), std::string::npos);
  EXPECT_EQ(logs.find("s3cret-Pw"), std::string::npos);
  EXPECT_TRUE(FilesContaining(DataFolder(), "s3cret-Pw").empty());
}

TEST_F(LoginSequenceTest, ShutdownWritesTheConfigurationThenStopsTheServicesAndSetsTheFlag) {
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddRows("trader7", {{"AppTestSymbol", "MSFT"}});
  uint16_t port = server.Start(0);
  auto config = app_->CreateUserConfig("trader7");
  ConfigValueAtomic<std::string> symbol(config.get(), 0x04, "AppTestSymbol", "AAPL", true, true, false);
  config->Register(&symbol);
  ASSERT_TRUE(LogIn(port, "trader7", "pw")) << text_;

  size_t orders = 3, positions = 2;
  app_->orderCount = [&] { return orders; };
  app_->positionCount = [&] { return positions; };
  EXPECT_FALSE(Application::IsShuttingDown());
  app_->Shutdown("Test exit", false);
  EXPECT_TRUE(Application::IsShuttingDown());
  EXPECT_EQ(app_->ShutdownSteps(),
            (std::vector<std::string>{"RestoreCategories", "ReplayPendingRows", "WriteSnapshot", "StopSorter", "StopServices",
                                      "DetachAlerter", "ShuttingDown"}));
  std::string snapshot = ReadFile(config->SnapshotPath());
  EXPECT_EQ(snapshot.rfind("Config Snapshot 1", 0), 0u);
  EXPECT_NE(snapshot.find("AppTestSymbol|MSFT"), std::string::npos);
  for (const ServiceHold& s : Service::AllServices()) EXPECT_FALSE(s->Impl()->reconnect.load()) << s->ServiceName();
  std::string logs = AllLogs();
  EXPECT_NE(logs.find("Shutdown Test exit, orders: 3, positions: 2"), std::string::npos);
  EXPECT_LT(logs.find("orders: 3"), logs.find("Services stopped"));
  // A second call changes nothing.
  app_->Shutdown("again", false);
  EXPECT_EQ(AllLogs().find("again"), std::string::npos);
}

TEST_F(LoginSequenceTest, FailedLoginsEndWithAClearTextAndLoseNothing) {
  // A snapshot from an earlier session must survive a failed login.
  auto seedSnapshot = [&](const std::string& user) {
    std::ofstream(DataFolder() / (user + ".nbc")) << "Config Snapshot 1\nkept\n";
  };

  {  // wrong password
    nbsim::ConfigServer server;
    server.AddUser("trader7", "right");
    uint16_t port = server.Start(0);
    seedSnapshot("trader7");
    EXPECT_FALSE(LogIn(port, "trader7", "wrong-pass"));
    EXPECT_NE(text_.find("Login refused"), std::string::npos) << text_;
  }
  app_->Shutdown("Login failed", false);
  EXPECT_EQ(app_->ShutdownSteps(), (std::vector<std::string>{"StopSorter", "StopServices", "DetachAlerter", "ShuttingDown"}));
  EXPECT_EQ(ReadFile(DataFolder() / "trader7.nbc"), "Config Snapshot 1\nkept\n");
  EXPECT_TRUE(FilesContaining(DataFolder(), "wrong-pass").empty());
  EXPECT_FALSE(app_->ServicesCreated());
}

TEST_F(LoginSequenceTest, TheExecutorLogonTakesThePasswordThatLoggedIn) {
  nbsim::ConfigServer server;
  server.AddUser("trader7", "right");
  server.AddLink("trader7", "trader7", 1, "Desk", 0, "trader7");
  uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  EXPECT_FALSE(LogIn(port, "trader7", "wrong-pass"));
  ended_ = false;
  ASSERT_TRUE(LogIn(port, "trader7", "right")) << text_;
  Account* account = app_->FindAccount("trader7");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->logonPassword, "right");
  ASSERT_NE(account->currentLink, nullptr);
  EXPECT_EQ(account->currentLink->logonAccount->logonPassword, "right");
}

TEST_F(LoginSequenceTest, ServerDownFailsTheLogin) {
  EXPECT_FALSE(LogIn(nbsim::RefusingPort(), "trader7", "pw"));
  EXPECT_NE(text_.find("Cannot reach the configuration server"), std::string::npos) << text_;
  EXPECT_EQ(login_->GetState(), LoginSequence::State::Failed);
}

// The user's key maps and catalogue wait for the login request; a login that ends before
// sending it sets them up all the same, and a second attempt does not set them up again.
TEST_F(LoginSequenceTest, ALoginEndedBeforeItsRequestStillSetsUpTheUsersKeyMapsOnce) {
  int made = 0;
  app_->userConfigMade = [&](QVConfig&) { ++made; };
  EXPECT_FALSE(LogIn(nbsim::RefusingPort(), "trader7", "pw"));
  ASSERT_NE(app_->CurrentConfig(), nullptr);
  EXPECT_NE(app_->CurrentConfig()->GetKeyMap(1), nullptr);
  EXPECT_EQ(made, 1);
  ended_ = false;
  EXPECT_FALSE(LogIn(nbsim::RefusingPort(), "trader7", "pw"));
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(app_->Impl().pendingConfigs.empty());
}

TEST_F(LoginSequenceTest, ForcedDisconnectOrLossDuringTheLoginFailsIt) {
  struct Case {
    const char* name;
    std::string reply;  // after the login request
    bool reset;
    const char* text;
  } cases[] = {
      {"841 web", configwire::Encode(configwire::kForcedDisconnect, {"other session", "W"}), false,
       "Disconnected by the server: Web Logging In (other session)"},
      {"841 after rows", configwire::Encode(configwire::kLoginReply, {"A", ""}) +
                             configwire::Encode(configwire::kRow, {"DefaultSymbol", "IBM"}) +
                             configwire::Encode(configwire::kForcedDisconnect, {"", "D"}),
       false, "Disconnected by the server: Another Device Logging In"},
      {"closed", configwire::Encode(configwire::kLoginReply, {"A", ""}), true,
       "The configuration server closed the connection during login"},
      // The end of the tree completes nothing before an accepted login; rows before it are not applied.
      {"810 without 805", configwire::Encode(configwire::kRow, {"DefaultSymbol", "IBM"}) +
                              configwire::Encode(configwire::kEnd, {}),
       false, "The configuration server ended the tree without accepting the login"},
      {"refused, then the tree", configwire::Encode(configwire::kLoginReply, {"R", "no"}) +
                                     configwire::Encode(configwire::kEnd, {}),
       false, "Login refused: no"},
      // This side drops a connection whose framing is broken, and says so.
      {"no terminator", std::string(4u << 20, 'x'), false,
       "Nimbrel closed the connection to the configuration server during login: receive buffer full without a "
       "complete message"},
  };
  for (const Case& c : cases) {
    ended_ = false;
    nbsim::LoopbackServer server;
    login_ = std::make_unique<LoginSequence>(*app_, [this](bool ok, const std::string& text) {
      ended_ = true;
      ok_ = ok;
      text_ = text;
    });
    login_->Start("127.0.0.1", server.Port(), false, "trader7", "pw-" + std::string(c.name));
    ASSERT_TRUE(server.WaitForConnections(1)) << c.name;
    ASSERT_TRUE(PumpUntil([&] { return server.Received().find("LI|trader7|") != std::string::npos; })) << c.name;
    // The client may drop the connection before a reply it refuses has all been written.
    const bool sent = server.Send(c.reply);
    if (c.reply.size() < (1u << 20)) {
      ASSERT_TRUE(sent) << c.name;
    }
    if (c.reset) server.Reset();
    ASSERT_TRUE(PumpUntil([&] { return ended_; })) << c.name;
    EXPECT_FALSE(ok_) << c.name;
    EXPECT_EQ(text_, c.text) << c.name;
    EXPECT_FALSE(app_->IsLoggedIn()) << c.name;
    PumpPending();
  }
}

TEST_F(LoginSequenceTest, ALoginThatIsNeverAnsweredTimesOut) {
  EXPECT_EQ(app_->Settings().loginTimeout, 30000);
  nbsim::LoopbackServer server;
  std::vector<std::pair<std::function<void()>, int64_t>> timers;
  login_ = std::make_unique<LoginSequence>(*app_, [this](bool ok, const std::string& text) {
    ended_ = true;
    ok_ = ok;
    text_ = text;
  });
  login_->SetTimer([&](std::function<void()> fire, int64_t delay) { timers.emplace_back(std::move(fire), delay); });
  login_->Start("127.0.0.1", server.Port(), false, "trader7", "pw");
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].second, 30 * 10'000'000LL);
  ASSERT_TRUE(server.WaitForConnections(1));
  ASSERT_TRUE(PumpUntil([&] { return server.Received().find("LI|trader7|") != std::string::npos; }));
  PumpPending();
  EXPECT_FALSE(ended_);
  timers[0].first();  // the server stayed silent past the time-out
  ASSERT_TRUE(ended_);
  EXPECT_FALSE(ok_);
  EXPECT_EQ(text_, "Login timed out after 30 s waiting for the login reply from 127.0.0.1:" +
                       std::to_string(server.Port()));
  EXPECT_NE(AllLogs().find("Failed: Login timed out after 30 s"), std::string::npos);
  EXPECT_TRUE(server.WaitForClientClose());
  // A time-out that fires after the login ended, or after the sequence is gone, does nothing.
  ended_ = false;
  timers[0].first();
  EXPECT_FALSE(ended_);
  login_.reset();
  timers[0].first();
}

// A server that accepts the login and then keeps sending rows no value takes: the login fails
// at its bound on rows and bytes instead of holding every row until memory runs out.
TEST_F(LoginSequenceTest, ATreeThatNeverEndsFailsTheLoginAtItsRowBound) {
  const std::string bound = "The configuration server sent more than 200000 rows or 32 MiB during login";
  struct Case {
    const char* name;
    size_t fieldBytes;
    size_t rows;  // a little past the bound; then the server goes quiet, the tree unended
  } cases[] = {
      {"many small rows", 8, LoginSequence::kMaxRows + 2000},
      {"large rows", 64 * 1024, LoginSequence::kMaxRowBytes / (64 * 1024) + 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ended_ = false;
    nbsim::LoopbackServer server;
    login_ = std::make_unique<LoginSequence>(*app_, [this](bool ok, const std::string& text) {
      ended_ = true;
      ok_ = ok;
      text_ = text;
    });
    login_->Start("127.0.0.1", server.Port(), false, "trader7", "pw");
    ASSERT_TRUE(server.WaitForConnections(1));
    ASSERT_TRUE(PumpUntil([&] { return server.Received().find("LI|trader7|") != std::string::npos; }));
    ASSERT_TRUE(server.Send(configwire::Encode(configwire::kLoginReply, {"A", ""})));
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
      const std::string value(c.fieldBytes, 'x');
      std::string batch;
      for (size_t sent = 0; sent < c.rows && !stop;) {
        batch.clear();
        for (int k = 0; k < 500 && sent < c.rows; ++k, ++sent)
          configwire::AppendEncoded(batch, configwire::kRow, {"Unplaced" + std::to_string(sent), value});
        if (!server.Send(batch)) return;  // the client closed the connection
      }
    });
    const bool ended = PumpUntil([&] { return ended_; });
    stop = true;
    feeder.join();
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ok_);
    EXPECT_EQ(text_, bound);
    EXPECT_NE(AllLogs().find("Failed: " + bound), std::string::npos);
    EXPECT_FALSE(app_->IsLoggedIn());
    EXPECT_TRUE(server.WaitForClientClose());
    login_.reset();
    PumpPending();
  }
}

// The running program's own timer ends a login whose tree stops short of its end.
TEST_F(LoginSequenceTest, ATreeThatStopsShortFailsAtTheLoginTimeOutOfTheSettings) {
  app_->GetLogSession().Drain();
  app_.reset();
  nbbusiness::StartupSettings settings;
  settings.loginTimeout = 1500;
  app_ = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  nbsim::LoopbackServer server;
  login_ = std::make_unique<LoginSequence>(*app_, [this](bool ok, const std::string& text) {
    ended_ = true;
    ok_ = ok;
    text_ = text;
  });
  login_->Start("127.0.0.1", server.Port(), false, "trader7", "pw");
  ASSERT_TRUE(server.WaitForConnections(1));
  ASSERT_TRUE(PumpUntil([&] { return server.Received().find("LI|trader7|") != std::string::npos; }));
  ASSERT_TRUE(server.Send(configwire::Encode(configwire::kLoginReply, {"A", ""}) +
                          configwire::Encode(configwire::kRow, {"DefaultSymbol", "IBM"})));
  ASSERT_TRUE(PumpUntil([&] { return ended_; }));
  EXPECT_FALSE(ok_);
  EXPECT_EQ(text_, "Login timed out after 1500 ms waiting for the configuration tree from 127.0.0.1:" +
                       std::to_string(server.Port()));
  EXPECT_TRUE(server.WaitForClientClose());
}

TEST_F(LoginSequenceTest, LoginCarriesTheExecutorLinksWhenThereAreAny) {
  app_->Links().AddLink("ACC1", {"link-a", 7, 8, ""});
  app_->Links().AddLink("ACC2", {"link-b", -1, 65536, ""});
  nbsim::LoopbackServer server;
  login_ = std::make_unique<LoginSequence>(*app_, [this](bool, const std::string&) { ended_ = true; });
  login_->Start("127.0.0.1", server.Port(), false, "trader7", "pw");
  ASSERT_TRUE(server.WaitForConnections(1));
  ASSERT_TRUE(PumpUntil([&] { return server.Received().find('@') != std::string::npos; }));
  ConfigRow fields;
  std::string received = server.Received();
  ASSERT_TRUE(configwire::Decode(std::string_view(received).substr(0, received.find('@')), fields));
  ASSERT_GE(fields.size(), 6u);
  EXPECT_EQ(fields[0], "L2");
  EXPECT_EQ(fields[1], "trader7");
  std::vector<std::string> tail(fields.end() - 5, fields.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"2", "7", "8", "-1", "65536"}));
  EXPECT_EQ(app_->FindById(-1), "link-b");
  EXPECT_EQ(app_->FindById(99), "");
}

TEST_F(LoginSequenceTest, TheLoginReplysLinksReachTheLinkManagerAndTheAccount) {
  nbsim::ConfigServer server;
  server.AddUser("trader7", "pw");
  server.AddLink("trader7", "trader7", 1, "Desk", 0, "trader7");
  server.AddLink("trader7", "trader7", 2, "Desk 2", 5, "");
  server.AddLink("trader7", "ELSEWHERE", 3, "Other", 0, "trader7");  // an account this login has not
  uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  ASSERT_TRUE(LogIn(port, "trader7", "pw")) << text_;
  const auto& links = app_->Links().LinksOf("trader7");
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[1].name, "Desk 2");
  EXPECT_EQ(links[1].second, 5);
  EXPECT_EQ(app_->FindById(3), "Other");
  // Multi-link mode (the default): the account keeps each link under its number.
  Account* account = app_->FindAccount("trader7");
  ASSERT_NE(account, nullptr);
  ASSERT_EQ(account->linksById.size(), 2u);
  EXPECT_EQ(account->linksById.at(2)->name, "Desk 2");
  EXPECT_EQ(account->linksById.at(2)->linkValue, 5);
  EXPECT_EQ(account->linksById.at(1)->logonAccount, account);
  EXPECT_EQ(account->currentLink, account->linksById.at(1).get());
  // A repeated link replaces its entry rather than doubling it.
  app_->Links().AddLink("trader7", {"Desk", 1, 0, "trader7"});
  EXPECT_EQ(app_->Links().LoginLinks().size(), 3u);
}

TEST_F(LoginSequenceTest, TheVpnFailureEndsTheLoginWithItsText) {
  app_->useVpn = true;
  EXPECT_FALSE(LogIn(nbsim::RefusingPort(), "trader7", "pw"));
  EXPECT_EQ(text_.rfind("VPN Connection Error: ", 0), 0u) << text_;
  EXPECT_FALSE(app_->HasVPNSession());
  EXPECT_NE(AllLogs().find("VPN CONNECTION ERROR"), std::string::npos);
}

}  // namespace
