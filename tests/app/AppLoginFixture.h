#pragma once
// Logins of an application against the simulated configuration server on loopback, for the
// wiring and configuration tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/LoginSequence.h"
#include "config/QVConfig.h"
#include "sim/ConfigServer.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace apptest {

// An application's login: the test makes the application in app_, LogIn runs the login to
// its end.
class AppWithLogin : public AppFixture {
 protected:
  // Starts the login and runs the queue until it has ended.
  bool LogIn(uint16_t port, const std::string& user, const std::string& password) {
    login_ = std::make_unique<nbbusiness::LoginSequence>(*app_, [this](bool ok, const std::string& text) {
      ended_ = true;
      ok_ = ok;
      text_ = text;
    });
    login_->Start("127.0.0.1", port, false, user, password);
    EXPECT_TRUE(PumpUntil([&] { return ended_; }));
    return ok_;
  }

  // The application's logs, written out first.
  std::string AllLogs() {
    app_->GetLogSession().Drain();
    std::string all;
    for (auto& e : std::filesystem::directory_iterator(DataFolder()))
      if (e.path().extension() == ".log") all += ReadFile(e.path());
    return all;
  }

  std::unique_ptr<nbbusiness::Application> app_;
  std::unique_ptr<nbbusiness::LoginSequence> login_;
  bool ended_ = false, ok_ = false;
  std::string text_;
};

// An application of the default startup settings, made for each test; its login ends before
// the application goes.
class AppLoginFixture : public AppWithLogin {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    app_ = std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  }
  void TearDown() override {
    login_.reset();
    app_->GetLogSession().Drain();
    app_.reset();
    AppFixture::TearDown();
  }
};

// A user's configuration filled by a login: each login makes the application and the user's
// configuration afresh, and the session ends before the next test.
class ConfigLoginFixture : public AppFixture {
 protected:
  nbtest::TestCommandManager commands_;
  void TearDown() override {
    EndSession();
    AppFixture::TearDown();
  }

  // A server's seed holding the user with the password, then the rows.
  static std::string SeedText(const std::string& user, const std::string& password, const std::string& rows = "") {
    return "Config Snapshot 1\n@user|" + user + "|" + nbsim::ConfigServer::PasswordHash(password) + "\n" + rows;
  }

  // The login, the user's configuration prepared before it starts; true once it succeeded.
  bool LogIn(uint16_t port, const std::string& user, const std::string& password,
             const std::function<void(nbconfig::QVConfig&)>& prepare = {}) {
    app_ = std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings{}, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    config_ = app_->CreateUserConfig(user);
    if (prepare) prepare(*config_);
    bool ended = false, ok = false;
    login_ = std::make_unique<nbbusiness::LoginSequence>(*app_, [&](bool good, const std::string&) {
      ended = true;
      ok = good;
    });
    login_->Start("127.0.0.1", port, false, user, password);
    EXPECT_TRUE(PumpUntil([&] { return ended; }));
    return ok;
  }

  // The login, the configuration and the application let go, in that order.
  void EndSession() {
    login_.reset();
    config_.reset();
    if (app_) app_->GetLogSession().Drain();
    app_.reset();
    PumpPending();
  }

  std::unique_ptr<nbbusiness::Application> app_;
  std::shared_ptr<nbconfig::QVConfig> config_;
  std::unique_ptr<nbbusiness::LoginSequence> login_;
};

}  // namespace apptest
