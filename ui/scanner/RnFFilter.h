#pragma once
// The filter of the risers and fallers window: price and volume bounds, the "Preferred"
// switch, the primary markets shown and the restrict-to-included-symbols flag, with its
// stored text (the window's "F" setting).
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "config/ValueAtomic.h"

namespace nbconfig { class QVConfigRights; }

namespace nbui::scanner {

struct RnFFilter {
  // The defaults; the markets: every market the rights permit (none without rights).
  explicit RnFFilter(const nbconfig::QVConfigRights* rights);

  double minPrice = 5.0;
  double maxPrice = 9999.0;
  int64_t minVolume = 100;  // applies only with a maximum
  int64_t maxVolume = 0;    // 0: no volume bounds
  bool preferred = true;    // off: symbols holding 'w', 'r', 'p' or '.' are not shown
  std::set<std::string> markets;
  bool useSymbolList = false;

  // The names of the markets the rights permit (not code 'u'), in code order.
  static std::vector<std::string> DefaultMarketNames(const nbconfig::QVConfigRights* rights);

  // Eight fields joined by ",": minimum price, the minimum price again (stored layouts hold
  // it there), the volumes, preferred, the markets (each escaped) joined by "'", use symbol
  // list, then the maximum price.
  std::string ToText() const;
  // From the defaults: a missing field keeps its default, except the markets, which are
  // empty without their field; an empty market field or "--EMPTY" is the empty set.
  static RnFFilter FromText(std::string_view text);

  bool operator==(const RnFFilter& o) const;
};

}  // namespace nbui::scanner

namespace nbconfig {

template <>
struct ValueText<nbui::scanner::RnFFilter> {
  static std::string Write(const nbui::scanner::RnFFilter& v) { return v.ToText(); }
  static nbui::scanner::RnFFilter Read(std::string_view text) { return nbui::scanner::RnFFilter::FromText(text); }
  static bool Differs(const nbui::scanner::RnFFilter& a, const nbui::scanner::RnFFilter& b) { return !(a == b); }
};

}  // namespace nbconfig

namespace nbui::scanner {

using ValueRnFFilter = nbconfig::ValueAtomic<RnFFilter>;

}  // namespace nbui::scanner
