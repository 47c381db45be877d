#pragma once
// The key of a price or volume alert: symbol, price, volume and direction (0 not yet known,
// 1 fires at or below the price, 2 at or above), as one text of four '_'-separated fields
// (backslash escapes, the price with two to four decimals, missing trailing fields read as 0).
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "config/ConfigValueAggregate.h"

namespace nbconfig {

struct AlertDesc {
  std::string symbol;
  double price = 0;
  uint64_t volume = 0;  // 0: no volume condition
  uint8_t direction = 0;

  static AlertDesc Parse(std::string_view text);
  std::string ToText() const;
  // Equal when all four parts are (the price compared exactly).
  bool operator==(const AlertDesc& o) const {
    return symbol == o.symbol && price == o.price && volume == o.volume && direction == o.direction;
  }
  // The direction takes no part in the order: two descriptions that differ only in it are
  // one key.
  bool operator<(const AlertDesc& o) const {
    return std::tie(symbol, price, volume) < std::tie(o.symbol, o.price, o.volume);
  }
};

inline std::string KeyText(const AlertDesc& k) { return k.ToText(); }
inline void KeyFromText(const std::string& t, AlertDesc& k) { k = AlertDesc::Parse(t); }

// Alerts by their description; an alert without a symbol is never kept.
template <class Params>
class ConfigValueMapAlertDescTo : public ConfigValueMapTo<AlertDesc, Params> {
 public:
  using ConfigValueMapTo<AlertDesc, Params>::ConfigValueMapTo;
  ConfigValueMapAlertDescTo(QVConfigParent* parent, std::string_view key)
      : ConfigValueMapTo<AlertDesc, Params>(parent, kCatUser, key, true, true, true) {}
  bool AcceptsKey(const AlertDesc& key) const override { return !key.symbol.empty(); }
  // A stored row may write the description another way ("IBM_12.5_0_1"): its later updates
  // and deletes go out under that key.
};

}  // namespace nbconfig
