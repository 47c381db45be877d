/*
 * Builds a desk in dependency order: clock and scheduler, configuration, simulated quote server,
 * logged-in quote service, market data host, then groups. Quotes travel from the server over
 * loopback to the service, which the host hands out to the accounts and to the group's symbol.
 * Teardown runs roughly the other way, pumping pending work between steps so that posted calls run
 * before the next object goes.
 */
#include "tests/e2e/QuoteDeskFixture.h"

#include "commands/CommandManager.h"

#include "tests/support/TestGroups.h"
#include "tests/support/TestWindowContext.h"
#include "config/QVConfig.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::Group;

using nbconfig::QVConfig;
using nbquotes::QuoteServiceHooks;
using nbquotes::QuoteSessionSettings;
using nbquotes::ServiceQuote;
using nbrt::Strand;
using nbrt::AppRuntime;
using nbrt::ObserverScheduler;

using nbmarketdata::MarketDataHost;
using nbmarketdata::Quote;

namespace e2etest {

// Defaulted here because the header only forward-declares QVConfig, and destroying its unique_ptr
// needs the complete type.
QuoteDeskFixture::QuoteDeskFixture() = default;
QuoteDeskFixture::~QuoteDeskFixture() = default;

void QuoteDeskFixture::SetUp() {
  OrderRoadFixture::SetUp();
  clock.Set(plat::UtcNowTicks());
  plat::SetUtcClock(&clock);
  sched = Strand::Create(AppRuntime::AppPort());
  ObserverScheduler::SetApplication(
      ObserverScheduler::Create(sched.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer)));
  // Runs before the server starts, so a book shown here is in place before the first subscription.
  BeforeConfig();
  config = std::make_unique<QVConfig>("desk", true, nbtest::QuietSectionHosts());

  quotes.AnswerSubscriptionsWithSnapshots(true);
  // Port 0 lets the system pick a free port; the call returns the one bound, and 0 is taken as
  // failure.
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
  // Reads the member on each call, so a test may set canonicalQuote after SetUp.
  h.canonicalQuote = [this](const std::string& symbol) { return canonicalQuote ? canonicalQuote(symbol) : nullptr; };
  service = std::make_shared<ServiceQuote>("Quote", strand_, std::move(h));
  service->Configure("127.0.0.1", port, false, false);
  service->Start();
  ASSERT_TRUE(PumpUntil([&] { return service->IsLoginAccepted(); }));

  // The program's host, with the security master's answer for the symbol.
  marketData.emplace();
  marketData->quoteService = [this] { return service; };
  accountServices.marketData = &*marketData;  // the accounts' quotes subscribe through it too
  // Answers synchronously: done runs before the call returns, and the returned handle is empty.
  marketData->symDataRequest = [](const std::string& symbol, MarketDataHost::SymDataCallback done) {
    done(Valid(symbol));
    return std::shared_ptr<void>();
  };
  groupManager.emplace(*marketData);
  group = std::make_shared<Group>(*groupManager, 4);
  // The command manager holds the desk's configuration, as the login hands it.
  groups.emplace(config.get(), nullptr);
  groups->focusGroup = [this] { return group; };
  groups->currentQuote = [this](const std::shared_ptr<Group>& g) -> std::shared_ptr<Quote> {
    return g->GetSymbol().empty() ? nullptr : marketData->Quotes().Get(g->GetSymbol(), true);
  };
}

nbui::frame::WindowContext& QuoteDeskFixture::DeskContext() {
  // Each call replaces the context in place, picking up the configuration current at that moment.
  deskContext.emplace(nbtest::StandInHosts(*marketData)
                          .WithConfig(nbconfig::QVConfig::current)
                          .WithGroups(*groupManager)
                          .WithWindows(nbtest::TestWindowManager())
                          .WithCommands(groups->Manager()));
  return *deskContext;
}

void QuoteDeskFixture::TearDown() {
  // The derived fixture drops its windows first, while the groups, quotes and service still exist.
  BeforeTearDown();
  groups.reset();
  group.reset();
  groupManager.reset();
  marketData->Quotes().ClearFixed();
  PumpPending();
  accountServices.marketData = nullptr;
  marketData.reset();
  if (service) service->Stop();
  PumpPending();
  service.reset();
  PumpPending();
  ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
  PumpPending();
  // The global clock pointer refers to a member, so it must be cleared before the fixture is
  // destroyed.
  plat::SetUtcClock(nullptr);
  // Outlives groups, which was given a raw pointer to it.
  config.reset();
  OrderRoadFixture::TearDown();
}

}  // namespace e2etest
