#include "ui/controls/FixedPrice.h"

#include <cstdio>
#include <limits>

namespace nbui::controls {

namespace {
constexpr int64_t kMillion = 1000000;

// The value in millionths, signed (integer parts fit: 2^32 * 10^6 < 2^63).
int64_t Millionths(const FixedPrice& p) {
  const int64_t m = static_cast<int64_t>(p.integer) * kMillion + p.fraction;
  return p.sign ? -m : m;
}

FixedPrice FromMillionths(int64_t m) {
  FixedPrice p;
  p.sign = m < 0 ? 1 : 0;
  const uint64_t a = m < 0 ? static_cast<uint64_t>(-m) : static_cast<uint64_t>(m);
  const uint64_t whole = a / kMillion;
  p.integer = whole > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                           : static_cast<uint32_t>(whole);
  p.fraction = static_cast<uint32_t>(a % kMillion);
  return p;
}
}  // namespace

bool FixedPrice::Parse(std::string_view text) {
  *this = FixedPrice{};
  if (text.empty() || text == "0" || text == "0." || text == ".0" || text == "0.0" || text == "0.00") return true;
  if (text.front() == '-') {
    sign = 1;
    text.remove_prefix(1);
  }
  const size_t dot = text.rfind('.');
  const std::string_view whole = text.substr(0, dot);
  bool inRange = true;
  uint64_t value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') continue;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > std::numeric_limits<uint32_t>::max()) {
      value = std::numeric_limits<uint32_t>::max();
      inRange = false;
    }
  }
  integer = static_cast<uint32_t>(value);
  if (dot != std::string_view::npos) {
    int digits = 0;
    for (char c : text.substr(dot + 1)) {
      if (c < '0' || c > '9') continue;
      if (digits == 6) break;
      fraction = fraction * 10 + static_cast<uint32_t>(c - '0');
      ++digits;
    }
    for (; digits < 6; ++digits) fraction *= 10;
  }
  if (IsZero()) sign = 0;
  return inRange;
}

void FixedPrice::SetFromDouble(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  Parse(text);
}

double FixedPrice::ToDouble() const { return static_cast<double>(Millionths(*this)) / kMillion; }

std::string FixedPrice::Format(bool wholeOnly) const {
  char text[64];
  const long long whole = sign ? -static_cast<long long>(integer) : static_cast<long long>(integer);
  if (wholeOnly) {
    std::snprintf(text, sizeof text, "%lld", whole);
    return text;
  }
  if (fraction == 0) {
    std::snprintf(text, sizeof text, "%lld.00", whole);
    return text;
  }
  std::snprintf(text, sizeof text, "%s%u.%06u", sign ? "-" : "", integer, fraction);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.size() - s.find('.') == 2) s.push_back('0');
  return s;
}

FixedPrice FixedPrice::Add(const FixedPrice& a, const FixedPrice& b) {
  return FromMillionths(Millionths(a) + Millionths(b));
}

FixedPrice FixedPrice::Subtract(const FixedPrice& a, const FixedPrice& b) {
  FixedPrice negated = b;
  negated.sign = negated.sign ? 0 : 1;
  return Add(a, negated);
}

bool FixedPrice::Less(const FixedPrice& a, const FixedPrice& b) { return Millionths(a) < Millionths(b); }

}  // namespace nbui::controls
