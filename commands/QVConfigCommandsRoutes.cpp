// Route commands: the bid, offer, buy, sell and market variants of one venue or order type.
#include <array>
#include <string_view>

#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"

using nbconfig::CommandSize;
using nbconfig::QVConfig;

namespace nbcommands {
namespace {
// What sets one variant apart from the others of the same route; the route text, base order and
// permission come from the arguments of AddRouteCommand.
struct RouteVariant {
  // Joined to the base name this makes the command's name, so ARCA gives ARCABidFull, while its
  // description reads ARCABidTier unless an alias replaces ARCA.
  const char* nameSuffix;
  const char* descriptionSuffix;
  bool buy;
  int32_t priceBase;
  CommandSize closeSize;  // "CCS"; "OCS" is (1, 1) for every variant
  int32_t category;
  // Added to the order passed in: with order 100 the first pair is catalogued at 110 and the last
  // at 190. A buying variant and its selling twin share one value.
  int32_t orderOffset;
};

// The row order carries meaning. Indexes 0 to 5 are made for every route and ask for confirmation,
// 6 to 11 depend on switch1 and 12 to 17 on switch2. A waiting route stores its index, so moving a
// row changes which variants are registered and how they behave.
const std::array<RouteVariant, 18> kVariants = {{
    {"BidFull", "BidTier", true, 1, {1, 1}, 7, 10},
    {"OfferFull", "OfferTier", false, 2, {1, 1}, 7, 10},
    {"BidCloseout", "BidCloseout", true, 1, {0, 0}, 6, 20},
    {"OfferCloseout", "OfferCloseout", false, 2, {0, 0}, 6, 20},
    {"BidCloseoutFull", "BidCloseoutFull", true, 1, {0, 1}, 5, 30},
    {"OfferCloseoutFull", "OfferCloseoutFull", false, 2, {0, 1}, 5, 30},
    {"BuyFull", "BuyTier", true, 2, {1, 1}, 7, 40},
    {"SellFull", "SellTier", false, 1, {1, 1}, 7, 40},
    {"BuyCloseout", "BuyCloseout", true, 2, {0, 0}, 6, 50},
    {"SellCloseout", "SellCloseout", false, 1, {0, 0}, 6, 50},
    {"BuyCloseoutFull", "BuyCloseoutFull", true, 2, {0, 1}, 5, 60},
    {"SellCloseoutFull", "SellCloseoutFull", false, 1, {0, 1}, 5, 60},
    {"MktBuyFull", "MktBuyTier", true, 18, {1, 1}, 7, 70},
    {"MktSellFull", "MktSellTier", false, 18, {1, 1}, 7, 70},
    {"MktBuyCloseout", "MktBuyCloseout", true, 18, {0, 0}, 6, 80},
    {"MktSellCloseout", "MktSellCloseout", false, 18, {0, 0}, 6, 80},
    {"MktBuyCloseoutFull", "MktBuyCloseoutFull", true, 18, {0, 1}, 5, 90},
    {"MktSellCloseoutFull", "MktSellCloseoutFull", false, 18, {0, 1}, 5, 90},
}};

constexpr int32_t kKnownVenueBit = 0x20000000;

template <size_t N>
bool OneOf(std::string_view text, const std::array<std::string_view, N>& set) {
  for (auto s : set)
    if (text == s) return true;
  return false;
}
}  // namespace

// The part of a registration its variants share through one const pointer. It lives until the last
// waiting variant has been made.
struct QVConfigCommands::RouteRow {
  std::string routeText;
  RouteTransform transform;
  bool starred;
  bool stopLimit;
};

// Registers names only: each variant gets a catalogue record without a command, plus a pending
// entry from which MakePendingRoute builds it later. With switch1 on and switch2 off an ordinary
// venue gets twelve variants; a special one gets the first six whatever the switches say.
void QVConfigCommands::AddRouteCommand(const std::string& name, const std::string& routeText, int32_t order,
                                       int32_t permission, bool switch1, bool switch2, RouteTransform transform) {
  static constexpr std::array<std::string_view, 10> kKnownVenues = {"ARCA", "BATS", "EDGX", "EDGA", "NSDQ",
                                                                    "NYSE", "NBPT", "NBPD", "NBPF", "INCASmart"};
  static constexpr std::array<std::string_view, 4> kAuctionRoutes = {"ARCA-MOO", "ARCA-LOO", "BATS-MOO", "BATS-LOO"};
  static constexpr std::array<std::string_view, 4> kWideSizeBases = {"SIZE", "SOESInside", "GBEX", "GBEXStopLimit"};

  const bool knownVenue = OneOf(name, kKnownVenues);
  const bool pegged = routeText.find("-PPEG") != std::string::npos || routeText.find("-MPEG") != std::string::npos ||
                      routeText.find("-APEG") != std::string::npos;
  const bool special = name == "NYSEClosingOffset" || OneOf(routeText, kAuctionRoutes) || pegged;
  // The star is cut off before names are built, so "*X" and "X" produce the same variant names and
  // the later registration replaces the earlier.
  const bool starred = !name.empty() && name[0] == '*';
  const std::string base = starred ? name.substr(1) : name;

  std::string alias;
  // The alias changes the description only. Names, and the tests made on them, keep using the
  // base, and an empty alias falls back to it.
  if (QVConfig* root = Root(); root && root->NeighbourHooks().marketAlias) alias = root->NeighbourHooks().marketAlias(base);
  if (alias.empty()) alias = base;
  const uint8_t marker = OneOf(base, kWideSizeBases) || starred || pegged ? 1 : 0;
  auto row = std::make_shared<const RouteRow>(RouteRow{routeText, std::move(transform), starred, base == "StopLimit"});

  for (size_t i = 0; i < kVariants.size(); ++i) {
    const RouteVariant& v = kVariants[i];
    if (i >= 6 && i < 12 && !(switch1 && !special)) continue;
    if (i >= 12 && !(switch2 && !special)) continue;
    const std::string variantName = base + v.nameSuffix;
    // The venue bit goes on the six bid and offer variants alone; the buy, sell and market
    // variants of the same venue keep the permission as passed.
    const int32_t variantPermission = i < 6 && knownVenue ? (permission | kKnownVenueBit) : permission;
    const std::string description = alias + v.descriptionSuffix;
    // In the catalogue now, as a command registered here would be; the command itself
    // waits for its first use.
    builtIn_.erase(variantName);
    // Together with the erase above, this makes a repeated registration start afresh: a command
    // already made under the name is dropped and the next use builds it from the new row.
    catalogue_->pendingRoutes[variantName] = {row, description, variantPermission, static_cast<uint8_t>(i)};
    auto wrapper = std::make_shared<CommandWrapper>(variantName, description, v.category, order + v.orderOffset,
                                                    nullptr, marker, 0);
    // The record is new and has no key of its own, so a key already bound to the name must be
    // copied over.
    if (auto [key, found] = GetKeyForCommand(variantName); found) wrapper->SetKey(key);
    catalogue_->registrations[variantName] = std::move(wrapper);
  }
}

// Callable from const lookups because the built-in table is mutable and the catalogue is reached
// through a pointer. A name is made once: its pending entry is gone afterwards, and a second call
// returns null.
std::shared_ptr<Command> QVConfigCommands::MakePendingRoute(const std::string& name) const {
  auto it = catalogue_->pendingRoutes.find(name);
  if (it == catalogue_->pendingRoutes.end()) return nullptr;
  // Copied before the erase, since the name passed in may be a reference to the very key being
  // erased, as it is from MakeAllPendingRoutes.
  const std::string variantName = it->first;
  const PendingRoute pending = std::move(it->second);
  catalogue_->pendingRoutes.erase(it);
  const RouteVariant& v = kVariants[pending.variant];
  const RouteRow& row = *pending.row;

  auto command = MakeCommandUnregistered<CommandCustom>(variantName);
  command->SetConfirm(pending.variant < 6);
  command->SetPriceBase(v.priceBase);
  command->SetPrimaryMarket(false);
  command->SetRoute(row.routeText);
  command->SetVisibility('y');
  command->SetTimeInForce(-1);
  command->SetSize1(CommandSize(1, 1));
  command->SetSize2(v.closeSize);
  command->SetSide(v.buy);
  // Must follow the general setup, because it replaces the route text set there with the
  // stop-limit one.
  if (row.stopLimit) {
    command->AddOrderType("LX");
    command->SetFirstText("Stop Limit");
    command->SetPrimaryMarket(false);
    command->SetRoute("STOP-STOPLIMIT");
  }
  if (row.starred) command->SetOrderTypes("[*]..");
  // The transform may hand back a different object, so permission, description and name are set
  // afterwards, on whatever it returned.
  std::shared_ptr<Command> made = row.transform ? row.transform(command) : command;
  if (!made) return nullptr;
  made->SetPermission(pending.permission);
  made->SetDescription(pending.description);
  made->SetName(variantName);
  builtIn_[variantName] = made;
  // Fills the record only while it is empty; one that already holds a command keeps it.
  if (auto r = catalogue_->registrations.find(variantName); r != catalogue_->registrations.end() && !r->second->command)
    r->second->command = made;
  return made;
}

// Ends because each call removes its entry first, even when a transform returns null.
void QVConfigCommands::MakeAllPendingRoutes() const {
  while (!catalogue_->pendingRoutes.empty()) MakePendingRoute(catalogue_->pendingRoutes.begin()->first);
}

}  // namespace nbcommands
