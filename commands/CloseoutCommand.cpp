#include "commands/CloseoutCommand.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/QVConfigCommands.h"
#include "config/ConfigSectionHosts.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "runtime/TimeInForce.h"

using nbaccounts::Account;
using nbaccounts::CloseoutQuote;
using nbaccounts::Position;

using nbconfig::QVConfig;
using nbrt::kTifDay;

using nbmarketdata::Quote;

namespace nbcommands {

void RunCloseoutCommand(CommandManager& manager, const std::shared_ptr<Position>& position,
                        const std::string& commandName, int32_t shares) {
  if (!position || !QVConfigCommands::current) return;
  std::shared_ptr<Command> found = QVConfigCommands::current->FindCommand(commandName);
  if (!found) return;
  auto command = std::dynamic_pointer_cast<CommandCustom>(found->Clone());
  if (!command) return;
  CommandEnvironment env;
  env.SetManager(&manager);
  env.SetConfig(manager.UserConfig());
  Account* account = position->owner ? position->owner->AsAccount() : nullptr;
  std::shared_ptr<Quote> quote = CloseoutQuote(*position);
  env.SetQuoteAndAccount(quote, account);
  // The position's symbol is the target whatever its quote shows yet, at the closing size.
  if (quote)
    env.Store<CommandEnvironment::QuoteListPtr>("QUOTES", std::make_shared<CommandEnvironment::QuoteList>(1, quote));
  env.StoreForSymbol<int32_t>("SIZE", position->symbol, shares);
  if (command->Confirm()) command->SetConfirm(false);
  if (command->TimeInForce() != kTifDay) command->SetTimeInForce(kTifDay);
  if (QVConfig* config = env.GetConfig(); config && config->Trading().CloseoutConfirm.value) command->SetCloseout(true);
  // Executed in this environment: the size preset must reach the command.
  ExecutedPtr result = command->Execute(env);
  if (!result) return;
  QVConfig* config = env.GetConfig();
  for (const std::string& line : result->GetMessages())
    if (!line.empty() && config) config->MessageLog().PostMessageLine(line, 0x100000F);
  for (const std::string& line : result->GetLogLines())
    if (!line.empty()) nbaccounts::AccountLogLine(account, command->GetTraceName(), line);
}

}  // namespace nbcommands
