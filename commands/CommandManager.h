#pragma once
// The process-wide command manager: makes commands from their text forms by type name and
// from legacy names and ids, finds configured commands by name, and runs commands for a
// window, without one, or in a caller's environment.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/Command.h"
#include "commands/CommandGroupHost.h"
#include "config/ConfigHandle.h"

namespace nbbusiness {
class Application;
}  // namespace nbbusiness

namespace nbui::frame {
class Group;
class GroupMember;
}  // namespace nbui::frame

namespace nbcommands {

class CommandManager {
 public:
  // The manager, made on the first call.
  static CommandManager& Instance();

  // A command of the storable type named before the first ":" (the whole text without one),
  // with an empty name and the text's parameters applied; null for any other type name.
  // Type names compare exactly. See CommandFactory.cpp for the table.
  std::shared_ptr<Command> CreateCommand(std::string_view text) const;
  // CreateCommand of the single manager.
  static std::shared_ptr<Command> CreateCommandOfType(std::string_view text);
  // The configured command a legacy command number stands for, named with the name (see
  // LegacyCommands.cpp); the layer is the listener of window-message commands. Never null.
  std::shared_ptr<Command> FromLegacyCommand(const std::string& name, uint16_t legacyId, int32_t listener) const;
  // The current configuration's command of that name (a named command for a name it does not
  // hold); null without a configuration.
  std::shared_ptr<Command> FindByName(const std::string& name) const;

  // Runs a clone of the command in (a copy of the context of) env: traces "COMMAND", shows
  // the result's message lines and logs its log lines. Null for a null command pointer or a
  // command that answers no result.
  ExecutedPtr Execute(const std::string& source, const std::shared_ptr<Command>& command, CommandEnvironment& env);
  // Runs in the given group (else the member's), unless that is not the focus group and
  // keepOwnGroup is false: then in group 0.
  ExecutedPtr ExecuteForWindow(const std::string& source, const std::shared_ptr<Command>& command,
                               std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member, bool keepOwnGroup);
  // Runs without a group.
  ExecutedPtr ExecuteStandalone(const std::string& source, const std::shared_ptr<Command>& command);
  // As ExecuteForWindow, for a command made for this run alone, whose class runs a plain copy
  // (its CloneAsCommand is Clone) and which nobody else holds: it runs as it is, uncopied.
  ExecutedPtr ExecuteOwnForWindow(const std::string& source, const std::shared_ptr<Command>& command,
                                  std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member, bool keepOwnGroup);

  // The window groups commands run in: the host the window layer handed, else the one without
  // windows.
  CommandGroupHost& Groups() const { return *groups_; }
  // Hands the window layer's host, which stays alive while handed (null: back to the one
  // without windows); answers the one handed before, null for the one without windows.
  CommandGroupHost* SetGroupHost(CommandGroupHost* host);
  bool HasGroupHost() const { return groups_ != &noWindows_; }
  // The configuration every run is handed that its caller handed none (none: they read the
  // logged-in trader's); the program hands the trader's while its frame lives.
  void SetUserConfig(nbconfig::ConfigHandle config) { userConfig_ = std::move(config); }
  const nbconfig::ConfigHandle& UserConfig() const { return userConfig_; }

  // The messages window's category and colour of result lines.
  static constexpr int kMessageCategory = 0;
  static constexpr uint32_t kMessageColour = 0x0100000F;

 private:
  CommandManager() = default;
  ExecutedPtr Run(const std::string& source, const std::shared_ptr<Command>& run, CommandEnvironment& env);
  ExecutedPtr ForWindow(const std::string& source, const std::shared_ptr<Command>& command,
                        std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member, bool keepOwnGroup, bool own);

  NoWindowGroups noWindows_;
  CommandGroupHost* groups_ = &noWindows_;
  nbconfig::ConfigHandle userConfig_;
};

// The hosts the window layer must hand the commands that it did not (the command manager's
// group host, the option commands' window host), each logged under "Startup"; empty when all are.
std::vector<std::string> CheckCommandHosts(nbbusiness::Application& app);

}  // namespace nbcommands
