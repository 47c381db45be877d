#include "Business/marketdata/MarketDataHost.h"

#include <atomic>
#include <mutex>

namespace nbmarketdata {

namespace {

class NoHost final : public NoMarketDataHost {};

// Read by the quotes on any thread; handed on the user-interface thread.
std::atomic<MarketDataHost*> g_host{nullptr};

std::mutex g_masterMutex;
std::shared_ptr<QuoteSecurityMaster> g_master;

}  // namespace

MarketDataHost& CurrentMarketDataHost() {
  MarketDataHost* host = g_host.load(std::memory_order_acquire);
  static NoHost none;
  return host ? *host : none;
}

bool HasMarketDataHost() { return g_host.load(std::memory_order_acquire) != nullptr; }

MarketDataHost* SetMarketDataHost(MarketDataHost* host) { return g_host.exchange(host, std::memory_order_acq_rel); }

bool OnRegistryThread() {
  const std::optional<std::thread::id> ui = CurrentMarketDataHost().UserInterfaceThread();
  return !ui || *ui == std::this_thread::get_id();
}

std::vector<std::string> UnhandedMarketDataHosts() {
  if (HasMarketDataHost()) return {};
  return {"MarketDataHost"};
}

QuoteSecurityMaster& QuoteSecurityMaster::Instance() {
  static QuoteSecurityMaster fallback;
  std::lock_guard<std::mutex> lock(g_masterMutex);
  return g_master ? *g_master : fallback;
}

void QuoteSecurityMaster::Install(std::shared_ptr<QuoteSecurityMaster> master) {
  std::lock_guard<std::mutex> lock(g_masterMutex);
  g_master = std::move(master);
}

}  // namespace nbmarketdata
