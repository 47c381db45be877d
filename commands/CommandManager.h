#pragma once
// The command manager: makes commands from their text forms by type name and from legacy names
// and ids, finds configured commands by name, and runs commands for a window, without one, or in
// a caller's environment. The program makes one per login (app/) with the session's hosts and
// hands it to the windows, keys and hooks that run commands; a run reaches the manager running
// it through its environment.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/Command.h"
#include "commands/CommandGroupHost.h"
#include "config/ConfigHandle.h"

namespace nborders {
class SecurityMasterLink;
}  // namespace nborders

namespace nbbusiness {
class Application;
}  // namespace nbbusiness

namespace nbaccounts {
class Account;
}  // namespace nbaccounts

namespace nbmarketdata {
class GlobalQuoteData;
class MarketDataHost;
}  // namespace nbmarketdata
namespace nbui::frame {
class Group;
class GroupMember;
}  // namespace nbui::frame

namespace nbcommands {

class OptionWindowHost;

class CommandManager {
 public:
  // The hosts and the security master stay alive while the manager does. userConfig is the
  // configuration every run is handed that its caller handed none (none: they read none);
  // marketData the session's host every run is handed that its caller handed none (null: runs
  // find no registry quote); session the logged-in session whose accounts the runs act on
  // (null: runs find no account); output where the runs' log and message lines go.
  CommandManager(CommandGroupHost& groups, OptionWindowHost& optionWindows,
                 const nborders::SecurityMasterLink& securityMaster, nbconfig::ConfigHandle userConfig,
                 nbmarketdata::MarketDataHost* marketData, nbbusiness::Application* session, CommandOutput& output);
  ~CommandManager();
  CommandManager(const CommandManager&) = delete;
  CommandManager& operator=(const CommandManager&) = delete;

  // A command of the storable type named before the first ":" (the whole text without one),
  // with an empty name and the text's parameters applied; null for any other type name.
  // Type names compare exactly. See CommandFactory.cpp for the table.
  static std::shared_ptr<Command> CreateCommand(std::string_view text);
  // The same (a name its callers know it by).
  static std::shared_ptr<Command> CreateCommandOfType(std::string_view text) { return CreateCommand(text); }
  // The configured command a legacy command number stands for, named with the name (see
  // LegacyCommands.cpp), bound to the configuration's settings; the layer is the listener of
  // window-message commands. Never null.
  static std::shared_ptr<Command> FromLegacyCommand(nbconfig::QVConfig* config, const std::string& name,
                                                    uint16_t legacyId, int32_t listener);
  // The current configuration's command of that name (a named command for a name it does not
  // hold); null without a configuration.
  static std::shared_ptr<Command> FindByName(const std::string& name);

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

  // The window groups commands run in.
  CommandGroupHost& Groups() const { return groups_; }
  // The option windows the option commands act on.
  OptionWindowHost& OptionWindows() const { return optionWindows_; }
  // The session's security master (which symbols are NYSE-listed, margin rates, permissions).
  const nborders::SecurityMasterLink& SecurityMaster() const { return securityMaster_; }
  // The configuration every run is handed that its caller handed none.
  const nbconfig::ConfigHandle& UserConfig() const { return userConfig_; }
  // The session's market data host every run is handed that its caller handed none.
  nbmarketdata::MarketDataHost* MarketData() const { return marketData_; }
  // The session whose accounts the runs act on; null without one.
  nbbusiness::Application* Session() const { return session_; }
  // Where the runs' log lines and message lines go.
  CommandOutput& Output() const { return output_; }
  // Its selected account, else its default one; null without a session.
  nbaccounts::Account* SelectedOrDefaultAccount() const;
  // That host's global quote data record (empty while none is handed).
  std::shared_ptr<const nbmarketdata::GlobalQuoteData> QuoteData() const;

  // The messages window's category and colour of result lines.
  static constexpr int kMessageCategory = 0;
  static constexpr uint32_t kMessageColour = 0x0100000F;

 private:
  ExecutedPtr Run(const std::string& source, const std::shared_ptr<Command>& run, CommandEnvironment& env);
  ExecutedPtr ForWindow(const std::string& source, const std::shared_ptr<Command>& command,
                        std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member, bool keepOwnGroup, bool own);

  CommandGroupHost& groups_;
  OptionWindowHost& optionWindows_;
  const nborders::SecurityMasterLink& securityMaster_;
  const nbconfig::ConfigHandle userConfig_;
  nbmarketdata::MarketDataHost* const marketData_;
  nbbusiness::Application* const session_;
  CommandOutput& output_;
};

// The program's output of a session's runs: log lines to its application log, message lines to
// its message log (the Messages window).
class SessionCommandOutput final : public CommandOutput {
 public:
  explicit SessionCommandOutput(nbbusiness::Application& session) : session_(session) {}
  void Log(const std::string& category, const std::string& text) override;
  void Post(const std::string& text, int category, uint32_t colour) override;

 private:
  nbbusiness::Application& session_;
};

}  // namespace nbcommands
