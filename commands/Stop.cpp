/*
 * Holds a trading command back until trade prints reach a stop price, fixed or trailing, and then
 * runs it once. HandleMessage passes each eligible print to CheckTrigger, which moves the trailing
 * level and asks Filter about a print that reaches the trigger; Fire then hands the command to the
 * runner. The stop is live only while its state holds a command, so dropping the command is how
 * firing, cancelling and finishing all disarm it.
 */
#include "commands/Stop.h"

#include "Business/accounts/Account.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "commands/CommandManager.h"
#include "commands/CommandTrading.h"
#include "runtime/PriceTolerance.h"

using nbrt::Message;

using nbaccounts::Account;
using nbaccounts::OrderSupervisor;
using nbaccounts::SupervisorRegistry;

using nbconfig::CommandSize;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::kPriceTolerance;

using nbmarketdata::Quote;

namespace nbcommands {

void StopState::DropCommand() {
  command.reset();
  confirmable.reset();
  trading.reset();
  simple.reset();
}

// Works on a clone, so switching off its confirmation and fixing its size leave the caller's
// command as it was. The other command pointers are views of that clone and stay null when it is
// not of their kind.
Stop::Stop(std::shared_ptr<Quote> q, Account* acct, double stopPrice, double trailAmount, double filterAmount,
           const std::shared_ptr<Command>& command, int64_t tif, bool isTrailing, CommandManager* runner)
    : OrderSupervisor(q, q ? q->symbol : std::string(), acct, tif), trailing(isTrailing), runner_(runner) {
  state_.owner = this;
  state_.stopPrice = stopPrice;
  state_.trailAmount = trailAmount;
  state_.filterAmount = filterAmount;
  state_.trailing = isTrailing;
  if (command) {
    state_.command = command->Clone();
    state_.confirmable = std::dynamic_pointer_cast<CommandConfirmable>(state_.command);
    state_.trading = std::dynamic_pointer_cast<CommandTrading>(state_.command);
    state_.simple = std::dynamic_pointer_cast<CommandTradingSimple>(state_.command);
  }
  if (state_.confirmable && state_.confirmable->Confirm()) state_.confirmable->SetConfirm(false);
  if (state_.trading) state_.buy = state_.trading->GetBid();
  if (state_.simple) {
    CommandEnvironment env(nbaccounts::UserConfigOf(account));  // its size reads the account's trader's settings
    env.SetManager(runner_);
    env.SetQuoteAndAccount(quote, account);
    // The size is worked out now and written back as a share count, so the order fired later does
    // not follow changes made in the meantime.
    state_.shares = state_.simple->GetSize(symbol, env);
    state_.simple->SetSize1(CommandSize(2, state_.shares));
    state_.simple->SetSize2(CommandSize(2, state_.shares));
  }
  state_.reference = quote ? quote->last : 0;
}

// A trailing level of 0 means no print has set it yet. Until then this returns the value the first
// print will store: a buy with stop 20 and trail 1 shows 21.
double Stop::GetPrice() const {
  if (!state_.trailing) return state_.stopPrice;
  if (state_.trailingLevel != 0) return state_.trailingLevel;
  return state_.buy ? state_.stopPrice + state_.trailAmount : state_.stopPrice - state_.trailAmount;
}

void Stop::CancelWorkingOrders() {
  state_.DropCommand();
  NotifyChanged();
}

void Stop::Finish() {
  state_.DropCommand();
  OrderSupervisor::Finish();
}

void Stop::HandleMessage(const Message* message) {
  OrderSupervisor::HandleMessage(message);
  if (message->type != QuoteMessages::kRspTRADEUpdate) return;
  auto* print = static_cast<const QuoteMessages::MsgRspTRADEUpdate*>(message);
  if ((print->flags & 1) == 0 || !state_.command) return;
  if (CheckTrigger(print->price)) Fire();
}

// Returns true when the stop may fire. A jump of filterAmount or more is held back once and
// becomes the new previous price. With previous 10.00 and filter 0.50, a rise to 10.30 passes,
// while 10.60 is held and the next triggering print passes whatever its size.
bool Stop::Filter(double x, bool rising) {
  StopState& s = state_;
  if (s.filterAmount <= 0) return true;
  const bool small = rising ? x < s.previousPrice + s.filterAmount : x > s.previousPrice - s.filterAmount;
  if (small || s.filtered) return true;
  s.filtered = true;
  s.previousPrice = x;
  return false;
}

bool Stop::CheckTrigger(double x) {
  StopState& s = state_;
  if (s.previousPrice == 0) s.previousPrice = s.reference != 0 ? s.reference : x;
  if (s.trailing) {
    if (s.buy) {
      // The first print only arms the trail, starting from the stop price, and cannot fire.
      if (s.trailingLevel == 0) {
        s.trailingLevel = s.stopPrice + s.trailAmount;
        s.extreme = s.stopPrice;
        NotifyOpenOrderWnds();
        s.previousPrice = x;
        return false;
      }
      // A new low pulls the level down and it does not rise again with the price: with trail 1, a
      // print of 19.50 sets 20.50, and a later 20.60 triggers.
      if (x <= s.extreme + kPriceTolerance) {
        s.extreme = x;
        s.trailingLevel = x + s.trailAmount;
        NotifyOpenOrderWnds();
        s.previousPrice = x;
        return false;
      }
      if (x < s.trailingLevel - kPriceTolerance) {
        s.previousPrice = x;
        return false;
      }
      return Filter(x, true);
    }
    if (s.trailingLevel == 0) {
      s.trailingLevel = s.stopPrice - s.trailAmount;
      s.extreme = s.stopPrice;
      NotifyOpenOrderWnds();
      s.previousPrice = x;
      return false;
    }
    // The mirror case for a sell: with trail 1, a high of 20.40 lifts the level to 19.40 and a
    // fall to 19.30 triggers.
    if (x >= s.extreme - kPriceTolerance) {
      s.extreme = x;
      s.trailingLevel = x - s.trailAmount;
      NotifyOpenOrderWnds();
      s.previousPrice = x;
      return false;
    }
    if (x > s.trailingLevel + kPriceTolerance) {
      s.previousPrice = x;
      return false;
    }
    return Filter(x, false);
  }
  // With no last price at construction, the first print becomes the reference, unless it equals
  // the stop price and so may trigger at once.
  if (s.reference == 0 && x != s.stopPrice) {
    s.reference = x;
    s.previousPrice = x;
    return false;
  }
  // The side of the reference sets the direction, not buy or sell: with reference 10, a stop at
  // 10.50 waits for a rise and one at 9.50 for a fall.
  if (s.stopPrice >= s.reference) {
    if (x >= s.stopPrice - kPriceTolerance) return Filter(x, true);
  } else {
    if (x <= s.stopPrice + kPriceTolerance) return Filter(x, false);
  }
  s.previousPrice = x;
  return false;
}

void Stop::Fire() {
  if (!state_.command) return;
  auto command = state_.command;
  auto confirmable = state_.confirmable;
  // Dropped before running, so a print or cancel arriving during Execute finds no command and
  // cannot fire it twice; the local pointers keep it alive.
  state_.DropCommand();
  CommandEnvironment env;
  env.SetQuoteAndAccount(quote, account);
  if (confirmable) confirmable->SetRunningFromStop(true);
  if (runner_) runner_->Execute("Stop", command, env);
  if (confirmable) confirmable->SetRunningFromStop(false);
  state_.fired = true;
  NotifyChanged();
  Close();
}

void Stop::NotifyOpenOrderWnds() {
  if (auto* d = SupervisorRegistry::Instance().display) d->PostToOrderWindows(SupervisorRegistry::kRefreshTrailingCommand);
}

}  // namespace nbcommands
