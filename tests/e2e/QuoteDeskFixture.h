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
#include "config/QVConfig.h"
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
#include "ui/frame/Group.h"

namespace e2etest {

using accttest::PumpPending;
using accttest::PumpUntil;

class QuoteDeskFixture : public accttest::OrderRoadFixture {
 protected:
  // What a desk adds before its configuration exists, and before the fixture comes down.
  virtual void BeforeConfig() {}
  virtual void BeforeTearDown() {}

  void SetUp() override {
    OrderRoadFixture::SetUp();
    clock.Set(plat::UtcNowTicks());
    plat::SetUtcClock(&clock);
    sched = Strand::Create(AppRuntime::AppPort());
    ObserverScheduler::SetApplication(
        ObserverScheduler::Create(sched.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer)));
    BeforeConfig();
    config = std::make_unique<QVConfig>("desk", true);

    quotes.AnswerSubscriptionsWithSnapshots(true);
    uint16_t port = quotes.Start(0);
    ASSERT_NE(port, 0);
    QuoteServiceHooks h;
    h.settings = [] {
      QuoteSessionSettings s;
      s.traderId = "T1";
      s.version = "9.9";
      s.marketPerm = {"ECN:ARCA", "NYSE"};
      s.primaryMarketCodes = {{'Q', "NSDQ"}, {'N', "NYSE"}, {'P', "ARCA"}};
      return s;
    };
    h.log = [](const std::string&, const std::string&) {};
    h.toConfigService = [](NBPtr::buffer_ptr) {};
    service = std::make_shared<ServiceQuote>("Quote", strand_, std::move(h));
    service->Configure("127.0.0.1", port, false, false);
    service->Start();
    ASSERT_TRUE(PumpUntil([&] { return service->IsLoginAccepted(); }));

    // The program's host, with the security master's answer for the symbol.
    marketData.emplace();
    marketData->quoteService = [this] { return service; };
    marketData->symDataRequest = [](const std::string& symbol, MarketDataHost::SymDataCallback done) {
      done(Valid(symbol));
      return std::shared_ptr<void>();
    };
    group = std::make_shared<Group>(4);
    groups.emplace();
    groups->focusGroup = [this] { return group; };
    groups->currentQuote = [](const std::shared_ptr<Group>& g) -> std::shared_ptr<Quote> {
      return g->GetSymbol().empty() ? nullptr : Quote::Get(g->GetSymbol(), true);
    };
  }
  void TearDown() override {
    BeforeTearDown();
    groups.reset();
    group.reset();
    Quote::ClearFixed();
    PumpPending();
    marketData.reset();
    if (service) service->Stop();
    PumpPending();
    service.reset();
    PumpPending();
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    PumpPending();
    plat::SetUtcClock(nullptr);
    config.reset();
    OrderRoadFixture::TearDown();
  }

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
  // Runs the calls in the order queued, the calls they queue included.
  static void RunQueued(std::vector<std::function<void()>>& calls) {
    while (!calls.empty()) {
      auto fn = std::move(calls.front());
      calls.erase(calls.begin());
      fn();
    }
  }

  plat::ManualUtcClock clock;
  StrandPtr sched;
  nbtest::ManualSchedulerTimer* timer = nullptr;
  std::unique_ptr<QVConfig> config;
  nbsim::QuoteServer quotes;
  std::optional<nbtest::FakeMarketDataHost> marketData;
  std::shared_ptr<ServiceQuote> service;
  std::shared_ptr<Group> group;
  std::optional<nbtest::FakeCommandGroupHost> groups;
};

}  // namespace e2etest
