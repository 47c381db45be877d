// The About page's services list after a login against the simulated configuration server:
// the live connection shows with its host, port and transport kind.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "config/QVConfig.h"
#include "sim/ConfigServer.h"
#include "ui/settings/QVFormAbout.h"

namespace {

using namespace apptest;

constexpr const char* kAboutUser = "about";
constexpr const char* kAboutPassword = "About-Pw-3";

class AboutLogin : public AppFixture {
 protected:
  void TearDown() override {
    login_.reset();
    config_.reset();
    if (app_) app_->GetLogSession().Drain();
    app_.reset();
    PumpPending();
    AppFixture::TearDown();
  }
  std::unique_ptr<Application> app_;
  std::shared_ptr<QVConfig> config_;
  std::unique_ptr<LoginSequence> login_;
};

TEST_F(AboutLogin, ServicesListShowsTheLiveConfigurationConnection) {
  nbsim::ConfigServer server;
  ASSERT_TRUE(server.LoadSeedText("Config Snapshot 1\n@user|" + std::string(kAboutUser) + "|" +
                                  nbsim::ConfigServer::PasswordHash(kAboutPassword) + "\n"));
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  app_ = std::make_unique<Application>(StartupSettings{}, DataFolder());
  config_ = app_->CreateUserConfig(kAboutUser);
  bool ended = false, ok = false;
  login_ = std::make_unique<LoginSequence>(*app_, [&](bool good, const std::string&) {
    ended = true;
    ok = good;
  });
  login_->Start("127.0.0.1", port, false, kAboutUser, kAboutPassword);
  ASSERT_TRUE(PumpUntil([&] { return ended; }));
  ASSERT_TRUE(ok);
  PumpPending();

  const AboutFacts facts = AboutFacts::Gather();
  EXPECT_EQ(facts.version, Application::GetVersionText());
  const AboutService* live = nullptr;
  for (const auto& s : facts.services)
    if (s.hasTransport && s.connected && s.port == port) live = &s;
  ASSERT_NE(live, nullptr) << "no service connected to the simulated server";
  const auto row = QVFormAbout::ServiceRow(*live, true);
  EXPECT_EQ(row[1], "127.0.0.1");
  EXPECT_EQ(row[2], std::to_string(port));
  EXPECT_EQ(row[4], "Y");
  EXPECT_EQ(row[5], "Stream");
  EXPECT_EQ(row[8], "N");
}

}  // namespace
