#pragma once
// The order road against the simulated executor, with a settings object of a desk user and a
// window group in focus whose current quote is an IBM quote at 9.99 x 10.01.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "tests/Business/accounts/OrderRoadSupport.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "ui/frame/groups/Group.h"
#include "tests/support/FakeConfigHosts.h"

namespace cmdtest {

class GroupQuoteRoadFixture : public accttest::OrderRoadFixture {
 protected:
  void SetUp() override {
    OrderRoadFixture::SetUp();
    config = std::make_unique<nbconfig::QVConfig>("desk", true, nbtest::QuietSectionHosts());
    quote = std::make_shared<nbmarketdata::Quote>(nbmarketdata::NoSessionMarketData(), "IBM");
    quote->bid = quote->visibleBid = 9.99;
    quote->ask = quote->visibleAsk = 10.01;
    quote->low = 9.5;
    quote->l1Valid = true;
    quote->listingMarket = "Q";
    quote->symData = Valid("IBM");
    group = std::make_shared<nbui::frame::Group>(nbtest::TestGroups(), 4);
    // The command manager holds the trader's configuration, as the login hands it.
    groups.emplace(config.get(), nullptr);
    groups->focusGroup = [this] { return group; };
    groups->currentQuote = [this](const std::shared_ptr<nbui::frame::Group>& g) { return g == group ? quote : nullptr; };
  }
  void TearDown() override {
    groups.reset();
    config.reset();
    OrderRoadFixture::TearDown();
  }
  // The order records the client sent the executor for ACCT1, in order.
  std::vector<std::string> OrderLines() {
    std::vector<std::string> lines;
    for (const auto& e : sim_.Ledger("ACCT1"))
      if (e.fromClient && !e.line.empty() && e.line[0] == 'R') lines.push_back(e.line);
    return lines;
  }

  std::unique_ptr<nbconfig::QVConfig> config;
  std::shared_ptr<nbmarketdata::Quote> quote;
  std::shared_ptr<nbui::frame::Group> group;
  std::optional<nbtest::FakeCommandGroupHost> groups;
};

}  // namespace cmdtest
