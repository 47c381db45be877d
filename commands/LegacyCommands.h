#pragma once
// Legacy command numbers (old menu and dialog ids up to 11279, trading, window and navigation
// ids from 30000) turned into configured commands: the built-in catalogue and stored legacy
// key bindings both go through here. The settings a converted command is bound to are those of
// the configuration it is made for, read at each run.
#include <cstdint>
#include <memory>
#include <string>

#include "config/ValueTypes.h"

namespace nbconfig {
class QVConfig;
class QVConfigCommandSettings;
}  // namespace nbconfig

namespace nbcommands {

class Command;
class CommandConfirmable;

// A new command for the number, named with the name (except where the number names its own);
// the layer is the listener of window-message commands. Never null: a number no table lists
// posts itself as a window message. The command reads the settings of the configuration
// (none: the settings' defaults).
std::shared_ptr<Command> MakeLegacyCommand(nbconfig::QVConfig* config, const std::string& name, uint32_t id,
                                           uint32_t layer);

namespace legacycmd {

// The through size's provider: tier × the tier setting × weight, cut to the position when the
// order would close it. secondSetting picks "Through_Isld_Adj_Tiers2" over "Through_Isld_Tiers"
// of the settings (none: one tier).
nbconfig::CommandSize::SideProvider ThroughSize(nbconfig::QVConfigCommandSettings* settings, bool secondSetting);

// The level 2 book hooks: scrolling (the book steps on confirmation and repeat) or popup (the
// confirmation refuses with noEntryText under "Message" when the book has nothing to step to).
void SetScrollingBookHooks(CommandConfirmable& command);
void SetPopupBookHooks(CommandConfirmable& command, const char* noEntryText);

}  // namespace legacycmd

}  // namespace nbcommands
