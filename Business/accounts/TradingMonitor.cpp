/*
 * Decides whether an order may be placed under the configured trading levels and limits, and keeps
 * working orders in line when those settings change. BindSettings supplies the settings;
 * CheckOrder tests an order against them and the position and stops at the first refusal. A
 * changed setting reaches its handler, which may cancel refused orders, compares the values with
 * those kept in last_ and announces the difference unless announce_ holds it back. The value
 * re-checks cancel orders that exceed a limit, and the writing methods store new levels with their
 * announcement muted. Handlers cancel and announce while IsLive holds, not before.
 */
#include "Business/accounts/TradingMonitor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/PositionFigures.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeZoneInfo.h"

using nborders::IsBuySide;
using nborders::Order;
using nborders::OrderLeg;
using nborders::SymData;
using nborders::cancel_type;
using nborders::trading_mointor_option;
using nborders::trading_monitor_global_level;
using nborders::trading_monitor_master_global_level;
using nborders::trading_monitor_master_option_level;
using nborders::trading_monitor_master_symbol_level;
using nborders::trading_monitor_master_underlier_level;
using nborders::trading_monitor_order_value;
using nborders::trading_monitor_position_value;
using nborders::trading_monitor_symbol;
using nborders::trading_monitor_underlier;
using nborders::trading_monitor_underlier_value_check;

using nbconfig::ConfigValueMapStringLong;
using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbconfig::RightsOf;
using nbnet::Service;

using nbrt::AppendFixed;
using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbrt::kPriceTolerance;

using nbmarketdata::Quote;

namespace nbaccounts {

namespace {

bool TmIsOption(std::string_view symbol) { return !symbol.empty() && symbol[0] == '!'; }
bool TmIsOtherClass(std::string_view symbol) { return !symbol.empty() && symbol[0] == '.'; }

// Levels and kinds are sums of bits: 1 closing, 2 long opening, 4 short opening, 8 new position.
// Every bit of the kind must be in the level, so level 7 refuses kind 10 (8 + 2), as 7 & 10 is 2.
bool TmAllows(int32_t level, int32_t kind) { return (level & kind) == kind; }

// The market of a position for the market levels.
std::string TmMarketOf(const Position& position) {
  // Options share one market name whatever their listing. A listing without a market falls under
  // OTHER, so that the market levels have a key for it.
  if (TmIsOption(position.symbol)) return "OPTIONS";
  std::string market = Position::MarketOfListing(position.symbol, position.marketCode);
  return market.empty() ? "OTHER" : market;
}


// Names for refusals and announcements; an unknown letter gives an empty name, not an error.
const char* TmMarketStatusName(char32_t letter) {
  switch (letter) {
    case 'D': return "Closed";
    case 'F': return "Open";
    case 'G': return "Extended";
    case 'H': return "Halted";
    case 'J': return "PreMarket";
    case 'P': return "Preopening";
    default: return "";
  }
}

// The user's rights; without a user configuration none is granted.
bool TmShortSaleManagementRight(QVConfig* c) {
  return c && RightsOf(c)->UserRightsShortSaleManagement.value;
}
bool TmClosingOnlyLostConfigRight(QVConfig* c) {
  return c && RightsOf(c)->UserRightsClosingOnlyLostConfig.value;
}

// Cancel flags of a level: every class the level does not permit.
struct TmLevelFlags {
  // True means cancel. Level 1 leaves closing false and sets the other three; level 15 sets none,
  // so Any is false and there is nothing to cancel.
  bool closing, isLong, isShort, newPosition;
  explicit TmLevelFlags(int32_t l)
      : closing(!(l & LevelClosing)),
        isLong(!(l & LevelLongOpening)),
        isShort(!(l & LevelShortOpening)),
        newPosition(!(l & LevelNewPosition)) {}
  bool Any() const { return closing || isLong || isShort || newPosition; }
};

// The key type of the level map picks the overload in ChangedList. An int32_t key is read as
// shares here; time keys go to TmTimeKeyText instead.
std::string TmLevelKeyText(const std::string& k) { return k + ": "; }
std::string TmLevelKeyText(char32_t k) { return std::string(TmMarketStatusName(k)) + ": "; }
std::string TmLevelKeyText(int32_t k) { return std::to_string(k) + " Shares: "; }
std::string TmLevelKeyText(double k) {
  std::string s = "$";
  AppendFixed(s, std::round(k * 10000) / 10000, 2, 4);
  return s + ": ";
}
std::string TmTimeKeyText(int32_t k) {
  // The key is seconds since midnight, shown without leading zeros: 34200 becomes 9:30:0.
  return std::to_string(k / 3600) + ":" + std::to_string(k / 60 % 60) + ":" + std::to_string(k % 60) + "- ";
}

void TmSendCancels(const std::vector<std::shared_ptr<Order>>& orders, cancel_type reason) {
  // Takes orders gathered beforehand, so the walk over activeOrders has ended before the first
  // cancel goes out.
  for (const auto& order : orders) OrderFactory::MakePendingCancel(order, reason)->Send();
}

}  // namespace

std::string PositionUnderlier(const Position& position) {
  // The root's underlying is preferred to the option's own underlier symbol. Without symbol data
  // or option information the position's symbol is returned, so there is still a key to look
  // levels up by.
  const SymData* data = position.symData.get();
  if (!data || !data->option) return position.symbol;
  if (data->option->root && !data->option->root->underlying.empty()) return data->option->root->underlying;
  if (!data->option->underlierSymbol.empty()) return data->option->underlierSymbol;
  return position.symbol;
}

std::string StripBypassLetter(std::string_view typeLetters) {
  std::string out;
  out.reserve(typeLetters.size());
  // CheckOrder lets an order with '!' skip everything after the authorization test; without the
  // letter the order takes the later tests too.
  for (char c : typeLetters)
    if (c != '!') out.push_back(c);
  return out;
}

TradingMonitor::~TradingMonitor() = default;

TradingFrame*& TradingMonitor::Frame() {
  static TradingFrame* frame = nullptr;
  return frame;
}

std::function<int64_t()>& TradingMonitor::Clock() {
  static std::function<int64_t()> clock = [] { return plat::UtcNowTicks(); };
  return clock;
}

std::function<bool()>& TradingMonitor::ConfigConnected() {
  static std::function<bool()> connected;
  return connected;
}

bool TradingMonitor::ConfigSessionUp() const {
  // When set, this function's answer replaces the state of the real configuration service.
  if (ConfigConnected()) return ConfigConnected()();
  Service* s = account_->Environment().configService;
  // A missing service counts as a lost session.
  return s && s->IsConnected();
}

std::string TradingMonitor::LevelText(int32_t level) {
  switch (level) {
    case 0: return "No Orders Permitted";
    case 1: return "Only closing Orders";
    case 7: return "No New Positions";
    case 11: return "No Short Trading";
    case 13: return "No Long Trading";
    case 15: return "All Trading Allowed";
    default: break;
  }
  // Combinations without a text of their own are spelled out bit by bit: level 3 gives "Only Long
  // Opening,Closing, Orders."
  std::string s = "Only ";
  if (level & LevelLongOpening) s += "Long Opening,";
  if (level & LevelShortOpening) s += "Short Opening,";
  if (level & LevelClosing) s += "Closing,";
  if (level & LevelNewPosition) s += "New Position,";
  return s + " Orders.";
}

std::string TradingMonitor::OrderKindText(int32_t kind) {
  switch (kind) {
    case 1: return "Closing";
    // 3 and 5 also carry the closing bit, for an order that closes a position and opens the other
    // way; the text names just the opening side.
    case 2: case 3: return "Long Opening";
    case 4: case 5: return "Short Opening";
    case 10: return "Long Opening (New Position)";
    case 12: return "Short Opening (New Position)";
    default: return "Unknown";
  }
}

namespace {
template <class K>
int32_t TmLevelBelowOf(const std::map<K, int32_t>& levels, K key) {
  // The level in force is that of the greatest key strictly below the given one. With 100 mapped
  // to 1 and 500 to 0, key 100 finds nothing below it and gets LevelAll, 101 to 500 get 1, and 501
  // gets 0.
  auto it = levels.lower_bound(key);
  if (it == levels.begin()) return LevelAll;
  --it;
  // An entry under a negative key has no effect.
  return it->first < K{} ? LevelAll : it->second;
}
}  // namespace

int32_t TradingMonitor::LevelBelow(const std::map<int32_t, int32_t>& levels, int32_t key) {
  return TmLevelBelowOf(levels, key);
}
int32_t TradingMonitor::LevelBelow(const std::map<double, int32_t>& levels, double key) {
  return TmLevelBelowOf(levels, key);
}

TradingCheckResult TradingMonitor::CheckOrder(const std::shared_ptr<Position>& position,
                                              const std::shared_ptr<Quote>& quote, char side, double price,
                                              int32_t quantity, std::string_view typeLetters, double bid,
                                              double ask) const {
  // A set orderCheck replaces all the tests below. Without settings or a position there is nothing
  // to judge by and the order passes.
  if (orderCheck) return orderCheck(side, price, quantity, std::string(typeLetters));
  if (!trading_ || !position) return {};
  const QVConfigTrading& t = *trading_;
  const std::string& symbol = position->symbol;
  auto refuse = [](std::string text) { return TradingCheckResult{TradingCheckResult::kRefused, std::move(text)}; };
  auto has = [&](char c) { return typeLetters.find(c) != std::string_view::npos; };

  // 1, 2: authorization, then the program's own bypass.
  if (t.SymbolNotAuthorized.value.count(symbol)) return refuse(symbol + " is not authorized.");
  // Stands after the authorization test, so the bypass cannot skip that one.
  if (has('!')) return {};

  const bool option = TmIsOption(symbol);
  const bool other = TmIsOtherClass(symbol);
  const bool buy = IsBuySide(side);
  const int64_t q = std::llabs(static_cast<int64_t>(quantity));
  const int64_t n = position->shares;
  // phantomShares counts for a short position alone, and enters the short size limit further down.
  const int64_t shortAdjustment = n < 0 ? position->phantomShares : 0;
  const int64_t pendingBuys = position->pendingBuyShares;
  const int64_t pendingSells = position->pendingSellShares;
  // Pending orders are left out. The odd-lot test passes an order smaller than a lot if it ends on
  // a multiple: from 130 shares with a lot of 100, selling 30 leaves 100 and passes, selling 20
  // leaves 110 and is refused.
  const int64_t projected = buy ? n + q : n - q;
  int64_t roundLot = quote ? quote->roundLot : 100;
  if (roundLot <= 0) roundLot = 100;  // a quote without its lot size must not divide by zero

  // 3. Odd lots.
  if (!t.OddLotsTradingPermission.value && !option && !has('D') && q < roundLot && projected % roundLot != 0)
    return refuse("Cannot Place Odd Lot Orders Except to round position.");

  // 4. Order kind.
  int32_t kind;
  // An order that crosses zero needs two rights: short 100 and buying 150 gives 3, closing plus
  // long opening, while buying 100 gives 1. From a flat position the new-position bit is added,
  // making 10 for a buy and 12 for a sell.
  if (n < 0)
    kind = buy ? (q <= -n ? 1 : 3) : 4;
  else if (n > 0)
    kind = buy ? 2 : (q <= n ? 1 : 5);
  else
    kind = buy ? 10 : 12;
  // Without this right a buy counts as long opening even where it covers a short. It then needs
  // the long opening bit and does not leave as a closing order ahead of the value tests.
  if (buy && !TmShortSaleManagementRight(account_->UserConfig())) kind = 2;
  const std::string K = OrderKindText(kind);

  // 5. Lost configuration session.
  if (TmClosingOnlyLostConfigRight(account_->UserConfig()) && kind != 1 && !ConfigSessionUp())
    return refuse("No Config Session--Closing Orders Only (" + K + ").");

  // 6-11. Levels of every scope.
  if (!TmAllows(t.TradingPermission.value & t.MasterTradingPermission.value, kind))
    return refuse("Cannot Place ANY " + K + " Orders.");
  // As with the global level, a scope that has a master level joins it to its own with a bitwise
  // and, so a right must be granted by both: 15 & 1 leaves closing alone.
  const std::string market = TmMarketOf(*position);
  if (!TmAllows(t.MarketTradingPermission.LevelOf(market) & t.MasterMarketTradingPermission.LevelOf(market), kind))
    return refuse("Cannot Place " + K + " Orders to Market " + market + ".");
  const char* symbolType = option ? "OPTION" : other ? "OTHER" : "EQUITY";
  if (!TmAllows(t.SymbolTypeTradingPermission.LevelOf(symbolType), kind))
    return refuse("Cannot Place " + K + " Orders to symbol type " + symbolType + ".");
  if (!TmAllows(t.SymbolTradingPermission.LevelOf(symbol) & t.MasterSymbolTradingPermission.LevelOf(symbol), kind))
    return refuse("Cannot Place " + K + " Orders for Symbol " + symbol + ".");
  // A stock is its own underlier, so it is tested against the symbol levels and the underlier
  // levels alike.
  const std::string underlier = option ? PositionUnderlier(*position) : symbol;
  if (!other &&
      !TmAllows(t.UnderlyerTradingPermission.LevelOf(underlier) & t.MasterUnderlyerTradingPermission.LevelOf(underlier),
              kind))
    return refuse("Cannot Place " + K + " Orders for Underlier " + underlier + ".");
  // Option levels are listed by underlier, not by option symbol.
  if (option &&
      !TmAllows(t.OptionTradingPermission.LevelOf(underlier) & t.MasterOptionTradingPermission.LevelOf(underlier), kind))
    return refuse("Cannot Place " + K + " Orders for " + underlier + " Options.");

  // 12. New positions.
  if (n == 0 && !t.NewPositionsPermission.value) return refuse("Cannot open new positions.");

  // 13. Price.
  if (!TmAllows(LevelBelow(t.PriceTradingPermission.value, price), kind))
    return refuse("Cannot Place " + K + " Order at price " + TwoDecimalText(price) + ".");

  // 14, 15. Market status and halted symbols.
  const std::optional<char> letter = account_->Services().MarketStatus();
  // An unknown status is treated as Closed. The cast through unsigned char keeps a negative char
  // from being sign-extended into a huge code.
  const char32_t status = letter ? static_cast<unsigned char>(*letter) : U'D';
  if (!TmAllows(t.MarketStatusTradingPermission.LevelOf(status) & t.MasterMarketStatusTradingPerm.LevelOf(status), kind))
    return refuse("Cannot Place " + K + " Order when market is in " + TmMarketStatusName(status) + " Status.");
  // A halt is a further test under the letter H; the order must pass it as well as the market's
  // own status.
  if (quote && quote->halted &&
      !TmAllows(t.MarketStatusTradingPermission.LevelOf(U'H') & t.MasterMarketStatusTradingPerm.LevelOf(U'H'), kind))
    return refuse("Cannot Place " + K + " Order on halted symbol " + symbol + ".");

  // 16. Time of day, Eastern.
  {
    const DateTimeParts p = DateTimeParts::FromUtc(Clock()(), MarketTimeZone());
    // A tick is 100 ns, so 10000000 make a second, and 9:30 is 34200. LevelBelow looks strictly
    // below, so a level listed for 34200 applies from 34201 on.
    const int32_t seconds = static_cast<int32_t>(p.TimeOfDayTicks() / 10000000);
    if (!TmAllows(LevelBelow(t.TimeTradingPermission.value, seconds), kind))
      return refuse("Cannot Place " + K + " Order Now.");
  }

  // 17. Order size.
  {
    // A level listed for 1000 shares applies to orders above 1000, not to one of exactly 1000.
    int32_t level = LevelBelow(t.OrderSizePermissions.value, quantity);
    if (account_) {
      // Compared as unsigned numbers, a maximum of -1 becomes 4294967295 and caps nothing. Above
      // the maximum just the closing bit survives: level 15 becomes 1, which admits kind 1 but not
      // the crossing kind 5.
      const uint32_t maximum = static_cast<uint32_t>(option ? account_->maxOrderShares2 : account_->maxOrderShares);
      if (static_cast<uint32_t>(quantity) > maximum) level &= LevelClosing;
    }
    if (!TmAllows(level, kind)) return refuse("Cannot Place " + K + " Order of size " + std::to_string(quantity) + ".");
  }

  // 18. Non-marginable symbols.
  if ((option || position->marginRate >= 100) && !has('D') && !TmAllows(t.NonMarginableTradingPermission.value, kind))
    return refuse("Cannot Place " + K + " Orders on Non-Marginable Symbols.");

  // 19-22. Position sizes.
  const int64_t sizeProjected = buy ? n + pendingBuys + q : n - q - pendingSells;
  // sizeProjected counts the pending orders of the same side as if filled: 500 held, 200 pending
  // and 400 more to buy make 1100. Options and symbols starting with '.' are exempt from the two
  // limits in this block.
  if (!option && !other) {
    // Zero turns this limit off. In the limits by symbol below, zero is a real limit and a
    // negative number turns it off.
    if (t.MaximumPositionSize.value > 0) {
      const int64_t limit = std::llround(t.MaximumPositionSize.value);
      if (std::llabs(sizeProjected) > limit) return refuse("Position size cannot exceed " + std::to_string(limit));
    }
    if (auto it = t.PositionSizeLimit.value.find(symbol); it != t.PositionSizeLimit.value.end() && it->second >= 0)
      if (std::llabs(sizeProjected) > it->second)
        return refuse("Cannot Open Position Larger Than " + std::to_string(it->second) + " Shares.");
  }
  if (!buy && !has('D')) {
    if (auto it = t.ShortPositionSizeLimit.value.find(symbol);
        it != t.ShortPositionSizeLimit.value.end() && it->second >= 0) {
      // Short 300 with 100 phantom shares, no pending sells and 200 to sell gives -600, which a
      // limit of 500 refuses. A sell that ends long or flat passes.
      const int64_t p = n - shortAdjustment - pendingSells - q;
      if (p < 0 && -p > it->second)
        return refuse("Cannot short more than " + std::to_string(it->second) + " Shares of " + symbol + ".");
    }
  }
  if (buy) {
    if (auto it = t.LongPositionSizeLimit.value.find(symbol);
        it != t.LongPositionSizeLimit.value.end() && it->second >= 0) {
      // Pending buys count as filled. A buy that still leaves the position short or flat is not
      // limited.
      const int64_t p = n + pendingBuys + q;
      if (p > 0 && p > it->second)
        return refuse("Cannot be long more than " + std::to_string(it->second) + " Shares of " + symbol + ".");
    }
  }

  // 23. Price depth.
  if (const double depth = t.MaximumThroughPrice.value; depth > 0 && !has('X') && !has('M') && !has('O') && !has('c')) {
    // With an ask of 10.00 and a depth of 0.50 a buy may go up to 10.50 plus the tolerance; a sell
    // is measured down from the bid in the same way. The letters X, M, O and c skip the test.
    if (buy ? price > ask + depth + kPriceTolerance : price < bid - depth - kPriceTolerance)
      return refuse("Order price cannot be deeper than " + TwoDecimalText(depth));
  }

  if (kind == 1) return {};  // closing orders pass every value test

  // 24, 25. Order value; an order that crosses zero is judged by its opening part. A mend:
  // exempting crossing orders (and taking a long-to-short sell's position value as the
  // signed, negative figure) would let one order open a short of any size past every limit.
  const double multiplier = option ? position->GetMultiplier() : 1.0;
  const bool crossing = kind == 3 || kind == 5;
  // Long 100 and selling 300 at 10 ends 200 short: the opening value is 2000 and the order value
  // 3000. For an order that does not cross zero the two are equal.
  const double openingShares = crossing ? static_cast<double>(std::llabs(projected)) : static_cast<double>(q);
  const double openingValue = openingShares * price * multiplier;
  const double orderValue = static_cast<double>(q) * price * multiplier;
  if (const double m = t.MaximumOrderValue.value; m > 0 && openingValue > m + kPriceTolerance)
    return refuse("Order value cannot exceed " + TwoDecimalText(m));
  // Applies in addition to the general limit above; a limit of zero or less is off.
  if (const double m = option ? t.MaxOrderValueforOptions.value : t.MaxOrderValueforEquities.value;
      m > 0 && openingValue > m + kPriceTolerance)
    return refuse(std::string(option ? "Options " : "Equities ") + "order value cannot exceed " + TwoDecimalText(m));

  // 26. Position value.
  if (const double v = t.MaximumPositionValue.value; v > 0) {
    double figure;
    if (crossing) {
      // Once the order crosses zero the old position is gone, so the opening part is the whole new
      // position.
      figure = openingValue;
    } else {
      const double current = figures::Sum(position->positionValue);
      // For a buy, pending buys are priced at the ask, and the current value counts if the
      // position is already long: 100 pending at 10, a position worth 2000 and an order worth 500
      // make 3500.
      figure = buy ? pendingBuys * ask + (n > 0 ? current : 0) + orderValue
                   : pendingSells * bid + (n < 0 ? current : 0) + orderValue;
    }
    // Written as a negated less-than so that a figure that is not a number is refused as well.
    if (!(figure < v + kPriceTolerance)) return refuse("Position value cannot exceed " + TwoDecimalText(v));
  }

  // 27. Underlier value.
  if (const double u = t.MaximumUnderlyerPositionValue.value; u > 0) {
    // Without a group, the order's own value alone is compared with the limit.
    const double group = position->underlierGroup ? position->underlierGroup->Sums().value.c[0] : 0;
    if (group + orderValue > u + kPriceTolerance)
      return refuse("Underlyer value cannot exceed " + TwoDecimalText(u));
  }
  return {};
}

std::string TradingMonitor::CheckLegs(const std::vector<OrderLeg>& legs, int32_t quantity,
                                      std::string_view typeLetters) const {
  // The result is the first refusal with the leg's symbol added, or an empty text if no leg is
  // refused. Each leg is judged by itself against the present position; earlier legs are not
  // counted in.
  if (!account_) return {};
  for (const OrderLeg& leg : legs) {
    if (!leg.symData) continue;
    std::shared_ptr<Position> position = account_->GetOrCreatePosition(leg.symData);
    // The null quote means a round lot of 100 and no halt test. The leg's price and limit price
    // take the places of bid and ask.
    TradingCheckResult r =
        CheckOrder(position, nullptr, leg.side, leg.price, leg.shares * quantity, typeLetters, leg.price, leg.limitPrice);
    if (r.code != 0) return r.text + " (" + leg.symData->symbol + ")";
  }
  return {};
}

// ---- binding and announcements ------------------------------------------------------------

void TradingMonitor::BindSettings(QVConfigTrading* trading, bool) {
  // Held as a pointer and read anew by each test, so changed values take effect without binding
  // again. The settings must stay alive as long as they are bound.
  trading_ = trading;
  // The values that arrive with the login are taken without an announcement.
  for (int32_t kind : {kGlobal, kMarket, kMarketStatus, kSymbol, kSymbolType, kNewPositions, kUnderlier, kOption,
                       kMasterGlobal, kMasterMarket, kMasterMarketStatus, kMasterSymbol, kMasterUnderlier,
                       kMasterOption})
    announce_[kind] = false;
}

int32_t TradingMonitor::AnnounceFlag(int32_t kind) const {
  // -1 means that the kind has no entry yet, 0 that its next announcement is held back, 1 that it
  // will be made.
  auto it = announce_.find(kind);
  return it == announce_.end() ? -1 : it->second ? 1 : 0;
}

bool TradingMonitor::IsLive() const { return account_ && account_->initialized && account_->HasWriteAccess(); }

void TradingMonitor::AnnounceLevelChange(int32_t kind, const std::string& text) {
  // A false entry works once: it swallows this announcement and is set back to true. A kind
  // without an entry is announced.
  auto [it, inserted] = announce_.try_emplace(kind, true);
  const bool announce = inserted || it->second;
  it->second = true;
  if (announce) AnnounceChange(text);
}

void TradingMonitor::AnnounceChange(const std::string& text) const {
  TradingFrame* frame = Frame();
  // Without a configuration or a frame the text is dropped, not kept for later.
  if (text.empty() || !account_ || !account_->config || !frame) return;
  frame->PostMessageLine(text, 0x100000F);
  frame->ShowTimedMessage(text, 30);
  frame->DebugLog("TradingLevel Changed:", text);
}

// Compares the settings with the values last seen, brings last up to date and returns the
// differences as text, empty if there are none. Callers rely on the update: it happens even when
// the announcement is then held back, or the same change would be listed again.
template <class K>
std::string TradingMonitor::ChangedList(const std::map<K, int32_t>& now, std::map<K, int32_t>& last) const {
  std::map<K, int32_t> changed;
  for (const auto& [k, level] : now) {
    auto it = last.find(k);
    if (it == last.end() || it->second != level) {
      changed[k] = level;
      last[k] = level;
    }
  }
  // By now last holds every key of now, so it is the larger one exactly when a key has been
  // removed.
  if (now.size() < last.size()) {
    for (auto it = last.begin(); it != last.end();) {
      if (now.count(it->first)) {
        ++it;
        continue;
      }
      // A removed entry returns to full permission, which is a change just where the entry
      // restricted something: losing a symbol at level 1 is listed as "All Trading Allowed". The
      // -1 marks the removal until the text is made.
      if (it->second != -1 && it->second != LevelAll) changed[it->first] = -1;
      it = last.erase(it);
    }
  }
  std::string list;
  for (const auto& [k, level] : changed) {
    if (!list.empty()) list += ", ";
    // Order sizes and times share the key type int32_t, so the address of last tells them apart.
    // The test must be constexpr, because for other key types the two pointers could not be
    // compared and the code would not compile.
    if constexpr (std::is_same_v<K, int32_t>) {
      list += &last == &last_.time ? TmTimeKeyText(k) : TmLevelKeyText(k);
    } else {
      list += TmLevelKeyText(k);
    }
    list += LevelText(level == -1 ? LevelAll : level);
  }
  return list;
}

// ---- change handlers ------------------------------------------------------------------------

void TradingMonitor::OnNewPositionsChanged() {
  if (!trading_) return;
  const bool now = trading_->NewPositionsPermission.value;
  // A change made before the account is live is recorded silently below, so going live does not
  // announce it.
  if (IsLive() && now != last_.newPositions)
    AnnounceLevelChange(kNewPositions, std::string(now ? "Allow " : "No ") + "new positions");
  last_.newPositions = now;
  announce_[kNewPositions] = true;
}

void TradingMonitor::OnGlobalLevelChanged() {
  if (!trading_) return;
  const int32_t now = trading_->TradingPermission.value;
  if (IsLive()) {
    // Cancels run on each call while live, even if the level is the same as before. The
    // announcement also needs a difference from an earlier known level, -1 meaning that none was
    // seen.
    CancelRefusedByGlobal();
    if (last_.global != -1 && last_.global != now) AnnounceLevelChange(kGlobal, "Global Trading Level: " + LevelText(now));
  }
  last_.global = now;
  announce_[kGlobal] = true;
}

void TradingMonitor::OnMasterGlobalLevelChanged() {
  if (!trading_) return;
  const int32_t now = trading_->MasterTradingPermission.value;
  if (IsLive()) {
    // The master level cancels with a reason of its own, which keeps these cancels apart from
    // those of the plain global level.
    TmLevelFlags f(now);
    if (f.Any())
      account_->CancelOrdersBy(f.closing, f.isLong, f.isShort, f.newPosition, trading_monitor_master_global_level);
    if (last_.masterGlobal != -1 && last_.masterGlobal != now)
      AnnounceLevelChange(kMasterGlobal, "Master Global Trading Level: " + LevelText(now));
  }
  last_.masterGlobal = now;
}

void TradingMonitor::OnNonMarginableLevelChanged() {
  if (!trading_) return;
  const int32_t now = trading_->NonMarginableTradingPermission.value;
  // Goes straight to AnnounceChange, past the announce flags, and cancels no orders.
  if (IsLive() && last_.nonMarginable != -1 && last_.nonMarginable != now)
    AnnounceChange("Non Marginable Trading Level: " + LevelText(now));
  last_.nonMarginable = now;
}

void TradingMonitor::OnMarketLevelsChanged() {
  if (!trading_) return;
  // ChangedList runs in the condition, before the flag is looked at, so last_ stays current even
  // when nothing is shown. Working orders are left alone here; market levels act on new orders
  // through CheckOrder.
  if (IsLive())
    if (std::string list = ChangedList(trading_->MarketTradingPermission.value, last_.market); !list.empty())
      AnnounceLevelChange(kMarket, "Market Trading (" + list + ")");
  announce_[kMarket] = true;
}

void TradingMonitor::OnMasterMarketLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  if (std::string list = ChangedList(trading_->MasterMarketTradingPermission.value, last_.masterMarket); !list.empty())
    AnnounceLevelChange(kMasterMarket, "Master Market Trading (" + list + ")");
}

void TradingMonitor::OnMarketStatusLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  if (std::string list = ChangedList(trading_->MarketStatusTradingPermission.value, last_.marketStatus); !list.empty())
    AnnounceLevelChange(kMarketStatus, "Market Status (" + list + ")");
}

void TradingMonitor::OnMasterMarketStatusLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  if (std::string list = ChangedList(trading_->MasterMarketStatusTradingPerm.value, last_.masterMarketStatus);
      !list.empty())
    AnnounceLevelChange(kMasterMarketStatus, "Master Market Status (" + list + ")");
}

void TradingMonitor::OnSymbolTypeLevelsChanged() {
  if (!trading_) return;
  if (IsLive()) {
    CancelRefusedBySymbolType();
    if (std::string list = ChangedList(trading_->SymbolTypeTradingPermission.value, last_.symbolType); !list.empty())
      AnnounceLevelChange(kSymbolType, "Symbol Type (" + list + ")");
  }
  announce_[kSymbolType] = true;
}

void TradingMonitor::ChangedSymbolLevels() {
  if (!trading_) return;
  // Positions for the listed symbols, so that the risk rules see them.
  if (!symbolRequestsMade_ && account_) {
    // Set before the loop, so the look-ups are made once for this monitor and not again at each
    // later change.
    symbolRequestsMade_ = true;
    for (const auto& [symbol, level] : trading_->SymbolTradingPermission.value) {
      if (symbol.empty() || account_->positions.count(symbol)) continue;
      // The callback captures the account and not the monitor, so the account must outlive the
      // request.
      Account* account = account_;
      auto request = SymDataRequest::Make(symbol, [account](const std::shared_ptr<const SymData>& data) {
        // A failed or timed-out lookup delivers the empty record, which makes no position.
        if (!data || !data->valid) return;
        account->GetOrCreatePosition(data);
        if (account->riskMonitor) account->riskMonitor->ScheduleEvaluate();
      });
      // The request is stored because its timer and subscriptions do not own it; without this
      // reference it would be destroyed at the end of the loop pass, before an answer could come.
      symbolRequests_.push_back(request);
      request->Start();
    }
  }
  // The look-ups above are made even for an account that is not live; cancels and announcements
  // are not.
  if (!IsLive()) return;
  CancelRefusedBySymbol();
  if (std::string list = ChangedList(trading_->SymbolTradingPermission.value, last_.symbol); !list.empty())
    AnnounceLevelChange(kSymbol, "Symbol Level (" + list + ")");
  announce_[kSymbol] = true;
}

void TradingMonitor::OnMasterSymbolLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  CancelByMap(trading_->MasterSymbolTradingPermission.value, false, false, trading_monitor_master_symbol_level);
  if (std::string list = ChangedList(trading_->MasterSymbolTradingPermission.value, last_.masterSymbol); !list.empty())
    AnnounceLevelChange(kMasterSymbol, "Master Symbol Level (" + list + ")");
}

void TradingMonitor::OnUnderlierLevelsChanged() {
  if (!trading_) return;
  if (IsLive()) {
    CancelRefusedByUnderlier();
    if (std::string list = ChangedList(trading_->UnderlyerTradingPermission.value, last_.underlier); !list.empty())
      AnnounceLevelChange(kUnderlier, "Underlyer Level (" + list + ")");
  }
  announce_[kUnderlier] = true;
}

void TradingMonitor::OnMasterUnderlierLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  CancelByMap(trading_->MasterUnderlyerTradingPermission.value, true, false, trading_monitor_master_underlier_level);
  if (std::string list = ChangedList(trading_->MasterUnderlyerTradingPermission.value, last_.masterUnderlier);
      !list.empty())
    AnnounceLevelChange(kMasterUnderlier, "Master Underlier Level (" + list + ")");
}

void TradingMonitor::OnOptionLevelsChanged() {
  if (!trading_) return;
  if (IsLive()) {
    CancelRefusedByOption();
    if (std::string list = ChangedList(trading_->OptionTradingPermission.value, last_.option); !list.empty())
      AnnounceLevelChange(kOption, "Option Level (" + list + ")");
  }
  announce_[kOption] = true;
}

void TradingMonitor::OnMasterOptionLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  CancelByMap(trading_->MasterOptionTradingPermission.value, true, true, trading_monitor_master_option_level);
  if (std::string list = ChangedList(trading_->MasterOptionTradingPermission.value, last_.masterOption); !list.empty())
    AnnounceLevelChange(kMasterOption, "Master Option Level (" + list + ")");
}

void TradingMonitor::OnOrderSizeLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  // Size levels act on new orders through CheckOrder; this handler tells the user and cancels
  // nothing.
  if (std::string list = ChangedList(trading_->OrderSizePermissions.value, last_.orderSize); !list.empty())
    AnnounceChange("Order Size (" + list + ")");
}

void TradingMonitor::OnTimeLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  if (std::string list = ChangedList(trading_->TimeTradingPermission.value, last_.time); !list.empty())
    AnnounceChange("Time Level (" + list + ")");
}

void TradingMonitor::OnPriceLevelsChanged() {
  if (!trading_ || !IsLive()) return;
  if (std::string list = ChangedList(trading_->PriceTradingPermission.value, last_.price); !list.empty())
    AnnounceChange("Price Level (" + list + ")");
}

void TradingMonitor::OnPositionSizeLimitsChanged() {
  if (!trading_ || !IsLive()) return;
  // These values are share limits, not levels, so the text from ChangedList would make no sense.
  // It serves to tell whether something changed and to update last_.
  if (!ChangedList(trading_->PositionSizeLimit.value, last_.positionSize).empty())
    AnnounceChange("Position Size Limit has been changed");
}

// ---- cancels ----------------------------------------------------------------------------------

void TradingMonitor::CancelRefusedByGlobal() {
  // Tested here too because ReapplyLevels calls these methods without going through a change
  // handler.
  if (!trading_ || !IsLive()) return;
  TmLevelFlags f(trading_->TradingPermission.value);
  if (f.Any()) account_->CancelOrdersBy(f.closing, f.isLong, f.isShort, f.newPosition, trading_monitor_global_level);
}

void TradingMonitor::CancelRefusedBySymbolType() {
  if (!trading_ || !IsLive()) return;
  for (const auto& [type, level] : trading_->SymbolTypeTradingPermission.value) {
    TmLevelFlags f(level);
    if (f.Any()) account_->CancelOrdersOfKind(f.closing, f.isLong, f.isShort, f.newPosition, type);
  }
}

// Symbol levels set neither switch, underlier levels set byUnderlier, and option levels set both,
// since their keys are underliers but they concern options. Entries with an empty key or full
// permission are passed over.
void TradingMonitor::CancelByMap(const LevelMap& map, bool byUnderlier, bool optionsOnly, int32_t reason) {
  for (const auto& [key, level] : map) {
    TmLevelFlags f(level);
    if (key.empty() || !f.Any()) continue;
    account_->CancelOrders(key, byUnderlier, f.closing, f.isLong, f.isShort, f.newPosition, optionsOnly,
                           static_cast<cancel_type>(reason));
  }
}

void TradingMonitor::CancelRefusedBySymbol() {
  if (!trading_ || !IsLive()) return;
  CancelByMap(trading_->SymbolTradingPermission.value, false, false, trading_monitor_symbol);
}

void TradingMonitor::CancelRefusedByUnderlier() {
  if (!trading_ || !IsLive()) return;
  CancelByMap(trading_->UnderlyerTradingPermission.value, true, false, trading_monitor_underlier);
}

void TradingMonitor::CancelRefusedByOption() {
  if (!trading_ || !IsLive()) return;
  CancelByMap(trading_->OptionTradingPermission.value, true, true, trading_mointor_option);
}

// Brings working orders back in line without a change of settings. Underlier, option and master
// levels are not repeated here; their change handlers apply them.
void TradingMonitor::ReapplyLevels() {
  ++evaluations;
  CancelRefusedByGlobal();
  CancelRefusedBySymbolType();
  CancelRefusedBySymbol();
  CheckPositionValues();
}

// ---- value re-checks --------------------------------------------------------------------------

namespace {
// With a multiplier of 100, 5 contracts at 2.00 are worth 1000. Without option information the
// multiplier falls back to 1.
double TmOrderMultiplier(const Order& order) {
  if (!TmIsOption(order.symbol)) return 1.0;
  return order.symData && order.symData->option ? order.symData->option->contractMultiplier : 1.0;
}

// The walk of the position and underlier value re-checks; `useTotal` takes the order's total
// shares instead of its open shares, `current` the figure a non-crossing order adds to.
template <class Current>
std::vector<std::shared_ptr<Order>> TmValueWalk(Account& account, double limit, bool useTotal, Current current) {
  std::vector<std::shared_ptr<Order>> cancels;
  for (const auto& [key, order] : account.activeOrders) {
    // Orders with legs are left out; the figures here are for a single symbol.
    if (!order || !order->legs.empty()) continue;
    std::shared_ptr<Position> position = account.FindPosition(order->symbol);
    const int64_t n = position ? position->shares : 0;
    const int64_t shares = useTotal ? order->shares : order->activeShares;
    const bool buy = IsBuySide(order->side);
    // Long 100 and selling 80 is purely closing and is skipped. Selling 250 at 10 crosses zero and
    // counts with 2500, the value of the whole order, without the position's present value.
    const bool reduces = (n > 0 && !buy) || (n < 0 && buy);
    if (reduces && shares <= std::llabs(n)) continue;  // purely closing
    const bool crossing = reduces;
    const double value = static_cast<double>(shares) * order->price * TmOrderMultiplier(*order);
    // current may be handed a null position, for a symbol that has none, and must cope with it.
    const double figure = crossing ? value : current(position) + value;
    if (figure >= limit + kPriceTolerance) cancels.push_back(order);
  }
  return cancels;
}
}  // namespace

void TradingMonitor::CheckPositionValues() {
  if (!trading_ || !IsLive()) return;
  const double v = trading_->MaximumPositionValue.value;
  // Negated so that zero, a negative number and not-a-number all switch the check off.
  if (!(v > 0)) return;
  // Open shares are used here, as the filled ones are already part of the position.
  TmSendCancels(TmValueWalk(*account_, v, false,
                        [](const std::shared_ptr<Position>& p) { return p ? figures::Sum(p->positionValue) : 0.0; }),
              trading_monitor_position_value);
}

void TradingMonitor::CheckUnderlierValues() {
  if (!trading_ || !IsLive()) return;
  const double u = trading_->MaximumUnderlyerPositionValue.value;
  if (!(u > 0)) return;
  // Unlike the position check, this one takes the order's total shares, filled ones included.
  TmSendCancels(TmValueWalk(*account_, u, true,
                        [](const std::shared_ptr<Position>& p) {
                          return p && p->underlierGroup ? p->underlierGroup->Sums().value.c[0] : 0.0;
                        }),
              trading_monitor_underlier_value_check);
}

void TradingMonitor::CheckOrderValues() {
  if (!trading_ || !IsLive()) return;
  const QVConfigTrading& t = *trading_;
  const double all = t.MaximumOrderValue.value;
  if (all <= 0 && t.MaxOrderValueforEquities.value <= 0 && t.MaxOrderValueforFutures.value <= 0 &&
      t.MaxOrderValueforOptions.value <= 0)
    return;
  std::vector<std::shared_ptr<Order>> cancels;
  for (const auto& [key, order] : account_->activeOrders) {
    if (!order || !order->legs.empty()) continue;
    const bool option = TmIsOption(order->symbol);
    // Covers all shares of the order, filled or not; closing orders are measured as well.
    const double value = static_cast<double>(order->shares) * order->price * TmOrderMultiplier(*order);
    const double classLimit = option ? t.MaxOrderValueforOptions.value : t.MaxOrderValueforEquities.value;
    // Exceeding either limit is enough to cancel; a limit of zero or less is passed over.
    if ((all > 0 && value > all + kPriceTolerance) || (classLimit > 0 && value > classLimit + kPriceTolerance))
      cancels.push_back(order);
  }
  TmSendCancels(cancels, trading_monitor_order_value);
}

// ---- writing levels ---------------------------------------------------------------------------

bool TradingMonitor::RestrictSymbolToClosing(const std::string& symbol) {
  if (!trading_) return false;
  auto& setting = trading_->SymbolTradingPermission;
  // False tells the caller that nothing was written, here because the symbol is already at closing
  // orders.
  if (setting.LevelOf(symbol) == LevelClosing) return false;
  LevelMap copy = setting.value;
  copy[symbol] = LevelClosing;
  // Lowered before Set, so that the change handler finds it and does not announce the program's
  // own write.
  announce_[kSymbol] = false;
  setting.Set(std::move(copy), true);
  return true;
}

void TradingMonitor::RestrictSymbol(const std::string& symbol) {
  // Remembered even when the level needs no change or there are no settings to write to.
  restricted_.insert(symbol);
  RestrictSymbolToClosing(symbol);
}

bool TradingMonitor::WriteLevels(const LevelMap& levels, int32_t kind, int32_t which) {
  if (!trading_) return false;
  // kind and which must name the same setting: which picks the map to write, kind the announcement
  // to hold back.
  ConfigValueMapStringLong& setting = which == 0   ? trading_->SymbolTradingPermission
                                      : which == 1 ? trading_->UnderlyerTradingPermission
                                                   : trading_->OptionTradingPermission;
  LevelMap copy = setting.value;
  bool written = false, removed = false;
  for (const auto& [key, level] : levels) {
    auto it = copy.find(key);
    // A missing key counts as LevelAll, so asking for full permission on an unlisted key writes
    // nothing.
    if ((it == copy.end() ? LevelAll : it->second) == level) continue;
    copy[key] = level;
    written = true;
  }
  for (auto it = copy.begin(); it != copy.end();) {
    // An entry with full permission means the same as no entry, so it is dropped, older ones
    // included. Raising a key from 1 to LevelAll is thus written above and removed here.
    if (it->second == LevelAll) {
      it = copy.erase(it);
      removed = true;
    } else {
      ++it;
    }
  }
  if (written || removed) {
    announce_[kind] = false;
    setting.Set(std::move(copy), true);
  }
  // True if a level differed from the one in force. A mere clean-up of old entries is stored but
  // returns false.
  return written;
}

// Keys missing from levels keep their present level; to lift a restriction, pass its key with
// LevelAll.
bool TradingMonitor::SetSymbolLevels(const LevelMap& levels) { return WriteLevels(levels, kSymbol, 0); }
bool TradingMonitor::SetUnderlierLevels(const LevelMap& levels) { return WriteLevels(levels, kUnderlier, 1); }
bool TradingMonitor::SetOptionLevels(const LevelMap& levels) { return WriteLevels(levels, kOption, 2); }

}  // namespace nbaccounts
