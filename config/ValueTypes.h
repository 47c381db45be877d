#pragma once
// Small value types held by settings and command parameters.
#include <cstdint>
#include <functional>

namespace nbconfig {

// A colour as a Windows COLORREF number (0x00BBGGRR).
struct rgb_color {
  uint32_t value = 0;
  rgb_color() = default;
  constexpr rgb_color(uint32_t v) : value(v) {}  // NOLINT: colours convert from their number
  bool operator==(const rgb_color&) const = default;
};

// A relative size: a screen length in points, kept to three fraction digits.
struct Rp {
  double value = 0;
  Rp() = default;
  constexpr explicit Rp(double v) : value(v) {}
};

// The size a trading command orders: a kind (0 C, 1 T, 2 S, 5 B, 6 A, 7 D) and an amount,
// with providers that compute sizes at run time (never compared): kind 3 with amount 0 asks
// the first (position, tier, weight), with amount 1 the second (buy, tier, position, weight);
// kind 4 asks the third (tier, weight) for another size rule.
struct CommandSize {
  using PositionProvider = std::function<uint32_t(int32_t position, uint32_t tier, uint32_t weight)>;
  using SideProvider = std::function<uint32_t(bool buy, uint32_t tier, int32_t position, uint32_t weight)>;
  using RuleProvider = std::function<CommandSize(uint32_t tier, uint32_t weight)>;
  int32_t kind = 1;
  double amount = 1.0;
  PositionProvider positionProvider;
  SideProvider sideProvider;
  RuleProvider ruleProvider;

  CommandSize() = default;
  CommandSize(int32_t k, double a) : kind(k), amount(a) {}
  bool operator==(const CommandSize& o) const { return kind == o.kind && amount == o.amount; }
};

}  // namespace nbconfig
