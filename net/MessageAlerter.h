#pragma once
// Warns the trader, once per service at a time, when the executor, quote or
// configuration connection is lost.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/Observer.h"

namespace nbrt {
class Observable;
}  // namespace nbrt

namespace nbnet {

class Service;

// What the alerter needs of the application: its services, the three trading
// settings, the shutting-down flag and the user-interface thread with its warning box.
class MessageAlerterHost {
 public:
  virtual ~MessageAlerterHost() = default;
  virtual std::vector<std::shared_ptr<Service>> ExecutorServices() = 0;
  virtual Service* QuoteService() = 0;
  virtual Service* ConfigService() = 0;
  // Current value of "WarnExecConnLost", "WarnQsConnLost" or "WarnConfigConnLost".
  virtual bool Setting(const std::string& key) = 0;
  virtual bool IsShuttingDown() = 0;
  // The quote service passes its connection messages on through its internal subscriptions.
  virtual void SubscribeAllQuote(nbrt::Observer* alerter) = 0;
  virtual void UnsubscribeAllQuote(nbrt::Observer* alerter) = 0;
  virtual void PostToUIThread(std::function<void()> task) = 0;
  // A warning with a single OK button. It must not hold up the thread it is shown on (the
  // accounts book fills, links log on again and the stop goes on while it stands): closed
  // runs on that thread once the user has closed it.
  virtual void ShowWarningBox(const std::string& text, std::function<void()> closed) = 0;
};

class MessageAlerter : public nbrt::Observer {
 public:
  static bool DefaultSetting(const std::string& key);

  // Bound to the calling thread's strand, or to the given queue.
  explicit MessageAlerter(MessageAlerterHost* host);
  MessageAlerter(MessageAlerterHost* host, std::shared_ptr<nbrt::ObserverQueue> queue);
  ~MessageAlerter() override;

  std::string GetName() const override { return "Message Alerter"; }
  void HandleMessage(const nbrt::Message* message) override { OnMessage(message); }
  void OnMessage(const nbrt::Message* message);
  // Attached exactly once to every current executor service afterwards.
  void AttachAccounts();
  void Detach();

 private:
  struct ServiceEntry {
    std::shared_ptr<Service> service;
    bool operator<(const ServiceEntry& o) const { return service.get() < o.service.get(); }
  };
  void Init();
  void AttachExecutor(Service& service);

  MessageAlerterHost* host_;
  std::set<ServiceEntry> executors_;
  Service* quote_;
  Service* config_;
};

// Shows text in a warning box for service unless one is already queued or showing for it.
void ConnectionMBox(const std::string& text, nbrt::Observable* service, MessageAlerterHost* host);

}  // namespace nbnet
