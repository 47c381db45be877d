#pragma once
// An exact decimal value for prices typed and stepped in order fields: magnitude as an
// integer part and millionths, and a sign flag.
#include <cstdint>
#include <string>
#include <string_view>

namespace nbui::controls {

struct FixedPrice {
  uint32_t integer = 0;
  uint32_t fraction = 0;  // millionths, 0 to 999999
  int sign = 0;           // non-zero: negative

  bool operator==(const FixedPrice&) const = default;

  // Empty text and the spellings of zero give 0; a leading "-" makes the value negative;
  // digits before the last "." are the integer part, the first six after it the fraction.
  // An integer part beyond 32 bits saturates and answers false (the caller treats it as
  // beyond any upper limit); true otherwise.
  bool Parse(std::string_view text);
  void SetFromDouble(double value);
  // Whole-only: "%d" of the signed integer part; a zero fraction: "%d.00"; otherwise the
  // value with its trailing zeros removed, at least two decimals.
  std::string Format(bool wholeOnly) const;
  double ToDouble() const;
  bool HasFraction() const { return fraction != 0; }
  bool IsZero() const { return integer == 0 && fraction == 0; }

  static FixedPrice Add(const FixedPrice& a, const FixedPrice& b);
  static FixedPrice Subtract(const FixedPrice& a, const FixedPrice& b);
  static bool Less(const FixedPrice& a, const FixedPrice& b);
  static FixedPrice FromDouble(double value) {
    FixedPrice p;
    p.SetFromDouble(value);
    return p;
  }
};

}  // namespace nbui::controls
