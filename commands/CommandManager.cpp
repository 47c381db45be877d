/*
 * Prepares an environment for a command, runs the command in it and forwards the lines of its
 * result to the output. The public ways to run a command all end in the private Run, which fills
 * the gaps in the environment, traces, runs and reports. They differ in what comes before it: the
 * window forms choose a group through ForWindow, the standalone form sets none, and Execute clones
 * the command while the "own" form hands it over uncopied.
 */
#include "commands/CommandManager.h"

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/MarketDataHost.h"
#include "commands/CommandOptions.h"
#include "commands/LegacyCommands.h"
#include "commands/QVConfigCommands.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;

using nbaccounts::Account;
using nbbusiness::Application;
namespace nbcommands {

CommandManager::CommandManager(CommandGroupHost& groups, OptionWindowHost& optionWindows,
                               const nborders::SecurityMasterLink& securityMaster, nbconfig::ConfigHandle userConfig,
                               nbmarketdata::MarketDataHost* marketData, Application* session,
                               CommandOutput& output)
    : groups_(groups),
      optionWindows_(optionWindows),
      securityMaster_(securityMaster),
      userConfig_(std::move(userConfig)),
      marketData_(marketData),
      session_(session),
      output_(output) {}

CommandManager::~CommandManager() = default;

Account* CommandManager::SelectedOrDefaultAccount() const {
  if (!session_) return nullptr;
  Account* account = session_->SelectedAccount();
  return account ? account : &session_->DefaultAccount();
}

void SessionCommandOutput::Log(const std::string& category, const std::string& text) { session_.Log(category, text); }

void SessionCommandOutput::Post(const std::string& text, int category, uint32_t colour) {
  session_.Messages().PostText(text, category, colour);
}

std::shared_ptr<const nbmarketdata::GlobalQuoteData> CommandManager::QuoteData() const {
  return marketData_ ? marketData_->Quotes().QuoteData() : nullptr;
}

std::shared_ptr<Command> CommandManager::FromLegacyCommand(nbconfig::QVConfig* config, const std::string& name,
                                                           uint16_t legacyId, int32_t listener) {
  // The cast wraps a negative listener: -1 becomes 4294967295.
  return MakeLegacyCommand(config, name, legacyId, static_cast<uint32_t>(listener));
}

std::shared_ptr<Command> CommandManager::FindByName(const std::string& name) {
  QVConfigCommands* section = QVConfigCommands::current;
  return section ? section->FindCommand(name) : nullptr;
}

ExecutedPtr CommandManager::Execute(const std::string& source, const std::shared_ptr<Command>& command,
                                    CommandEnvironment& env) {
  if (!command) return nullptr;
  // CloneAsCommand rather than Clone: a named command answers with a clone of its target, so the
  // trace below shows the target's name. Changes made during the run stay on the copy.
  return Run(source, command->CloneAsCommand(), env);
}

ExecutedPtr CommandManager::Run(const std::string& source, const std::shared_ptr<Command>& copy,
                                CommandEnvironment& env) {
  if (!copy) return nullptr;
  env.SetManager(this);
  // Configuration and market data are filled in where the caller left them out, so a caller's own
  // choice wins over the manager's.
  if (!env.ConfigHanded()) env.SetConfig(userConfig_);
  if (!env.MarketData()) env.SetMarketData(marketData_);
  // The name must be set before the trace and the run, since both may read it. On the uncopied
  // path this renames the caller's own object.
  if (copy->Name().empty()) copy->SetName(source);
  if (copy->IsTraced()) {
    std::string line = source;
    line += ' ';
    line += copy->Name();
    // The description is added when it differs from the name: source "Key", name "Buy",
    // description "Buy 100" and symbol "XYZ" give "Key Buy/Buy 100 XYZ".
    if (std::string description = copy->GetDescription(); description != copy->Name()) {
      line += '/';
      line += description;
    }
    line += ' ';
    line += env.GetSymbol();
    output_.Log("COMMAND", line);
  }
  ExecutedPtr result = copy->Run(env);
  if (!result) return result;
  for (const std::string& text : result->GetMessages())
    if (!text.empty()) output_.Post(text, kMessageCategory, kMessageColour);
  // Log lines go under the command's trace name, unlike the line above, which goes under
  // "COMMAND".
  std::string category = copy->GetTraceName();
  for (const std::string& text : result->GetLogLines())
    if (!text.empty()) output_.Log(category, text);
  return result;
}

ExecutedPtr CommandManager::ExecuteForWindow(const std::string& source, const std::shared_ptr<Command>& command,
                                             std::shared_ptr<Group> group, GroupMember* member, bool keepOwnGroup) {
  return ForWindow(source, command, std::move(group), member, keepOwnGroup, false);
}

ExecutedPtr CommandManager::ExecuteOwnForWindow(const std::string& source, const std::shared_ptr<Command>& command,
                                                std::shared_ptr<Group> group, GroupMember* member,
                                                bool keepOwnGroup) {
  return ForWindow(source, command, std::move(group), member, keepOwnGroup, true);
}

ExecutedPtr CommandManager::ForWindow(const std::string& source, const std::shared_ptr<Command>& command,
                                      std::shared_ptr<Group> group, GroupMember* member, bool keepOwnGroup,
                                      bool own) {
  CommandGroupHost& groups = Groups();
  // An explicit group wins over the member's. With group 3 given and group 5 in focus, the run
  // goes to group 0, or stays in 3 if keepOwnGroup is set. Without a group from either source it
  // goes to group 0 whatever the flag says.
  if (!group && member) group = groups.MemberGroup(member);
  std::shared_ptr<Group> focus = groups.FocusGroup();
  if (!group || (group != focus && !keepOwnGroup)) group = groups.GroupNumbered(0);
  CommandEnvironment env;
  env.SetManager(this);
  // The account bound to the command travels in the environment, where the run can find it under
  // "ACCOUNT".
  if (command && command->GetAccount()) env.Store<Account*>("ACCOUNT", command->GetAccount());
  env.SetGroup(std::move(group), member);
  if (own) return command ? Run(source, command, env) : nullptr;
  return Execute(source, command, env);
}

ExecutedPtr CommandManager::ExecuteStandalone(const std::string& source, const std::shared_ptr<Command>& command) {
  CommandEnvironment env;
  if (command && command->GetAccount()) env.Store<Account*>("ACCOUNT", command->GetAccount());
  return Execute(source, command, env);
}

}  // namespace nbcommands
