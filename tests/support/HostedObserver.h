#pragma once
// A runtime observer that stands as the host observer of an extension observer, so that tests
// of the objects extensions attach to (N_Observable) need no extension host.
#include <cstdint>

#include "runtime/NimbrelTrader.h"

namespace nbtest {

template <class R>
class HostedObserver final : public R, public nbrt::NimbrelTrader::N_ObserverImpl {
 public:
  using R::R;
  void N_Post(const nbrt::NimbrelTrader::N_MessageHolder*) override {}
  void N_PostAt(const nbrt::NimbrelTrader::N_MessageHolder*, int64_t) override {}
  nbrt::NimbrelTrader::N_Queue* N_GetQueue() override { return nullptr; }

  // What the extension passes to N_Attach and N_Detach.
  nbrt::NimbrelTrader::N_Observer* Extension() {
    extension_.impl = this;
    return &extension_;
  }

 private:
  struct Side final : nbrt::NimbrelTrader::N_Observer {
    void N_OnMessage(const nbrt::NimbrelTrader::N_Message*) override {}
  };
  Side extension_;
};

}  // namespace nbtest
