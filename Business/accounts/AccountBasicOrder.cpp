// Basic order requests: a requester's order given as a price type and an order type becomes
// a route, tags and a price, is sent through the account, and is answered with the outcome.
#include <string>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/orders/SymData.h"
#include "runtime/TextHelpers.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::FormatOrderTime;
using nborders::NoteCallback;
using nborders::Order;
using nborders::OrderTimeForm;
using nborders::SymData;

namespace nbaccounts {

// Leaves *out untouched when it returns false. The meaning of p depends on the type: the price
// itself for 0, an amount added to a reference for 1 to 6, a fraction of it for 7 to 12. With bid
// 10.00 and ask 10.10, type 3 and p 0.02 give 10.05 + 0.02 = 10.07; type 9 and p -0.01 give 0.99 *
// 10.05 = 9.9495.
bool BasicPriceOfType(int32_t type, double p, double bid, double ask, double r4, double r5, double r6, double* out) {
  const double mid = (bid + ask) / 2;
  const double references[] = {bid, ask, mid, r4, r5, r6};
  // Kept in the same order as references, since one index reads both. The midpoint needs both
  // sides known, as half of a single side would pass for a price.
  const bool known[] = {KnownQuotePrice(bid), KnownQuotePrice(ask), KnownQuotePrice(bid) && KnownQuotePrice(ask),
                        KnownQuotePrice(r4),  KnownQuotePrice(r5),  KnownQuotePrice(r6)};
  if (type == 0) {
    *out = p;
    return true;
  }
  if (type >= 1 && type <= 6) {
    if (!known[type - 1]) return false;
    *out = references[type - 1] + p;
    return true;
  }
  if (type >= 7 && type <= 12) {
    if (!known[type - 7]) return false;
    *out = (1 + p) * references[type - 7];
    return true;
  }
  return false;
}

void AccountImpl::SendBasicOrder(const AccountMessages::MsgReqSendOrderBasic& request,
                                 std::shared_ptr<const SymData> symData, double bid, double ask, double r4, double r5,
                                 double r6) {
  using AccountMessages::MsgOrderRequested;
  const std::string& symbol = request.symbol;
  double price = 0;
  // Bid and ask are required even for type 0, which does not price from them, because both go into
  // the order below. The null test stands first and the pricing last, so price is written once the
  // rest has passed.
  if (!symData || !KnownQuotePrice(bid) || !KnownQuotePrice(ask) ||
      !BasicPriceOfType(request.priceType, request.price, bid, ask, r4, r5, r6, &price)) {
    account->NotifyObservers(
        MsgOrderRequested::Make(28, request.requestId, symbol, "unable to get data for symbol"));
    return;
  }
  // The order carries just two sides: whatever does not count as buy-like goes out as 'S'.
  const char side = IsBuyLikeSide(request.side) ? 'B' : 'S';
  const std::string& primary = symData->primaryMarket;
  const bool listed = primary == "NYSE" || primary == "AMEX";
  const std::string venue = listed ? "NYSE" : primary == "ARCA" || primary == "BATS" ? primary : "SIZE";
  const bool otc = symData->securityType == "1" && symData->marketCode == "O";
  const int32_t type = request.orderType;
  auto refuse = [&](const std::string& text) {
    account->NotifyObservers(MsgOrderRequested::Make(29, request.requestId, symbol, text));
  };
  // Tested before the switch, so for these symbols the switch sees type 0 or 1 alone, and both are
  // routed to ARCA there.
  if (otc && type != 0 && type != 1) {
    refuse("Invalid Order Type (" + std::to_string(type) + ") for OTCBB Symbol: " + symbol + " " +
           PriceText(price));
    return;
  }
  std::string route = request.route, tags;
  bool market = false;
  // Types 0, 3 and 7 are the market forms of 1, 4 and 8: they set the flag and fall through to
  // share route and tags. Cases that assign no route keep the requester's, and so does an unlisted
  // type, which gets no tag of its own.
  switch (type) {
    case 0: market = true; [[fallthrough]];
    case 1: if (otc) route = "ARCA"; break;
    case 2: route = "STOP", tags = "[X]"; break;
    case 3: market = true; [[fallthrough]];
    case 4: route = venue, tags = "[M]"; break;
    case 5: route = "NYSE", tags = "[c]"; break;
    case 6:
    case 9:
      if (listed) {
        refuse(std::string("Invalid Order Type (") + (type == 6 ? "LOCI" : "LOOI") + ") for Listed Symbol: " + symbol +
               " " + PriceText(price));
        return;
      }
      route = "SIZE", tags = type == 6 ? "[I][M]" : "[I][O]";
      break;
    case 7: market = true; [[fallthrough]];
    case 8: route = venue, tags = "[O]"; break;
    case 10: route = "ARCA", tags = "[2]"; break;
    case 11: tags = "[1]"; break;
    case 12: tags = "[P]"; break;
    case 13: tags = "[Q]"; break;
    default: break;
  }
  tags += "[API]";
  // Zeroed after pricing, so a market order whose price type cannot be worked out has already been
  // refused above. The log line at the end shows this zero too.
  if (market) price = 0;
  if (!request.contra.empty()) route += "#" + request.contra;

  OrderRequest r;
  r.link = account->CurrentLink();
  r.symbol = symbol;
  r.route = route;
  r.price = price;
  r.bid = r.bidLimit = bid;
  r.ask = r.askLimit = ask;
  r.shares = request.shares;
  r.side = side;
  r.timeInForce = request.timeInForce;
  r.displayFlag = request.hidden ? 'N' : 'Y';
  r.symData = symData;
  r.displaySize = request.displaySize;
  r.tags = tags;
  r.requestTag = request.requestTag;
  r.requester = request.requester;
  // SendOrder is handed the addresses of these two slots, so they must outlive the call; what it
  // leaves there is passed on after the reply.
  NBPtr::buffer_ptr messages[2];
  r.messageOut = &messages[0];
  r.messageOut2 = &messages[1];
  SendResults results = account->SendOrder(r);

  std::shared_ptr<Order> first = results.empty() ? nullptr : results[0].second;
  std::shared_ptr<Order> second = results.size() > 1 ? results[1].second : nullptr;
  int32_t code = results.empty() ? 3 : results[0].first;
  // The first result's code stands unless it has no order and the second has one; then the reply
  // reports the code of the order that exists.
  if (!first && second) code = results[1].first;
  if (!request.note.empty()) {
    for (const std::shared_ptr<Order>& o : {first, second})
      if (o) o->AddCallback(std::make_shared<NoteCallback>(request.note));
  }
  NBPtr::buffer_ptr reply = MsgOrderRequested::MakePlaced(request.requestId, symbol, first, second);
  if (reply) {
    auto* m = const_cast<MsgOrderRequested*>(MessageIn<MsgOrderRequested>(reply));
    m->resultCode = results.empty() ? 3 : code;  // 3: nothing placed
    // Adds up both orders, as one request may be placed in two parts: 300 and 200 shares report
    // 500.
    m->placedShares = (first ? first->shares : 0) + (second ? second->shares : 0);
    account->NotifyObservers(std::move(reply));
  }
  for (NBPtr::buffer_ptr& m : messages) account->NotifyObservers(std::move(m));
  account->Log("APIOrder_Send", std::string(side == 'B' ? "buy " : "sell ") + std::to_string(request.shares) + " " +
                                    symbol + " " + PriceText(price) + " " + route + " " +
                                    FormatOrderTime(Now(), OrderTimeForm::kTimeMs));
}

}  // namespace nbaccounts
