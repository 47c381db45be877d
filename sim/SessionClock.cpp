/*
 * Works out simulated time from one fixed start: the real seconds since then on the steady clock,
 * times the speed, plus the starting second of the day. Later changes of the system clock
 * therefore do not move it. UtcTicks adds the result to the UTC time of the start day's Eastern
 * midnight.
 */
#include "sim/SessionClock.h"

#include "net/EasternTime.h"
#include "platform/core/Clock.h"

using nbrt::kTicksPerDay;

namespace nbsim {

namespace {
constexpr int64_t kTicksPerSecond = 10'000'000;
}

SessionClock::SessionClock(int64_t day, int32_t startSecond, double speed)
    : SessionClock(day, startSecond, speed, std::chrono::steady_clock::now()) {}

SessionClock::SessionClock(int64_t day, int32_t startSecond, double speed, std::chrono::steady_clock::time_point began)
    : day_(day),
      midnightUtc_(nbnet::EasternToUtc(day * kTicksPerDay)),
      start_(startSecond),
      speed_(speed > 0 ? speed : 1),
      began_(began) {}

int64_t SessionClock::Today() {
  const int64_t local = nbnet::UtcToEastern(plat::UtcNowTicks());
  // Division truncates toward zero, so a negative time with a remainder needs one day less: -1
  // tick belongs to day -1, not day 0.
  return local / kTicksPerDay - (local % kTicksPerDay < 0 ? 1 : 0);
}

SessionClock SessionClock::Wall() {
  const auto steady = std::chrono::steady_clock::now();
  const int64_t local = nbnet::UtcToEastern(plat::UtcNowTicks());
  const int64_t day = local / kTicksPerDay - (local % kTicksPerDay < 0 ? 1 : 0);
  const int64_t sinceMidnight = local - day * kTicksPerDay;
  // Started on the last whole second, so that the clock shows the wall's time to the tick.
  const auto fraction = std::chrono::microseconds((sinceMidnight % kTicksPerSecond) / 10);
  return SessionClock(day, static_cast<int32_t>(sinceMidnight / kTicksPerSecond), 1, steady - fraction);
}

double SessionClock::Elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
}

double SessionClock::Seconds() const { return start_ + Elapsed() * speed_; }

int64_t SessionClock::UtcTicks() const {
  return midnightUtc_ + static_cast<int64_t>(Seconds() * static_cast<double>(kTicksPerSecond));
}

}  // namespace nbsim
