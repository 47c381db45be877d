#pragma once
// The accounts' services for tests, handed to each account a test makes: each answer goes to
// the function set for it, and while it is unset to what a run without the application
// answers (the application log functions, the running application's log session files, no
// night trading, session times, market status, liquidity texts or trading day, the
// process-wide current configuration); the security master is its own fake.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/accounts/Account.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/ServiceQuote.h"
#include "config/QVConfig.h"
#include "runtime/Observable.h"
#include "tests/support/FakeSecurityMaster.h"

namespace nbtest {

class FakeAccountServices final : public nbaccounts::AccountServices {
 public:
  FakeAccountServices() = default;
  FakeAccountServices(const FakeAccountServices&) = delete;
  FakeAccountServices& operator=(const FakeAccountServices&) = delete;

  std::function<void(const std::string& category, const std::string& text)> log;
  std::function<void(const std::string& category, const std::string& text)> debugLog;
  std::function<std::shared_ptr<nbbusiness::LogFile>(const std::string& name, const std::filesystem::path& path)> logFile;
  std::function<bool()> nightTradingAllowed;
  std::function<std::pair<int64_t, int64_t>()> sessionTimes;
  std::function<char()> marketStatus;
  // Open unset.
  std::function<bool()> marketOpen;
  // The accounts' quote subscriptions; unset: at the market data host's quote service, if any.
  std::function<void(nbaccounts::QuoteFeed feed, const std::string& symbol, nbrt::Observer* observer, bool subscribe)>
      subscribeQuotes;
  // Where the session's notifications come from; none unset.
  nbrt::Observable* sessionNotices = nullptr;
  // The device names of link ids; none unset.
  std::function<std::string(int32_t linkId)> deviceOfLink;
  std::function<std::string(const std::string& market)> liquidityText;
  std::function<int64_t(bool previous)> tradingDayTime;
  std::function<void(int64_t value)> tradingDayValue;
  std::function<nbconfig::QVConfig*()> userConfig;
  std::function<bool()> stopping;
  FakeSecurityMaster securityMaster;
  // The portfolio-margin connection the accounts subscribe to; none unset.
  std::shared_ptr<nbaccounts::ServicePortfolioMargin> portfolioMargin;
  // The market data host whose registry the accounts' positions read; the registries' host unset.
  nbmarketdata::MarketDataHost* marketData = nullptr;
  // The session's accounts: one unset; no default account unset.
  std::function<size_t()> accountCount;
  nbaccounts::Account* defaultAccount = nullptr;
  bool closeoutMode = false;  // the key maps' closeout mode
  // The session's account settings the accounts read.
  nbaccounts::AccountEnvironment environment;

  void Log(const std::string& category, const std::string& text) override {
    if (log)
      log(category, text);
    else
      nbbusiness::AppLog(category, text);
  }
  void DebugLog(const std::string& category, const std::string& text) override {
    if (debugLog)
      debugLog(category, text);
    else
      nbbusiness::AppDebugLog(category, text);
  }
  std::shared_ptr<nbbusiness::LogFile> LogFileFor(const std::string& name, const std::filesystem::path& path) override {
    if (logFile) return logFile(name, path);
    nbbusiness::Application* app = nbbusiness::Application::Get();
    return app ? app->GetLogSession().GetLogFile(name, path) : nullptr;
  }
  bool NightTradingAllowed() override { return nightTradingAllowed && nightTradingAllowed(); }
  std::optional<std::pair<int64_t, int64_t>> SessionTimes() override {
    return sessionTimes ? std::optional(sessionTimes()) : std::nullopt;
  }
  std::optional<char> MarketStatus() override {
    return marketStatus ? std::optional(marketStatus()) : std::nullopt;
  }
  bool MarketOpen() override { return !marketOpen || marketOpen(); }
  void SubscribeQuotes(nbaccounts::QuoteFeed feed, const std::string& symbol, nbrt::Observer* observer,
                       bool subscribe) override {
    if (subscribeQuotes) return subscribeQuotes(feed, symbol, observer, subscribe);
    const std::shared_ptr<nbquotes::ServiceQuote> quotes = MarketData().QuoteService();
    if (!quotes) return;
    nbaccounts::SubscribeQuoteFeed(*quotes, feed, symbol, observer, subscribe);
  }
  nbrt::attachment SubscribeToSession(nbrt::Observer* observer) override {
    return sessionNotices ? sessionNotices->AttachReturningAttachment(observer, {nbrt::ObserverSet::kAll})
                          : nbrt::attachment();
  }
  std::string DeviceOfLink(int32_t linkId) override { return deviceOfLink ? deviceOfLink(linkId) : std::string(); }
  std::string LiquidityText(const std::string& market) override {
    return liquidityText ? liquidityText(market) : std::string();
  }
  int64_t TradingDayTime(bool previous) override {
    return tradingDayTime ? tradingDayTime(previous) : 0;
  }
  void TradingDayValue(int64_t value) override {
    if (tradingDayValue) tradingDayValue(value);
  }
  nbconfig::QVConfig* UserConfig() override { return userConfig ? userConfig() : nbconfig::QVConfig::current; }
  bool Stopping() override { return stopping ? stopping() : nbbusiness::Application::IsStopping(); }
  const nborders::SecurityMasterLink& SecurityMaster() override { return securityMaster; }
  std::shared_ptr<nbaccounts::ServicePortfolioMargin> PortfolioMargin() override { return portfolioMargin; }
  nbmarketdata::MarketDataHost& MarketData() override {
    return marketData ? *marketData : nbmarketdata::NoSessionMarketData();
  }
  size_t AccountCount() override { return accountCount ? accountCount() : 1; }
  nbaccounts::Account* DefaultAccount() override { return defaultAccount; }
  bool CloseoutMode() override { return closeoutMode; }
  const nbaccounts::AccountEnvironment& Environment() override { return environment; }
};

// The services of accounts whose test asks nothing of them: every answer unset.
inline FakeAccountServices& PlainAccountServices() {
  static FakeAccountServices services;
  return services;
}

}  // namespace nbtest
