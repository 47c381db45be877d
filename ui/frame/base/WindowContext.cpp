#include "ui/frame/base/WindowContext.h"

#include <string>

#include "Business/Application.h"

namespace nbui::frame {

nbcommands::CommandManager* WindowContext::CommandsToRun(const char* runner) const {
  if (!commands_) nbbusiness::AppLog("Commands", std::string(runner) + ": no command manager, the command did not run");
  return commands_;
}

}  // namespace nbui::frame
