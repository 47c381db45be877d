#pragma once
// The context a test's windows are made with, handed through the same makers and
// constructors as the program's: the configuration the test has installed as the current one
// when the window is made, or the one it hands.
#include <utility>

#include "Business/marketdata/MarketDataHost.h"
#include "config/ConfigHandle.h"
#include "config/QVConfig.h"
#include "ui/frame/base/WindowContext.h"

namespace nbtest {

// This thread's context, holding the current configuration as it stands at the call; its
// market data host is the quote registries' (a test's FakeMarketDataHost while one lives).
inline nbui::frame::WindowContext& TestContext() {
  thread_local nbui::frame::WindowContext context{nbconfig::ConfigHandle{}, nbmarketdata::CurrentMarketDataHost()};
  context = context.WithConfig(nbconfig::QVConfig::current);
  return context;
}

// A context of its own for a test that hands a configuration other than the current one.
class TestWindowContext : public nbui::frame::WindowContext {
 public:
  explicit TestWindowContext(nbconfig::ConfigHandle config)
      : WindowContext(std::move(config), nbmarketdata::CurrentMarketDataHost()) {}
  TestWindowContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData)
      : WindowContext(std::move(config), marketData) {}
};

}  // namespace nbtest
