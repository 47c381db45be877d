// Registration of the populaters that the layout's bindings give each column.
#include "ui/grid/rowlayout/Level1Bindings.h"
#include "ui/grid/rowlayout/MarketDataPopulaters.h"
#include "ui/grid/rowlayout/MarketMakerPopulaters.h"
#include "ui/grid/rowlayout/OrderPopulaters.h"
#include "ui/grid/rowlayout/PositionPopulaters.h"
#include "ui/grid/rowlayout/SumPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "ui/grid/rowlayout/SymbolTextPopulaters.h"
#include "ui/grid/rowlayout/TimeWindowPopulaters.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// The time-window columns, then the three binding tables; every column is entered once.
void MarketDataCellPopulater::Init() {
  RegisterTimeWindowPopulaters();
  RegisterLevel1Bindings();
  RegisterImbalanceBindings();
  RegisterOptionBindings();
}

void SymbolCellPopulater::Init() {
  RegisterMarketMakerPopulaters();
  RegisterPositionPopulaters();
}

void SumCellPopulater::Init() {
  RegisterSumPopulaters();
  RegisterOrderSumPopulaters();
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
