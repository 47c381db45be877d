#pragma once
// A trading desk over the order road whose window group streams its symbol's quote from the
// simulated quote server: the fixture the command end-to-end tests share.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "Business/quotes/ServiceQuote.h"
#include "commands/CommandEnvironment.h"
#include "platform/core/Clock.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Screens.h"
#include "platform/gui/WindowBackend.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "sim/QuoteServer.h"
#include "tests/Business/accounts/OrderRoadSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "ui/frame/base/WindowContext.h"
#include "ui/frame/groups/Group.h"

namespace nbconfig { class QVConfig; }

namespace e2etest {

using accttest::PumpPending;
using accttest::PumpUntil;

class QuoteDeskFixture : public accttest::OrderRoadFixture {
 protected:
  // What a desk adds before its configuration exists, and before the fixture comes down.
  virtual void BeforeConfig() {}
  virtual void BeforeTearDown() {}

  QuoteDeskFixture();
  ~QuoteDeskFixture() override;
  void SetUp() override;
  void TearDown() override;

  // The application, for its fonts and web pages, with the desk's fake window backend current.
  // The application made first in the process makes its own backend current, which would run
  // that first desk on real timers and later ones on the fake's time; every desk runs on its
  // fake whichever test of the process comes first.
  static void EnsureApplication(plat::WindowLayerFakeBackend& fake) {
    plat::GuiApplication::EnsureCreated();
    plat::SetBackend(&fake);
    plat::Screens::Invalidate();  // the screens as the fake has them
  }

  // The account's delayed calls due now, a call they post for now included; its timed ones
  // wait.
  void RunDelayedDueNow() {
    for (size_t i = 0; i < delayed.size();) {
      if (delayed[i].delay > 0) {
        ++i;
        continue;
      }
      auto fn = std::move(delayed[i].fn);
      delayed.erase(delayed.begin() + static_cast<ptrdiff_t>(i));
      fn();
      i = 0;
    }
  }

  plat::ManualUtcClock clock;
  nbrt::StrandPtr sched;
  nbtest::ManualSchedulerTimer* timer = nullptr;
  std::unique_ptr<nbconfig::QVConfig> config;
  nbsim::QuoteServer quotes;
  std::optional<nbtest::FakeMarketDataHost> marketData;
  std::shared_ptr<nbquotes::ServiceQuote> service;
  // The service's canonical quotes of position events (unset: none).
  std::function<std::shared_ptr<nbrt::Observable>(const std::string& symbol)> canonicalQuote;
  // The desk's groups, taking their quotes from its host.
  std::optional<nbui::frame::GroupManager> groupManager;
  // The context the desk's windows are made with: the current configuration, the desk's host
  // and groups, the test program's window manager.
  nbui::frame::WindowContext& DeskContext();
  std::optional<nbui::frame::WindowContext> deskContext;
  std::shared_ptr<nbui::frame::Group> group;
  std::optional<nbtest::FakeCommandGroupHost> groups;
};

}  // namespace e2etest
