#pragma once
// A main frame's environment for tests made without an application: the test program's window
// groups, so the frame and the test see the same groups, the configuration handed here, which
// the frame and the windows it makes read, the host of no session, the test's application
// (if it made one before) as the windows' session, and the unhanded fakes for the rest.
#include "config/ConfigHandle.h"
#include "tests/support/TestGroups.h"
#include "tests/support/TestWindowContext.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace nbtest {

inline nbui::frame::QVFrameWnd::Environment TestFrameEnvironment(nbconfig::ConfigHandle config = {}) {
  detail::UnhandedHosts& unhanded = detail::Unhanded();
  return nbui::frame::QVFrameWnd::Environment(detail::HostsContext(
      std::move(config), nbmarketdata::NoSessionMarketData(), unhanded.beforeManager, unhanded.commands, TestSession()));
}

// The environment of a frame whose windows take their quotes from the host, with groups made with
// that host (they outlive the frame), no session and the unhanded fakes for the rest.
inline nbui::frame::QVFrameWnd::Environment FrameEnvironmentWith(nbmarketdata::MarketDataHost& marketData,
                                                                 nbui::frame::GroupManager& groups) {
  detail::UnhandedHosts& unhanded = detail::Unhanded();
  return nbui::frame::QVFrameWnd::Environment(
      detail::HostsContext({}, marketData, unhanded.beforeManager, unhanded.commands, nullptr).WithGroups(groups));
}

}  // namespace nbtest
