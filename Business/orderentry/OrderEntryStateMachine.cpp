/*
 * Recomputes what an order ticket offers and fits its current values to that. FillChoices runs a
 * fixed chain of passes over two shared records: params, which takes the lists, ranges, labels and
 * visibility, and current, whose values are changed where they no longer fit. The order type picks
 * one route list method, and later passes turn what it showed or hid into numeric ranges. Changes
 * are measured against previous, the state at the end of the last fill, so that snapshot is taken
 * last. The returned PostUpdater closes the fill when its last holder lets go.
 */
#include "Business/orderentry/OrderEntryStateMachine.h"

#include <algorithm>
#include <cmath>

#include "runtime/PriceTolerance.h"
#include "runtime/TimeInForce.h"

using nbrt::kPriceTolerance;
using nbrt::kTifDay;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifImmediateOrCancel;
using nbrt::kTifSettingDay;
using nbrt::kTifSettingMarketDay;

namespace nborderentry {

namespace {

bool In(std::string_view v, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

bool IsAuctionType(std::string_view t) {
  return In(t, {"Market On Close", "Limit On Close", "LOC Imbalance", "Market On Open", "Limit On Open",
                "LOO Imbalance", "Closing Offset"});
}

bool IsPegType(std::string_view t) { return In(t, {"Primary Peg", "Midpoint Peg", "Discretionary Peg"}); }

// A route list of the one route, which is also its default.
void OnlyRoute(OrderEntryListSpec& R, const std::string& route) {
  R.entries = {{route, route}};
  R.defaultText = route;
}

}  // namespace

int32_t ClampSizeToField(int32_t v, const OrderEntrySizeSpec& s) {
  // The upper bound is raised to at least the minimum, since std::clamp needs ordered bounds; 64
  // bits keep the additions below from overflowing.
  int64_t x = std::clamp<int64_t>(v, s.minimum, std::max(s.minimum, s.maximum));
  if (s.step > 0) {
    // Rounds to the nearest multiple: with a step of 100, 149 gives 199 / 100 * 100 = 100, and 150
    // gives 200.
    x = (x + s.step / 2) / s.step * s.step;
    // Rounding must not leave the range: a size of 0 below a minimum of 1 is no order.
    if (x < s.minimum) x += s.step;
    // With a maximum of 250 and a step of 100, 250 rounds to 300 and comes back to 200.
    if (x > s.maximum && x - s.step >= s.minimum) x -= s.step;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

namespace {

double ClampRoundPrice(double v, const OrderEntryNumberSpec& s) {
  v = std::clamp(v, s.minimum, std::max(s.minimum, s.maximum));
  return s.step != 0 ? RoundToStep(v, s.step) : v;
}

}  // namespace

// Rounds the magnitude and puts the sign back, so halves go away from zero for both signs. With a
// step of 0.01, 12.346 is 1234.6 steps, rounded to 1235, giving 12.35. Infinite and NaN values
// come back unchanged.
double RoundToStep(double value, double step) {
  if (step == 0 || !std::isfinite(value)) return value;
  const double n = std::round(std::fabs(value) / step);
  return std::copysign(n * step, value);
}

bool OrderEntryListSpec::HasKey(std::string_view key) const {
  return std::any_of(entries.begin(), entries.end(), [&](const OrderEntryChoice& e) { return e.key == key; });
}

// ChooseRoute uses this to tell whether the route list moved since the last fill. The flags and
// enabledWhenEmpty take no part, so a change in those alone counts as no change.
bool OrderEntryListSpec::operator!=(const OrderEntryListSpec& o) const {
  return freeText != o.freeText || defaultText != o.defaultText || entries != o.entries || selected != o.selected ||
         itemFlag != o.itemFlag || label != o.label;
}

OrderEntryChoice MakeSeparatorEntry() { return {"", "-"}; }

bool IsPlainOrderType(std::string_view type) { return In(type, {"Limit", "Market", "GTC Limit"}); }

// ---- time in force ----

OrderEntryTIFTable::OrderEntryTIFTable(bool withGTC) { FillStandard(withGTC); }

// Keeps the two maps exact mirrors: a code has one text and a text one code. The old partner of
// either is removed first, so adding 65 as "1 minute" where 60 had that text drops 60.
void OrderEntryTIFTable::Add(int32_t code, const std::string& text) {
  if (auto it = byCode.find(code); it != byCode.end()) byText.erase(it->second);
  if (auto it = byText.find(text); it != byText.end()) byCode.erase(it->second);
  byCode[code] = text;
  byText[text] = code;
}

void OrderEntryTIFTable::Clear() {
  byCode.clear();
  byText.clear();
}

void OrderEntryTIFTable::FillStandard(bool withGTC) {
  Add(kTifImmediateOrCancel, "IOC");
  Add(30, "30 seconds");
  Add(60, "1 minute");
  Add(180, "3 minutes");
  Add(290, "4m 50s");
  Add(3600, "1 hour");
  Add(kTifGoodTillClose, "MARKET-DAY");
  Add(kTifDay, "DAY");
  if (withGTC) Add(kTifGoodTillCanceled, "GTC");
}

void OrderEntryTIFTable::SetStandard(bool withGTC) {
  // The two standard tables are built once, then only compared and copied. Going back to one of
  // them also drops the entries Resolve added for an earlier ticket; snapMode is left alone.
  static const OrderEntryTIFTable plain(false), gtc(true);
  const OrderEntryTIFTable& standard = withGTC ? gtc : plain;
  if (byCode == standard.byCode && byText == standard.byText) return;
  byCode = standard.byCode;
  byText = standard.byText;
}

// Units that are zero are left out: 90 gives "1m30s" and 3661 gives "1h1m1s". For 0 the text would
// be empty, which is why Resolve handles 0 itself.
std::string DurationChoiceText(int32_t seconds) {
  std::string out;
  const int32_t parts[] = {seconds / 3600, seconds / 60 % 60, seconds % 60};
  const char units[] = {'h', 'm', 's'};
  for (int i = 0; i < 3; ++i) {
    if (parts[i]) out += std::to_string(parts[i]) + units[i];
  }
  return out;
}

// Answers the code to store on the ticket, which may differ from the one asked for. A known code
// stays; for others snapMode 0 adds an entry, 1 moves to the next longer one and other modes to
// the next shorter.
int32_t OrderEntryTIFTable::Resolve(int32_t code) {
  if (byCode.count(code)) return code;
  // A negative code is added whatever the snap mode. As a text belongs to one code, a second
  // negative code takes "AUTO" away from the first.
  if (code < 0) {
    Add(code, "AUTO");
    return code;
  }
  if (snapMode == 0) {
    if (code == 0) {
      Add(0, "IOC");
    } else if (code == kTifSettingDay) {
      // An entry already under this code keeps its text, for example the "Till Close" that
      // RouteListForAuction put there.
      if (!byCode.count(kTifDay)) Add(kTifDay, "DAY");
      return kTifDay;
    } else if (code == kTifSettingMarketDay) {
      Add(kTifGoodTillClose, "MARKET-DAY");
      return kTifGoodTillClose;
    } else {
      Add(code, DurationChoiceText(code));
    }
    return code;
  }
  if (byCode.empty()) return code;
  if (snapMode == 1) {
    // The exact code was ruled out above. With 60 and 180 offered, 90 gives 180, and a code past
    // the end gives the last entry; the branch below would give 60 for 90.
    auto it = byCode.upper_bound(code);
    return it != byCode.end() ? it->first : byCode.rbegin()->first;
  }
  auto it = byCode.lower_bound(code);
  return it != byCode.begin() ? std::prev(it)->first : byCode.begin()->first;
}

// ---- the state ----

OrderEntryStateMachine::PostUpdater::~PostUpdater() {
  // Runs when the last shared pointer to the updater goes, so filledOnce and keepValues hold their
  // old values while a caller still keeps it. The updater refers to the state machine and must not
  // outlive it.
  state_.filledOnce = true;
  state_.keepValues = false;
}

OrderEntryStateMachine::OrderEntryStateMachine(const OrderEntryChoiceSources& s) : sources(s) {
  for (OrderEntryParams* p : {&params, &appliedParams}) {
    p->tif = OrderEntryTIFTable(sources.allowGTC);
  }
  // The updater is released at once, which sets filledOnce. It is cleared again below so that the
  // next fill still counts as the first.
  FillChoices({}).reset();
  filledOnce = false;
}

std::string OrderEntryStateMachine::RouteText(const std::string& code, bool plain) const {
  return sources.translateRoute ? sources.translateRoute(code, !plain) : code;
}

std::string OrderEntryStateMachine::AliasText(const std::string& code, bool plain) const {
  return plain && sources.marketAlias ? sources.marketAlias(code) : code;
}

// Each pass relies on the ones before it: the order type is settled before the routes are listed,
// and hidden fields get their narrow ranges before ClampValues applies them. RememberPrice must
// precede ClampValues: going from Limit at 12.35 to Market, it keeps 12.35 and the clamp then
// makes the price 0, so a return to Limit can restore 12.35.
std::shared_ptr<OrderEntryStateMachine::PostUpdater> OrderEntryStateMachine::FillChoices(
    const std::set<std::string>& excluded) {
  ResetChoices();
  const SymbolFacts facts = ReadSymbolFacts();
  FillPriceAndSizeFields(facts.equity);
  const bool shortList = current.side != ' ' && current.quoteClass == "O";
  FillOrderTypes(facts, shortList);
  FillLabelsAndRouteList(facts, shortList, excluded);
  FillDisplaySize();
  DropExcludedRoutes(excluded);
  ChooseRoute();
  FillStopCommandPrice();
  FillHiddenFields();
  CheckDvpAndSide();
  RestorePreviousPrice();
  CheckTrailingStop(facts.equity);
  RememberPrice();
  ClampValues();
  ResolveTimeInForce();
  previous = current;
  previousRoute = params.route;
  return std::make_shared<PostUpdater>(*this);
}

// Takes back what types such as "Done Trade", "Stop Command" and the auction types changed in the
// last fill; otherwise their side buttons and snap mode would carry over.
void OrderEntryStateMachine::ResetChoices() {
  OrderEntryParams& P = params;
  gtcCapableType = false;
  P.tif.snapMode = 0;
  P.buy.shown = true;
  P.close.shown = false;
  P.sell.shown = true;
  P.shortSell.shown = !sources.shortSaleManagement;
  stopCommandMode = false;
}

OrderEntryStateMachine::SymbolFacts OrderEntryStateMachine::ReadSymbolFacts() const {
  const OrderEntryDefaults& V = current;
  const OrderEntryChoiceSources& src = sources;
  SymbolFacts f;
  if (V.symbol.empty()) {
    // With no symbol the three facts stand or fall together, so listed and imbalance types can
    // both be offered; with a symbol exactly one of those two holds.
    f.equity = allowEquityWithoutSymbol && src.equityCommands;
    f.listed = f.equity;
    f.imbalance = f.equity;
  } else {
    f.equity = true;
    f.listed = src.isNyseSymbol && src.isNyseSymbol(V.symbol);
    f.imbalance = !f.listed;
  }
  return f;
}

void OrderEntryStateMachine::FillPriceAndSizeFields(bool equity) {
  OrderEntryParams& P = params;
  P.price.minimum = 0;
  P.price.maximum = 999999;
  P.price.step = current.symbol.empty() && !equity ? 0.01 : 0.0001;
  P.price.increment = 0.01;
  P.size.minimum = 1;
  P.size.maximum = 999999;
  P.size.step = 1;
  P.size.increment = 100;
  P.price.label.clear();
  P.size.label.clear();
  P.price.defaultText.clear();
  // Copied after the label and default text are cleared and before "0.00" is set, so the second
  // price starts with both empty.
  P.secondaryPrice = P.price;
  P.displaySize = P.size;
  P.price.defaultText = "0.00";
  P.orderType.label = "Type";
}

// The order of the Add calls is the order of the list. "Limit" is added in both branches, so the
// default text names an entry, which FillLabelsAndRouteList relies on when the ticket's type is no
// longer offered.
void OrderEntryStateMachine::FillOrderTypes(const SymbolFacts& facts, bool shortList) {
  const OrderEntryChoiceSources& src = sources;
  const bool equity = facts.equity;
  const bool anyStopCommand = src.stopOrders && !src.stopCommands.empty();
  OrderEntryListSpec& T = params.orderType;
  T.entries.clear();
  T.defaultText = "Limit";
  if (shortList) {
    T.Add("Limit");
    T.Add("Market");
    if (anyStopCommand) T.Add("Stop Command");
  } else {
    const bool eq = src.equityCommands && equity;
    const bool auction = src.marketOnClose && equity;
    T.Add("Limit");
    T.Add("Market");
    if (eq) {
      T.Add("Stop");
      T.Add("Stop Limit");
    }
    if (src.trailingStops && equity) T.Add("Trailing Stop");
    if (src.smartOrders) T.Add("Super Smart");
    T.Add("Add Only");
    if (eq && src.smartOrders) T.Add("ECN Smart");
    if (auction) {
      T.Add("Limit On Open");
      T.Add("Limit On Close");
      if (facts.listed) T.Add("Closing Offset");
      if (facts.imbalance) {
        T.Add("LOO Imbalance");
        T.Add("LOC Imbalance");
      }
      T.Add("Market On Open");
      T.Add("Market On Close");
    }
    T.Add("Non-Routable");
    if (src.nasdaqPegged && !src.ecnsWithPPeg.empty()) T.Add("Primary Peg");
    if (src.nasdaqPegged && !src.ecnsWithMPeg.empty()) T.Add("Midpoint Peg");
    if (src.nasdaqPegged && !src.ecnsWithDPeg.empty()) T.Add("Discretionary Peg");
    if (!customTypes.empty()) {
      // Custom types named in customTypeOrder come first, in that order; names there without a
      // definition are skipped, and definitions it does not name follow.
      for (const std::string& t : customTypeOrder) {
        if (customTypes.count(t)) T.Add(t);
      }
      for (const auto& [t, route] : customTypes) {
        if (std::find(customTypeOrder.begin(), customTypeOrder.end(), t) == customTypeOrder.end()) T.Add(t);
      }
    }
    if (src.smartOrders) T.Add("Smart");
    if (anyStopCommand) T.Add("Stop Command");
  }
  if (src.doneTrades && !src.doneTradeAccounts.empty()) T.Add("Done Trade");
}

void OrderEntryStateMachine::FillLabelsAndRouteList(const SymbolFacts& facts, bool shortList,
                                                    const std::set<std::string>& excluded) {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  OrderEntryListSpec& T = P.orderType;
  OrderEntryListSpec& R = P.route;
  // With override params the route list of the last fill stays, as RouteListByType is not run. The
  // ticket's route is added when the list lacks it, and the order type is not checked against its
  // list.
  if (V.overrideParams) {
    R.label = "Market";
    P.routeEnabled = true;
    R.defaultText = V.route;
    if (!R.HasKey(V.route)) R.entries.push_back({V.route, V.route});
    P.price.label = "Price";
    P.priceShown = true;
    P.price.defaultText = "Market";
    P.size.label = "Shares";
    P.sizeShown = true;
  } else {
    // A type that is no longer offered falls back before the routes are listed, because the list
    // depends on it.
    if (!T.HasKey(V.orderType)) V.orderType = T.defaultText;
    R.label.clear();
    R.defaultText.clear();
    R.entries.clear();
    R.flags = 12;
    R.freeText = false;
    P.price.label = "Price";
    P.priceShown = true;
    P.price.defaultText = "Market";
    P.secondaryPrice.label.clear();
    P.secondaryShown = false;
    P.extraShown = false;
    P.bidLabel = "Inside Bid";
    P.bidShown = true;
    P.askLabel = "Inside Ask";
    P.askShown = true;
    P.routeEnabled = false;
    P.size.label = "Shares";
    P.sizeShown = true;
    P.displaySize.label = "Visible";
    P.displayShown = true;
    P.displaySize.defaultText = "Hidden";
    P.symbolLabel = "Symbol";
    // For the short list the flag stays false from ResetChoices, so the standard table set below
    // leaves GTC out.
    if (!shortList) gtcCapableType = In(V.orderType, {"Limit", "Stop", "Stop Limit"});
    P.further = true;
    P.tif.SetStandard(sources.allowGTC && gtcCapableType);
    const bool gtcOrder = gtcCapableType && V.tifSeconds == kTifGoodTillCanceled;
    RouteListByType(V.orderType, facts.equity, facts.listed, shortList, gtcOrder, excluded);
  }
}

void OrderEntryStateMachine::FillDisplaySize() {
  OrderEntryParams& P = params;
  const OrderEntryDefaults& V = current;
  const bool auctionInstruction = V.overrideParams && (V.overrideParams->onOpen || V.overrideParams->onClose);
  if (!auctionInstruction && !IsAuctionType(V.orderType)) {
    P.displaySize.label = "Visible";
    P.displayShown = true;
    P.displaySize.defaultText = "Hidden";
    P.displaySize.minimum = 0;
    P.displaySize.maximum = V.size;
  } else {
    P.displaySize.label.clear();
    P.displayShown = false;
    P.displaySize.defaultText = "0";
    P.displaySize.maximum = 0;
  }
}

// Second pass over the excluded routes, once the list by type is known.
void OrderEntryStateMachine::DropExcludedRoutes(const std::set<std::string>& excluded) {
  OrderEntryListSpec& R = params.route;
  // Lists labelled "Command" or "Account" are not touched. The loop spares the default and stops
  // at one entry, so that a route is left to choose.
  if (R.label == "Market") {
    for (auto it = R.entries.begin(); it != R.entries.end() && R.entries.size() > 1;) {
      if (excluded.count(it->key) && it->key != R.defaultText) {
        it = R.entries.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void OrderEntryStateMachine::ChooseRoute() {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  OrderEntryListSpec& R = P.route;
  if (R.defaultText.empty() && !R.entries.empty()) R.defaultText = R.entries.front().key;
  if (R.freeText) {
    R.flags = 4;
    // A typed route is kept as long as the list equals that of the last fill. On the first fill,
    // or after the list changed, a route missing from it gives way to the default.
    if (!(filledOnce && !(R != previousRoute)) && !R.HasKey(V.route)) V.route = R.defaultText;
  } else {
    // With at most one entry there is nothing to choose: the route is forced, and for the plain
    // and stop types the control is disabled as well.
    if (R.entries.size() < 2) {
      if (!R.entries.empty()) R.defaultText = R.entries.front().key;
      V.route = R.defaultText;
      if (In(V.orderType, {"Market", "Limit", "Stop", "Stop Limit", "Trailing Stop"}) && !V.overrideParams) {
        P.routeEnabled = false;
      }
    }
    if (!R.HasKey(V.route)) V.route = R.defaultText;
  }
}

void OrderEntryStateMachine::FillStopCommandPrice() {
  if (stopCommandMode) {
    // Looked up by the route ChooseRoute settled on, since the command decides whether the field
    // is labelled as a price or a trail amount.
    if (auto it = commandMap.find(current.route); it != commandMap.end()) {
      params.price.label = it->second.trails ? "Trail Amt" : "Price";
      if (it->second.trails && !keepPrice) current.price = 0;
    }
  }
}

// A hidden field gets a range of one value, which ClampValues then forces on the ticket: on a
// plain Limit order the second price becomes 0, and on a "Stop Command", which hides the size, the
// size becomes 1.
void OrderEntryStateMachine::FillHiddenFields() {
  OrderEntryParams& P = params;
  for (auto [field, shown] : {std::pair{&P.price, P.priceShown}, std::pair{&P.secondaryPrice, P.secondaryShown}}) {
    if (shown) continue;
    field->minimum = field->maximum = 0;
    field->step = field->increment = 0.01;
  }
  P.commission.minimum = 0;
  P.commission.maximum = P.extraShown ? 1000 : 0;
  P.commission.step = P.extraShown ? 0.001 : 0.0001;
  P.commission.increment = P.extraShown ? 0.005 : 0.01;
  P.total.minimum = 0;
  P.total.maximum = P.extraShown ? 100000000 : 0;
  P.total.step = P.total.increment = 0.01;
  if (!P.sizeShown) P.size.minimum = P.size.maximum = P.size.step = P.size.increment = 1;
  if (!P.displayShown) {
    P.displaySize.minimum = P.displaySize.maximum = 0;
    P.displaySize.step = P.displaySize.increment = 1;
  }
  P.tif.label = "TIF";
}

// Delivery versus payment, then the side falls back to one that is shown.
void OrderEntryStateMachine::CheckDvpAndSide() {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  const OrderEntryChoiceSources& src = sources;
  P.dvpShown = src.dvp && V.side == 'T';
  dvpKind = 28;
  if (P.dvpShown) {
    P.dvpComments = src.dvpComments;
  } else {
    P.dvpComments.clear();
  }
  P.dvpCommentMaxLength = src.dvpCommentMaxLength;
  // A side whose button is not shown falls back to the one of the same direction: 'T' to 'S' and
  // 'C' to 'B'.
  if (V.side == 'T' && !P.shortSell.shown) V.side = 'S';
  if (V.side == 'C' && !P.close.shown) V.side = 'B';
  V.dvpConfirm = !P.dvpShown ? ' ' : (V.dvpConfirm == 'Y' ? 'Y' : 'N');
  if (P.dvpComments.empty()) V.dvpComments.clear();
  // A negative maximum means no limit. It is tested first because the cast would turn it into a
  // huge number.
  if (P.dvpCommentMaxLength >= 0 && V.dvpComments.size() > static_cast<size_t>(P.dvpCommentMaxLength)) {
    V.dvpComments.resize(P.dvpCommentMaxLength);
  }
}

// Acts when the order type changed for the same symbol, or the route of a "Stop Command", because
// the price fields may then mean something else. Either keepValues or holdPrice switches it off.
void OrderEntryStateMachine::RestorePreviousPrice() {
  OrderEntryDefaults& V = current;
  const OrderEntryDefaults& V0 = previous;
  const std::string& type = V.orderType;
  if (!keepValues && (type != V0.orderType || (type == "Stop Command" && V.route != V0.route)) &&
      V.symbol == V0.symbol && !holdPrice) {
    if (type == "ECN Smart" || type == "Smart" || type == "Super Smart" || IsPegType(type)) {
      V.price = V.rememberedPrice;
      // The second price is no price level for these types, so one from the former type must not
      // carry over into it.
      if (type != "Primary Peg") V.secondaryPrice = 0;
    } else {
      if (type != "Trailing Stop") V.price = V.rememberedPrice;
      // A Limit at 12.35 turned into a Stop Limit starts with 12.35 in both fields.
      if (type != "Primary Peg" && type != "Trailing Stop") V.secondaryPrice = V.price;
    }
  }
}

void OrderEntryStateMachine::CheckTrailingStop(bool equity) {
  OrderEntryParams& P = params;
  OrderEntryListSpec& R = P.route;
  if (current.orderType == "Trailing Stop") {
    R.label = "Market";
    P.routeEnabled = true;
    if (equity && !R.HasKey("TSTP")) R.Add("TSTP");
    if (equity) R.defaultText = "TSTP";
    current.displaySize = current.size;
  }
}

void OrderEntryStateMachine::RememberPrice() {
  OrderEntryDefaults& V = current;
  const std::string& type = V.orderType;
  // Zero prices and those of these two types are not remembered, so the last limit price survives
  // a visit to them.
  if (std::fabs(V.price) > kPriceTolerance && type != "Primary Peg" && type != "Trailing Stop")
    V.rememberedPrice = V.price;
}

void OrderEntryStateMachine::ClampValues() {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  const OrderEntryDefaults& V0 = previous;
  if (V.orderType != "Primary Peg") V.price = ClampRoundPrice(V.price, P.price);
  V.secondaryPrice = ClampRoundPrice(V.secondaryPrice, P.secondaryPrice);
  // The size is clamped first because it is the upper limit of the visible size.
  V.size = ClampSizeToField(V.size, P.size);
  if (P.displaySize.label == "Visible") {
    P.displaySize.maximum = V.size;
    P.displaySize.minimum = 0;
    // The visible size follows the size if the two were equal and it was not edited itself: 100 of
    // 100 becomes 300 of 300, but 50 of 100 stays 50 when the size goes to 300.
    if (!keepValues && V.size != V0.size && V0.size == V0.displaySize && V0.displaySize == V.displaySize) {
      V.displaySize = V.size;
    }
    P.displaySize.defaultText = "Hidden";
  }
  V.displaySize = ClampSizeToField(V.displaySize, P.displaySize);
}

void OrderEntryStateMachine::ResolveTimeInForce() {
  OrderEntryTIFTable& tif = params.tif;
  if (!gtcCapableType && current.tifSeconds == kTifGoodTillCanceled) tif.snapMode = 1;
  // Wins over the line above: with override params a missing code is added instead of being
  // replaced by a neighbour.
  if (current.overrideParams) tif.snapMode = 0;
  current.tifSeconds = tif.Resolve(current.tifSeconds);
}

// Expects the route list and labels already reset by FillLabelsAndRouteList. GTC stops are caught
// by the first test, ahead of the ordinary stop branch, so they get the GTC market instead of the
// stop route.
void OrderEntryStateMachine::RouteListByType(const std::string& type, bool equity, bool listed, bool shortList,
                                             bool gtcOrder, const std::set<std::string>& excluded) {
  if (type == "Market" || type == "Limit" || (gtcOrder && (type == "Stop" || type == "Stop Limit"))) {
    RouteListForMarketOrLimit(type, equity, listed, shortList, gtcOrder, excluded);
  } else if (IsAuctionType(type)) {
    RouteListForAuction(type, equity, listed);
  } else if (type == "ECN Smart") {
    RouteListForEcnSmart();
  } else if (type == "Add Only" || type == "Non-Routable") {
    RouteListForAddOnlyOrNonRoutable(type);
  } else if (type == "Stop Command") {
    RouteListForStopCommand();
  } else if (type == "Smart" || type == "Super Smart") {
    RouteListForSmart(type);
  } else if (IsPegType(type)) {
    RouteListForPeg(type);
  } else if (type == "Stop" || type == "Stop Limit") {
    RouteListForStop(type, equity);
  } else if (type == "Trailing Stop") {
    RouteListForTrailingStop(equity);
  } else if (type == "Done Trade") {
    RouteListForDoneTrade();
  } else if (auto it = customTypes.find(type); it != customTypes.end()) {
    RouteListForCustomType(it->second);
  }
}

void OrderEntryStateMachine::RouteListForMarketOrLimit(const std::string& type, bool equity, bool listed,
                                                       bool shortList, bool gtcOrder,
                                                       const std::set<std::string>& excluded) {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  const OrderEntryDefaults& V0 = previous;
  const OrderEntryChoiceSources& src = sources;
  OrderEntryListSpec& R = P.route;
  const bool plain = IsPlainOrderType(type);
  R.label = "Market";
  if (type == "Market") {
    P.price.defaultText = "Market";
  } else if (type != V0.orderType) {
    V.displaySize = V.size;
  }
  R.defaultText = gtcOrder ? src.gtcOrderMarket : defaultListedRoute;
  // Style 1 on a listed symbol leaves the list empty and closed to typing, so ChooseRoute falls to
  // the default route.
  R.freeText = !(equity && src.listedTradingStyle == 1 && listed);
  if (gtcOrder) {
    R.freeText = false;
    R.enabledWhenEmpty = true;
  }
  if (equity && (!listed || src.listedTradingStyle != 1)) {
    if (gtcOrder) {
      R.entries = {{src.gtcOrderMarket, RouteText(src.gtcOrderMarket, plain)}};
      V.route = src.gtcOrderMarket;
      if (type == "Stop") {
        P.price.label = "Stop";
        P.secondaryShown = false;
        P.secondaryPrice.minimum = 0;
      } else if (type == "Stop Limit") {
        P.price.label = "Stop";
        P.price.minimum = 0;
        P.secondaryPrice.label = "Limit";
        P.secondaryShown = true;
        P.secondaryPrice.minimum = 0;
      }
    } else if (shortList) {
      R.entries = {{"ARCA", RouteText("ARCA", plain)}};
      R.defaultText = "ARCA";
    } else {
      for (const std::string& e : src.ecns) {
        if (e != "GBEX" && e != "NTRD") R.entries.push_back({e, RouteText(e, plain)});
      }
      for (const std::string& e : src.additionalEcns) R.entries.push_back({e, AliasText(e, plain)});
      if (src.nbpt) R.entries.push_back({"NBPT", AliasText("NBPT", plain)});
      if (src.nbpd) R.entries.push_back({"NBPD", RouteText("NBPD", plain)});
      if (src.nbpf) R.entries.push_back({"NBPF", RouteText("NBPF", plain)});
      std::erase_if(R.entries, [&](const OrderEntryChoice& c) {
        // An empty offeredMarkets means no restriction, not that nothing is offered.
        return excluded.count(c.key) != 0 || (!src.offeredMarkets.empty() && !src.offeredMarkets.count(c.key));
      });
      // Sorted by the text shown, not the code; routes with equal texts keep the order they were
      // added in.
      std::stable_sort(R.entries.begin(), R.entries.end(),
                       [](const OrderEntryChoice& a, const OrderEntryChoice& b) { return a.text < b.text; });
      R.defaultText = defaultListedRoute;
    }
  }
  // A market order has no price: ClampValues brings it to 0, while rememberedPrice keeps the last
  // one.
  if (type == "Market") P.price.minimum = P.price.maximum = 0;
}

void OrderEntryStateMachine::RouteListForAuction(const std::string& type, bool equity, bool listed) {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  OrderEntryListSpec& R = P.route;
  if (type == "Market On Close" || type == "Market On Open") P.price.minimum = P.price.maximum = 0;
  R.label = "Market";
  P.routeEnabled = true;
  R.freeText = false;
  if (equity) {
    std::string route;
    if (type == "LOO Imbalance" || type == "Closing Offset") {
      route = listed ? "NYSE" : "SIZE";
    } else if (V.listedMarket == "NSDQ") {
      route = "SIZE";
    } else if (V.listedMarket == "ARCA" || V.listedMarket == "BATS") {
      route = V.listedMarket;
    } else {
      route = "NYSE";
    }
    OnlyRoute(R, route);
  }
  P.tif.Clear();
  P.tif.Add(kTifDay, "Till Close");
  // With one entry and upward snapping, any code from 0 up ends as "Till Close" in
  // ResolveTimeInForce.
  P.tif.snapMode = 1;
}

void OrderEntryStateMachine::RouteListForEcnSmart() {
  OrderEntryParams& P = params;
  OrderEntryListSpec& R = P.route;
  R.label = "Market";
  P.routeEnabled = true;
  R.freeText = false;
  OnlyRoute(R, "INCA");
}

void OrderEntryStateMachine::RouteListForAddOnlyOrNonRoutable(const std::string& type) {
  OrderEntryParams& P = params;
  OrderEntryListSpec& R = P.route;
  R.label = "Market";
  P.routeEnabled = true;
  R.entries.clear();
  static const std::vector<std::string> kAddOnly = {"ARCA", "BATS"};
  static const std::vector<std::string> kNonRoutable = {"ARCA", "BATS", "EDGA", "EDGX", "IEXG", "NSDQ"};
  for (const std::string& r : type == "Add Only" ? kAddOnly : kNonRoutable) R.Add(r);
  R.defaultText = "ARCA";
}

void OrderEntryStateMachine::RouteListForStopCommand() {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  const OrderEntryChoiceSources& src = sources;
  OrderEntryListSpec& R = P.route;
  P.buy.shown = P.sell.shown = P.shortSell.shown = false;
  R.label = "Command";
  P.routeEnabled = true;
  R.freeText = false;
  commandMap.clear();
  stopCommandMode = true;
  for (const OrderEntryStopCommand& c : src.stopCommands) {
    const std::string text = c.name + "/" + c.subcommand;
    R.Add(text);
    commandMap[text] = c;
    // A route holding just a command's name is completed with the first matching subcommand: "A"
    // becomes "A/x" and then no longer equals the name.
    if (V.route == c.name) V.route = text;
  }
  P.priceShown = true;
  P.price.defaultText.clear();
  if (R.entries.empty()) R.entries.push_back(MakeSeparatorEntry());
  P.sizeShown = false;
}

void OrderEntryStateMachine::RouteListForSmart(const std::string& type) {
  OrderEntryParams& P = params;
  const OrderEntryChoiceSources& src = sources;
  OrderEntryListSpec& R = P.route;
  const bool super = type == "Super Smart";
  // The lowest price is one step, so with a step of 0.0001 a price of 0 is raised to 0.0001.
  P.price.minimum = P.price.step;
  R.label = "Command";
  P.routeEnabled = true;
  P.secondaryPrice.label = super ? "Marketable Limit" : "Allowance";
  P.secondaryShown = true;
  P.secondaryPrice.minimum = 0;
  P.secondaryPrice.maximum = 999999;
  P.secondaryPrice.step = P.price.step;
  P.secondaryPrice.increment = P.price.increment;
  P.secondaryPrice.defaultText = "0.00";
  R.freeText = false;
  R.defaultText = super ? "SuperSmart1" : "Smart1";
  if (super) {
    for (const char* r : {"SuperSmart1", "SuperSmart2"}) R.Add(r);
    for (const std::string& n : src.superSmartCommands) R.Add(n);
  } else {
    for (const char* r : {"Smart1", "Smart2", "Smart3"}) R.Add(r);
    for (const std::string& n : src.smartCommands) R.Add(n);
  }
}

void OrderEntryStateMachine::RouteListForPeg(const std::string& type) {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  const OrderEntryDefaults& V0 = previous;
  const OrderEntryChoiceSources& src = sources;
  OrderEntryListSpec& R = P.route;
  R.label = "Market";
  P.routeEnabled = true;
  P.displaySize.minimum = 0;
  P.displaySize.maximum = V.size;
  P.price.label = "Limit Price";
  P.priceShown = true;
  P.price.defaultText = "0.00";
  if (type == "Primary Peg") {
    P.secondaryPrice.label.clear();
    P.secondaryShown = false;
  }
  // Only on entering the type, so later edits of the visible size are not undone here by the next
  // fill.
  if (type != V0.orderType) {
    V.secondaryPrice = 0;
    V.displaySize = V.size;
  }
  const auto& list = type == "Midpoint Peg" ? src.ecnsWithMPeg
                     : type == "Primary Peg" ? src.ecnsWithPPeg
                                             : src.ecnsWithDPeg;
  for (const std::string& e : list) R.Add(e);
  R.defaultText = "NSDQ";
  R.freeText = false;
}

void OrderEntryStateMachine::RouteListForStop(const std::string& type, bool equity) {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  OrderEntryListSpec& R = P.route;
  R.label = "Market";
  P.routeEnabled = true;
  P.price.label = "Stop";
  P.priceShown = true;
  P.secondaryShown = false;
  P.secondaryPrice.minimum = 0;
  R.freeText = true;
  if (type == "Stop") {
    OnlyRoute(R, "STOP");
  } else {
    P.price.minimum = 0;
    P.secondaryPrice.label = "Limit";
    P.secondaryShown = true;
    if (equity) OnlyRoute(R, "STOP");
  }
  // Set on each fill, not just on a type change, so a stop order has no hidden part.
  V.displaySize = V.size;
}

void OrderEntryStateMachine::RouteListForTrailingStop(bool equity) {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  OrderEntryListSpec& R = P.route;
  P.secondaryPrice.label = "Trail Amount";
  P.secondaryShown = true;
  P.secondaryPrice.minimum = 0;
  P.price.label.clear();
  // The trail amount takes the place of the price; hiding the price makes FillHiddenFields narrow
  // its range to 0.
  P.priceShown = false;
  P.price.minimum = 0;
  P.price.defaultText.clear();
  R.freeText = true;
  if (equity) OnlyRoute(R, "TSTP");
  V.displaySize = V.size;
}

void OrderEntryStateMachine::RouteListForDoneTrade() {
  OrderEntryParams& P = params;
  OrderEntryDefaults& V = current;
  const OrderEntryChoiceSources& src = sources;
  OrderEntryListSpec& R = P.route;
  P.buy.shown = P.close.shown = P.sell.shown = P.shortSell.shown = true;
  P.price.label = "Price";
  P.priceShown = true;
  P.secondaryShown = false;
  P.extraShown = true;
  P.commission.label = "Commission";
  P.total.label = "x " + std::to_string(V.size);
  P.size.label = "Quantity";
  P.sizeShown = true;
  R.label = "Account";
  for (const std::string& a : src.doneTradeAccounts) R.Add(a);
  R.freeText = false;
  P.routeEnabled = true;
  P.further = false;
  // Finer than the step FillPriceAndSizeFields set, so six decimals survive the rounding in
  // ClampValues.
  P.price.step = 0.000001;
}

// The route stored with the custom type is the only entry, so ChooseRoute forces it on the ticket.
void OrderEntryStateMachine::RouteListForCustomType(const std::string& route) {
  OrderEntryParams& P = params;
  OrderEntryListSpec& R = P.route;
  R.label = "Market";
  P.routeEnabled = true;
  R.freeText = false;
  OnlyRoute(R, route);
}

}  // namespace nborderentry
