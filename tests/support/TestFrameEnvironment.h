#pragma once
// A main frame's environment for tests: nothing handed but the test program's window groups,
// so the frame and the test see the same groups.
#include "tests/support/TestGroups.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace nbtest {

inline nbui::frame::QVFrameWnd::Environment TestFrameEnvironment() {
  nbui::frame::QVFrameWnd::Environment env;
  env.windows = env.windows.WithGroups(TestGroups());
  return env;
}

}  // namespace nbtest
