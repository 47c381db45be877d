/*
 * Does the arithmetic and formatting behind the test window's texts and pointer angles, without
 * touching a window. The routines are independent of each other; only the interval ring keeps
 * state from call to call.
 */
#include "ui/frame/main/QVTestWnd2Texts.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

namespace nbui::frame {

using plat::POINT;
using plat::RECT;
using nbrt::DateTimeParts;
using nbrt::TimeZoneInfo;

size_t FormatElapsedNanos(std::string& out, int64_t nanos, const ElapsedNumberFormat& format) {
  double value;
  const char* unit;
  // The limits are exclusive: 1500000 gives "1.5 milliseconds", but exactly 1000000 gives "1000
  // microseconds".
  if (nanos > 1000000000) {
    value = nanos / 1e9;
    unit = " seconds";
  } else if (nanos > 1000000) {
    value = nanos / 1e6;
    unit = " milliseconds";
  } else {
    value = nanos / 1000.0;
    unit = " microseconds";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(format.maxDecimals, 0, 17), value);
  std::string text(buf);
  // Without the test for a point, "100" written with no decimals would be cut to "1".
  if (!format.keepZeros && text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  text += unit;
  out += text;
  return text.size();
}

std::string TickTimeText(int64_t utcTicks, const TimeZoneInfo& zone) {
  const DateTimeParts parts = DateTimeParts::FromUtc(utcTicks, zone);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", parts.time.hours % 24, parts.time.minutes, parts.time.seconds,
                static_cast<int>(parts.time.ticks / plat::kTicksPerMs % 1000));
  return buf;
}

std::optional<int64_t> IntervalRing::Record(int64_t ms) {
  if (cursor_ == kSize) cursor_ = 0;
  slots_[cursor_++] = ms;
  // The largest can also fall, once the old peak is overwritten after 50 further records. Unused
  // slots count as 0.
  const int64_t largest = *std::max_element(slots_.begin(), slots_.end());
  if (largest == shownMax_) return std::nullopt;
  shownMax_ = largest;
  return largest;
}

std::optional<MouseAngles> MouseAnglesFor(const RECT& c, POINT p) {
  if (p.x <= 0 || p.y <= 0) return std::nullopt;
  if (c.left >= c.right || c.top >= c.bottom) return std::nullopt;
  if (p.x < c.left || p.x >= c.right || p.y < c.top || p.y >= c.bottom) return std::nullopt;
  constexpr double pi = std::numbers::pi;
  // The cast keeps the division in floating point. In a client area 200 high from 0, y = 50 gives
  // 1.5 pi - pi = pi / 2.
  return MouseAngles{static_cast<double>(c.bottom - p.y) * 2 * pi / (c.bottom - c.top) - pi,
                     static_cast<double>(p.x - c.left) * 2 * pi / (c.right - c.left) - pi};
}

}  // namespace nbui::frame
