#pragma once
// The session's risers-and-fallers service logged in to the simulated risers-and-fallers
// server over loopback: the windows reach it through their session, the test's application
// (one made here, over a folder of its own, when the test has none). Stopped at the end, and
// the application made here shut down.
#include <gtest/gtest.h>

#include <memory>

#include "Business/Application.h"
#include "Business/quotes/ServiceRandF.h"
#include "platform/core/RegistryStore.h"
#include "sim/RandFServer.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FakeConfigHosts.h"

namespace randftest {

struct SimRandFService {
  nbsim::RandFServer sim;
  nbquotes::ServiceRandF* service = nullptr;

  // Starts the server and the session's service and waits for the login.
  void Start() {
    const uint16_t port = sim.Start(0);
    nbbusiness::Application* app = nbbusiness::Application::Get();
    if (!app) {
      made_ = std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(),
                                                        folder_.Path());
      app = made_.get();
    }
    if (!app->ServicesCreated()) app->CreateServices();
    service = app->RandFService();
    ASSERT_NE(service, nullptr);
    service->SetLoginIdentity("TRADER1", "1.2.3");
    service->Configure("127.0.0.1", port, false, false);
    service->Start();
    ASSERT_TRUE(nbtest::PumpUntil([&] { return service->IsLoggedIn(); }));
  }
  ~SimRandFService() {
    if (service) {
      service->Stop();
      nbtest::PumpUntil([&] { return !service->IsConnected(); });
      nbtest::PumpPending();
    }
    if (made_) {
      made_->Shutdown("test", false);
      nbtest::PumpPending();
      made_.reset();
      nbtest::PumpPending();
      nbbusiness::Application::ForgetEndedApplication();
    }
  }

 private:
  apptest::TempFolder folder_;
  plat::RegistryStore store_{folder_.Path() / "registry"};
  std::unique_ptr<nbbusiness::Application> made_;
};

}  // namespace randftest
