#include "Business/marketdata/MarketDataHost.h"

#include <atomic>

namespace nbmarketdata {

namespace {

class NoHost final : public NoMarketDataHost {};

// Read by the quotes on any thread; handed on the user-interface thread.
std::atomic<MarketDataHost*> g_host{nullptr};

MarketDataHost& Handed() {
  MarketDataHost* host = g_host.load(std::memory_order_acquire);
  static NoHost none;
  return host ? *host : none;
}

// Answers each call with the host handed at that moment: what the registries' quotes and the
// windows' books keep, so they outlive every host handed and taken back.
class RegistryHost final : public MarketDataHost {
 public:
  std::shared_ptr<nbquotes::ServiceQuote> QuoteService() override { return Handed().QuoteService(); }
  bool ShuttingDown() override { return Handed().ShuttingDown(); }
  std::shared_ptr<void> RequestSymData(const std::string& symbol, SymDataCallback done) override {
    return Handed().RequestSymData(symbol, std::move(done));
  }
  bool HasRight(const std::string& right) override { return Handed().HasRight(right); }
  bool CanonicalWithoutBook() override { return Handed().CanonicalWithoutBook(); }
  std::set<std::string> ListedDirectBooks() override { return Handed().ListedDirectBooks(); }
  DepthTable DirectBookDepths() override { return Handed().DirectBookDepths(); }
  int32_t DumpDepth() override { return Handed().DumpDepth(); }
  void AppLog(const std::string& category, const std::string& text) override { Handed().AppLog(category, text); }
  void PostMessageLine(const std::string& text, uint32_t messageClass) override {
    Handed().PostMessageLine(text, messageClass);
  }
  void AppDebugLog(const std::string& log, const std::string& text) override { Handed().AppDebugLog(log, text); }
  int32_t CurrentAccountIndex(const std::unordered_map<std::string, int32_t>& byAccount) override {
    return Handed().CurrentAccountIndex(byAccount);
  }
  std::string MarginGroup() override { return Handed().MarginGroup(); }
  std::optional<std::thread::id> UserInterfaceThread() override { return Handed().UserInterfaceThread(); }
  QuoteSecurityMaster& SecurityMaster() override { return Handed().SecurityMaster(); }
  QuoteRegistry& Quotes() override { return Handed().Quotes(); }
};

}  // namespace

MarketDataHost& CurrentMarketDataHost() {
  static RegistryHost registry;
  return registry;
}

MarketDataHost& NoSessionMarketData() {
  static NoHost none;
  return none;
}

bool HasMarketDataHost() { return g_host.load(std::memory_order_acquire) != nullptr; }

MarketDataHost* HandedMarketDataHost() { return g_host.load(std::memory_order_acquire); }

MarketDataHost* SetMarketDataHost(MarketDataHost* host) { return g_host.exchange(host, std::memory_order_acq_rel); }

std::vector<std::string> UnhandedMarketDataHosts() {
  if (HasMarketDataHost()) return {};
  return {"MarketDataHost"};
}

}  // namespace nbmarketdata
