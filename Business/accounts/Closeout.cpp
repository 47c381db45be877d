/*
 * Turns positions into closing orders and picks which working orders to cancel. An ordinary
 * closeout filters the positions, asks for confirmation, scales each share count, derives a route
 * from the listing market, and then either sends an order directly or runs a named host command. A
 * forced closeout skips the question and the scaling, picks its route by a shorter rule, and tags
 * its orders with "!". Two of the cancel paths, CancelOrders and CancelOrdersOfKind, look for that
 * tag and leave such orders working. These two also refresh projected positions before judging
 * whether an order closes, goes long, goes short or reverses, because that judgement compares the
 * projection with the shares held now.
 */
#include "Business/accounts/Closeout.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "runtime/TimeInForce.h"

using nborders::Order;
using nborders::OrderLeg;
using nborders::SymbolDataTable;
using nborders::cancel_type;
using nborders::loe;
using nborders::trading_monitor_symbol_type;

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbconfig::RightsOf;
using nbconfig::TradingOf;
using nbrt::kTifDay;

using nbmarketdata::Quote;

namespace nbaccounts {

namespace {

bool IsOptionSymbol(std::string_view symbol) { return !symbol.empty() && symbol[0] == '!'; }
bool IsIndexSymbol(std::string_view symbol) { return !symbol.empty() && symbol[0] == '.'; }

Account* AccountOf(const Position& position) { return position.owner ? position.owner->AsAccount() : nullptr; }
// The trader configuration of the position's account; none without an account.
QVConfig* UserConfigOf(const Position& position) {
  Account* account = AccountOf(position);
  return account ? account->UserConfig() : nullptr;
}

// The listing market's name: the quote's one-letter code through the primary market codes,
// else the symbol data's primary market.
std::string ListingMarket(const Position& position, const Quote* quote) {
  // The one-letter code is translated only when the account has a configuration. A missing
  // configuration, a longer market string or an unlisted code falls through to the symbol data,
  // with the quote's copy tried before the position's.
  QVConfig* config = UserConfigOf(position);
  if (quote && quote->listingMarket.size() == 1 && config) {
    const auto& codes = RightsOf(config)->PrimaryMarketCodes.value;
    // The step through unsigned char matters where char is signed: a byte such as 0xE9 would
    // otherwise be negative and widen to a huge char32_t instead of 233, so the lookup would miss.
    if (auto it = codes.find(static_cast<char32_t>(static_cast<unsigned char>(quote->listingMarket[0])));
        it != codes.end())
      return it->second;
  }
  if (quote && quote->symData && !quote->symData->primaryMarket.empty()) return quote->symData->primaryMarket;
  return position.symData ? position.symData->primaryMarket : std::string();
}

// Pairs a route with the host command for each side. The direction lives in the command name, so
// the share count passed along with it is unsigned in meaning.
struct CloseoutCommand {
  const char* route;
  const char* buy;
  const char* sell;
};
// ClosePosition searches this table by exact route text, so a configured route has to be spelled
// as it is here to reach its command.
constexpr CloseoutCommand kCloseoutCommands[] = {
    {"Nasdaq-MOCC", "NasdaqMOCBuyCloseout", "NasdaqMOCSellCloseout"},
    {"NYSE-MOCC", "NYSEMktOnCloseBuyCloseout", "NYSEMktOnCloseSellCloseout"},
    {"ARCA-MOCC", "ARCAMktOnCloseBuyCloseout", "ARCAMktOnCloseSellCloseout"},
    {"ARCA-MC", "ARCABuyMarketCloseout", "ARCASellMarketCloseout"},
    {"ARCA-BO", "ARCABidCloseout", "ARCAOfferCloseout"},
    {"BATS-MOCC", "BATSMktOnCloseBuyCloseout", "BATSMktOnCloseSellCloseout"},
    {"NBPT-MC", "NBPTBuyMarketCloseout", "NBPTSellMarketCloseout"},
    {"NBPD-MC", "NBPDBuyMarketCloseout", "NBPDSellMarketCloseout"},
    {"NBPF-MC", "NBPFBuyMarketCloseout", "NBPFSellMarketCloseout"},
};

// A market order for the closeout: day order, shown, no tags unless given.
void SendCloseoutOrder(const Position& position, const std::string& route, int32_t shares, char side,
                       const std::string& tags, int32_t closing) {
  // Shares must arrive positive, since the direction is carried by side alone; callers pass the
  // absolute value. A position with no account gets no order.
  OrderFactory::PendingTerms t;
  t.quote = CloseoutQuote(position);
  t.account = AccountOf(position);
  t.route = route;
  t.price = 0;
  t.shares = shares;
  t.side = side;
  t.timeInForce = kTifDay;
  t.displayFlag = 'Y';
  t.orderType = tags;
  t.closing = closing;
  if (!t.account) return;
  OrderFactory::SendPending(t);
}

}  // namespace

// The sign survives scaling, so a short position gives a negative count. The cast truncates toward
// zero, and a partial closeout of a non-option is then cut to round lots: 350 shares at 0.5 give
// 175, then 100, while 150 at 0.5 give 75, then 0. A fraction of exactly 1.0 skips the rounding so
// that odd lots are closed in full, and options keep single units.
int32_t ScaleOrderShares(const std::shared_ptr<Position>& position, double fraction) {
  if (!position) return 0;
  auto n = static_cast<int32_t>(position->shares * fraction);
  if (IsOptionSymbol(position->symbol) || fraction == 1.0) return n;
  return n / 100 * 100;
}

std::shared_ptr<Quote> CloseoutQuote(const Position& position) {
  // The position's own quote wins; the owner's quote store is asked only when there is none. The
  // result may still be null if there is neither quote nor owner, so callers have to allow for
  // that.
  std::shared_ptr<Quote> quote = position.quote ? position.quote
                                 : position.owner ? position.owner->Quotes().GetFixed(position.symbol, true)
                                                  : nullptr;
  // This writes to the shared quote, not to a copy, so other holders of the same quote see the
  // symbol data too. Data already present is left alone.
  if (quote && !quote->symData) quote->symData = position.symData;
  return quote;
}

std::string CloseoutRouteFor(const Position& position) {
  QVConfig* config = UserConfigOf(position);
  const QVConfigTrading* t = config ? TradingOf(config) : nullptr;
  std::shared_ptr<Quote> quote = CloseoutQuote(position);
  const std::string market = ListingMarket(position, quote.get());
  // Takes a pointer to a configuration member, so one lambda serves all the route settings. The
  // fallback applies only when there is no trading configuration; a setting that is present is
  // used as it stands, even if blank.
  auto setting = [&](auto member, const char* fallback) { return t ? (t->*member).value : std::string(fallback); };
  if (market == "NYSE") return setting(&QVConfigTrading::CloseoutListed, "NYSE");
  if (market == "AMEX") return setting(&QVConfigTrading::CloseoutAMEX, "");
  if (market == "ARCA") return setting(&QVConfigTrading::CloseoutARCA, "");
  if (market == "BATS") return setting(&QVConfigTrading::CloseoutBATS, "");
  // Tested after the four named markets, so an option whose listing market resolves to one of them
  // follows that market's setting instead.
  if (IsOptionSymbol(position.symbol)) return "CITI";
  return setting(&QVConfigTrading::CloseoutUnlisted, "INCA-SMART");
}

// Does not ask for confirmation; callers that need it must ask first. A count scaled to 0, such as
// 50 shares at 0.5, ends here before anything is logged or sent.
void ClosePosition(const std::shared_ptr<Position>& position, double fraction) {
  int32_t n = ScaleOrderShares(position, fraction);
  if (n == 0) return;
  // The fraction is logged as a rounded whole percentage, so 0.333 appears as 33%.
  AccountLogLine(AccountOf(*position), "Closeout Position:",
              position->symbol + " " + std::to_string(static_cast<int64_t>(std::llround(fraction * 100))) + "%");
  const std::string route = CloseoutRouteFor(*position);
  // The sign picks the side: -300 becomes a buy of 300, and 300 a sell of 300. From here on the
  // count is positive.
  const char side = n < 0 ? 'B' : 'S';
  const int32_t shares = std::abs(n);
  if (route == "NYSE" || route == "GBEX" || route == "INCA-SMART") {
    SendCloseoutOrder(*position, route, shares, side, {}, 0);
    return;
  }
  // Sent only when the symbol table knows the symbol, and with the closing argument set to 1,
  // unlike the direct routes above.
  if (route == "CITI") {
    if (SymbolDataTable::Find(position->symbol)) SendCloseoutOrder(*position, route, shares, side, {}, 1);
    return;
  }
  // The remaining routes go through a host command. A route found neither above nor in the table
  // ends the function without an order, although the closeout has been logged.
  for (const CloseoutCommand& c : kCloseoutCommands)
    if (route == c.route) {
      ClosePositionWithCommand(position, side == 'B' ? c.buy : c.sell, shares);
      return;
    }
}

void ClosePositionWithCommand(const std::shared_ptr<Position>& position, const std::string& commandName,
                              int32_t shares) {
  if (!position) return;
  if (Account* account = AccountOf(*position)) account->Host().RunCloseoutCommand(position, commandName, shares);
}

void CloseoutPositionsOf(double fraction, const std::function<bool(const std::shared_ptr<Position>&)>& filter,
                         const std::map<std::string, std::shared_ptr<Position>>& positions) {
  std::vector<std::shared_ptr<Position>> all;
  all.reserve(positions.size());
  for (const auto& [symbol, p] : positions) all.push_back(p);
  CloseoutPositionSet(fraction, filter, all);
}

void CloseoutPositionSet(double fraction, const std::function<bool(const std::shared_ptr<Position>&)>& filter,
                         const std::vector<std::shared_ptr<Position>>& positions) {
  std::vector<std::shared_ptr<Position>> chosen;
  // Null and flat positions are dropped before the filter runs, so a filter can rely on a non-null
  // position with shares. An empty filter accepts the rest.
  for (const auto& p : positions)
    if (p && p->shares != 0 && (!filter || filter(p))) chosen.push_back(p);
  if (chosen.empty()) return;
  // One question covers the whole set, and a refusal stops all of it. The log entry goes to the
  // first position's account, which is why the empty set has to return earlier.
  if (!OrderConfirmer::Instance().AskToConfirmCloseout(chosen, fraction)) {
    AccountLogLine(AccountOf(*chosen.front()), "Closeout Confirm Rejected", "");
    return;
  }
  for (const auto& p : chosen) ClosePosition(p, fraction);
}

void Account::CloseoutPositions(double fraction, const PositionFilter& filter) {
  CloseoutPositionsOf(fraction, filter, positions);
}

void ClosePositionConfirmed(const std::shared_ptr<Position>& position, double fraction) {
  if (!position) return;
  Account* account = AccountOf(*position);
  if (account && account->kind == 2) return;
  if (position->shares == 0) return;
  if (!OrderConfirmer::Instance().AskToConfirmCloseout({position}, fraction)) return;
  ClosePosition(position, fraction);
}

// Selection is finished before any order goes out, so the positions map is not being iterated
// while orders are sent. No confirmation is requested.
void Account::ForceClosePositions(const PositionFilter& filter) {
  std::vector<std::shared_ptr<Position>> chosen;
  for (const auto& [symbol, p] : positions)
    if (p && p->shares != 0 && (!filter || filter(p))) chosen.push_back(p);
  for (const auto& p : chosen) ForceClosePosition(p);
}

// The NYSE lookup comes first and needs an account. Otherwise options go to CITI, and the rest
// split on lot size: 250 shares leave a remainder of 50 and go to NSDQ, while 300 go to ARCA. A
// short of -250 leaves -50, which is also non-zero, so the sign does not matter.
std::string ForceCloseRoute(const Position& position) {
  const Account* account = AccountOf(position);
  if (account && account->Services().SecurityMaster().IsNyseSymbol(position.symbol)) return "NYSE";
  if (IsOptionSymbol(position.symbol)) return "CITI";
  return position.shares % 100 != 0 ? "NSDQ" : "ARCA";
}

void ForceClosePosition(const std::shared_ptr<Position>& position) {
  if (!position || position->shares == 0) return;
  const int32_t n = position->shares;
  AccountLogLine(AccountOf(*position), "Force Closeout Position:", position->symbol + " " + std::to_string(n) + " shares.");
  const std::string route = ForceCloseRoute(*position);
  std::string tags;
  // The tag travels in the order's orderType, where CancelOrders and CancelOrdersOfKind look for
  // it. Without it, a bulk cancel could withdraw the forced closeout itself.
  AppendBracketTag(tags, "!");
  const char side = n <= 0 ? 'B' : 'S';
  if (route == "CITI") {
    if (SymbolDataTable::Find(position->symbol)) SendCloseoutOrder(*position, route, std::abs(n), side, tags, 1);
    return;
  }
  SendCloseoutOrder(*position, route, std::abs(n), side, tags, 0);
}

// ---- filtered cancels ------------------------------------------------------------------------

namespace {

// A missing account, an unknown symbol and a null entry all read as flat. The lookup uses find so
// that asking never adds an entry to the map.
int32_t PositionShares(Account* account, const std::string& symbol) {
  if (!account) return 0;
  auto it = account->positions.find(symbol);
  return it != account->positions.end() && it->second ? it->second->shares : 0;
}

// Here g is the position held and h the projected one. True when h is nearer zero without crossing
// it: 500 to 200 and 500 to 0 reduce, while 500 to -100 and 0 to 100 do not.
bool Reduces(int32_t g, int32_t h) { return ((h >= 0 && g > 0) || (h <= 0 && g < 0)) && std::abs(h) < std::abs(g); }

// Closing suppresses long and short, but reversing is worked out separately. Going from 300 to
// -100 sets both short and reversing. A flat position meets both reversing tests, so 0 to 100 is
// long and reversing.
void Effects(int32_t g, int32_t h, bool closing, OrderEffect& e) {
  e.closing = closing;
  e.isLong = !closing && h >= 1;
  e.isShort = !closing && h < 0;
  e.reversing = (g >= 0 && h < 0) || (g <= 0 && h > 0);
}

// Mend: brings the projected position of every working order up to date with its position,
// so that the effect tests read what the order would do now, not what it did when placed (left
// as placed, a buy from flat still counts as closing once other fills made the position long).
void RefreshWorkingProjections(Account& account) {
  // A set, so a symbol shared by several orders or legs is refreshed once. As an example of a
  // stale projection, a buy of 100 from flat projects 100; if the position has since grown to 300,
  // Reduces(300, 100) would call that buy closing.
  std::set<std::string> symbols;
  for (const auto& [key, order] : account.activeOrders) {
    if (!order) continue;
    if (order->legs.empty()) symbols.insert(order->symbol);
    for (const OrderLeg& leg : order->legs)
      if (leg.symData) symbols.insert(leg.symData->symbol);
  }
  for (const std::string& symbol : symbols)
    if (auto it = account.positions.find(symbol); it != account.positions.end())
      account.RefreshProjectedPositions(it->second);
}

void SendAll(const std::vector<std::shared_ptr<PendingOrder>>& pending) {
  for (const auto& p : pending) p->Send();
}

// Index symbols fit either kind. Anything else that is not an option, including an empty symbol,
// counts as equity.
bool InstrumentMatches(std::string_view symbol, const std::string& kind) {
  if (IsIndexSymbol(symbol)) return true;
  return IsOptionSymbol(symbol) ? kind == "OPTION" : kind == "EQUITY";
}

}  // namespace

OrderEffect OrderEffectOf(const std::shared_ptr<Order>& order) {
  OrderEffect e;
  if (!order) return e;
  if (order->legs.empty()) {
    int32_t g = PositionShares(order->account, order->symbol);
    int32_t h = order->projectedPosition;
    // For an option the order's own flag decides closing; for other symbols it is inferred from
    // the share counts.
    bool closing = IsOptionSymbol(order->symbol) ? order->isClose == 1 : Reduces(g, h);
    Effects(g, h, closing, e);
    return e;
  }
  // Leg by leg: the last leg gives long, short and reversing; closing is what the last leg
  // leaves it at.
  bool closing = false;
  for (size_t i = 0; i < order->legs.size(); ++i) {
    const OrderLeg& leg = order->legs[i];
    const std::string symbol = leg.symData ? leg.symData->symbol : std::string();
    int32_t g = PositionShares(order->account, symbol);
    int32_t h = i < order->legFills.size() ? order->legFills[i].position : 0;
    // An equity leg overwrites the running value, while an option leg can only set it. So after an
    // equity leg going from 500 to 200, an unmarked option leg leaves closing true, and that in
    // turn keeps long and short off.
    if (!IsOptionSymbol(symbol))
      closing = Reduces(g, h);
    else if (leg.legValue == 1)  // an option leg marked closing
      closing = true;
    Effects(g, h, closing, e);
  }
  e.closing = closing;
  return e;
}

// Each flag asks for one effect and a single match is enough. With all four flags false nothing
// matches, so no order is cancelled.
bool OrderCancelFilter(bool closing, bool isLong, bool isShort, bool reversing, const std::shared_ptr<Order>& order) {
  OrderEffect e = OrderEffectOf(order);
  return (closing && e.closing) || (isLong && e.isLong) || (isShort && e.isShort) || (reversing && e.reversing);
}

void Account::CancelOrders(const std::string& text, bool byUnderlier, bool closing, bool isLong, bool isShort,
                           bool reversing, bool optionsOnly, cancel_type type) {
  // Has to run before the loop, because OrderCancelFilter reads the stored projections. Cancels
  // are collected first and sent at the end, so activeOrders is not being walked during the sends.
  RefreshWorkingProjections(*this);
  std::vector<std::shared_ptr<PendingOrder>> pending;
  for (const auto& [key, order] : activeOrders) {
    if (!order || HasBracketTag(order->orderType, "!")) continue;
    if (!text.empty()) {
      bool passes = false;
      if (byUnderlier) {
        if (!order->legs.empty()) {
          passes = true;
        } else {
          // A symbol with no symbol data stands as its own underlier. The optionsOnly flag is read
          // only on this path, where it keeps orders on the underlier itself from matching.
          std::string underlier = order->symData ? order->symData->UnderlierOrSelf() : order->symbol;
          passes = underlier == text && (!optionsOnly || IsOptionSymbol(order->symbol));
        }
      } else if (order->legs.empty()) {
        passes = order->symbol == text;
      } else {
        // One matching leg is enough to select the whole order.
        for (const OrderLeg& leg : order->legs) passes |= leg.symData && leg.symData->symbol == text;
      }
      if (!passes) continue;
    }
    if (!OrderCancelFilter(closing, isLong, isShort, reversing, order)) continue;
    pending.push_back(OrderFactory::MakePendingCancel(order, type));
  }
  SendAll(pending);
}

void Account::CancelOrdersBy(bool closing, bool isLong, bool isShort, bool reversing, cancel_type type) {
  // Empty text skips the symbol test, so the effect flags alone choose the orders.
  CancelOrders({}, false, closing, isLong, isShort, reversing, false, type);
}

void Account::CancelOrdersOfKind(bool closing, bool isLong, bool isShort, bool reversing, const std::string& kind) {
  RefreshWorkingProjections(*this);
  std::vector<std::shared_ptr<PendingOrder>> pending;
  for (const auto& [key, order] : activeOrders) {
    if (!order || HasBracketTag(order->orderType, "!")) continue;
    bool passes = true;
    if (order->legs.empty()) {
      passes = InstrumentMatches(order->symbol, kind);
    } else {
      // Every leg has to match, so an order mixing equity and option legs fits neither kind and
      // stays working.
      for (const OrderLeg& leg : order->legs)
        passes = passes && InstrumentMatches(leg.symData ? leg.symData->symbol : std::string(), kind);
    }
    if (!passes || !OrderCancelFilter(closing, isLong, isShort, reversing, order)) continue;
    pending.push_back(OrderFactory::MakePendingCancel(order, trading_monitor_symbol_type));
  }
  SendAll(pending);
}

// Works by symbol alone, with no test of effect or of the "!" tag, so forced closeout orders are
// cancelled too. Supervisor cancels are queued ahead of the order cancels, and SendAll keeps that
// sequence.
void Account::CancelOrdersForSymbols(const std::set<std::string>& symbols) {
  std::vector<std::shared_ptr<PendingOrder>> pending;
  for (const auto& supervisor : SupervisorRegistry::Working())
    if (supervisor && symbols.count(supervisor->symbol))
      pending.push_back(OrderFactory::MakePendingSupervisorCancel(supervisor));
  for (const auto& [key, order] : activeOrders)
    if (order && symbols.count(order->symbol)) pending.push_back(OrderFactory::MakePendingCancel(order, loe));
  SendAll(pending);
}

void CancelPositionOrders(const std::shared_ptr<Position>& position,
                          const std::function<bool(const std::shared_ptr<Order>&)>& filter, cancel_type type) {
  if (!position) return;
  std::vector<std::shared_ptr<PendingOrder>> pending;
  // Draws on the position's own list of sent orders rather than the account's active ones. An
  // empty filter selects every non-null order.
  for (const auto& order : position->sentOrders)
    if (order && (!filter || filter(order))) pending.push_back(OrderFactory::MakePendingCancel(order, type));
  SendAll(pending);
}

void Account::CancelPositionsOrders(const PositionFilter& positionFilter, const OrderFilter& orderFilter,
                                    cancel_type type) {
  std::vector<std::shared_ptr<Position>> chosen;
  // Shares are not tested here, unlike in the closeouts, so orders belonging to a flat position
  // can be cancelled as well.
  for (const auto& [symbol, p] : positions)
    if (p && (!positionFilter || positionFilter(p))) chosen.push_back(p);
  for (const auto& p : chosen) CancelPositionOrders(p, orderFilter, type);
}

}  // namespace nbaccounts
