#pragma once
// A bare session for windows that read what the application itself holds (its market status,
// its accounts): an application made over a data folder of its own, with no login and no
// services; the current one until the helper goes.
#include <memory>

#include "Business/Application.h"
#include "platform/core/RegistryStore.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/QueuePump.h"

namespace nbtest {

class BareSession {
 public:
  BareSession()
      : app_(std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), PlainAccountHost(),
                                                       folder_.Path())) {}
  ~BareSession() {
    app_.reset();
    PumpPending();
    nbbusiness::Application::ForgetEndedApplication();
  }
  BareSession(const BareSession&) = delete;
  BareSession& operator=(const BareSession&) = delete;

  nbbusiness::Application& App() { return *app_; }

 private:
  apptest::TempFolder folder_;
  plat::RegistryStore store_{folder_.Path() / "registry"};
  std::unique_ptr<nbbusiness::Application> app_;
};

}  // namespace nbtest
