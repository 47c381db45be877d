// Registration of the populaters that the layout's bindings give each column.
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "ui/grid/rowlayout/SymbolTextPopulaters.h"

namespace SymbolRowLayoutDetails {

void MarketDataCellPopulater::Init() {}

void InitIndexPopulaters() { IndexPopulaters()[COL_SYMBOL_C] = std::make_shared<COL_SYMBOL_C_IndexPopulater>(); }

void SymbolCellPopulater::Init() {}

void SumCellPopulater::Init() {}

}  // namespace SymbolRowLayoutDetails
