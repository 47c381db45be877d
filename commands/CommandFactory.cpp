// The storable command types: a stored text form starts with one of these type names.
#include <array>
#include <string_view>

#include "commands/CommandAggregate.h"
#include "commands/CommandCancel.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/CommandNamed.h"
#include "commands/CommandOEW.h"
#include "commands/CommandOptions.h"
#include "commands/CommandRoute.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/WindowCommand.h"

namespace nbcommands {

namespace {

struct StorableType {
  std::string_view type;
  std::shared_ptr<Command> (*make)();
};

// Empty name; parameters registered when the text is applied.
template <class T>
std::shared_ptr<Command> MakeStored() {
  return std::make_shared<T>();
}
std::shared_ptr<Command> MakeStoredCancel() { return std::make_shared<CommandCancel>(std::string_view{}, 6); }

// Other classes ("Ecn", "Eoi", "Tier", "WMessage", ...) exist only as made in code. A function
// has no text form, so a stored "MISC" command comes back as a window command.
constexpr std::array<StorableType, 12> kStorableTypes = {{
    {"Aggregate", &MakeStored<CommandAggregate>},
    {"Custom", &MakeStored<CommandCustom>},
    {"Options", &MakeStored<CommandOptions>},
    {"Route", &MakeStored<CommandRoute>},
    {"OEW", &MakeStored<CommandOEW>},
    {"Smart", &MakeStored<CommandSmart>},
    {"Named", &MakeStored<CommandNamed>},
    {"Stop", &MakeStored<CommandStop>},
    {"Cancel", &MakeStoredCancel},
    {"Super Smart", &MakeStored<CommandSmart07>},
    {"WIND", &MakeStored<WindowCommand>},
    {"MISC", &MakeStored<WindowCommand>},
}};

}  // namespace

std::shared_ptr<Command> CommandManager::CreateCommand(std::string_view text) {
  // ':' is one byte in UTF-8 and never part of another character.
  const std::string_view type = text.substr(0, text.find(':'));
  for (const StorableType& entry : kStorableTypes) {
    if (entry.type != type) continue;
    std::shared_ptr<Command> command = entry.make();
    command->ApplyParameterText(text);
    return command;
  }
  return nullptr;
}

}  // namespace nbcommands
