/*
 * Builds and refreshes the cells of an index row from the index quote, and registers a populater
 * for each supported column. InitCell makes a cell and sets how it is displayed; UpdateCell later
 * writes the current figure into that same cell and returns whether the row has something new to
 * show. The populaters keep no quote data, so the cell itself is the record of what was last
 * shown. InitIndexPopulaters fills the map behind IndexPopulaters(), where some column ids share
 * one class.
 */
#include "ui/grid/rowlayout/IndexPopulaters.h"

#include "ui/grid/GridCells.h"
#include "ui/grid/rowlayout/MarketDataPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowMath.h"
#include "ui/grid/rowlayout/SymbolTextPopulaters.h"

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::IndexQuoteData;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

namespace {

// The base is worked out from the record: a value of 5050 with a change of 50 passes 5000 and 5050
// to PercentChange.
double IndexPercentChange(const IndexQuoteData& d) {
  return SymbolRowMath::PercentChange(IndexPreviousClose(d), d.value);
}

}  // namespace

CellPtr IndexPricePopulater::InitCell(const ColumnIDPtr&, const std::string&, const IndexQuotePtr& quote) {
  auto cell = std::make_shared<PriceCell>(figure_(quote->Data()), std::pair{2, 6});
  // The display settings are made once, when the cell is built. UpdateCell hands over just the
  // price, so a setting added here has to hold for the whole life of the cell.
  if (change_) {
    cell->showPlus = cell->leadingZero = true;
    cell->colorMode = 1;
  }
  return cell;
}

CellUpdate IndexPricePopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const std::string&,
                                           const IndexQuotePtr& quote) {
  return PriceCell::SetPrice(cell, figure_(quote->Data()));
}

CellPtr COL_CHANGE_PERCENT_CLOSE_IndexPopulater::InitCell(const ColumnIDPtr&, const std::string&,
                                                          const IndexQuotePtr& quote) {
  auto cell = std::make_shared<PercentageCell>(IndexPercentChange(quote->Data()), 2, true, true);
  cell->colorMode = 1;
  return cell;
}
CellUpdate COL_CHANGE_PERCENT_CLOSE_IndexPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&,
                                                               const std::string&, const IndexQuotePtr& quote) {
  // The static_cast below is valid only for a PercentageCell, so a null cell or one of another
  // type is left alone and reported as unchanged.
  if (!cell || !nb_adt::is<PercentageCell>(*cell)) return false;
  auto& p = static_cast<PercentageCell&>(*cell);
  const double v = IndexPercentChange(quote->Data());
  // The comparison is on the percentage, not on its inputs: going from value 101, change 1 to
  // value 202, change 2 is still 1 percent, which asks for no repaint.
  if (p.value == v) return false;
  p.value = v;
  return true;
}

CellPtr COL_DESCRIPTION_IndexPopulater::InitCell(const ColumnIDPtr&, const std::string&, const IndexQuotePtr& quote) {
  return std::make_shared<StringCell>(quote->Data().name);
}
CellUpdate COL_DESCRIPTION_IndexPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const std::string&,
                                                      const IndexQuotePtr& quote) {
  // The order of the tests matters: null first, then the type, and only then the cast and the
  // write.
  return cell && nb_adt::is<StringCell>(*cell) && static_cast<StringCell&>(*cell).SetIfChanged(quote->Data().name);
}

CellPtr COL_EXCHANGE_IndexPopulater::InitCell(const ColumnIDPtr&, const std::string&, const IndexQuotePtr& quote) {
  return std::make_shared<StringCell>(quote->Data().detail);
}
CellUpdate COL_EXCHANGE_IndexPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const std::string&,
                                                   const IndexQuotePtr& quote) {
  return cell && nb_adt::is<StringCell>(*cell) && static_cast<StringCell&>(*cell).SetIfChanged(quote->Data().detail);
}

CellPtr COL_BIDTICK_IndexPopulater::InitCell(const ColumnIDPtr&, const std::string&, const IndexQuotePtr& quote) {
  auto cell = std::make_shared<TickCell>(quote->Data().tick);
  cell->colorMode = 1;
  return cell;
}
CellUpdate COL_BIDTICK_IndexPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const std::string&,
                                                  const IndexQuotePtr& quote) {
  const char tick = quote->Data().tick;
  if (tick == 'N') return true;  // unchanged value, reported as a change
  return cell && nb_adt::is<TickCell>(*cell) && static_cast<TickCell&>(*cell).SetIfChanged(tick);
}

CellPtr COL_BIDTICKSTRING_IndexPopulater::InitCell(const ColumnIDPtr&, const std::string&,
                                                   const IndexQuotePtr& quote) {
  // The count comes first in this constructor, giving a string of one character. It is the start
  // of the tick history that UpdateCell extends.
  auto cell = std::make_shared<TickStringCell>(std::string(1, quote->Data().tick));
  cell->colorMode = 1;
  return cell;
}
CellUpdate COL_BIDTICKSTRING_IndexPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const std::string&,
                                                        const IndexQuotePtr& quote) {
  const char tick = quote->Data().tick;
  if (tick == 'N') return true;  // unchanged value, reported as a change
  if (!cell || !nb_adt::is<TickStringCell>(*cell)) return false;
  auto& ticks = static_cast<TickStringCell&>(*cell);
  // The next string is computed from the one in the cell, which is the sole store of the history
  // here; a newly built cell starts again from one tick.
  return ticks.SetIfChangedMove(NextTickString(ticks.value, tick));
}

void InitIndexPopulaters() {
  auto& r = IndexPopulaters();
  // Figure is a plain function pointer, so the lambdas passed below must not capture anything.
  auto price = [](IndexPricePopulater::Figure f, bool change = false) {
    return std::make_shared<IndexPricePopulater>(f, change);
  };
  r[COL_SYMBOL_C] = std::make_shared<COL_SYMBOL_C_IndexPopulater>();
  r[COL_LAST_TRADE_PRICE] = price([](const IndexQuoteData& d) { return d.value; });
  r[COL_LAST_TRADE_PRICE_C] = price([](const IndexQuoteData& d) { return d.value; });
  r[COL_BIDTICK] = std::make_shared<COL_BIDTICK_IndexPopulater>();
  // The index record has a single tick, so the bid and trade tick columns use the same class, as
  // do the two tick string columns further down.
  r[COL_TRADETICK] = std::make_shared<COL_BIDTICK_IndexPopulater>();
  r[COL_CLOSE] = price([](const IndexQuoteData& d) { return IndexPreviousClose(d); });
  r[COL_PREVIOUS_CLOSE] = price([](const IndexQuoteData& d) { return IndexPreviousClose(d); });
  r[COL_CHANGE] = price([](const IndexQuoteData& d) { return d.change; }, true);
  r[COL_CHANGE_CLOSE] = price([](const IndexQuoteData& d) { return d.change; }, true);
  r[COL_CHANGE_PERCENT_CLOSE] = std::make_shared<COL_CHANGE_PERCENT_CLOSE_IndexPopulater>();
  r[COL_OPEN] = price([](const IndexQuoteData& d) { return d.open; });
  r[COL_LOW] = price([](const IndexQuoteData& d) { return d.low; });
  r[COL_HIGH] = price([](const IndexQuoteData& d) { return d.high; });
  r[COL_DESCRIPTION] = std::make_shared<COL_DESCRIPTION_IndexPopulater>();
  r[COL_EXCHANGE] = std::make_shared<COL_EXCHANGE_IndexPopulater>();
  r[COL_BIDTICKSTRING] = std::make_shared<COL_BIDTICKSTRING_IndexPopulater>();
  r[COL_TRADETICKSTRING] = std::make_shared<COL_BIDTICKSTRING_IndexPopulater>();
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
