/*
 * Turns a route string configured by the trader into at most one pending order. The route splits
 * at its first dash into a venue and an order type code, and tags, time in force, rounding, shave
 * and display size follow from one or the other. CreatePendingOrders settles route, code and peg
 * flags first, since time in force and price are asked for after them, then hands everything to
 * OrderFactory. UpdateDefaults fills the settings that depend on the route, so SetRoute calls it
 * once the new route is in place.
 */
#include "commands/CommandCustom.h"

#include <algorithm>
#include <climits>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "commands/CommandManager.h"
#include "commands/CommandRoute.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeInForce.h"

using nbaccounts::Account;
using nbaccounts::AppendBracketTag;
using nbaccounts::FindBracketTag;
using nbaccounts::HasBracketTag;
namespace OrderFactory = nbaccounts::OrderFactory;

using nbconfig::CommandSettingsOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigQuotes;
using nbconfig::QuotesOf;
using nbconfig::SettingsOf;
using nbconfig::TradingOf;
using nbrt::kPriceTolerance;
using nbrt::kTifDay;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingMarketDay;

using nbmarketdata::Quote;

namespace nbcommands {

namespace {

// One row per order type code. The first tag is appended without a check and must not be null; a
// null second tag means the code has only one.
struct CodeTags {
  const char* code;
  const char* first;
  const char* second;
};
// LOCI, for example, adds M and then I. A code without a row adds no tags. The lookup does not
// stop at a match, so a code entered in two rows would get the tags of both.
constexpr CodeTags kCodeTags[] = {
    {"STOP", "X", nullptr}, {"STOPLIMIT", "LX", nullptr}, {"ADDO", "2", nullptr}, {"NROT", "1", nullptr},
    {"MOC", "M", nullptr},  {"LOC", "M", nullptr},        {"CO", "c", nullptr},   {"MOO", "O", nullptr},
    {"LOO", "O", nullptr},  {"LOCI", "M", "I"},           {"LOOI", "O", "I"},     {"DONE", "D", nullptr},
    {"PPEG", "P", nullptr}, {"MPEG", "Q", nullptr},       {"APEG", "A", nullptr}, {"DQT2", "d", nullptr},
    {"DQT", "q", nullptr},
};

// Folds the lower-case letters to capitals and passes other letters through. AutomaticTimeInForce
// compares with capitals only, so CalcTIF has to fold the stored letter before calling it.
char ShownVisibility(char v) { return v == 'n' ? 'N' : v == 'y' ? 'Y' : v; }

}  // namespace

int32_t AutomaticTimeInForce(QVConfig* config, bool buy, const std::string& route, char visibility, bool alternative,
                             double price, const Quote* quote) {
  if (!config) return kTifDay;
  // The setting is unsigned and the result signed: without the cap a value above INT32_MAX would
  // come out negative, which CalcTIF treats as "automatic".
  if (route == "SOES") return static_cast<int32_t>(std::min<uint32_t>(SettingsOf(config)->SoesAutoCancel.value, INT32_MAX));
  const size_t dash = route.find('-');
  const std::string venue = dash == std::string::npos ? route : route.substr(0, dash);
  // With no quote the bid counts as 0, so a sell priced above the tolerance is never marketable.
  const double bid = quote ? quote->bid : 0, ask = quote ? quote->ask : Quote::kNoAsk;
  const bool market = price < kPriceTolerance;
  // With a bid of 10.00 and an ask of 10.05, a buy at 10.05 or a sell at 10.00 is marketable,
  // while a buy at 10.02 is not. The tolerance keeps floating point noise from deciding equal
  // prices.
  const bool marketable = market || (buy ? price >= ask - kPriceTolerance : price <= bid + kPriceTolerance);
  QVConfigQuotes* quotes = QuotesOf(config);
  // Tested before the tables, so a marketable order for one of these venues gets 0 even when a
  // table has a row for the venue.
  if (marketable && quotes && quotes->ECNsCrossedIOC.value.count(venue)) return 0;
  // The alternative flag picks the bid/offer table even for a marketable order.
  const auto& table = (!marketable || alternative) ? SettingsOf(config)->TifEcnBidOffer.entries
                                                   : SettingsOf(config)->TifEcnBuySell.entries;
  auto it = table.find(venue);
  // For these stocks the NYSE row replaces the venue's own, but only if the chosen table has one;
  // otherwise the venue's row still counts.
  if (quote && quote->listed && (quote->primaryMarket == "NYSE" || quote->primaryMarket == "AMEX"))
    if (auto nyse = table.find("NYSE"); nyse != table.end()) it = nyse;
  if (it != table.end()) return it->second.value;
  const bool open = quote && quote->marketStatus == 'F';
  // Reached only when no table row applies. A market order gets 0 whatever the quote; a buy limit
  // at the ask gets 0 while the status is 'F' and the order is shown, but 180 with visibility 'N'
  // or 'S'.
  if (market || (open && visibility != 'N' && visibility != 'S' && marketable)) return 0;
  return 180;
}

void RemoveBracketTag(std::string& text, std::string_view tag) {
  const size_t at = FindBracketTag(text, tag);
  // The tag comes without its brackets, hence the 2: removing X cuts the three characters of
  // "[X]".
  if (at != std::string::npos) text.erase(at, tag.size() + 2);
}

void AddOrderTypeTags(std::string& text, const std::string& code, const std::string&) {
  for (const CodeTags& t : kCodeTags)
    if (code == t.code) {
      AppendBracketTag(text, t.first);
      if (t.second) AppendBracketTag(text, t.second);
    }
  const size_t at = text.find("[*]");
  if (at == std::string::npos) return;
  // "[*]." + code + "." carries the order type code: moved to the end with the current code.
  size_t end = at + 3;
  // The old code runs up to the next dot. Without that closing dot only the "[*]" itself is cut.
  if (end < text.size() && text[end] == '.') {
    const size_t close = text.find('.', end + 1);
    if (close != std::string::npos) end = close + 1;
  }
  // For "[*].LOC.[M]" and the code MOC, the M tag is already there, eight characters are cut and
  // the text ends as "[M][*].MOC.".
  text.erase(at, end - at);
  text += "[*]." + code + ".";
}

void CommandCustom::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("VISIB", &visibility_);
  RegisterParameter("ADDONLY", &addOnly_);
  RegisterParameter("NOROUTE", &noRoute_);
  RegisterParameter("MM", &route_);
  RegisterParameter("MMPRIM", &primary_);
  RegisterParameter("OVTIF", &overrideTif_);
  RegisterParameter("SIDE", &side_);
  RegisterParameter("OTYPE", &orderTypes_);
  RegisterParameter("VIS", &display_);
  RegisterParameter("DAY", &day_);
  RegisterParameter("SCROLLECNS", &scrollEcns_);
  RegisterParameter("DVP-CONFIRM", &dvpConfirm_);
  RegisterParameter("DVP-COMMENTS", &dvpComments_);
  RegisterParameter("PEG-OFFSET", &pegOffset_);
}

// The primary market replaces the whole text, type code included: "ISLD-LOC" with a single NYSE
// target becomes "NYSE". With several targets there is no one market to use, so the configured
// route stands.
std::string CommandCustom::RouteInEffect() const {
  if (primary_.value && targets.size() == 1 && targets.front() && !targets.front()->primaryMarket.empty())
    return targets.front()->primaryMarket;
  return route_.value;
}

std::string CommandCustom::Venue() const {
  std::string route = RouteInEffect();
  const size_t dash = route.find('-');
  return dash == std::string::npos ? route : route.substr(0, dash);
}

std::string CommandCustom::TypePart() const {
  std::string route = RouteInEffect();
  const size_t dash = route.find('-');
  // Only the first dash splits, so any later dash stays in the type part.
  return dash == std::string::npos ? std::string() : route.substr(dash + 1);
}

std::string CommandCustom::OrderTypeCode() const {
  std::string part = TypePart();
  // Because of this fallback a bare route "MOC" is handled as the code MOC, just as "ISLD-MOC" is.
  return part.empty() ? Venue() : part;
}

// The letters match the tags of PPEG, MPEG and APEG in kCodeTags. A blank stands for no peg, and
// callers compare with it. If several flags are set, primary wins over midpoint and midpoint over
// alternative.
char CommandCustom::GetPegKind() const {
  if (pegPrimary_) return 'P';
  if (pegMidpoint_) return 'Q';
  if (pegAlternative_) return 'A';
  return ' ';
}

std::string CommandCustom::GetMMId(CommandEnvironment& env, const std::string& symbol) {
  // Kept per symbol, so CalcMMId, which subclasses may override, is asked once and the rest of the
  // run sees the same venue.
  return env.CachedForSymbol<std::string>("MMID", symbol, [&] { return CalcMMId(env, symbol); });
}

std::string CommandCustom::GetDesc(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<std::string>("DESC", symbol, [&] { return CalcDesc(env, symbol); });
}

double CommandCustom::GetPOffset(CommandEnvironment& env) {
  // Unlike the two above, this entry is not per symbol: one offset serves the whole run.
  return env.Cached<double>("PEG-OFFSET", [&] { return CalcPOffset(env); });
}

CommandTrading::PendingList CommandCustom::CreatePendingOrders(CommandEnvironment& env,
                                                               const std::shared_ptr<Quote>& target) {
  if (!target) return {};
  const std::string symbol = target->symbol;
  const int32_t size = GetSize(env, symbol);
  int32_t display = display_.value;
  std::string route = GetMMId(env, symbol);
  const std::string code = GetDesc(env, symbol);
  pegLimit_ = false;
  // The name test is case-sensitive and needs both words. The flag matters only for PPEG and APEG,
  // where it makes PricesOppositeSide answer false, so it is settled before GetTIF, which can
  // itself ask for the price.
  const bool named = Name().find("Peg") != std::string::npos && Name().find("Limit") != std::string::npos;
  if (code == "PPEG") {
    pegPrimary_ = true;
    pegLimit_ = named;
  } else if (code == "MPEG") {
    pegMidpoint_ = true;
  } else if (code == "APEG") {
    pegAlternative_ = true;
    pegLimit_ = named;
  }
  int32_t tif = GetTIF(env, symbol);
  // Zero is what crossing orders get from AutomaticTimeInForce; such an order does not rest, so a
  // display size has no use.
  if (tif == 0) display = 0;

  SetRoutingLetterTags();
  const std::string instructions = StoreCodeTags(code);

  // This one value carries different things: the offset for a primary peg, a second price for the
  // limit-on-close, limit-on-open and stop-limit codes and for the TRX tag, and otherwise 0.
  double secondary = 0;
  if (code == "PPEG" || pegPrimary_) {
    secondary = pegOffset_.value;
  } else if (code == "LOC" || code == "LOO" || code == "LOCI" || code == "LOOI" || code == "STOPLIMIT" ||
             HasBracketTag(instructions, "TRX")) {
    secondary = GetSecondaryPrice(env, symbol);
  } else if (code == "SMART") {
    // By default GetMMId returns the venue alone, so "ISLD-SMART" arrives as "ISLD" and needs its
    // suffix back.
    route += "-SMART";
  }
  Account* account = env.GetAccount();
  if (!GetShouldSend(env, symbol)) return {};
  const double price = GetPrice(env, symbol);
  char side = side_.value;
  // Only a stored 'B' is corrected on a sell. Any other letter goes out as configured.
  if (side == 'B' && !IsBuy()) side = 'S';
  if (tif == kTifSettingMarketDay) tif = kTifGoodTillClose;
  PendingList list;
  list.push_back(OrderFactory::MakePendingOrder(
      target, account, route, price, size, side, tif, ShownVisibility(visibility_.value), display, instructions,
      secondary, dvpConfirm_.value, dvpComments_.value, commission_.value,
      GetOriginalType(env), GetOriginalSecondaryType(env)));
  return list;
}

bool CommandCustom::CalcShouldSend(CommandEnvironment& env, const std::string& symbol) {
  // Only the SOES venue can refuse, and only for a symbol the security master knows as NYSE.
  // Without a manager the order is sent.
  if (Venue() != "SOES") return true;
  return !(env.Manager() && env.Manager()->SecurityMaster().IsNyseSymbol(symbol));
}

int32_t CommandCustom::CalcDisplayDigits(CommandEnvironment& env) {
  return routecmd::VenueDisplayDigits(env.GetConfig(), CommandTradingSimple::CalcDisplayDigits(env), Venue());
}

// The custom command rounds by its venue, not by the symbol's route name.
double CommandCustom::CalcRoundingIncrement(CommandEnvironment& env, const std::string& symbol) {
  return routecmd::VenueRoundingIncrement(env.GetConfig(), CommandTradingSimple::CalcRoundingIncrement(env, symbol), Venue());
}

double CommandCustom::CalcStandardShaveAmount(CommandEnvironment& env, const std::string&) {
  QVConfig* config = env.GetConfig();
  if (!config) return 0;
  const auto& amounts = SettingsOf(config)->ShaveAmounts.entries;
  auto it = amounts.find(Venue());
  // The table holds thousandths: an entry of 10 means a shave of 0.01. A venue without an entry is
  // not shaved.
  return it == amounts.end() ? 0 : it->second.value / 1000.0;
}

int32_t CommandCustom::CalcTIF(CommandEnvironment& env, const std::string& symbol) {
  if (day_.value) return kTifDay;
  const std::string route = GetMMId(env, symbol);
  const int32_t tif = CommandTradingSimple::CalcTIF(env, symbol);
  // The day flag has already won over everything else; here a configured value of 0 or more is
  // final, and a negative one asks for the automatic choice.
  if (tif >= 0) return tif;
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  return AutomaticTimeInForce(env.GetConfig(), GetSide(env, symbol), route, ShownVisibility(visibility_.value),
                              overrideTif_.value || OrderTypeCode() == "STOPLIMIT", GetPrice(env, symbol), quote.get());
}

bool CommandCustom::SetPrimaryAndRoute(bool primary, std::string route) {
  primary_.Set(primary, true);
  return ChangeRoute(std::move(route));
}

bool CommandCustom::SetRoute(CommandEnvironment& env, const std::string& route) {
  // The peg flags come from CreatePendingOrders, so a command that has built a peg order keeps its
  // route.
  if (GetPegKind() != ' ') return false;
  primary_.Set(false, true);
  if (!ChangeRoute(route)) return false;
  // The -1 marks the size as unset, which makes UpdateDefaults look up the new venue's reserve
  // size. It must follow ChangeRoute, or the lookup would still use the old venue.
  display_.Set(-1, true);
  UpdateDefaults(env);
  return true;
}

bool CommandCustom::UpdateDefaults(CommandEnvironment& env) {
  bool changed = false;
  // Comes first because RouteInEffect, and with it the venue and code below, can depend on the
  // targets. A new target list alone does not count as a change in the result.
  if (auto quotes = env.GetQuotes(); quotes && *quotes != targets) targets = *quotes;
  QVConfig* config = env.GetConfig();
  if (display_.value < 0) {
    if (config) {
      const auto& reserves = TradingOf(config)->MapReserve.value;
      const std::string venue = Venue();
      auto it = reserves.find(venue == "ISLD" ? std::string("NSDQ") : venue);
      // Set stands left of the || so that it always runs; the other way round, an earlier change
      // would skip it.
      if (it != reserves.end()) changed = display_.Set(static_cast<int32_t>(it->second.size), true) || changed;
    }
    // With no configuration or no row for the venue the size becomes 0, so no negative size is
    // left afterwards.
    if (display_.value < 0) changed = display_.Set(0, true) || changed;
  }
  QVConfigCommandSettings* cs = config ? CommandSettingsOf(config) : nullptr;
  // Only the lower-case 'y' gives way to the hide-all setting; a capital 'Y' stays.
  if (cs && cs->Isld_HideAllOrders.value && visibility_.value == 'y') changed = visibility_.Set('n', true) || changed;
  const std::string code = OrderTypeCode();
  // Market-on-close and market-on-open orders carry no limit price to shave.
  if (code == "MOC" || code == "MOO") changed = CommandTrading::SetShave(0) || changed;
  return changed;
}

void CommandCustom::AddOrderType(const std::string& code) {
  // The tag is added to a copy and stored through Set, so the change passes through the setting
  // like any other.
  std::string text = orderTypes_.value;
  AppendBracketTag(text, code);
  orderTypes_.Set(std::move(text), true);
}

}  // namespace nbcommands
