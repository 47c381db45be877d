#pragma once
// The host side of extension observers and a free-standing observable extensions notify
// their own observers through. Program messages reach an extension observer as their
// extension view (messages without one are dropped); blocks the extension posts or notifies
// arrive as the address where their payload begins.
#include <cstdint>
#include <memory>

#include "runtime/NimbrelTrader.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"

namespace nbrt {
class ObserverQueue;
}  // namespace nbrt

namespace nbextensions {

// Windows file times count from 1601: this many ticks before the runtime's 1970.
constexpr int64_t kFileTimeEpochTicks = 116444736000000000LL;

class ApiObserverImpl final : public nbrt::Observer, public nbrt::NimbrelTrader::N_ObserverImpl {
 public:
  // Bound to the given queue, or to the calling thread's current strand when none is given.
  // Stores itself in the extension observer's impl.
  static ApiObserverImpl* Create(nbrt::NimbrelTrader::N_Observer* observer, std::shared_ptr<nbrt::ObserverQueue> queue,
                                 nbrt::NimbrelTrader::N_ObserverDeleteHook* deleteHook = nullptr);

  void N_Post(const nbrt::NimbrelTrader::N_MessageHolder* message) override;
  void N_PostAt(const nbrt::NimbrelTrader::N_MessageHolder* message, int64_t fileTime) override;
  nbrt::NimbrelTrader::N_Queue* N_GetQueue() override;

  void HandleBuffer(nbrt::NimbrelTrader::N_Buffer* item) override;
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "Api"; }
  // The runtime's deletion of a host observer only tells the hook; the owner frees it.
  void Delete() override;

  nbrt::NimbrelTrader::N_Observer* Extension() const { return observer_; }

 private:
  ApiObserverImpl(nbrt::NimbrelTrader::N_Observer* observer, nbrt::NimbrelTrader::N_ObserverDeleteHook* hook,
                  std::shared_ptr<nbrt::ObserverQueue> queue);

  nbrt::NimbrelTrader::N_ObserverDeleteHook* deleteHook_;
  nbrt::NimbrelTrader::N_Observer* observer_;
};

// The queue an observer or set is bound to, as extensions compare it.
nbrt::NimbrelTrader::N_Queue* QueueOf(const std::shared_ptr<nbrt::ObserverQueue>& queue);

class ApiObservableImpl final : public nbrt::Observable, public nbrt::NimbrelTrader::N_ObservableImpl {
 public:
  // The set lives on the given queue, or on the calling thread's when none is given.
  explicit ApiObservableImpl(std::shared_ptr<nbrt::ObserverQueue> queue = nullptr);

  void N_AttachObserver(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_DetachObserver(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_Notify(const nbrt::NimbrelTrader::N_MessageHolder* message) override;
  void N_NotifyAt(const nbrt::NimbrelTrader::N_MessageHolder* message, int64_t fileTime) override;
  nbrt::NimbrelTrader::N_Queue* N_GetQueue() override;
};

}  // namespace nbextensions
