#pragma once
// The global quote data from the configuration: the level 2 box section's ordering values,
// exclusions and direct book depths (and the default record's values for what no section
// holds yet), handed to the global quote data when the configuration is loaded or applied.
#include <map>
#include <string>

namespace nbconfig { class QVConfig; }

namespace nbmarketdata {

class MarketDataHost;

// Each record change is normalised by the host handed (its rights and configured depths).
namespace QuoteDataConfig {
// Reconfigure from the configuration, then Update; marketStatus is the application's
// stored market status letter ('F': open).
void Load(MarketDataHost& host, nbconfig::QVConfig& config, char marketStatus);
// The depth table of the direct books in the configuration.
std::map<std::string, int32_t, std::less<>> DirectBookDepths(nbconfig::QVConfig* config);
// A copy of the current record with a new depth table.
void DepthsChanged(MarketDataHost& host, const std::map<std::string, int32_t>& depths);
// A general operation for every observer of the host's quote notifier.
void GeneralOp(MarketDataHost& host, int32_t operation);
// The application's commands, each turning a level 2 box switch of the configuration over:
// show only ECNs before and after the market (or every market maker again; in force while
// marketStatus is not 'F'), answering the messages window's line; show closed entries or not.
std::string ToggleEcnsOnly(MarketDataHost& host, nbconfig::QVConfig& config, char marketStatus);
void ToggleHiddenEntries(MarketDataHost& host, nbconfig::QVConfig& config);
// The process-wide default price scale (100, or 1000 for three decimals); a change
// tells the quotes (general operation 3).
void SetDefaultPriceScale(MarketDataHost& host, int32_t scale);
}  // namespace QuoteDataConfig

}  // namespace nbmarketdata
