#pragma once
// A window's own choice of the order entry pop-up for one command run: confirmed orders of
// that run go through the pop-up when it is on, whatever the rights' "OrderEntryDialog" says,
// and the stored value is never touched.
#include <memory>
#include <string>

#include "commands/Command.h"

namespace nbui::frame {
class Group;
class GroupMember;
}  // namespace nbui::frame

namespace nbcommands {

// The environment key of the choice (a bool); the confirmation step reads it.
inline constexpr const char* kOrderPopupChoiceKey = "OrderPopup";

// CommandManager::ExecuteForWindow (not keeping its own group) with the choice in the run's environment.
ExecutedPtr ExecuteForWindowWithPopupChoice(const std::string& source, const std::shared_ptr<Command>& command,
                                            std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member, bool orderPopup);

}  // namespace nbcommands
