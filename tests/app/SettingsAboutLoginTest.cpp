// The About page's services list after a login against the simulated configuration server:
// the live connection shows with its host, port and transport kind.
#include <gtest/gtest.h>

#include "AppLoginFixture.h"
#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "sim/ConfigServer.h"
#include "ui/settings/QVFormAbout.h"

using nbconfig::QVConfig;

using nbui::settings::AboutFacts;
using nbui::settings::AboutService;
using nbui::settings::QVFormAbout;
using nbbusiness::Application;

namespace {

using namespace apptest;

constexpr const char* kAboutUser = "about";
constexpr const char* kAboutPassword = "About-Pw-3";

class AboutLogin : public ConfigLoginFixture {};

TEST_F(AboutLogin, ServicesListShowsTheLiveConfigurationConnection) {
  nbsim::ConfigServer server;
  ASSERT_TRUE(server.LoadSeedText(SeedText(kAboutUser, kAboutPassword)));
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  ASSERT_TRUE(LogIn(port, kAboutUser, kAboutPassword));
  PumpPending();

  const AboutFacts facts = AboutFacts::Gather(QVConfig::current, app_.get());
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
