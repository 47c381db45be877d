// The application core runs QVConfig::Init on the trader's configuration: the catalogue and the
// default keys are there before any stored table; the account selection commands step through
// the accounts ordered by id, wrapping at both ends.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "commands/CommandEnvironment.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;

using nbconfig::QVConfigCommandsLink;
using nbconfig::QVKeyStroke;
using nbcommands::CommandEnvironment;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace {

using namespace apptest;

class CatalogueStartup : public AppFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void TearDown() override {
    QVConfigCommandsLink::SetFactory(nullptr);
    AppFixture::TearDown();
  }
};

TEST_F(CatalogueStartup, TheTradersConfigurationStartsWithTheCatalogueAndTheAccountsStep) {
  RegisterCommandsLibrary();
  Application app(StartupSettings{}, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  auto config = app.CreateUserConfig("trader");
  auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(section->CatalogueBuilt());
  EXPECT_EQ(config->GetKeyMap(1)->Find(QVKeyStroke::Of(27, 0))->Name(), "CancelAll-Esc");
  EXPECT_EQ(config->MappableKeys().size(), 490u);

  Account* b = app.AddAccount("B2", "second").get();
  Account* a = app.AddAccount("A1", "first").get();
  Account* c = app.AddAccount("C3", "third").get();
  Account* trader = app.FindAccount("trader");
  // The steps act on the accounts of the session their manager was made with.
  nbtest::TestCommandManager sessionCommands(app);
  CommandEnvironment env;
  env.SetManager(&sessionCommands.Manager());
  auto step = [&](const char* name) {
    section->FindCommand(name)->Run(env);
    return app.SelectedAccount();
  };
  // None selected: the default account, which is not listed, stays.
  EXPECT_EQ(step("SelectNextAccount"), nullptr);
  app.SelectAccount(a);
  EXPECT_EQ(step("SelectNextAccount"), b);
  EXPECT_EQ(step("SelectNextAccount"), c);
  EXPECT_EQ(step("SelectNextAccount"), trader) << "ids ordered as text: A1, B2, C3, trader";
  EXPECT_EQ(step("SelectNextAccount"), a) << "after the last comes the first";
  EXPECT_EQ(step("SelectPrevAccount"), trader) << "before the first comes the last";
  EXPECT_EQ(step("SelectPrevAccount"), c);
  config.reset();
}

}  // namespace
