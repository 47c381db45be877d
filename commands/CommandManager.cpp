#include "commands/CommandManager.h"

#include <algorithm>
#include <array>

#include "commands/CommandAggregate.h"
#include "commands/CommandCustom.h"
#include "commands/CommandRoute.h"
#include "commands/CommandOEW.h"
#include "commands/CommandNamed.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/CommandWMessage.h"
#include "commands/QVConfigCommands.h"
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
  RegisterType("Route", Maker<CommandRoute>());
  RegisterType("OEW", Maker<CommandOEW>());
  RegisterType("Aggregate", Maker<CommandAggregate>());
  RegisterType("Named", Maker<CommandNamed>());
  // A function has no text form: stored "MISC" commands come back as window commands.
  RegisterType("WIND", Maker<WindowCommand>());
  RegisterType("MISC", Maker<WindowCommand>());
}

void CommandManager::RegisterType(const std::string& type, Factory factory) { factories_[type] = std::move(factory); }

std::shared_ptr<Command> CommandManager::CreateCommand(std::string_view text) const {
  auto it = factories_.find(text.substr(0, text.find(':')));
  if (it == factories_.end()) return nullptr;
  std::shared_ptr<Command> command = it->second();
  if (command) command->ApplyParameterText(text);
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

std::shared_ptr<Command> CommandManager::FindByName(const std::string& name) const {
  QVConfigCommands* section = QVConfigCommands::current;
  return section ? section->FindCommand(name) : nullptr;
}

ExecutedPtr CommandManager::Execute(const std::string& source, const std::shared_ptr<Command>& command,
                                    CommandEnvironment& env) {
  if (!command) return nullptr;
  std::shared_ptr<Command> copy = command->CloneAsCommand();
  if (!copy) return nullptr;
  if (copy->Name().empty()) copy->SetName(source);
  if (copy->IsTraced()) {
    std::string line = source;
    line += ' ';
    line += copy->Name();
    if (std::string description = copy->GetDescription(); description != copy->Name()) {
      line += '/';
      line += description;
    }
    line += ' ';
    line += env.GetSymbol();
    CommandOutput::Log("COMMAND", line);
  }
  ExecutedPtr result = copy->Run(env);
  if (!result) return result;
  for (const std::string& text : result->GetMessages())
    if (!text.empty()) CommandOutput::Post(text, kMessageCategory, kMessageColour);
  std::string category = copy->GetTraceName();
  for (const std::string& text : result->GetLogLines())
    if (!text.empty()) CommandOutput::Log(category, text);
  return result;
}

ExecutedPtr CommandManager::ExecuteForWindow(const std::string& source, const std::shared_ptr<Command>& command,
                                             std::shared_ptr<Group> group, GroupMember* member, bool keepOwnGroup) {
  const CommandGroupHooks& hooks = CommandGroupHooks::Instance();
  if (!group && member && hooks.memberGroup) group = hooks.memberGroup(member);
  std::shared_ptr<Group> focus = hooks.focusGroup ? hooks.focusGroup() : nullptr;
  if (!group || (group != focus && !keepOwnGroup))
    group = hooks.groupNumbered ? hooks.groupNumbered(0) : nullptr;
  CommandEnvironment env;
  if (command && command->GetAccount()) env.Store<Account*>("ACCOUNT", command->GetAccount());
  env.SetGroup(std::move(group), member);
  return Execute(source, command, env);
}

ExecutedPtr CommandManager::ExecuteStandalone(const std::string& source, const std::shared_ptr<Command>& command) {
  CommandEnvironment env;
  if (command && command->GetAccount()) env.Store<Account*>("ACCOUNT", command->GetAccount());
  return Execute(source, command, env);
}
