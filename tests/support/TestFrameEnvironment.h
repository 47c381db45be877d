#pragma once
// A main frame's environment for tests made without an application: the test program's window
// groups, so the frame and the test see the same groups, and the configuration handed here,
// which the frame and the windows it makes read.
#include "config/ConfigHandle.h"
#include "tests/support/TestGroups.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace nbtest {

inline nbui::frame::QVFrameWnd::Environment TestFrameEnvironment(nbconfig::ConfigHandle config = {}) {
  nbui::frame::QVFrameWnd::Environment env;
  env.windows = env.windows.WithGroups(TestGroups()).WithConfig(std::move(config));
  return env;
}

}  // namespace nbtest
