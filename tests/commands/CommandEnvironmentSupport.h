#pragma once
// What a trading command is run with in these tests: equity quotes and an environment that
// hands the command its quotes and its account.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Business/marketdata/Quote.h"
#include "commands/CommandEnvironment.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/TestCommands.h"

namespace cmdtest {

// An equity's quote at bid x ask, its low at 5.
inline std::shared_ptr<nbmarketdata::Quote> EquityQuote(const std::string& symbol, double bid, double ask) {
  auto q = std::make_shared<nbmarketdata::Quote>(nbmarketdata::NoSessionMarketData(), symbol);
  q->bid = q->visibleBid = bid;
  q->ask = q->visibleAsk = ask;
  q->low = 5;
  q->symData = accttest::EquityData(symbol);
  return q;
}

// The environment of a command run on these quotes for this account, handed the trader's
// configuration, in a run of the test's command manager (its latest).
inline nbcommands::CommandEnvironment QuotesAndAccount(nbcommands::CommandEnvironment::QuoteList quotes,
                                                       nbaccounts::Account* account, nbconfig::ConfigHandle config) {
  nbcommands::CommandEnvironment env(std::move(config));
  env.Store<nbcommands::CommandEnvironment::QuoteListPtr>("QUOTES",
                                              std::make_shared<nbcommands::CommandEnvironment::QuoteList>(std::move(quotes)));
  env.Store<nbaccounts::Account*>("ACCOUNT", account);
  env.SetManager(nbtest::LatestTestCommands());
  return env;
}

}  // namespace cmdtest
