#pragma once
// A main frame's environment for tests made without an application: the test program's window
// groups, so the frame and the test see the same groups, the configuration handed here, which
// the frame and the windows it makes read, and the host of no session.
#include "config/ConfigHandle.h"
#include "tests/support/TestGroups.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace nbtest {

inline nbui::frame::QVFrameWnd::Environment TestFrameEnvironment(nbconfig::ConfigHandle config = {}) {
  return nbui::frame::QVFrameWnd::Environment(
      nbui::frame::WindowContext(std::move(config), nbmarketdata::NoSessionMarketData(), TestGroups()));
}

}  // namespace nbtest
