#pragma once
// A main frame's environment for tests made without an application: the test program's window
// groups, so the frame and the test see the same groups, the configuration handed here, which
// the frame and the windows it makes read, the host of no session, and the test's application
// (if it made one before) as the windows' session.
#include "config/ConfigHandle.h"
#include "tests/support/TestGroups.h"
#include "tests/support/TestWindowContext.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace nbtest {

inline nbui::frame::QVFrameWnd::Environment TestFrameEnvironment(nbconfig::ConfigHandle config = {}) {
  return nbui::frame::QVFrameWnd::Environment(
      nbui::frame::WindowContext(std::move(config), nbmarketdata::NoSessionMarketData(), TestGroups())
          .WithSession(TestSession()));
}

}  // namespace nbtest
