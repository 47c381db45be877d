// Cancels, rejections and kills in the account: the order's share counts, the positions'
// pending shares, the working sets, the buying-power model and the notices; the order that
// replaces one canceled for a new price; cancels and cancel refusals of other devices.
#include "Business/accounts/AccountCancels.h"

#include <cmath>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "runtime/PriceTolerance.h"

using nborders::IsBuySide;
using nborders::Order;
using nborders::OrderCallback;
using nborders::OrderLeg;
using nborders::external_link;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbrt::kPriceTolerance;

using namespace ExecutorMessages;

namespace nbaccounts {

using namespace account_replies;

namespace {

// Executed, rejected, killed and canceled shares of the order.
int32_t ShareBalance(const Order& o) { return o.executedShares + o.rejectedShares + o.killedShares + o.canceledShares; }

// An order's working shares leave its positions' pending counts and working sets; the
// positions touched get an account change notice.
void ReleaseOrderShares(Account& account, const std::shared_ptr<Order>& order, int32_t n, bool erase) {
  auto release = [&](const std::string& symbol, char side, int32_t shares, bool stop, int32_t isClose) {
    std::shared_ptr<Position> position = account.FindPosition(symbol);
    if (shares) account.UpdatePendingShares(symbol, side, -shares, stop, isClose);
    if (erase) {
      account.EraseActiveOrder(order, position);
    } else if (position) {
      position->activeOrders.erase(order);
      position->activeComplexOrders.erase(order);
    }
    account.NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  };
  if (order->legs.empty()) {
    release(order->symbol, order->side, n, order->IsStop(), order->isClose);
    return;
  }
  for (const OrderLeg& leg : order->legs) {
    std::string symbol = leg.symData ? leg.symData->symbol : order->symbol;
    release(symbol, leg.side, n * std::max(1, leg.shares), false, leg.legValue);  // the leg's close flag
  }
}

}  // namespace

void AccountCancels::OnCancelReply(const MsgRspCancel& reply) {
  auto it = a.ordersByKey.find(reply.orderKey);
  if (it == a.ordersByKey.end()) {
    // A cancel of an order not yet seen acknowledged waits for the acknowledgements.
    if (a.HoldUntilAcknowledged(&reply, reply.orderKey, 0, 0, nullptr)) return;
    a.Log("ERROR. Cancel order. Order not found. ", "KEY:" + std::to_string(reply.orderKey));
    return;
  }
  OnRspCancel(it->second);
}

void AccountCancels::OnRspCancel(const std::shared_ptr<Order>& order) {
  if (!order) return;
  if (cancelRepliesAwaited_ > 0 && ++cancelRepliesCounted_ == cancelRepliesAwaited_) cancelRepliesAwaited_ = 0;
  const int32_t n = order->activeShares;
  // Mend: the working shares end before the model takes the order, so that the model lets the
  // order go; taken while still working it would keep the canceled shares' requirement in use.
  order->activeShares = 0;
  LogModel(a, "Cancel BP", ModelTakeOrder(a, *order), order->symData);
  order->canceledShares += n;
  order->cancelPending = false;
  if (n == 0) {
    a.Log("ERROR. Cancel order. No shares to cancel. ",
          "KEY:" + std::to_string(order->orderId) + " " + order->ToString());
  } else {
    order->canceledTime = a.impl->Now();
    ReleaseOrderShares(a, order, n, true);
    order->NotifyCallbacks([](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnCanceled(o); });
    std::shared_ptr<Position> position = a.FindPosition(order->symbol);
    a.NotifyObservers(OrderChange(a, 6, order, position, n));
    if (position) a.RequestShortSaleRefresh(position);
    a.RequestBPUpdate();
    // A cancel for a new price: the replacing order. Mend: on the original side, a short sale
    // staying a short sale with its confirmation; as 'S' it would go out marked as a long sale.
    double offset = order->replacePriceOffset;
    double newPrice = order->price + offset;
    if (order->legs.empty() && std::abs(offset) > kPriceTolerance && newPrice > kPriceTolerance) {
      OrderRequest request;
      AccountLink* link = nullptr;
      if (order->executorRef != 0) {
        auto l = a.linksById.find(order->executorRef);
        if (l != a.linksById.end()) link = l->second.get();
      }
      request.link = link ? link : a.currentLink;
      request.symbol = order->symbol;
      request.route = order->route;
      request.price = newPrice;
      request.shares = n;
      request.side = IsBuySide(order->side) ? 'B' : order->side;
      request.shortConfirmation = order->shortConfirmation;
      request.timeInForce = order->timeInForce;
      request.displayFlag = order->displayFlag;
      request.tags = order->orderType;
      request.closing = order->isClose;
      request.text1 = order->carriedText1;
      request.text2 = order->carriedText2;
      request.displaySize = order->displaySize;
      request.symData = order->symData;
      request.stopPrice = order->secondaryPrice + (HasOrderTag(order->orderType, "LX") ? offset : 0);
      request.bid = position && position->bid != 0 ? position->bid : newPrice;
      request.ask = position && position->ask != 0 ? position->ask : newPrice;
      a.SendOrder(request);
    }
  }
  order->ReplaceSSM(n);
}

void AccountCancels::OnRspRejection(const MsgRspRejection& rejection) {
  // The rejection itself reaches the observers as before (the links' given-up orders are
  // reported this way).
  if (auto copy = MsgRspRejection::Make()) {
    auto* m = Edit<MsgRspRejection>(copy);
    m->text1 = rejection.text1;
    m->reason = rejection.reason;
    m->reasonSource = rejection.reasonSource;
    m->symbol = rejection.symbol;
    m->account = rejection.account;
    m->receiveTime = rejection.receiveTime;
    m->linkId = rejection.linkId;
    m->linkNumber = rejection.linkNumber;
    m->referenceId = rejection.referenceId;
    m->orderKey = rejection.orderKey;
    m->number = rejection.number;
    m->shares = rejection.shares;
    m->key = rejection.key;
    a.NotifyObservers(std::move(copy));
  }
  const int32_t key = rejection.orderKey;
  int32_t reference = a.impl->MapExternalOrderId(rejection.linkId, rejection.referenceId);
  std::shared_ptr<Order> order;
  bool byKey = false;
  if (auto it = a.ordersByKey.find(key); it != a.ordersByKey.end()) {
    order = it->second;
    byKey = true;
  } else {
    order = a.TakeOrderByOrderId(reference);
  }
  if (!order) {
    a.NotifyObservers(AccountMessages::MsgAccountMessage::Make(&a, "Order is rejected by the Executor."));
    return;
  }
  const int32_t n = rejection.shares;
  if (order->shares < ShareBalance(*order) + n)
    a.Log("ERROR. Order rejected. Shares don't match. ",
          "KEY:" + std::to_string(key) + " SHARESTOREJECT:" + std::to_string(n) + " " + order->ToString());
  const int32_t active = order->activeShares;
  if (order->replyTime == 0) order->replyTime = a.impl->Now();
  order->activeShares = 0;  // before the model takes it, as for a cancel
  LogModel(a, "Rejection BP", ModelTakeOrder(a, *order), order->symData);
  order->rejectedShares += n;
  ReleaseOrderShares(a, order, n, byKey);
  if (!byKey) {
    order->key = key;
    if (key != 0) a.ordersByKey[key] = order;  // a refusal before any key has none to file under
    a.ordersById[order->orderId] = order;
    order->NotifyCallbacks([](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnRejected(o); });
    order->NotifyCallbacks([](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnRemoved(o); });
  } else {
    order->NotifyCallbacks([](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnRejected(o); });
  }
  std::string note = "REJECTED";
  if (!rejection.reason.empty()) note += ": " + rejection.reason;
  a.NotifyObservers(OrderChange(a, 8, order, a.FindPosition(order->symbol), n, false, note));
  order->ReplaceSSM(active);
}

void AccountCancels::OnReqCancelOrder(const MsgReqCancelOrder& request) {
  if (request.linkId == 0 || a.linksById.count(request.linkId) ||
      (a.currentLink && a.currentLink->linkId == request.linkId))
    return;
  auto it = a.ordersByKey.find(request.orderKey);
  if (it == a.ordersByKey.end()) return;
  std::shared_ptr<Order> order = it->second;
  order->SetSSMReplaceQuantity(0, 0, external_link);
  const int64_t now = a.impl->Now();
  order->NotifyCallbacks(
      [now](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnCancelRequested(o, now); });
  order->cancelLinkId = request.linkId;
  order->cancelPending = true;
  order->cancelTime = now;
  a.impl->WakeRepeatCancel();
  a.NotifyObservers(OrderChange(a, 4, order, nullptr, 0));
}

void AccountCancels::OnCancelRejection(const MsgRspCancelRejection& reply) {
  std::string reason = reply.reason.empty() ? std::string() : ": " + reply.reason;
  auto it = a.ordersByKey.find(reply.orderKey);
  if (it != a.ordersByKey.end()) {
    std::shared_ptr<Order> order = it->second;
    if (order->cancelPending) {
      order->cancelPending = false;
      order->hasExpiry = false;
      a.NotifyObservers(OrderChange(a, 5, order, nullptr, 0, false, "CANCEL REJECTED" + reason));
    } else {
      a.Log("ERROR. Cancellation rejected. Order is not being cancelled. ",
            "KEY:" + std::to_string(reply.orderKey) + " " + reply.reason + " " + order->ToString());
      a.NotifyObservers(OrderChange(a, 5, order, nullptr, 0, false, "CANCEL (?) REJECTED" + reason));
    }
  }
  a.NotifyObservers(AccountMessages::MsgAccountMessage::Make(&a, "Cancel rejected by the Executor: " + reply.reason));
}

void AccountCancels::OnKill(const MsgRspKill& reply) {
  auto it = a.ordersByKey.find(reply.orderKey);
  if (it == a.ordersByKey.end()) {
    a.Log("ERROR. Kill order. Order not found. ", "KEY:" + std::to_string(reply.orderKey));
    return;
  }
  std::shared_ptr<Order> order = it->second;
  std::shared_ptr<Position> position = a.FindPosition(order->symbol);
  const int32_t z = order->activeShares;
  order->activeShares = 0;  // before the model takes it, as for a cancel
  LogModel(a, "Kill BP", ModelTakeOrder(a, *order), order->symData);
  if (order->shares < ShareBalance(*order) + reply.shares)
    a.Log("ERROR. Order killed. Shares don't match. ",
          "KEY:" + std::to_string(reply.orderKey) + " SHARESTOKILL:" + std::to_string(reply.shares) +
              order->ToString());
  order->killedShares += z;
  order->NotifyCallbacks([](OrderCallback& c, const std::shared_ptr<Order>& o) { return c.OnOrderMessage(o); });
  ReleaseOrderShares(a, order, z, true);
  a.NotifyObservers(OrderChange(a, 7, order, position, z, false, "KILLED " + reply.text1));
}

// The account's handlers of the cancel set.
void Account::OnCancelReply(const MsgRspCancel& reply) { cancels_->OnCancelReply(reply); }
void Account::OnRspCancel(const std::shared_ptr<Order>& order) { cancels_->OnRspCancel(order); }
void Account::OnRspRejection(const MsgRspRejection& rejection) { cancels_->OnRspRejection(rejection); }
void Account::OnReqCancelOrder(const MsgReqCancelOrder& request) { cancels_->OnReqCancelOrder(request); }
void Account::OnCancelRejection(const MsgRspCancelRejection& reply) { cancels_->OnCancelRejection(reply); }
void Account::OnKill(const MsgRspKill& reply) { cancels_->OnKill(reply); }

}  // namespace nbaccounts
