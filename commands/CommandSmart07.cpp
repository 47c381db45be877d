/*
 * Builds a Trigger07 supervisor from the command's settings and the live quote, taking the
 * target-code switches from smartcmd so that both smart commands read a code alike. The supervisor
 * gets a start price and the marketable limit; no distance from the reference is worked out here.
 * UpdateDefaults moves the price base along with the target code, while PreparePopup and
 * AdjustSecondaryPrice both work on the marketable limit.
 */
#include "commands/CommandSmart07.h"

#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Trigger07.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart.h"
#include "commands/CommandTradingPrices.h"

using nbaccounts::Account;
using nbaccounts::Trigger07;
using nborders::tif;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbmarketdata::Quote;

namespace nbcommands {

void CommandSmart07::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("PreferredMarkets", &preferred_);
  RegisterParameter("ML", &marketableLimit_);
  RegisterParameter("TARG", &target_);
  RegisterParameter("OSPRAY", &overspray_);
  RegisterParameter("PR", &postRoute_);
  RegisterParameter("INDTIF", &individualTif_);
  RegisterParameter("THDIST", &throughDistance_);
}

std::shared_ptr<Command> CommandSmart07::Clone() const {
  auto copy = std::static_pointer_cast<CommandSmart07>(CloneOf(*this));
  // NaN fails both comparisons and is replaced by 0 like a limit outside the range; 1000 itself is
  // kept, 1000.01 is not.
  if (!(copy->MarketableLimit() >= -1000 && copy->MarketableLimit() <= 1000)) copy->marketableLimit_.Set(0, true);
  return copy;
}

// The supervisor's price is its reference: the target's, or the price fixed in the popup.
CommandTrading::PendingList CommandSmart07::CreatePendingOrders(CommandEnvironment& env,
                                                                const std::shared_ptr<Quote>& target) {
  if (!target) return {};
  const std::string symbol = target->symbol;
  const bool buying = GetSide(env, symbol);
  // With a bid of 20.00 and an ask of 20.05, target 2 starts a buy at 20.05 and a sell at 20.00; a
  // fixed price ignores both.
  const double reference = PriceFixed() ? through_.value : smartcmd::ReferencePrice(*target, buying, target_.value);
  Account* account = env.GetAccount();
  const int32_t shares = GetSize(env, symbol);
  const int32_t tif = GetTIF(env, symbol);
  auto order = std::make_shared<Trigger07>(target, symbol, account, buying, target_.value, preferred_.value,
                                           postRoute_.value, throughDistance_.value, marketableLimit_.value,
                                           overspray_.value, individualTif_.value, tif, reference, shares);
  return {OrderFactory::MakePendingSupervisor(order)};
}

bool CommandSmart07::AdjustSecondaryPrice(CommandEnvironment& env, double step) {
  return StepOffset(env, step, marketableLimit_, 8);
}

bool CommandSmart07::UpdateDefaults(CommandEnvironment&) {
  if (priceBase_.value == TradingPrices::kFixedBase) return false;
  const int32_t base = smartcmd::BaseForTarget(target_.value, IsBuy());
  // At the initial target of 2 a buy asks for base 2 and a sell for base 1; an unknown code
  // changes nothing.
  return base != 0 && priceBase_.Set(base, true);
}

bool CommandSmart07::PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) {
  CommandTradingSimple::PreparePopup(popup, env, fresh);
  smartcmd::ShowAmount(popup, marketableLimit_.value, GetDisplayDigits(env));
  return true;
}

}  // namespace nbcommands
