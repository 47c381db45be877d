#include "commands/CommandStop.h"

#include "Business/accounts/PendingSupervisor.h"
#include "commands/Stop.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandNamed.h"
#include "commands/CommandRoute.h"
#include "runtime/TimeInForce.h"

namespace OrderFactory = nbaccounts::OrderFactory;

using nbrt::kTifSettingDay;

using nbmarketdata::Quote;

namespace nbcommands {

CommandStop::CommandStop(std::string_view name) : CommandTradingSimple(name) {
  confirm_.Set(true, true);
  priceBase_.Set(1, true);
  if (tif_.value != kTifSettingDay) tif_.Set(kTifSettingDay, true);
  filter_.Set(9.99, true);
  stopType_.Set("R", true);
}

// The standard shave of the simple command is not a stop's.
void CommandStop::Init() {
  CommandTrading::Init();
  RegisterParameter("SUBCOMM", &subCommand_);
  RegisterParameter("TRLAMT", &trail_);
  RegisterParameter("FLTRAMT", &filter_);
  RegisterParameter("STOPTYPE", &stopType_);
}

// A stop may arm another stop. A chain of stops that comes back to this one (itself named
// included) would arm it again at every trigger, and one longer than any a trader builds is
// such a loop among the others: those get no command (a mend; without it a trigger re-arms
// for ever).
std::shared_ptr<Command> CommandStop::ResolveSubCommand() const {
  constexpr int kLongestChain = 16;
  if (subCommand_.value.empty() || subCommand_.value == Name()) return nullptr;
  std::shared_ptr<Command> found = CommandNamed(subCommand_.value).Resolve(nullptr);
  std::shared_ptr<Command> link = found;
  for (int depth = 0; depth < kLongestChain; ++depth) {
    const auto* stop = dynamic_cast<const CommandStop*>(link.get());
    if (!stop || stop->SubCommand().empty()) return found;
    if (stop->SubCommand() == Name()) return nullptr;
    link = CommandNamed(stop->SubCommand()).Resolve(nullptr);
  }
  return nullptr;
}

std::shared_ptr<Command> CommandStop::CalcToExec(CommandEnvironment&) { return ResolveSubCommand(); }

std::shared_ptr<Command> CommandStop::GetToExec(CommandEnvironment& env) {
  return env.Cached<std::shared_ptr<Command>>("TOEXEC", [&] { return CalcToExec(env); });
}

bool CommandStop::CalcSide(CommandEnvironment& env, const std::string&) {
  auto trading = std::dynamic_pointer_cast<CommandTrading>(GetToExec(env));
  return trading && trading->IsBuy();
}

// The supervisor's time in force is always a day's.
CommandTrading::PendingList CommandStop::CreatePendingOrders(CommandEnvironment& env,
                                                             const std::shared_ptr<Quote>& target) {
  if (!target) return {};
  std::shared_ptr<Command> toExec = GetToExec(env);
  const bool fixed = UsesPriceBase();
  const double level = fixed ? GetPrice(env, target->symbol) : target->last;
  auto stop = std::make_shared<Stop>(target, env.GetAccount(), level, trail_.value, GetFilterAmount(), toExec,
                                     kTifSettingDay, !fixed, env.Manager());
  return {OrderFactory::MakePendingSupervisor(stop)};
}

bool CommandStop::PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) {
  if (!popup) {
    if (fresh) UpdateDefaults(env);
    return true;
  }
  auto trading = std::dynamic_pointer_cast<CommandTrading>(GetToExec(env));
  popup->SetSide(trading ? (trading->IsBuy() ? 1 : -1) : 0);
  popup->SetSideUnset(true);
  const std::string symbol = env.GetSymbol();
  popup->SetTitle(0, "STOP " + symbol + "-" + subCommand_.value);
  const int32_t digits = GetDisplayDigits(env);
  if (stopType_.value == "R") {
    std::string text;
    auto quotes = env.GetQuotes();
    if (quotes && quotes->size() == 1) {
      const double price = GetPrice(env, symbol);
      SetShave(price);
      text = routecmd::DecimalText(price, digits);
    }
    if (!text.empty())
      popup->SetPrice(1, text);
    else
      popup->SetPrice(0, {});
  } else {
    std::string text;
    if (fresh) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%f", trail_.value);
      popup->SetStopAmount(1, buf);
      popup->SetTrackedPrice(0);
      through_.Set(0, true);
      text = "0.00";
    } else {
      // The price field edits the trail amount.
      const double price = GetPrice(env, symbol);
      SetShave(price);
      SetTrailAmount(price);
      text = routecmd::DecimalText(price, digits);
    }
    popup->SetPrice(1, text);
    popup->SetStatusText("Trail amount");
  }
  if (fresh) UpdateDefaults(env);
  return true;
}

}  // namespace nbcommands
