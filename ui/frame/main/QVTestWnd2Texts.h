#pragma once
// The drawing test window's small routines: its clock text, the ring of tick intervals
// whose largest value it shows, the angles the pointer gives the gray box, and the
// elapsed-time text the self-test harness writes its timings with.
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/WinTypes.h"

namespace nbrt {
struct TimeZoneInfo;
}  // namespace nbrt

namespace nbui::frame {

// How FormatElapsedNanos writes its quotient: at most maxDecimals decimals, trailing zeros
// dropped unless keepZeros.
struct ElapsedNumberFormat {
  int32_t maxDecimals = 3;
  bool keepZeros = false;
};

// Appends the time in seconds (above 1e9 ns), milliseconds (above 1e6 ns) or microseconds,
// with the unit word and its leading blank; answers the number of characters appended.
size_t FormatElapsedNanos(std::string& out, int64_t nanos, const ElapsedNumberFormat& format = {});

// hh:mm:ss.mmm of a UTC time (100-ns ticks since 1970) in the zone, milliseconds truncated.
std::string TickTimeText(int64_t utcTicks, const nbrt::TimeZoneInfo& zone);

// The last 50 tick intervals in milliseconds and the largest of them as last shown.
class IntervalRing {
 public:
  static constexpr size_t kSize = 50;
  // Stores the interval; answers the new largest when it differs from the one shown.
  std::optional<int64_t> Record(int64_t ms);
  int64_t Shown() const { return shownMax_; }

 private:
  std::array<int64_t, kSize> slots_{};
  size_t cursor_ = 0;
  int64_t shownMax_ = 0;
};

struct MouseAngles {
  double vertical = 0;    // +pi at the top edge, -pi at the bottom
  double horizontal = 0;  // -pi at the left edge
};
// The gray box's angles for a pointer in the client rectangle; nothing for a point on or
// before the origin's axes, an empty rectangle or a point outside it.
std::optional<MouseAngles> MouseAnglesFor(const plat::RECT& client, plat::POINT p);

}  // namespace nbui::frame
