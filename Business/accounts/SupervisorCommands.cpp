/*
 * Builds a Stop, Trigger or Trigger07 from a command and its environment and launches it. Register
 * stores the three file-local makers in SupervisorMakers, through which the commands library can
 * call them. Each maker checks its inputs in turn and returns a failure text at the first that
 * will not do, then wraps the new object in a pending supervisor for Launch, which asks for
 * confirmation if the command wants it and sends.
 */
#include "Business/accounts/SupervisorCommands.h"

#include "Business/Application.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Stop.h"
#include "Business/accounts/Trigger.h"
#include "Business/accounts/Trigger07.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "commands/SupervisorMakers.h"

namespace {

ExecutedPtr SupervisorCommandFailed(const std::string& text) { return std::make_shared<ExecutedCommandSimple>(text); }

ExecutedPtr MakeStopSupervisor(CommandStop& command, CommandEnvironment& env) {
  auto quote = SupervisorCommands::QuoteOf(env);
  Account* account = SupervisorCommands::AccountOf(env);
  if (!quote || !account) return SupervisorCommandFailed("No symbol or account for the stop");
  // Resolved before the stop is made, so an unknown sub-command ends here with nothing launched.
  auto sub = command.ResolveSubCommand();
  if (!sub) return SupervisorCommandFailed("Unknown command: " + command.SubCommand());
  // The command's price counts only when it is fixed and above 0; otherwise the quote's last is
  // used and the final argument below is true. Fixed at 25 gives 25 and false; fixed at 0 with a
  // last of 24.5 gives 24.5 and true.
  const bool explicitPrice = command.IsFixed() && command.Through() > 0;
  const double price = explicitPrice ? command.Through() : quote->last;
  auto stop = std::make_shared<Stop>(quote, account, price, command.TrailAmount(), command.FilterAmount(), sub,
                                     28800, !explicitPrice);
  return SupervisorCommands::Launch(OrderFactory::MakePendingSupervisor(stop), command.Confirm());
}

ExecutedPtr MakeSmartSupervisor(CommandSmart& command, CommandEnvironment& env) {
  auto quote = SupervisorCommands::QuoteOf(env);
  Account* account = SupervisorCommands::AccountOf(env);
  if (!quote || !account) return SupervisorCommandFailed("No symbol or account for the smart order");
  const bool buy = command.GetBid();
  const int32_t shares = command.GetSize(quote->symbol, env);
  if (shares <= 0) return SupervisorCommandFailed("No shares for the smart order");
  // Through goes in as given, even when 0, beside a target price worked out from the quote at this
  // moment. The super smart maker folds the two into one start price instead.
  auto smart = std::make_shared<Trigger>(quote, quote->symbol, account, buy, command.Through(),
                                         Trigger::GetTargetPrice(*quote, buy, command.TargetKind()),
                                         command.Allowance(), shares, command.TimeInForce(), command.Soes() ? 1 : 0,
                                         command.Ecns(), command.NyseMarketMakers(), command.MinimumSize(),
                                         command.TargetKind(), command.PostRoute());
  return SupervisorCommands::Launch(OrderFactory::MakePendingSupervisor(smart), command.Confirm());
}

ExecutedPtr MakeSuperSmartSupervisor(CommandSmart07& command, CommandEnvironment& env) {
  auto quote = SupervisorCommands::QuoteOf(env);
  Account* account = SupervisorCommands::AccountOf(env);
  if (!quote || !account) return SupervisorCommandFailed("No symbol or account for the super smart order");
  const bool buy = command.GetBid();
  const int32_t shares = command.GetSize(quote->symbol, env);
  if (shares <= 0) return SupervisorCommandFailed("No shares for the super smart order");
  // A price above 0 in the command wins: Through 10.5 starts at 10.5, while Through 0 starts at
  // the target price for this side and target kind.
  const double start =
      command.Through() > 0 ? command.Through() : Trigger::GetTargetPrice(*quote, buy, command.TargetKind());
  auto order = std::make_shared<Trigger07>(quote, quote->symbol, account, buy, command.TargetKind(),
                                           command.PreferredMarkets(), command.PostRoute(),
                                           command.ThroughDistance(), command.MarketableLimit(), command.Overspray(),
                                           command.IndividualTif(), command.TimeInForce(), start, shares);
  return SupervisorCommands::Launch(OrderFactory::MakePendingSupervisor(order), command.Confirm());
}

}  // namespace

// The single instance exists to hold `confirm`, the only state here; the other functions are
// static.
SupervisorCommands& SupervisorCommands::Instance() {
  static SupervisorCommands commands;
  return commands;
}

// Plain assignments, so a second call just stores the same makers again.
void SupervisorCommands::Register() {
  SupervisorMakers& makers = SupervisorMakers::Instance();
  makers.stop = MakeStopSupervisor;
  makers.smart = MakeSmartSupervisor;
  makers.smart07 = MakeSuperSmartSupervisor;
}

// This and AccountOf can yield null, which is why the makers test both results before using them.
std::shared_ptr<Quote> SupervisorCommands::QuoteOf(CommandEnvironment& env) { return env.GetQuote(); }

Account* SupervisorCommands::AccountOf(CommandEnvironment& env) { return env.GetAccount(); }

// A declined order returns the same kind of result as a sent one, with no failure text; only a
// missing handler is reported as a failure.
ExecutedPtr SupervisorCommands::Launch(const std::shared_ptr<OrderFactory::PendingSupervisor>& pending, bool confirm) {
  auto result = std::make_shared<ExecutedCommand>();
  if (confirm) {
    // Looked up at each launch, so a handler set or replaced after Register still takes effect.
    auto& ask = Instance().confirm;
    if (!ask) return SupervisorCommandFailed("The order could not be confirmed");
    if (!ask(*pending)) return result;  // declined: the supervisor goes with the pending one
  }
  // Reached only when confirmation is off or was given.
  pending->Send();
  return result;
}
