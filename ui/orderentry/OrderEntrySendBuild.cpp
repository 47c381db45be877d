// The command a ticket makes: checks, description, class by order type, parameters.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <typeinfo>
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

// A row gives what BuildOEW2 writes: with route "ABC", "Stop Limit" makes MM "ABC-STOPLIMIT" and
// OTYPE "[LX]". The names are matched as exact text, and again as literals further down, so a
// renamed row has to be renamed there too.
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

// The parameters a ticket writes.
enum Key : uint8_t {
  // The order must stay that of kKeyText, since a key is the index into it and into KeyPlaces::at.
  // kKeys has to stay last, as it sizes both arrays.
  kC, kPB, kPB2, kThrough, kThrough2, kCommission, kPegOffset, kMM, kMMPrim, kContra, kOCS, kCCS, kVis,
  kVisib, kSide, kBid, kTif, kOType, kAddOnly, kNoRoute, kDvpConfirm, kDvpComments, kAL, kML, kTrlAmt, kKeys
};
constexpr std::string_view kKeyText[kKeys] = {
    "C",   "PB",    "PB2",  "THROUGH", "THROUGH2", "COMMISSION", "PEG-OFFSET", "MM",      "MMPRIM",
    "CONTRA", "OCS", "CCS", "VIS",     "VISIB",    "SIDE",       "BID",        "TIF",     "OTYPE",
    "ADDONLY", "NOROUTE", "DVP-CONFIRM", "DVP-COMMENTS", "AL", "ML", "TRLAMT"};

// Where each key sits in the registry of a kept command: in every copy of it too, which
// registers the same keys (kept in key order).
struct KeyPlaces {
  size_t registered = 0;  // the registry's size
  std::array<size_t, kKeys> at{};  // `registered` for a key it has not
};

// A key the command lacks gets the registry's size as its place, because find returns the end for
// it; ParamWriter::Find then lands on the end again and reports null.
KeyPlaces PlacesOf(const Command& c) {
  KeyPlaces places;
  const auto& registry = c.Parameters();
  places.registered = registry.size();
  for (size_t k = 0; k < kKeys; ++k)
    places.at[k] = static_cast<size_t>(registry.find(kKeyText[k]) - registry.begin());
  return places;
}

template <class T>
ValueAtomic<T>* Typed(nbconfig::Value* v) {
  // The exact type is tested first and spares the dynamic_cast, which remains for classes derived
  // from ValueAtomic. A parameter of another type gives null, so a write to it is dropped.
  if (!v) return nullptr;
  if (typeid(*v) == typeid(ValueAtomic<T>)) return static_cast<ValueAtomic<T>*>(v);
  return dynamic_cast<ValueAtomic<T>*>(v);
}

// Writes a command's parameters: in a copy of a kept command at the places of the kept one's
// keys, else by a search of each key.
class ParamWriter {
 public:
  // Places are used only if the registry has as many parameters as the kept command's; otherwise a
  // key is searched by its text. The count is the whole test, so the places must come from a
  // command of the same class.
  ParamWriter(Command& c, const KeyPlaces* places)
      : registry_(c.Parameters()), places_(places && places->registered == registry_.size() ? places : nullptr) {}

  // A key the command has not registered, or holds with another type, is skipped silently. T must
  // therefore be the stored type: an int32_t written to a double parameter changes nothing.
  template <class T>
  void Set(Key k, T value) {
    if (auto* v = Typed<T>(Find(k))) v->Set(std::move(value), true);
  }
  // A tag is added once: "[2]" with tag "H" becomes "[2][H]", and with tag "2" it stays "[2]". The
  // brackets are part of the search, so "X" is not found inside "[TRX]".
  void AppendTag(std::string_view tag) {
    auto* v = Typed<std::string>(Find(kOType));
    if (!v) return;
    std::string bracketed = "[" + std::string(tag) + "]";
    if (v->value.find(bracketed) == std::string::npos) v->Set(v->value + bracketed, true);
  }

 private:
  nbconfig::Value* Find(Key k) const {
    auto it = places_ ? registry_.begin() + static_cast<std::ptrdiff_t>(places_->at[k]) : registry_.find(kKeyText[k]);
    return it == registry_.end() ? nullptr : it->second;
  }

  const nbcommands::ParameterRegistry& registry_;
  const KeyPlaces* places_;
};

bool IsBuySide(char side) { return side == 'B' || side == 'C' || side == 'F'; }

// True also sends the ticket to BuildRoute when its order type is no custom one, so
// BuildOrderCommand and WriteFlagsAndDvp have to share this one test.
bool UsesOrderTypeFlags(const OrderEntryDefaults& t, const OrderSendContext& ctx) {
  return t.overrideParams && t.overrideParams->fromRouteCommand == 1 && ctx.commandPolicy &&
         ctx.commandPolicy->modes[OrderEntrySetFlags::kOrderType] != 0;
}

// The flag tags and the two flag parameters, then the DVP fields.
void WriteFlagsAndDvp(ParamWriter& c, const OrderEntryDefaults& t, const OrderSendContext& ctx) {
  if (UsesOrderTypeFlags(t, ctx)) {
    const OverrideParams& f = *t.overrideParams;
    c.Set<char>(kAddOnly, f.addOnly ? 'A' : 0);
    if (f.addOnly) c.AppendTag("2");
    c.Set<char>(kNoRoute, f.nonRoutable ? 'N' : 0);
    if (f.nonRoutable) c.AppendTag("1");
    // On close wins over on open, and of the five flags below the first one set wins. With
    // addOnly, onClose and midpointPeg on an empty OTYPE the result is "[2][M][Q]".
    if (f.onClose) c.AppendTag("M");
    else if (f.onOpen) c.AppendTag("O");
    if (f.primaryPeg) c.AppendTag("P");
    else if (f.midpointPeg) c.AppendTag("Q");
    else if (f.discretionaryPeg) c.AppendTag("DP");
    else if (f.stop) c.AppendTag("X");
    else if (f.trailingStop) c.AppendTag("TRX");
  }
  if (ctx.dvpRight && t.side == 'T') {
    c.Set<char>(kDvpConfirm, t.dvpConfirm);
    c.Set<std::string>(kDvpComments, t.dvpComments);
  }
}

void WriteSizes(ParamWriter& c, int32_t size) {
  CommandSize fixed;
  fixed.kind = 2;
  fixed.amount = size;
  c.Set<CommandSize>(kOCS, fixed);
  c.Set<CommandSize>(kCCS, fixed);
}

// A display size of 0 means hidden only while that field is in use; otherwise VisibleSize gives
// the full size, so 500 with a display size of 0 shows 500.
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
  // Moving the spare out leaves spare_ null, so one copy is not handed out twice; without a
  // Prepare in between, the next call makes its own copy.
  std::shared_ptr<T> Take() { return spare_ ? std::move(spare_) : Copy(); }
  void Prepare() {
    if (!spare_) spare_ = Copy();
  }
  // The places of the ticket's keys in the kept command's registry.
  const KeyPlaces& Places() const {
    // Function statics exist once per class T, not per name_ or thread, and are initialised by
    // whichever thread comes first. A class T must therefore keep to one name, or a second name
    // would get the first one's command.
    static const KeyPlaces places = PlacesOf(Original());
    return places;
  }

 private:
  const T& Original() const {
    // The pointer is never deleted, so the original stays valid for threads that still copy from
    // it during exit. Nothing may write to it, because later copies start from its values.
    static const std::shared_ptr<T>* const kept = new std::shared_ptr<T>(MakeCommand<T>(name_));
    return **kept;
  }
  std::shared_ptr<T> Copy() const {
    auto c = std::static_pointer_cast<T>(Original().Clone());
    c->Parameters();  // registers
    return c;
  }

  const char* name_;
  std::shared_ptr<T> spare_;
};

KeptCommand<CommandCustom>& KeptTicketCommand() {
  // With one object per thread spare_ needs no lock, but a spare made by Prepare serves the thread
  // that called it and no other.
  thread_local KeptCommand<CommandCustom> kept("OEW2");
  return kept;
}

KeptCommand<CommandRoute>& KeptRouteCommand() {
  thread_local KeptCommand<CommandRoute> kept("ROUTE");
  return kept;
}

std::shared_ptr<Command> BuildRoute(const OrderEntryDefaults& t, const std::string& name, const OrderSendContext& ctx) {
  KeptCommand<CommandRoute>& kept = KeptRouteCommand();
  auto c = kept.Take();
  ParamWriter w(*c, &kept.Places());
  w.Set<bool>(kC, false);
  w.Set<int32_t>(kPB, 19);
  w.Set<int32_t>(kPB2, 19);
  w.Set<double>(kThrough, t.price);
  w.Set<double>(kThrough2, t.secondaryPrice);
  w.Set<std::string>(kMM, t.route + "-" + name);
  w.Set<std::string>(kContra, name);
  WriteSizes(w, t.size);
  w.Set<int32_t>(kVis, VisibleSize(t, ctx));
  w.Set<char>(kVisib, 'Y');
  w.Set<char>(kSide, t.side);
  w.Set<bool>(kBid, IsBuySide(t.side));
  w.Set<int32_t>(kTif, t.tifSeconds);
  if (Hidden(t, ctx)) {
    w.AppendTag("H");
    w.Set<char>(kVisib, 'N');
  }
  WriteFlagsAndDvp(w, t, ctx);
  // Set here as well, because BuildOrderCommand leaves both untouched on a ticket with override
  // parameters.
  c->SetOriginalType(name);
  c->SetOriginalSecondaryType(t.route);
  return c;
}

std::shared_ptr<Command> BuildOEW2(OrderEntryDefaults& t, const StandardType& type, const OrderSendContext& ctx) {
  KeptCommand<CommandCustom>& kept = KeptTicketCommand();
  auto c = kept.Take();
  ParamWriter w(*c, &kept.Places());
  const std::string_view name = type.name;
  const bool stopLimit = name == "Stop Limit";
  // A stop limit's two prices go into the command the other way round: price 10.00 and secondary
  // price 10.05 give THROUGH 10.05 and THROUGH2 10.00. The ticket itself is swapped, so a return
  // added before the swap back would leave the caller's prices exchanged.
  if (stopLimit) std::swap(t.price, t.secondaryPrice);
  w.Set<bool>(kC, false);
  if (IsPegType(name)) w.Set<double>(kPegOffset, t.secondaryPrice);
  if (name == "Market") {
    w.Set<int32_t>(kPB, 18);
  } else {
    w.Set<int32_t>(kPB, 19);
    w.Set<int32_t>(kPB2, 19);
  }
  w.Set<double>(kThrough, t.price);
  if (name == "Done Trade") w.Set<double>(kCommission, t.totalValue);
  else w.Set<double>(kThrough2, t.secondaryPrice);
  // Replaces the THROUGH written above, so it must stay below that line.
  if (name == "Trailing Stop") w.Set<double>(kThrough, t.secondaryPrice);
  w.Set<std::string>(kMM, t.route + std::string(type.suffix));
  w.Set<bool>(kMMPrim, false);
  WriteSizes(w, t.size);
  w.Set<int32_t>(kVis, VisibleSize(t, ctx));
  if (name != "Market") {
    const bool hidden = Hidden(t, ctx);
    if (hidden) w.AppendTag("H");
    w.Set<char>(kVisib, hidden ? 'N' : 'Y');
  }
  w.Set<char>(kSide, t.side);
  w.Set<bool>(kBid, IsBuySide(t.side));
  w.Set<int32_t>(kTif, t.tifSeconds);
  if (!type.tags.empty()) w.Set<std::string>(kOType, std::string(type.tags));
  // BuildOrderCommand gives a ticket with order type flags to BuildRoute, so what this can add
  // here is the DVP pair.
  WriteFlagsAndDvp(w, t, ctx);
  if (stopLimit) std::swap(t.price, t.secondaryPrice);
  return c;
}

std::shared_ptr<Command> FindConfigured(const OrderSendContext& ctx, const std::string& name) {
  if (ctx.findCommand) return ctx.findCommand(name);
  return CommandManager::FindByName(name);
}

// Here the ticket's route names a configured command, not a market. Null comes back when that
// command is missing or not of the class the type needs, or when the name is none of the three.
// The values go into a clone so that the configured command keeps its own.
std::shared_ptr<Command> BuildNamed(const OrderEntryDefaults& t, const std::string& name, const OrderSendContext& ctx) {
  if (name == "Smart") {
    auto found = std::dynamic_pointer_cast<CommandSmart>(FindConfigured(ctx, t.route));
    if (!found) return nullptr;
    auto c = std::static_pointer_cast<CommandSmart>(found->Clone());
    ParamWriter w(*c, nullptr);
    w.Set<bool>(kBid, IsBuySide(t.side));
    w.Set<int32_t>(kPB, 19);
    w.Set<int32_t>(kPB2, 19);
    w.Set<double>(kThrough, t.price);
    w.Set<double>(kThrough2, t.secondaryPrice);
    WriteSizes(w, t.size);
    w.Set<double>(kAL, t.secondaryPrice);
    w.Set<int32_t>(kTif, t.tifSeconds);
    w.Set<bool>(kC, false);
    return c;
  }
  if (name == "Super Smart") {
    auto found = std::dynamic_pointer_cast<CommandSmart07>(FindConfigured(ctx, t.route));
    if (!found) return nullptr;
    auto c = std::static_pointer_cast<CommandSmart07>(found->Clone());
    ParamWriter w(*c, nullptr);
    w.Set<bool>(kBid, IsBuySide(t.side));
    w.Set<int32_t>(kPB, 19);
    w.Set<int32_t>(kPB2, 19);
    w.Set<double>(kThrough, t.price);
    c->SetShave(t.price);
    w.Set<double>(kThrough2, t.secondaryPrice);
    WriteSizes(w, t.size);
    w.Set<double>(kML, t.secondaryPrice);
    w.Set<int32_t>(kTif, t.tifSeconds);
    w.Set<bool>(kC, false);
    return c;
  }
  if (name == "Stop Command") {
    // "Alpha/ABC" looks up "Alpha"; without a slash find returns npos and substr keeps the whole
    // route.
    const std::string commandName = t.route.substr(0, t.route.find('/'));
    auto found = std::dynamic_pointer_cast<CommandStop>(FindConfigured(ctx, commandName));
    if (!found) return nullptr;
    auto c = std::static_pointer_cast<CommandStop>(found->Clone());
    ParamWriter w(*c, nullptr);
    w.Set<bool>(kC, false);
    w.Set<int32_t>(kPB, 19);
    if (c->StopType() == "R") w.Set<double>(kThrough, t.price);
    else w.Set<double>(kTrlAmt, t.price);
    w.Set<int32_t>(kTif, t.tifSeconds);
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

// "Stop Limit" needs both prices, "Trailing Stop" just the secondary one and "Stop" just the
// price.
bool HasZeroStopPrice(const OrderEntryDefaults& t) {
  if (t.secondaryPrice == 0 && (t.orderType == "Trailing Stop" || t.orderType == "Stop Limit")) return true;
  return t.price == 0 && (t.orderType == "Stop" || t.orderType == "Stop Limit");
}

void PrepareOrderCommands() {
  KeptTicketCommand().Prepare();
  KeptRouteCommand().Prepare();
}

// The result has three shapes: refused, with the name still empty; a name without a command, when
// the question was declined or no command could be built; and a name with its command. Callers
// have to test the command before using it.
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
    // "Limit-ABC" becomes "Limit", and the table lookup, out.name and the command's original type
    // then see the cut name.
    if (auto dash = name.find('-'); dash != std::string::npos) name.resize(dash);
  }
  out.name = name;
  const StandardType* standard = FindStandardType(name);
  if (standard && name == "Done Trade") {
    // The question is asked only if message boxes are on and an asker is set; without either, the
    // trade goes ahead unasked.
    const bool ok = !ctx.showMessageBoxes || !ctx.askOkCancel ||
                    ctx.askOkCancel("Are you sure that you want to submit this done trade?") == 1;
    if (!ok) return out;
  }
  // isRoute outranks the table: a custom type that shares a standard name becomes a route command.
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
