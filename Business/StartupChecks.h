#pragma once
// Checks the program runs once it has set itself up after the login.
#include <string>
#include <vector>

namespace nbbusiness {

class Application;

// The neighbours of the current configuration's sections that nobody handed, by interface
// name, each logged under "Startup"; empty when all are (or without a current configuration).
std::vector<std::string> CheckConfigurationHooks(Application& app);

}  // namespace nbbusiness
