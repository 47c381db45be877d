#pragma once
// A fixture on a hand-driven clock: the application's observer scheduler runs on a strand of
// its own manual port with a timer the test fires, and `strand` runs on a second manual port.
// Nothing runs until the test settles the ports.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "RuntimeTestSupport.h"
#include "platform/core/Clock.h"
#include "runtime/ObserverScheduler.h"
#include "runtime/Strand.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace rt_test {

struct ManualSchedulerFixture : ::testing::Test {
  void SetUp() override {
    AttachMain();
    plat::SetUtcClock(&clock);
    schedStrand = nbrt::Strand::Create(schedPort.Port());
    strand = nbrt::Strand::Create(port.Port());
    nbrt::ObserverScheduler::SetApplication(
        nbrt::ObserverScheduler::Create(schedStrand.get(), std::make_unique<nbtest::ManualSchedulerTimer>(&timer)));
    Settle();
  }
  void TearDown() override {
    nbrt::ObserverScheduler::SetApplication(nbrt::NBPtr::local_ptr<nbrt::ObserverScheduler>());
    strand.reset();
    schedStrand.reset();
    Settle();
    plat::SetUtcClock(nullptr);
  }
  // Runs what both ports have, until neither has more.
  void Settle() {
    while (schedPort.Drain() + port.Drain() > 0) {
    }
  }
  // Moves the clock on; the timer fires when it would have.
  void Advance(int64_t ticks) {
    clock.Advance(ticks);
    timer->Fire();
    Settle();
  }

  plat::ManualUtcClock clock{1'700'000'000 * plat::kTicksPerSecond};
  ManualPort schedPort, port;
  nbrt::StrandPtr schedStrand, strand;
  nbtest::ManualSchedulerTimer* timer = nullptr;
};

}  // namespace rt_test
