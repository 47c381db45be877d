/*
 * Builds the supervisor of a smart order from the command's settings and the live quote, and keeps
 * the price base in step with the reference target. CreatePendingOrders refreshes the market sets
 * from the configuration, gets side, price, size and time in force through the environment, and
 * hands them all to one Trigger. The two smartcmd switches read the same target codes and have to
 * agree, or the command's price would start from one side of the quote while the distance is
 * measured from the other.
 */
#include "commands/CommandSmart.h"

#include <algorithm>

#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Trigger.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandRoute.h"
#include "commands/CommandTradingPrices.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"

using nbaccounts::Account;
using nbaccounts::Trigger;
using nborders::tif;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbmarketdata::Quote;

namespace nbcommands {

namespace smartcmd {

double ReferencePrice(const Quote& quote, bool buy, int32_t target) {
  switch (target) {
    case 0: return quote.visibleBid;
    case 1: return quote.visibleAsk;
    case 2: return buy ? quote.visibleAsk : quote.visibleBid;
    case 3: return buy ? quote.visibleBid : quote.visibleAsk;
    default: return 0;
  }
}

// Base 1 is the bid and base 2 the ask: for target 2 a buy gets 2 and a sell 1.
int32_t BaseForTarget(int32_t target, bool buy) {
  switch (target) {
    case 0: return 1;
    case 1: return 2;
    case 2: return buy ? 2 : 1;
    case 3: return buy ? 1 : 2;
    default: return 0;
  }
}

void ShowAmount(OEPopup* popup, double amount, int32_t digits) {
  if (popup) popup->SetSecondary(2, routecmd::DecimalText(amount, digits));
}

}  // namespace smartcmd

// The market sets start empty; the quotes section's ECNs (futures venue aside) and NYSE inside
// market makers come in from the configuration of whoever reads them: the form that shows the
// command, the run that builds its order.
CommandSmart::CommandSmart(std::string_view name) : CommandTradingSimple(name) {}

void CommandSmart::ReadConfiguredSets(QVConfig* config) {
  QVConfigQuotes* quotes = config ? config->Quotes() : nullptr;
  if (!quotes) return;
  // Assigning the value directly leaves fromConfiguration true, so a set nobody has edited is read
  // afresh at each call.
  if (ecns_.fromConfiguration) {
    ecns_.value = std::set<std::string>(quotes->ECNs.value.begin(), quotes->ECNs.value.end());
    // Dropped only from a set that follows the configuration; one set on the command itself is
    // passed on as it stands.
    ecns_.value.erase("GBEX");
  }
  if (nyseMMs_.fromConfiguration)
    nyseMMs_.value = std::set<std::string>(quotes->NyseInsideMPs.value.begin(), quotes->NyseInsideMPs.value.end());
}

void CommandSmart::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("ECNs", &ecns_);
  RegisterParameter("NYSEMMs", &nyseMMs_);
  RegisterParameter("SOES", &soes_);
  RegisterParameter("AL", &allowance_);
  RegisterParameter("TARG", &target_);
  RegisterParameter("MINSZ", &minimumSize_);
  RegisterParameter("PR", &postRoute_);
}

std::shared_ptr<Command> CommandSmart::Clone() const {
  auto copy = std::static_pointer_cast<CommandSmart>(CloneOf(*this));
  // Written as a negated range so that NaN, which fails both comparisons, becomes 0 too.
  if (!(copy->Allowance() >= -1000 && copy->Allowance() <= 1000)) copy->allowance_.Set(0, true);
  return copy;
}

CommandTrading::PendingList CommandSmart::CreatePendingOrders(CommandEnvironment& env,
                                                              const std::shared_ptr<Quote>& target) {
  if (!target) return {};
  ReadConfiguredSets(env.GetConfig());
  const std::string symbol = target->symbol;
  const bool buying = GetSide(env, symbol);
  const double price = GetPrice(env, symbol);
  const double reference = smartcmd::ReferencePrice(*target, buying, target_.value);
  // Positive when the price is more aggressive than the reference: a buy at 10.05 against 10.02
  // and a sell at 9.97 against 10.00 both give 0.03.
  const double distance = buying ? price - reference : reference - price;
  Account* account = env.GetAccount();
  const int32_t tif = GetTIF(env, symbol);
  const int32_t shares = GetSize(env, symbol);
  auto trigger = std::make_shared<Trigger>(target, symbol, account, buying, distance, reference, allowance_.value,
                                           shares, tif, soes_.value ? 1 : 0, ecns_.value, nyseMMs_.value,
                                           minimumSize_.value, target_.value, postRoute_.value);
  return {OrderFactory::MakePendingSupervisor(trigger)};
}

bool CommandSmart::AdjustSecondaryPrice(CommandEnvironment& env, double step) {
  return StepOffset(env, step, allowance_, 8);
}

bool CommandSmart::UpdateDefaults(CommandEnvironment&) {
  // A fixed base is left alone, and so is the current base when the target code is unknown, since
  // 0 marks no match.
  if (priceBase_.value == TradingPrices::kFixedBase) return false;
  const int32_t base = smartcmd::BaseForTarget(target_.value, IsBuy());
  return base != 0 && priceBase_.Set(base, true);
}

bool CommandSmart::PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) {
  CommandTradingSimple::PreparePopup(popup, env, fresh);
  smartcmd::ShowAmount(popup, allowance_.value, GetDisplayDigits(env));
  return true;
}

}  // namespace nbcommands
