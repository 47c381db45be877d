#include <gtest/gtest.h>

#include <poll.h>

#include <cstdlib>
#include <ctime>
#include <memory>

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

// Whether the timer's descriptor is ready within the wait (a generous bound, or 0: now).
bool ReadyWithin(const plat::UtcTimer& t, int ms) {
  pollfd p{t.Fd(), POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}
constexpr int kBoundMs = 30000;
constexpr int64_t kHour = 3600 * plat::kTicksPerSecond;

TEST(UtcTimer, OnTheSystemClockItIsReadyAtItsDeadlineAndNotBefore) {
  std::unique_ptr<plat::UtcTimer> t = plat::UtcTimer::Create();
  ASSERT_NE(t, nullptr);
  t->ArmAt(plat::UtcNowTicks() + kHour);
  EXPECT_FALSE(ReadyWithin(*t, 0));
  EXPECT_FALSE(t->Take()) << "nothing to take";
  const int64_t at = plat::UtcNowTicks() + 20 * plat::kTicksPerMs;
  t->ArmAt(at);  // replaces the hour
  ASSERT_TRUE(ReadyWithin(*t, kBoundMs));
  EXPECT_GE(plat::UtcNowTicks(), at);
  EXPECT_TRUE(t->Take());
  EXPECT_FALSE(ReadyWithin(*t, 0)) << "taken";
  t->ArmAt(plat::UtcNowTicks() - kHour);
  EXPECT_TRUE(ReadyWithin(*t, kBoundMs)) << "a past deadline is ready at once";
  EXPECT_TRUE(t->Take());
}

// A test's clock moves only when set: the timer is ready when it is set to or past the
// deadline, whichever way it went before, and when the clock is taken out.
TEST(UtcTimer, OnAReplacedClockItIsReadyWhenTheClockIsSetPastItsDeadline) {
  plat::ManualUtcClock manual(1'700'000'000 * plat::kTicksPerSecond);
  plat::SetUtcClock(&manual);
  std::unique_ptr<plat::UtcTimer> t = plat::UtcTimer::Create();
  ASSERT_NE(t, nullptr);
  const int64_t start = manual.NowTicks();
  t->ArmAt(start + kHour);
  manual.Set(start - 365 * 24 * kHour);
  manual.Advance(365 * 24 * kHour + kHour - 1);
  EXPECT_FALSE(ReadyWithin(*t, 0));
  manual.Advance(1);
  ASSERT_TRUE(ReadyWithin(*t, kBoundMs));
  EXPECT_TRUE(t->Take());
  manual.Advance(kHour);
  EXPECT_FALSE(ReadyWithin(*t, 0)) << "a deadline reached is done with";
  t->ArmAt(start);
  EXPECT_TRUE(ReadyWithin(*t, kBoundMs)) << "armed for a time the clock has passed";
  EXPECT_TRUE(t->Take());
  t->ArmAt(manual.NowTicks() + kHour);
  plat::SetUtcClock(nullptr);
  EXPECT_TRUE(ReadyWithin(*t, kBoundMs)) << "the clock it counted on went";
  EXPECT_TRUE(t->Take());
}

// Port workers are not joined at exit: one may make or let go of a timer while the process's
// statics are destroyed. A handler registered before the timers' first use runs after the
// statics made by that use are gone (exits run in the reverse order of registration).
TEST(UtcTimer, IsMadeAndLetGoWhileTheProcessExits) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh start of this binary: no timer made yet
  EXPECT_EXIT(
      {
        static plat::UtcTimer* late = nullptr;
        std::atexit([] {
          delete late;
          std::unique_ptr<plat::UtcTimer> t = plat::UtcTimer::Create();
          if (t) t->ArmAt(plat::UtcNowTicks() + kHour);
          t.reset();
          std::_Exit(3);
        });
        late = plat::UtcTimer::Create().release();
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
