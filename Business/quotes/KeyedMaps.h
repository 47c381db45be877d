#pragma once
// The quote service's keyed subscription maps: what each is keyed by, the messages it
// listens to and the requests it sends for a first subscriber, a newcomer and the last
// one; the option maps keep their replies in a reply cache, the position-event map follows
// canonical quotes, and the ECN book maps are one per market name. The factories create
// every map of the quote service, in the order the service makes them.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/quotes/MapStaticCachedImpl.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/SubscriptionMap.h"

namespace nbrt {
class Observable;
}  // namespace nbrt

namespace nbquotes {

// A keyed map whose behaviour is the table row it is built from.
class TableKeyedMap : public SubscriptionMapDynamic {
 public:
  using Builder = std::function<nbrt::NBPtr::buffer_ptr(const std::string& key, int32_t scope)>;
  struct Row {
    std::vector<nbrt::filter_code_t> filterCodes;
    std::vector<uint32_t> accepts;
    std::vector<uint32_t> snapshots;
    Builder subscribe, snapshot;
    std::function<nbrt::NBPtr::buffer_ptr(const std::string& key)> cancel;
    bool snapshotToActive = false;
    bool isStatic = false;
  };

  TableKeyedMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue, std::string name, Row row);

  std::string GetMapName() const override { return name_; }
  bool Accepts(const nbrt::Message* message) const override;

 protected:
  nbrt::NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& key, int32_t scope) override;
  nbrt::NBPtr::buffer_ptr MakeCancelRequest(const std::string& key) override;
  nbrt::NBPtr::buffer_ptr MakeSnapshotRequest(const std::string& key, int32_t scope) override;
  bool IsSnapshotReply(const nbrt::Message* message) const override;
  bool SnapshotToActive() const override { return row_.snapshotToActive; }
  bool IsStatic() const override { return row_.isStatic; }

  std::string name_;
  Row row_;
};

class L1SubscriptionMap : public TableKeyedMap {
 public:
  L1SubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class L1SubscriptionMapStatic : public TableKeyedMap, public SubscriptionMapStatic {
 public:
  L1SubscriptionMapStatic(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class L1ChangeSubscriptionMap : public TableKeyedMap {
 public:
  L1ChangeSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class L2SubscriptionMap : public TableKeyedMap {
 public:
  L2SubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue, char market);
  char Market() const { return market_; }

 private:
  char market_;
};
class TradesSubscriptionMap : public TableKeyedMap {
 public:
  TradesSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class TradesSubscriptionMapStatic : public TableKeyedMap, public SubscriptionMapStatic {
 public:
  TradesSubscriptionMapStatic(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class IndexSubscriptionMap : public TableKeyedMap {
 public:
  IndexSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class IndexSubscriptionMapStatic : public TableKeyedMap, public SubscriptionMapStatic {
 public:
  IndexSubscriptionMapStatic(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class ChartSubscriptionMapStatic : public TableKeyedMap, public SubscriptionMapStatic {
 public:
  ChartSubscriptionMapStatic(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class ChartSubscriptionMapDynamic : public TableKeyedMap {
 public:
  ChartSubscriptionMapDynamic(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue, int32_t range);
  int32_t Range() const { return range_; }

 private:
  int32_t range_;
};

// A static map whose snapshot replies are kept from the connection notice to the
// connection loss: a key with a kept reply is answered from it alone.
template <class Reply>
class CachedStaticMap : public TableKeyedMap, public SubscriptionMapStatic {
 public:
  CachedStaticMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue, std::string name, Row row, int64_t limit)
      : TableKeyedMap(service, std::move(queue), std::move(name), std::move(row)), limit_(limit) {}
  bool HasCache() const { return static_cast<bool>(cache_); }
  const MapStaticCachedImpl<Reply>* Cache() const { return cache_.get(); }

 protected:
  void OnConnected(const nbrt::Message*) override { CreateCache(limit_); }
  void CreateCache(int64_t limit) override {
    if (!cache_) cache_ = std::make_unique<MapStaticCachedImpl<Reply>>(limit);
  }
  // A reply can only arrive on a live connection: a map that attached after the
  // connection notice makes its cache then.
  void StoreReply(const std::string& key, const nbrt::Message* message) override {
    auto* reply = dynamic_cast<const Reply*>(message);
    if (!reply) return;
    CreateCache(limit_);
    cache_->Store(key, const_cast<Reply*>(reply));
  }
  // While the cache holds replies the map keeps listening, so that a connection loss
  // still empties it; it detaches once the cache is gone.
  void Detach() override {
    if (cache_ && cache_->size() != 0) return;
    SubscriptionMapDynamic::Detach();
  }
  nbrt::NBPtr::buffer_ptr GetCachedReply(const std::string& key) override { return cache_ ? cache_->Find(key) : nbrt::NBPtr::buffer_ptr(); }
  void OnKeyReleased(const std::string& key) override {
    if (cache_) cache_->Release(key);
  }
  void OnConnectionLost() override {
    cache_.reset();
    if (IsEmpty()) Detach();
  }

 private:
  std::unique_ptr<MapStaticCachedImpl<Reply>> cache_;
  int64_t limit_;
};

class OptionInfoSubscriptionMapStatic : public CachedStaticMap<QuoteMessages::MsgRspOptionInfo> {
 public:
  static constexpr int64_t kCacheLimit = 100000;
  OptionInfoSubscriptionMapStatic(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};
class OptionChainSubscriptionMapStatic : public CachedStaticMap<QuoteMessages::MsgRspOptionChain> {
 public:
  static constexpr int64_t kCacheLimit = 500;
  OptionChainSubscriptionMapStatic(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
};

// The canonical quote of a symbol (created when missing) in the registry of the service's
// owner, whose observer set the position-event map joins; asked on the thread the registry
// lives on. Null source: no quote.
using CanonicalQuoteSource = std::function<std::shared_ptr<nbrt::Observable>(const std::string& symbol)>;

// Position events of a symbol come from its canonical quote, not from a server request.
// Runs on the queue the service gives it: the user-interface thread's, where the quote
// registry lives.
class PosManSubscriptionMap : public TableKeyedMap {
 public:
  PosManSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue,
                        std::shared_ptr<SubscriptionMap> level1Map, CanonicalQuoteSource canonical);
  ~PosManSubscriptionMap() override;
  void HandleMessage(const nbrt::Message* message) override;
  size_t QuoteCount() const { return quotes_.size(); }
  // Lets go of the canonical quotes followed (on the map's strand); a later cancel finds none,
  // and the source is not asked again (its registry may go next).
  void ReleaseQuotes();

 protected:
  void SendSubscribe(const std::string& key, int32_t scope) override;
  void SendCancel(const std::string& key) override;

 private:
  struct Held {
    std::shared_ptr<nbrt::Observable> quote;
    nbrt::ObserverSlot slot;
  };
  std::shared_ptr<SubscriptionMap> level1Map_;
  const CanonicalQuoteSource canonical_;
  bool released_ = false;
  std::unordered_map<std::string, Held> quotes_;
};

class EcnBookSubscriptionMap : public NamedSubscriptionMap {
 public:
  EcnBookSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue, std::string name);
  std::string GetBaseName() const override { return "EcnBook"; }
  bool Accepts(const nbrt::Message* message) const override;

 protected:
  nbrt::NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& key, int32_t scope) override;
  nbrt::NBPtr::buffer_ptr MakeCancelRequest(const std::string& key) override;
  nbrt::NBPtr::buffer_ptr MakeSnapshotRequest(const std::string& key, int32_t scope) override;
  bool IsSnapshotReply(const nbrt::Message* message) const override;

 private:
  bool OfMyMarket(const nbrt::Message* message) const;
};

class ImbalanceSubscriptionMap;
class IndicationsSubscriptionMap;
class SubscriptionInternal;
class SubscriptionMarketStatus;
class SubscriptionEcnList;
class SymbolListSubscriptionMap;
class GreeksSubscriptionMap;

// Every map of a quote service, made in the service's order; each is deleted on its own
// thread. The position-event map runs on posManQueue (the user-interface thread's).
struct QuoteServiceMaps {
  std::shared_ptr<L1SubscriptionMapStatic> l1Static;
  std::shared_ptr<ChartSubscriptionMapStatic> chartStatic;
  std::shared_ptr<ChartSubscriptionMapDynamic> chartDynamic;
  std::shared_ptr<L1SubscriptionMap> l1;
  std::shared_ptr<L1ChangeSubscriptionMap> l1Change;
  std::shared_ptr<L2SubscriptionMap> l2Q;
  std::shared_ptr<L2SubscriptionMap> l2N;
  std::shared_ptr<TradesSubscriptionMap> trades;
  std::shared_ptr<TradesSubscriptionMapStatic> tradesStatic;
  std::shared_ptr<PosManSubscriptionMap> posMan;
  std::shared_ptr<IndexSubscriptionMap> index;
  std::shared_ptr<IndexSubscriptionMapStatic> indexStatic;
  std::shared_ptr<SubscriptionInternal> internal;
  std::shared_ptr<OptionChainSubscriptionMapStatic> optionChain;
  std::shared_ptr<OptionInfoSubscriptionMapStatic> optionInfo;
  std::shared_ptr<ImbalanceSubscriptionMap> imbalances;
  std::shared_ptr<IndicationsSubscriptionMap> indications;
  std::shared_ptr<SubscriptionMarketStatus> marketStatus;
  std::shared_ptr<SubscriptionEcnList> ecnList;
  std::shared_ptr<SymbolListSubscriptionMap> symbolList;
  std::shared_ptr<GreeksSubscriptionMap> greeks;

  static QuoteServiceMaps Create(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> posManQueue,
                                 CanonicalQuoteSource canonical = nullptr);
  // All of them, in creation order.
  std::vector<std::shared_ptr<SubscriptionMap>> All() const;
};

// The ECN book maps of an ECN list: one per permitted market name.
std::vector<std::shared_ptr<EcnBookSubscriptionMap>> MakeEcnBookMaps(nbnet::Service* service,
                                                                     const std::vector<std::string>& names);

}  // namespace nbquotes
