#pragma once
// The window groups of a test program: one manager made with the host of no session, handed
// to the test's windows through their context (TestContext, TestWindowContext) and to
// everything else that takes a manager. A test whose groups take quotes from a host of its
// own makes a manager with that host. Made on the first call, on the calling (main) thread.
#include "Business/marketdata/MarketDataHost.h"
#include "ui/frame/groups/Group.h"

namespace nbtest {

inline nbui::frame::GroupManager& TestGroups() {
  static nbui::frame::GroupManager* groups = new nbui::frame::GroupManager(nbmarketdata::NoSessionMarketData());
  return *groups;
}

}  // namespace nbtest
