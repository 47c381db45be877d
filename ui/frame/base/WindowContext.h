#pragma once
// WindowContext: what a tool window is handed by its maker from the session it opens in. The
// main frame keeps the session's (QVFrameWnd::Environment::windows) and hands each window it
// makes that context with the configuration of the trader it opens for; a window keeps a copy
// and hands it on to the windows it makes. User-interface thread only.
#include <utility>

#include "config/ConfigHandle.h"

namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata

namespace nbui::frame {

class WindowContext {
 public:
  // The host outlives every window made with the context.
  WindowContext(nbconfig::ConfigHandle config, nbmarketdata::MarketDataHost& marketData)
      : config_(std::move(config)), marketData_(&marketData) {}

  // The configuration the window reads (none: the window reads no settings).
  const nbconfig::ConfigHandle& Config() const { return config_; }
  // The session's market data host: the quotes and books the window makes for itself keep it.
  nbmarketdata::MarketDataHost& MarketData() const { return *marketData_; }
  // The same session's context for another configuration.
  WindowContext WithConfig(nbconfig::ConfigHandle config) const {
    WindowContext copy = *this;
    copy.config_ = std::move(config);
    return copy;
  }

 private:
  nbconfig::ConfigHandle config_;
  nbmarketdata::MarketDataHost* marketData_;
};

}  // namespace nbui::frame
