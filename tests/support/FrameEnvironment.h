#pragma once
// The environment of a test's main frame made without an application: the frame and the
// windows it makes read the configuration handed here.
#include "config/ConfigHandle.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace nbtest {

inline nbui::frame::QVFrameWnd::Environment FrameEnvironment(nbconfig::ConfigHandle config) {
  nbui::frame::QVFrameWnd::Environment env;
  env.windows = env.windows.WithConfig(std::move(config));
  return env;
}

}  // namespace nbtest
