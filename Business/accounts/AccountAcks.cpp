// Order acknowledgements: an order of this account filed under its executor key, an order of
// another device or of the day's replay made from its acknowledgement, and orders another
// device creates, taken into the account.
#include "Business/accounts/AccountAcks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/orders/SymData.h"
#include "runtime/PriceTolerance.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::BPCount;
using nborders::IsBuySide;
using nborders::Order;
using nborders::OrderArgs;
using nborders::OrderLeg;
using nborders::SymData;
using nborders::SymbolDataTable;
using nborders::uninitiated;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbrt::PriceAtOrAbove;
using nbrt::kPriceTolerance;
using nbrt::kTifDay;

using namespace ExecutorMessages;

namespace nbaccounts {

using namespace account_replies;

namespace {

// The client order number of a device's order number: link 0 is this account itself (its own
// local acknowledgements).
int32_t ClientOrderNumber(AccountImpl& impl, int32_t linkId, int32_t number) {
  return impl.account->Environment().multiLink && linkId != 0 ? impl.MapExternalOrderId(linkId, number) : number;
}

int32_t SideSign(char side) { return IsBuySide(side) ? 1 : -1; }

// The order an acknowledgement is for: the one under its executor key, else one waiting under
// its client order number; for neither, the order takes the account's next number.
struct Acknowledged {
  std::shared_ptr<Order> byKey;
  int32_t number;
  bool foundByKey, foundByNumber;
};

Acknowledged FindAcknowledged(Account& a, const MsgRspOrderReceived& ack) {
  Acknowledged r;
  r.number = ClientOrderNumber(*a.impl, ack.linkId, ack.referenceId);
  // Key 0 is no executor key: orders recorded for executions made elsewhere all carry it.
  r.byKey = ack.orderKey != 0 ? FindSharedByKey(ack.orderKey, a.ordersByKey) : nullptr;
  r.foundByKey = r.byKey != nullptr;
  r.foundByNumber = !r.foundByKey && a.ordersByOrderId.count(r.number);
  if (!r.foundByKey && !r.foundByNumber) r.number = ++a.nextOrderId;
  return r;
}

// Another device's order seen on this account: the pending sends of the account's links are
// aborted. False for the account's own (link 0, or one of its links): nothing to take.
bool TakeExternalOrder(Account& account, int32_t linkId) {
  if (linkId == 0 || account.FindLink(linkId)) return false;
  const std::string device = account.Services().DeviceOfLink(linkId);
  const std::string reason = "Device " + device + " (" + std::to_string(linkId) + ") interrupted orders";
  for (auto& [id, l] : account.linksById) l->AbortPending(reason);
  if (!account.Environment().multiLink && account.currentLink && account.linksById.empty())
    account.currentLink->AbortPending(reason);
  return true;
}

// The prices of another device's create request: its own (a buy at the market takes the ask,
// a sell the bid), its stop form and the price the buying power is figured at.
struct ExternalPrices {
  explicit ExternalPrices(const MsgReqCreateOrder& request)
      : buy(IsBuySide(request.side)),
        stop(HasOrderTag(request.typeLetters, "X")),
        pricedStop(stop && request.typePrice != 0),
        price(buy ? (request.price < kPriceTolerance ? request.ask : request.price) : request.bid),
        bpPrice(pricedStop ? request.typePrice2 : !stop ? std::max({request.bid, request.price, price}) : request.price) {}
  bool buy, stop, pricedStop;
  double price, bpPrice;
};

void RefuseExternalSymbol(Account& account, const MsgReqCreateOrder& request) {
  account.NotifyObservers(AccountMessages::MsgAccountMessage::Make(&account, "Must Specify a Valid Symbol"));
  account.FormatOrderLine("Broadcast message NO_SYMBOL", request.symbol, request.price, request.shares, request.market,
                          request.side, request.displayFlag, request.timeInForce);
}

// The fields of an order made from its acknowledgement (another device's, or one of the day's
// replay).
OrderArgs AcknowledgedOrderArgs(Account& account, const MsgRspOrderReceived& ack, int32_t orderId,
                                const std::shared_ptr<const SymData>& symData, const std::string& symbol) {
  OrderArgs args;
  args.account = &account;
  args.orderId = orderId;
  args.key = ack.orderKey;
  args.symData = symData;
  args.symbol = symbol;
  args.shares = ack.shares;
  args.price = ack.price;
  args.market = ack.market;
  args.contra = ack.contra;
  args.isHistorical = ack.historical;
  args.statusCode = ack.openMark;
  args.enterTime = ack.enterTime;
  return args;
}

// The fields of the order another device created, as its request gives them.
OrderArgs ExternalOrderArgs(Account& account, const MsgReqCreateOrder& request, const ExternalPrices& prices,
                            int32_t orderId, const std::shared_ptr<const SymData>& symData) {
  OrderArgs args;
  args.account = &account;
  args.orderId = orderId;
  args.symData = symData;
  args.price = request.price;
  args.timeInForce = request.timeInForce;
  args.displayFlag = request.displayFlag;
  args.market = request.market;
  args.route = request.contra;
  args.contra = request.contra;
  args.bpPrice = prices.bpPrice;
  args.enterTime = account.impl->Now();
  args.secondaryPrice = prices.pricedStop ? request.typePrice : request.typePrice2;
  args.orderType = request.typeLetters;
  args.isClose = request.isCloseOption;
  return args;
}

// A complex order's leg once its units fill: the leg position's shares, its pending shares of
// the leg's side, and the leg's ratio times the units.
int32_t LegProjection(const Position& position, const OrderLeg& leg, int32_t units) {
  const bool buy = IsBuySide(leg.side);
  return position.shares + SideSign(leg.side) * std::max(1, leg.shares) * units +
         (buy ? position.pendingBuyShares : -position.pendingSellShares);
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// The fork's contract counts of the underlier as the external check logs them; a fork beyond
// the option trading level re-pairs the underlier's hedges and is tested again.
std::string ContractsLine(BPModel& fork, const std::string& underlier) {
  bool exceeds = fork.ExceedsOptionLevel(underlier);
  if (exceeds) {
    fork.RehedgeUnderlier(underlier);
    fork.Recompute();
    exceeds = fork.ExceedsOptionLevel(underlier);
  }
  const BPModel::ContractFigures c = fork.UnderlierContracts(underlier);
  return std::string(exceeds ? "Exceeds Options Trading Level, " : "Net Long/ShortCall/ShortPut Contracts = ") +
         "(L: " + Decimals(c.longContracts, 0, 3) + ", P: " + Decimals(c.shortPuts, 0, 3) +
         ", C: " + Decimals(c.shortCalls, 0, 3) + ")\n";
}

// Logs the buying-power check of another device's order with the fork that holds it; true
// when the requirement in use is past 90% of the buying power.
// `current` is the account model's requirement in use before the order, `fork` the model with it.
bool LogExternalBPCheck(Account& account, double current, BPModel& fork, const std::string& contracts) {
  double required = fork.RequirementInUse() - current > kPriceTolerance ? fork.RequirementInUse() - current : 0;
  double available = account.GetBuyingPower()[0];
  bool sufficient = required == 0 || PriceAtOrAbove(available, fork.RequirementInUse());
  account.Log("BP Check External Link", std::string("External Link Order\n") +
                                            (sufficient ? "Sufficient, " : "Insufficient, ") +
                                            "Required = " + Decimals(required, 2, 4) +
                                            ", Avail = " + Decimals(available - current, 2, 4) + "\n" + contracts);
  return 0.89999999 * available < current;
}

std::string UnderlierName(const std::shared_ptr<const SymData>& data) {
  auto u = SymData::GetUnderlier(data);
  return u ? u->symbol : data->symbol;
}

// A working order filed under its executor key, counted in both totals and its side's group
// of the order counters; an order already filed is left as it is.
void AddActiveOrder(Account& account, int32_t key, const std::shared_ptr<Order>& order) {
  if (!account.activeOrders.emplace(key, order).second) return;
  const BPCount c = BPCount::ForSymbol(order->symbol);
  for (int g : {0, IsBuySide(order->side) ? 1 : 2, 3}) {
    account.orderCounters[g].equity += c.equity;
    account.orderCounters[g].second += c.second;
    account.orderCounters[g].option += c.option;
  }
}

}  // namespace

std::string account_replies::Decimals(double v, int min, int max) {
  std::string t = Fixed(v, max);
  size_t dot = t.find('.');
  while (dot != std::string::npos && t.size() > dot + 1 + min && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

void AccountAcks::OnOrderReceived(const MsgRspOrderReceived& ack, double bid, double ask,
                                  const std::shared_ptr<const SymData>& symData) {
  const int32_t n = ClientOrderNumber(*a.impl, ack.linkId, ack.referenceId);
  std::shared_ptr<Order> byNumber = FindSharedByKey(n, a.ordersByOrderId);
  std::shared_ptr<Order> byKey = FindSharedByKey(ack.orderKey, a.ordersByKey);
  std::shared_ptr<Order> found = byNumber ? byNumber : byKey;
  std::string symbol = found ? found->symbol : ack.Symbol();
  std::shared_ptr<const SymData> data = found ? found->symData : symData;
  if (!data && !symbol.empty()) data = SymbolDataTable::Find(symbol);
  if (!symbol.empty() && (!data || !data->valid)) {
    a.Log("ORDERRECEIVE", "Invalid symbol, " + symbol + ", for reference id " + std::to_string(n));
    return;
  }
  // A live acknowledgement of a complex order names only its first symbol: the order taken in
  // before it (another device's create request) says it is complex.
  const bool complex = ack.legNumber != 0 || symbol.empty() || (found && !found->legs.empty());
  if (!complex) {
    OnOrderSent(ack, bid, ask, data);
    return;
  }
  if (!byNumber) a.Log("COMPLEXORDERRECEIVE", "No source order found, reference id = " + std::to_string(n));
  OnComplexOrderSent(ack, byNumber ? byNumber->legs : std::vector<OrderLeg>(), data);
}

void AccountAcks::OnOrderSent(const MsgRspOrderReceived& ack, double bid, double ask,
                              const std::shared_ptr<const SymData>& symData) {
  const int32_t key = ack.orderKey;
  auto [order, n, foundByKey, foundByNumber] = FindAcknowledged(a, ack);
  std::shared_ptr<const SymData> data = order ? order->symData : symData;
  if (!order && foundByNumber) data = a.ordersByOrderId[n]->symData;
  if (!data) {
    a.Log("ERROR. Order SENT. Order not found. ", "KEY:" + std::to_string(key) + " " + ack.Dump());
    return;
  }
  std::shared_ptr<Position> position = a.GetOrCreatePosition(data);
  bool replayedKnown = false;
  if (foundByKey) {
    replayedKnown = ack.historical;
  } else if (foundByNumber) {
    order = a.TakeOrderByOrderId(n);
  } else {
    // An order placed elsewhere (another device, or the day's replay).
    const std::string symbol = data->symbol;
    const bool buy = IsBuySide(ack.side);
    if (!ack.historical && a.impl->bpModel)
      a.impl->bpModel->AddOrder(buy, ack.shares, n, data, ack.price, ack.price, ack.price);
    int32_t projected = 0;
    if (ack.openMark == 'P')
      projected = position->shares + SideSign(ack.side) * ack.shares +
                  (buy ? position->pendingBuyShares : -position->pendingSellShares);
    double bpPrice = buy ? (ack.price >= kPriceTolerance ? ack.price : ask) : bid;
    bpPrice = std::max({bpPrice, bid, ack.price});
    OrderArgs args = AcknowledgedOrderArgs(a, ack, n, data, symbol);
    // Neither the executor's acknowledgement nor the day's replay carries a time in force, an
    // order type (its hidden tag) or a second price: such an order is a day order, shown
    // displayed, with no second price.
    args.timeInForce = kTifDay;
    args.displayFlag = 'Y';
    args.side = ack.side;
    args.projectedPosition = projected;
    args.bpPrice = bpPrice;
    args.isMarket = ack.isMarket;
    order = std::make_shared<Order>(args);
    order->replyTime = a.impl->Now();
    position->sentOrders.push_back(order);
    if (ack.openMark == 'P') {
      position->activeOrders.insert(order);
      a.UpdatePendingShares(symbol, order->side, order->shares, order->IsStop(), order->isClose);
    } else {
      unbookedOrderIds_.insert(order->orderId);
    }
  }
  if (!order) {
    a.Log("ERROR. Order SENT. Order not found. ", "KEY:" + std::to_string(key) + " " + ack.Dump());
    return;
  }
  order->key = key;
  order->isHistorical = ack.historical;
  order->executorRef = ack.linkId;
  order->cancelLinkId = 0;
  order->isAcknowledged = true;
  order->statusCode = ack.openMark;
  if (order->legs.empty() && order->price == 0) order->price = order->bpPrice;

  if (replayedKnown) {
    // A replayed acknowledgement of an order already here (after a reconnect): the server's
    // counts stand, and an order it no longer works is closed.
    int32_t closed = 0;
    auto raise = [&](int32_t& mine, int32_t theirs) {
      if (theirs > mine) {
        closed += theirs - mine;
        mine = theirs;
      }
    };
    raise(order->canceledShares, ack.canceledShares);
    raise(order->killedShares, ack.killedShares);
    raise(order->rejectedShares, ack.rejectedShares);
    // Executions the server counts but this order has not booked yet follow in the replay:
    // their shares stay active until they come.
    const int32_t toCome = std::max(ack.executedShares - order->executedShares, 0);
    int32_t working = order->shares - order->executedShares - toCome - order->canceledShares -
                      order->killedShares - order->rejectedShares;
    if (ack.openMark != 'P') {
      order->killedShares += std::max(working, 0);
      closed += std::max(working, 0);
      working = 0;
    }
    int32_t drop = std::min(order->activeShares, order->activeShares - std::max(working, 0) - toCome);
    if (drop > 0) {
      order->activeShares -= drop;
      if (!unbookedOrderIds_.count(order->orderId))
        a.UpdatePendingShares(order->symbol, order->side, -drop, order->IsStop(), order->isClose);
      if (order->activeShares == 0) {
        order->cancelPending = false;
        a.EraseActiveOrder(order, position);
      }
      a.NotifyObservers(OrderChange(a, 6, order, position, drop, true));
    }
  }

  if (order->activeShares != 0 && key != 0) {
    AddActiveOrder(a, key, order);
    if (order->hasExpiry) {
      a.timedOrders.insert(order);
      a.impl->timedOrdersJob.ScheduleAfter(10'000'000);
    }
  }
  if (!foundByKey) {
    if (key != 0) a.ordersByKey[key] = order;
    a.ordersById[order->orderId] = order;
    if (a.initialized) {
      a.NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
      NBPtr::buffer_ptr p = OrderChange(a, 2, order, position, 0, ack.historical);
      if (auto* m = Edit<AccountMessages::MsgOrderChange>(p)) m->isNewOrder = true;
      a.NotifyObservers(std::move(p));
    }
  }
  if (order->cancelType != uninitiated && order->activeShares != 0 && (!order->cancelPending || order->cancelUnsent))
    a.SendCancel(order);
}

void AccountAcks::OnExternalCreateOrder(const MsgReqCreateOrder& request,
                                        const std::shared_ptr<const SymData>& symData) {
  if (!TakeExternalOrder(a, request.linkId)) return;
  const ExternalPrices prices(request);
  if (request.symbol.empty() || !symData || !symData->valid) {
    RefuseExternalSymbol(a, request);
    return;
  }
  std::shared_ptr<Position> position = a.GetOrCreatePosition(symData);
  const int32_t n = ClientOrderNumber(*a.impl, request.linkId, request.referenceId);
  OrderArgs args = ExternalOrderArgs(a, request, prices, n, symData);
  args.symbol = request.symbol;
  args.shares = request.shares;
  args.side = request.side;
  args.projectedPosition = SideSign(request.side) * request.shares + position->shares;
  auto order = std::make_shared<Order>(args);
  // The buying-power check, for the trader's information only.
  if (a.impl->bpModel) {
    // The order works elsewhere already: it goes into the account's model itself, as its
    // acknowledgement would put it, rather than into a fork. A fork copied the underlier's
    // whole group, every order and hedge on it, for each order: each of another device's
    // orders cost more than the one before.
    BPModel& model = *a.impl->bpModel;
    const double before = model.RequirementInUse();
    ModelAddOrder(model, *order);
    modelledAtCreate_.insert(order->orderId);
    model.Recompute();
    const bool nearLimit = LogExternalBPCheck(a, before, model, ContractsLine(model, UnderlierName(symData)));
    a.Log("Calculating Order Category External Link", " Market:" + request.market + " Contra:" + request.contra +
                                                          " Price:" + Fixed(prices.price, 2) +
                                                          " Bid:" + Fixed(request.bid, 2));
    if (nearLimit) a.NotifyObservers(AccountMessages::MsgAccountMessage::Make(&a, "90% of buying power reached"));
    // For the trader's information: the order is working elsewhere already.
    if (a.tradingMonitor)
      a.tradingMonitor->CheckOrder(position, nullptr, request.side, prices.bpPrice, request.shares,
                                   request.typeLetters, request.bid, request.ask);
    a.LogToFile("Current Model External Link", ModelDescription(a, symData));
  }
  order->executorRef = request.linkId;
  a.AddOrderByOrderId(order);
  position->sentOrders.push_back(order);
  position->activeOrders.insert(order);
  a.UpdatePendingShares(order->symbol, order->side, order->shares, prices.stop, request.isCloseOption);
  if (request.buffer_from_this()) a.NotifyObservers(NBPtr::buffer_ptr(request.buffer_from_this()));
  a.NotifyObservers(OrderChange(a, 1, order, position, 0));
}

void AccountAcks::OnExternalComplexCreateOrder(const MsgReqCreateOrder& request, const std::vector<OrderLeg>& legs,
                                               const std::shared_ptr<const SymData>& symData) {
  if (!TakeExternalOrder(a, request.linkId)) return;
  const ExternalPrices prices(request);
  if (!symData || !symData->valid || legs.empty()) {
    RefuseExternalSymbol(a, request);
    return;
  }
  const int32_t units = request.shares;
  const int32_t n = ClientOrderNumber(*a.impl, request.linkId, request.referenceId);
  std::vector<std::shared_ptr<Position>> legPositions;
  for (const OrderLeg& leg : legs) legPositions.push_back(leg.symData ? a.GetOrCreatePosition(leg.symData) : nullptr);

  // The buying-power check, for the trader's information only: the order works elsewhere already.
  if (a.impl->bpModel) {
    std::vector<ModelOrderLeg> modelLegs;
    for (const OrderLeg& leg : legs) {
      if (!leg.symData) continue;
      ModelOrderLeg m;
      m.symData = leg.symData;
      m.price = leg.price;
      m.firstReference = leg.price;
      m.secondReference = leg.limitPrice;
      m.modelPrice = ModelOrderLeg::ModelledPrice(IsBuySide(leg.side), leg.price, leg.price, leg.limitPrice);
      m.ratio = std::max(1, leg.shares);
      m.closing = request.isCloseOption != 0;
      m.side = leg.side;
      modelLegs.push_back(std::move(m));
    }
    // Into the account's model itself, as a simple order of another device goes.
    BPModel& model = *a.impl->bpModel;
    const double before = model.RequirementInUse();
    model.AddOrderLegs(units, modelLegs, n, SymData::GetUnderlier(symData));
    model.Recompute();
    if (LogExternalBPCheck(a, before, model, ContractsLine(model, UnderlierName(symData))))
      a.NotifyObservers(AccountMessages::MsgAccountMessage::Make(&a, "90% of buying power reached"));
    a.LogToFile("Current Model", ModelDescription(a, symData));
  }
  // Each leg on its own, for the trader's information.
  if (a.tradingMonitor) (void)a.tradingMonitor->CheckLegs(legs, units);

  OrderArgs args = ExternalOrderArgs(a, request, prices, n, symData);
  args.symbol = symData->symbol;
  args.shares = units;
  args.side = request.side ? request.side : 'B';
  args.legs = legs;
  args.legFills.resize(legs.size());
  for (size_t i = 0; i < legs.size(); ++i)
    if (legPositions[i]) args.legFills[i].position = LegProjection(*legPositions[i], legs[i], units);
  std::shared_ptr<Order> order = Order::InitNew(args);
  if (!order) return;
  order->executorRef = request.linkId;
  a.AddOrderByOrderId(order);
  for (size_t i = 0; i < legs.size(); ++i) {
    const OrderLeg& leg = legs[i];
    if (!leg.symData || !legPositions[i]) continue;
    legPositions[i]->activeComplexOrders.insert(order);
    a.UpdatePendingShares(leg.symData->symbol, leg.side, units * std::max(1, leg.shares), false, leg.legValue);
  }
  a.NotifyObservers(OrderChange(a, 1, order, nullptr, 0));
}

void AccountAcks::OnComplexOrderSent(const MsgRspOrderReceived& ack, const std::vector<OrderLeg>& legs,
                                     const std::shared_ptr<const SymData>& symData) {
  a.LogEvent(ack);
  const int32_t key = ack.orderKey;
  auto [order, n, foundByKey, foundByNumber] = FindAcknowledged(a, ack);
  const std::vector<OrderLeg>& orderLegs = order ? order->legs : legs;
  std::vector<std::shared_ptr<Position>> legPositions;
  for (const OrderLeg& leg : orderLegs)
    if (leg.symData) legPositions.push_back(a.GetOrCreatePosition(leg.symData));
  if (foundByNumber) {
    order = a.TakeOrderByOrderId(n);
  } else if (!foundByKey) {
    OrderArgs args = AcknowledgedOrderArgs(a, ack, n, symData, symData ? symData->symbol : ack.Symbol());
    args.side = ack.side ? ack.side : 'B';
    args.legs = legs;
    args.legFills.resize(legs.size());
    if (ack.openMark == 'P')
      for (size_t i = 0; i < legs.size(); ++i)
        if (legs[i].symData)
          args.legFills[i].position = LegProjection(*a.GetOrCreatePosition(legs[i].symData), legs[i], ack.shares);
    order = Order::InitNew(args);
    order->replyTime = a.impl->Now();
    if (ack.openMark == 'P') {
      for (const OrderLeg& leg : legs) {
        if (!leg.symData) continue;
        a.GetOrCreatePosition(leg.symData)->activeComplexOrders.insert(order);
        a.UpdatePendingShares(leg.symData->symbol, leg.side, ack.shares * std::max(1, leg.shares), false,
                              leg.legValue);  // the leg's close flag
      }
    } else {
      unbookedOrderIds_.insert(order->orderId);
    }
  }
  if (!order) return;
  order->key = key;
  order->isHistorical = ack.historical;
  order->executorRef = ack.linkId;
  order->cancelLinkId = 0;
  order->isAcknowledged = true;
  order->statusCode = ack.openMark;
  if (ack.shares != 0 && key != 0) AddActiveOrder(a, key, order);
  if (!foundByKey) {
    if (key != 0) a.ordersByKey[key] = order;
    a.ordersById[order->orderId] = order;
    if (a.initialized)
      for (const auto& position : legPositions) {
        a.NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
        NBPtr::buffer_ptr p = OrderChange(a, 2, order, position, 0, ack.historical);
        if (auto* m = Edit<AccountMessages::MsgOrderChange>(p)) m->isNewOrder = true;
        a.NotifyObservers(std::move(p));
      }
  }
}

// The account's handlers of the acknowledgement set.
void Account::OnOrderReceived(const MsgRspOrderReceived& ack, double bid, double ask,
                              const std::shared_ptr<const SymData>& symData) {
  acks_->OnOrderReceived(ack, bid, ask, symData);
}

void Account::OnOrderSent(const MsgRspOrderReceived& ack, double bid, double ask,
                          const std::shared_ptr<const SymData>& symData) {
  acks_->OnOrderSent(ack, bid, ask, symData);
}

void Account::OnComplexOrderSent(const MsgRspOrderReceived& ack, const std::vector<OrderLeg>& legs,
                                 const std::shared_ptr<const SymData>& symData) {
  acks_->OnComplexOrderSent(ack, legs, symData);
}

void Account::OnExternalCreateOrder(const MsgReqCreateOrder& request, const std::shared_ptr<const SymData>& symData) {
  acks_->OnExternalCreateOrder(request, symData);
}

void Account::OnExternalComplexCreateOrder(const MsgReqCreateOrder& request, const std::vector<OrderLeg>& legs,
                                           const std::shared_ptr<const SymData>& symData) {
  acks_->OnExternalComplexCreateOrder(request, legs, symData);
}

}  // namespace nbaccounts
