// The command a ticket makes: checks, description, class by order type, parameters.
#include <cstdio>
#include <utility>

#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/CommandRoute.h"
#include "commands/CommandSmart.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandStop.h"
#include "ui/orderentry/OrderEntrySend.h"

using nbconfig::CommandSize;
using nbconfig::ValueAtomic;
using nbconfig::ValueString;

using nbcommands::Command;
using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::CommandRoute;
using nbcommands::CommandSmart;
using nbcommands::CommandSmart07;
using nbcommands::CommandStop;
using nbcommands::CommandTrading;
using nbcommands::MakeCommand;
namespace nbui::orderentry {

using nborderentry::OrderEntryDefaults;
using nborderentry::OrderEntrySetFlags;
using nborderentry::OverrideParams;

namespace {

std::string Fixed2(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

struct StandardType {
  std::string_view name;
  std::string_view suffix;  // appended to the market in "MM"
  std::string_view tags;    // replaces "OTYPE" when not empty
};

constexpr StandardType kStandardTypes[] = {
    {"Limit", "", ""},
    {"Market", "", ""},
    {"ECN Smart", "-SMART", ""},
    {"Stop", "-STOP", "[X]"},
    {"Stop Limit", "-STOPLIMIT", "[LX]"},
    {"Trailing Stop", "", "[TRX]"},
    {"NASDAQ Peg", "", ""},
    {"Add Only", "-ADDO", "[2]"},
    {"Non-Routable", "-NROT", "[1]"},
    {"Market On Close", "-MOC", "[M]"},
    {"Limit On Close", "-LOC", "[M]"},
    {"LOC Imbalance", "-LOCI", "[M][I]"},
    {"Market On Open", "-MOO", "[O]"},
    {"Limit On Open", "-LOO", "[O]"},
    {"LOO Imbalance", "-LOOI", "[O][I]"},
    {"Closing Offset", "-CO", "[c]"},
    {"Midpoint Peg", "-MPEG", "[Q]"},
    {"Primary Peg", "-PPEG", "[P]"},
    {"Discretionary Peg", "-DPEG", "[DP]"},
    {"Done Trade", "-DONE", ""},
};

const StandardType* FindStandardType(std::string_view name) {
  for (const StandardType& t : kStandardTypes)
    if (t.name == name) return &t;
  return nullptr;
}

bool IsPegType(std::string_view t) { return t == "Midpoint Peg" || t == "Primary Peg" || t == "Discretionary Peg"; }

template <class T>
void SetParam(Command& c, const std::string& key, T value) {
  if (auto* v = dynamic_cast<ValueAtomic<T>*>(c.Parameter(key))) v->Set(std::move(value), true);
}

void AppendTag(Command& c, std::string_view tag) {
  auto* v = dynamic_cast<ValueString*>(c.Parameter("OTYPE"));
  if (!v) return;
  std::string bracketed = "[" + std::string(tag) + "]";
  if (v->value.find(bracketed) == std::string::npos) v->Set(v->value + bracketed, true);
}

bool IsBuySide(char side) { return side == 'B' || side == 'C' || side == 'F'; }

bool UsesOrderTypeFlags(const OrderEntryDefaults& t, const OrderSendContext& ctx) {
  return t.overrideParams && t.overrideParams->fromRouteCommand == 1 && ctx.commandPolicy &&
         ctx.commandPolicy->modes[OrderEntrySetFlags::kOrderType] != 0;
}

// The flag tags and the two flag parameters, then the DVP fields.
void WriteFlagsAndDvp(Command& c, const OrderEntryDefaults& t, const OrderSendContext& ctx) {
  if (UsesOrderTypeFlags(t, ctx)) {
    const OverrideParams& f = *t.overrideParams;
    SetParam<char>(c, "ADDONLY", f.addOnly ? 'A' : 0);
    if (f.addOnly) AppendTag(c, "2");
    SetParam<char>(c, "NOROUTE", f.nonRoutable ? 'N' : 0);
    if (f.nonRoutable) AppendTag(c, "1");
    if (f.onClose) AppendTag(c, "M");
    else if (f.onOpen) AppendTag(c, "O");
    if (f.primaryPeg) AppendTag(c, "P");
    else if (f.midpointPeg) AppendTag(c, "Q");
    else if (f.discretionaryPeg) AppendTag(c, "DP");
    else if (f.stop) AppendTag(c, "X");
    else if (f.trailingStop) AppendTag(c, "TRX");
  }
  if (ctx.dvpRight && t.side == 'T') {
    SetParam<char>(c, "DVP-CONFIRM", t.dvpConfirm);
    SetParam<std::string>(c, "DVP-COMMENTS", t.dvpComments);
  }
}

void WriteSizes(Command& c, int32_t size) {
  CommandSize fixed;
  fixed.kind = 2;
  fixed.amount = size;
  SetParam<CommandSize>(c, "OCS", fixed);
  SetParam<CommandSize>(c, "CCS", fixed);
}

bool Hidden(const OrderEntryDefaults& t, const OrderSendContext& ctx) {
  return ctx.displaySizeInUse && t.displaySize == 0;
}

int32_t VisibleSize(const OrderEntryDefaults& t, const OrderSendContext& ctx) {
  return ctx.displaySizeInUse ? t.displaySize : t.size;
}

// The commands of one class a ticket sends: copies of one kept untouched, which register their
// parameters in the kept one's order instead of inserting each key in turn. A copy is made
// ahead on each thread that sends (Prepare, once a Send has run), so that the next Send takes
// it registered instead of copying and registering while its order waits.
template <class T>
class KeptCommand {
 public:
  explicit KeptCommand(const char* name) : name_(name) {}
  std::shared_ptr<T> Take() { return spare_ ? std::move(spare_) : Copy(); }
  void Prepare() {
    if (!spare_) spare_ = Copy();
  }

 private:
  std::shared_ptr<T> Copy() const {
    static const std::shared_ptr<T>* const kept = new std::shared_ptr<T>(MakeCommand<T>(name_));
    auto c = std::static_pointer_cast<T>((*kept)->Clone());
    c->Parameters();  // registers
    return c;
  }

  const char* name_;
  std::shared_ptr<T> spare_;
};

KeptCommand<CommandCustom>& KeptTicketCommand() {
  thread_local KeptCommand<CommandCustom> kept("OEW2");
  return kept;
}

KeptCommand<CommandRoute>& KeptRouteCommand() {
  thread_local KeptCommand<CommandRoute> kept("ROUTE");
  return kept;
}

std::shared_ptr<Command> BuildRoute(const OrderEntryDefaults& t, const std::string& name, const OrderSendContext& ctx) {
  auto c = KeptRouteCommand().Take();
  SetParam<bool>(*c, "C", false);
  SetParam<int32_t>(*c, "PB", 19);
  SetParam<int32_t>(*c, "PB2", 19);
  SetParam<double>(*c, "THROUGH", t.price);
  SetParam<double>(*c, "THROUGH2", t.secondaryPrice);
  SetParam<std::string>(*c, "MM", t.route + "-" + name);
  SetParam<std::string>(*c, "CONTRA", name);
  WriteSizes(*c, t.size);
  SetParam<int32_t>(*c, "VIS", VisibleSize(t, ctx));
  SetParam<char>(*c, "VISIB", 'Y');
  SetParam<char>(*c, "SIDE", t.side);
  SetParam<bool>(*c, "BID", IsBuySide(t.side));
  SetParam<int32_t>(*c, "TIF", t.tifSeconds);
  if (Hidden(t, ctx)) {
    AppendTag(*c, "H");
    SetParam<char>(*c, "VISIB", 'N');
  }
  WriteFlagsAndDvp(*c, t, ctx);
  c->SetOriginalType(name);
  c->SetOriginalSecondaryType(t.route);
  return c;
}

std::shared_ptr<Command> BuildOEW2(OrderEntryDefaults& t, const StandardType& type, const OrderSendContext& ctx) {
  auto c = KeptTicketCommand().Take();
  const std::string_view name = type.name;
  const bool stopLimit = name == "Stop Limit";
  if (stopLimit) std::swap(t.price, t.secondaryPrice);
  SetParam<bool>(*c, "C", false);
  if (IsPegType(name)) SetParam<double>(*c, "PEG-OFFSET", t.secondaryPrice);
  if (name == "Market") {
    SetParam<int32_t>(*c, "PB", 18);
  } else {
    SetParam<int32_t>(*c, "PB", 19);
    SetParam<int32_t>(*c, "PB2", 19);
  }
  SetParam<double>(*c, "THROUGH", t.price);
  if (name == "Done Trade") SetParam<double>(*c, "COMMISSION", t.totalValue);
  else SetParam<double>(*c, "THROUGH2", t.secondaryPrice);
  if (name == "Trailing Stop") SetParam<double>(*c, "THROUGH", t.secondaryPrice);
  SetParam<std::string>(*c, "MM", t.route + std::string(type.suffix));
  SetParam<bool>(*c, "MMPRIM", false);
  WriteSizes(*c, t.size);
  SetParam<int32_t>(*c, "VIS", VisibleSize(t, ctx));
  if (name != "Market") {
    const bool hidden = Hidden(t, ctx);
    if (hidden) AppendTag(*c, "H");
    SetParam<char>(*c, "VISIB", hidden ? 'N' : 'Y');
  }
  SetParam<char>(*c, "SIDE", t.side);
  SetParam<bool>(*c, "BID", IsBuySide(t.side));
  SetParam<int32_t>(*c, "TIF", t.tifSeconds);
  if (!type.tags.empty()) SetParam<std::string>(*c, "OTYPE", std::string(type.tags));
  WriteFlagsAndDvp(*c, t, ctx);
  if (stopLimit) std::swap(t.price, t.secondaryPrice);
  return c;
}

std::shared_ptr<Command> FindConfigured(const OrderSendContext& ctx, const std::string& name) {
  if (ctx.findCommand) return ctx.findCommand(name);
  return CommandManager::Instance().FindByName(name);
}

std::shared_ptr<Command> BuildNamed(const OrderEntryDefaults& t, const std::string& name, const OrderSendContext& ctx) {
  if (name == "Smart") {
    auto found = std::dynamic_pointer_cast<CommandSmart>(FindConfigured(ctx, t.route));
    if (!found) return nullptr;
    auto c = std::static_pointer_cast<CommandSmart>(found->Clone());
    SetParam<bool>(*c, "BID", IsBuySide(t.side));
    SetParam<int32_t>(*c, "PB", 19);
    SetParam<int32_t>(*c, "PB2", 19);
    SetParam<double>(*c, "THROUGH", t.price);
    SetParam<double>(*c, "THROUGH2", t.secondaryPrice);
    WriteSizes(*c, t.size);
    SetParam<double>(*c, "AL", t.secondaryPrice);
    SetParam<int32_t>(*c, "TIF", t.tifSeconds);
    SetParam<bool>(*c, "C", false);
    return c;
  }
  if (name == "Super Smart") {
    auto found = std::dynamic_pointer_cast<CommandSmart07>(FindConfigured(ctx, t.route));
    if (!found) return nullptr;
    auto c = std::static_pointer_cast<CommandSmart07>(found->Clone());
    SetParam<bool>(*c, "BID", IsBuySide(t.side));
    SetParam<int32_t>(*c, "PB", 19);
    SetParam<int32_t>(*c, "PB2", 19);
    SetParam<double>(*c, "THROUGH", t.price);
    c->SetShave(t.price);
    SetParam<double>(*c, "THROUGH2", t.secondaryPrice);
    WriteSizes(*c, t.size);
    SetParam<double>(*c, "ML", t.secondaryPrice);
    SetParam<int32_t>(*c, "TIF", t.tifSeconds);
    SetParam<bool>(*c, "C", false);
    return c;
  }
  if (name == "Stop Command") {
    const std::string commandName = t.route.substr(0, t.route.find('/'));
    auto found = std::dynamic_pointer_cast<CommandStop>(FindConfigured(ctx, commandName));
    if (!found) return nullptr;
    auto c = std::static_pointer_cast<CommandStop>(found->Clone());
    SetParam<bool>(*c, "C", false);
    SetParam<int32_t>(*c, "PB", 19);
    if (c->StopType() == "R") SetParam<double>(*c, "THROUGH", t.price);
    else SetParam<double>(*c, "TRLAMT", t.price);
    SetParam<int32_t>(*c, "TIF", t.tifSeconds);
    return c;
  }
  return nullptr;
}

}  // namespace

std::string OrderSendDescription(const OrderEntryDefaults& t, std::string_view groupSymbol) {
  std::string text;
  if (t.orderType == "Midpoint Peg") text = " Price: Midpoint Peg";
  else if (t.orderType == "Discretionary Peg") text = " Price: Discretionary Peg";
  else if (t.orderType == "Primary Peg") text = " Offset Amount:" + Fixed2(t.price);
  else text = " Price:" + Fixed2(t.price);
  text += " Secondary Price:" + Fixed2(t.secondaryPrice) + " Type:" + t.orderType + " SecondaryType:" + t.route;
  text += " Quantity:" + std::to_string(t.size) + " SecondaryQuantity:" + std::to_string(t.displaySize);
  text += " BST:";
  text += t.side;
  if (t.orderType == "Done Trade") text += " Total Commission:" + Fixed2(t.totalValue);
  text += " TIF:" + std::to_string(t.tifSeconds) + " Group:" + std::string(groupSymbol);
  return text;
}

bool HasZeroStopPrice(const OrderEntryDefaults& t) {
  if (t.secondaryPrice == 0 && (t.orderType == "Trailing Stop" || t.orderType == "Stop Limit")) return true;
  return t.price == 0 && (t.orderType == "Stop" || t.orderType == "Stop Limit");
}

void PrepareOrderCommands() {
  KeptTicketCommand().Prepare();
  KeptRouteCommand().Prepare();
}

OrderSendBuild BuildOrderCommand(OrderEntryDefaults& t, const OrderSendContext& ctx) {
  OrderSendBuild out;
  if (HasZeroStopPrice(t)) {
    out.refused = true;
    return out;
  }
  std::string name = t.orderType;
  bool isRoute = ctx.customOrderTypes && ctx.customOrderTypes->contains(name);
  if (UsesOrderTypeFlags(t, ctx)) {
    isRoute = true;
    if (auto dash = name.find('-'); dash != std::string::npos) name.resize(dash);
  }
  out.name = name;
  const StandardType* standard = FindStandardType(name);
  if (standard && name == "Done Trade") {
    const bool ok = !ctx.showMessageBoxes || !ctx.askOkCancel ||
                    ctx.askOkCancel("Are you sure that you want to submit this done trade?") == 1;
    if (!ok) return out;
  }
  if (standard) out.command = isRoute ? BuildRoute(t, name, ctx) : BuildOEW2(t, *standard, ctx);
  else if (isRoute) out.command = BuildRoute(t, name, ctx);
  else out.command = BuildNamed(t, name, ctx);
  if (auto* trading = dynamic_cast<CommandTrading*>(out.command.get()); trading && !t.overrideParams) {
    trading->SetOriginalType(name);
    trading->SetOriginalSecondaryType(t.route);
  }
  return out;
}

}  // namespace nbui::orderentry
