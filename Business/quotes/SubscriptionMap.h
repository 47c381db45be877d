#pragma once
// Subscription maps: one per kind of quote data. A map lives on its service's strand,
// turns the first subscription of a key into a request and the last unsubscription into a
// cancel, routes replies to the observers of their key, serves newcomers a snapshot of
// their own, and subscribes every key again after a new login.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Message.h"
#include "runtime/NBPtr.h"
#include "runtime/Observer.h"
#include "runtime/ObserverManagement.h"
#include "runtime/ObserverSet.h"

namespace nbnet {
class Service;
class ServiceLife;
}  // namespace nbnet
namespace nbrt {
class ObserverQueue;
}  // namespace nbrt

namespace nbquotes {

struct SubscriptionEntry {
  int64_t messageCount = 0;
  std::shared_ptr<nbrt::ObserverSet> observers;
  // The request parameter of the key's first subscription; resubscription uses 0.
  int32_t scope = 0;
};

using SubscriptionEntries = std::unordered_map<std::string, SubscriptionEntry>;

class SubscriptionMap : public nbrt::Observer {
 public:
  // An empty queue binds the map to the service's own strand.
  SubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);
  ~SubscriptionMap() override;

  std::string GetName() const override { return GetMapName(); }

  virtual bool Accepts(const nbrt::Message* message) const { return false; }
  virtual std::string GetMapName() const = 0;
  virtual void CollectSubscriptions(SubscriptionEntries& out) = 0;
  virtual bool IsEmpty() const = 0;
  virtual void Attach();
  virtual void Detach();

  // From any thread: post the change to the map's strand; false when it was not queued.
  bool Subscribe(std::string_view key, const nbrt::Observer* observer);
  bool Unsubscribe(std::string_view key, const nbrt::Observer* observer, int32_t flag);
  bool SubscribeAll(const nbrt::Observer* observer);
  bool UnsubscribeAll(const nbrt::Observer* observer);

  bool IsAttached() const { return attached_; }

 protected:
  // Hands a request to the service's strand; nothing without a service or a request.
  virtual void PostRequest(nbrt::NBPtr::buffer_ptr request);
  // Counts the message and hands it to the entry's observers.
  static void Deliver(SubscriptionEntry& entry, const nbrt::Message* message);
  // Posts the message to one observer slot only.
  static bool PostToSlot(const nbrt::ObserverSlot& slot, const nbrt::Message* message);
  static SubscriptionEntry NewEntry(const std::shared_ptr<nbrt::ObserverQueue>& queue, int32_t scope = 0);

  nbnet::Service* service_;
  // The service may go while changes still reach the map on its strand: every use of
  // service_ enters its life first.
  std::shared_ptr<nbnet::ServiceLife> serviceLife_;
  std::vector<nbrt::filter_code_t> filterCodes_;

 private:
  bool PostChange(nbrt::NBPtr::buffer_ptr change);
  bool attached_ = false;
  nbrt::ObserverSlot serviceSlot_;
};

// Keyed maps: `active` keys have had their first reply; `pending` ones wait for a snapshot.
class SubscriptionMapDynamic : public SubscriptionMap {
 public:
  SubscriptionMapDynamic(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue);

  void HandleMessage(const nbrt::Message* message) override;
  void CollectSubscriptions(SubscriptionEntries& out) override;
  bool IsEmpty() const override { return active_.empty() && pending_.empty(); }

  void AddSubscriber(const std::string& key, int32_t scope, const nbrt::ObserverSlot& observer);
  void RemoveSubscriber(const std::string& key, const nbrt::ObserverSlot& observer);

  const SubscriptionEntries& Active() const { return active_; }
  const SubscriptionEntries& Pending() const { return pending_; }

 protected:
  virtual nbrt::NBPtr::buffer_ptr MakeSubscribeRequest(const std::string& key, int32_t scope) { return {}; }
  virtual nbrt::NBPtr::buffer_ptr MakeCancelRequest(const std::string& key) { return {}; }
  virtual nbrt::NBPtr::buffer_ptr MakeSnapshotRequest(const std::string& key, int32_t scope) { return {}; }
  virtual bool IsSnapshotReply(const nbrt::Message* message) const { return false; }
  virtual bool SnapshotToActive() const { return false; }
  virtual void SendSubscribe(const std::string& key, int32_t scope);
  virtual void SendCancel(const std::string& key);
  virtual void OnResubscribed() {}
  virtual bool IsStatic() const { return false; }
  virtual nbrt::NBPtr::buffer_ptr GetCachedReply(const std::string& key) { return {}; }
  virtual void OnKeyReleased(const std::string& key) {}
  virtual void StoreReply(const std::string& key, const nbrt::Message* message) {}
  virtual void OnConnected(const nbrt::Message* message) {}
  virtual void CreateCache(int64_t limit) {}
  virtual void OnConnectionLost() {}
  // A message to route and deliver in place of a data message; null: the message itself.
  virtual nbrt::NBPtr::buffer_ptr TransformReply(const std::string& key, const nbrt::Message* message) { return {}; }

  void DeliverToActive(const nbrt::Message* message);
  void DeliverToPending(const nbrt::Message* message);

 private:
  void HandleSnapshotReply(const nbrt::Message* message);
  void Resubscribe();
  void MoveActiveToPending();
  void PostSnapshotRequest(const std::string& key, int32_t scope);

  SubscriptionEntries active_;
  SubscriptionEntries pending_;
};

// A keyed map with a name of its own (the market of an ECN book map).
class NamedSubscriptionMap : public SubscriptionMapDynamic {
 public:
  NamedSubscriptionMap(nbnet::Service* service, std::shared_ptr<nbrt::ObserverQueue> queue, std::string name)
      : SubscriptionMapDynamic(service, std::move(queue)), name_(std::move(name)) {}
  virtual std::string GetBaseName() const = 0;
  std::string GetMapName() const override { return GetBaseName() + ":" + name_; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// Marks the maps that ask for one snapshot per key and send no cancel.
class SubscriptionMapStatic {
 public:
  virtual ~SubscriptionMapStatic() = default;
};

}  // namespace nbquotes
