// Integer and floating-point text conversion, logarithms, the solver, build-time constants and
// aligned allocation.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "admin/diag/SelfTestSuites.h"
#include "common/AlignedArena.h"
#include "common/IntLog.h"
#include "common/Matrix2x3.h"
#include "common/StringToInt.h"
#include "common/UnicodeConvert.h"
#include "runtime/AppRuntime.h"
#include "runtime/MemGroup.h"
#include "runtime/TextHelpers.h"

using nbrt::MemArena;
using nbrt::MemGroup;
using nbrt::AppRuntime;

using nbrt::FormatFixed2;
using nbrt::ParseDouble;

using nbcommon::ArenaAllocateAligned;
using nbcommon::ArenaFreeAligned;
using nbcommon::Matrix2x3;
using nbcommon::StringToInt;
using nbcommon::Utf8ToUtf16String;
using nbcommon::integer_power_10;
using nbcommon::log10ceil;
using nbcommon::log10floor;
using nbcommon::tenp;

namespace nbadmin {

// Timed stores its sum here. The volatile write makes the result observable, so the compiler
// cannot drop the measured calls as unused work.
volatile uint64_t g_selfTestSink = 0;

namespace {

// One text and the value it must convert to; signedOnly rows are left out for unsigned types.
struct FixedText {
  const char* text;
  int value;
  bool signedOnly;
};
// Text that is not a number, including an empty one or one with two signs, is expected to give 0
// rather than an error.
constexpr FixedText kFixed[] = {{"", 0, false},     {"abc", 0, false}, {"0", 0, false},   {"1", 1, false},
                                {"-abc", 0, true},  {"--1", 0, true},  {"+-1", 0, true},  {"-1", -1, true}};

// Draws from the whole range of T, both limits included, so the longest texts and the most
// negative value can occur.
template <class T>
T Draw(std::mt19937_64& g) {
  std::uniform_int_distribution<T> d(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  return d(g);
}

std::u16string Wide(std::string_view s) { return Utf8ToUtf16String(s); }

// "deserializeinttest": fixed texts from views, random round trips from owned strings.
template <class T>
void DeserializeInt(test_case& parent, const char* name) {
  // Untimed, so this child reports only failures; its destructor passes the result to parent when
  // the function returns.
  test_case child(parent, name, true);
  for (const auto& f : kFixed) {
    if (f.signedOnly && !std::is_signed_v<T>) continue;
    test_check(child, StringToInt<T>(std::string_view(f.text)) == static_cast<T>(f.value), f.text);
  }
  // The random part runs only if the fixed texts all passed.
  if (child.status != parent_test_case::kSucceeded) return;
  // The same seed for each type makes a failing case repeatable.
  std::mt19937_64 g(kMtSeed);
  for (int i = 0; i < 5000; ++i) {
    // A nameless case is reported by its index in child. The fixed texts are counted first, so the
    // first random case is "case 8" for a signed type and "case 4" for an unsigned one.
    test_case sub(child, {}, true);
    const T v = Draw<T>(g);
    const std::string text = std::to_string(v);
    if (!test_check(sub, StringToInt<T>(text) == v, text)) break;
  }
}

// The same plan as DeserializeInt, but each text is also converted from UTF-16, and non-negative
// values of signed types are tried with a leading plus.
template <class T>
void StringToIntOf(test_case& parent, const char* name) {
  test_case child(parent, name, true);
  auto fixed = [&](bool signedOnly) {
    for (const auto& f : kFixed) {
      if (f.signedOnly != signedOnly) continue;
      test_check(child, StringToInt<T>(std::string_view(f.text)) == static_cast<T>(f.value), f.text);
    }
    for (const auto& f : kFixed) {
      if (f.signedOnly != signedOnly) continue;
      const std::u16string w = Wide(f.text);
      test_check(child, StringToInt<T>(std::u16string_view(w)) == static_cast<T>(f.value), f.text);
    }
  };
  fixed(false);
  // Signed rows come in a second pass, and only for signed types; -1 has no unsigned counterpart
  // to expect.
  if constexpr (std::is_signed_v<T>) fixed(true);
  if (child.status != parent_test_case::kSucceeded) return;
  std::mt19937_64 g(kMtSeed);
  for (int i = 0; i < 5000; ++i) {
    test_case sub(child, {}, true);
    const T v = Draw<T>(g);
    const std::string text = std::to_string(v);
    const std::u16string wide = Wide(text);
    // The && stops at the first failure, so the wide text is tried only after the narrow one has
    // passed.
    bool ok = test_check(sub, StringToInt<T>(text) == v, text) && test_check(sub, StringToInt<T>(wide) == v, text);
    if constexpr (std::is_signed_v<T>) {
      // Negative values are left out because a plus before their minus would form text like "+-1",
      // which the table expects to give 0.
      if (ok && v >= 0) {
        const std::string plus = "+" + text;
        ok = test_check(sub, StringToInt<T>(plus) == v, plus) && test_check(sub, StringToInt<T>(u"+" + wide) == v, plus);
      }
    }
    if (!ok) break;
  }
}

// Writes random values as text and reads them back. A value is m * 2^(e - shift) with m up to
// maxMantissa and e from -30 to 30, so shift sets the largest magnitude. The tolerance is
// absolute, not relative to the value.
template <class F>
void FloatingRoundTrips(test_case& parent, const char* name, uint64_t maxMantissa, int shift, double tolerance) {
  test_case child(parent, name, true);
  for (const auto& f : kFixed) {
    const F v = static_cast<F>(ParseDouble(f.text));
    test_check(child, v == static_cast<F>(f.value), f.text);
  }
  if (child.status != parent_test_case::kSucceeded) return;
  std::mt19937_64 g(kMtSeed);
  std::uniform_int_distribution<uint64_t> mantissa(0, maxMantissa);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::uniform_int_distribution<int> sign(0, 1);
  for (int i = 0; i < 5000; ++i) {
    test_case sub(child, {}, true);
    const uint64_t m = mantissa(g);
    const int e = exponent(g);
    // For float the largest magnitude is 2^25 * 2^(30 - 48) = 2^7 = 128; for double it is 2^54 *
    // 2^(30 - 106) = 2^-22, about 0.00000024.
    F x = std::ldexp(static_cast<F>(m), e - shift);
    if (sign(g)) x = -x;
    std::string text;
    FormatFixed2(text, x);
    const F y = static_cast<F>(ParseDouble(text));
    const double wx = x, wy = y;
    if (!test_check(sub, wy > wx - tolerance && wy < wx + tolerance, text)) break;
  }
}

// Ceiling of log2 three ways.
int Log2ByShifts(uint64_t x) {
  // n becomes the floor of the logarithm, and one is added unless x is a power of two, that is,
  // has a single bit set. For 5 the shifts give 2 and 5 & 4 is not zero, so the result is 3; for 8
  // it stays 3. Zero gives 0.
  int n = 0;
  for (uint64_t v = x; v > 1; v >>= 1) ++n;
  return n + ((x & (x - 1)) != 0 ? 1 : 0);
}
int Log2BySearch(uint64_t x) {
  int n = 0;
  uint64_t v = x;
  // Binary search for the highest set bit: when the upper part is not empty, its width is added
  // and the search goes on there. For 5, only the step of 2 applies, leaving v at 1 and n at 2.
  for (int s : {32, 16, 8, 4, 2, 1}) {
    if (v >> s) {
      v >>= s;
      n += s;
    }
  }
  return n + ((x & (x - 1)) != 0 ? 1 : 0);
}
// Subtracting one first makes exact powers round to themselves: 8 gives the width of 7, which is
// 3, and 9 gives the width of 8, which is 4. Zero is handled apart because 0 - 1 would wrap to 64
// set bits.
int Log2ByWidth(uint64_t x) { return x == 0 ? 0 : static_cast<int>(std::bit_width(x - 1)); }

// Floor of the decimal logarithm, with 0 for zero: 1000 goes to 100, 10 and 1, which is three
// divisions.
unsigned DivisionsToNine(uint64_t x) {
  unsigned n = 0;
  for (; x > 9; x /= 10) ++n;
  return n;
}

// Measures a million calls of f. The generator restarts from the same seed, so the timed functions
// get equal inputs, and its own cost is part of each time. No check is made; the case reports its
// time when it is destroyed.
template <class F>
void Timed(test_case& t, const char* name, F f) {
  test_case timed(t, name);
  uint64_t s = kLcgSeed, acc = 0;
  for (int i = 0; i < 1'000'000; ++i) acc += f(LcgValue(s));
  g_selfTestSink = acc;
}

// Build-time constants of the golden ratio.
constexpr long double kPhi = 1.6180339887498948482045868343656381177L;
// Repeated multiplication or division in long double, rounded to double once at the end. Only one
// of the loops runs, and n = 0 gives 1.
constexpr double PowerP(int n) {
  long double v = 1;
  for (int i = 0; i < n; ++i) v *= kPhi;
  for (int i = 0; i > n; --i) v /= kPhi;
  return static_cast<double>(v);
}
// The same powers worked out in double throughout, so rounding can build up with each step.
constexpr double PowerQ(int n) {
  const double phi = 1.6180339887498949;
  double v = 1;
  if (n > 0) {
    for (int i = 0; i < n; ++i) v *= phi;
  } else {
    for (int i = 0; i > n; --i) v *= phi - 1;  // 1/phi = phi - 1
  }
  return v;
}
constexpr int kPowers[7] = {3, 2, 1, 0, -1, -2, -3};
// Expected powers of the ratio, index for index with kPowers: the first is its cube, the last the
// inverse of the cube.
constexpr double kR[7] = {4.23606797749979,   2.618033988749895,   1.618033988749895, 1,
                          0.6180339887498949, 0.38196601125010515, 0.2360679774997897};
// Being constexpr, this lets fib_test work out the sequence at build time; a holds the i-th number
// when it is compared.
constexpr bool FibOk() {
  int a = 0, b = 1;
  constexpr int expect[11] = {0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55};
  for (int i = 0; i <= 10; ++i) {
    if (a != expect[i]) return false;
    const int c = a + b;
    a = b;
    b = c;
  }
  return true;
}

// Kept outside the test, so a second run in the same process goes on from the state the first one
// left.
uint64_t g_alignState = kLcgSeed;

}  // namespace

// The "long" names use 32-bit types, so they repeat the "int" runs under another label, as the
// "long long int" and "long long" pairs repeat each other.
void deserializeinttest(test_case& t) {
  DeserializeInt<int16_t>(t, "short");
  DeserializeInt<uint16_t>(t, "unsigned short");
  DeserializeInt<int32_t>(t, "int");
  DeserializeInt<uint32_t>(t, "unsigned int");
  DeserializeInt<int32_t>(t, "long");
  DeserializeInt<uint32_t>(t, "unsigned long");
  DeserializeInt<int64_t>(t, "long long int");
  DeserializeInt<uint64_t>(t, "unsigned long long int");
  DeserializeInt<int64_t>(t, "long long");
  DeserializeInt<uint64_t>(t, "unsigned long long");
}

void stringtointtest(test_case& t) {
  StringToIntOf<int16_t>(t, "short");
  StringToIntOf<uint16_t>(t, "unsigned short");
  StringToIntOf<int32_t>(t, "int");
  StringToIntOf<uint32_t>(t, "unsigned int");
  StringToIntOf<int32_t>(t, "long");
  StringToIntOf<uint32_t>(t, "unsigned long");
  StringToIntOf<int64_t>(t, "long long int");
  StringToIntOf<uint64_t>(t, "unsigned long long int");
  StringToIntOf<int64_t>(t, "long long");
  StringToIntOf<uint64_t>(t, "unsigned long long");
}

void stringtofptest(test_case& t) {
  FloatingRoundTrips<float>(t, "float", uint64_t{1} << 25, 48, 0.0001);
  FloatingRoundTrips<double>(t, "double", uint64_t{1} << 54, 106, 0.00000001);
}

void log2ceil_test(test_case& t) {
  uint64_t s = kLcgSeed;
  for (int i = 0; i < 1'000'000; ++i) {
    const uint64_t x = LcgValue(s);
    // The size class of x must equal the rounded-up base-2 logarithm; three independent
    // calculations guard against a shared mistake.
    const int c = MemGroup::SizeClassOf(x);
    if (!test_check(t, c == Log2ByShifts(x) && c == Log2BySearch(x) && c == Log2ByWidth(x), {})) break;
  }
  Timed(t, "log2ceil_time", [](uint64_t x) { return uint64_t(MemGroup::SizeClassOf(x)); });
  Timed(t, "stl_log2ceil_time", [](uint64_t x) { return uint64_t(x == 0 ? 0 : std::bit_width(x - 1)); });
  // Plain bit width without the rounding step, as a baseline for the two timings above.
  Timed(t, "bit_width_time", [](uint64_t x) { return uint64_t(std::bit_width(x)); });
}

void log10ceil_test(test_case& t) {
  // The largest 64-bit value has 20 digits and is no power of ten, so its logarithm lies between
  // 19 and 20. Both results are needed as constants, which also shows that the functions work at
  // build time.
  constexpr bool maxFloor = log10floor(std::numeric_limits<uint64_t>::max()) == 19;
  constexpr bool maxCeil = log10ceil(std::numeric_limits<uint64_t>::max()) == 20;
  test_check(t, maxFloor, "maxulllog10floor");
  test_check(t, maxCeil, "maxulllog10ceil");
  uint64_t s = kLcgSeed;
  for (int i = 0; i < 1'000'000; ++i) {
    const uint64_t x = LcgValue(s);
    unsigned expect = 0;
    // The ceiling is the floor plus one unless x is an exact power: 1000 gives 3, 1001 gives 3 + 1
    // = 4. Zero must stay out, as it differs from tenp[0] and would give 1.
    if (x > 1) {
      const unsigned k = DivisionsToNine(x);
      expect = k + (x != tenp[k] ? 1 : 0);
    }
    if (!test_check(t, log10ceil(x) == expect, {})) break;
  }
  // Restarting the seed gives the floor the same numbers as the ceiling.
  s = kLcgSeed;
  for (int i = 0; i < 1'000'000; ++i) {
    const uint64_t x = LcgValue(s);
    if (!test_check(t, log10floor(x) == DivisionsToNine(x), {})) break;
  }
  // Values on both sides of the powers of ten, with their results in the two tables below at the
  // same index: 10 has ceiling 1 and floor 1, 11 has ceiling 2 and floor 1.
  static constexpr uint64_t xs[] = {0,   1,   2,   3,   9,   10,  11,  20,  21,   90,   99,
                                    100, 101, 110, 199, 200, 201, 220, 999, 1000, 1001, 1500};
  static constexpr unsigned ceil[] = {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4};
  static constexpr unsigned floor[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3};
  for (size_t i = 0; i < std::size(xs); ++i) {
    if (!test_check(t, log10ceil(xs[i]) == ceil[i] && log10floor(xs[i]) == floor[i], {})) break;
  }
  // 10^19 is the largest power of ten that fits in 64 bits, so p does not overflow for n below 20.
  for (unsigned n = 0; n < 20; ++n) {
    uint64_t p = 1;
    for (unsigned k = 0; k < n; ++k) p *= 10;
    if (!test_check(t, p == tenp[n] && integer_power_10(n) == tenp[n], {})) break;
  }
  Timed(t, "log10floor_time", [](uint64_t x) { return uint64_t(log10floor(x)); });
  Timed(t, "log10ceil_time", [](uint64_t x) { return uint64_t(log10ceil(x)); });
  Timed(t, "tenp_time", [](uint64_t x) { return tenp[x % 20]; });
  Timed(t, "integer_power_10_time", [](uint64_t x) { return integer_power_10(static_cast<unsigned>(x % 20)); });
}

// Compares Solve with Cramer's rule for a*x + b*y = c and d*x + e*y = f. With rows {2, 1, 5} and
// {1, 3, 10} the determinant is 5, x = (15 - 10) / 5 = 1 and y = (20 - 5) / 5 = 3.
void test_solve(test_case& t) {
  std::ranlux48_base g(kMtSeed);
  std::uniform_real_distribution<double> d(-10, 10);
  for (int i = 0; i < 1'000'000; ++i) {
    Matrix2x3 m;
    m.a = d(g), m.b = d(g), m.c = d(g), m.d = d(g), m.e = d(g), m.f = d(g);
    double x, y;
    m.Solve(x, y);
    const double gdet = 1 / (m.e * m.a - m.d * m.b);
    const double rx = gdet * (m.e * m.c - m.f * m.b), ry = gdet * (m.f * m.a - m.d * m.c);
    const bool ok = std::abs(x - rx) < 1e-4 && std::abs(y - ry) < 1e-4;
    // A mismatch does not end the loop; the matrix is reported with the expected pair first and
    // the solved pair second.
    if (!test_check(t, ok, {})) {
      std::string text = "{ { ";
      auto num = [&](double v) { FormatFixed2(text, v); };
      num(m.a), text += ", ", num(m.b), text += ", ", num(m.c), text += " }, { ";
      num(m.d), text += ", ", num(m.e), text += ", ", num(m.f), text += " } } (";
      num(rx), text += ", ", num(ry), text += ") (", num(x), text += ", ", num(y), text += ")";
      t.report("matrix", text);
    }
  }
}

void fib_test(test_case& t) {
  constexpr bool fib = FibOk();
  test_check(t, fib, "fib(0..10)");
  static constexpr double P[7] = {PowerP(kPowers[0]), PowerP(kPowers[1]), PowerP(kPowers[2]), PowerP(kPowers[3]),
                                  PowerP(kPowers[4]), PowerP(kPowers[5]), PowerP(kPowers[6])};
  static constexpr double Q[7] = {PowerQ(kPowers[0]), PowerQ(kPowers[1]), PowerQ(kPowers[2]), PowerQ(kPowers[3]),
                                  PowerQ(kPowers[4]), PowerQ(kPowers[5]), PowerQ(kPowers[6])};
  for (int i = 0; i < 7; ++i) {
    // The "a" checks allow a small difference between the two ways of calculating; the "b" checks
    // need the long double result to round to exactly the table's double.
    test_check(t, std::abs(P[i] - Q[i]) < 2.220446049250313e-15, "a" + std::to_string(i));
    test_check(t, P[i] == kR[i], "b" + std::to_string(i));
  }
}

void aligned_allocation_test(test_case& t) {
  struct Record {
    size_t mask;
    void* heap;
    bool explicitAlign;
    void* arena;
  };
  std::vector<Record> records;
  // All blocks stay allocated until the second loop, so 500 heap and 500 arena blocks exist side
  // by side.
  records.reserve(500);
  MemArena* arena = AppRuntime::AppGroup() ? AppRuntime::AppGroup()->Arena() : nullptr;
  for (int i = 0; i < 500; ++i) {
    g_alignState = LcgStep(g_alignState);
    // Sizes and alignments are powers of two from 2 to 128: a remainder of 3 gives 2 << 3 = 16 and
    // a mask of 15.
    const size_t p = size_t{2} << (g_alignState % 7);
    // Alignments above 16 use aligned new, since malloc promises no more than the alignment of the
    // basic types.
    Record r{p - 1, nullptr, p > 16, nullptr};
    r.heap = r.explicitAlign ? ::operator new(p, std::align_val_t(p)) : std::malloc(p);
    r.arena = ArenaAllocateAligned(arena, p, p);
    // The address is a multiple of p exactly when the bits under the mask are zero.
    const auto heapBits = reinterpret_cast<uintptr_t>(r.heap) & r.mask;
    const auto arenaBits = reinterpret_cast<uintptr_t>(r.arena) & r.mask;
    test_check(t, r.heap && r.arena && heapBits == 0 && arenaBits == 0, {});
    records.push_back(r);
  }
  for (const Record& r : records) {
    // Each block must go back the way it came: aligned new needs aligned delete with the same
    // alignment, which mask + 1 restores, and malloc needs free.
    if (r.explicitAlign) {
      ::operator delete(r.heap, std::align_val_t(r.mask + 1));
    } else {
      std::free(r.heap);
    }
    ArenaFreeAligned(r.arena);
  }
}

}  // namespace nbadmin
