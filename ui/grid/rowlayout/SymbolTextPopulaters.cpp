/*
 * Makes the cells that show a row's symbol, as plain text or, on index rows, coloured by the sign
 * of the index's change.
 */
#include "ui/grid/rowlayout/SymbolTextPopulaters.h"

#include "Business/secmaster/IndexQuote.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

namespace nb_adt = nbcommon::nb_adt;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

CellPtr COL_SYMBOL_Populater::InitCell(const ColumnIDPtr& column, const std::string& symbol) {
  return std::make_shared<SymbolCell>(symbol);
}

CellPtr COL_SYMBOL_C_IndexPopulater::InitCell(const ColumnIDPtr& column, const std::string& symbol,
                                              const IndexQuotePtr& quote) {
  auto cell = std::make_shared<SymbolCell>(symbol);
  cell->colorMode = 1;
  // The first colouring goes through the refresh; with a null quote the cell is still returned,
  // without a sign override set here.
  UpdateCell(cell, column, symbol, quote);
  return cell;
}

CellUpdate COL_SYMBOL_C_IndexPopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column,
                                                   const std::string& symbol, const IndexQuotePtr& quote) {
  if (!cell || !nb_adt::is<SymbolCell>(*cell) || !quote) return false;
  const double change = quote->Data().change;
  const int sign = change > 0 ? 1 : (change < 0 ? -1 : 0);
  // A change moving from 0.2 to 0.5 keeps sign 1 and is reported as no change; 0.2 to -0.1 flips
  // it to -1.
  if (cell->hasSignOverride && cell->signOverride == sign) return false;
  cell->SetSignOverride(sign);
  return true;
}

void InitSymbolPopulaters() {
  SymbolTextPopulaters()[COL_SYMBOL] = std::make_shared<COL_SYMBOL_Populater>();
  SymbolTextPopulaters()[COL_SYMBOL_C] = std::make_shared<COL_SYMBOL_Populater>();
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
