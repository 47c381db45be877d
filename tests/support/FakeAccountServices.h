#pragma once
// The accounts' services for tests: each answer goes to the function set for it, and while it
// is unset to the services handed before (the application's, or the default ones without an
// application). Handed to the accounts from its making to its end; the services handed before
// come back after.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Business/accounts/Account.h"

namespace nbtest {

class FakeAccountServices final : public nbaccounts::AccountServices {
 public:
  FakeAccountServices() : before_(nbaccounts::Account::SetServices(this)) {}
  ~FakeAccountServices() { nbaccounts::Account::SetServices(before_); }
  FakeAccountServices(const FakeAccountServices&) = delete;
  FakeAccountServices& operator=(const FakeAccountServices&) = delete;

  std::function<void(const std::string& category, const std::string& text)> log;
  std::function<void(const std::string& category, const std::string& text)> debugLog;
  std::function<std::shared_ptr<nbbusiness::LogFile>(const std::string& name, const std::filesystem::path& path)> logFile;
  std::function<bool()> nightTradingAllowed;
  std::function<std::pair<int64_t, int64_t>()> sessionTimes;
  std::function<char()> marketStatus;
  std::function<std::string(const std::string& market)> liquidityText;
  std::function<int64_t(bool previous)> tradingDayTime;
  std::function<void(int64_t value)> tradingDayValue;
  std::function<nbconfig::QVConfig*()> userConfig;
  std::function<bool()> stopping;

  void Log(const std::string& category, const std::string& text) override {
    if (log)
      log(category, text);
    else
      Before().Log(category, text);
  }
  void DebugLog(const std::string& category, const std::string& text) override {
    if (debugLog)
      debugLog(category, text);
    else
      Before().DebugLog(category, text);
  }
  std::shared_ptr<nbbusiness::LogFile> LogFileFor(const std::string& name, const std::filesystem::path& path) override {
    return logFile ? logFile(name, path) : Before().LogFileFor(name, path);
  }
  bool NightTradingAllowed() override { return nightTradingAllowed ? nightTradingAllowed() : Before().NightTradingAllowed(); }
  std::optional<std::pair<int64_t, int64_t>> SessionTimes() override {
    return sessionTimes ? std::optional(sessionTimes()) : Before().SessionTimes();
  }
  std::optional<char> MarketStatus() override {
    return marketStatus ? std::optional(marketStatus()) : Before().MarketStatus();
  }
  std::string LiquidityText(const std::string& market) override {
    return liquidityText ? liquidityText(market) : Before().LiquidityText(market);
  }
  int64_t TradingDayTime(bool previous) override {
    return tradingDayTime ? tradingDayTime(previous) : Before().TradingDayTime(previous);
  }
  void TradingDayValue(int64_t value) override {
    if (tradingDayValue)
      tradingDayValue(value);
    else
      Before().TradingDayValue(value);
  }
  nbconfig::QVConfig* UserConfig() override { return userConfig ? userConfig() : Before().UserConfig(); }
  bool Stopping() override { return stopping ? stopping() : Before().Stopping(); }

 private:
  nbaccounts::AccountServices& Before() const { return before_ ? *before_ : nbaccounts::DefaultAccountServices(); }

  nbaccounts::AccountServices* before_;
};

}  // namespace nbtest
