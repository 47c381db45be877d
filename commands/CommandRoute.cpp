/*
 * Turns a route string such as "ARCA-LOC" into order terms: the part before the dash picks the
 * venue, the part after it the order type. Helpers in routecmd read venue settings and walk the
 * routes and the market maker book; the command methods use them to derive digits, shave, time in
 * force and size. Changing the route or stepping the book resets the display size to -1, which
 * UpdateDefaults then resolves for the new venue. CreatePendingOrders and PreparePopup both fold
 * the type's tags into orderTypes_, and codeTags_ remembers which ones came from the type so that
 * ChangeRoute can take them out again.
 */
#include "commands/CommandRoute.h"

#include <algorithm>
#include <charconv>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteSelection.h"
#include "Business/orders/SymData.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "commands/CommandTradingPrices.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "runtime/TimeInForce.h"

using nbui::frame::GroupMemberWindow;

using nbaccounts::Account;
using nbaccounts::AppendBracketTag;
using nbaccounts::HasBracketTag;
namespace OrderFactory = nbaccounts::OrderFactory;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigQuotes;
using nbrt::kTifDay;
using nbrt::kTifGoodTillClose;
using nbrt::kTifSettingMarketDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::Quote;
using nbmarketdata::QuoteSelection;

namespace nbcommands {

namespace routecmd {

// Decimals outside 0 to 4 are clamped, so 12.5 with 2 gives "12.50" and a request for 7 gives four
// places. A value too long for the buffer yields an empty string, which StopLimitSecondary treats
// as no price.
std::string DecimalText(double value, int32_t decimals) {
  decimals = std::clamp(decimals, 0, 4);
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

namespace {
// Collects the text between brackets in order, duplicates included, and leaves out "*". An opening
// bracket with no closing one ends the scan.
std::vector<std::string> TagsOf(const std::string& text) {
  std::vector<std::string> tags;
  for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
    const size_t close = text.find(']', at + 1);
    if (close == std::string::npos) break;
    std::string tag = text.substr(at + 1, close - at - 1);
    if (tag != "*") tags.push_back(std::move(tag));
  }
  return tags;
}
}  // namespace

// A multiset difference: each old tag cancels one equal new tag. From "[1][X]" to "[1][X][X][M]"
// the result is X and M, because the second X finds no partner left.
std::vector<std::string> AddedTags(const std::string& before, const std::string& after) {
  std::vector<std::string> old = TagsOf(before), added;
  for (std::string& tag : TagsOf(after)) {
    auto it = std::find(old.begin(), old.end(), tag);
    if (it != old.end())
      old.erase(it);
    else
      added.push_back(std::move(tag));
  }
  return added;
}

void RemoveTags(std::string& text, const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) RemoveBracketTag(text, tag);
}

bool IsConfiguredEcn(QVConfig* config, const std::string& venue) {
  QVConfigQuotes* quotes = config ? config->Quotes() : nullptr;
  if (!quotes) return false;
  const auto& set = quotes->ECNs.value;
  return std::find(set.begin(), set.end(), venue) != set.end();
}

// The stored reserve is unsigned, so it is capped at INT32_MAX before the cast; a larger value
// would otherwise turn negative and read as the "not set" display size.
int32_t VenueReserve(QVConfig* config, const std::string& venue) {
  if (!config) return 0;
  return static_cast<int32_t>(std::min<uint32_t>(config->Trading().GetVenueReserve(venue).first, INT32_MAX));
}

std::vector<std::string> IncrementRoutes(QVConfig* config) {
  std::vector<std::string> routes;
  QVConfigCommandSettings* cs = config ? config->CommandSettings() : nullptr;
  if (!cs) return routes;
  for (const auto& [key, value] : cs->IncrECNs.GetMap())
    if (value) routes.push_back(value->value);
  return routes;
}

// Steps through the candidates as a ring. With three of them, forward from index 2 gives 3 and
// wraps to 0, and backward from 0 gives -1 and wraps to 2. A current route that is not in the list
// starts at the first entry, or at the last when going backward. Only an empty list returns -1, so
// callers must test for it before indexing.
int32_t StepIndex(const std::vector<std::string>& candidates, const std::string& current, bool backward) {
  if (candidates.empty()) return -1;
  const int32_t count = static_cast<int32_t>(candidates.size());
  auto it = std::find(candidates.begin(), candidates.end(), current);
  if (it == candidates.end()) return backward ? count - 1 : 0;
  int32_t index = static_cast<int32_t>(it - candidates.begin()) + (backward ? -1 : 1);
  if (index < 0) index = count - 1;
  if (index >= count) index = 0;
  return index;
}

// Finds the next book line after the present position. It needs a level 2 window in the group, a
// manager and exactly one quote, since a book position means nothing for several symbols at once;
// otherwise the result is empty.
std::optional<BookStep> NextBookEntry(CommandEnvironment& env, const std::string& venue, bool buy, bool scrolled,
                                      double fixedThrough, bool ecnsOnly, bool forward) {
  GroupMemberWindow* book = env.GetGroupMemberLevel2();
  auto quotes = env.GetQuotes();
  if (!book || !env.Manager() || !quotes || quotes->size() != 1 || !quotes->front()) return std::nullopt;
  double price = -1;
  std::string mmid = venue;
  // True stands for the bid side here, as in the selection's isBid, so a buy starts on the offers
  // and a sell on the bids.
  bool side = !buy;
  // Once the book has been scrolled, the walk goes on from the selected line, whose own side
  // replaces the one derived from the order. With nothing selected it falls back to the caller's
  // fixed price and venue.
  if (scrolled) {
    auto selection = env.GetQuoteSelection(quotes->front()->symbol);
    std::optional<QuoteSelection::Key> selected = selection ? selection->GetSelected() : std::nullopt;
    if (selected) {
      price = selected->price;
      mmid = selected->mmid;
      side = selected->isBid;
    } else {
      price = fixedThrough;
    }
  }
  CommandGroupHost& groups = env.Manager()->Groups();
  nbmarketdata::MarketDataHost* host = env.MarketData() ? env.MarketData() : env.Manager()->MarketData();
  std::shared_ptr<const GlobalQuoteData> data = ecnsOnly && host ? host->Quotes().QuoteData() : nullptr;
  // Without quote data no name can be told to be an ECN: nothing is taken.
  if (ecnsOnly && !data) return std::nullopt;
  // Lines are passed over until one meets the ECN condition; the walk ends with no result when the
  // book cannot step further.
  while (groups.StepBook(book, price, mmid, side, forward))
    if (!ecnsOnly || data->directBookNames.count(mmid)) return BookStep{price, mmid};
  return std::nullopt;
}

// Gives the popup's mode and text for a stop limit's second price. Several targets show the
// entered Through2 value, because each symbol would work out to a different price; a single target
// shows its computed price.
std::pair<int32_t, std::string> StopLimitSecondary(CommandEnvironment& env, CommandTrading& command,
                                                   const std::vector<std::shared_ptr<Quote>>& targets,
                                                   int32_t digits) {
  const int32_t base = command.SecondaryPriceBase();
  std::string text;
  if (base == TradingPrices::kMarketBase)
    text = "Market";
  else if (targets.size() > 1)
    text = DecimalText(command.Through2(), digits);
  else if (targets.size() == 1 && targets.front())
    text = DecimalText(command.GetSecondaryPrice(env, targets.front()->symbol), digits);
  // Mode 0 goes with the market base. A buy, a fixed base or an empty text gives 2, and what
  // remains, a sell with a computed price, gives 3. An empty target list or a null lone target
  // therefore ends in mode 2.
  const int32_t mode = base == TradingPrices::kMarketBase                                            ? 0
                       : (text.empty() || base == TradingPrices::kFixedBase || command.IsBuy()) ? 2
                                                                                                : 3;
  return {mode, text};
}

int32_t VenueDigits(QVConfig* config, const std::string& venue, int32_t fallback) {
  QVConfigQuotes* quotes = config ? config->Quotes() : nullptr;
  if (!quotes) return fallback;
  auto it = quotes->ECNDigits.value.find(venue);
  return it == quotes->ECNDigits.value.end() ? fallback : it->second;
}

// The venue has a say only when the general setting is 3 digits. With a venue entry of 4, an input
// of 3 becomes 4 while an input of 2 stays 2.
int32_t VenueDisplayDigits(QVConfig* config, int32_t digits, const std::string& venue) {
  return digits == 3 ? VenueDigits(config, venue, 3) : digits;
}

// The venue can only make the increment finer, never coarser. With a base of 0.01, a venue of 4
// digits gives 0.0001; a venue without an entry gets digits 0, hence 0.001.
double VenueRoundingIncrement(QVConfig* config, double base, const std::string& venue) {
  const int32_t digits = VenueDigits(config, venue, 0);
  const double increment = digits == 2 ? 0.01 : digits == 4 ? 0.0001 : 0.001;
  return std::min(base, increment);
}

// Marks the order's price line in each target's quote selection. NextBookEntry later reads that
// selection as its starting point, so the key has to carry the same price, venue and side meaning.
void SelectTargets(CommandEnvironment& env, const std::vector<std::shared_ptr<Quote>>& targets,
                   const std::string& venue, bool isBid, CommandTrading& command) {
  for (const auto& target : targets) {
    if (!target) continue;
    auto selection = env.GetQuoteSelection(target->symbol);
    if (selection) selection->Select(QuoteSelection::Key{command.GetPrice(env, target->symbol), venue, isBid});
  }
}

}  // namespace routecmd

namespace {

// Lower case marks a visibility that UpdateDefaults may still change, upper case one picked with
// the popup's H key. Orders and the time in force calculation need the letter without that
// distinction.
char RouteShownVisibility(char v) { return v == 'n' ? 'N' : v == 'y' ? 'Y' : v; }

std::string BeforeDash(const std::string& text) {
  const size_t dash = text.find('-');
  return dash == std::string::npos ? text : text.substr(0, dash);
}

bool OneOf(const std::string& s, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (s == n) return true;
  return false;
}

}  // namespace

// The base parameters are registered first. "VISIB" holds the visibility letter and "VIS" the
// display size, so the two are easy to mix up.
void CommandRoute::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("VISIB", &visibility_);
  RegisterParameter("ADDONLY", &addOnly_);
  RegisterParameter("NOROUTE", &noRoute_);
  RegisterParameter("MM", &route_);
  RegisterParameter("CONTRA", &contra_);
  RegisterParameter("OVTIF", &overrideTif_);
  RegisterParameter("SIDE", &side_);
  RegisterParameter("OTYPE", &orderTypes_);
  RegisterParameter("VIS", &display_);
  RegisterParameter("DAY", &day_);
  RegisterParameter("SCROLLECNS", &scrollEcns_);
  RegisterParameter("DVP-CONFIRM", &dvpConfirm_);
  RegisterParameter("DVP-COMMENTS", &dvpComments_);
}

std::string CommandRoute::Venue() const { return BeforeDash(route_.value); }

// Splits at the first dash only: "ARCA-LOC" gives "LOC", a route without a dash gives an empty
// type, and any later dash stays in the type.
std::string CommandRoute::TypePart() const {
  const size_t dash = route_.value.find('-');
  return dash == std::string::npos ? std::string() : route_.value.substr(dash + 1);
}

std::string CommandRoute::ContraVenue() const { return BeforeDash(contra_.value); }

// Code that needs the venue for a symbol asks here and not CalcMMId, so that it goes through the
// environment's per-symbol cache. The key "MMID" must stay distinct from the keys of the other
// cached values.
std::string CommandRoute::GetMMId(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<std::string>("MMID", symbol, [&] { return CalcMMId(env, symbol); });
}

std::string CommandRoute::GetContraID(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<std::string>("CONTRA", symbol, [&] { return CalcContraID(env, symbol); });
}

std::string CommandRoute::GetDesc(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<std::string>("DESC", symbol, [&] { return CalcDesc(env, symbol); });
}

char CommandRoutedSimple::GetTradeSideForPair(CommandEnvironment& env, const std::string& symbol) {
  return env.CachedForSymbol<char>("TRADESIDE", symbol, [&] { return side_.value; });
}

// Setting the same route again returns false and leaves the tags alone. Otherwise the tags added
// for the old type are removed first; without that, going from a typed route to a plain one would
// keep sending the old type's instructions. Tags that were there before the type was applied are
// not in codeTags_ and survive.
bool CommandRoutedSimple::ChangeRoute(std::string route) {
  if (route == route_.value) return false;
  if (!codeTags_.empty()) {
    std::string text = orderTypes_.value;
    routecmd::RemoveTags(text, codeTags_);
    codeTags_.clear();
    orderTypes_.Set(std::move(text), true);
  }
  return route_.Set(std::move(route), true);
}

bool CommandRoute::SetMM(std::string route) { return ChangeRoute(std::move(route)); }

// Makes tags "2" and "1" follow the add-only and no-route flags. A cleared flag must remove its
// tag, because orderTypes_ keeps its text from one run to the next.
void CommandRoutedSimple::SetRoutingLetterTags() {
  std::string letters = orderTypes_.value;
  if (addOnly_.value != 0)
    AppendBracketTag(letters, "2");
  else
    RemoveBracketTag(letters, "2");
  if (noRoute_.value != 0)
    AppendBracketTag(letters, "1");
  else
    RemoveBracketTag(letters, "1");
  orderTypes_.Set(letters, true);
}

// Adds the code's tags to orderTypes_ and notes in codeTags_ only those that were not there yet.
// The popup and the order creation both call it for the same command, so a tag already noted is
// not noted twice.
std::string CommandRoutedSimple::StoreCodeTags(const std::string& code) {
  std::string text = orderTypes_.value;
  AddOrderTypeTags(text, code, {});
  for (std::string& tag : routecmd::AddedTags(orderTypes_.value, text))
    if (std::find(codeTags_.begin(), codeTags_.end(), tag) == codeTags_.end()) codeTags_.push_back(std::move(tag));
  orderTypes_.Set(text, true);
  return text;
}

// Returns one order, or an empty list for a null target or a symbol that should not be sent. The
// tags are stored before the send check, so orderTypes_ changes even when nothing goes out.
CommandTrading::PendingList CommandRoute::CreatePendingOrders(CommandEnvironment& env,
                                                              const std::shared_ptr<Quote>& target) {
  if (!target) return {};
  const std::string symbol = target->symbol;
  const int32_t size = GetSize(env, symbol);
  int32_t tif = GetTIF(env, symbol);
  const int32_t display = tif == 0 ? 0 : display_.value;
  // The contra party goes with every code, "SMART" included.
  const std::string route = GetMMId(env, symbol) + "#" + GetContraID(env, symbol);
  const std::string code = GetDesc(env, symbol);

  // The flag tags have to be in orderTypes_ before StoreCodeTags runs, because the text it returns
  // becomes the order's instructions.
  SetRoutingLetterTags();
  const std::string instructions = StoreCodeTags(code);

  double secondary = 0;
  // Other order types keep a second price of 0. The TRX tag is checked as well as the code, since
  // it may come from orderTypes_ and not from the route's type.
  if (OneOf(code, {"LOC", "LOO", "LOCI", "LOOI", "STOPLIMIT"}) || HasBracketTag(instructions, "TRX"))
    secondary = GetSecondaryPrice(env, symbol);
  Account* account = env.GetAccount();
  if (!GetShouldSend(env, symbol)) return {};
  const double price = GetPrice(env, symbol);
  char side = side_.value;
  // Only a plain 'B' is corrected to the actual direction; any other side letter goes out as it
  // was set.
  if (side == 'B' && !IsBuy()) side = 'S';
  if (tif == kTifSettingMarketDay) tif = kTifGoodTillClose;
  PendingList list;
  list.push_back(OrderFactory::MakePendingOrder(
      target, account, route, price, size, side, tif, RouteShownVisibility(visibility_.value), display, instructions,
      secondary, dvpConfirm_.value, dvpComments_.value, static_cast<int64_t>(commission_.value),
      GetOriginalType(env), GetOriginalSecondaryType(env)));
  return list;
}

// GBEX never sends, NYSE takes only NYSE symbols and SOES only the others. Without a manager the
// symbol counts as not NYSE, so SOES sends and NYSE does not.
bool CommandRoute::CalcShouldSend(CommandEnvironment& env, const std::string& symbol) {
  const std::string venue = GetMMId(env, symbol);
  if (venue == "GBEX") return false;
  if (venue != "SOES" && venue != "NYSE") return true;
  const bool nyse = env.Manager() && env.Manager()->SecurityMaster().IsNyseSymbol(symbol);
  return venue == "SOES" ? !nyse : nyse;
}

// No symbol is at hand here, so the venue is read from the route itself and not through GetMMId.
int32_t CommandRoute::CalcDisplayDigits(CommandEnvironment& env) {
  return routecmd::VenueDisplayDigits(env.GetConfig(), CommandTradingSimple::CalcDisplayDigits(env), Venue());
}

double CommandRoute::CalcRoundingIncrement(CommandEnvironment& env, const std::string& symbol) {
  return routecmd::VenueRoundingIncrement(env.GetConfig(), CommandTradingSimple::CalcRoundingIncrement(env, symbol),
                                          GetMMId(env, symbol));
}

// Amounts are stored in thousandths: an entry of 10 becomes 0.01. A venue without an entry is not
// shaved.
double CommandRoute::CalcStandardShaveAmount(CommandEnvironment& env, const std::string& symbol) {
  QVConfig* config = env.GetConfig();
  if (!config) return 0;
  const auto& amounts = config->Settings().ShaveAmounts.entries;
  auto it = amounts.find(GetMMId(env, symbol));
  return it == amounts.end() ? 0 : it->second.value / 1000.0;
}

// The day flag wins over everything, then any time in force of zero or more from the base. A
// negative one asks for the automatic choice, which weighs venue, side, visibility and price; a
// STOPLIMIT type counts there as if the override were set.
int32_t CommandRoute::CalcTIF(CommandEnvironment& env, const std::string& symbol) {
  if (day_.value) return kTifDay;
  const int32_t tif = CommandTradingSimple::CalcTIF(env, symbol);
  if (tif >= 0) return tif;
  std::shared_ptr<Quote> quote = env.GetSymbolQuote(symbol);
  return AutomaticTimeInForce(env.GetConfig(), GetSide(env, symbol), GetMMId(env, symbol),
                              RouteShownVisibility(visibility_.value), overrideTif_.value || TypePart() == "STOPLIMIT",
                              GetPrice(env, symbol), quote.get());
}

bool CommandRoutedSimple::SetBuy(char side) {
  const bool buyChanged = CommandTradingSimple::SetBuy(side);
  const bool letterChanged = side_.Set(side, true);
  return buyChanged && letterChanged;
}

// The display size goes to -1 only after the route really changed, so choosing the same route
// again keeps a size the trader has set.
bool CommandRoute::SetRoute(CommandEnvironment& env, const std::string& route) {
  if (!SetMM(route)) return false;
  display_.Set(-1, true);
  UpdateDefaults(env);
  return true;
}

// Fills in what the venue decides and reports whether anything changed. It must run after each
// change of route, because a display size of -1 is a request that is settled here: the venue's
// reserve if one is configured, else 0.
bool CommandRoute::UpdateDefaults(CommandEnvironment& env) {
  QVConfig* config = env.GetConfig();
  bool changed = false;
  const std::string venue = Venue();
  if (display_.value < 0) {
    if (config) {
      const auto& reserves = config->Trading().MapReserve.value;
      if (reserves.count(venue == "ISLD" ? std::string("NSDQ") : venue))
        changed = display_.Set(routecmd::VenueReserve(env.GetConfig(), venue), true) || changed;
    }
    if (display_.value < 0) changed = display_.Set(0, true) || changed;
  }
  QVConfigCommandSettings* cs = config ? config->CommandSettings() : nullptr;
  const bool hideAll = cs && cs->Isld_HideAllOrders.value;
  // Only lower case letters are touched, so a visibility chosen with the H key outlasts a change
  // of venue. With the hide-all setting on, ISLD and NSDQ turn 'y' into 'n'; venues other than
  // those two and ATTN turn 'n' back into 'y'.
  if ((venue == "ISLD" || venue == "NSDQ") && hideAll && visibility_.value == 'y')
    changed = visibility_.Set('n', true) || changed;
  else if (!OneOf(venue, {"ISLD", "NSDQ", "ATTN"}) && visibility_.value == 'n')
    changed = visibility_.Set('y', true) || changed;
  const std::string type = TypePart();
  // The qualified call runs the base version of SetShave, whatever a derived class overrides.
  if (type == "MOC" || type == "MOO") changed = CommandTrading::SetShave(0) || changed;
  return changed;
}

// Moves to the next configured route. GBEX is skipped, and NYSE is offered only if at least one
// target is a listed NYSE or AMEX stock. The full route text is compared, so a current "ARCA-LOC"
// does not match a plain "ARCA" entry and the walk starts from an end of the list.
bool CommandRoute::StepRoute(CommandEnvironment& env, bool backward) {
  if (auto quotes = env.GetQuotes()) targets = *quotes;
  bool listed = false;
  for (const auto& q : targets)
    if (q && q->listed && (q->primaryMarket == "NYSE" || q->primaryMarket == "AMEX")) listed = true;
  std::vector<std::string> candidates;
  for (std::string& route : routecmd::IncrementRoutes(env.GetConfig()))
    if (route != "GBEX" && (route != "NYSE" || listed)) candidates.push_back(std::move(route));
  bool changed = display_.Set(-1, true);
  const int32_t index = routecmd::StepIndex(candidates, route_.value, backward);
  if (index >= 0) changed = SetMM(candidates[index]) || changed;
  changed = UpdateDefaults(env) || changed;
  return changed;
}

// Takes the price and name of the next book line into the order. A line at 25.10 makes the price
// base fixed with through_ at 25.10, and takeRoute decides how the name becomes the route. Nothing
// changes when no line is found.
bool CommandRoutedSimple::StepBookFrom(CommandEnvironment& env, const std::string& venue, bool forward,
                                       const std::function<bool(const std::string&)>& takeRoute) {
  // Only a fixed base makes through_ a price; with the other bases it is no place in the book, so
  // -1 is passed instead.
  const double from = priceBase_.value == TradingPrices::kFixedBase ? through_.value : -1;
  auto entry = routecmd::NextBookEntry(env, venue, IsBuy(), bookScrolled, from, scrollEcns_.value, forward);
  if (!entry) return false;
  bool changed = priceBase_.Set(TradingPrices::kFixedBase, true);
  changed = through_.Set(entry->price, true) || changed;
  changed = display_.Set(-1, true) || changed;
  changed = takeRoute(entry->mmid) || changed;
  // From now on the walk continues from the selection or the fixed price and no longer from the
  // start of the side.
  bookScrolled = true;
  if (changed) UpdateDefaults(env);
  return changed;
}

bool CommandRoute::StepBook(CommandEnvironment& env, bool forward) {
  return StepBookFrom(env, Venue(), forward, [this](const std::string& mmid) { return SetMM(mmid); });
}

namespace {

// The handlers hold the command weakly and act on the route command the popup shows.
template <class F>
OEPopup::KeyHandler RouteHandler(const std::shared_ptr<CommandRoute>& self, F f) {
  // A weak pointer keeps a handler stored in the popup from holding the command alive. Locking it
  // keeps the command alive during the call, and a key pressed after the command is gone does
  // nothing and returns false.
  std::weak_ptr<CommandRoute> weak = self;
  return [weak, f](CommandEnvironment& env, CommandConfirmable& shown) -> bool {
    std::shared_ptr<CommandRoute> held = weak.lock();
    if (!held) return false;
    auto* route = dynamic_cast<CommandRoute*>(&shown);
    return f(env, route ? *route : *held);
  };
}

}  // namespace

// Fills the popup with the route's terms and installs the keys the venue and type allow. Without a
// popup it still refreshes the targets and returns true.
bool CommandRoute::PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) {
  CommandTradingSimple::PreparePopup(popup, env, fresh);
  if (auto quotes = env.GetQuotes()) targets = *quotes;
  if (!popup) return true;
  const std::string venue = Venue(), type = TypePart(), contra = ContraVenue();
  const std::string tags = StoreCodeTags(type);
  const int32_t digits = GetDisplayDigits(env);

  // These tags carry a price or type of their own. A route without a type that has one of them
  // does not get the contra field in mode 1.
  const bool priced = HasBracketTag(tags, "X") || HasBracketTag(tags, "LX") || HasBracketTag(tags, "TRX") ||
                      HasBracketTag(tags, "M") || HasBracketTag(tags, "O");
  if (type.empty() && venue != "GBEX" && !priced) {
    popup->SetSecondary(1, contra);
  } else if (type == "STOPLIMIT") {
    const auto [mode, text] = routecmd::StopLimitSecondary(env, *this, targets, digits);
    popup->SetSecondary(mode, text);
  } else if (HasBracketTag(tags, "TRX")) {
    popup->SetPrice(1, routecmd::DecimalText(through2_.value, digits));
    popup->SetSecondary(0, contra);
  } else {
    popup->SetSecondary(0, contra_.value);
  }

  // The command must already be owned by a shared_ptr, otherwise shared_from_this throws.
  auto self = std::static_pointer_cast<CommandRoute>(shared_from_this());
  popup->SetDisplaySize(1, std::to_string(display_.value));
  // The space key switches the display size between 0 and the venue's reserve. The venue is read
  // when the key is pressed, so it follows a route changed since the popup was prepared.
  popup->AddKeyHandler(' ', RouteHandler(self, [](CommandEnvironment& keyEnv, CommandRoute& c) {
                         return c.display_.Set(c.display_.value < 1 ? routecmd::VenueReserve(keyEnv.GetConfig(), c.Venue()) : 0, true);
                       }));
  if ((routecmd::IsConfiguredEcn(env.GetConfig(), venue) || venue == "NYSE" || venue == "SIZE") && type.empty())
    popup->AddKeyHandler('D', RouteHandler(self, [](CommandEnvironment&, CommandRoute& c) {
                           return c.day_.Set(!c.day_.value, true);
                         }));
  if (day_.value) popup->SetFlagD("D");
  if (venue == "ARCA" || venue == "BATS") {
    popup->AddKeyHandler('A', RouteHandler(self, [](CommandEnvironment&, CommandRoute& c) {
                           return c.addOnly_.Set(c.addOnly_.value == 'A' ? 0 : 'A', true);
                         }));
    if (addOnly_.value) popup->SetFlagA("A");
  }
  if (OneOf(venue, {"ARCA", "BATS", "EDGA", "EDGX", "NSDQ"})) {
    popup->AddKeyHandler('N', RouteHandler(self, [](CommandEnvironment&, CommandRoute& c) {
                           return c.noRoute_.Set(c.noRoute_.value == 'N' ? 0 : 'N', true);
                         }));
    if (noRoute_.value) popup->SetFlagN("N");
  }
  // Writes upper case letters on purpose: UpdateDefaults then leaves the trader's choice alone.
  popup->AddKeyHandler('H', RouteHandler(self, [](CommandEnvironment&, CommandRoute& c) {
                         const char v = c.visibility_.value;
                         return c.visibility_.Set(v == 'y' || v == 'Y' ? 'N' : 'Y', true);
                       }));
  if (visibility_.value == 'N' || visibility_.value == 'n') popup->SetFlagH("H");
  // The override matters only on the automatic path of CalcTIF, so the key is left out when a time
  // in force is set.
  if (tif_.value < 0) {
    popup->AddKeyHandler('O', RouteHandler(self, [](CommandEnvironment&, CommandRoute& c) {
                           return c.overrideTif_.Set(!c.overrideTif_.value, true);
                         }));
    if (overrideTif_.value) popup->SetFlagO("O");
  }
  popup->SetRoute(venue);
  routecmd::SelectTargets(env, targets, venue, !GetSide(env, env.GetSymbol()), *this);
  // Both flags are written for every venue, with empty text when off, so a flag still set after
  // moving to a venue without its key remains visible.
  popup->SetFlagA(addOnly_.value ? "A" : "");
  popup->SetFlagN(noRoute_.value ? "N" : "");
  return true;
}

}  // namespace nbcommands
