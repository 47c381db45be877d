#pragma once
// The chart's number and time texts, its grid step and the live band of the newest prices.
// Times are 100-ns ticks in UTC, shown in the exchange (Eastern) time zone.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>

namespace nbui::chart {

namespace chartstudies {

// A number as its whole part (with the sign, thousands separated) and its decimals.
struct SplitText {
  std::string whole, fraction;
  std::string Joined() const { return fraction.empty() ? whole : whole + "." + fraction; }
};

// Rounded half away from zero at maxDecimals, trailing zeros dropped down to minDecimals;
// "inf", "-inf" and "nan" for values that are not finite.
SplitText SplitNumber(double value, int minDecimals, int maxDecimals, bool separators);

// Prices: 2 to 4 decimals, thousands separated (the plain form without separators).
SplitText SplitPriceText(double price);
std::string FormatPrice(double price);
std::string FormatPricePlain(double price);
// Values of a pane: exactly 2 decimals over a range wider than 0.1 either way, else 2 to 4.
SplitText SplitValueText(double value, double range);
std::string FormatValue(double value, double range);
// Volumes: whole below 999.99999999, then one decimal of thousands "K", millions "M",
// billions "B" and trillions "T" (the suffix ends the fraction).
SplitText SplitVolumeText(double volume);
std::string FormatVolume(double volume);

// The time axis label of a bar of a period code and the full label of the data window.
std::string AxisTimeLabel(int32_t periodCode, int64_t time, bool withMonth);
std::string FullTimeLabel(int32_t periodCode, int64_t time);
// A time as a key in Eastern time: two-digit year, three-digit day of the year, hour, minute
// ("26061" + "1430" for 2026-03-02 14:30).
std::string TimeKeyText(int64_t time);
// "YYYY-MM-DD HH:MM" and its forgiving reader (out-of-range parts fall back; a text that is
// not five parts reads as 2000-01-01 00:00).
std::string FormatDateTimeText(int64_t time);
int64_t ParseDateTimeText(std::string_view text);

// The grid step for a value range drawn over `span` pixels with about `pixelsPerStep`
// between lines: 1, 2, 2.5 or 5 times a power of ten (1000 for an empty range or span).
double NiceGridStep(double max, double min, double pixelsPerStep, double span);

// The mean and deviation of the last 10 prices, for a band of `multiple` deviations.
class RollingBand {
 public:
  explicit RollingBand(double multiple = 4) { Reset(multiple); }
  void Reset(double multiple);
  // Adds a price; the band's half-width.
  double Add(double price);
  // Widens the edges to hold [low, high] until the band is emptied, its mean and deviation
  // left as they are (prices already taken, not new ones). Zero ends are ignored.
  void Hold(double low, double high);
  // The band's edges, with what it holds: the largest double and its negative until the
  // first price.
  double Upper() const { return count_ > 0 ? std::max(upper_, heldHigh_) : DBL_MAX; }
  double Lower() const { return count_ > 0 ? std::min(lower_, heldLow_) : -DBL_MAX; }
  double Mean() const { return mean_; }
  // Whether a price came in since the band was emptied.
  bool HasPrices() const { return count_ > 0; }

 private:
  double multiple_ = 4, mean_ = 0, variance_ = 0, upper_ = DBL_MAX, lower_ = -DBL_MAX;
  double heldLow_ = DBL_MAX, heldHigh_ = -DBL_MAX;
  int32_t count_ = 0, next_ = 0;
  std::array<double, 10> prices_{}, squares_{};
};

}  // namespace chartstudies

}  // namespace nbui::chart
