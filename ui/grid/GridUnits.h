#pragma once
// Lengths of the grid settings: font sizes in points (Tp, 1/72 inch, text "9p") and widths
// and margins in 1/96 inch (Rp, text "75r", kept in config/ValueTypes.h), and a rectangle
// of four Rp lengths. Numbers are written with up to three decimals and read back rounded
// to three decimals, halves away from zero; the unit letter is ignored on reading.
#include <string>
#include <string_view>

#include "config/ValueAtomic.h"
#include "config/ValueTypes.h"

namespace nbui::grid {

struct Tp {
  double value = 0;
  Tp() = default;
  constexpr explicit Tp(double v) : value(v) {}
};

struct RpRect {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RpRect&) const = default;
};

std::string WriteTp(Tp v);
Tp ReadTp(std::string_view text);
std::string WriteRpRect(const RpRect& r);
// Four numbers separated by ","; any other count reads as four zeros.
RpRect ReadRpRect(std::string_view text);

}  // namespace nbui::grid

namespace nbconfig {

template <>
struct ValueText<nbui::grid::Tp> {
  static bool Differs(nbui::grid::Tp a, nbui::grid::Tp b) { return ValueText<double>::Differs(a.value, b.value); }
  static std::string Write(nbui::grid::Tp v) { return nbui::grid::WriteTp(v); }
  static nbui::grid::Tp Read(std::string_view t) { return nbui::grid::ReadTp(t); }
};

template <>
struct ValueText<nbui::grid::RpRect> : ValueTextEq<nbui::grid::RpRect> {
  static std::string Write(const nbui::grid::RpRect& v) { return nbui::grid::WriteRpRect(v); }
  static nbui::grid::RpRect Read(std::string_view t) { return nbui::grid::ReadRpRect(t); }
};

}  // namespace nbconfig

namespace nbui::grid {
// A point size: value and default set from one number. Assignment copies both and reports
// the old value.
class ValueTp : public nbconfig::ValueAtomic<Tp> {
 public:
  explicit ValueTp(double points = 0) : nbconfig::ValueAtomic<Tp>(Tp(points)) {}
  ValueTp(const ValueTp& other) : nbconfig::ValueAtomic<Tp>(other.defaultValue) { value = other.value; }
  ValueTp& operator=(const ValueTp& other) {
    if (this == &other) return *this;
    Tp old = value;
    value = other.value;
    defaultValue = other.defaultValue;
    OnChanged(old, true);
    return *this;
  }
  double Points() const { return value.value; }
};

using ValueRpRect = nbconfig::ValueAtomic<RpRect>;

}  // namespace nbui::grid
