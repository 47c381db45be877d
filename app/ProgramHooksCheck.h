#pragma once
// The start-up check of the hook slots the program fills as it sets itself up.
#include <string>
#include <vector>

namespace nbbusiness {
class Application;
}  // namespace nbbusiness

namespace nbapp {

// The slots of the hook and environment bags the program must fill that are empty, by name
// ("QuoteWndHooks::postMessageLine"), each logged under "Startup" ("Program hook not filled:
// ..."); empty when all are. frameShown: the main frame is on the screen (its questions and
// caption keys, and the account windows' redraw, are filled only then).
std::vector<std::string> CheckProgramHooks(nbbusiness::Application& app, bool frameShown);

}  // namespace nbapp
