#include "commands/OEW2CommandVisitor.h"

#include "Business/accounts/PendingOrder.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandCustom.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandOEW.h"
#include "commands/CommandRoute.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"

using nbaccounts::HasBracketTag;

using nborderentry::OrderEntryDefaults;
using nborderentry::OverrideParams;

namespace nbcommands {

namespace {

std::string UpToDash(const std::string& text) { return text.substr(0, text.find('-')); }

bool HasTag(const std::string& text, std::string_view tag) { return HasBracketTag(text, tag); }

// Symbol, then price and size: the command's own for a single target, else its stored
// through price and 100 shares. Answers whether there is a single target.
template <class C>
bool CommonStart(C& command, CommandEnvironment& env, OrderEntryDefaults& v) {
  const CommandEnvironment::QuoteListPtr quotes = env.GetQuotes();
  v.symbol = env.GetSymbol();
  const bool single = quotes && quotes->size() == 1;
  if (single) {
    v.price = command.GetPrice(env, v.symbol);
    v.size = command.GetSize(env, v.symbol);
  } else {
    v.price = command.Through();
    v.size = 100;
  }
  return single;
}

template <class C>
void DisplaySizeOf(const C& command, OrderEntryDefaults& v) {
  v.displaySize = command.DisplaySize();
  if (command.Visibility() == 'N') {
    v.displaySize = 0;
  } else if (v.displaySize == 0) {
    v.displaySize = v.size;
  }
}

template <class C>
void TifAndSide(C& command, CommandEnvironment& env, bool single, OrderEntryDefaults& v) {
  v.tifSeconds = single ? command.GetTIF(env, v.symbol) : command.TimeInForce();
  v.side = single ? command.GetTradeSideForPair(env, v.symbol) : command.SideLetter();
  if (v.side == 'B' && !command.IsBuy()) v.side = 'S';
}

template <class C>
std::shared_ptr<OverrideParams> RouteFlags(const C& command, bool fromRoute) {
  auto p = std::make_shared<OverrideParams>();
  const std::string& otype = command.OrderTypes();
  p->nonRoutable = command.NoRoute() == 'N';
  p->addOnly = command.AddOnly() == 'A';
  p->onClose = HasTag(otype, "M");
  p->onOpen = HasTag(otype, "O");
  p->primaryPeg = HasTag(otype, "P");
  p->midpointPeg = HasTag(otype, "Q");
  p->discretionaryPeg = HasTag(otype, "DP");
  if (fromRoute) {
    p->stop = HasTag(otype, "X");
    p->trailingStop = HasTag(otype, "TRX");
  }
  p->fromRouteCommand = fromRoute ? 1 : 0;
  return p;
}

}  // namespace

void OEW2CommandVisitor::Visit(const std::shared_ptr<CommandSmart>& c) {
  CommandEnvironment& env = *message->environment;
  CommonStart(*c, env, values);
  values.orderType = "Smart";
  values.route = c->Name();
  values.side = c->IsBuy() ? 'B' : 'S';
  values.secondaryPrice = c->Allowance();
  values.tifSeconds = c->TimeInForce();
  handled = true;
}

void OEW2CommandVisitor::Visit(const std::shared_ptr<CommandSmart07>& c) {
  CommandEnvironment& env = *message->environment;
  CommonStart(*c, env, values);
  values.orderType = "Super Smart";
  values.route = c->Name();
  values.side = c->IsBuy() ? 'B' : 'S';
  values.secondaryPrice = c->MarketableLimit();
  values.tifSeconds = c->TimeInForce();
  handled = true;
}

void OEW2CommandVisitor::Visit(const std::shared_ptr<CommandStop>& c) {
  CommandEnvironment& env = *message->environment;
  values.symbol = env.GetSymbol();
  values.orderType = "Stop Command";
  values.route = c->Name();
  values.price = c->GetPrice(env, values.symbol);
  values.tifSeconds = c->TimeInForce();
  handled = true;
}

void OEW2CommandVisitor::Visit(const std::shared_ptr<CommandRoute>& c) {
  CommandEnvironment& env = *message->environment;
  const bool single = CommonStart(*c, env, values);
  values.orderType = c->Contra();
  values.route = UpToDash(c->Route());
  DisplaySizeOf(*c, values);
  TifAndSide(*c, env, single, values);
  std::shared_ptr<OverrideParams> p = RouteFlags(*c, true);
  const std::pair<bool, const char*> suffixes[] = {
      {p->addOnly, "-A"},    {p->nonRoutable, "-N"},      {p->onOpen, "-O"},           {p->onClose, "-C"},
      {p->primaryPeg, "-P"}, {p->midpointPeg, "-M"},      {p->discretionaryPeg, "-D"}, {p->stop, "-S"},
      {p->trailingStop, "-T"}};
  for (const auto& [on, suffix] : suffixes) {
    if (on) values.orderType += suffix;
  }
  if (p->trailingStop) values.secondaryPrice = c->Through2();
  values.overrideParams = std::move(p);
  handled = true;
}

void OEW2CommandVisitor::Visit(const std::shared_ptr<CommandCustom>& c) {
  CommandEnvironment& env = *message->environment;
  const CommandEnvironment::QuoteListPtr quotes = env.GetQuotes();
  if (quotes && c->targets != *quotes) c->targets = *quotes;
  if (!quotes) c->targets.clear();
  values.symbol = env.GetSymbol();
  const std::string code = c->OrderTypeCode();
  values.route = c->PrimaryMarket() ? c->RouteInEffect() : UpToDash(c->Route());
  const bool single = CommonStart(*c, env, values);
  if (code == "STOPLIMIT" || code == "LOC") {
    values.secondaryPrice = single ? c->GetSecondaryPrice(env, values.symbol) : c->Through2();
  }
  DisplaySizeOf(*c, values);
  TifAndSide(*c, env, single, values);
  std::shared_ptr<OverrideParams> p = RouteFlags(*c, false);
  const std::string& otype = c->OrderTypes();
  if (p->addOnly) {
    values.orderType = "Add Only";
  } else if (p->nonRoutable) {
    values.orderType = "Non-Routable";
  } else if (p->onOpen) {
    values.orderType = "Limit On Open";
  } else if (p->onClose) {
    values.orderType = "Limit On Close";
  } else if (p->primaryPeg) {
    values.orderType = "Primary Peg";
  } else if (p->midpointPeg) {
    values.orderType = "Midpoint Peg";
  } else if (p->discretionaryPeg) {
    values.orderType = "Discretionary Peg";
  } else if (HasTag(otype, "TRX")) {
    values.orderType = "Trailing Stop";
    values.secondaryPrice = c->Through2();
  } else if (HasTag(otype, "X")) {
    values.orderType = "Stop";
    values.route = "STOP";
  } else {
    values.orderType = "Limit";
  }
  values.overrideParams = std::move(p);
  handled = true;
}

void OEW2CommandVisitor::Visit(const std::shared_ptr<CommandOEW>& c) {
  windowCommand = c;
  handled = true;
}

void OEW2CommandVisitor::Visit(const std::shared_ptr<CommandOEWKey>& c) {
  keyCommand = c;
  handled = true;
}

}  // namespace nbcommands
