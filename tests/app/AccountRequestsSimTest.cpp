// The login's step notices, cancel and TLS connection, the password change and the settings
// copy, against the simulated configuration server over loopback.
#include "Business/AccountRequests.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/ServiceConfig.h"
#include "sim/ConfigServer.h"
#include "sim/peers/LoopbackServer.h"
#include "sim/peers/TestCertificateAuthority.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigSend;
using nbconfig::QVConfig;
using nbconfig::kCatRoutes;
using nbconfig::kCatUser;

using nbnet::Service;
using nbbusiness::AccountRequests;
using nbbusiness::Application;
using nbbusiness::LoginSequence;
using nbbusiness::StartupSettings;

namespace {

using namespace apptest;

class AccountRequestsSimTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  }
  void TearDown() override {
    requests_.reset();
    login_.reset();
    app_->GetLogSession().Drain();
    app_.reset();
    AppFixture::TearDown();
  }

  void StartLogin(uint16_t port, bool secure, const std::string& user, const std::string& password) {
    ended_ = false;
    login_ = std::make_unique<LoginSequence>(*app_, [this](bool ok, const std::string& text) {
      ended_ = true;
      ok_ = ok;
      text_ = text;
    });
    login_->SetStepNotice([this](const std::string& text) { notices_.push_back(text); });
    login_->Start("127.0.0.1", port, secure, user, password);
  }
  bool LogIn(uint16_t port, bool secure, const std::string& user, const std::string& password) {
    StartLogin(port, secure, user, password);
    EXPECT_TRUE(PumpUntil([&] { return ended_; }));
    return ok_;
  }

  // Sends through the requests object and waits for the answer.
  struct Reply {
    bool done = false, accepted = false;
    std::string text;
  };
  AccountRequests::Answer Into(Reply& r) {
    return [&r](bool accepted, const std::string& text) {
      r.done = true;
      r.accepted = accepted;
      r.text = text;
    };
  }

  std::unique_ptr<Application> app_;
  std::unique_ptr<LoginSequence> login_;
  std::unique_ptr<AccountRequests> requests_;
  std::vector<std::string> notices_;
  bool ended_ = false, ok_ = false;
  std::string text_;
};

TEST_F(AccountRequestsSimTest, TheLoginNamesEachStepOnPlainAndTlsConnections) {
  nbsim::TestCertificateAuthority ca;
  TempFolder certs;
  std::ofstream(certs.Path() / "ca.pem") << ca.CertPem();
  ::setenv("SSL_CERT_FILE", (certs.Path() / "ca.pem").c_str(), 1);
  nbsim::IssuedCert cert = ca.Issue({});
  nbsim::ConfigServer server;
  server.AddUser("trader7", "Plain-Pw-71");
  uint16_t port = server.Start(0);
  uint16_t tlsPort = server.StartTls(0, cert.CertPem(), cert.KeyPem());
  ASSERT_NE(tlsPort, 0);
  struct Case {
    bool secure;
    uint16_t port;
    const char* connecting;
  } cases[] = {{false, port, "..."}, {true, tlsPort, " (SSL)..."}};
  for (const Case& c : cases) {
    notices_.clear();
    ASSERT_TRUE(LogIn(c.port, c.secure, "trader7", "Plain-Pw-71")) << text_;
    EXPECT_EQ(notices_, (std::vector<std::string>{"Connecting to 127.0.0.1:" + std::to_string(c.port) + c.connecting,
                                                  "Logging in as trader7...", "Receiving the configuration...",
                                                  "Loading the settings..."}));
    app_->Shutdown("next", false);
    login_.reset();
    app_ = std::make_unique<Application>(StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  }
  ::unsetenv("SSL_CERT_FILE");
  EXPECT_EQ(server.Logins(), 2);
}

TEST_F(AccountRequestsSimTest, CancelStopsAnAttemptAndClosesTheConnection) {
  nbsim::LoopbackServer silent;  // takes the login and never answers
  StartLogin(silent.Port(), false, "trader7", "pw");
  ASSERT_TRUE(PumpUntil([&] { return silent.Received().find("LI|trader7|") != std::string::npos; }));
  PumpPending();
  EXPECT_FALSE(ended_);
  login_->Cancel();
  ASSERT_TRUE(ended_);
  EXPECT_FALSE(ok_);
  EXPECT_EQ(text_, LoginSequence::kCanceledText);
  EXPECT_TRUE(silent.WaitForClientClose());
  EXPECT_FALSE(app_->IsLoggedIn());
  // A second cancel, or one after the end, does nothing.
  ended_ = false;
  login_->Cancel();
  EXPECT_FALSE(ended_);
}

// After a drop the re-login carries the new password and the executor links of the reply.
TEST_F(AccountRequestsSimTest, PasswordChangeByItsAnswers) {
  nbsim::ConfigServer server;
  server.AddUser("trader7", "Old-Pw-7731");
  server.AddLink("trader7", "trader7", 4, "Desk", 9, "");
  uint16_t port = server.Start(0);
  // The reconnection steps run when the test says.
  std::vector<std::function<void()>> steps;
  app_->Impl().SetScheduler([&](Service*, std::function<void()> fn, int64_t) { steps.push_back(std::move(fn)); });
  ASSERT_TRUE(LogIn(port, false, "trader7", "Old-Pw-7731")) << text_;
  requests_ = std::make_unique<AccountRequests>(*app_);
  struct Case {
    const char* name;
    std::string current, next, confirm;
    bool accepted;
    std::string text;
  } cases[] = {
      // Refused here: nothing reaches the server.
      {"mismatch", "Old-Pw-7731", "Mismatch-A1", "Mismatch-B1", false, AccountRequests::kMismatchText},
      {"wrong current", "Not-Mine-88", "Next-Pw-5512", "Next-Pw-5512", false,
       std::string("The current password is not correct\n") + nbsim::ConfigServer::PasswordRules()},
      {"rules", "Old-Pw-7731", "nodigits", "nodigits", false,
       std::string("The new password does not follow the rules\n") + nbsim::ConfigServer::PasswordRules()},
      {"accepted", "Old-Pw-7731", "Next-Pw-5512", "Next-Pw-5512", true, "Password changed"},
  };
  for (const Case& c : cases) {
    Reply r;
    requests_->ChangePassword(c.current, c.next, c.confirm, Into(r));
    ASSERT_TRUE(PumpUntil([&] { return r.done; })) << c.name;
    EXPECT_EQ(r.accepted, c.accepted) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
  }
  EXPECT_EQ(server.PasswordChanges(), 1);
  EXPECT_EQ(app_->CurrentConfig()->PasswordForRestart(), "Next-Pw-5512");

  // A forced drop: the re-login carries the new password, which the server now wants.
  steps.clear();
  server.ForceDisconnect("trader7", "test", "X");
  ASSERT_TRUE(PumpUntil([&] { return app_->GetConfigService().IsConnectionDown(); }));
  for (int i = 0; i < 8 && server.Logins() < 2; ++i) {
    ASSERT_TRUE(PumpUntil([&] { return !steps.empty() || server.Logins() >= 2; }));
    auto pending = std::move(steps);
    steps.clear();
    for (auto& fn : pending) fn();
    PumpPending();
  }
  EXPECT_EQ(server.Logins(), 2);
  // The re-login is the one with links, carrying the numbers the first reply named.
  EXPECT_EQ(server.LastLoginTag(), "L2");
  EXPECT_EQ(server.LastLoginLinks(), (std::vector<std::pair<int32_t, int32_t>>{{4, 9}}));

  // No password of the table is in any file the program wrote.
  app_->GetLogSession().Drain();
  for (const char* secret : {"Old-Pw-7731", "Next-Pw-5512", "Not-Mine-88", "Mismatch-A1", "nodigits"})
    EXPECT_TRUE(FilesContaining(DataFolder(), secret).empty()) << secret;
}

// The copy goes as this login's settings in one checked request: the server writes them only
// with the other trader's password and this login's right to write those settings.
TEST_F(AccountRequestsSimTest, SettingsCopyReachesTheOtherTraderOnlyWithItsPasswordAndTheRight) {
  nbsim::ConfigServer server;
  server.AddUser("trader7", "Mine-Pw-4410");
  server.AddUser("desk2", "Desk-Pw-9034");
  server.AddRows("trader7", {{"SoesAutoCancel", "77"}, {"MMPrefsRevertToSoes", "0"}});
  uint16_t port = server.Start(0);
  ASSERT_TRUE(LogIn(port, false, "trader7", "Mine-Pw-4410")) << text_;
  requests_ = std::make_unique<AccountRequests>(*app_);
  // A change not sent yet goes too: the copy is of the settings as this login holds them.
  QVConfig* config = app_->CurrentConfig();
  ASSERT_NE(config, nullptr);
  config->Settings().MMPrefsRevertToSoes.SetSendMode(ConfigSend::kLater);
  config->Settings().MMPrefsRevertToSoes.Set(true);
  EXPECT_EQ(server.Value("trader7", {"MMPrefsRevertToSoes"}), "0");
  constexpr uint16_t kAll = QVConfig::kCopiedCategories;
  struct Case {
    const char* trader;
    const char* password;
    uint16_t right;  // what trader7 may copy to another trader
    bool accepted;
    const char* text;
  } cases[] = {
      {"desk2", "Wrong-Pw-1", kAll, false, "Invalid trader id or password"},
      {"nobody", "Desk-Pw-9034", kAll, false, "Invalid trader id or password"},
      {"trader7", "Mine-Pw-4410", kAll, false, "The settings cannot be copied to the same trader"},
      {"desk2", "Desk-Pw-9034", kCatUser | kCatRoutes, false, "You are not allowed to copy these settings to desk2"},
      {"desk2", "Desk-Pw-9034", kAll, true, "Settings copied to desk2"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(server.Value("desk2", {"SoesAutoCancel"})) << c.trader;
    server.SetCopyCategories("trader7", c.right);
    Reply r;
    requests_->CopySettings(c.trader, c.password, Into(r));
    ASSERT_TRUE(PumpUntil([&] { return r.done; })) << c.trader;
    EXPECT_EQ(r.accepted, c.accepted) << c.trader;
    EXPECT_EQ(r.text, c.text) << c.trader;
  }
  EXPECT_EQ(server.Value("desk2", {"SoesAutoCancel"}), "77");
  EXPECT_EQ(server.Value("desk2", {"MMPrefsRevertToSoes"}), "1");
  EXPECT_EQ(server.Value("trader7", {"MMPrefsRevertToSoes"}), "0");  // still not sent for trader7
  EXPECT_EQ(server.SettingsCopies(), 1);
  app_->GetLogSession().Drain();
  for (const char* secret : {"Mine-Pw-4410", "Desk-Pw-9034", "Wrong-Pw-1"})
    EXPECT_TRUE(FilesContaining(DataFolder(), secret).empty()) << secret;
}

}  // namespace
