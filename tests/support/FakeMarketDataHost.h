#pragma once
// A market data host for tests: each answer comes from the function set for it, and is that of
// a run without the application (no service, no rights, no log, no account, no symbol data,
// no security master) while it is unset. Handed to quotes, books, groups and windows through
// their constructors; its quote registries are its own (Quotes()), gone with it.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#include "Business/marketdata/MarketDataHost.h"

namespace nbtest {

class FakeMarketDataHost final : public nbmarketdata::MarketDataHost {
 public:
  FakeMarketDataHost() = default;
  FakeMarketDataHost(const FakeMarketDataHost&) = delete;
  FakeMarketDataHost& operator=(const FakeMarketDataHost&) = delete;

  std::function<std::shared_ptr<nbquotes::ServiceQuote>()> quoteService;
  std::function<bool()> shuttingDown;
  std::function<std::shared_ptr<void>(const std::string& symbol, SymDataCallback done)> symDataRequest;
  std::function<bool(const std::string& right)> hasRight;
  std::function<bool()> canonicalWithoutBook;
  std::function<std::set<std::string>()> listedDirectBooks;
  std::function<DepthTable()> directBookDepths;
  std::function<int32_t()> dumpDepth;
  std::function<void(const std::string& category, const std::string& text)> appLog;
  std::function<void(const std::string& text, uint32_t messageClass)> postMessageLine;
  std::function<void(const std::string& log, const std::string& text)> appDebugLog;
  std::function<int32_t(const std::unordered_map<std::string, int32_t>&)> currentAccountIndex;
  std::function<std::string()> marginGroup;
  // The account the windows follow; none unset.
  const nbaccounts::Account* followedAccount = nullptr;
  // The trader's configuration the rows read; none unset.
  nbconfig::QVConfig* userConfig = nullptr;
  std::optional<std::thread::id> userInterfaceThread;
  // The security master the quotes ask (none: every symbol permitted, none NYSE-listed).
  nbmarketdata::QuoteSecurityMaster* securityMaster = nullptr;

  std::shared_ptr<nbquotes::ServiceQuote> QuoteService() override { return quoteService ? quoteService() : nullptr; }
  bool ShuttingDown() override { return shuttingDown && shuttingDown(); }
  std::shared_ptr<void> RequestSymData(const std::string& symbol, SymDataCallback done) override {
    return symDataRequest ? symDataRequest(symbol, std::move(done)) : nullptr;
  }
  bool HasRight(const std::string& right) override { return hasRight && hasRight(right); }
  bool CanonicalWithoutBook() override { return canonicalWithoutBook && canonicalWithoutBook(); }
  std::set<std::string> ListedDirectBooks() override { return listedDirectBooks ? listedDirectBooks() : std::set<std::string>(); }
  DepthTable DirectBookDepths() override { return directBookDepths ? directBookDepths() : DepthTable(); }
  int32_t DumpDepth() override { return dumpDepth ? dumpDepth() : 6; }
  void AppLog(const std::string& category, const std::string& text) override {
    if (appLog) appLog(category, text);
  }
  void PostMessageLine(const std::string& text, uint32_t messageClass) override {
    if (postMessageLine) postMessageLine(text, messageClass);
  }
  void AppDebugLog(const std::string& log, const std::string& text) override {
    if (appDebugLog) appDebugLog(log, text);
  }
  int32_t CurrentAccountIndex(const std::unordered_map<std::string, int32_t>& byAccount) override {
    return currentAccountIndex ? currentAccountIndex(byAccount) : -1;
  }
  std::string MarginGroup() override { return marginGroup ? marginGroup() : std::string(); }
  const nbaccounts::Account* FollowedAccount() override { return followedAccount; }
  nbconfig::QVConfig* UserConfig() override { return userConfig; }
  std::optional<std::thread::id> UserInterfaceThread() override { return userInterfaceThread; }
  nbmarketdata::QuoteSecurityMaster& SecurityMaster() override { return securityMaster ? *securityMaster : none_; }
  // Its own registries, gone with it.
  nbmarketdata::QuoteRegistry& Quotes() override { return quotes_; }

 private:
  nbmarketdata::QuoteSecurityMaster none_;
  nbmarketdata::QuoteRegistry quotes_{*this};
};

}  // namespace nbtest
