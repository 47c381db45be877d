#pragma once
// Named symbol lists of the quote server, keyed by list name: the full list goes to the
// subscribers that asked for it, its changes and refreshes to every subscriber of the name.
// The map keeps the current list of every subscribed name (the full list, replaced by a
// refresh, with the changes merged in), so a newcomer is served from it without a request.
#include <memory>
#include <string>

#include "Business/quotes/MapStaticCachedImpl.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/SubscriptionMap.h"

namespace nbquotes {

using SymbolListSubscriptionMapImpl = MapStaticCachedImpl<QuoteMessages::MsgRspSymbolList>;

class SymbolListSubscriptionMap : public SubscriptionMapDynamic {
 public:
  SymbolListSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);

  bool Accepts(const nbrt::Message* message) const override;
  std::string GetMapName() const override { return "SymbolList"; }
  const SymbolListSubscriptionMapImpl* Cache() const { return cache_.get(); }

 protected:
  nbrt::NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& key, int32_t scope) override;
  nbrt::NBPtr::buffer_ptr MakeSnapshotRequest(const std::string& key, int32_t scope) override;
  bool IsSnapshotReply(const nbrt::Message* message) const override;
  nbrt::NBPtr::buffer_ptr GetCachedReply(const std::string& key) override;
  void StoreReply(const std::string& key, const nbrt::Message* message) override;
  void OnKeyReleased(const std::string& key) override;
  void OnConnected(const nbrt::Message* message) override;
  void OnConnectionLost() override { cache_.reset(); }
  nbrt::NBPtr::buffer_ptr TransformReply(const std::string& key, const nbrt::Message* message) override;

 private:
  // Keeps list (as a full list) under its name in place of what was there.
  void Replace(const std::string& name, const QuoteMessages::MsgRspSymbolList& list);

  std::unique_ptr<SymbolListSubscriptionMapImpl> cache_;
};

}  // namespace nbquotes
