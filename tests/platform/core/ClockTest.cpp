#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/Clock.h"

namespace {

TEST(Clock, UtcClockCanBeReplacedAndRestored) {
  plat::ManualUtcClock manual(123 * plat::kTicksPerSecond);
  plat::SetUtcClock(&manual);
  EXPECT_EQ(plat::UtcNowTicks(), 123 * plat::kTicksPerSecond);
  manual.Advance(plat::kTicksPerMs);
  EXPECT_EQ(plat::UtcNowTicks(), 123 * plat::kTicksPerSecond + plat::kTicksPerMs);
  plat::SetUtcClock(nullptr);
  int64_t system = static_cast<int64_t>(::time(nullptr)) * plat::kTicksPerSecond;
  EXPECT_NEAR(static_cast<double>(plat::UtcNowTicks()), static_cast<double>(system), 60.0 * plat::kTicksPerSecond);
}

TEST(Clock, SteadyAndThreadCpuTimeOnlyMoveForward) {
  int64_t steady = plat::SteadyNowTicks();
  int64_t cpu = plat::ThreadCpuTicks();
  volatile uint64_t sink = 0;
  // Work until the thread's CPU clock moves: it must, and never backwards.
  while (plat::ThreadCpuTicks() == cpu) sink = sink + 1;
  EXPECT_GT(plat::ThreadCpuTicks(), cpu);
  EXPECT_GE(plat::SteadyNowTicks(), steady);
}

}  // namespace
