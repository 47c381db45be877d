#pragma once
// Named symbol lists of the quote server, keyed by list name: the full list goes to the
// subscribers that asked for it, its changes and refreshes to every subscriber of the name.
// Every newcomer asks the server for the list again. The reply cache merges changes into a
// list it holds, but no list is ever stored in it, so it is never found.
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
  void OnConnected(const nbrt::Message* message) override;
  void OnConnectionLost() override { cache_.reset(); }
  nbrt::NBPtr::buffer_ptr TransformReply(const std::string& key, const nbrt::Message* message) override;

 private:
  std::unique_ptr<SymbolListSubscriptionMapImpl> cache_;
};

}  // namespace nbquotes
