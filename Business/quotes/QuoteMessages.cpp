/*
 * Copies quote replies into new message buffers, gathers replies that come in parts, and builds
 * subscription changes. For a gathered reply, NewCorrelatedReply makes an empty message and offers
 * it the message it was called on; OfferPart then takes the name from a request or adds the
 * contents of a reply. The Copy functions return a null buffer when no message could be made.
 */
#include "Business/quotes/QuoteMessages.h"

#include "net/InternalMessages.h"
#include "runtime/Observer.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nbnet::EditMessage;
using nbrt::ObserverSlot;

using nbrt::MemGroup;

namespace nbquotes {

namespace QuoteMessages {

// The payload is copied field by field, so a field added to the message must be added here too, or
// copies will silently keep its default.
NBPtr::buffer_ptr MsgRspOrderImbalance::Copy(MemGroup* group, const MsgRspOrderImbalance& r) {
  NBPtr::buffer_ptr p = New(group);
  auto* c = EditMessage<MsgRspOrderImbalance>(p);
  if (!c) return {};
  c->text = r.text;
  c->buyShares = r.buyShares;
  c->sellShares = r.sellShares;
  c->volume = r.volume;
  c->referencePrice = r.referencePrice;
  c->signFlag = r.signFlag;
  c->regulatory = r.regulatory;
  c->crossType = r.crossType;
  c->market = r.market;
  c->regBuyShares = r.regBuyShares;
  c->regSellShares = r.regSellShares;
  c->clearingPrice = r.clearingPrice;
  c->nearPrice = r.nearPrice;
  c->farPrice = r.farPrice;
  c->continuousBookClearingPrice = r.continuousBookClearingPrice;
  c->closingOnlyClearingPrice = r.closingOnlyClearingPrice;
  c->time = r.time;
  return p;
}

// Takes no group, unlike the other form of Copy. CopyReplyHere tells the two apart by signature
// and calls whichever the type has.
NBPtr::buffer_ptr MsgRspIndicationUpdate::Copy(const MsgRspIndicationUpdate& u) {
  NBPtr::buffer_ptr p = New(nullptr);
  auto* c = EditMessage<MsgRspIndicationUpdate>(p);
  if (!c) return {};
  c->text = u.text;
  c->price1 = u.price1;
  c->price2 = u.price2;
  c->number = u.number;
  return p;
}

NBPtr::buffer_ptr MsgRspOptionInfo::Copy(MemGroup* group, const MsgRspOptionInfo& i) {
  NBPtr::buffer_ptr p = New(group);
  auto* c = EditMessage<MsgRspOptionInfo>(p);
  if (!c) return {};
  c->text = i.text;
  c->text1 = i.text1;
  c->text2 = i.text2;
  c->char1 = i.char1;
  c->price1 = i.price1;
  c->price2 = i.price2;
  c->number = i.number;
  c->expiry = i.expiry;
  c->symData = i.symData;
  c->optionInfo = i.optionInfo;
  return p;
}

NBPtr::buffer_ptr MsgRspSymbolList::Copy(MemGroup* group, const MsgRspSymbolList& l) {
  NBPtr::buffer_ptr p = NewQuoteMessage<MsgRspSymbolList>(group);
  auto* c = EditMessage<MsgRspSymbolList>(p);
  if (!c) return {};
  c->text = l.text;
  c->listName = l.listName;
  // The load factor must be set before reserve, which sizes the table from it: 100 symbols need at
  // least 200 buckets at 0.5 but only 100 at 1.0. In the other order the inserts could rehash.
  c->symbols.max_load_factor(l.symbols.max_load_factor());
  c->symbols.reserve(l.symbols.size());
  for (const std::string& s : l.symbols) c->symbols.insert(s);
  return p;
}

// Started from a reply, the new list receives its symbols only; listName and text are set when a
// request is offered.
NBPtr::buffer_ptr MsgRspSymbolList::NewCorrelatedReply() const {
  NBPtr::buffer_ptr p = NewQuoteMessage<MsgRspSymbolList>(nullptr);
  if (auto* reply = EditMessage<MsgRspSymbolList>(p)) reply->OfferPart(*this);
  return p;
}

// Started from the request, the new list has its name and text but no symbols until replies are
// offered.
NBPtr::buffer_ptr MsgReqSymbolList::NewCorrelatedReply() const {
  NBPtr::buffer_ptr p = NewQuoteMessage<MsgRspSymbolList>(nullptr);
  if (auto* reply = EditMessage<MsgRspSymbolList>(p)) reply->OfferPart(*this);
  return p;
}

// Symbols go into a set, so one repeated across parts is kept once and the order of the parts does
// not matter. A part of another type is ignored.
void MsgRspSymbolList::OfferPart(const Message& part) {
  if (part.type == kReqSymbolList) {
    listName = static_cast<const MsgReqSymbolList&>(part).listName;
    text = listName;
  } else if (part.type == kRspSymbolList || part.type == kRspSymbolListRefresh) {
    for (const std::string& s : static_cast<const MsgRspSymbolList&>(part).symbols) symbols.insert(s);
  }
}

NBPtr::buffer_ptr MsgRspOptionChain::Copy(const MsgRspOptionChain& chain) {
  NBPtr::buffer_ptr p = New(nullptr);
  auto* c = EditMessage<MsgRspOptionChain>(p);
  if (!c) return {};
  c->text = chain.text;
  c->options = chain.options;
  return p;
}

NBPtr::buffer_ptr MsgRspOptionChain::NewCorrelatedReply() const {
  NBPtr::buffer_ptr p = New(nullptr);
  if (auto* reply = EditMessage<MsgRspOptionChain>(p)) reply->OfferPart(*this);
  return p;
}

// The request makes a reply of the response type that carries the request's text and no options
// yet.
NBPtr::buffer_ptr MsgReqOptionChain::NewCorrelatedReply() const {
  NBPtr::buffer_ptr p = MsgRspOptionChain::New(nullptr);
  if (auto* reply = EditMessage<MsgRspOptionChain>(p)) reply->OfferPart(*this);
  return p;
}

// Options are appended in the order the parts arrive, and repeats are kept. A part must not be
// this same message, since a container cannot insert a range of its own elements.
void MsgRspOptionChain::OfferPart(const Message& part) {
  if (part.type == kReqOptionChain) {
    text = part.text;
  } else if (part.type == kRspOptionChain) {
    const auto& more = static_cast<const MsgRspOptionChain&>(part).options;
    options.insert(options.end(), more.begin(), more.end());
  }
}

NBPtr::buffer_ptr MakeMsgRspL1Change(MemGroup* group) {
  NBPtr::buffer_ptr p = MsgRspL1Change::New(group);
  // This is the character zero, not a null byte, so code testing char1 must compare it with '0'.
  if (p) EditMessage<MsgRspL1Change>(p)->char1 = '0';
  return p;
}

}  // namespace QuoteMessages

namespace SubscriptionMessages {

MsgSubscribeChange::MsgSubscribeChange(int32_t subscribe, const Observer* observer, int32_t flag, std::string_view key,
                                       int32_t scope, std::string_view text)
    : Message(kId), key(key), extra(text), subscribe(subscribe), scope(scope), flag(flag) {
  // The key is stored twice, as key and as the message's own text. The text parameter has gone
  // into extra and hides the member's name here, hence the explicit this.
  this->text.assign(key);
  // Only a live observer is taken. An unsubscription holds a handle of its own: posted from
  // the observer's destruction, it still names the observer after the observer's own
  // handle is detached, so the map removes it and cancels what nobody else holds.
  if (observer && observer->Slot().State())
    this->observer = subscribe == 0 ? ObserverSlot::Make(observer->Slot().State()) : observer->Slot();
}

// Makes a change with an empty key, scope 0 and flag 1.
NBPtr::buffer_ptr MsgSubscribeChange::New(int32_t subscribe, const Observer* observer) {
  return NewQuoteMessage<MsgSubscribeChange>(nullptr, subscribe, observer, 1, std::string_view(), 0,
                                             std::string_view());
}

NBPtr::buffer_ptr MsgSubscribeChange::NewKeyed(int32_t subscribe, const Observer* observer, char flag,
                                               std::string_view key, int32_t scope) {
  // Going through unsigned char keeps the flag from turning negative where char is signed: a byte
  // of 0xFF becomes 255, not -1.
  return NewQuoteMessage<MsgSubscribeChange>(nullptr, subscribe, observer,
                                             static_cast<int32_t>(static_cast<unsigned char>(flag)), key, scope,
                                             std::string_view());
}

}  // namespace SubscriptionMessages

}  // namespace nbquotes
