#pragma once
// The option window tests' market: one optionable stock, AAA at 12.50, moving on the simulated
// quote server, its options expiring from next week on.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/QuoteServer.h"
#include "sim/ScenarioBook.h"

namespace e2etest {

// Makes the market and its option series, streams the one and lists the other on the server.
inline void StreamOptionMarket(nbsim::QuoteServer& quotes, std::shared_ptr<nbsim::OptionSeries>& series,
                               std::shared_ptr<nbsim::LiveMarket>& market) {
  nbsim::Universe universe;
  universe.stocks = {{"AAA", "NSDQ", 12.50, 1'000'000}};
  const int64_t today =
      std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now().time_since_epoch()).count() / 24;
  series = std::make_shared<nbsim::OptionSeries>(7, std::vector<std::pair<std::string, double>>{{"AAA", 12.50}}, today);
  market = std::make_shared<nbsim::LiveMarket>(7, universe, std::make_shared<nbsim::ScenarioBook>());
  quotes.Stream(market, 0);
  quotes.ListOptions(series);
}

}  // namespace e2etest
