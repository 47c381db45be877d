#include "ui/chart/ChartBarWindow.h"

#include <algorithm>

#include "platform/core/Clock.h"

namespace nbui::chart {

using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;

namespace {
// Whole seconds of a tick difference, truncated toward zero.
int64_t WholeSeconds(int64_t ticks) { return ticks / plat::kTicksPerSecond; }
}  // namespace

int64_t BarPeriodSeconds(int32_t code) {
  static constexpr int64_t kSeconds[] = {60, 120, 300, 600, 900, 1800, 3600, 86400, 604800, 2592000, 31536000};
  return code >= 1 && code <= 11 ? kSeconds[code - 1] : 1;
}

const HistChartMessages::ChartPoint& ChartBarWindow::Bar(int32_t i) const {
  const int64_t at = first + i;
  if (data && at >= 0 && static_cast<uint64_t>(at) < data->ElementCount()) return data->Element(static_cast<size_t>(at));
  return placeholder;
}

int64_t ChartBarWindow::Start(int32_t i) const { return FloorToBarPeriod(PeriodCode(), Bar(i).time); }

void ChartBarWindow::TimesToPositions(const int64_t* times, const int64_t* timesEnd, double* out) const {
  const int32_t count = Count();
  const size_t n = static_cast<size_t>(timesEnd - times);
  if (count <= 0) {
    std::fill(out, out + n, -1.0);
    return;
  }
  const int64_t P = BarPeriodSeconds(PeriodCode());
  const double p = static_cast<double>(P);
  const int64_t periodTicks = P * plat::kTicksPerSecond;
  const int64_t s0 = Start(0);
  // The finished bars of the run have ordered starts: the bar a time belongs to is the first
  // whose period ends after it, found by a search. The rest of the run (the bar in progress,
  // then the placeholder, whose starts need not follow) is walked.
  const int64_t finished = data ? static_cast<int64_t>(data->bars.size()) : 0;
  const int32_t ordered = static_cast<int32_t>(std::clamp<int64_t>(finished - first, 0, count));
  const int32_t walked = std::min(count - ordered, 2);  // past the bar in progress every bar is the placeholder
  const int64_t last = Bar(count - 1).time;
  const int64_t sL = last == 0 ? FloorToBarPeriod(PeriodCode(), now) : Start(count - 1);
  for (size_t k = 0; k < n; ++k) {
    const int64_t u = times[k];
    // The position at bar i, when bar i takes the time.
    auto at = [&](int32_t i, int64_t si, double& pos) {
      if (si <= u && u - si < periodTicks) {
        pos = i + static_cast<double>(WholeSeconds(u - si)) / p;
        return true;
      }
      if (u < si) {
        pos = u <= s0 ? static_cast<double>(WholeSeconds(u - s0)) / p : i;
        return true;
      }
      return false;
    };
    int32_t lo = 0, hi = ordered;
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (u < Start(mid) + periodTicks)
        hi = mid;
      else
        lo = mid + 1;
    }
    double pos = 0;
    bool assigned = lo < ordered && at(lo, Start(lo), pos);
    for (int32_t i = ordered; !assigned && i < ordered + walked; ++i) assigned = at(i, Start(i), pos);
    out[k] = assigned ? pos : count - 1 + static_cast<double>(WholeSeconds(u - sL)) / p;
  }
}

int64_t ChartBarWindow::TimeOfPosition(double pos) const {
  const int32_t count = Count();
  const int64_t P = BarPeriodSeconds(PeriodCode());
  if (count <= 0) return FloorToBarPeriod(PeriodCode(), now);
  const int32_t h = static_cast<int32_t>(pos);
  int64_t base;
  if (h >= count)
    base = Start(count - 1) + (h - count + 1) * P * plat::kTicksPerSecond;
  else if (h < 0)
    base = Start(0) + static_cast<int64_t>(h) * P * plat::kTicksPerSecond;
  else
    base = Start(h);
  // The fraction of the bar as whole seconds, halves away from zero by the first decimal.
  const double f = (pos - h) * static_cast<double>(P);
  const int64_t t = static_cast<int64_t>(f * 10);
  const int64_t r = f >= 0 ? (t + 5) / 10 : (t - 5) / 10;
  return base + r * plat::kTicksPerSecond;
}

void ChartBarWindow::PixelsToPositionsAndTimes(int32_t left, int32_t width, const int32_t* xs, const int32_t* xsEnd,
                                               int64_t* times, double* positions) const {
  const int32_t count = Count();
  for (; xs != xsEnd; ++xs, ++times, ++positions) {
    const double pos = width != 0 ? static_cast<double>(count) * (*xs - left) / width : 0.0;
    *positions = pos;
    *times = TimeOfPosition(pos);
  }
}

}  // namespace nbui::chart
