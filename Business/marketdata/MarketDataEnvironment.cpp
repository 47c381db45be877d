/*
 * Provides the process-wide environment and security master, each with a default built on first
 * use. Instance returns a reference that shares no ownership, so do not keep it past a later
 * Install.
 */
#include "Business/marketdata/MarketDataEnvironment.h"

#include <mutex>

MarketDataEnvironment& MarketDataEnvironment::Get() {
  static MarketDataEnvironment environment;
  return environment;
}

namespace {
std::mutex g_masterMutex;
std::shared_ptr<QuoteSecurityMaster> g_master;
}  // namespace

QuoteSecurityMaster& QuoteSecurityMaster::Instance() {
  static QuoteSecurityMaster fallback;
  std::lock_guard<std::mutex> lock(g_masterMutex);
  return g_master ? *g_master : fallback;
}

void QuoteSecurityMaster::Install(std::shared_ptr<QuoteSecurityMaster> master) {
  std::lock_guard<std::mutex> lock(g_masterMutex);
  g_master = std::move(master);
}
