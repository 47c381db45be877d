#pragma once
// The grid's cell types: prices, sizes, counts, percentages, times, symbols, texts, order
// sides and tick directions. Number and time texts are drawn from stack buffers.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "ui/grid/CellData.h"
#include "ui/grid/TimePatterns.h"

namespace nbui::grid {

// Cell geometry in Rp (1/96 inch) turned into pixels at the screen DPI.
int32_t CellMargin(double rp);

class PriceCellBase : public CellDataAtomic<double> {
 public:
  PriceCellBase(double price, int32_t minDecimals, int32_t maxDecimals)
      : CellDataAtomic<double>(price), minDecimals(minDecimals), maxDecimals(maxDecimals) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  int GetSign() const override;

  // Decimal-aligned price drawing shared with the inside cells.
  static void DrawPrice(CellDrawContext& ctx, const plat::RECT& rect, double price, int32_t minDecimals,
                        int32_t maxDecimals, bool showPlus, bool leadingZero, bool allowTwoDecimals);

  int32_t minDecimals;
  int32_t maxDecimals;
  bool showPlus = false;
  bool leadingZero = false;
  bool showZero = true;
  bool allowTwoDecimals = true;
};

class PriceCell : public PriceCellBase, public nbcommon::nb_adt::algebra_case<CellData, PriceCell> {
 public:
  PriceCell(double price, std::pair<int32_t, int32_t> decimals)
      : PriceCellBase(price, decimals.first, decimals.second) {}
  // Stores the price in a row's PriceCell; false when the cell is none or the price is the
  // same (a NaN always differs).
  static bool SetPrice(const CellPtr& cell, double price);
};
std::shared_ptr<PriceCell> MakePriceCell(double price, std::pair<int32_t, int32_t> decimals);

class SizeCellBase : public CellDataAtomic<int64_t> {
 public:
  explicit SizeCellBase(int64_t size) : CellDataAtomic<int64_t>(size) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  int GetSign() const override;
  bool showZero = false;
};

class SizeCell : public SizeCellBase, public nbcommon::nb_adt::algebra_case<CellData, SizeCell> {
 public:
  explicit SizeCell(int64_t size) : SizeCellBase(size) {}
  bool flag = true;
};

class SignedSizeCell : public CellDataAtomic<int32_t>, public nbcommon::nb_adt::algebra_case<CellData, SignedSizeCell> {
 public:
  explicit SignedSizeCell(int32_t size) : CellDataAtomic<int32_t>(size) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  int GetSign() const override { return (value > 0) - (value < 0); }
  bool showZero = false;
};

class LongCell : public CellDataAtomic<int32_t>, public nbcommon::nb_adt::algebra_case<CellData, LongCell> {
 public:
  explicit LongCell(int32_t count) : CellDataAtomic<int32_t>(count) {}
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};
std::shared_ptr<LongCell> MakeLongCell(int32_t count);

class DoubleCell : public CellDataAtomic<double>, public nbcommon::nb_adt::algebra_case<CellData, DoubleCell> {
 public:
  DoubleCell(double value, int32_t minDecimals, int32_t maxDecimals)
      : CellDataAtomic<double>(value), minDecimals(minDecimals), maxDecimals(maxDecimals) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  static bool SetValue(const CellPtr& cell, double value);
  int32_t minDecimals;
  int32_t maxDecimals;
  bool showZero = true;
};

class QtyCell : public CellDataAtomic<double>, public nbcommon::nb_adt::algebra_case<CellData, QtyCell> {
 public:
  explicit QtyCell(double quantity) : CellDataAtomic<double>(quantity) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class SymbolCell : public CellDataAtomic<std::string>, public nbcommon::nb_adt::algebra_case<CellData, SymbolCell> {
 public:
  // An option symbol ("!...") shows its description, with the drawing window's contract type
  // names, once its symbol data is known.
  explicit SymbolCell(std::string symbol);
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  mutable std::string displayText;
};

class StringCell : public CellDataAtomic<std::string>, public nbcommon::nb_adt::algebra_case<CellData, StringCell> {
 public:
  StringCell() = default;
  explicit StringCell(std::string text, int32_t flags = 0x24) : CellDataAtomic<std::string>(std::move(text)), flags(flags) {}
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  int32_t flags = 0x24;  // DrawText format bits
};

class CharCell : public CellDataAtomic<char32_t>, public nbcommon::nb_adt::algebra_case<CellData, CharCell> {
 public:
  explicit CharCell(char32_t code) : CellDataAtomic<char32_t>(code) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};
// The character is sign-extended into the code.
std::shared_ptr<CharCell> MakeCharCell(char c);

// Order sides and tick directions: a character whose sign orders the column first.
class SignedCharCell : public CellDataAtomic<char> {
 public:
  explicit SignedCharCell(char c, char up, char down) : CellDataAtomic<char>(c), up_(up), down_(down) {}
  int GetSign() const override { return value == up_ ? 1 : value == down_ ? -1 : 0; }
  int Compare(const CellData& other) const override;

 private:
  char up_, down_;
};

class TickCell : public SignedCharCell, public nbcommon::nb_adt::algebra_case<CellData, TickCell> {
 public:
  explicit TickCell(char tick) : SignedCharCell(tick, 'U', 'D') {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class SideCell : public SignedCharCell, public nbcommon::nb_adt::algebra_case<CellData, SideCell> {
 public:
  explicit SideCell(char side) : SignedCharCell(side, 'B', 'S') {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class TickStringCell : public CellDataAtomic<std::string>, public nbcommon::nb_adt::algebra_case<CellData, TickStringCell> {
 public:
  explicit TickStringCell(std::string ticks) : CellDataAtomic<std::string>(std::move(ticks)) {}
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class PercentageCell : public CellDataAtomic<double>, public nbcommon::nb_adt::algebra_case<CellData, PercentageCell> {
 public:
  // Installs the sign function: 1 above 0, -1 below, 0 for 0 and NaN.
  PercentageCell(double value, int32_t decimals, bool showPlus, bool showZero);
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  int32_t decimals;
  bool showPlus;
  bool showZero;
};

class MarginPercentageCell : public CellDataAtomic<std::pair<double, double>>,
                             public nbcommon::nb_adt::algebra_case<CellData, MarginPercentageCell> {
 public:
  MarginPercentageCell(std::pair<double, double> values, int32_t decimals, bool showPlus, bool showZero)
      : CellDataAtomic<std::pair<double, double>>(values), decimals(decimals), showPlus(showPlus), showZero(showZero) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  int32_t decimals;
  bool showPlus;
  bool showZero;
};

class DayTimeCell : public CellDataAtomic<int32_t>, public nbcommon::nb_adt::algebra_case<CellData, DayTimeCell> {
 public:
  explicit DayTimeCell(int32_t seconds) : CellDataAtomic<int32_t>(seconds) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

// Milliseconds after the start of the market day.
class MilliTimeCell : public CellDataAtomic<int32_t>, public nbcommon::nb_adt::algebra_case<CellData, MilliTimeCell> {
 public:
  explicit MilliTimeCell(int32_t millis) : CellDataAtomic<int32_t>(millis) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class TimeCellBase : public CellDataAtomic<CellTime> {
 public:
  explicit TimeCellBase(CellTime t) : CellDataAtomic<CellTime>(t) {}
  int64_t Ticks() const { return value.time_since_epoch().count(); }
};

// A duration kept as a time point, shown as hours:minutes:seconds.
class TimeSpanCell : public TimeCellBase, public nbcommon::nb_adt::algebra_case<CellData, TimeSpanCell> {
 public:
  explicit TimeSpanCell(CellTime t) : TimeCellBase(t) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

class TimeFormatCell : public TimeCellBase, public nbcommon::nb_adt::algebra_case<CellData, TimeFormatCell> {
 public:
  TimeFormatCell(CellTime t, const TimePattern* pattern) : TimeCellBase(t), pattern(pattern) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
  const TimePattern* pattern;
};

// Drawn as the time when less than 18 hours old, else (older, or still to come) the date;
// its text uses the calendar day instead.
class TimeCell : public TimeCellBase, public nbcommon::nb_adt::algebra_case<CellData, TimeCell> {
 public:
  static constexpr int64_t kRecentTicks = 648000000000;
  explicit TimeCell(CellTime t) : TimeCellBase(t) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

// Today: the time; an earlier day: "Overnight"; a later day: the date.
class ExecutionTimeCell : public TimeCellBase, public nbcommon::nb_adt::algebra_case<CellData, ExecutionTimeCell> {
 public:
  explicit ExecutionTimeCell(CellTime t) : TimeCellBase(t) {}
  std::string GetText() const override;
  void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
};

}  // namespace nbui::grid
