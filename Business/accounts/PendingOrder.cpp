/*
 * Holds an order between its entry and its sending: describes it for confirmation, tests it
 * against the user's warning thresholds and turns it into a request to the account.
 * MakePendingOrder wraps the terms in a PendingNormalOrder, which builds its confirmation rows
 * once and keeps them. The requirement amount is left blank in those rows until GetConfirmation is
 * called, so warnings can be read without working it out. Send tells the callbacks first, passes
 * the terms to SendPending with an optional logging function, then reports each order that
 * resulted. OrderConfirmer asks its questions through replaceable functions and takes a missing
 * one as a refusal.
 */
#include "Business/accounts/PendingOrder.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/OrderAllocation.h"
#include "Business/accounts/PendingSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "Business/marketdata/Quote.h"
#include "Business/secmaster/ConditionCodes.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::BPAmount;
using nborders::GetMarketAlias;
using nborders::IsBuySide;
using nborders::OptionInfo;
using nborders::SymData;
using nborders::tif;

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbrt::AppendDuration;
using nbrt::AppendFixed;
using nbrt::FormatFixed2;
using nbrt::PriceAtOrAbove;
using nbrt::PriceAtOrBelow;
using nbrt::TimeInForceName;
using nbrt::kPriceTolerance;
using nbrt::kTifFillOrKill;
using nbrt::kTifGoodTillCanceled;
using nbrt::kTifGoodTillClose;
using nbrt::kTifImmediateOrCancel;
using nbrt::kTifSettingDay;

using nbmarketdata::Quote;

using nbsecmaster::FormatExpiryDate;
namespace SaleConditions = nbsecmaster::SaleConditions;

namespace nbaccounts {

namespace {

const QVConfigTrading* TradingIn(QVConfig* config) { return config ? &config->Trading() : nullptr; }

// The fallback serves only when there is no configuration at all, and its type also fixes the
// result type: passing true or false makes the setting come back as a bool.
template <class F, class T>
T ReadTrading(QVConfig* config, F read, T fallback) {
  const QVConfigTrading* t = TradingIn(config);
  return t ? static_cast<T>(read(*t)) : fallback;
}

std::string Decimal(int64_t value) { return std::to_string(value); }

void AppendDecimal(std::string& out, int64_t value) {
  // The longest 64-bit value, the most negative one, takes 20 characters, so the conversion cannot
  // run out of room and its error code needs no check.
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

// The text form of a double setting value.
std::string ConfigDouble(double value) {
  std::string s;
  FormatFixed2(s, value);
  return s;
}

bool IsNaN(double v) { return std::isnan(v); }

// The steady clock does not jump when the system time is changed, but its values mean something
// only when subtracted from one another.
int64_t SteadyNowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string TimeInForceText(int32_t tif) {
  // The named values are matched first, so that one of them lying in the duration range below is
  // not printed as a length of time.
  switch (tif) {
    case kTifImmediateOrCancel: return "Immediate or Cancel";
    case kTifGoodTillCanceled: return "Good till Cancel";
    case kTifFillOrKill: return "Fill or Kill";
    case kTifGoodTillClose: return "Good till Market Close";
    default: break;
  }
  // What is neither named nor from 1 up to just below kTifSettingDay, such as 0 or a negative
  // value, ends as "Good for Day".
  if (tif >= 1 && tif < kTifSettingDay) {
    std::string s;
    AppendDuration(tif, s);
    return s;
  }
  return "Good for Day";
}

}  // namespace

// ---- confirmer and tags --------------------------------------------------------------------

OrderConfirmer& OrderConfirmer::Instance() {
  static OrderConfirmer confirmer;
  return confirmer;
}

bool OrderConfirmer::ShowOrderConfirmDialog(const ConfirmationList& details, Account* account) {
  // With no dialog function installed the answer is false, so the order counts as not confirmed.
  return showOrderConfirm ? showOrderConfirm(details, account) : false;
}

bool OrderConfirmer::AskToConfirmCloseout(const std::vector<std::shared_ptr<Position>>& positions, double fraction) {
  // The first position stands for the whole list: its owner supplies the account whose setting is
  // read. The chain of null checks leaves account null for an empty list or a position without an
  // owner.
  const Position* first = positions.empty() ? nullptr : positions.front().get();
  Account* account = first && first->owner ? first->owner->AsAccount() : nullptr;
  // When no trading settings can be read the fallback is true, so the question is asked. Only a
  // setting that is switched off skips it and confirms the closeout directly.
  if (!ReadTrading(UserConfigOf(account), [](const QVConfigTrading& t) { return t.CloseoutConfirm.value; }, true)) return true;
  return ask ? ask(positions, fraction) : false;
}

bool OrderConfirmer::ConfirmBPRequirement(const ConfirmationList& details, Account* account) {
  return showBPRequirement ? showBPRequirement(details, account) : false;
}

void ConfirmRejectedNotice(Account* account, const std::string& text) {
  if (!account) return;
  NBPtr::buffer_ptr message = MakeAccountMessage(account, text);
  if (message) NotifyAndRelease(*account, std::move(message));
}

// zeroIsMarket tells whether a 0 is a price to print or stands for a market order; the caller has
// to know which of the two its value can be.
std::string CancelReplacePriceText(double price, bool zeroIsMarket) {
  if (zeroIsMarket && price == 0) return "Market Price";
  std::string s;
  AppendFixed(s, price, 2, 4);
  return s;
}

std::string CancelReplaceSizeText(int32_t size, int32_t visibleSize) {
  std::string s = std::to_string(size);
  // The visible part is named only when it is a real part of the order: 500 with 100 visible gives
  // "500 (100 Visible)", while 0 visible or 500 visible gives just "500".
  if (visibleSize > 0 && visibleSize < size) s += " (" + std::to_string(visibleSize) + " Visible)";
  return s;
}

namespace {

std::string ReplaceTifText(int32_t tif) {
  std::string s;
  TimeInForceName(tif, s);
  return s;
}

const char* ReplaceSideText(char side) { return side == 'B' ? "Buy" : "Sell"; }

// A refused cancel/replace: the notice to the account's observers and the blocked-order line
// of the working order, whose first field is its price text.
void RefuseCancelReplace(Account* account, const std::string& notice, const std::string& priceText,
                         const std::string& symbol, double price, int32_t size, const std::string& route, char side,
                         int32_t tif) {
  if (!account) return;
  ConfirmRejectedNotice(account, notice);
  account->FormatOrderLine(priceText, symbol, price, size, route, side, ' ', tif);
}

}  // namespace

bool OrderConfirmer::ConfirmCancelReplace(Account* account, const std::string& route, double oldPrice, char side,
                                          int32_t size, int32_t visibleSize, const std::string& symbol,
                                          const std::string& orderType, int32_t timeInForce, double newPrice,
                                          bool askRegardless) {
  // Here the fallback is false, the opposite of the closeout question: without readable settings a
  // replacement goes through unasked unless askRegardless is set.
  if (!askRegardless && !ReadTrading(UserConfigOf(account), [](const QVConfigTrading& t) { return t.OrderReplaceConfirm.value; }, false))
    return true;
  CancelReplaceQuestion q;
  // The route is shown under its alias only for a regular order type on a symbol that does not
  // start with '!'; otherwise the raw route is shown.
  const bool plain = (symbol.empty() || symbol[0] != '!') && SaleConditions::IsRegular(orderType);
  const std::string routeText = plain ? GetMarketAlias(route) : route;
  // This form of the question changes nothing but the price, so both columns get the same side,
  // route, size and time in force.
  for (int i = 0; i < 2; ++i) {
    q.side[i] = ReplaceSideText(side);
    q.route[i] = routeText;
    q.size[i] = CancelReplaceSizeText(size, visibleSize);
    q.timeInForce[i] = ReplaceTifText(timeInForce);
  }
  q.symbol = symbol;
  q.price[0] = CancelReplacePriceText(oldPrice, true);
  q.price[1] = CancelReplacePriceText(newPrice, false);
  // Both a missing question function and a "no" fall through to the refusal, which notifies the
  // account and logs the order as it stands, at its old price.
  if (askCancelReplace && askCancelReplace(q)) return true;
  RefuseCancelReplace(account, std::string("Cancel") + " Replace" + " Confirm Rejected", q.price[0], symbol, oldPrice,
                      size, route, side, timeInForce);
  return false;
}

bool OrderConfirmer::ConfirmCancelReplaceForOrder(Account* account, const OrderModifier& modifier) {
  static const OrderModifierValues kNone;
  // An empty set of values replaces a missing side, so the code below can read both without null
  // checks. It is static because the references outlive this statement.
  const OrderModifierValues& was = modifier.current ? *modifier.current : kNone;
  const OrderModifierValues& now = modifier.replacement ? *modifier.replacement : kNone;
  const bool isOption = !now.symbol.empty() && now.symbol[0] == '!';
  QVConfig* config = UserConfigOf(account);
  bool warning = false;
  // Only an action setting of exactly 1 raises the warning in this question, although the
  // threshold tests themselves accept any action other than 0.
  if (OrderWarnings::QuantityEnabled(config, isOption) == 1) warning = OrderWarnings::IsLargeQuantity(config, isOption, now.size);
  if (!warning && OrderWarnings::ProjectedPositionEnabled(config, isOption) == 1) {
    const int32_t before = was.side == 'B' ? was.size : -was.size;
    const int32_t after = now.side == 'B' ? now.size : -now.size;
    // Same side: the amount the replacement grows or shrinks the order by; a side change
    // tests the replacement's whole size against the current position.
    const int32_t change = was.side == now.side ? std::max(before, after) - std::min(before, after) : now.size;
    // The position is looked up under the symbol of the working order, while the option test above
    // goes by the replacement's symbol.
    std::shared_ptr<Position> position = account ? account->FindPosition(was.symbol) : nullptr;
    warning = OrderWarnings::IsLargeProjectedPosition(config, isOption, position, now.side == 'B', change);
  }
  if (!ReadTrading(UserConfigOf(account), [](const QVConfigTrading& t) { return t.OrderReplaceConfirm.value; }, false)) return true;
  CancelReplaceQuestion q;
  const bool optionReplacement = isOption;
  const auto plain = [&](const OrderModifierValues& v) {
    return !optionReplacement && (v.orderType == "Limit" || v.orderType == "Market" || v.orderType == "GTC Limit");
  };
  const auto isStopLimit = [](const OrderModifierValues& v) {
    return v.orderType == "Stop Limit" || v.orderType == "GTC Stop Limit";
  };
  // Index 0 is the working order and index 1 the replacement, the same order the question's arrays
  // use.
  const OrderModifierValues* sides[2] = {&was, &now};
  for (int i = 0; i < 2; ++i) {
    const OrderModifierValues& v = *sides[i];
    q.side[i] = ReplaceSideText(v.side);
    q.route[i] = plain(v) ? GetMarketAlias(v.route) : v.route;
    q.size[i] = CancelReplaceSizeText(v.size, v.visibleSize);
    q.price[i] = CancelReplacePriceText(v.price, true);
    // For the other order types the stop text is left as the question object initialised it.
    if (isStopLimit(v)) q.stop[i] = CancelReplacePriceText(v.stopPrice, true);
    q.timeInForce[i] = ReplaceTifText(v.timeInForce);
  }
  q.symbol = was.symbol;
  q.warning = warning;
  if (askCancelReplace && askCancelReplace(q)) return true;
  RefuseCancelReplace(account, "Cancel/Replace Confirm Rejected", q.price[0], was.symbol, was.price, was.size, was.route,
                      was.side, was.timeInForce);
  return false;
}

size_t FindBracketTag(std::string_view text, std::string_view code) {
  // The closing bracket must follow the code directly, so a code is not found inside a longer one.
  // Looking for X in "[LX][X]" skips the first tag and returns 4.
  for (size_t at = text.find('['); at != std::string_view::npos; at = text.find('[', at + 1)) {
    std::string_view rest = text.substr(at + 1);
    if (rest.size() > code.size() && rest.substr(0, code.size()) == code && rest[code.size()] == ']') return at;
  }
  return std::string_view::npos;
}

void AppendBracketTag(std::string& text, std::string_view code) {
  // Checking first keeps a tag from appearing twice, so appending the same code again leaves the
  // text unchanged.
  if (HasBracketTag(text, code)) return;
  text += '[';
  text += code;
  text += ']';
}

// ---- PendingOrder ---------------------------------------------------------------------------

PendingOrder::~PendingOrder() {
  for (const auto& c : callbacks_) c->OnDestroyed();
}

void PendingOrder::Send() {
  // The base class only tells the callbacks; a derived order calls this at the start of its own
  // Send, so they hear of it before the order leaves.
  for (const auto& c : callbacks_) c->OnSend();
}

void PendingOrder::ForEachCallback(const std::function<void(const std::shared_ptr<PendingCallback>&)>& fn) const {
  for (const auto& c : callbacks_) fn(c);
}

// An empty result means there were no confirmation details at all, while 0 means there were some
// but no row is flagged. The row kinds are combined bit by bit, so a caller sees each kind that
// occurs.
std::optional<int32_t> PendingOrder::ConfirmationKinds() {
  std::optional<int32_t> kinds;
  for (const auto& details : GetConfirmationToCheck()) {
    if (!details) continue;
    int32_t k = kinds.value_or(0);
    for (const auto& row : details->rows)
      if (row) k |= row->kind;
    kinds = k;
  }
  return kinds;
}

Account* PendingOrder::GetAccount() const {
  std::shared_ptr<nborders::Order> order = GetOrder();
  return order ? order->account : nullptr;
}

void PendingOrder::LogSending() {
  // Sent for every order of a command (every cancel of an escape): one allocation per line.
  static const std::string kConfirmed = "Order Sending (Confirmed values)", kDetails = "Order Sending (details)";
  std::string line;
  for (const auto& details : GetConfirmation()) {
    if (!details) continue;
    // Adds up the line length beforehand so that the line grows only once: the 3 per row covers
    // the space, the colon and the possible '!' that marks a flagged row.
    size_t size = details->title.size();
    for (const auto& row : details->rows)
      if (row) size += row->label.size() + row->value.size() + 3;
    line.clear();
    line.reserve(size);
    line += details->title;
    for (const auto& row : details->rows) {
      if (!row) continue;
      line += ' ';
      line += row->label;
      line += ':';
      line += row->value;
      if (row->kind != 0) line += '!';
    }
    if (!line.empty()) AccountLogLine(GetAccount(), kConfirmed, line);
  }
  for (const std::string& text : GetDetailLines()) AccountLogLine(GetAccount(), kDetails, text);
}

// ---- warnings ---------------------------------------------------------------------------------

namespace OrderWarnings {
namespace {

// -1 stands for missing settings in each of these threshold readers. The tests below treat every
// threshold of 0 or less as switched off, so missing settings and a 0 entered by the user act
// alike.
double PriceThreshold(QVConfig* c, bool o) {
  return TradingIn(c) ? (o ? TradingIn(c)->WarnPriceOpt.value : TradingIn(c)->WarnPrice.value) : -1.0;
}
int64_t SizeThreshold(QVConfig* c, bool o) { return TradingIn(c) ? (o ? TradingIn(c)->WarnSizeOpt.value : TradingIn(c)->WarnSize.value) : -1; }
int64_t VolumeThreshold(QVConfig* c, bool o) {
  return TradingIn(c) ? (o ? TradingIn(c)->WarnVolumeOpt.value : TradingIn(c)->WarnVolume.value) : -1;
}
int64_t PositionThreshold(QVConfig* c, bool o) {
  return TradingIn(c) ? (o ? TradingIn(c)->WarnMaxPosSizeOpt.value : TradingIn(c)->WarnMaxPosSize.value) : -1;
}
double SpreadThreshold(QVConfig* c, bool o) {
  return TradingIn(c) ? (o ? TradingIn(c)->WarnSpreadOpt.value : TradingIn(c)->WarnSpread.value) : -1.0;
}

}  // namespace

int32_t PriceAwayEnabled(QVConfig* c, bool o) {
  // This early return also protects the next line: without settings the threshold is -1, so
  // TradingIn(c) is not dereferenced when null. The other four Enabled functions rely on the same
  // order.
  if (PriceThreshold(c, o) <= 0) return 0;
  return static_cast<int32_t>(o ? TradingIn(c)->ActionPriceOpt.value : TradingIn(c)->ActionPrice.value);
}
int32_t QuantityEnabled(QVConfig* c, bool o) {
  if (SizeThreshold(c, o) <= 0) return 0;
  return static_cast<int32_t>(o ? TradingIn(c)->ActionSizeOpt.value : TradingIn(c)->ActionSize.value);
}
int32_t VolumeEnabled(QVConfig* c, bool o) {
  if (VolumeThreshold(c, o) <= 0) return 0;
  return static_cast<int32_t>(o ? TradingIn(c)->ActionVolumeOpt.value : TradingIn(c)->ActionVolume.value);
}
int32_t ProjectedPositionEnabled(QVConfig* c, bool o) {
  if (PositionThreshold(c, o) <= 0) return 0;
  return static_cast<int32_t>(o ? TradingIn(c)->ActionMaxPosSizeOpt.value : TradingIn(c)->ActionMaxPosSize.value);
}
int32_t SpreadEnabled(QVConfig* c, bool o) {
  if (SpreadThreshold(c, o) <= 0) return 0;
  return static_cast<int32_t>(o ? TradingIn(c)->ActionSpreadOpt.value : TradingIn(c)->ActionSpread.value);
}

bool IsPriceAwayFromInside(QVConfig* c, bool o, bool isBuy, double price, double bid, double ask, bool isStop, bool isMarket) {
  double t = PriceThreshold(c, o);
  if (isStop || isMarket || t <= 0) return false;
  // A buy is measured from the higher of the two quotes and a sell from the lower, so a crossed
  // quote does not produce a false distance. With a threshold of 0.50 and an ask of 10.00, a buy
  // at 10.60 warns and one at 10.50 does not, as the distance must exceed the threshold.
  if (isBuy) {
    double reference = std::max(bid, ask);
    return price > reference && price - reference > t;
  }
  double reference = std::min(bid, ask);
  return reference > price && reference - price > t;
}

bool IsLargeQuantity(QVConfig* c, bool o, int32_t shares) {
  int64_t t = SizeThreshold(c, o);
  // The limit itself already counts as large: with a threshold of 1000, an order for 1000 shares
  // warns and one for 999 does not.
  return QuantityEnabled(c, o) != 0 && t > 0 && shares >= t;
}

bool IsLowVolume(QVConfig* c, bool o, int64_t volume) {
  int64_t t = VolumeThreshold(c, o);
  return VolumeEnabled(c, o) != 0 && t > 0 && volume < t;
}

int32_t ProjectedPosition(const std::shared_ptr<Position>& position, bool isBuy, int32_t shares) {
  int32_t d = isBuy ? shares : -shares;
  if (!position) return d;
  // Only pending orders on the same side are added. Holding 200 with 100 pending to buy, a buy of
  // 300 projects to 600; with 50 pending to sell, a sell of 300 projects to -150.
  return position->shares + (isBuy ? position->pendingBuyShares : -position->pendingSellShares) + d;
}

bool IsLargeProjectedPosition(QVConfig* c, bool o, const std::shared_ptr<Position>& position, bool isBuy, int32_t shares) {
  int64_t t = PositionThreshold(c, o);
  if (ProjectedPositionEnabled(c, o) == 0 || t <= 0) return false;
  // Without a position the order is the whole exposure, so its size alone is compared.
  if (!position) return shares >= t;
  int64_t after = ProjectedPosition(position, isBuy, shares);
  int64_t before = ProjectedPosition(position, isBuy, 0);
  // An order warns only if it enlarges the exposure in either direction. With a threshold of 500,
  // going from 600 to 400 stays quiet although 600 was over the limit, while going from 300 to 600
  // or from 200 to -700 warns.
  return std::llabs(before) < std::llabs(after) && std::llabs(after) >= t;
}

bool IsWideSpread(QVConfig* c, bool o, bool isBuy, double price, double bid, double ask) {
  double t = SpreadThreshold(c, o);
  if (t <= 0) return false;
  double low = std::min(bid, ask), high = std::max(bid, ask);
  // A wide spread matters only to an order that would trade against the far side. At 10.00 x 10.40
  // with a threshold of 0.25, a buy at 10.40 warns, while a buy at 10.20 would rest inside the
  // spread and does not.
  bool marketable = isBuy ? PriceAtOrAbove(price, high) : PriceAtOrBelow(price, low);
  return marketable && high - low >= t;
}

}  // namespace OrderWarnings

// ---- texts ----------------------------------------------------------------------------------

std::string FormatOrderTypeCaption(double price, std::string_view tags, double secondary, bool isMarket) {
  // The tags are tried from top to bottom and the first match names the type, so the order of the
  // tests is part of the result. "[M][I]" gives "Market On Close" at price 0 and "Limit On Close
  // Imbalance" at 25.10.
  const bool priced = price != 0 || IsNaN(price);
  if (HasBracketTag(tags, "X")) return secondary != 0 ? "Stop Limit" : "Stop";
  if (HasBracketTag(tags, "M")) {
    if (!priced) return "Market On Close";
    return HasBracketTag(tags, "I") ? "Limit On Close Imbalance" : "Limit On Close";
  }
  if (HasBracketTag(tags, "O")) {
    if (!priced) return "Market On Open";
    return HasBracketTag(tags, "I") ? "Limit On Open Imbalance" : "Limit On Open";
  }
  if (HasBracketTag(tags, "P")) return "Primary Peg";
  if (HasBracketTag(tags, "Q")) return "Midpoint Peg";
  if (HasBracketTag(tags, "A")) return "ARCA Peg";
  if (HasBracketTag(tags, "1")) return "Non-Routable";
  if (HasBracketTag(tags, "2")) return "Add Only";
  return isMarket ? "Market Order" : "Limit Order";
}

std::string ConfirmSideName(char side) {
  switch (side) {
    case 'B': return "Buy";
    case 'C': return "Buy To Close";
    case 'S': return "Sell";
    case 'T': return "Sell Short";
    // An unknown side yields an empty text, so the confirmation row is still there but shows no
    // side.
    default: return {};
  }
}

std::string ConfirmPrice(double value) {
  std::string s;
  AppendFixed(s, value, 2, 6);
  return s;
}

std::string ConfirmMoney(double value) { return "$" + AccountLink::FormatGroupedPrice(value); }

// ---- the normal pending order --------------------------------------------------------------------

namespace OrderFactory {

PendingNormalOrder::PendingNormalOrder(PendingTerms terms) : terms_(std::move(terms)) {
  // Without a quote the symbol stays empty, and the position lookups and the confirmation then
  // work with that empty name.
  if (terms_.quote) symbol_ = terms_.quote->symbol;
}

bool PendingNormalOrder::IsStop() const {
  // Both tags need testing because the tag search matches a whole code: "[LX]" is not found when
  // looking for X.
  return HasBracketTag(terms_.orderType, "X") || HasBracketTag(terms_.orderType, "LX");
}

void PendingNormalOrder::SendWithSecondaryPrice(double secondary) {
  terms_.secondaryPrice = secondary;
  Send();
}

void PendingNormalOrder::Send() {
  // The command's entry (unless the command stamped it): command-to-wire starts here.
  if (terms_.createdAt == 0) terms_.createdAt = SteadyNowNanos();
  PendingOrder::Send();
  // One function carries whatever has to be written at sending, chosen from three cases: the full
  // log, held text alone, or only completing the confirmation. It stays empty when none is wanted,
  // and a null pointer is passed on in that case.
  std::function<void()> log;
  // Copied out now because the member is cleared before the log runs; the function it points to
  // must stay alive until SendPending has returned.
  std::function<void()>* first = firstWhenSent_;
  if (logWhenSent_)
    log = [this, first] {
      WriteHeld(first);
      LogSending();
    };
  else if (first && *first)
    log = [this, first] {
      WriteHeld(first);
      if (requirementRow_ || kindsAsked_) GetConfirmation();
    };
  else if (fillWhenSent_ && (requirementRow_ || kindsAsked_))
    log = [this] { GetConfirmation(); };
  // The requests apply to a single send, so they are cleared before the order goes out and a
  // second Send does not repeat them.
  logWhenSent_ = fillWhenSent_ = false;
  firstWhenSent_ = nullptr;
  // log is a local, so the pointer is good only during this call. Whoever runs it early must also
  // empty it, because a function still set afterwards is run by the next line.
  results_ = SendPending(terms_, log ? &log : nullptr);
  if (log) log();  // no placement reached the point of writing them
  for (const auto& [code, order] : results_) {
    // A result can carry a code without an order; callbacks hear only of those that have one.
    if (!order) continue;
    ForEachCallback([&](const std::shared_ptr<PendingCallback>& c) { c->OnOrderSent(order); });
  }
}

const ConfirmationList& PendingNormalOrder::GetConfirmation() {
  GetConfirmationToCheck();
  if (requirementRow_) {
    // The row object is shared with the list, so filling it here changes what the list shows.
    // Dropping the pointer afterwards means the amount is worked out once and later calls return
    // the finished list.
    requirementRow_->value = ConfirmMoney(ShownRequirement(GetBPRequirement()));
    requirementRow_.reset();
  }
  return confirmation_;
}

// The rows' own warnings (GetConfirmationToCheck), from the same terms, quote and position.
std::optional<int32_t> PendingNormalOrder::ConfirmationKinds() {
  // Rows that already exist are the authority; the tests below are the short way for when none
  // have been built. Both ways must use the same tests, so a warning added to the rows belongs
  // here too.
  if (!confirmation_.empty()) return PendingOrder::ConfirmationKinds();
  // Remembered so that Send still builds the confirmation later, since this shortcut leaves no
  // rows behind.
  kindsAsked_ = true;
  const Quote* q = terms_.quote.get();
  const bool isOption = IsOption();
  const bool isBuy = IsBuySide(terms_.side);
  const double bid = q ? q->bid : 0, ask = q ? q->ask : 0;
  std::shared_ptr<Position> position = terms_.account ? terms_.account->FindPosition(symbol_) : nullptr;
  QVConfig* config = UserConfigOf(terms_.account);
  const bool warns =
      OrderWarnings::IsLargeQuantity(config, isOption, terms_.shares) ||
      OrderWarnings::IsLargeProjectedPosition(config, isOption, position, isBuy, terms_.shares) ||
      OrderWarnings::IsWideSpread(config, isOption, isBuy, terms_.price, bid, ask) ||
      (q && OrderWarnings::IsLowVolume(config, isOption, q->volume)) ||
      OrderWarnings::IsPriceAwayFromInside(config, isOption, isBuy, terms_.price, bid, ask, IsStop(), terms_.price == 0);
  return warns ? 1 : 0;
}

const ConfirmationList& PendingNormalOrder::GetConfirmationToCheck() {
  // The rows are built from the terms as they are at the first call and returned unchanged after
  // that.
  if (!confirmation_.empty()) return confirmation_;
  auto details = OrderConfirmerDetails::Make("Confirm Order");
  std::vector<OrderConfirmerDetail> rows;
  rows.reserve(16);
  const Quote* q = terms_.quote.get();
  const bool isOption = IsOption();
  const bool isBuy = IsBuySide(terms_.side);
  const double bid = q ? q->bid : 0, ask = q ? q->ask : 0;
  const bool isStop = IsStop();
  const bool isMarket = terms_.price == 0;
  const std::string& tags = terms_.orderType;
  // In this combination price is the limit and secondaryPrice the stop. With "[X]", price 20 and
  // secondary 19.5, the "Limit" row shows 20 and the "Stop" row 19.5; with secondary 0 there is no
  // "Limit" row and "Stop" shows 20.
  const bool stopWithLimit =
      (HasBracketTag(tags, "X") && terms_.secondaryPrice != 0) || HasBracketTag(tags, "LX");

  rows.emplace_back("NCF", "labels");
  rows.emplace_back("Side", ConfirmSideName(terms_.side));
  if (isOption) {
    std::shared_ptr<const SymData> data = q ? q->symData : nullptr;
    const OptionInfo* option = data ? data->option.get() : nullptr;
    std::string terms = terms_.closing ? "CLOSE " : "OPEN ";
    // The name comes from the best source present: the underlier's own data, then the symbol
    // stored with the option, then what the symbol data offers itself. Without any data it stays
    // empty.
    std::string underlier;
    if (data && data->underlier)
      underlier = data->underlier->symbol;
    else if (option && !option->underlierSymbol.empty())
      underlier = option->underlierSymbol;
    else if (data)
      underlier = data->UnderlierOrSelf();
    terms += underlier + " ";
    terms += (option ? FormatExpiryDate(option->expiry) : std::string()) + " ";
    terms += ConfigDouble(option ? option->strike : 0);
    terms += data && data->GetOptionSide() == 'P' ? " PUT " : " CALL ";
    // kNoMark marks a missing price and would print as a misleading number, so it is shown as 0.
    terms += "UPRICE: " + ConfigDouble(data && data->underlyingMark != SymData::kNoMark ? data->underlyingMark : 0);
    rows.emplace_back("Terms", terms);
  }
  rows.emplace_back("Market", SaleConditions::IsRegular(tags) ? GetMarketAlias(terms_.route) : terms_.route);
  std::string quantity = Decimal(terms_.shares);
  if (terms_.visibleShares > 0 && terms_.visibleShares < terms_.shares)
    quantity += " (" + Decimal(terms_.visibleShares) + " Visible)";
  QVConfig* config = UserConfigOf(terms_.account);
  rows.emplace_back("Quantity", quantity, OrderWarnings::IsLargeQuantity(config, isOption, terms_.shares));
  std::shared_ptr<Position> position = terms_.account ? terms_.account->FindPosition(symbol_) : nullptr;
  // This row appears only when it warns, unlike the quantity row, which is always shown and merely
  // flagged.
  if (OrderWarnings::IsLargeProjectedPosition(config, isOption, position, isBuy, terms_.shares))
    rows.emplace_back(
        "Projected Position", Decimal(OrderWarnings::ProjectedPosition(position, isBuy, terms_.shares)), true);
  rows.emplace_back("Symbol", symbol_);
  rows.emplace_back("Company Name", q ? q->l1Text : std::string());
  rows.emplace_back("Type", FormatOrderTypeCaption(terms_.price, tags, terms_.secondaryPrice, isMarket));
  if (stopWithLimit) rows.emplace_back("Limit", ConfirmPrice(terms_.price));
  rows.emplace_back(
      "(Inside BidxAsk) Spread",
      "(" + ConfirmPrice(bid) + " x " + ConfirmPrice(ask) + ") " + ConfirmPrice(ask - bid),
      OrderWarnings::IsWideSpread(config, isOption, isBuy, terms_.price, bid, ask));
  // Volume is judged only with a quote, as a missing quote would otherwise pass for a volume of 0
  // and warn.
  if (q && OrderWarnings::IsLowVolume(config, isOption, q->volume))
    rows.emplace_back("Volume", Decimal(q->volume), true);
  std::string priceText = isMarket ? "Market" : ConfirmPrice(stopWithLimit ? terms_.secondaryPrice : terms_.price);
  rows.emplace_back(
      isStop ? "Stop" : "Price", priceText,
      OrderWarnings::IsPriceAwayFromInside(config, isOption, isBuy, terms_.price, bid, ask, isStop, isMarket));
  rows.emplace_back("Time In Force", TimeInForceText(terms_.timeInForce));
  rows.emplace_back("BP Requirement", std::string());  // warns of nothing: its amount when asked
  details->rows = SharedRows(std::move(rows));
  // Takes the last row, so "BP Requirement" must stay the final row added; a row placed after it
  // would receive the amount instead.
  requirementRow_ = details->rows.back();
  confirmation_.push_back(std::move(details));
  return confirmation_;
}

std::vector<std::string> PendingNormalOrder::GetDetailLines() {
  const PendingTerms& t = terms_;
  std::vector<std::string> lines(1);
  std::string& line = lines.front();
  line.reserve(128 + symbol_.size() + t.route.size() + t.orderType.size());
  line += " Symbol:";
  line += symbol_;
  line += " Market:";
  line += t.route;
  line += " Price:";
  line += TwoDecimalText(t.price);
  line += " Shares:";
  AppendDecimal(line, t.shares);
  line += " BST:";
  line += t.side;
  line += " Timeout:";
  AppendDecimal(line, t.timeInForce);
  line += " Display:";
  line += t.displayFlag;
  line += " VisSh:";
  AppendDecimal(line, t.visibleShares);
  line += " Type:";
  line += t.orderType;
  line += " 2ndPrice:";
  line += TwoDecimalText(t.secondaryPrice);
  return lines;
}

std::pair<double, double> PendingNormalOrder::ReferenceAndOrderPrice(bool fallbackOnZero) const {
  const Quote* q = terms_.quote.get();
  const bool isBuy = IsBuySide(terms_.side);
  double reference = 0, orderPrice = 0;
  if (IsOption()) {
    double bid = q ? q->bid : 0, ask = q ? q->ask : 0;
    // The caller decides whether 0 and kNoMark count as no price. NaN counts as missing either
    // way.
    auto missing = [&](double v) { return IsNaN(v) || (fallbackOnZero && (v == 0 || v == SymData::kNoMark)); };
    reference = bid;
    orderPrice = isBuy ? ask : bid;
    // Both values take the same substitute, the first stored price unless that is NaN, then the
    // second. Without a quote there is nothing to fall back on and the values stay as they are.
    if (missing(orderPrice) && q) {
      double fallback = !IsNaN(q->fallbackPrices[0]) ? q->fallbackPrices[0] : q->fallbackPrices[1];
      reference = orderPrice = fallback;
    }
  } else {
    // Anything but an option is measured at the bid, except a buy, which uses its own price or the
    // ask when it has none. A buy at 10.20 against 10.00 x 10.10 gives 10.00 and 10.20.
    reference = q ? q->bid : 0;
    if (isBuy)
      orderPrice = terms_.price < kPriceTolerance ? (q ? q->ask : 0) : terms_.price;
    else
      orderPrice = q ? q->bid : 0;
  }
  return {reference, orderPrice};
}

BPAmount PendingNormalOrder::GetBPRequirement() {
  auto [reference, orderPrice] = ReferenceAndOrderPrice(false);
  // A stop is valued at its own price instead of the current quote. For an option bought on a stop
  // at 1.50 with 1.40 x 2.00 quoted, the highest of the three values is then 1.50 and not 2.00.
  if (IsStop() && terms_.price != 0) orderPrice = terms_.price;
  double price = std::max({reference, orderPrice, terms_.price});
  return GetBPRequirementFor(terms_.account, terms_.quote ? terms_.quote->symData : nullptr,
                             IsBuySide(terms_.side), terms_.shares, price, IsStop());
}

std::shared_ptr<OrderDesc> PendingNormalOrder::MakeOrderDesc() {
  // Unlike the requirement above, this asks for the fallback on 0 as well, so an option without a
  // live quote still gets a price where one is stored.
  auto [reference, orderPrice] = ReferenceAndOrderPrice(true);
  double price = IsStop() ? (terms_.price != 0 ? terms_.price : orderPrice) : std::max(reference, orderPrice);
  return OrderDesc::Make(terms_.account, terms_.quote ? terms_.quote->symData : nullptr, terms_.side, terms_.shares,
                         price, IsStop() ? 'X' : 0, static_cast<int64_t>(terms_.secondaryPrice));
}

std::shared_ptr<PendingNormalOrder> MakePendingOrder(PendingTerms terms) {
  // Cleared on every order made here, whatever the caller had put in the terms.
  terms.closing = 0;
  // All the conditions must hold for the route to change: ISLD with 1000 shares, 200 of them
  // visible, display flag 'Y' and a blank short confirmation becomes INCA, while the same order
  // with 1000 visible keeps its route.
  if ((terms.route == "ISLD" || terms.route == "NSDQ") && terms.visibleShares > 0 &&
      terms.visibleShares < terms.shares && terms.displayFlag == 'Y' && terms.shortConfirmation == ' ')
    terms.route = "INCA";
  return std::make_shared<PendingNormalOrder>(std::move(terms));
}

std::shared_ptr<PendingNormalOrder> MakePendingOrder(const std::shared_ptr<Quote>& quote, Account* account,
                                                     std::string route, double price, int32_t shares, char side,
                                                     int32_t timeInForce, char displayFlag, int32_t visibleShares,
                                                     std::string orderType, double secondaryPrice,
                                                     char shortConfirmation, std::string shortComment,
                                                     double awayValue, std::string text1, std::string text2) {
  // Only gathers the arguments; handing them to the other overload keeps its route rule and its
  // reset of closing in one place.
  PendingTerms t;
  t.quote = quote;
  t.account = account;
  t.route = std::move(route);
  t.price = price;
  t.shares = shares;
  t.side = side;
  t.timeInForce = timeInForce;
  t.displayFlag = displayFlag;
  t.visibleShares = visibleShares;
  t.orderType = std::move(orderType);
  t.secondaryPrice = secondaryPrice;
  t.shortConfirmation = shortConfirmation;
  t.shortComment = std::move(shortComment);
  t.awayValue = awayValue;
  t.text1 = std::move(text1);
  t.text2 = std::move(text2);
  return MakePendingOrder(std::move(t));
}

double VenuePrice(QVConfig* config, const Quote& quote, const std::string& route, char side) {
  if (route.empty()) return 0;
  // The venue level is looked up only when the settings flag the route; without settings the flag
  // is false and the result is 0.
  auto [size, flag] = ReadTrading(config, [&](const QVConfigTrading& t) { return t.GetVenueReserve(route); },
                                  std::pair<uint32_t, bool>{0, false});
  (void)size;
  if (!flag) return 0;
  std::optional<double> entry =
      OrderRoadSettings::Instance().venueLevel(quote, RouteBookName(quote.Host(), route), IsBuySide(side));
  // 0 is the answer for "no price", given both when the venue has no level and when its level is
  // above 9998.
  return entry && *entry <= 9998 ? *entry : 0;
}

SendResults SendPending(const PendingTerms& t, std::function<void()>* sendingLog) {
  // Without an account there is nobody to send through, so the result is empty and the logging
  // function is left for the caller to run.
  if (!t.account) return {};
  Account& account = *t.account;
  const Quote* q = t.quote.get();
  OrderRequest r;
  r.link = account.currentLink;
  r.symbol = q ? q->symbol : std::string();
  r.route = t.route;
  r.price = std::max(0.0, t.price);
  // The quote is copied into the request as it stands at this moment, and both sides are 0 when
  // there is no quote.
  r.bid = r.bidLimit = q ? q->bid : 0;
  r.ask = r.askLimit = q ? q->ask : 0;
  r.referencePrice = q ? VenuePrice(UserConfigOf(t.account), *q, t.route, t.side) : 0;
  r.shares = t.shares;
  r.side = t.side;
  r.timeInForce = t.timeInForce;
  r.displayFlag = t.displayFlag;
  r.quote = t.quote;
  r.symData = q ? q->symData : nullptr;
  r.displaySize = t.visibleShares;
  r.stopPrice = t.secondaryPrice;
  r.tags = t.orderType;
  r.shortConfirmation = t.shortConfirmation;
  r.shortComment = t.shortComment;
  r.awayValue = t.awayValue;
  r.text1 = t.text1;
  r.text2 = t.text2;
  r.closing = t.closing;
  // Carries the time stamped when Send began, so it covers the work done before this point as
  // well.
  r.createdAt = t.createdAt;
  r.sendingLog = sendingLog;
  return account.SendOrder(r);
}

BPAmount GetBPRequirementFor(Account* account, const std::shared_ptr<const SymData>& symData, bool isBuy,
                             int32_t shares, double price, bool isStop) {
  if (!account) return {};
  // With missing or invalid symbol data nothing can be calculated, so each amount is set to
  // kUnboundedRequirement rather than to a 0 that would look affordable. The missing account above
  // is different and gives default amounts.
  if (!symData || !symData->valid) {
    BPAmount unbounded;
    unbounded[0] = unbounded[1] = unbounded[2] = kUnboundedRequirement;
    return unbounded;
  }
  std::vector<std::shared_ptr<OrderDesc>> descs{
      OrderDesc::Make(account, symData, isBuy ? 'B' : 'S', shares, price, isStop ? 'X' : 0, 0)};
  BPAmount projected, needed;
  // Only the amounts in needed are of interest: projected is discarded and the return value is not
  // looked at, so this gives a figure and not a decision.
  account->CanPlaceOrders(descs, projected, needed);
  needed.valid = 1;
  return needed;
}

double ShownRequirement(const BPAmount& need) {
  const double sum = need[0] + need[1];
  // A sum that is infinite or NaN is shown as 0, so the confirmation row gets an ordinary amount.
  // This is for display only; the amounts themselves are not changed.
  return std::isfinite(sum) ? sum : 0;
}

}  // namespace OrderFactory

}  // namespace nbaccounts
