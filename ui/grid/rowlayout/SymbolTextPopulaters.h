#pragma once
// The symbol columns' populaters: the symbol text, and on index rows the symbol coloured by
// the index's net change.
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// COL_SYMBOL and COL_SYMBOL_C: a symbol cell of the row's symbol; never refreshed.
class COL_SYMBOL_Populater : public CellPopulater {
 public:
  CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol) override {
    return false;
  }
};

// COL_SYMBOL_C on index rows: the symbol coloured by the sign of the net change.
class COL_SYMBOL_C_IndexPopulater : public IndexCellPopulater {
 public:
  CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const IndexQuotePtr& quote) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                        const IndexQuotePtr& quote) override;
};

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
