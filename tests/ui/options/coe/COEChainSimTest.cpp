// The complex order entry's chain from the simulated quote server over loopback: the
// underlier's chain, every option's information ("Ready" after the last), the lists built
// from them, a leg added from them and its quote following the server.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "config/QVConfig.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/ScenarioBook.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"
#include "tests/ui/options/coe/COETestSupport.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using nbquotes::ServiceQuote;
using nbui::options::NBComplexOptionOrderEntryImpl;
namespace coentry = nbui::options::coentry;

namespace {

// Joins a simulated server, a real quote service connected to it and the order entry under test.
// The order entry works on pointers to the other members, so the order in which they are built and
// released matters.
class COEChainSimTest : public quotetest::ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    plat::GuiApplication::EnsureCreated();
    nbsim::Universe universe;
    universe.stocks = {{"AAA", "NSDQ", 12.50, 1'000'000}};
    // Whole days since the epoch in UTC, so the simulated expiries are laid out from the current
    // day and do not run out as time passes.
    const int64_t today =
        std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now().time_since_epoch()).count() / 24;
    series_ = std::make_shared<nbsim::OptionSeries>(7, std::vector<std::pair<std::string, double>>{{"AAA", 12.50}},
                                                    today);
    market_ = std::make_shared<nbsim::LiveMarket>(7, universe, std::make_shared<nbsim::ScenarioBook>());
    server_.AnswerSubscriptionsWithSnapshots(true);
    server_.Stream(market_, 0);
    // The server knows its stream and its options before the service connects, so the first
    // requests already find an answer.
    server_.ListOptions(series_);
    service_ = Connect("Quote", server_);
    marketData_.emplace();
    // Reads service_ at each call, not now, so the host follows the member when TearDown releases
    // it.
    marketData_->quoteService = [this] { return service_; };
    config_ = std::make_unique<QVConfig>("desk", true, nbtest::QuietSectionHosts());
  }
  // The order entry goes first, as it uses the host, the market data and the configuration.
  // Pending events are pumped before the market data goes and again after Stop, so work still
  // queued runs while the service exists.
  void TearDown() override {
    impl_.reset();
    nettest::PumpPending();
    marketData_.reset();
    service_->Stop();
    nettest::PumpPending();
    service_.reset();
    config_.reset();
    ServiceQuoteFixture::TearDown();
  }

  plat::WindowLayerFakeBackend fake_;
  std::shared_ptr<nbsim::OptionSeries> series_;
  std::shared_ptr<nbsim::LiveMarket> market_;
  std::optional<nbtest::FakeMarketDataHost> marketData_;
  std::shared_ptr<ServiceQuote> service_;
  std::unique_ptr<QVConfig> config_;
  coetest::FakeHost host_;
  std::unique_ptr<NBComplexOptionOrderEntryImpl> impl_;
};

TEST_F(COEChainSimTest, TheChainBecomesReadyAndFillsTheLists) {
  impl_ = std::make_unique<NBComplexOptionOrderEntryImpl>(&host_, *marketData_, config_.get());
  NBComplexOptionOrderEntryImpl& o = *impl_;
  host_.groupSymbol = "AAA";
  o.SetUnderlier("AAA", true);
  const std::vector<std::string> chain = series_->Chain("AAA");
  ASSERT_FALSE(chain.empty());
  // The answers arrive through the event loop, so it has to be pumped while waiting. On a timeout
  // the counts show how far the chain got.
  ASSERT_TRUE(nettest::PumpUntil([&] { return o.chainReady; })) << o.chainSymbols.size() << " " << o.optionsBySymbol.size() << " " << chain.size() << " " << server_.Requests().size();
  EXPECT_EQ(o.statusText, "Ready");
  EXPECT_EQ(o.optionsBySymbol.size(), chain.size());
  ASSERT_FALSE(o.FillLegLists(0));
  EXPECT_FALSE(o.expirationTexts.empty());
  EXPECT_FALSE(o.strikeTexts.empty());
  EXPECT_GE(host_.applies, 1);

  // A call of the first expiry nearest the money becomes a leg and follows its quote.
  const nbsim::OptionContract* near = nullptr;
  // The first call found fixes the expiry, and later ones replace it only at the same expiry and
  // nearer to 12.50. This gives the first expiry if the chain lists expiries in order.
  for (const std::string& s : chain) {
    const nbsim::OptionContract* c = series_->Find(s);
    if (!c || c->right != 'C') continue;
    if (!near || (c->expiry == near->expiry && std::fabs(c->strike - 12.5) < std::fabs(near->strike - 12.5))) near = c;
  }
  ASSERT_TRUE(near);
  auto data = o.FindOption(near->symbol);
  ASSERT_TRUE(data && data->option);
  std::string strike = coentry::FormatDecimals(data->option->strike, 2, 2);
  std::string expiration;
  // Texts and values run parallel, so the index of the expiry gives the text the menu shows.
  for (size_t i = 0; i < o.expirationValues.size(); ++i)
    if (o.expirationValues[i] == data->option->expiry) expiration = o.expirationTexts[i];
  ASSERT_FALSE(expiration.empty());
  // Type, expiration and strike are chosen as a user would from the menus. An entry's id is the
  // base of its menu plus its index, so the third strike is 700002; the leg is complete after the
  // strike.
  o.OnMenuCommand("Call", 500001);
  for (size_t i = 0; i < o.expirationTexts.size(); ++i)
    if (o.expirationTexts[i] == expiration) o.OnMenuCommand(expiration, 600000 + static_cast<int>(i));
  for (size_t i = 0; i < o.strikeTexts.size(); ++i)
    if (o.strikeTexts[i] == strike) o.OnMenuCommand(strike, 700000 + static_cast<int>(i));
  ASSERT_EQ(o.legCount, 1);
  EXPECT_EQ(o.legOptionSymbols[0], near->symbol);
  ASSERT_TRUE(nettest::PumpUntil([&] { return o.legAsks[0] > 0; }));
  EXPECT_GT(o.legAsks[0], o.legBids[0]);
  // The spread's natural price of one bought call is its ask times the multiplier.
  o.OnMenuCommand("Buy - Open", 900001);
  ASSERT_TRUE(nettest::PumpUntil([&] { return o.legQuotes[0]->impl->ask > 0 && o.legQuotes[0]->impl->ask < 1e8; }));
  // One bought call costs its ask times 100, so an ask of 1.35 gives 135.00. Nothing is pumped
  // between the two reads, so both see the same quote.
  EXPECT_NEAR(o.SpreadPrice(true), coentry::RoundHalfAway(o.legQuotes[0]->impl->ask * 100, 2), 1e-9);
}

}  // namespace
