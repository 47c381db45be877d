/*
 * Supplies the answers a subscription map needs for symbol lists: which replies count as a
 * snapshot, which as a change, and which request fetches a list. Live and snapshot subscriptions
 * send the same request. The reply cache is made at construction or on connect and dropped when
 * the connection is lost, so the methods that use it test the pointer first.
 */
#include "Business/quotes/SymbolListMaps.h"

#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbnet::EditMessage;
using nbnet::Service;
using nbrt::ObserverQueue;

namespace nbquotes {

using namespace QuoteMessages;

SymbolListSubscriptionMap::SymbolListSubscriptionMap(Service* service, std::shared_ptr<ObserverQueue> queue)
    : SubscriptionMapDynamic(service, std::move(queue)) {
  filterCodes_.insert(filterCodes_.end(), {kRspSymbolList, kRspSymbolListRefresh, kRspSymbolListUpdate});
  // The null message is fine here because OnConnected ignores its argument; the call makes the
  // cache exist before a connect notice comes.
  OnConnected(nullptr);
}

bool SymbolListSubscriptionMap::Accepts(const Message* message) const {
  return message->type == kRspSymbolListUpdate || message->type == kRspSymbolListRefresh;
}

NBPtr::buffer_ptr SymbolListSubscriptionMap::MakeSubscribeRequest(const std::string& key, int32_t) {
  return MsgReqSymbolList::New(key, 1);
}

NBPtr::buffer_ptr SymbolListSubscriptionMap::MakeSnapshotRequest(const std::string& key, int32_t scope) {
  return MakeSubscribeRequest(key, scope);
}

bool SymbolListSubscriptionMap::IsSnapshotReply(const Message* message) const {
  return message->type == kRspSymbolList;
}

NBPtr::buffer_ptr SymbolListSubscriptionMap::GetCachedReply(const std::string& key) {
  return cache_ ? cache_->Find(key) : NBPtr::buffer_ptr();
}

void SymbolListSubscriptionMap::OnConnected(const Message*) {
  // A repeated connect notice keeps the cache that is already there, with its entries.
  if (!cache_) cache_ = std::make_unique<SymbolListSubscriptionMapImpl>();
}

NBPtr::buffer_ptr SymbolListSubscriptionMap::TransformReply(const std::string& key, const Message* message) {
  if (!cache_) return {};
  if (message->type != kRspSymbolListUpdate) return {};
  const auto* update = static_cast<const MsgRspSymbolListUpdate*>(message);
  const MsgRspSymbolList* cached = SymbolListSubscriptionMapImpl::ReplyIn(cache_->Find(key));
  if (!cached) return {};
  const bool held = cached->symbols.count(update->member) != 0;
  // Adding a member the list has, or removing one it lacks, makes both flags equal.
  if (update->add == held) return {};  // nothing changes: the old entry stays
  // The change is made on a copy, so the cached message itself is not edited.
  NBPtr::buffer_ptr copy = MsgRspSymbolList::CopyHere(*cached);
  auto* merged = EditMessage<MsgRspSymbolList>(copy);
  if (!merged) return {};
  if (update->add)
    merged->symbols.insert(update->member);
  else
    merged->symbols.erase(update->member);
  cache_->Erase(key);
  cache_->Store(key, merged);
  return {};
}

}  // namespace nbquotes
