#pragma once
// WindowContext: what a tool window is handed by its maker from the session it opens in. The
// main frame keeps the session's (QVFrameWnd::Environment::windows) and hands each window it
// makes that context with the configuration of the trader it opens for; a window keeps a copy
// and hands it on to the windows it makes. User-interface thread only.
#include <utility>

#include "config/ConfigHandle.h"

namespace nbui::frame {

class WindowContext {
 public:
  explicit WindowContext(nbconfig::ConfigHandle config) : config_(std::move(config)) {}

  // The configuration the window reads (none: the window reads no settings).
  const nbconfig::ConfigHandle& Config() const { return config_; }
  // The same session's context for another configuration.
  WindowContext WithConfig(nbconfig::ConfigHandle config) const {
    WindowContext copy = *this;
    copy.config_ = std::move(config);
    return copy;
  }

 private:
  nbconfig::ConfigHandle config_;
};

}  // namespace nbui::frame
