#pragma once
// A risers-and-fallers service logged in to the simulated risers-and-fallers server over
// loopback, handed to the risers and fallers windows; stopped and gone at the end.
#include <gtest/gtest.h>

#include <memory>

#include "Business/quotes/ServiceRandF.h"
#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/WindowThreadPort.h"
#include "sim/RandFServer.h"
#include "tests/support/QueuePump.h"
#include "ui/scanner/QVRandFWnd.h"

namespace randftest {

struct SimRandFService {
  nbsim::RandFServer sim;
  nbrt::StrandPtr strand = nbrt::Strand::Create(nbrt::AppRuntime::AppPort()), side = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
  std::shared_ptr<nbquotes::ServiceRandF> service;

  // Starts the server and the service and waits for the login; the windows then use it.
  void Start() {
    nbnet::Net().sideQueue = side->Queue();
    const uint16_t port = sim.Start(0);
    service = std::make_shared<nbquotes::ServiceRandF>(strand);
    service->SetLoginIdentity("TRADER1", "1.2.3");
    service->Configure("127.0.0.1", port, false, false);
    service->Start();
    ASSERT_TRUE(nbtest::PumpUntil([&] { return service->IsLoggedIn(); }));
    nbui::scanner::RandFWndEnvironment::Instance().service = [this] { return service.get(); };
  }
  ~SimRandFService() {
    nbui::scanner::RandFWndEnvironment::Instance() = nbui::scanner::RandFWndEnvironment{};
    if (service) {
      service->Stop();
      nbtest::PumpUntil([&] { return !service->IsConnected(); });
      nbtest::PumpPending();
      service.reset();
      nbtest::PumpPending();
    }
    nbnet::Net().sideQueue.reset();
  }
};

}  // namespace randftest
