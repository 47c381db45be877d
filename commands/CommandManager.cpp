#include "commands/CommandManager.h"

#include <algorithm>
#include <array>

#include "commands/CommandAggregate.h"
#include "commands/CommandCustom.h"
#include "commands/CommandNamed.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/CommandWMessage.h"
#include "commands/WindowCommand.h"

namespace {
template <class T>
CommandManager::Factory Maker() {
  return [] { return std::static_pointer_cast<Command>(MakeCommand<T>()); };
}

constexpr std::array<uint16_t, 12> kRepeatingIds = {30000, 30020, 30021, 30250, 30367, 30368,
                                                   30421, 30422, 30428, 30429, 30449, 30450};
constexpr std::array<uint16_t, 8> kListNavigationIds = {30249, 30278, 30341, 30342, 30425, 30426, 30638, 30639};

template <size_t N>
bool Holds(const std::array<uint16_t, N>& ids, uint16_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

CommandManager& CommandManager::Instance() {
  static CommandManager manager;
  return manager;
}

CommandManager::CommandManager() {
  RegisterType("Smart", Maker<CommandSmart>());
  RegisterType("Super Smart", Maker<CommandSmart07>());
  RegisterType("Stop", Maker<CommandStop>());
  RegisterType("Custom", Maker<CommandCustom>());
  RegisterType("Aggregate", Maker<CommandAggregate>());
  RegisterType("Named", Maker<CommandNamed>());
  // A function has no text form: stored "MISC" commands come back as window commands.
  RegisterType("WIND", Maker<WindowCommand>());
  RegisterType("MISC", Maker<WindowCommand>());
}

void CommandManager::RegisterType(const std::string& type, Factory factory) { factories_[type] = std::move(factory); }

std::shared_ptr<Command> CommandManager::CreateCommand(std::string_view text) const {
  size_t colon = text.find(':');
  auto it = factories_.find(text.substr(0, colon));
  if (it == factories_.end()) return nullptr;
  std::shared_ptr<Command> command = it->second();
  if (command && colon != std::string_view::npos) command->ReadParameters(text.substr(colon + 1));
  return command;
}

std::shared_ptr<Command> CommandManager::FromLegacyCommand(const std::string& name, uint16_t legacyId,
                                                           int32_t listener) const {
  auto command = MakeCommand<CommandWMessage>();
  bool navigation = Holds(kListNavigationIds, legacyId);
  if (navigation && listener == 1) listener = 9;
  command->Set(legacyId, listener, navigation || Holds(kRepeatingIds, legacyId));
  command->SetName(name);
  return command;
}

ExecutedPtr CommandManager::Execute(const std::shared_ptr<Command>& command, CommandEnvironment& env,
                                    const std::string& source) {
  if (!command) return nullptr;
  return command->Run(env);
}
