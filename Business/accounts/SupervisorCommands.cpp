#include "Business/accounts/SupervisorCommands.h"

#include "Business/Application.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Stop.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandStop.h"
#include "commands/SupervisorMakers.h"

namespace {

ExecutedPtr Failed(const std::string& text) {
  auto r = std::make_shared<ExecutedCommand>();
  r->errors.push_back(text);
  return r;
}

ExecutedPtr MakeStop(CommandStop& command, CommandEnvironment& env) {
  auto quote = SupervisorCommands::QuoteOf(env);
  Account* account = SupervisorCommands::AccountOf(env);
  if (!quote || !account) return Failed("No symbol or account for the stop");
  auto sub = command.ResolveSubCommand();
  if (!sub) return Failed("Unknown command: " + command.SubCommand());
  const bool explicitPrice = command.IsFixed() && command.Through() > 0;
  const double price = explicitPrice ? command.Through() : quote->last;
  auto stop = std::make_shared<Stop>(quote, account, price, command.TrailAmount(), command.FilterAmount(), sub,
                                     28800, !explicitPrice);
  return SupervisorCommands::Launch(OrderFactory::MakePendingSupervisor(stop), command.Confirm());
}

}  // namespace

SupervisorCommands& SupervisorCommands::Instance() {
  static SupervisorCommands commands;
  return commands;
}

void SupervisorCommands::Register() {
  SupervisorMakers& makers = SupervisorMakers::Instance();
  makers.stop = MakeStop;
}

std::shared_ptr<Quote> SupervisorCommands::QuoteOf(const CommandEnvironment& env) {
  if (env.QuoteObject()) return env.QuoteObject();
  if (env.context.quote.empty()) return nullptr;
  return Quote::Get(env.context.quote, true);
}

Account* SupervisorCommands::AccountOf(const CommandEnvironment& env) {
  if (env.AccountObject()) return env.AccountObject();
  Application* app = Application::Get();
  if (!app) return nullptr;
  if (!env.context.account.empty())
    if (Account* a = app->FindAccount(env.context.account)) return a;
  return app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
}

ExecutedPtr SupervisorCommands::Launch(const std::shared_ptr<OrderFactory::PendingSupervisor>& pending, bool confirm) {
  auto result = std::make_shared<ExecutedCommand>();
  if (confirm) {
    auto& ask = Instance().confirm;
    if (!ask) return Failed("The order could not be confirmed");
    if (!ask(*pending)) return result;  // declined: the supervisor goes with the pending one
  }
  pending->Send();
  return result;
}
