#pragma once
// An application for the tests of window models: the "trader" user's configuration and the
// first account the application made, let go once the queue has run and before the
// application fixture tears down. Derived fixtures call SetUp first and TearDown last.
#include <memory>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "config/QVConfig.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace nbtest {

class TraderAppFixture : public apptest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    app = std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    config = app->CreateUserConfig("trader");
    account = app->Accounts().begin()->second;
  }
  void TearDown() override {
    PumpPending();
    account.reset();
    config.reset();
    app.reset();
    AppFixture::TearDown();
  }

  std::unique_ptr<nbbusiness::Application> app;
  std::shared_ptr<nbconfig::QVConfig> config;
  std::shared_ptr<nbaccounts::Account> account;
};

}  // namespace nbtest
