// The custom command in the order popup: what it shows, the letters it binds, stepping
// through the configured routes and the level 2 book, and stepping its secondary price.
#include <algorithm>
#include <type_traits>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandCustom.h"
#include "commands/CommandRoute.h"
#include "commands/CommandTradingPrices.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"

using nbaccounts::HasBracketTag;

using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
namespace nbcommands {
namespace {

bool IsAnyOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

// Null without a configuration, which the callers read as every command default being off.
QVConfigCommandSettings* PopupCommandSettings(const CommandEnvironment& env) {
  QVConfig* config = env.GetConfig();
  return config ? config->CommandSettings() : nullptr;
}

// The handlers hold the command weakly and act on the custom command the popup shows.
template <class F>
OEPopup::KeyHandler CustomHandler(const std::shared_ptr<CommandCustom>& self, F f) {
  // The popup keeps these handlers, so a strong pointer would keep the command alive through its
  // own key bindings. Once the command is gone, a key press changes nothing and answers false.
  std::weak_ptr<CommandCustom> weak = self;
  return [weak, f](CommandEnvironment& env, CommandConfirmable& shown) -> bool {
    std::shared_ptr<CommandCustom> held = weak.lock();
    if (!held) return false;
    // The command shown can be another object than the one that bound the key; the shown one is
    // changed if it is a custom command, otherwise the held one.
    auto* custom = dynamic_cast<CommandCustom*>(&shown);
    if constexpr (std::is_invocable_v<F, CommandEnvironment&, CommandCustom&>)
      return f(env, custom ? *custom : *held);
    else
      return f(custom ? *custom : *held);
  };
}

// For these NYSE types PreparePopup shows a display size of 0 and leaves the space key unbound.
bool NyseOpenClose(const std::string& venue, const std::string& type) {
  return venue == "NYSE" && IsAnyOf(type, {"LOO", "LOC", "MOC", "MOO", "CO"});
}

}  // namespace

// The flag stops PreparePopup from putting the hide-all default back over the user's choice. That
// default writes a lowercase 'n' while this writes capitals, and StepRoute hides again only on a
// capital 'Y'.
bool CommandCustom::ToggleHidden() {
  userToggledHidden = true;
  const char v = Visibility();
  return SetVisibility(v == 'y' || v == 'Y' ? 'N' : 'Y');
}

bool CommandCustom::ToggleAddOnly() {
  userToggledAddOnly = true;
  const std::string route = RouteInEffect();
  if (route != "ARCA" && route != "BATS") return false;
  return SetAddOnly(AddOnly() == 'A' ? 0 : 'A');
}

// Switches between 'N' and 0. The flag is set even when the venue refuses, so the configured
// default stays off until the next fresh popup.
bool CommandCustom::ToggleNoRoute() {
  userToggledNoRoute = true;
  if (!IsAnyOf(Venue(), {"ARCA", "BATS", "EDGA", "EDGX", "NSDQ"})) return false;
  return SetNoRoute(NoRoute() == 'N' ? 0 : 'N');
}

// Runs again for a popup already open, with fresh false, and then keeps the user's toggles.
// Besides drawing, it writes configured defaults into the command itself.
bool CommandCustom::PreparePopup(OEPopup* shownIn, CommandEnvironment& env, bool fresh) {
  CommandTradingSimple::PreparePopup(shownIn, env, fresh);
  if (fresh) {
    userToggledHidden = userToggledAddOnly = userToggledNoRoute = false;
    GetPOffset(env);
  }
  // Without quotes the earlier targets stay.
  if (auto quotes = env.GetQuotes()) targets = *quotes;
  // Stored even when null: StepRoute sends its toggles through this pointer if there is one.
  popup = shownIn;
  if (!shownIn) return true;
  const std::string venue = Venue(), type = TypePart();
  // The type code's tags go into a local copy, so "OTYPE" is not changed by showing the command.
  std::string tags = orderTypes_.value;
  AddOrderTypeTags(tags, type, {});
  const int32_t digits = GetDisplayDigits(env);
  const std::string symbol = env.GetSymbol();

  bool priced = false;
  for (const char* tag : {"P", "Q", "X", "LX", "TRX", "M", "O"}) priced = priced || HasBracketTag(tags, tag);
  auto title = [&](const std::string& head) {
    shownIn->SetTitle(0, head + GroupedShares(GetSize(env, symbol)) + " " + symbol);
    shownIn->SetIntOption(-1);
  };
  // The first match wins, so a STOPLIMIT type that also carries "TRX" is shown as a stop-limit.
  // The peg branches switch their peg field on as well, so a peg given only by its type code is
  // recorded in the command.
  if (type.empty() && venue != "GBEX" && GetPegKind() == ' ' && !priced) {
    shownIn->SetSecondary(1, venue);
  } else if (type == "STOPLIMIT") {
    const auto [mode, text] = routecmd::StopLimitSecondary(env, *this, targets, digits);
    shownIn->SetSecondary(mode, text);
  } else if (HasBracketTag(tags, "TRX")) {
    shownIn->SetPrice(1, routecmd::DecimalText(through2_.value, digits));
    shownIn->SetSecondary(0, venue);
  } else if (type == "PPEG" || pegPrimary_) {
    pegPrimary_ = true;
    shownIn->SetSecondary(2, routecmd::DecimalText(pegOffset_.value, digits));
    title("NSDQ Peg ");
  } else if (type == "MPEG" || pegMidpoint_) {
    pegMidpoint_ = true;
    title(venue == "ARCA" ? "ARCA Mid " : "NSDQ Mid ");
  } else if (type == "APEG" || pegAlternative_) {
    pegAlternative_ = true;
    title("ARCA Peg ");
  } else {
    shownIn->SetSecondary(0, venue);
  }
  if (type == "DQT2" || type == "DQT") shownIn->DisableDisplaySize();

  // Needs the command to be owned by a shared_ptr already.
  auto self = std::static_pointer_cast<CommandCustom>(shared_from_this());
  if (!NyseOpenClose(venue, type)) {
    shownIn->SetDisplaySize(1, std::to_string(display_.value));
    // Any value below 1, including the initial -1, goes to the venue's reserve and anything else
    // to 0. With a reserve of 100 the presses give 100, 0, 100; without an entry the value stays
    // at 0 after the first.
    shownIn->AddKeyHandler(' ', CustomHandler(self, [](CommandEnvironment& keyEnv, CommandCustom& c) {
                             return c.display_.Set(c.display_.value < 1 ? routecmd::VenueReserve(keyEnv.GetConfig(), c.Venue()) : 0, true);
                           }));
  } else {
    shownIn->SetDisplaySize(0, "0");
  }
  if ((routecmd::IsConfiguredEcn(env.GetConfig(), venue) || venue == "NYSE" || venue == "SIZE") && type.empty())
    shownIn->AddKeyHandler('D', CustomHandler(self, [](CommandCustom& c) { return c.SetDay(!c.Day()); }));
  if (day_.value) shownIn->SetFlagD("D");

  QVConfigCommandSettings* cs = PopupCommandSettings(env);
  if (venue == "ARCA" || venue == "BATS") {
    shownIn->AddKeyHandler('A', CustomHandler(self, [](CommandCustom& c) { return c.ToggleAddOnly(); }));
    if (addOnly_.value) {
      // The default is stored as well as shown, so the order carries it. It applies only while the
      // letter is unset and the user has not pressed 'A' since the fresh popup.
      shownIn->SetFlagA("A");
    } else if (cs && cs->ECNOrdersAddOnly.value && !userToggledAddOnly) {
      addOnly_.Set('A', true);
      shownIn->SetFlagA("A");
    }
  }
  if (IsAnyOf(venue, {"ARCA", "BATS", "EDGA", "EDGX", "NSDQ"})) {
    shownIn->AddKeyHandler('N', CustomHandler(self, [](CommandCustom& c) { return c.ToggleNoRoute(); }));
    if (noRoute_.value) {
      shownIn->SetFlagN("N");
    } else if (cs && cs->ECNOrdersNonRoutable.value && !userToggledNoRoute) {
      noRoute_.Set('N', true);
      shownIn->SetFlagN("N");
    }
  }
  shownIn->AddKeyHandler('H', CustomHandler(self, [](CommandCustom& c) { return c.ToggleHidden(); }));
  if (visibility_.value == 'N' || visibility_.value == 'n') {
    // Unlike 'A' and 'N', the key is bound for every venue.
    shownIn->SetFlagH("H");
  } else if (cs && cs->Isld_HideAllOrders.value && !userToggledHidden) {
    visibility_.Set('n', true);
    shownIn->SetFlagH("H");
  }
  // A tif_ of 0 or more leaves 'O' unbound and its flag undrawn, even with the override on.
  if (tif_.value < 0) {
    shownIn->AddKeyHandler('O', CustomHandler(self, [](CommandCustom& c) { return c.SetOverrideTif(!c.OverrideTif()); }));
    if (overrideTif_.value) shownIn->SetFlagO("O");
  }
  routecmd::SelectTargets(env, targets, venue, !GetSide(env, symbol), *this);
  // The blocks above only switch these two flags on; this pass also clears them when the letter is
  // unset.
  shownIn->SetFlagA(addOnly_.value ? "A" : "");
  shownIn->SetFlagN(noRoute_.value ? "N" : "");
  return true;
}

// The order matters: the toggles run first, then the display size and primary setting are reset,
// the route changes, and UpdateDefaults comes last so that it sees the new route.
bool CommandCustom::StepRoute(CommandEnvironment& env, bool backward) {
  const std::vector<std::string> routes = routecmd::IncrementRoutes(env.GetConfig());
  if (auto quotes = env.GetQuotes()) targets = *quotes;
  std::string next = RouteInEffect();
  // With ARCA, BATS, NSDQ configured, a forward step from NSDQ wraps to ARCA, and a backward step
  // from an unlisted route gives NSDQ. Without routes the index is -1 and the current route is set
  // again.
  const int32_t index = routecmd::StepIndex(routes, next, backward);
  bool changed = false;
  if (index >= 0) {
    next = routes[index];
    // The toggles test the route in effect before the step.
    auto run = [&](bool (CommandCustom::*toggle)()) {
      OEPopup::KeyHandler h = [toggle, this](CommandEnvironment&, CommandConfirmable& shown) {
        auto* custom = dynamic_cast<CommandCustom*>(&shown);
        return ((custom ? custom : this)->*toggle)();
      };
      // Going through the popup makes the toggle act on the command it shows; without one it acts
      // on this command.
      const bool done = popup ? popup->Apply(h) : h(env, *this);
      changed = done || changed;
    };
    QVConfigCommandSettings* cs = PopupCommandSettings(env);
    if (cs && cs->Isld_HideAllOrders.value && visibility_.value == 'Y') run(&CommandCustom::ToggleHidden);
    // The letter is tested first because a toggle would clear one that is already set.
    if (cs && cs->ECNOrdersNonRoutable.value && IsAnyOf(next, {"ARCA", "BATS", "EDGA", "EDGX", "NSDQ"}) &&
        noRoute_.value != 'N')
      run(&CommandCustom::ToggleNoRoute);
    if (cs && cs->ECNOrdersAddOnly.value && (next == "ARCA" || next == "BATS") && addOnly_.value != 'A')
      run(&CommandCustom::ToggleAddOnly);
  }
  // Each call stands before the "||" so that it runs even when something has already changed.
  changed = display_.Set(-1, true) || changed;
  changed = primary_.Set(false, true) || changed;
  changed = ChangeRoute(next) || changed;
  changed = UpdateDefaults(env) || changed;
  return changed;
}

bool CommandCustom::StepBook(CommandEnvironment& env, bool forward) {
  return StepBookFrom(env, Venue(), forward, [this](const std::string& mmid) {
    // Kept in a local so that the reset happens whatever ChangeRoute answers.
    const bool primaryChanged = primary_.Set(false, true);
    return ChangeRoute(mmid) || primaryChanged;
  });
}

bool CommandCustom::AdjustSecondaryPrice(CommandEnvironment& env, double step) {
  double tick = 0.01;
  auto quotes = env.GetQuotes();
  // Steps of 98 and -98 use the quote's own minimum tick, but only with exactly one target;
  // otherwise the tick is 0.01.
  if ((step == 98 || step == -98) && quotes && quotes->size() == 1)
    tick = TradingPrices::MinimumTick(quotes->front().get());
  const double increment = GetRoundingIncrement(env);
  // Only a fixed base keeps the value at 0 or above; nothing else limits it.
  auto stepped = [&](double value, int32_t base) {
    return TradingPrices::SteppedOffset(value, step, increment, tick, base != TradingPrices::kFixedBase, base);
  };
  if (TypePart() == "PPEG" || pegPrimary_) {
    // An empty result means no step is possible, and the offset stays.
    auto next = stepped(pegOffset_.value, 19);
    return next && pegOffset_.Set(*next, true);
  }
  if (TypePart() == "STOPLIMIT" || HasBracketTag(orderTypes_.value, "TRX")) {
    // Starts from the price currently worked out, whatever its base. The result is stored as a
    // price of its own, so both bases become fixed; under the old base it would be read as an
    // offset.
    auto next = stepped(GetSecondaryPrice(env, env.GetSymbol()), priceBase2_.value);
    if (!next) return false;
    bool changed = through2_.Set(*next, true);
    changed = priceBase_.Set(TradingPrices::kFixedBase, true) || changed;
    changed = priceBase2_.Set(TradingPrices::kFixedBase, true) || changed;
    return changed;
  }
  return false;
}

}  // namespace nbcommands
