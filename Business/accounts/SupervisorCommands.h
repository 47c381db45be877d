#pragma once
// The makers through which the stop, smart and super smart commands make their supervisors:
// each finds the quote and account the command runs against, makes the supervisor and hands
// it to a pending supervisor, which launches it once confirmed.
#include <functional>
#include <memory>

#include "commands/Command.h"

class Quote;
namespace OrderFactory {
class PendingSupervisor;
}

struct SupervisorCommands {
  // Asks the user to confirm a pending supervisor (the order dialogs); true sends it. While
  // nobody is there to ask, a command whose confirmation is on makes nothing.
  std::function<bool(OrderFactory::PendingSupervisor&)> confirm;

  static SupervisorCommands& Instance();
  // Installs the makers into the commands library (once at start; repeating is harmless).
  static void Register();
  // The quote and account of a command environment: its objects, else the quote of the
  // context's symbol and the context's account (else the selected, else the default one).
  static std::shared_ptr<Quote> QuoteOf(CommandEnvironment& env);
  static Account* AccountOf(CommandEnvironment& env);
  // Confirms (when asked to) and sends the pending supervisor; the command's result.
  static ExecutedPtr Launch(const std::shared_ptr<OrderFactory::PendingSupervisor>& pending, bool confirm);
};
