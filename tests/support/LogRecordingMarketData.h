/*
 * Wraps another market data host: queries and requests go straight through to it, so code under
 * test sees that host's answers and state. AppLog and AppDebugLog stop here instead, each
 * appending to its own public vector, and the inner host gets neither. The vectors only grow and
 * take no lock, so read them when no other thread is logging.
 */
#pragma once
// A market data host that answers as another does (its services, rights and quote registries)
// and keeps the application and debug log lines handed to it, for a test to read.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Business/marketdata/MarketDataHost.h"

namespace nbtest {

class LogRecordingMarketData final : public nbmarketdata::MarketDataHost {
 public:
  explicit LogRecordingMarketData(nbmarketdata::MarketDataHost& inner = nbmarketdata::NoSessionMarketData())
      : inner_(inner) {}
  LogRecordingMarketData(const LogRecordingMarketData&) = delete;
  LogRecordingMarketData& operator=(const LogRecordingMarketData&) = delete;

  std::shared_ptr<nbquotes::ServiceQuote> QuoteService() override { return inner_.QuoteService(); }
  bool ShuttingDown() override { return inner_.ShuttingDown(); }
  // The callback is moved on to the inner host and its handle returned unchanged; nothing of the
  // request is kept here.
  std::shared_ptr<void> RequestSymData(const std::string& symbol, SymDataCallback done) override {
    return inner_.RequestSymData(symbol, std::move(done));
  }
  bool HasRight(const std::string& right) override { return inner_.HasRight(right); }
  bool CanonicalWithoutBook() override { return inner_.CanonicalWithoutBook(); }
  std::set<std::string> ListedDirectBooks() override { return inner_.ListedDirectBooks(); }
  DepthTable DirectBookDepths() override { return inner_.DirectBookDepths(); }
  int32_t DumpDepth() override { return inner_.DumpDepth(); }
  // AppLog("a", "b") leaves the pair ("a", "b") at the end of logLines, and debugLines is
  // untouched.
  void AppLog(const std::string& category, const std::string& text) override { logLines.emplace_back(category, text); }
  // Unlike the two log calls, this one is forwarded and not recorded, so a test looks for such
  // lines behind the inner host.
  void PostMessageLine(const std::string& text, uint32_t messageClass) override {
    inner_.PostMessageLine(text, messageClass);
  }
  void AppDebugLog(const std::string& log, const std::string& text) override { debugLines.emplace_back(log, text); }
  int32_t CurrentAccountIndex(const std::unordered_map<std::string, int32_t>& byAccount) override {
    return inner_.CurrentAccountIndex(byAccount);
  }
  std::string MarginGroup() override { return inner_.MarginGroup(); }
  const nbaccounts::Account* FollowedAccount() override { return inner_.FollowedAccount(); }
  nbconfig::QVConfig* UserConfig() override { return inner_.UserConfig(); }
  std::optional<std::thread::id> UserInterfaceThread() override { return inner_.UserInterfaceThread(); }
  nbmarketdata::QuoteSecurityMaster& SecurityMaster() override { return inner_.SecurityMaster(); }
  nbmarketdata::QuoteRegistry& Quotes() override { return inner_.Quotes(); }

  // The lines handed, oldest first: (category, text) and (log, text).
  std::vector<std::pair<std::string, std::string>> logLines;
  std::vector<std::pair<std::string, std::string>> debugLines;

 private:
  // Held by reference and not owned: the inner host must outlive this object.
  nbmarketdata::MarketDataHost& inner_;
};

}  // namespace nbtest
