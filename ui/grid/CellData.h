#pragma once
// One grid cell: colours, colour mode, font index and an optional sign; CellDataAtomic adds
// one typed value. Cells draw through the drawing engine's canvas and never include Qt.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/NbAdt.h"
#include "platform/core/Clock.h"
#include "platform/core/WinTypes.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/TextRenderer.h"

namespace nborders {
class SecurityMasterLink;
}  // namespace nborders

namespace nbui::grid {

class RowData;

// Cell times: 100 ns ticks since 1970 (UTC) on the system clock.
using CellTicks = std::chrono::duration<int64_t, std::ratio<1, plat::kTicksPerSecond>>;
using CellTime = std::chrono::time_point<std::chrono::system_clock, CellTicks>;

// Symbolic colours of the grid (values from 0x1000000 up); the window maps them.
namespace GridColor {
constexpr uint32_t kDefault = 0x1000000;  // as text: the text colour; as background: none
constexpr uint32_t kBackground = 0x1000002;
constexpr uint32_t kUp = 0x1000007;
constexpr uint32_t kUpNeutral = 0x1000008;
constexpr uint32_t kDown = 0x100000B;
constexpr uint32_t kDownNeutral = 0x100000D;
constexpr uint32_t kNeutral = 0x100000E;  // half-way between text and background
constexpr uint32_t kText = 0x1000018;
constexpr uint32_t kRule = 0x100001D;
}  // namespace GridColor

// Maps symbolic colours to COLORREFs (the window's style colours).
class GridColorResolver {
 public:
  virtual ~GridColorResolver() = default;
  virtual COLORREF ResolveColor(uint32_t color) const = 0;
};

// What a cell draws with: the canvas, the current font and colours, the colour resolver
// and the few settings and clocks that cell texts depend on.
struct CellDrawContext {
  nbui::draw::Canvas* canvas = nullptr;
  const nbui::draw::TextFont* font = nullptr;
  COLORREF textColor = 0;
  COLORREF backgroundColor = 0xFFFFFF;
  const GridColorResolver* colors = nullptr;
  COLORREF longColor = 0x00FF00, shortColor = 0x0000FF;  // CRLONG, CRSHORT of side-coloured columns
  bool twoDecimals = false;  // "Display up to 2 Decimals"
  int64_t nowTicks = 0;      // UTC ticks since 1970
  int32_t today = 0;         // market day number (days since 1970)
  bool active = true;        // the window's frame is active (activity colours shown)
  // The window's security master: its contract type names in option descriptions (none: none).
  const nborders::SecurityMasterLink* securityMaster = nullptr;

  COLORREF Resolve(uint32_t color) const {
    if (color < GridColor::kDefault) return color;
    return colors ? colors->ResolveColor(color) : textColor;
  }
  // One line, vertically centred; horizontal 0 left, 1 centred, 2 right.
  void Text(std::string_view text, plat::RECT r, int32_t horizontal) const {
    if (canvas && !text.empty()) canvas->DrawTextInRect(text, font, textColor, r, horizontal, 1);
  }
  // One line at the top of r.
  void TextTop(std::string_view text, plat::RECT r, int32_t horizontal) const {
    if (canvas && !text.empty()) canvas->DrawTextInRect(text, font, textColor, r, horizontal, 0);
  }
  int32_t TextWidth(std::string_view text) const {
    return canvas ? canvas->Measurer().GetTextExtent(text, font).cx : 0;
  }
};

class CellData : public nbcommon::nb_adt::algebra<CellData> {
 public:
  virtual ~CellData() = default;

  // Three-way order against a cell of the same column.
  virtual int Compare(const CellData& other) const { return 0; }
  // Advances a time-driven cell; true when it must be redrawn.
  virtual bool Tick() { return false; }
  virtual std::string GetText() const { return {}; }
  virtual void Draw(CellDrawContext& ctx, const plat::RECT& rect) const {}
  virtual uint32_t GetTextColor() const { return ResolveTextColor(colorMode, textColor); }
  virtual uint32_t GetBackgroundColor() const { return backgroundColor; }
  virtual int32_t GetFontIndex() const { return fontIndex; }
  virtual int GetSign() const { return hasSignOverride ? signOverride : 0; }
  // The type of the value a typed cell holds (null for none); cells of different value
  // types never compare their values.
  virtual const void* ValueType() const { return nullptr; }

  bool SetColorMode(int32_t mode);
  bool SetColor(int32_t mode, uint32_t color);
  // Modes 2 and 4: the colour; 1 and 3: up or down by the sign (0x100000E asks for the
  // neutral colour on a zero sign); others: the default.
  uint32_t ResolveTextColor(int32_t mode, uint32_t color) const;
  void SetSignOverride(int32_t sign) {
    signOverride = sign;
    hasSignOverride = true;
  }

  int32_t colorMode = 0;
  uint32_t textColor = GridColor::kDefault;
  uint32_t backgroundColor = GridColor::kDefault;
  int32_t compareReference = 0;
  int32_t compareValue = 0;
  uint32_t colorBelow = 0;
  uint32_t colorAbove = 0;
  bool compareOn = false;
  int32_t fontIndex = 1;
  RowData* owner = nullptr;
  int32_t signOverride = 0;
  bool hasSignOverride = false;
};

using CellPtr = std::shared_ptr<CellData>;

template <class T>
struct CellValueText {
  static std::string Of(const T& v) {
    if constexpr (std::is_arithmetic_v<T>) return std::to_string(v);
    else return {};
  }
};
template <>
struct CellValueText<std::string> {
  static std::string Of(const std::string& v) { return v; }
};
// Numbers: 2 to 11 decimals, no grouping, no "-" on a value that rounds to zero; "inf",
// "-inf", "nan". Pairs: both numbers joined by "/".
template <>
struct CellValueText<double> {
  static std::string Of(double v);
};
template <>
struct CellValueText<std::pair<double, double>> {
  static std::string Of(const std::pair<double, double>& v) {
    return CellValueText<double>::Of(v.first) + "/" + CellValueText<double>::Of(v.second);
  }
};

template <class T>
class CellDataAtomic : public CellData {
 public:
  using value_type = T;
  using SignFunction = std::function<int(T)>;

  CellDataAtomic() = default;
  explicit CellDataAtomic(T v) : value(std::move(v)) {}

  static const void* Type() {
    static const char marker = 0;
    return &marker;
  }
  const void* ValueType() const override { return Type(); }

  int Compare(const CellData& other) const override {
    if (other.ValueType() != Type()) return 0;
    const auto& o = static_cast<const CellDataAtomic<T>&>(other);
    if (value < o.value) return -1;
    if (o.value < value) return 1;
    return 0;
  }
  std::string GetText() const override { return CellValueText<T>::Of(value); }
  int GetSign() const override {
    if (sign) return (*sign)(value);
    return CellData::GetSign();
  }

  // Replaces the value when it differs; true then.
  bool SetIfChanged(const T& v) {
    if (value == v) return false;
    value = v;
    return true;
  }
  bool SetIfChangedMove(T&& v)
    requires std::is_same_v<T, std::string>
  {
    if (value == v) return false;
    value = std::move(v);
    return true;
  }
  bool SetIfChangedCStr(const char* text)
    requires std::is_same_v<T, std::string>
  {
    std::string_view t = text ? std::string_view(text) : std::string_view();
    if (value == t) return false;
    value.assign(t);
    return true;
  }

  T value{};
  std::shared_ptr<const SignFunction> sign;
};

// Text cells order bytewise over the shorter length, the shorter text first on a tie.
int CompareCellText(const std::string& a, const std::string& b);

template <>
inline int CellDataAtomic<std::string>::Compare(const CellData& other) const {
  if (other.ValueType() != Type()) return 0;
  return CompareCellText(value, static_cast<const CellDataAtomic<std::string>&>(other).value);
}

// A NaN sorts like a missing cell: before every number ascending, and two NaNs tie.
inline int CompareDoubles(double a, double b) {
  const bool na = a != a, nb = b != b;
  if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
  return a < b ? -1 : (b < a ? 1 : 0);
}
template <>
inline int CellDataAtomic<double>::Compare(const CellData& other) const {
  if (other.ValueType() != Type()) return 0;
  return CompareDoubles(value, static_cast<const CellDataAtomic<double>&>(other).value);
}
template <>
inline int CellDataAtomic<std::pair<double, double>>::Compare(const CellData& other) const {
  if (other.ValueType() != Type()) return 0;
  const auto& o = static_cast<const CellDataAtomic<std::pair<double, double>>&>(other).value;
  if (int r = CompareDoubles(value.first, o.first)) return r;
  return CompareDoubles(value.second, o.second);
}
template <>
inline int CellDataAtomic<std::pair<double, int32_t>>::Compare(const CellData& other) const {
  if (other.ValueType() != Type()) return 0;
  const auto& o = static_cast<const CellDataAtomic<std::pair<double, int32_t>>&>(other).value;
  if (int r = CompareDoubles(value.first, o.first)) return r;
  return value.second < o.second ? -1 : (o.second < value.second ? 1 : 0);
}

// The common cell types, compiled once in CellData.cpp.
extern template class CellDataAtomic<std::string>;
extern template class CellDataAtomic<double>;
extern template class CellDataAtomic<int32_t>;
extern template class CellDataAtomic<int64_t>;
extern template class CellDataAtomic<char>;
extern template class CellDataAtomic<std::pair<double, double>>;
extern template class CellDataAtomic<std::pair<double, int32_t>>;
extern template class CellDataAtomic<CellTime>;

}  // namespace nbui::grid
