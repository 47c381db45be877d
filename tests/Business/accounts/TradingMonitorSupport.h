/*
 * Builds the state a trading monitor looks at and records what it shows, so that tests can compare
 * plain strings and order flags. The fixture replaces the monitor's shared hooks in SetUp and puts
 * the saved connection and clock functions back in TearDown. A test makes an account with Live,
 * adds positions with Hold and orders with Working, changes a value through T and flushes the
 * account's configuration. It then reads the frame's lists or the orders' cancel fields.
 */
#pragma once
// Accounts with a trading monitor on the test thread: a current user configuration for the
// rights, the configuration session's state, a recording main frame, live accounts (initial
// state in, write access held), positions and working orders.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "HandedUserConfig.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"

namespace tmtest {

using namespace accttest;

class RecordingFrame : public nbaccounts::TradingFrame {
 public:
  void ShowTimedMessage(const std::string& text, int32_t seconds) override {
    timed.push_back(text + "|" + std::to_string(seconds));
  }
  void PostMessageLine(const std::string& text, uint32_t lineClass) override {
    lines.push_back(text + "|" + std::to_string(lineClass));
  }
  // Category and text are joined without a separator, so a test checks the category as a prefix.
  void DebugLog(const std::string& category, const std::string& text) override { debug.push_back(category + text); }
  std::vector<std::string> timed, lines, debug;
};

// 2026-01-15 09:30:00 Eastern (14:30 UTC), in 100-ns ticks since 1970.
inline constexpr int64_t kOpeningBell = 17684874000000000;

class MonitorFixture : public AccountFixture {
 protected:
  // Done in the constructor so that it is in place before SetUp runs and before a test makes an
  // account.
  MonitorFixture() { openTradingLevels = false; }
  void SetUp() override {
    AccountFixture::SetUp();
    user_ = std::make_unique<HandedUserConfig>(accountServices);
    // Saved before they are replaced: the new functions capture this fixture and must not stay
    // installed after it is gone.
    savedConnected_ = nbaccounts::TradingMonitor::ConfigConnected();
    savedClock_ = nbaccounts::TradingMonitor::Clock();
    nbaccounts::TradingMonitor::ConfigConnected() = [this] { return connected; };
    nbaccounts::TradingMonitor::Clock() = [this] { return now; };
    nbaccounts::TradingMonitor::Frame() = &frame;
    nbaccounts::TradingMonitor::LastSeen() = {};  // each test starts as a fresh process
    accountServices.marketStatus = [this] { return status; };
  }
  void TearDown() override {
    nbaccounts::TradingMonitor::Frame() = nullptr;
    nbaccounts::TradingMonitor::Clock() = savedClock_;
    nbaccounts::TradingMonitor::ConfigConnected() = savedConnected_;
    AccountFixture::TearDown();
    // Released after the base teardown, so the user configuration still exists while that runs.
    user_.reset();
  }
  nbconfig::QVConfigRights& Rights() { return user_->Rights(); }
  static nbconfig::QVConfigTrading& T(nbaccounts::Account& a) { return a.config->Trading(); }

  // An account whose initial state has come and whose link holds the write access.
  nbaccounts::Account& Live(const std::string& name = "ACCT") {
    nbaccounts::Account& a = Make();
    a.OpenLog(name, 1, "pw", "", "", 0, nullptr);
    a.CurrentLink()->writeAccess = 2;
    a.initialized = true;
    return a;
  }
  // Sets the share count only; a test that needs a position value writes it itself.
  static std::shared_ptr<nbaccounts::Position> Hold(nbaccounts::Account& a, const std::shared_ptr<const nborders::SymData>& data, int32_t shares) {
    bool created = false;
    auto p = a.GetOrCreatePosition(data, &created)->second;
    p->shares = shares;
    return p;
  }
  static std::shared_ptr<nborders::SymData> OptionData(const std::string& symbol, const std::string& underlier,
                                             int32_t multiplier = 100) {
    auto d = std::make_shared<nborders::SymData>();
    d->symbol = symbol;
    d->marginPercent = 100;
    auto o = std::make_shared<nborders::OptionInfo>();
    o->symbol = symbol;
    o->underlierSymbol = underlier;
    o->contractMultiplier = multiplier;
    auto root = std::make_shared<nborders::RootInfo>();
    root->underlying = underlier;
    o->root = root;
    d->option = o;
    return d;
  }
  // The projected position is the caller's figure, not worked out here: with 100 held, a sell of
  // 300 is passed as -200. Keys count up from 1 across all accounts of a test, so no two orders
  // made here share one.
  std::shared_ptr<nborders::Order> Working(nbaccounts::Account& a, const std::shared_ptr<const nborders::SymData>& data, char side, int32_t shares,
                                 double price, int32_t projected) {
    nborders::OrderArgs args;
    args.account = &a;
    args.key = ++key_;
    args.symbol = data->symbol;
    args.symData = data;
    args.shares = shares;
    args.price = price;
    args.side = side;
    args.projectedPosition = projected;
    return FileWorking(a, args);
  }

  std::unique_ptr<nbconfig::QVConfig> user_;
  RecordingFrame frame;
  // The hooks read this, the time and the status at each call, so a test can change them midway.
  bool connected = true;
  int64_t now = kOpeningBell;
  char status = 'F';
  int32_t key_ = 0;
  std::function<bool()> savedConnected_;
  std::function<int64_t()> savedClock_;
};

}  // namespace tmtest
