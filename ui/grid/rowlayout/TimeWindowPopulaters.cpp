/*
 * Computes the cells of columns whose figure covers a selectable time window. A populater turns
 * the column's argument, or the grid's text where the argument is Default, into a number through
 * TimeWindowOf and hands it with the data to its value function. Many of the functions bound at
 * the end choose by sum::InWindow between window figures and L1 figures. They dereference the data
 * without a test, so callers must pass it non-null, as UpdateMarketDataCells does. Creation and
 * refresh derive the value the same way, so a new cell and a refreshed one agree.
 */
#include "ui/grid/rowlayout/TimeWindowPopulaters.h"

#include <climits>

#include "ui/grid/rowlayout/MarketDataFigures.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

namespace nb_adt = nbcommon::nb_adt;

namespace MarketData = nbsecmaster::MarketData;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

namespace {

namespace sum = SummaryFigures;

bool ColourState(CellData& cell, int32_t mode, uint32_t colour) {
  const bool changed = cell.colorMode != mode || cell.textColor != colour;
  cell.colorMode = mode;
  cell.textColor = colour;
  return changed;
}

// Change against a base; 0 without a base.
double ChangeFrom(double last, double base) { return base != 0 ? last - base : 0; }
double PercentFrom(double last, double base) { return base != 0 ? (last - base) * 100 / base : 0; }

// The base of the change columns: the window's first price, or the previous close when n is not a
// window.
double FirstPrice(const MarketData::Data& d, int32_t n) {
  return sum::InWindow(n) ? sum::WindowFirst(d, n) : sum::L1PreviousClose(d);
}

}  // namespace

// Skips leading white space, takes one optional sign and reads digits up to the first other
// character: 05x gives 5, -3 gives -3 and text without leading digits gives 0.
int32_t LeadingInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    if (n > INT32_MAX) {  // saturate: such a window is no window
      // Held at 2147483648, one above the largest int32_t, so the next multiplication by 10 stays
      // far inside 64 bits however long the digits run.
      n = static_cast<int64_t>(INT32_MAX) + 1;
    }
  }
  if (negative) return n > INT32_MAX ? INT32_MIN : static_cast<int32_t>(-n);
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

int32_t TimeWindowOf(const ColumnID& column, std::string_view gridText) {
  std::string_view t = column.GetArgument();
  // Default is resolved first because the grid's own text may be Day, which must then still give
  // -1. An argument of 05 gives 5 whatever the grid says.
  if (t == SymbolRowTexts::Default) t = gridText;
  if (t == SymbolRowTexts::Day) return -1;
  return LeadingInteger(t);
}

// ---- prices

TimeDataCellPopulater::TimeDataCellPopulater(WindowValue value, bool plusSign, bool colourised, bool showZero,
                                             ValueFunction<double> substitute, FeedRule feed)
    : TimeWindowPopulaterBase(std::move(feed)),
      value_(std::move(value)),
      substitute_(std::move(substitute)),
      plusSign_(plusSign),
      colourised_(colourised),
      showZero_(showZero) {}

double TimeDataCellPopulater::Value(const ColumnID& column, const DataPtr& data, const std::string& argument,
                                    bool& substituted) const {
  double v = value_(data, TimeWindowOf(column, argument));
  // The substitute steps in just for a value of exactly 0, and the flag is set even if the
  // substitute itself returns 0, so the cell is coloured as substituted either way.
  substituted = v == 0 && substitute_;
  if (substituted) v = substitute_(data);
  return v;
}

bool TimeDataCellPopulater::Colour(CellData& cell, bool substituted) const {
  // Tested first, so a substituted figure is shown neutral even in a colourised column.
  if (substituted) return ColourState(cell, 4, GridColor::kNeutral);
  if (colourised_) return ColourState(cell, 1, GridColor::kDefault);
  // The cell's own text colour is passed back in, so just the mode can change.
  return ColourState(cell, 0, cell.textColor);
}

CellPtr TimeDataCellPopulater::InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr&,
                                        const RowData*, std::string argument) {
  bool substituted = false;
  const double v = Value(*column, data, argument, substituted);
  auto cell = std::make_shared<PriceCell>(v, std::pair{2, 6});
  if (plusSign_) cell->showPlus = cell->leadingZero = true;
  cell->showZero = showZero_;
  Colour(*cell, substituted);
  return cell;
}

CellUpdate TimeDataCellPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                                             const PositionPtr&, const RowData*, std::string argument) {
  if (!cell) return false;
  bool substituted = false;
  const double v = Value(*column, data, argument, substituted);
  bool changed = false;
  // The test v != v holds for NaN alone, so a NaN is reported as a change on every refresh. A cell
  // of another type gets no price but is still coloured below.
  if (nb_adt::is<PriceCell>(*cell)) changed = PriceCell::SetPrice(cell, v) || v != v;
  changed |= Colour(*cell, substituted);
  return changed;
}

// Takes the value, substitution and colour rules from the base and differs in the cell type;
// showZero is passed as false.
PercentFromTimeDataCellPopulater::PercentFromTimeDataCellPopulater(WindowValue value, bool plusSign,
                                                                   bool colourised, int32_t decimals,
                                                                   ValueFunction<double> substitute, FeedRule feed)
    : TimeDataCellPopulater(std::move(value), plusSign, colourised, false, std::move(substitute), std::move(feed)),
      decimals_(decimals) {}

CellPtr PercentFromTimeDataCellPopulater::InitCell(const ColumnIDPtr& column, const DataPtr& data,
                                                   const PositionPtr&, const RowData*, std::string argument) {
  bool substituted = false;
  const double v = Value(*column, data, argument, substituted);
  auto cell = std::make_shared<PercentageCell>(v, decimals_, plusSign_, false);
  Colour(*cell, substituted);
  return cell;
}

CellUpdate PercentFromTimeDataCellPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column,
                                                        const DataPtr& data, const PositionPtr&, const RowData*,
                                                        std::string argument) {
  if (!cell) return false;
  bool substituted = false;
  const double v = Value(*column, data, argument, substituted);
  bool changed = false;
  if (nb_adt::is<PercentageCell>(*cell)) {
    auto& p = static_cast<PercentageCell&>(*cell);
    // Written as a negated equality so that a NaN on either side counts as different.
    if (!(p.value == v)) {
      p.value = v;
      changed = true;
    }
  }
  changed |= Colour(*cell, substituted);
  return changed;
}

// ---- numbers

DoubleFromTimeDataCellPopulater::DoubleFromTimeDataCellPopulater(WindowValue value, int32_t decimals,
                                                                 double divisor, FeedRule feed)
    : TimeWindowPopulaterBase(std::move(feed)), value_(std::move(value)), decimals_(decimals), divisor_(divisor) {}

CellPtr DoubleFromTimeDataCellPopulater::InitCell(const ColumnIDPtr& column, const DataPtr& data,
                                                  const PositionPtr&, const RowData*, std::string argument) {
  // Creation and refresh must divide alike: a volume of 12345 with the divisor 1000 is held as
  // 12.345 in both.
  auto cell = std::make_shared<DoubleCell>(value_(data, TimeWindowOf(*column, argument)) / divisor_, decimals_,
                                           decimals_);
  cell->showZero = true;
  return cell;
}

CellUpdate DoubleFromTimeDataCellPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column,
                                                       const DataPtr& data, const PositionPtr&, const RowData*,
                                                       std::string argument) {
  const double v = value_(data, TimeWindowOf(*column, argument)) / divisor_;
  return DoubleCell::SetValue(cell, v) || (v != v && cell && nb_adt::is<DoubleCell>(*cell));
}

// ---- markers

TimeMarkerPopulater::TimeMarkerPopulater(bool breaking) : TimeWindowPopulaterBase(Feeds({0, 15})), breaking_(breaking) {}

char TimeMarkerPopulater::Marker(const ColumnID& column, const MarketData::Data& data,
                                 const std::string& argument) const {
  // Blank without valid window data, whichever window is chosen, the day included.
  if (!sum::WindowDataValid(data)) return ' ';
  const int32_t n = TimeWindowOf(column, argument);
  const int m = sum::InWindow(n) ? sum::WindowHighLowMark(data, n) : sum::DayHighLowMark(data);
  // A mark of 1 gives H without breaking_ and a blank with it; 2 gives H in both cases, and -2
  // gives L.
  const int threshold = breaking_ ? 1 : 0;
  return m > threshold ? 'H' : (m < -threshold ? 'L' : ' ');
}

CellPtr TimeMarkerPopulater::InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr&,
                                      const RowData*, std::string argument) {
  // One sign function is shared by the marker cells; it derives the direction from the character,
  // so UpdateCell has just the character to store.
  static const auto direction = std::make_shared<const CharCell::SignFunction>(
      [](char32_t c) { return c == U'H' ? 1 : (c == U'L' ? -1 : 0); });
  auto cell = std::make_shared<CharCell>(static_cast<char32_t>(Marker(*column, *data, argument)));
  cell->sign = direction;
  cell->colorMode = 1;
  return cell;
}

CellUpdate TimeMarkerPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                                           const PositionPtr&, const RowData*, std::string argument) {
  if (!cell || !nb_adt::is<CharCell>(*cell)) return false;
  return static_cast<CharCell&>(*cell).SetIfChanged(static_cast<char32_t>(Marker(*column, *data, argument)));
}

// ---- bindings

void RegisterTimeWindowPopulaters() {
  auto& r = MarketDataPopulaters();
  const FeedRule feed = Feeds({0, 15});
  // Common form of the price columns: no plus sign, showZero off and no substitute. It captures
  // feed by reference, so it must not outlive this function.
  auto price = [&](WindowValue value, bool colourised) {
    return std::make_shared<TimeDataCellPopulater>(std::move(value), false, colourised, false, nullptr, feed);
  };
  // A last price of 103 with a first price of 100 gives 3; a first price of 0 gives 0 instead of
  // the full price.
  r[COL_TIME_NET_CHANGE] = price(
      [](const DataPtr& d, int32_t n) { return ChangeFrom(sum::L1Last(*d), FirstPrice(*d, n)); }, true);
  r[COL_TIME_PERC_CHANGE] = std::make_shared<PercentFromTimeDataCellPopulater>(
      [](const DataPtr& d, int32_t n) { return PercentFrom(sum::L1Last(*d), FirstPrice(*d, n)); }, true, true, 2,
      nullptr, feed);
  r[COL_TIME_HIGH_PRICE] = price(
      [](const DataPtr& d, int32_t n) { return sum::InWindow(n) ? sum::WindowHigh(*d, n) : sum::L1High(*d); },
      false);
  r[COL_TIME_LOW_PRICE] = price(
      [](const DataPtr& d, int32_t n) { return sum::InWindow(n) ? sum::WindowLow(*d, n) : sum::L1Low(*d); }, false);
  r[COL_TIME_PRICE_RANGE] = price(
      [](const DataPtr& d, int32_t n) {
        // High and low come from the same source, so a window's high is never paired with an L1
        // low.
        return sum::InWindow(n) ? sum::WindowHigh(*d, n) - sum::WindowLow(*d, n) : sum::L1High(*d) - sum::L1Low(*d);
      },
      false);
  r[COL_TIME_PERC_RANGE] = std::make_shared<PercentFromTimeDataCellPopulater>(
      [](const DataPtr& d, int32_t n) { return sum::RangePercent(*d, n); }, false, false, 2, nullptr, feed);
  r[COL_TIME_VOLUME] = std::make_shared<DoubleFromTimeDataCellPopulater>(
      [](const DataPtr& d, int32_t n) {
        return static_cast<double>(sum::InWindow(n) ? sum::WindowVolume(*d, n) : sum::L1Volume(*d));
      },
      1, 1000.0, feed);
  r[COL_TIME_VOL_RATE] = std::make_shared<DoubleFromTimeDataCellPopulater>(
      [](const DataPtr& d, int32_t n) { return sum::VolumeRate(*d, n); }, 1, 1000.0, feed);
  r[COL_TIME_FIRST_PRICE] = price([](const DataPtr& d, int32_t n) { return FirstPrice(*d, n); }, false);
  r[COL_TIME_HL] = std::make_shared<COL_TIME_HL_Populater>();
  r[COL_TIME_NEW_HL] = std::make_shared<COL_TIME_NEW_HL_Populater>();
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
