#pragma once
// The market data tests run on the attached main thread, where quotes, the notifier and the
// registries live; each test has a market data host of its own.
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "runtime/AppRuntime.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/QueuePump.h"

namespace mdtest {

inline void AttachMain() {
  static std::once_flag once;
  std::call_once(once, [] { nbrt::AppRuntime::AttachMainThread(); });
}

class MarketDataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    AttachMain();
    host.emplace();
    host->hasRight = [this](const std::string& r) { return rights.count(r) != 0; };
    host->appLog = [this](const std::string& c, const std::string& t) {
      logs.push_back(c + "|" + t);
    };
  }
  void TearDown() override {
    host->Quotes().ClearFixed();
    host->Quotes().SetClock(nullptr);
    nbtest::PumpPending();
    host.reset();
  }

  std::optional<nbtest::FakeMarketDataHost> host;
  std::set<std::string> rights;
  std::vector<std::string> logs;
};

}  // namespace mdtest
