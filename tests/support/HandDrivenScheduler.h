#pragma once
// The observer scheduler on a strand of a port the test drains itself, its timer fired by the
// test after it moves its clock: posted calls, delayed calls and window messages run only in
// Settle and Advance. Install once the main thread is attached; Uninstall before the objects
// the scheduled calls reach are gone.
#include <cstdint>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/ManualSchedulerTimer.h"
#include "tests/support/QueuePump.h"

namespace nbtest {

struct HandDrivenScheduler {
  void Install() {
    strand = nbrt::Strand::Create(port.Port());
    nbrt::ObserverScheduler::SetApplication(nbrt::ObserverScheduler::Create(strand.get(), std::make_unique<ManualSchedulerTimer>(&timer)));
  }
  void Uninstall() {
    nbrt::ObserverScheduler::SetApplication(nbrt::NBPtr::local_ptr<nbrt::ObserverScheduler>());
    timer = nullptr;
    strand.reset();
    port.Drain();
  }
  // Posted calls and window messages until neither has work left.
  void Settle(plat::WindowLayerFakeBackend& fake) {
    for (int i = 0; i < 100; ++i) {
      const int ran = port.Drain() + fake.Pump();
      plat::MSG msg;
      int pumped = 0;
      while (PeekMessage(&msg, PM_REMOVE)) {
        DispatchMessage(&msg);
        ++pumped;
      }
      if (ran == 0 && pumped == 0 && !port.HasWork()) break;
    }
  }
  // As Settle, with the thread's queue run by PumpPending (the GUI's own events too).
  void SettlePending(plat::WindowLayerFakeBackend& fake) {
    for (int i = 0; i < 100; ++i) {
      const int ran = port.Drain() + fake.Pump();
      PumpPending();
      if (ran == 0 && !port.HasWork()) break;
    }
  }
  // The clock moves on, the calls due by then run, then Settle.
  void Advance(plat::ManualUtcClock& clock, int64_t ticks, plat::WindowLayerFakeBackend& fake) {
    clock.Advance(ticks);
    if (timer) timer->Fire();
    Settle(fake);
  }

  rt_test::ManualPort port;
  nbrt::StrandPtr strand;
  ManualSchedulerTimer* timer = nullptr;
};

}  // namespace nbtest
