/*
 * Builds orders from their arguments, tells attached callbacks about events, and works out fees,
 * net profit and loss, log text and market names. Both ways of making an order go through
 * CopyCommon and then differ: the constructor works out the short side and rewrites some market
 * codes, while InitNew takes over legs and leg fills. The money figures are computed on demand
 * from the share counts and amounts held in OrderStatus, with rates passed in by the caller.
 * NotifyCallbacks needs an order already owned by a shared_ptr.
 */
#include "Business/orders/Order.h"

#include <cmath>
#include <cstdio>

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/OrderSettings.h"
#include "Business/orders/SymData.h"
#include "platform/core/Clock.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeInForce.h"
#include "runtime/TimeZoneInfo.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::BuildMessage;

using nbrt::AppendFixed;
using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbrt::kTifGoodTillCanceled;

using nbmarketdata::GlobalQuoteData;

namespace nborders {

namespace {

// Indexed by the value of cancel_type, so the entries must stay in the enum's order: value 13,
// tif, gives "tif". A new reason has to be added at the same place in both.
const char* const kCancelTypeNames[] = {
    "uninitiated", "canceled_partial", "option_command", "coe_modify", "super_smart", "smart", "general", "loe",
    "coe", "option_l2", "option_l2_showown", "equity_l2", "equity_l2_showown", "tif", "bp_check",
    "cancel_crossed", "repeat", "extension", "extension_all", "extension_position", "update_ssm",
    "sendorder_ssm", "complex_sendorder_ssm", "order_window", "order_row_inc", "requirements_window", "chart",
    "chart_inc", "external_link", "terminate", "cancel_on_zero_pos", "trading_monitor_position_value",
    "trading_monitor_underlier_value_check", "trading_monitor_order_value", "trading_monitor_global_level",
    "trading_monitor_symbol_type", "trading_monitor_symbol", "trading_monitor_underlier",
    "trading_mointor_option", "trading_monitor_master_global_level", "trading_monitor_master_symbol_level",
    "trading_monitor_master_underlier_level", "trading_monitor_master_option_level"};
constexpr int32_t kCancelTypeCount = sizeof kCancelTypeNames / sizeof kCancelTypeNames[0];

std::string Price(double v) {
  std::string s;
  AppendFixed(s, v, 2, 8);
  return s;
}

// Sets what simple and complex orders share. It leaves isClose, isShortSide, replyTime and
// projectedPosition to the callers, which treat them differently.
void CopyCommon(Order& o, const OrderArgs& a) {
  o.symbol = a.symbol;
  o.orderType = a.orderType;
  o.market = a.market;
  o.contra = a.contra;
  o.route = a.route;
  // Keeps the contra as asked for, since the constructor may afterwards change contra from "0000"
  // to "SORT".
  o.requestedContra = a.contra;
  o.symData = a.symData;
  o.price = a.price;
  o.secondaryPrice = a.secondaryPrice;
  o.bpPrice = a.bpPrice;
  o.account = a.account;
  o.shares = a.shares;
  o.displaySize = a.displaySize;
  o.orderId = a.orderId;
  o.timeInForce = a.timeInForce;
  o.side = a.side;
  o.displayFlag = a.displayFlag;
  o.isMarket = a.isMarket;
  o.isTest = IsTestSymbol(a.symbol);
  o.enterTime = a.enterTime;
  // Nothing is executed or canceled yet, so the whole quantity starts out active.
  o.activeShares = a.shares;
  o.carriedText1 = a.carriedText1;
  o.carriedText2 = a.carriedText2;
  o.key = a.key;
  o.isHiddenLeg = a.isHiddenLeg;
  o.isHistorical = a.isHistorical;
  o.statusCode = a.statusCode;
  o.isSoes = a.market == "SOES";
  o.requestValues = a.requestValues;
  // The expiry is dropped for kTifGoodTillCanceled and larger values. A time in force of 0 becomes
  // 1 second, 30 stays 30; timeInForce itself keeps the value given.
  if (a.hasExpiry && a.timeInForce < kTifGoodTillCanceled) {
    o.expirySeconds = a.timeInForce ? a.timeInForce : 1;
    o.hasExpiry = true;
  }
}

}  // namespace

const char* CancelTypeName(int32_t type) {
  if (type < 0 || type >= kCancelTypeCount) return "invalid_cancel_type";
  return kCancelTypeNames[type];
}

Order::Order(const OrderArgs& a) {
  CopyCommon(*this, a);
  isClose = a.isClose;
  // True for a buy that closes and for a sale that opens. A buy with isClose 0 compares true with
  // true and gives false; with isClose 1 it compares true with false and gives true.
  isShortSide = IsBuySide(side) != (isClose == 0);
  projectedPosition = a.projectedPosition;
  replyTime = a.isHistorical && a.statusCode == 0 ? a.replyTime : 0;
  // These rewrites come after CopyCommon, so isSoes and requestedContra reflect the codes as they
  // were passed in.
  if (market == "INET") market = "INCA";
  if (contra == "0000") contra = "SORT";
  if (market == "0000") market = "SNET";
}

// The default constructor is private, which rules out make_shared here. isClose is set to 1
// whatever the arguments say, and market and contra keep their codes.
std::shared_ptr<Order> Order::InitNew(const OrderArgs& a) {
  std::shared_ptr<Order> o(new Order());
  CopyCommon(*o, a);
  o->legs = a.legs;
  o->legFills = a.legFills;
  o->isClose = 1;
  o->isShortSide = false;
  o->replyTime = a.isHistorical ? a.replyTime : 0;
  return o;
}

std::string Order::ToString() const {
  std::string s = "KEY:" + std::to_string(key);
  s += " ENTERTIME:" + FormatOrderTime(enterTime, OrderTimeForm::kFull);
  s += "   " + symbol;
  s += " SHARES:" + std::to_string(shares) + " PRICE" + Price(price);
  s += " EXECUTEDSHARES:" + std::to_string(executedShares) + " ACTIVESHARES:" + std::to_string(activeShares);
  // Without executions the order's own price stands in, which also avoids dividing by zero. The
  // absolute value keeps the average positive when the executed amounts are negative.
  double average = executedShares ? std::abs(executedAmount[0] + executedAmount[1]) / executedShares : price;
  s += " AVERAGEPRICE:" + Price(average);
  s += " SIDE:";
  // A zero side is skipped, as it would put a NUL character into the text.
  if (side) s += side;
  s += " MARKET:" + market + " CONTRA:" + contra;
  s += " CLOSEDPL:" + closedPL.ToString();
  s += isHistorical ? " HISTORICAL" : " NOT historical";
  s += " CANCELEDSHARES:" + std::to_string(canceledShares);
  s += " REJECTEDSHARES:" + std::to_string(rejectedShares);
  s += " KILLEDSHARES:" + std::to_string(killedShares);
  if (cancelTime) s += " CANCELTIME:" + FormatOrderTime(cancelTime, OrderTimeForm::kFull);
  return s;
}

std::shared_ptr<const SymData> Order::GetUnderlierData() const { return SymData::GetUnderlier(symData); }

void Order::NotifyCallbacks(const std::function<bool(OrderCallback&, const std::shared_ptr<Order>&)>& fn) {
  // Holds the order for the whole walk, even if a callback lets go of the last other reference.
  std::shared_ptr<Order> self = shared_from_this();
  std::vector<std::shared_ptr<OrderCallback>> kept;
  // A callback may add callbacks while it runs: walk a copy, keep those added meanwhile.
  std::vector<std::shared_ptr<OrderCallback>> current = std::move(callbacks);
  callbacks.clear();
  for (auto& c : current)
    if (fn(*c, self)) kept.push_back(c);
  // Callbacks added during the walk go behind the kept ones and first hear of the next event.
  for (auto& added : callbacks) kept.push_back(std::move(added));
  callbacks = std::move(kept);
}

void Order::SetSSMReplaceQuantity(int32_t closeQuantity, int32_t openQuantity, cancel_type type) {
  ssmCloseQuantity = closeQuantity;
  ssmOpenQuantity = openQuantity;
  // Two zero quantities on an order with a held request amount to a cancel request. The reason is
  // stored first so that callbacks can read it, and they all get the same time.
  if (heldRequest && closeQuantity == 0 && openQuantity == 0) {
    cancelType = type;
    int64_t now = plat::UtcNowTicks();
    NotifyCallbacks([now](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnCancelRequested(o, now); });
  }
}

// Share rates count per 1000 shares, contract rates per contract. Added liquidity is subtracted,
// so the result can be negative: 500 removed shares at a rate of 2 add 1, 1000 added shares at 2
// take off 2.
BPAmount Order::GetFees(const FeeRates& r) const {
  double fee = r.plRemoveRate * removedShares / 1000 + r.plBaseRate * executedEquityShares / 1000 -
               r.plAddRate * addedShares / 1000 + r.plBaseRateOpt * executedOptionContracts +
               r.plRemoveRateOpt * removedContracts - r.plAddRateOpt * addedContracts;
  BPAmount a;
  a.Set(BPAmount::kEquity, fee);
  return a;
}

BPAmount Order::GetClosedPLNet(const OrderPnL& pnl) const {
  const BPAmount& closed = pnl.secondMode ? closedPL2 : closedPL;
  // An order that closed no profit or loss reports an empty amount, without its fees.
  if (closed[0] + closed[1] == 0) return BPAmount{};
  BPAmount fees = GetFees(pnl.feeRates);
  BPAmount r;
  r[0] = closed[0] - fees[0];
  r[1] = closed[1] - fees[1];
  r[3] = closed[3] - fees[3];
  // Derived from the net figures, so it must follow both: with r[0] 48 and r[3] 10 it is 38.
  r[2] = r[0] - r[3];
  r.valid = closed.valid;
  return r;
}

BPAmount Order::GetPositionPLAtFill(const OrderPnL& pnl) const {
  return pnl.secondMode ? positionPL2AtFill : positionPLAtFill;
}

std::string GetMarketAlias(const std::string& code) {
  auto map = OrderSettings::Instance().smartMarketTranslation();
  auto it = map.find(code);
  return it == map.end() ? code : it->second;
}

// Searches by value; when several codes share a display text, the first in map order wins, so code
// to alias and back need not return the same code.
std::string GetMarketFromAlias(const std::string& text) {
  for (const auto& [code, alias] : OrderSettings::Instance().smartMarketTranslation())
    if (alias == text) return code;
  return text;
}

bool IsNonEcnRoute(nbmarketdata::MarketDataHost& host, std::string_view code) {
  if (code.empty() || code.size() > 4) return false;
  if (code == "SOES" || code == "NBPD" || code == "SORT") return false;
  // A market maker's id, not a destination of the quote data: its direct books, the names the
  // book shows them under ("NSDQ" for "ISLD") and the markets and ECNs of its code tables,
  // which the montage and the ticket offer as routes. Without any (no quote link yet) a market
  // maker cannot be told from a market: the route stands.
  std::shared_ptr<const GlobalQuoteData> global = host.Quotes().QuoteData();
  if (!global || (global->directBookNames.empty() && global->marketNames.empty())) return false;
  const std::string name(code);
  return !global->directBookNames.count(name) && !global->listedNameByAlias.count(name) &&
         !global->marketNames.count(name);
}

std::string FormatOrderTime(int64_t ticks, OrderTimeForm form) {
  const DateTimeParts t = DateTimeParts::FromUtc(ticks, MarketTimeZone());
  // 10,000 ticks make a millisecond and the rest is cut off, not rounded: 1,259,999 ticks show as
  // .125.
  const int h = t.time.hours, m = t.time.minutes, sec = t.time.seconds, milli = t.time.ticks / 10'000;
  char buf[64];
  switch (form) {
    case OrderTimeForm::kFull:
      std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d.%03d", int{t.year}, int{t.month}, int{t.day}, h,
                    m, sec, milli);
      break;
    case OrderTimeForm::kTime:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, sec);
      break;
    case OrderTimeForm::kTimeMs:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", h, m, sec, milli);
      break;
  }
  return buf;
}

}  // namespace nborders

namespace nbaccounts::AccountMessages {
NBPtr::buffer_ptr MakeOrderSnapshot(const nborders::Order& order) {
  // The cast picks the OrderStatus part alone, so the snapshot carries neither the terms with
  // their account pointer nor the callbacks.
  return NBPtr::buffer_ptr::Adopt(BuildMessage<OrderSnapshot>(static_cast<const nborders::OrderStatus&>(order)));
}
}  // namespace nbaccounts::AccountMessages

