#pragma once
// Subscription maps without keys: the market status with halts and resumes, the quote
// connection's own session messages, and the list of ECN markets. One subscriber set each;
// observers join with SubscribeAll and leave with UnsubscribeAll.
#include <atomic>
#include <memory>
#include <string>

#include "Business/quotes/SubscriptionMap.h"

namespace nbquotes {

class SubscriptionStatus : public SubscriptionMap {
 public:
  SubscriptionStatus(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
  ~SubscriptionStatus() override;

  void HandleMessage(const nbrt::Message* message) override;
  void CollectSubscriptions(SubscriptionEntries& out) override;
  bool IsEmpty() const override;
  void Detach() override;

  // The request that starts the feed (null: none) and the one that stops it.
  virtual nbrt::NBPtr::buffer_ptr MakeRequest() { return {}; }
  virtual nbrt::NBPtr::buffer_ptr MakeCancelRequest() { return {}; }
  virtual void AddObserver(const nbrt::ObserverSlot& observer);
  virtual void RemoveObserver(const nbrt::ObserverSlot& observer, bool sendCancel);

 protected:
  void PostMade(nbrt::NBPtr::buffer_ptr request) { PostRequest(std::move(request)); }
  SubscriptionEntry subscribers_;
};

class SubscriptionMarketStatus : public SubscriptionStatus {
 public:
  SubscriptionMarketStatus(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
  void HandleMessage(const nbrt::Message* message) override;
  bool Accepts(const nbrt::Message* message) const override;
  std::string GetMapName() const override { return "MarketStatus"; }
  nbrt::NBPtr::buffer_ptr MakeRequest() override;
  // The last status letter ('I' kept as 'F'); 0 before the first status message.
  char MarketStatus() const { return marketStatus_.load(std::memory_order_relaxed); }

 private:
  std::atomic<char> marketStatus_{0};
};

class SubscriptionInternal : public SubscriptionStatus {
 public:
  SubscriptionInternal(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
  bool Accepts(const nbrt::Message* message) const override;
  std::string GetMapName() const override { return "InternalMsgs"; }
};

class SubscriptionEcnList : public SubscriptionStatus {
 public:
  SubscriptionEcnList(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
  ~SubscriptionEcnList() override;
  void HandleMessage(const nbrt::Message* message) override;
  bool Accepts(const nbrt::Message* message) const override;
  std::string GetMapName() const override { return "EcnList"; }
  nbrt::NBPtr::buffer_ptr MakeRequest() override;
  void AddObserver(const nbrt::ObserverSlot& observer) override;
  void RemoveObserver(const nbrt::ObserverSlot& observer, bool sendCancel) override;

  bool HasCachedList() const { return static_cast<bool>(cachedList_); }

 private:
  nbrt::NBPtr::buffer_ptr cachedList_;
  bool requested_ = false;
};

}  // namespace nbquotes
