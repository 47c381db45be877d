#pragma once
// The simulated session's clock, the one every stream of the simulator reads (prints, bars,
// the day's phases and halts, block trades, ticker alerts, news): an Eastern date and the time
// of day it showed when it started, running at a speed (simulated seconds a real second). The
// wall clock unless asked otherwise, so that the times the simulator sends agree with the ones
// the workstation stamps on orders and fills. The Eastern zone must be loaded
// (runtime/TimeZoneInfo.h). Immutable; read from any thread.
#include <chrono>
#include <cstdint>

namespace nbsim {

class SessionClock {
 public:
  // day: days since 1970 of the Eastern date; startSecond: the time of day at the start.
  SessionClock(int64_t day, int32_t startSecond, double speed);
  // Today's Eastern date and time of day, at real speed.
  static SessionClock Wall();
  // Today's Eastern date (days since 1970).
  static int64_t Today();

  int64_t Day() const { return day_; }
  int32_t StartSecond() const { return start_; }
  double Speed() const { return speed_; }
  // Real seconds since the start.
  double Elapsed() const;
  // Seconds since the start day's Eastern midnight (past 86,400 once it has passed midnight).
  double Seconds() const;
  // Now, in UTC 100-ns ticks.
  int64_t UtcTicks() const;

 private:
  SessionClock(int64_t day, int32_t startSecond, double speed, std::chrono::steady_clock::time_point began);
  int64_t day_;
  int64_t midnightUtc_;  // the start day's Eastern midnight
  int32_t start_;
  double speed_;
  std::chrono::steady_clock::time_point began_;
};

}  // namespace nbsim
