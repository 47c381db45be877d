#pragma once
// The window groups of a test program: one manager made with the quote registries' host (a
// test's FakeMarketDataHost while one lives), handed to the test's windows through their
// context (TestContext, TestWindowContext) and to everything else that takes a manager. Made
// on the first call, on the calling (main) thread.
#include "Business/marketdata/MarketDataHost.h"
#include "ui/frame/groups/Group.h"

namespace nbtest {

inline nbui::frame::GroupManager& TestGroups() {
  static nbui::frame::GroupManager* groups = new nbui::frame::GroupManager(nbmarketdata::CurrentMarketDataHost());
  return *groups;
}

}  // namespace nbtest
