// The ECN and EOI commands over book fixtures: the first ECN at the inside, the sweep and its
// remainder to "SOES", "SOES" first for listed symbols, the "SOES" price and time in force,
// and the popup's destination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "commands/CommandECN.h"
#include "commands/CommandEOI.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSettings.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/commands/CommandEnvironmentSupport.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbconfig::QVConfig;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
using nbcommands::CommandConfirmable;
using nbcommands::CommandECN;
using nbcommands::CommandEOI;
using nbcommands::CommandEnvironment;
using nbcommands::CommandTrading;
using nbcommands::MakeCommand;
using nbcommands::OEPopup;

namespace {

// Stands in for the order popup and keeps just the destination text. `Prepare` reports success,
// and the other setters drop what they are given.
struct DestinationPopup : OEPopup {
  std::string secondary;
  bool Prepare(const std::shared_ptr<CommandConfirmable>&, CommandEnvironment&, bool) override { return true; }
  bool Show() override { return false; }
  void DismissPopup() override {}
  void SetSide(int32_t) override {}
  void SetTitle(int32_t, const std::string&) override {}
  void SetSubtitle(int32_t, const std::string&) override {}
  void ShowSizeField(bool) override {}
  void SetSize(int32_t, int32_t) override {}
  void SetPrice(int32_t, const std::string&) override {}
  void SetTrackedPrice(double) override {}
  void AttachQuote() override {}
  // Mode and text are joined, so one comparison checks both, as in "0 ARCA->SOES".
  void SetSecondary(int32_t mode, const std::string& t) override { secondary = std::to_string(mode) + " " + t; }
};

class EcnBook : public accttest::AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    config = std::make_unique<QVConfig>("ecn", true, nbtest::QuietSectionHosts());
    account = &Make();
  }
  void TearDown() override {
    // The configuration is released before the base fixture takes down what it set up.
    config.reset();
    AccountFixture::TearDown();
  }
  // Builds a quote directly from the given asks, without sorting them: the first entry also
  // becomes the inside ask, so callers list the best price first. With no entries the ask is still
  // 10.00 but the book is empty. Every entry offers 100 shares.
  std::shared_ptr<Quote> Book(std::vector<std::pair<std::string, double>> asks, bool listed = false) {
    auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    q->bid = q->visibleBid = 9.99;
    q->ask = q->visibleAsk = asks.empty() ? 10.00 : asks.front().second;
    q->low = 5;
    q->listed = listed;
    q->primaryMarket = listed ? "NYSE" : "NSDQ";
    q->symData = accttest::EquityData("IBM");
    for (const auto& [mmid, price] : asks) {
      MMQuote e;
      // A plain back pointer, valid as long as the returned quote is held.
      e.quote = q.get();
      e.mmid = mmid;
      e.price = e.roundedPrice = price;
      e.size = 100;
      e.lots = 1;
      q->asks.push_back(e);
    }
    return q;
  }
  CommandEnvironment Env(const std::shared_ptr<Quote>& q) { return cmdtest::QuotesAndAccount({q}, account, config.get()); }
  // Copies the terms out, so they stay usable after a temporary list is gone. Pending entries that
  // are not normal orders are left out, so a size check on the result counts normal orders only.
  static std::vector<OrderFactory::PendingTerms> Orders(const CommandTrading::PendingList& list) {
    std::vector<OrderFactory::PendingTerms> out;
    for (const auto& p : list)
      if (auto n = std::dynamic_pointer_cast<OrderFactory::PendingNormalOrder>(p)) out.push_back(n->Terms());
    return out;
  }

  std::unique_ptr<QVConfig> config;
  Account* account = nullptr;
};

TEST_F(EcnBook, EcnCommandTakesTheFirstEcnAtTheInside) {
  config->Quotes()->ECNsBuySell.value = {"ARCA", "BATS"};
  struct Case {
    std::vector<std::pair<std::string, double>> asks;
    const char* route;  // nullptr: no order
  };
  // In the first case NSDQ is passed over because it is not in the configured list, and ARCA
  // matches the inside at 10.00. In the second, BATS is a listed ECN but stands at 10.01, a cent
  // behind the inside, so no order is made.
  const Case cases[] = {
      {{{"NSDQ", 10.00}, {"ARCA", 10.00}, {"BATS", 10.01}}, "ARCA"},
      {{{"NSDQ", 10.00}, {"BATS", 10.01}}, nullptr},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    auto q = Book(c.asks);
    auto command = MakeCommand<CommandECN>("E");
    command->ApplyParameterText("Ecn:BID:1,OCS:S/300");
    CommandEnvironment env = Env(q);
    auto orders = Orders(command->CreatePendingOrders(env, q));
    if (!c.route) {
      EXPECT_TRUE(orders.empty());
      continue;
    }
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].route, c.route);
    EXPECT_DOUBLE_EQ(orders[0].price, 10.00);
    EXPECT_EQ(orders[0].shares, 300);
    EXPECT_EQ(orders[0].side, 'B');
  }
  auto empty = Book({});
  CommandEnvironment env = Env(empty);
  // With no ECN to take, the price is -1 and not the quote's ask of 10.00.
  EXPECT_EQ(MakeCommand<CommandECN>("E")->CalcPrice(env, "IBM"), -1);
}

// The book keeps its entries by display price, which a bundling factor groups into five-cent
// levels, and by size within one level; the montage lists the asks by price, best first. The
// command buys from the first ECN at the inside price, the one the montage lists on top, at its
// own price.
TEST_F(EcnBook, EcnCommandTakesTheEcnAtTheInsideWhenTheBookHoldsAWorsePriceFirst) {
  config->Quotes()->ECNsBuySell.value = {"ARCA", "BATS"};
  const uint32_t factor = config->MMBoxes()->MMB_BundlingFactor.value;
  config->MMBoxes()->MMB_BundlingFactor.Set(3, false);  // 20 levels a dollar
  config->UpdatePriceDenominators();
  auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
  q->low = 5;
  q->symData = accttest::EquityData("IBM");
  struct Entry {
    const char* mmid;
    double ask;
    // The three asks share one five-cent level, so size decides their order: ARCA with 500 leads
    // although its 10.04 is the worst price.
    int32_t size;
  } entries[] = {{"BATS", 10.01, 100}, {"ARCA", 10.04, 500}, {"NSDQ", 10.02, 300}};
  // The entries go in as messages because `Book` appends in the order given and would bypass the
  // ordering under test.
  for (const Entry& e : entries) {
    nbquotes::QuoteMessages::MsgRspL2Update m;
    m.SetMmid(e.mmid);
    m.bid = 9.90;
    m.ask = e.ask;
    m.bidSize = m.askSize = e.size;
    q->HandleMessage(&m);
  }
  ASSERT_EQ(q->asks.size(), 3u);
  // Without the worse price in front, the checks below would also pass for a command that simply
  // takes the first entry.
  ASSERT_EQ(q->asks.front().mmid, "ARCA");  // the larger size first within the level
  auto command = MakeCommand<CommandECN>("E");
  command->ApplyParameterText("Ecn:BID:1,OCS:S/300");
  CommandEnvironment env = Env(q);
  EXPECT_DOUBLE_EQ(command->CalcPrice(env, "IBM"), 10.01);
  auto orders = Orders(command->CreatePendingOrders(env, q));
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].route, "BATS");
  EXPECT_DOUBLE_EQ(orders[0].price, 10.01);
  config->MMBoxes()->MMB_BundlingFactor.Set(factor, false);
  config->UpdatePriceDenominators();
}

TEST_F(EcnBook, EoiSendsTheRemainderOrEverythingToSoes) {
  // The two times differ so that an order's time in force tells which setting it came from.
  config->Settings().SoesAutoCancel.Set(120, false);
  config->Settings().SoesMarketAutoCancel.Set(30, false);
  struct Case {
    const char* text;
    bool listed;
    size_t soesOrders;
    bool onlySoes;
  };
  // `PB:19` takes THROUGH as the price itself. A limit of 10.01 reaches both asks of 100 shares,
  // so an order for 500 leaves 300 and one for 200 leaves nothing. `SOES:0` turns the remainder
  // order off, and a listed symbol gets none unless `SOESFirst` is set, which then sends the full
  // 500 there and nothing to the ECNs.
  const Case cases[] = {
      {"Eoi:BID:1,PB:19,THROUGH:9.5,OCS:S/500,ECNS:ARCA/BATS", false, 1, false},
      {"Eoi:BID:1,PB:19,THROUGH:10.01,OCS:S/500,ECNS:ARCA/BATS", false, 1, false},  // 200 swept, 300 left
      {"Eoi:BID:1,PB:19,THROUGH:10.01,OCS:S/200,ECNS:ARCA/BATS", false, 0, false},  // all swept
      {"Eoi:BID:1,PB:19,THROUGH:9.5,OCS:S/500,ECNS:ARCA/BATS,SOES:0", false, 0, false},
      {"Eoi:BID:1,PB:19,THROUGH:9.5,OCS:S/500,ECNS:ARCA/BATS", true, 0, false},
      {"Eoi:BID:1,PB:19,THROUGH:10.01,OCS:S/500,ECNS:ARCA/BATS,SOESFirst:1", true, 1, true},
  };
  for (const Case& c : cases) {
    auto q = Book({{"ARCA", 10.00}, {"BATS", 10.01}}, c.listed);
    auto command = MakeCommand<CommandEOI>("E");
    command->ApplyParameterText(c.text);
    CommandEnvironment env = Env(q);
    auto orders = Orders(command->CreatePendingOrders(env, q));
    int32_t swept = 0;
    size_t soes = 0;
    for (const auto& o : orders) {
      if (o.route == "SOES") {
        ++soes;
        // `o` refers into the vector, so comparing addresses tests the position. Being last also
        // means that `swept` is complete when the remainder is checked in the next step.
        EXPECT_EQ(&o, &orders.back()) << c.text;  // last
        EXPECT_EQ(o.shares, c.onlySoes ? 500 : 500 - swept) << c.text;
        EXPECT_EQ(o.timeInForce, 120) << c.text;
      } else {
        swept += o.shares;
      }
    }
    // The checks inside the loop do not run when there is no "SOES" order, so the count has to be
    // tested separately.
    EXPECT_EQ(soes, c.soesOrders) << c.text << " swept " << swept << " in " << orders.size();
    if (c.onlySoes) {
      EXPECT_EQ(orders.size(), 1u) << c.text;
    }
  }

  // The "SOES" price: a preset entry, the secondary price, or 0 with the market time in force.
  auto q = Book({{"ARCA", 10.00}}, true);
  // One command serves all three price checks, while each gets a new environment so that a stored
  // price does not carry over.
  auto first = MakeCommand<CommandEOI>("E");
  first->ApplyParameterText("Eoi:BID:1,PB:19,THROUGH:10.01,PB2:19,THROUGH2:9.5,OCS:S/500,SOESFirst:1");
  CommandEnvironment preset = Env(q);
  // The stored 10.25 wins over the command's own 10.01.
  preset.StoreForSymbol<double>("PRICE-SOES", "IBM", 10.25);
  EXPECT_DOUBLE_EQ(Orders(first->CreatePendingOrders(preset, q)).at(0).price, 10.25);
  first->SetSoesSecondary(true);
  CommandEnvironment secondary = Env(q);
  EXPECT_DOUBLE_EQ(Orders(first->CreatePendingOrders(secondary, q)).at(0).price, 9.5);
  CommandEnvironment market = Env(q);
  // A stored 0 counts as an entry, not as a missing one: it wins even though the secondary price
  // is still switched on, and the order takes the market time of 30.
  market.StoreForSymbol<double>("PRICE-SOES", "IBM", 0.0);
  EXPECT_EQ(Orders(first->CreatePendingOrders(market, q)).at(0).timeInForce, 30);
}

TEST_F(EcnBook, EoiPopupNamesItsDestination) {
  // A single ECN is shown by name and two as "ECNs". The arrow part goes away with `SOES:0`, while
  // `SOESFirst` leaves "SOES" alone, here even for a symbol that is not listed.
  const std::pair<const char*, const char*> cases[] = {
      {"Eoi:ECNS:ARCA", "0 ARCA->SOES"},
      {"Eoi:ECNS:ARCA/BATS", "0 ECNs->SOES"},
      {"Eoi:ECNS:ARCA,SOES:0", "0 ARCA"},
      {"Eoi:ECNS:ARCA,SOESFirst:1", "0 SOES"},
  };
  for (const auto& [text, destination] : cases) {
    auto command = MakeCommand<CommandEOI>("E");
    command->ApplyParameterText(text);
    DestinationPopup popup;
    auto q = Book({{"ARCA", 10.00}});
    CommandEnvironment env = Env(q);
    EXPECT_TRUE(command->PreparePopup(&popup, env, true));
    EXPECT_EQ(popup.secondary, destination) << text;
  }
}

}  // namespace
