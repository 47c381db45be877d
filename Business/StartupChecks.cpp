#include "Business/StartupChecks.h"

#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "config/ConfigSectionHosts.h"

using nbconfig::QVConfig;
using nbconfig::UnhandedSectionHosts;
using nbmarketdata::UnhandedMarketDataHosts;

namespace nbbusiness {

std::vector<std::string> CheckConfigurationHooks(Application& app) {
  QVConfig* current = app.CurrentConfig();
  if (!current) return {};
  std::vector<std::string> missing = UnhandedSectionHosts(*current);
  for (const std::string& name : missing) app.Log("Startup", "Configuration host not handed: " + name);
  return missing;
}

std::vector<std::string> CheckMarketDataHosts(Application& app) {
  std::vector<std::string> missing = UnhandedMarketDataHosts();
  for (const std::string& name : missing) app.Log("Startup", "Market data host not handed: " + name);
  return missing;
}

}  // namespace nbbusiness
