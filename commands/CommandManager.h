#pragma once
// The process-wide command manager: makes commands from their definition texts by type tag,
// and commands from legacy names and ids.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "commands/Command.h"

class CommandManager {
 public:
  using Factory = std::function<std::shared_ptr<Command>()>;

  static CommandManager& Instance();

  // Adds or replaces the maker of a type tag.
  void RegisterType(const std::string& type, Factory factory);
  // An empty command of the type named before the first ":", with the text's parameters
  // applied; null for a type the manager does not know.
  std::shared_ptr<Command> CreateCommand(std::string_view text) const;
  // A window-message command posting the id to the listener kind, named with the legacy name
  // (repeatable for the repeating ids; the list navigation ids move listener 1 to 9).
  std::shared_ptr<Command> FromLegacyCommand(const std::string& name, uint16_t legacyId, int32_t listener) const;
  // Runs the command in the environment for a caller the source text names.
  ExecutedPtr Execute(const std::shared_ptr<Command>& command, CommandEnvironment& env, const std::string& source);

 private:
  CommandManager();
  std::map<std::string, Factory, std::less<>> factories_;
};
