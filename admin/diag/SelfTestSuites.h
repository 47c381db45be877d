#pragma once
// The suites of the runner lists.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/diag/SelfTest.h"

namespace nbui::draw::PrimMath::intervals {
class range_region;
}
namespace nbui::draw {
class SpanList;
}

namespace nbadmin {

void unicode_unit_test(test_case& t);
void replace_unit_test(test_case& t);
void deserializeinttest(test_case& t);
void stringtointtest(test_case& t);
void stringtofptest(test_case& t);
void tztime_test(test_case& t);
void tztimeformat_unittest(test_case& t);
void log2ceil_test(test_case& t);
void log10ceil_test(test_case& t);
void algebra_test(test_case& t);
void algebra_pattern_match(test_case& t);
void executor_format_test(test_case& t);
void aligned_allocation_test(test_case& t);
void test_rect_region(test_case& t);
void test_border_region(test_case& t);
void test_solve(test_case& t);
void fib_test(test_case& t);
void ssl_test(test_case& t);
void base64_test(test_case& t);
void binary_unit_test(test_case& t);
void scratch_test(test_case& t);
void option_calc_test(test_case& t);
void json_parse_test(test_case& t);

// The seeds every suite draws from.
constexpr uint64_t kMtSeed = 509368967;
constexpr uint64_t kLcgSeed = 203882374;
// One step of the 64-bit linear congruential generator of the suites.
constexpr uint64_t LcgStep(uint64_t s) { return s * 6364136223846793005ull + 1442695040888963407ull; }
// A test value of 1 to 63 bits from two steps.
inline uint64_t LcgValue(uint64_t& s) {
  s = LcgStep(s);
  const unsigned bits = static_cast<unsigned>(s % 63) + 1;
  s = LcgStep(s);
  return s & ((uint64_t{1} << bits) - 1);
}
// Written so that every computation of a timed section is performed.
extern volatile uint64_t g_selfTestSink;

// One short or long option position of the margin comparison.
struct OptionCalcCase {
  std::string name;
  bool buy;
  double quantity;
  double strike;
  bool call;
  double premium;
  double close;
  double umargin;
  // "sell 1 110.00 Call @5.20, close = 112.13, umargin = 0.9"
  void Describe(std::string& out) const;
  void Margins(double& oldMargin, double& newMargin) const;
};
// The 24 fixed cases, in report order.
std::vector<OptionCalcCase> OptionCalcCases();

// Rows in order, disjoint in y, with sorted intervals that neither overlap nor touch.
bool RegionIsNormalized(const nbui::draw::PrimMath::intervals::range_region& r);
// Span rows in order, without empty or overlapping spans, touching only where tags differ.
bool SpanRowsAreNormalized(const nbui::draw::SpanList& list);

}  // namespace nbadmin
