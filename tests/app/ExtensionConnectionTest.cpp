// What a started extension learns of the connection from the running program: a secured
// configuration link or a VPN is a wide-area connection (not direct) unless the trader has the
// right to ignore it, and only then do the lower wide-area symbol limits hold.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/NBExtension.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbconfig::QVConfig;
using nbextensions::ApiApplication;
using nbextensions::ExtensionSettings;
using nbextensions::NBExtension;

namespace {

using namespace apptest;

class Quiet final : public NimbrelTrader::N_Observer {
 public:
  void N_OnMessage(const NimbrelTrader::N_Message*) override {}
};

struct Connection {
  bool configSsl;
  bool vpn;
  bool ignoreWan;
  bool direct;
};

class ExtensionConnectionTest : public AppFixture, public ::testing::WithParamInterface<Connection> {};

// Symbols "P0".."P<n-1>" with an observer of the kind; how many were taken.
template <class Subscribe>
int Taken(ApiApplication& api, NimbrelTrader::N_Observer& observer, const std::string& prefix, int n, Subscribe subscribe,
          int32_t (ApiApplication::*count)(const char*)) {
  int taken = 0;
  for (int i = 0; i < n; ++i) {
    const std::string symbol = prefix + std::to_string(i);
    subscribe(symbol.c_str(), &observer);
    taken += (api.*count)(symbol.c_str()) == 1;
  }
  return taken;
}

TEST_P(ExtensionConnectionTest, TheWideAreaFlagAndItsLimitsComeFromTheProgram) {
  const Connection c = GetParam();
  StartupSettings startup;
  startup.configServerSsl = c.configSsl;
  auto app = std::make_unique<Application>(startup, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app->SetUser("wan7", "Wan-Pw-7");
  std::shared_ptr<QVConfig> config = app->CreateUserConfig("wan7");
  ASSERT_EQ(app->CurrentConfig(), config.get());
  config->Settings().VPN.value = c.vpn;
  config->Rights().UserRightsIgnoreWan.value = c.ignoreWan;
  {
    ExtensionSettings settings = ExtensionSettings::FromApplication(*app);
    EXPECT_EQ(settings.wan, !c.direct);
    std::shared_ptr<NBExtension> extension =
        NBExtension::Create("/none/wan.so", "wan", DataFolder().string(), std::move(settings));
    ASSERT_NE(extension, nullptr);
    auto api = std::make_unique<ApiApplication>(*extension);
    EXPECT_EQ(api->N_IsDirectConnection(), c.direct);

    // "GrayBoxL1Limit" 1500 and "GrayBoxL2Limit" 50 on a wide-area link; no such limit on a
    // direct one. Index symbols are counted at level 1 without reaching the quote service.
    Quiet observer;
    NimbrelTrader::N_ObserverImpl* impl = api->N_CreateObserver(&observer);
    ASSERT_NE(impl, nullptr);
    ApiApplication* a = api.get();
    const int level1 = Taken(
        *a, observer, ".I", 1501, [a](const char* s, NimbrelTrader::N_Observer* o) { a->N_SubscribeToLevel1(s, o); },
        &ApiApplication::N_GetLevel1ObserverCount);
    const int level2 = Taken(
        *a, observer, "T", 51, [a](const char* s, NimbrelTrader::N_Observer* o) { a->N_SubscribeToTrades(s, o); },
        &ApiApplication::N_GetTradesObserverCount);
    EXPECT_EQ(level1, c.direct ? 1501 : 1500);
    EXPECT_EQ(level2, c.direct ? 51 : 50);
    if (!c.direct) {
      // A symbol already in use is still taken at the wide-area limit.
      a->N_SubscribeToTrades("T0", &observer);
      EXPECT_EQ(a->N_GetTradesObserverCount("T0"), 1);
    }
    for (int i = 0; i < 1501; ++i) a->N_UnsubscribeFromLevel1((".I" + std::to_string(i)).c_str(), &observer);
    for (int i = 0; i < 51; ++i) a->N_UnsubscribeFromTrades(("T" + std::to_string(i)).c_str(), &observer);
    api->N_DeleteObserver(impl);
    api.reset();
    extension.reset();
  }
  PumpPending();
  config.reset();
  app->GetLogSession().Drain();
  app.reset();
}

INSTANTIATE_TEST_SUITE_P(Links, ExtensionConnectionTest,
                         ::testing::Values(Connection{false, false, false, true}, Connection{true, false, false, false},
                                           Connection{false, true, false, false}, Connection{true, true, true, true}));

}  // namespace
