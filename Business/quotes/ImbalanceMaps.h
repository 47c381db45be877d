#pragma once
// Order imbalances and indications are market-wide streams: one request per market (or one
// in all) brings every symbol. Each map keeps the last record per symbol and serves
// key-less subscribers (every record, and the cached ones when they join) and keyed ones
// (their symbol's cached record or an empty one at once, then every new record).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Business/quotes/MapStaticCachedImpl.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/SubscriptionMap.h"

namespace nbquotes {

class ImbalanceSubscriptionMapImpl : public MapStaticCachedImpl<QuoteMessages::MsgRspOrderImbalance> {
 public:
  explicit ImbalanceSubscriptionMapImpl(std::shared_ptr<nbrt::ObserverSet> observers) : observers(std::move(observers)) {}
  std::shared_ptr<nbrt::ObserverSet> observers;
  std::array<bool, 3> requestedMarkets{};  // N, Q, P
};

class IndicationsSubscriptionMapImpl : public MapStaticCachedImpl<QuoteMessages::MsgRspIndicationUpdate> {
 public:
  explicit IndicationsSubscriptionMapImpl(std::shared_ptr<nbrt::ObserverSet> observers) : observers(std::move(observers)) {}
  std::shared_ptr<nbrt::ObserverSet> observers;
  bool requested = false;
};

// What the two maps share: the key-less subscribers, the login seen on this connection,
// and the answer of keyed subscribers left waiting by a reconnection.
class StreamSubscriptionMap : public SubscriptionMapDynamic {
 public:
  StreamSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
  bool IsEmpty() const override { return false; }
  void CollectSubscriptions(SubscriptionEntries& out) override;
  size_t KeylessCount() const { return allSubscribers_.observers->SlotCount(); }

 protected:
  // The login reply of this connection has been seen.
  bool LoginAccepted() const { return loginAccepted_; }
  void TrackSession(const nbrt::Message* message);
  // Sends a record to every key-less subscriber.
  void ToKeyless(const nbrt::Message* message) { Deliver(allSubscribers_, message); }
  // Sends the qualifying cached records again, to every key-less subscriber (a newcomer
  // among them).
  template <class Cache, class Qualifies>
  void Replay(const Cache& cache, Qualifies qualifies) {
    for (const auto& [key, record] : cache)
      if (const auto* m = Cache::ReplyIn(record); m && qualifies(*m)) ToKeyless(m);
  }
  // Mend: at the login reply, after the resubscription, every keyed subscriber still waiting
  // is answered as a new subscription is (its cached record or an empty one). No snapshot
  // ever comes on these streams, and the framework routes records only to answered
  // subscribers: without this, a keyed subscriber (a symbol's imbalance fields) gets nothing
  // more after a reconnection and keeps showing the old connection's record.
  void AnswerPending(const std::function<nbrt::NBPtr::buffer_ptr(const std::string& key)>& answer);
  bool IsSnapshotReply(const nbrt::Message*) const override { return answeringPending_; }

  SubscriptionEntry allSubscribers_;

 private:
  bool loginAccepted_ = false;
  bool answeringPending_ = false;
};

class ImbalanceSubscriptionMap : public StreamSubscriptionMap {
 public:
  ImbalanceSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue, bool n, bool q, bool p);
  ~ImbalanceSubscriptionMap() override;

  void HandleMessage(const nbrt::Message* message) override;
  bool Accepts(const nbrt::Message* message) const override;
  std::string GetMapName() const override { return "Imbalances"; }

  // On the map's strand (the quote service posts it there): the markets the user is
  // entitled to, N, Q and P.
  void SetWantedMarkets(bool n, bool q, bool p);
  const ImbalanceSubscriptionMapImpl* Cache() const { return cache_.get(); }

 protected:
  void SendSubscribe(const std::string& key, int32_t scope) override;
  void OnResubscribed() override { RequestMarkets(); }
  nbrt::NBPtr::buffer_ptr GetCachedReply(const std::string& key) override;
  void OnConnected(const nbrt::Message* message) override;
  void OnConnectionLost() override;
  nbrt::NBPtr::buffer_ptr TransformReply(const std::string& key, const nbrt::Message* message) override;

 private:
  bool WantedDiffers() const { return cache_ && wantedMarkets_ != cache_->requestedMarkets; }
  void RequestMarkets();
  void CancelMarkets();
  void ApplyMarkets();

  std::unique_ptr<ImbalanceSubscriptionMapImpl> cache_;
  std::array<bool, 3> wantedMarkets_{};
};

class IndicationsSubscriptionMap : public StreamSubscriptionMap {
 public:
  IndicationsSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
  ~IndicationsSubscriptionMap() override;

  void HandleMessage(const nbrt::Message* message) override;
  bool Accepts(const nbrt::Message* message) const override;
  std::string GetMapName() const override { return "Indications"; }
  const IndicationsSubscriptionMapImpl* Cache() const { return cache_.get(); }

 protected:
  void SendSubscribe(const std::string& key, int32_t scope) override;
  nbrt::NBPtr::buffer_ptr GetCachedReply(const std::string& key) override;
  void OnConnected(const nbrt::Message* message) override;
  void OnConnectionLost() override;
  nbrt::NBPtr::buffer_ptr TransformReply(const std::string& key, const nbrt::Message* message) override;

 private:
  void RequestIndications();

  std::unique_ptr<IndicationsSubscriptionMapImpl> cache_;
};

}  // namespace nbquotes
