/*
 * Turns prices, volumes and times into chart texts, reads a date and time back from text, and
 * works out grid steps and a rolling price band. Number texts go through SplitNumber, which keeps
 * whole and fraction apart so that callers can use the pair or the joined string. Times arrive as
 * UTC ticks and are shown on the market zone's clock, and ParseDateTimeText goes the other way.
 * Only RollingBand keeps state between calls: Reset starts it, Add takes prices and Hold gathers
 * limits.
 */
#include "ui/chart/studies/StudyTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "runtime/PriceTolerance.h"
#include "runtime/TimeZoneInfo.h"

namespace nbui::chart {

using nbrt::ConvertTime;
using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kPriceTolerance;
using nbrt::kTicksPerDay;
using nbrt::kTicksPerMinute;

namespace chartstudies {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

DateTimeParts Eastern(int64_t time) { return DateTimeParts::FromUtc(time, MarketTimeZone()); }

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

SplitText SplitNumber(double value, int minDecimals, int maxDecimals, bool separators) {
  if (std::isnan(value)) return {"nan", ""};
  if (std::isinf(value)) return {value < 0 ? "-inf" : "inf", ""};
  const bool negative = value < 0;
  const double scale = std::pow(10.0, maxDecimals);
  // Rounds the whole scaled magnitude once, half away from zero, so a carry reaches the whole
  // part: 1.99996 at four decimals becomes 20000, then 2 and 0000, not 1 and 10000.
  const double rounded = std::floor(std::abs(value) * scale + 0.5);
  const double whole = std::floor(rounded / scale);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  std::string digits = buf;
  if (separators)
    for (int64_t i = static_cast<int64_t>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  SplitText out;
  // The sign goes on after the separators, which count digits only, and is left off when the
  // number rounds to zero.
  out.whole = (negative && rounded != 0 ? "-" : "") + digits;
  if (maxDecimals > 0) {
    // Zero padding keeps the place of the digits: 1.05 at four decimals leaves 500, written 0500,
    // and trimming to two decimals gives 05.
    std::snprintf(buf, sizeof buf, "%0*.0f", maxDecimals, rounded - whole * scale);
    out.fraction = buf;
    while (static_cast<int>(out.fraction.size()) > minDecimals && out.fraction.back() == '0') out.fraction.pop_back();
  }
  return out;
}

SplitText SplitPriceText(double price) { return SplitNumber(price, 2, 4, true); }
std::string FormatPrice(double price) { return SplitPriceText(price).Joined(); }
std::string FormatPricePlain(double price) { return SplitNumber(price, 2, 4, false).Joined(); }

SplitText SplitValueText(double value, double range) {
  // Over a range of more than 0.1 either way two decimals tell values apart; narrower ones may
  // show up to four.
  const bool wide = range > 0.1 || range < -0.1;
  return SplitNumber(value, 2, wide ? 2 : 4, true);
}

std::string FormatValue(double value, double range) { return SplitValueText(value, range).Joined(); }

SplitText SplitVolumeText(double v) {
  const double a = std::abs(v);
  if (a < 999.99999999) return SplitNumber(v, 0, 0, true);
  struct Step {
    // The divisor is a hundredth of the suffix's unit, so that rounding the quotient and dividing
    // by 100 gives units to two decimals.
    double below, divisor;
    const char* suffix;
  } static constexpr kSteps[] = {{999999.99999999, 10, "K"}, {1e9, 10000, "M"}, {1e12, 1e7, "B"}, {INFINITY, 1e10, "T"}};
  for (const Step& s : kSteps)
    if (a < s.below) {
      const double q = std::round(v / s.divisor) / 100;  // to two decimals, half away from zero
      // A second rounding, to one decimal, works on the first one's result: 1,245,000 gives 124.5,
      // then 1.25, then 1.3M.
      SplitText out = SplitNumber(q, 1, 1, true);
      out.fraction += s.suffix;
      return out;
    }
  // NaN and infinity are below none of the limits and come out as empty text.
  return {};
}

std::string FormatVolume(double volume) { return SplitVolumeText(volume).Joined(); }

// Codes 0 to 7 show the time of day, 8 and 9 the day, 10 the month and 11 the year; other codes
// give an empty label.
std::string AxisTimeLabel(int32_t code, int64_t time, bool withMonth) {
  const DateTimeParts p = Eastern(time);
  if (code >= 0 && code <= 7) return TwoDigits(p.time.hours) + ":" + TwoDigits(p.time.minutes);
  if (code == 8 || code == 9) return withMonth ? TwoDigits(p.month) + "/" + TwoDigits(p.day) : TwoDigits(p.day);
  if (code == 10) return kMonths[p.month - 1];
  if (code == 11) return std::to_string(p.year);
  return {};
}

std::string FullTimeLabel(int32_t code, int64_t time) {
  const DateTimeParts p = Eastern(time);
  if (code >= 0 && code <= 7) {
    const int64_t day = p.DayNumber();
    // Adding 11, which is 4 + 7, puts day 0 on index 4, Thu, and keeps days before 1970 from
    // giving a negative index: day -1 gives (-1 + 11) % 7 = 3, Wed.
    const int weekday = static_cast<int>(((day % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    return std::string(kDays[weekday]) + " " + TwoDigits(p.time.hours) + ":" + TwoDigits(p.time.minutes);
  }
  if (code == 8 || code == 9) return std::to_string(p.year) + "/" + TwoDigits(p.month) + "/" + TwoDigits(p.day);
  if (code == 10) return std::string(kMonths[p.month - 1]) + " " + std::to_string(p.year);
  if (code == 11) return std::to_string(p.year);
  return {};
}

std::string TimeKeyText(int64_t time) {
  const DateTimeParts p = Eastern(time);
  static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = (p.year % 4 == 0 && p.year % 100 != 0) || p.year % 400 == 0;
  const int month = std::clamp<int>(p.month, 1, 12);
  // The leap day counts only after February: 1 March 2024 is 59 + 1 + 1 = 61, so 09:30 that day
  // gives the key 240610930.
  const int dayOfYear = kBefore[month - 1] + p.day + (leap && month > 2 ? 1 : 0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%03d%02d%02d", ((p.year % 100) + 100) % 100, dayOfYear, p.time.hours,
                p.time.minutes);
  return buf;
}

std::string FormatDateTimeText(int64_t time) {
  const DateTimeParts p = Eastern(time);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", p.year, p.month, p.day, p.time.hours, p.time.minutes);
  return buf;
}

int64_t ParseDateTimeText(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  // Stops at five fields; the fifth ends at the next separator, so seconds after the minutes are
  // ignored.
  while (parts.size() < 5) {
    const size_t at = text.find_first_of("- :", from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  auto number = [](std::string_view s) {
    int64_t v = 0;
    for (char c : s) {
      if (c < '0' || c > '9') break;
      // Reads leading digits only, with an empty field giving 0. The cap keeps a long run of
      // digits from overflowing.
      v = std::min<int64_t>(v * 10 + (c - '0'), 1'000'000);
    }
    return v;
  };
  int64_t year = 2000, month = 1, day = 1, hour = 0, minute = 0;
  // With fewer than five fields the whole text falls back to 2000-01-01 00:00. Otherwise each bad
  // field is replaced on its own: 2024-13-05 25:10 reads as 2024-01-05 00:10.
  if (parts.size() == 5) {
    year = std::max<int64_t>(number(parts[0]), 1972);
    month = number(parts[1]);
    if (month < 1 || month > 12) month = 1;
    day = number(parts[2]);
    if (day < 1 || day > 31) day = 1;
    hour = number(parts[3]);
    if (hour >= 24) hour = 0;
    minute = number(parts[4]);
    if (minute >= 60) minute = 0;
  }
  const int64_t local = DaysFromCivil(year, static_cast<int32_t>(month), static_cast<int32_t>(day)) * kTicksPerDay +
                        (hour * 60 + minute) * kTicksPerMinute;
  return ConvertTime(local, MarketTimeZone(), UtcTimeZone());
}

double NiceGridStep(double max, double min, double pixelsPerStep, double span) {
  // A flat range has no logarithm to take and a zero span cannot be divided by, so both get a
  // fixed step.
  if (span == 0 || std::abs(max - min) < kPriceTolerance) return 1000;
  // The price distance that pixelsPerStep covers. A range of 10 over a span of 150 at 50 per step
  // gives 3.33, which is rounded up to 5.
  const double x = pixelsPerStep * (max - min) / span;
  const double p = std::pow(10.0, std::floor(std::log10(x)));
  const double e = x / p;
  // The small excess in each limit keeps a ratio that is 2, 2.5 or 5 but for rounding from jumping
  // to the next step.
  return p * (e < 2.00000001 ? 2 : e < 2.50000001 ? 2.5 : e < 5.00000001 ? 5 : 10);
}

void RollingBand::Reset(double multiple) {
  multiple_ = multiple;
  mean_ = variance_ = 0;
  // The band is wide open until the first Add, and the held limits start inverted so that the
  // first nonzero value given to Hold replaces them.
  upper_ = DBL_MAX;
  lower_ = -DBL_MAX;
  heldLow_ = DBL_MAX;
  heldHigh_ = -DBL_MAX;
  count_ = next_ = 0;
  prices_.fill(0);
  squares_.fill(0);
}

void RollingBand::Hold(double low, double high) {
  // A zero on either side means no limit there and leaves the held one as it is.
  if (low != 0) heldLow_ = std::min(heldLow_, low);
  if (high != 0) heldHigh_ = std::max(heldHigh_, high);
}

double RollingBand::Add(double price) {
  double d = 0;
  // The first ten prices are averaged over as many as there are; after that each price replaces
  // the one ten back.
  if (count_ < 10) {
    const double old = count_++;
    mean_ = (old * mean_ + price) / count_;
    // The difference is taken from the mean that already includes this price, and its square is
    // not revised when the mean moves on. Prices 10 and 12 give squares 0 and 1, so variance_ is
    // 0.5.
    d = price - mean_;
    variance_ = (old * variance_ + d * d) / count_;
  } else {
    mean_ += (price - prices_[static_cast<size_t>(next_)]) / 10;
    d = price - mean_;
    variance_ += (d * d - squares_[static_cast<size_t>(next_)]) / 10;
  }
  // The slot at next_ held the oldest entry, so it may be overwritten only after the updates above
  // have read it.
  prices_[static_cast<size_t>(next_)] = price;
  squares_[static_cast<size_t>(next_)] = d * d;
  next_ = (next_ + 1) % 10;
  const double band = multiple_ * std::sqrt(std::max(0.0, variance_));
  upper_ = mean_ + band;
  lower_ = mean_ - band;
  return band;
}

}  // namespace chartstudies

}  // namespace nbui::chart
