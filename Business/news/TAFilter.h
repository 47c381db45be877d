#pragma once
// The filter of a ticker alert window: symbol lists, the current account's positions,
// market letters, volume bounds and a price band with a change threshold per alert kind.
// Its text travels in the window's settings as the embedded value "FILTER".
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "config/ValueAtomic.h"

namespace nbnews {

namespace TickerAlertMessages {
struct MsgAlertQuoteLine;
}

struct PriceBand {
  bool enabled = true;
  double belowThreshold = 0.01;
  double lowPrice = 0;
  double threshold = 0.01;
  double highPrice = 1000000;
  double aboveThreshold = 0.01;

  bool operator==(const PriceBand&) const = default;
};

struct TAFilter {
  static constexpr int kFieldCount = 13;

  std::set<std::string> includedSymbols;
  bool includePositions = true;
  bool includePhantomPositions = false;
  bool restrictToList = false;
  std::set<std::string> excludedSymbols;
  PriceBand lows;           // kind 2
  PriceBand highs;          // kind 1
  PriceBand fifteenLows;    // kind 4
  PriceBand fifteenHighs;   // kind 3
  std::set<std::string> markets{"Q"};
  double minVolume = 0;  // 0: no minimum
  double maxVolume = 0;  // 0: no maximum
  int32_t direction = -1;

  bool operator==(const TAFilter&) const = default;

  // The band of an alert kind; null for another kind.
  const PriceBand* BandOf(int32_t kind) const;
  bool Matches(const TickerAlertMessages::MsgAlertQuoteLine& line) const;

  std::string FieldText(int n) const;
  void SetField(int n, std::string_view text);
  std::string ToText() const;
  // From the default filter; fields without a piece keep their defaults.
  static TAFilter FromText(std::string_view text);
};

}  // namespace nbnews

namespace nbconfig {

template <>
struct ValueText<nbnews::TAFilter> {
  static std::string Write(const nbnews::TAFilter& v) { return v.ToText(); }
  static nbnews::TAFilter Read(std::string_view t) { return nbnews::TAFilter::FromText(t); }
  static bool Differs(const nbnews::TAFilter& a, const nbnews::TAFilter& b) { return !(a == b); }
};

}  // namespace nbconfig

namespace nbnews {

using ValueTAFilter = nbconfig::ValueAtomic<TAFilter>;

}  // namespace nbnews
