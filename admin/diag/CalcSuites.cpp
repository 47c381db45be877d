// The calculation list's own suites: pivot choice timing and the option margin comparison.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "admin/diag/SelfTestSuites.h"
#include "runtime/TextHelpers.h"

using nbrt::AppendFixed;

namespace nbadmin {

namespace {

volatile bool g_lastChoice = false;
volatile double g_lastReciprocal = 0;

double DrawDouble(std::mt19937_64& g) {
  std::uniform_int_distribution<uint64_t> mantissa(0, uint64_t{1} << 54);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_int_distribution<int> sign(0, 1);
  const uint64_t m = mantissa(g);
  const int e = exponent(g);
  double x = std::ldexp(static_cast<double>(m), e - 106);
  return sign(g) ? -x : x;
}

uint32_t ExponentMagnitude(double v) {
  const int32_t e = v == 0 ? INT32_MIN : std::isfinite(v) ? std::ilogb(v) : INT32_MAX;
  return e < 0 ? 0u - static_cast<uint32_t>(e) : static_cast<uint32_t>(e);
}

}  // namespace

void OptionCalcCase::Describe(std::string& out) const {
  out += buy ? "buy " : "sell ";
  AppendFixed(out, quantity, 0, 3);
  out += ' ';
  AppendFixed(out, strike, 2, 4);
  out += call ? " Call @" : " Put @";
  AppendFixed(out, premium, 2, 4);
  out += ", close = ";
  AppendFixed(out, close, 2, 4);
  out += ", umargin = ";
  AppendFixed(out, umargin, 0, 2);
}

void OptionCalcCase::Margins(double& oldMargin, double& newMargin) const {
  if (buy) {
    oldMargin = newMargin = quantity * premium * 100;
    return;
  }
  const double outOfMoney = call ? strike - close : close - strike;
  const bool isOut = outOfMoney > 0;
  const double oldBase = isOut ? std::max(0.1 * close, 0.2 * close - outOfMoney) : 0.2 * close;
  oldMargin = std::max((oldBase + premium) * umargin * 4 * 100, 250.0) * quantity;
  const double rate = umargin < 0.25000001 ? 0.2 : umargin;
  const double newBase = isOut ? std::max(0.1 * close, rate * close - outOfMoney) : rate * close;
  newMargin = (newBase + premium) * quantity * 100;
}

std::vector<OptionCalcCase> OptionCalcCases() {
  struct Position {
    const char* name;
    double strike;
    bool call;
    double premium, close;
  };
  static const Position positions[] = {
      {"Basic", 110, true, 5.2, 112.13},        {"Large Premium", 3, true, 8.7, 11.66},
      {"OOM", 111, true, 1.01, 100.32},         {"Really OOM", 130, true, 1.01, 100.32},
      {"Basic Put", 120, false, 5.2, 112.13},   {"Large Premium Put", 15, false, 8.7, 11.66},
      {"OOM Put", 100, false, 1.01, 111.32},    {"Really OOM Put", 100, false, 1.01, 130.32},
  };
  std::vector<OptionCalcCase> cases;
  const std::pair<const char*, double> rates[] = {{"", 0.9}, {"25 ", 0.25}, {"30 ", 0.3}};
  for (const auto& [prefix, rate] : rates) {
    for (const auto& p : positions) {
      cases.push_back({std::string(prefix) + p.name, false, 1, p.strike, p.call, p.premium, p.close, rate});
    }
  }
  return cases;
}

void option_calc_test(test_case& t) {
  for (const OptionCalcCase& c : OptionCalcCases()) {
    std::string description = "case ";
    c.Describe(description);
    t.report(c.name, description);
    double oldMargin, newMargin;
    c.Margins(oldMargin, newMargin);
    std::string text;
    AppendFixed(text, oldMargin, 2, 4);
    t.report("old", text);
    text.clear();
    AppendFixed(text, newMargin, 2, 4);
    t.report("new", text);
  }
}

void scratch_test(test_case& t) {
  std::mt19937_64 g(kMtSeed);
  {
    test_case timed(t, "preferred_pivot1");
    for (int i = 0; i < 1'000'000; ++i) {
      const double a = DrawDouble(g), b = DrawDouble(g);
      const bool choice = ExponentMagnitude(a) < ExponentMagnitude(b);
      g_lastChoice = choice;
      g_lastReciprocal = choice ? 1 / a : 1 / b;
    }
  }
  {
    test_case timed(t, "preferred_pivot2");
    for (int i = 0; i < 1'000'000; ++i) {
      const double a = DrawDouble(g), b = DrawDouble(g);
      const bool choice = std::abs(b) > std::abs(a);
      g_lastChoice = choice;
      g_lastReciprocal = choice ? 1 / a : 1 / b;
    }
  }
}

}  // namespace nbadmin
