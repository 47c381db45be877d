#pragma once
// The runtime a service under test runs on, and its orderly stop: everything on the test
// thread, the service's strand and the network layer's side strand on the main port.
#include <mutex>

#include "net/NetEnvironment.h"
#include "runtime/AppRuntime.h"
#include "runtime/Strand.h"
#include "runtime/WindowThreadPort.h"
#include "tests/support/QueuePump.h"

namespace nettest {

// Attaches the main thread (once), makes the service strand and the side strand, and hands
// the side strand's queue to the network layer. The fixture's TearDown resets that queue.
inline void OpenServiceStrands(nbrt::StrandPtr& strand, nbrt::StrandPtr& side) {
  static std::once_flag once;
  std::call_once(once, [] { nbrt::AppRuntime::AttachMainThread(); });
  strand = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
  side = nbrt::Strand::Create(nbrt::AppRuntime::AppPort());
  nbnet::Net().sideQueue = side->Queue();
}

// Stops the service, waits until it has let go of its connection, then releases it; the
// calls it posted run before and after the release.
template <class ServicePtr>
void StopAndRelease(ServicePtr& service) {
  service->Stop();
  nbtest::PumpUntil([&] { return !service->IsConnected(); });
  nbtest::PumpPending();
  service.reset();
  nbtest::PumpPending();
}

}  // namespace nettest
