// Sending orders from an account: short sale management ahead of placement, the route
// mapping, the account's cancels (single, for replace, repeated, timed), the short-sale queue
// refresh, the look-ups and list helpers, and the what-if executions of mock trading.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountIntake.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/OrderAllocation.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "net/InternalMessages.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "platform/core/Clock.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::BPCount;
using nborders::CancelTypeName;
using nborders::Execution;
using nborders::Order;
using nborders::OrderCallback;
using nborders::SymData;
using nborders::cancel_type;
using nborders::canceled_partial;
using nborders::complex_sendorder_ssm;
using nborders::sendorder_ssm;
using nborders::tif;
using nborders::uninitiated;
using nborders::update_ssm;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbnet::MakeMessage;

using nbrt::InCommaList;
using nbrt::kPriceTolerance;

using nbmarketdata::Quote;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {

// Monotonic, so differences between two readings hold even when the system clock is set; the value
// is no time of day.
int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A stop on any of these tags makes SendOrder plan the order with the opposite side's working
// orders.
bool IsStopTags(const std::string& tags) {
  return HasOrderTag(tags, "X") || HasOrderTag(tags, "LX") || HasOrderTag(tags, "TRX");
}

// Pads to at least two digits: 5 gives "05", while 100 stays "100".
std::string TwoDigits(int64_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

}  // namespace

// ---- sending ----------------------------------------------------------------------------

SendResults Account::SendOrder(const OrderRequest& in) {
  // Ends in one of three ways: refused, placed whole, or split into a closing and an opening part.
  // The results hold one entry per refusal or placement attempt, so a split sell can return two,
  // and a code other than zero may stand beside a part that was placed.
  OrderRoadSettings& S = OrderRoadSettings::Instance();
  OrderRequest r = in;
  // A stamp the caller already set is kept, so time spent before this call still counts.
  if (r.createdAt == 0) r.createdAt = SteadyNanos();  // command to wire starts here
  const bool hasD = HasOrderTag(r.tags, "D");
  const bool hasBang = HasOrderTag(r.tags, "!");
  const bool isStop = IsStopTags(r.tags);
  const bool ssm = S.shortSaleManagement();
  const bool option = !r.symbol.empty() && r.symbol[0] == '!';
  const bool buy = IsBuyLikeSide(r.side);

  std::shared_ptr<Position> position = FindPosition(r.symbol);
  // L is signed, negative when short, while both pending counts are taken as positive amounts. P
  // is where the position would stand if this order and the pending ones on its side all filled:
  // long 100 with 50 pending to sell, a sell of 80 gives 100 - 50 - 80 = -30.
  const int32_t L = position ? position->shares : 0;
  const int32_t PB = position ? position->pendingBuyShares : 0;
  const int32_t PS = position ? position->pendingSellShares : 0;
  const int32_t Q = r.shares;
  const int32_t P = buy ? L + PB + Q : L - PS - Q;
  // These tags keep a conflicting order from being split, but they do not lift the refusals below.
  bool direct = hasD || !ssm || hasBang;
  int32_t closing = r.closing;
  char side = r.side;
  std::string refusal;

  if (ssm) {
    // A conflict means that the order, or what is pending against it, could carry the position
    // through zero. Short 100 with nothing pending, a buy of 150 gives P = 50 and conflicts; a buy
    // of 80 gives P = -20 and does not. From flat or long, a buy conflicts when pending sells
    // exceed the shares held.
    const bool conflict = buy ? (L < 0 ? P > 0 : L < PS) : (L <= 0 ? L + PB > 0 : P < 0);
    if (!conflict) {
      // Without a conflict the order wholly closes or wholly opens, so the caller's side and
      // closing flag are replaced by what the position implies, even for an order tagged D or !.
      if (buy) {
        side = 'B';
        closing = L < 0 ? 1 : 0;
      } else if (L <= 0) {
        // A stock sale from a flat or short position goes out as 'T'; options have no separate
        // short side and use 'S'.
        side = option ? 'S' : 'T';
        closing = 0;
      } else {
        side = 'S';
        closing = 1;
      }
      direct = true;
    } else if (position && !position->activeComplexOrders.empty()) {
      // While multi-leg orders work on the symbol, a conflicting order is not split: the matching
      // case below fills in the refusal, which is acted on after the account and link checks.
      direct = true;
      const std::string noun = option ? "Contracts" : "Shares";
      const std::string head = r.symbol + " " + std::to_string(L) + " position, ";
      if (buy && L < 0) {
        closing = 1;
        if (P >= 1)
          refusal = "SSM Insufficient " + noun + " to Buy: " + head + std::to_string(PB) + " pending buy, " +
                    std::to_string(Q) + " shares requested";
      } else if (buy) {
        closing = 0;
        if (L < PS)
          refusal = "SSM Sell Orders Pending: " + head + std::to_string(PS) + " pending sell, " + std::to_string(Q) +
                    " buy-shares requested";
      } else if (L <= 0) {
        closing = 0;
        if (!option) side = 'T';
        if (L + PB > 0)
          refusal = "SSM Buy Orders Pending: " + head + std::to_string(PB) + " pending buy, " + std::to_string(Q) +
                    " sell-shares requested";
      } else {
        closing = 1;
        if (!option) side = 'S';
        if (P < 0)
          refusal = "SSM Insufficient " + noun + " to Sell: " + head + std::to_string(PS) + " pending sell, " +
                    std::to_string(Q) + " shares requested";
      }
    }
  }

  SendResults results;
  // Captures by reference, so the refusal carries the side as rewritten above, and the entry added
  // to results has a null order.
  auto refuseHere = [&](int32_t code, const std::string& codeText, const std::string& message) {
    WriteSendingLog(r);
    RefuseOrder(code, codeText, message, r, r.route, side);
    results.emplace_back(code, nullptr);
    return results;
  };
  // P already counts pending sells, so a sale within the shares held is still refused when earlier
  // sells have used them up. Options are exempt.
  if (!buy && !shortAllowed && P < 0 && !option)
    return refuseHere(OrderError::INSUFFICIENT_SHARES, "OrderError::INSUFFICIENT_SHARES",
                      "Short orders not allowed in " + tradingTypeName + " accounts");
  if (!r.link || r.link->account != this)
    return refuseHere(OrderError::INVALID_LINK, "OrderError::INVALID_LINK", "Invalid Link");
  if (!refusal.empty()) return refuseHere(OrderError::INSUFFICIENT_SHARES, "OrderError::INSUFFICIENT_SHARES", refusal);

  // Each part is a fresh copy of the request with its own side, size, closing flag and projected
  // position. The code is recorded on failure too, and a failed part does not stop the next.
  auto place = [&](char partSide, int32_t shares, int32_t partClosing, int32_t projected, NBPtr::buffer_ptr* holder) {
    OrderRequest part = r;
    part.side = partSide;
    part.shares = shares;
    part.closing = partClosing;
    part.projectedPosition = projected;
    part.messageOut = holder;
    std::shared_ptr<Order> order;
    int32_t code = PlaceOrder(part, order);
    results.emplace_back(code, order);
  };

  if (direct) {
    place(side, Q, closing, P, r.messageOut);
    // Looked up again because the symbol may have had no position when the method began.
    if (std::shared_ptr<Position> p = FindPosition(r.symbol)) RequestShortSaleRefresh(p);
    return results;
  }

  // Split into a closing and an opening part as the position plans it.
  size_t capacity = 1 + (position ? position->activeOrders.size() + position->activeComplexOrders.size() : 0);
  // The plan covers one side of the symbol's working orders, and a stop is planned with the other
  // side: a buy stop has buy != isStop false, and so goes with the sells. Capacity leaves room for
  // this request beside the working orders.
  ComplexOrderDiff diff(this, buy != isStop, r.symbol, capacity);
  int32_t C = 0, O = Q, B = 0;
  int32_t Pc = 0, Po = 0;
  if (position) {
    // An LX order enters the plan at its stop price; others enter at their limit price.
    double legPrice = HasOrderTag(r.tags, "LX") ? r.stopPrice : r.price;
    diff.AddLeg(DiffLeg(r.symbol, legPrice, Q, r.side, r.tags));
    position->CollectComplexLegs(diff, 0);
    for (const DiffLeg& leg : diff.legs) {
      // Legs of working orders carry their order; the one without is the request added above, and
      // its split is the one wanted.
      if (leg.order) continue;
      C = leg.closeShares;
      O = leg.openShares;
      B = leg.positionBefore;
      break;
    }
    // Pc is the position after the closing part, Po after both. A sell with B = 100, C = 100 and O
    // = 50 gives Pc = 0 and Po = -50.
    const int32_t d = buy ? 1 : -1;
    Pc = C * d + B;
    Po = Pc + O * d;
  }
  // Decided before either part is placed, so the refusal leaves nothing half sent.
  if (option && C > 0 && O > 0)
    return refuseHere(OrderError::NO_SIMUL_OPEN_CLOSE, "OrderError::NO_SIMUL_OPEN_CLOSE",
                      "Option Positions Must Be Closed Before New Opening Contracts");
  // A stock buy has the same side letter whether it covers or opens, so both parts travel as one
  // order, marked closing and projected to the final position.
  if (!option && buy) {
    if (C + O > 0) place('B', C + O, 1, Po, r.messageOut);
  } else {
    // A stock sale needs two orders, 'S' for the shares held and 'T' for the rest. They fill
    // separate message holders, so the second does not overwrite the first.
    if (C > 0) place(option && buy ? 'B' : 'S', C, 1, Pc, r.messageOut);
    if (O >= 1) place(option && buy ? 'B' : 'T', O, 0, Po, r.messageOut2);
  }
  // Counts just the parts that were accepted; when none was, the plan is not reported and the
  // working orders are left as they stand.
  int32_t placed = 0;
  for (const auto& [code, order] : results)
    if (code == 0 && order) placed += order->shares;
  if (placed > 0) diff.Report(sendorder_ssm);
  return results;
}

// Returns the market to send to and the contra that goes with it. The order of tests is the rule:
// good-till-cancel beats the route, AWAY beats the tags, and the peg and routing tags return
// before any venue is looked at. INET-Smart with an M tag, for instance, comes out as INET with
// contra SMRT.
std::pair<std::string, std::string> Account::MapMarketAndContra(const std::string& symbol, const std::string& route,
                                                                double price, const Quote* quote, double bid,
                                                                double ask, bool nyseListed,
                                                                const std::string& exchange, char side,
                                                                const std::string& tags, bool goodTillCancel) {
  OrderRoadSettings& S = OrderRoadSettings::Instance();
  const bool option = !symbol.empty() && symbol[0] == '!';
  std::string M = route.empty() ? "SNET" : route;
  std::string C;
  // The configured market serves as both halves; the requested route plays no part.
  if (goodTillCancel) {
    M = option ? S.gtcOrderMarketOptions() : S.gtcOrderMarket();
    return {M, M};
  }
  if (M == "AWAY") return {M, "AWAY"};
  // Tags are case-sensitive: q and Q lead to different destinations.
  if (HasOrderTag(tags, "P")) return M == "NSDQ" ? std::pair<std::string, std::string>{"INCA", "PEGP"}
                                                 : std::pair<std::string, std::string>{M, M};
  if (HasOrderTag(tags, "q")) return {"NYSE", "BBQ2"};
  if (HasOrderTag(tags, "d")) return {"NYSE", "BBJJ"};
  if (HasOrderTag(tags, "Q")) return M == "NSDQ" ? std::pair<std::string, std::string>{"INCA", "PEGM"}
                                                 : std::pair<std::string, std::string>{M, M};
  if (HasOrderTag(tags, "*")) {
    // The contra is the text between the first two dots after the tag: "[*]a.VENU.b" gives VENU.
    // With one dot it runs to the end of the tags; with none it stays empty.
    size_t at = tags.find("[*]");
    std::string rest = tags.substr(at + 3);
    size_t dot = rest.find('.');
    if (dot != std::string::npos) {
      size_t next = rest.find('.', dot + 1);
      C = rest.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
    }
    return {M, C};
  }

  const bool inOptionMarkets = option && InCommaList(S.optionMarkets(), M);
  const bool hasM = HasOrderTag(tags, "M"), hasO = HasOrderTag(tags, "O");
  // Rewrites the route before the venue chain, which then sees the new name. The listed-style rule
  // comes second and so wins over SOES. An M tag keeps the route as asked.
  if (!hasM) {
    if (IsUnlistedNonEcnRoute(Services(), M, nyseListed)) M = "SOES";
    if (nyseListed && S.listedTradingStyle() == 1) M = "SDOT";
  }
  const bool buy = IsBuyLikeSide(side);
  // A zero price makes a buy not marketable but a sell marketable, which is why the branches below
  // test for zero separately.
  const bool marketable = buy ? price >= ask - kPriceTolerance : price <= bid + kPriceTolerance;
  // An unknown market status counts as 'F'.
  const char status = Services().MarketStatus().value_or('F');
  if (M == "NYSE" && (hasM || hasO)) {
    C = "SDOT";
  } else if (M == "SMART" || M == "SORT") {
    M = "SNET", C = "SORT";
  } else if (M == "INCA-Smart" || M == "INCA-SMART") {
    M = "INCA", C = "SMRT";
  } else if (M == "INET-Smart" || M == "INET-SMART") {
    M = "INET", C = "SMRT";
  } else if (M == "SIZE") {
    // SIZE stays the destination for tagged or listed orders, in states J and P, and for a priced
    // order that would not trade at once; otherwise the order goes to SOES with no contra.
    if (hasM || hasO || status == 'J' || status == 'P' || nyseListed || (price != 0 && !marketable))
      C = "SIZE";
    else
      M = "SOES", C.clear();
  } else if (M == "SOES") {
    if (nyseListed)
      M = "SNET", C = "SORT";
    else
      C.clear();
  } else if (M == "CAES") {
    C = "CAES";
  } else if (M == "SNET") {
    C.clear();
  } else if (M == "ISLD") {
    C = "ISLD";
  } else if (M == "NSDQ") {
    C = "NSDQ";
  } else if (inOptionMarkets || exchange == "O") {
    C = M;
  } else if (!nyseListed) {
    // The venue must be saved as contra before M is overwritten with the market that carries the
    // order.
    C = M;
    M = S.testMode() && !S.knownMarket(Services().MarketData(), M) ? "SIZE" : "SNET";
  } else if (M == "NYSE") {
    // NYSD needs a price, a marketable order and at least 200 shares at NYSE at that price or
    // better. A missing quote counts as no depth and gives SDOT.
    bool deep = quote && S.sizeAtOrBetter(*quote, "NYSE", price, buy) >= 200;
    C = price == 0 || !marketable || !deep ? "SDOT" : "NYSD";
    M = "SNET";
  } else if (M == "SDOT") {
    M = "SNET", C = "SDOT";
  } else if (S.knownMarket(Services().MarketData(), M)) {
    C = M, M = "SNET";
  } else if (S.nyseInsideMP(M)) {
    C = M, M = "CAES";
  } else {
    C = M, M = "NYSE";
  }
  // Runs last because several branches above can yield SDOT or NYSD; those contras change for
  // orders with these tags, whichever branch chose them.
  if ((hasM || hasO || HasOrderTag(tags, "X") || HasOrderTag(tags, "c")) && (C == "SDOT" || C == "NYSD")) C = "SDTO";
  return {M, C};
}

// ---- cancels ----------------------------------------------------------------------------

bool Account::CancelOrder(const std::shared_ptr<Order>& order, cancel_type type, int64_t time) {
  if (!order) return false;
  // Drops any replacement planned earlier; otherwise ReplaceSSM would send it once this cancel
  // completes.
  order->SetSSMReplaceQuantity(0, 0, type);
  const bool held = static_cast<bool>(order->heldRequest);
  // Setting cancelType below closes this gate, so a second request is turned away until the type
  // is reset or becomes canceled_partial.
  const bool open = order->isAcknowledged && order->activeShares != 0 &&
                    (order->cancelType == uninitiated || order->cancelType == canceled_partial);
  if (!held && !open) return false;
  // Set before the callbacks and SendCancel, which logs it as the source of the cancel.
  order->cancelType = type;
  order->NotifyCallbacks([time](OrderCallback& c, const std::shared_ptr<Order>& o) {
    return c.OnCancelRequested(o, time);
  });
  SendCancel(order);
  return true;
}

// Performs no checks on the order's state, so RepeatCancels can use it for an order whose cancel
// is already pending. It takes one of three paths: complete a held order here, post to the
// executor, or mark the cancel unsent.
void Account::SendCancel(const std::shared_ptr<Order>& order) {
  if (!order) return;
  order->cancelLinkId = currentLink ? currentLink->linkId : 0;
  order->cancelPending = true;
  // RepeatCancels measures from this stamp, so each send restarts the wait.
  order->cancelTime = impl->Now();
  impl->WakeRepeatCancel();
  NotifyObservers(AccountMessages::MsgOrderChange::Create(4, order, FindPosition(order->symbol), baseBP));
  if (order->heldRequest) {
    // Never sent: no reply will come, so the cancel completes as the executor's would.
    order->UnlinkFromPositionQueue();
    auto waiting = ordersByOrderId.find(order->orderId);
    // Erased only if the id still leads to this very order; another order under the same id is
    // left alone.
    if (waiting != ordersByOrderId.end() && waiting->second == order) ordersByOrderId.erase(waiting);
    OnRspCancel(order);
  } else if (currentLink && currentLink->loggedOn) {
    // The link may be logged on under another account; the request names both that one and this.
    const std::string linkAccount = currentLink->logonAccount ? currentLink->logonAccount->name : name;
    PostToExecutor(MakeMessage<MsgReqCancelOrder>(order->key, name, linkAccount, currentLink->linkId, 0));
    order->cancelUnsent = false;
  } else {
    // The replayed acknowledgement after the next logon sends it.
    order->cancelUnsent = true;
  }
  Log("CancelSource:", " " + order->symbol + " refid: " + std::to_string(order->orderId) +
                           " orderid: " + std::to_string(order->key) + " source: " + CancelTypeName(order->cancelType));
}

// Cancels with the price change stored for the replacement. The result says that the checks here
// passed; CancelOrder's own answer is not passed on.
bool Account::CancelForReplace(const std::shared_ptr<Order>& order, int64_t time, double change, cancel_type type) {
  if (!order) return false;
  const bool offsetStop = (HasOrderTag(order->orderType, "X") && order->secondaryPrice != 0) ||
                          HasOrderTag(order->orderType, "LX");
  if (order->activeShares == 0 || order->isMarket) return false;
  // A stop moved to zero or below cannot be replaced: a stop price of 0.50 with a change of -0.50
  // is refused and the order keeps working.
  if (offsetStop && change + order->secondaryPrice <= kPriceTolerance) return false;
  // Stored first: a held order's cancel completes inside CancelOrder and sends the
  // replacement at once.
  order->replacePriceOffset = change;
  CancelOrder(order, type, time);
  return true;
}

void Account::RepeatCancels() {
  // In milliseconds, never under two seconds: a timeout of 60000 gives 3000, one of 20000 gives
  // 2000 rather than 1000. Order times are in 100-nanosecond ticks, hence the division by 10000
  // below.
  const int64_t interval = std::max<int64_t>(2000, Environment().accountTimeoutMs / 20);
  const int64_t now = impl->Now();
  int32_t attempts = 0;
  // Collected first, because sending can complete a held order's cancel and so change the map
  // being walked.
  std::vector<std::shared_ptr<Order>> due;
  for (const auto& [key, order] : activeOrders)
    if (order && order->cancelPending && order->activeShares != 0 && (now - order->cancelTime) / 10000 > interval)
      due.push_back(order);
  for (const std::shared_ptr<Order>& order : due) {
    // Mend: the repeat goes out by SendCancel. Through CancelOrder its own gate would hold it
    // back (a cancel is pending), so a cancel the executor never answered would never repeat.
    ++attempts;
    SendCancel(order);
  }
  if (attempts > 0) {
    Services().DebugLog("Repeat cancels attempted:", std::to_string(attempts));
  }
}

void Account::AutoCancelTimedOrders() {
  const int64_t now = impl->Now();
  // Works on a copy because the loop erases from the set; sorting by order id makes the cancels go
  // out in a repeatable order.
  std::vector<std::shared_ptr<Order>> orders(timedOrders.begin(), timedOrders.end());
  std::sort(orders.begin(), orders.end(),
            [](const std::shared_ptr<Order>& a, const std::shared_ptr<Order>& b) { return a->orderId < b->orderId; });
  for (const std::shared_ptr<Order>& order : orders) {
    if (order->activeShares == 0) {
      timedOrders.erase(order);
      continue;
    }
    // Orders not yet due stay in the set for the next run; an order exactly at its limit waits
    // too.
    if (!order->hasExpiry || now - order->enterTime <= order->expirySeconds * plat::kTicksPerSecond) continue;
    // A cancel is already under way, and RepeatCancels sees to it if no answer comes.
    if (order->cancelPending) {
      timedOrders.erase(order);
      continue;
    }
    std::string expiry = "NULL";
    if (order->hasExpiry) {
      int64_t s = order->expirySeconds;
      // 3725 seconds reads 01:02:05.
      expiry = TwoDigits(s / 3600) + ":" + TwoDigits(s / 60 % 60) + ":" + TwoDigits(s % 60);
    }
    Log("Auto Cancelling Order", "ID: " + std::to_string(order->key) + " Time:" + std::to_string(now) +
                                     " Created:" + std::to_string(order->enterTime) + " ACTimeout:" + expiry);
    CancelOrder(order, tif, now);
    // Dropped whatever CancelOrder answered, so the timer tries each order once.
    timedOrders.erase(order);
  }
  // The job re-arms itself only while orders remain.
  if (!timedOrders.empty()) impl->timedOrdersJob.ScheduleAfter(plat::kTicksPerSecond);
}

void Account::RefreshShortSaleQueues(const std::shared_ptr<Position>& position) {
  if (!position) return;
  // Without short sale management the working orders still follow the position.
  if (!initialized || !OrderRoadSettings::Instance().shortSaleManagement() || !writeLink)
    return RefreshProjectedPositions(position);
  // Room for one leg more than the orders now working.
  size_t capacity = 1 + position->activeOrders.size() + position->activeComplexOrders.size();
  ComplexOrderDiff buys(this, true, position->symbol, capacity);
  ComplexOrderDiff sells(this, false, position->symbol, capacity);
  // Both sides are collected before either is reported, so the two plans rest on the same state of
  // the position.
  position->CollectComplexLegs(buys, 0);
  position->CollectComplexLegs(sells, 0);
  buys.Report(update_ssm);
  sells.Report(update_ssm);
  position->ReleaseQueues();
}

// Plans each side like the short-sale refresh but only stores the projected positions; nothing is
// reported.
void Account::RefreshProjectedPositions(const std::shared_ptr<Position>& position) {
  if (!position) return;
  const size_t capacity = position->activeOrders.size() + position->activeComplexOrders.size();
  for (bool buySide : {true, false}) {
    ComplexOrderDiff diff(this, buySide, position->symbol, capacity);
    position->CollectComplexLegs(diff, 0);
    diff.StoreProjections();
  }
}

// ---- look-ups and lists -----------------------------------------------------------------

std::shared_ptr<Position> Account::FindOpenPosition(std::string_view symbol) {
  return FindSharedByKey(std::string(symbol), openPositions);
}

// Returns the position only when its flag changed; null means there was nothing to redraw.
std::shared_ptr<Position> Account::SetPositionRedrawFlag(const std::shared_ptr<Position>& position, uint8_t flag) {
  if (!position || position->hidden == (flag != 0)) return nullptr;
  position->hidden = flag != 0;
  NotifyObservers(AccountMessages::MsgPositionRedraw::Make(position));
  return position;
}

void Account::RetirePosition(const std::shared_ptr<Position>& position) {
  if (!position) return;
  position->DetachMarketData();
  RemoveFromPositionLists(position->symbol);
}

// Acknowledges the order and takes it out of the id map, so a repeated reply for the same id gets
// null.
std::shared_ptr<Order> Account::TakeOrderByOrderId(int32_t orderId) {
  auto it = ordersByOrderId.find(orderId);
  if (it == ordersByOrderId.end()) return nullptr;
  std::shared_ptr<Order> order = it->second;
  order->replyTime = impl->Now();
  order->isAcknowledged = true;
  ordersByOrderId.erase(it);
  intake_->NoteAcknowledged(orderId);
  return order;
}

// May be called again for the same order: the counters fall only when this very object is still in
// the active map. The callbacks run on each call.
void Account::EraseActiveOrder(const std::shared_ptr<Order>& order, std::shared_ptr<Position> position) {
  if (!order) return;
  auto it = activeOrders.find(order->key);
  if (it != activeOrders.end() && it->second == order) {
    activeOrders.erase(it);
    const BPCount c = BPCount::ForSymbol(order->symbol);
    // Groups 0 and 3 count both sides, group 1 buys and group 2 sells; the groups must drop by the
    // same amounts the order added.
    for (int g : {0, 3, IsBuyLikeSide(order->side) ? 1 : 2}) {
      orderCounters[g].equity -= c.equity;
      orderCounters[g].second -= c.second;
      orderCounters[g].option -= c.option;
    }
  }
  timedOrders.erase(order);
  if (!position) position = FindPosition(order->symbol);
  if (position) {
    if (order->legs.empty())
      position->activeOrders.erase(order);
    else
      position->activeComplexOrders.erase(order);
    // With nothing held, simulated or pending, market data is no longer needed. A position that
    // has traded still stays in the lists.
    if (position->shares == 0 && position->phantomShares == 0 && position->pendingBuyShares == 0 &&
        position->pendingSellShares == 0) {
      position->DetachMarketData();
      if (position->tradedShares == 0) RemoveFromPositionLists(position->symbol);
    }
  }
  // Comes last, so the callbacks find the order already out of the account's lists.
  order->NotifyCallbacks([](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnRemoved(o); });
}

// Moves phantomShares and leaves the real shares alone. When no message could be made, the
// position is still updated and only the notice's fields are skipped.
void Account::AddMockExecution(int32_t shares, double price, const std::shared_ptr<const SymData>& symData,
                               uint8_t restored) {
  if (!symData) return;
  std::shared_ptr<Position> position = GetOrCreatePosition(symData);
  NBPtr::buffer_ptr message = AccountMessages::MsgPositionChange::Make(position);
  auto* change = message ? const_cast<AccountMessages::MsgPositionChange*>(
                               MessageIn<AccountMessages::MsgPositionChange>(message))
                         : nullptr;
  // Must precede the change to phantomShares, since the notice reports the figures from before the
  // fill.
  if (change)
    change->SetFigures(position->shares, position->phantomShares, position->tradedShares, restored ? "restored" : "",
                       -1);
  if (position->lastFillPrice == 0) position->lastFillPrice = price;
  position->lastExecutionTime = impl->Now();
  // Widened before adding, so the sum cannot overflow 32 bits.
  const int64_t before = int64_t{position->shares} + position->phantomShares;
  position->phantomShares += shares;
  // From 100, a sale of 150 gives -50 and counts as crossed; a sale of 40 gives 60 and does not.
  const int64_t after = before + shares;
  // Opening: the what-if position crosses zero or grows.
  if (change)
    change->crossed =
        (before >= 0 && after < 0) || (before <= 0 && after > 0) || std::llabs(before) < std::llabs(after);
  RequestBPUpdate();
  auto fill = Execution::FromValues(0, shares, position->GetAverageCost(), false, symData, this,
                                    Execution::NextSequence());
  fill->reportFlag = 2;
  fill->costAmount = fill->amount;
  const int32_t phantom = position->phantomShares;
  fill->isOpening = phantom < 0 ? shares < 0 : shares > 0 || (phantom <= 0 && shares < 0);
  if (change) change->execution = fill;
  // The notice gets 1 when the position was newly listed as open, 0 when it already was, and -1
  // when nothing is left in it.
  int32_t listResult = -1;
  if (position->shares || position->phantomShares || position->pendingBuyShares || position->pendingSellShares) {
    listResult = AddOpenPosition(position) ? 1 : 0;
    // Attached only on a new listing, to pair with the detach on removal.
    if (listResult == 1) position->AttachMarketData();
  } else {
    // Read before the removal, which would make the answer false.
    bool wasOpen = openPositions.count(position->symbol) != 0;
    RemoveOpenPosition(position);
    if (wasOpen) position->DetachMarketData();
    if (position->tradedShares == 0) {
      auto it = positions.find(position->symbol);
      if (it != positions.end()) RemovePosition(it);
    }
  }
  if (change) change->fillResult = listResult;
  // The message is given away here; change points into it and must not be used afterwards.
  NotifyObservers(std::move(message));
}

}  // namespace nbaccounts

namespace nborders {

// ---- short sale management replace ------------------------------------------------------

void Order::ReplaceSSM(int32_t removed) {
  // Copied and cleared at once, so a second call cannot send the same replacement again.
  const int32_t c = ssmCloseQuantity, o = ssmOpenQuantity;
  SetSSMReplaceQuantity(0, 0, cancelType);
  if (!account) return;
  nbaccounts::Account& a = *account;
  std::shared_ptr<nbaccounts::Position> position = a.FindPosition(symbol);
  if (!a.HasWriteAccess() || !nbaccounts::OrderRoadSettings::Instance().shortSaleManagement() || !position) return;
  // Other kinds of cancel carry no replacement; they only free shares, so the queues are refreshed
  // instead.
  if (cancelType != update_ssm && cancelType != sendorder_ssm && cancelType != complex_sendorder_ssm) {
    a.RequestShortSaleRefresh(position);
    return;
  }
  if (!legs.empty()) return;
  std::string text = symbol + ", orderid " + std::to_string(key);
  // With no quote the order's own price stands in for the missing side.
  const double bidRef = position->bid == 0 ? price : position->bid;
  const double askRef = position->ask == 0 ? price : position->ask;
  const int32_t s = nbaccounts::IsBuyLikeSide(side) ? 1 : -1;
  // Stays 3 unless at least one part is placed; one success makes the notice report 0.
  int32_t code = 3;
  std::shared_ptr<Order> placed[2];
  auto place = [&](int32_t quantity, char partSide, int32_t projected, int32_t closing) {
    nbaccounts::OrderRequest r;
    r.link = a.currentLink;
    r.symbol = symbol;
    r.route = route;
    r.price = price;
    r.bid = r.bidLimit = bidRef;
    r.ask = r.askLimit = askRef;
    r.shares = quantity;
    r.side = partSide;
    r.timeInForce = timeInForce;
    r.displayFlag = displayFlag;
    r.projectedPosition = projected;
    r.symData = symData;
    r.displaySize = displaySize;
    r.stopPrice = secondaryPrice;
    r.tags = orderType;
    r.text1 = carriedText1;
    r.text2 = carriedText2;
    r.closing = closing;
    std::shared_ptr<Order> made;
    int32_t result = a.PlaceOrder(r, made);
    if (result == 0) code = 0;
    return result == 0 ? made : nullptr;
  };
  if (c > 0) {
    // The old projection counted the removed shares, so they are taken back out before the new
    // part goes in. A sell projected to -50 with 150 removed, replaced by 100 closing and 50
    // opening, gives -50 + 150 - 100 = 0 here and -50 for the opening part.
    placed[0] = place(c, s > 0 ? 'B' : 'S', projectedPosition - s * removed + s * c, 1);
    text += "\n\treplace order @" + std::to_string(price) + " with CLOSE " + std::to_string(c);
  }
  if (o > 0) {
    // As in SendOrder, an opening stock sale is 'T' and an option sale 'S'.
    const char openSide = s > 0 ? 'B' : (!symbol.empty() && symbol[0] == '!' ? 'S' : 'T');
    placed[1] = place(o, openSide, projectedPosition - s * removed + s * (c + o), 0);
    text += "\n\treplace order @" + std::to_string(price) + " with OPEN " + std::to_string(o);
  }
  if (c > 0 || o > 0) {
    NBPtr::buffer_ptr reply = nbaccounts::AccountMessages::MsgOrderRequested::MakePlaced(orderId, symbol, placed[0], placed[1]);
    if (reply) {
      const_cast<nbaccounts::AccountMessages::MsgOrderRequested*>(MessageIn<nbaccounts::AccountMessages::MsgOrderRequested>(reply))
          ->resultCode = code;
      a.NotifyObservers(std::move(reply));
    }
    a.Log("Short Sale Mgmt", text);
  }
  const bool stop = IsStop();
  // The same flip for stops as in SendOrder. Planning comes after the placements, so it starts
  // from the position's orders as they stand now.
  nbaccounts::ComplexOrderDiff diff(&a, stop != nbaccounts::IsBuyLikeSide(side), symbol,
                        position->activeOrders.size() + position->activeComplexOrders.size() + 1);
  position->CollectComplexLegs(diff, 0);
  diff.Report(sendorder_ssm);
  a.RequestShortSaleRefresh(position);
}

}  // namespace nborders
