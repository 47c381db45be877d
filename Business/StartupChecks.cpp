/*
 * Logs and returns the configuration hosts nobody handed. It needs a current configuration to find
 * any: without one the result is empty, just as when nothing is missing.
 */
#include "Business/StartupChecks.h"

#include "Business/Application.h"
#include "config/ConfigSectionHosts.h"

using nbconfig::QVConfig;
using nbconfig::UnhandedSectionHosts;

namespace nbbusiness {

std::vector<std::string> CheckConfigurationHooks(Application& app) {
  QVConfig* current = app.CurrentConfig();
  if (!current) return {};
  std::vector<std::string> missing = UnhandedSectionHosts(*current);
  for (const std::string& name : missing) app.Log("Startup", "Configuration host not handed: " + name);
  return missing;
}

}  // namespace nbbusiness
