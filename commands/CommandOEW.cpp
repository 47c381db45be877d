/*
 * Posts commands to the members of a window group instead of turning them into orders. Both
 * classes share one posting helper, which sends the command object itself together with a copy of
 * the run's environment. CommandOEW also splits its route text into a market and a description,
 * keeps both in the environment per symbol, and derives an automatic time in force from them.
 */
#include "commands/CommandOEW.h"

#include <array>

#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteSelection.h"
#include "commands/CommandCustom.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbui::frame::Group;

using nbmarketdata::NotifyGroupMembers;
using nbmarketdata::Quote;

namespace nbcommands {

namespace {

// Hands the command to the group's members (its order entry window applies it).
ExecutedPtr PostToOrderEntryWindow(CommandEnvironment& env, const std::shared_ptr<CommandConfirmable>& command) {
  // Without a group nothing is posted, yet the result is the same.
  if (std::shared_ptr<Group> group = env.GetGroup()) {
    // The message gets its own copy of the environment because the caller's may be a local, as in
    // CommandManager::ForWindow.
    NBPtr::buffer_ptr message = GroupMessages::ConfirmCommandEntered::New(
        nullptr, std::make_shared<CommandEnvironment>(env), command, 1);
    if (message) NotifyGroupMembers(group, Message::FromItem(message.get()));
  }
  return std::make_shared<ExecutedCommandOEW>();
}

// "ABCD-LIMIT" gives "ABCD"; text without a dash is returned whole. GetDesc takes what follows the
// same first dash.
std::string RouteBeforeDash(const std::string& route) {
  const size_t dash = route.find('-');
  return dash == std::string::npos ? route : route.substr(0, dash);
}

}  // namespace

// Running never asks for a confirmation and builds no pending orders.
CommandOEW::CommandOEW(std::string_view name) : CommandTradingSimple(name) {
  confirm_.Set(false, true);
  confirmsItself_ = true;
}

CommandOEW::CommandOEW(const CommandOEW& other) = default;

std::shared_ptr<Command> CommandOEW::Clone() const {
  auto copy = std::static_pointer_cast<CommandOEW>(CloneOf(*this));
  // The copy constructor carries this flag over, so a clone of a command already sent has to be
  // reset.
  copy->sent = false;
  copy->confirm_.Set(false, true);
  return copy;
}

void CommandOEW::Init() {
  CommandTradingSimple::Init();
  // Set again after the base Init, so that the flag ends up off whatever that call did.
  confirm_.Set(false, true);
  RegisterParameter("VISIB", &visibility_);
  RegisterParameter("ADDONLY", &addOnly_);
  RegisterParameter("NOROUTE", &noRoute_);
  RegisterParameter("MM", &route_);
  RegisterParameter("CONTRA", &contra_);
  RegisterParameter("OTYPE", &orderTypes_);
  RegisterParameter("SNAME", &superSmartName_);
  RegisterParameter("SEND", &send_);
  RegisterParameter("P_SIDE", &takeSide_);
  RegisterParameter("P_MARKET", &takeMarket_);
  RegisterParameter("P_CONTRA", &takeContra_);
  RegisterParameter("P_INST", &takeInstructions_);
  RegisterParameter("P_DISP", &takeDisplay_);
  RegisterParameter("P_THRU", &takePrice_);
  RegisterParameter("P_SIZE", &takeSize_);
  RegisterParameter("P_TIF", &takeTif_);
}

std::string CommandOEW::GetMMId(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<std::string>("MMID", symbol, [&] { return RouteBeforeDash(route_.value); });
}

std::string CommandOEW::GetDesc(CommandEnvironment& env, const std::string& symbol) {
  // A description already stored for the symbol wins over the route text. The computed one is
  // stored even when empty, so later calls in this environment end here.
  if (std::string* v = env.FindForSymbol<std::string>("DESC", symbol)) return *v;
  const size_t dash = route_.value.find('-');
  return env.StoreForSymbol<std::string>("DESC", symbol,
                                         dash == std::string::npos ? std::string() : route_.value.substr(dash + 1));
}

int32_t CommandOEW::CalcTIF(CommandEnvironment& env, const std::string& symbol) {
  // Zero or more is an explicit choice; a negative value asks for the automatic one.
  if (tif_.value >= 0) return tif_.value;
  const char v = visibility_.value == 'n' ? 'N' : visibility_.value == 'y' ? 'Y' : visibility_.value;
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  return AutomaticTimeInForce(env.GetConfig(), GetSide(env, symbol), GetMMId(env, symbol), v,
                              GetDesc(env, symbol) == "STOPLIMIT", GetPrice(env, symbol), quote.get());
}

ExecutedPtr CommandOEW::DoExecute(CommandEnvironment& env) {
  // shared_from_this needs a command held by a shared_ptr; one on the stack would throw. The group
  // receives this very object, not a further copy.
  return PostToOrderEntryWindow(env, std::static_pointer_cast<CommandConfirmable>(shared_from_this()));
}

CommandOEWKey::CommandOEWKey(int32_t mode) : CommandTradingSimple(TypeName(mode)), mode_(mode) {
  confirm_.Set(false, true);
  confirmsItself_ = true;
}

std::string CommandOEWKey::TypeName(int32_t mode) {
  // The order must match the Mode enum: kIncSize is 9 and finds "IncOEWSize".
  static const std::array<const char*, 14> kNames = {
      "DecOEWPrice",  "ShiftDecOEWPrice", "CtrlDecOEWPrice", "IncOEWPrice",         "ShiftIncOEWPrice",
      "CtrlIncOEWPrice", "DecOEWSize",    "ShiftDecOEWSize", "CtrlDecOEWSize",      "IncOEWSize",
      "ShiftIncOEWSize", "CtrlIncOEWSize", "OEWJoinPriceLevelUp", "OEWJoinPriceLevelDown"};
  return mode >= 0 && mode < static_cast<int32_t>(kNames.size()) ? kNames[mode] : kNames[0];
}

// Goes past CommandTradingSimple::Init on purpose of scope: whatever that class registers is left
// out for these keys.
void CommandOEWKey::Init() { CommandConfirmable::Init(); }

ExecutedPtr CommandOEWKey::DoExecute(CommandEnvironment& env) {
  return PostToOrderEntryWindow(env, std::static_pointer_cast<CommandConfirmable>(shared_from_this()));
}

}  // namespace nbcommands
