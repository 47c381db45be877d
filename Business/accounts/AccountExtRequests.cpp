// Requests of the extension interface to an account: an order through the full sending
// road answered with what was placed, a cancel of one order, and the basic order request,
// which waits for its symbol's inside quote when the position's quote cannot price it.
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/Closeout.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/SymData.h"
#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nborders::NoteCallback;
using nborders::Order;

using nbnet::MessageOf;

namespace nbaccounts {

using namespace account_replies;


void Account::OnAccSendOrder(const Message& message) {
  const auto& request = static_cast<const AccountMessages::MsgReqAccSendOrder&>(message);
  // Made before sending with code 3, which stays in the answer if SendOrder returns no results.
  NBPtr::buffer_ptr answer = AccountMessages::MsgOrderRequested::Make(3, request.requestId, request.symbol, {});
  NBPtr::buffer_ptr holders[2];
  OrderRequest r;
  r.link = currentLink;
  r.symbol = request.symbol;
  r.route = request.route;
  r.price = request.price;
  // The requester's own quote serves as both the quote and its limits; no position is consulted
  // here.
  r.bid = r.bidLimit = request.bid;
  r.ask = r.askLimit = request.ask;
  r.shares = request.shares;
  r.side = request.side;
  r.timeInForce = request.timeInForce;
  r.displayFlag = request.displayFlag;
  r.symData = request.symData;
  r.displaySize = request.displaySize;
  r.stopPrice = request.stopPrice;
  r.tags = request.orderType;
  r.text1 = r.text2 = "Unset";
  r.messageOut = &holders[0];
  r.messageOut2 = &holders[1];
  r.requestTag = request.requestTag;
  SendResults results = SendOrder(r);
  auto* m = Edit<AccountMessages::MsgOrderRequested>(answer);
  if (m) {
    // Trace details that SendOrder left in the holders are copied into the answer. Where both
    // holders carry one, the second overwrites the first; an empty trace overwrites nothing.
    for (auto& h : holders)
      if (h) {
        const Message* held = MessageOf(h);
        // The type is checked before the cast, because a holder may carry another kind of message.
        if (held->type == AccountMessages::kOrderRequested) {
          auto* traced = static_cast<const AccountMessages::MsgOrderRequested*>(held);
          if (!traced->traceText.empty()) m->traceText = traced->traceText;
          if (traced->trace) m->trace = traced->trace;
        }
      }
    std::shared_ptr<NoteCallback> note;
    // Files one result in the answer: the order, its key, its snapshot and its shares added to the
    // total. A null order clears the slot and adds nothing. The note callback is made at the first
    // order that needs it and shared by the second.
    auto take = [&](const std::shared_ptr<Order>& order, std::shared_ptr<Order>& slot, int32_t& key, int index) {
      slot = order;
      if (!order) return;
      m->placedShares += order->shares;
      if (!request.note.empty()) {
        if (!note) note = std::make_shared<NoteCallback>(request.note);
        order->AddCallback(note);
      }
      key = order->key;
      m->orderSnapshots[index] = AccountMessages::MakeOrderSnapshot(*order);
    };
    if (!results.empty()) {
      m->resultCode = results[0].first;
      take(results[0].second, m->closeOrder, m->closeOrderKey, 0);
    }
    if (results.size() > 1) {
      // Must run after the first result's code was set, since it replaces it when the second
      // result alone has an order.
      if (!results[0].second && results[1].second) m->resultCode = results[1].first;
      take(results[1].second, m->openOrder, m->openOrderKey, 1);
    }
  }
  // The answer goes out ahead of the held messages, so its traces had to be copied before this
  // point.
  NotifyObservers(std::move(answer));
  for (auto& h : holders)
    if (h) NotifyObservers(std::move(h));
}

void Account::OnAccCancelOrder(const Message& message) {
  const auto& request = static_cast<const AccountMessages::MsgReqAccCancelOrder&>(message);
  CancelOrder(request.order, request.type, request.time);
}

void Account::OnAccCloseoutAll(const Message& message) {
  const auto& request = static_cast<const AccountMessages::MsgReqAccCloseoutAll&>(message);
  PositionFilter filter = request.positionFilter;  // a copy: the request goes with the message
  // The forced path takes the filter alone; the requested fraction counts just in the other one.
  if (request.force)
    ForceClosePositions(filter);
  else
    CloseoutPositions(request.fraction, filter);
}

void Account::OnAccCancelAll(const Message& message) {
  const auto& request = static_cast<const AccountMessages::MsgReqAccCancelAll&>(message);
  // A named symbol limits the cancel to its position, and the position filter is then ignored. If
  // there is no such position, nothing is canceled, rather than falling through to the wider
  // cancel. A flagged but empty symbol is treated as none given.
  if (request.hasSymbol && !request.symbol.empty()) {
    if (std::shared_ptr<Position> position = FindPosition(request.symbol))
      CancelPositionOrders(position, request.orderFilter, request.type);
    return;
  }
  CancelPositionsOrders(request.positionFilter, request.orderFilter, request.type);
}

void Account::OnSendOrderBasic(const Message& message) {
  const auto& request = static_cast<const AccountMessages::MsgReqSendOrderBasic&>(message);
  // The look-up's callback may run after this handler has returned, so it captures this holder and
  // not the request reference.
  NBPtr::buffer_ptr hold(request.buffer_from_this());  // the request lives until it is handed on
  std::shared_ptr<Position> position = FindPosition(request.symbol);
  const bool index = !request.symbol.empty() && request.symbol[0] == '.';
  double unused = 0;
  // A trial run of the pricing with the same arguments SendBasicOrder gets; its result is
  // discarded. It sends a request that needs, say, an unknown last fill price to the look-up
  // instead of to a refusal. An index skips these quote tests, but SendBasicOrder still refuses it
  // when bid or ask is unknown.
  if (position && position->symData &&
      (index || (position->quote && position->quote->IsValid() && position->quote->IsBookValid() &&
                 KnownQuotePrice(position->bid) && KnownQuotePrice(position->ask) &&
                 BasicPriceOfType(request.priceType, request.price, position->bid, position->ask,
                                  position->lastFillPrice, position->closeAux, position->close, &unused)))) {
    impl->SendBasicOrder(request, position->symData, position->bid, position->ask, position->lastFillPrice,
                         position->closeAux, position->close);
    return;
  }
  // An index without a position, or a quote that cannot price it: the symbol's inside-quote
  // look-up, which the requests of one symbol share and which answers them in order.
  impl->AddL1Lookup(request.symbol, [this, hold](L1Lookup& l) {
    // Read again from the held buffer, which the capture keeps alive until the callback is gone.
    const auto* r = static_cast<const AccountMessages::MsgReqSendOrderBasic*>(MessageOf(hold));
    // The last three prices must keep the order of the direct call above, because price types 4 to
    // 6 and 10 to 12 pick them by place. Figures that still cannot price the order end in
    // SendBasicOrder's refusal, so the requester gets an answer either way.
    impl->SendBasicOrder(*r, l.symData, l.bid, l.ask, l.last, l.fourthPrice, l.close);
  });
}

}  // namespace nbaccounts
