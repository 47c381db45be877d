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

namespace SymbolRowLayoutDetails {

void MarketDataCellPopulater::Init() {
  auto& r = MarketDataPopulaters();
  r[COL_LAST_TRADE_TIME] = std::make_shared<COL_LAST_TRADE_TIME_Populater>(false);
  r[COL_SYMBOL_C] = std::make_shared<COL_SYMBOL_C_Populater>();
  r[COL_TRADETICK] = std::make_shared<COL_TRADETICK_Populater>();
  r[COL_VOLUME] = std::make_shared<COL_VOLUME_Populater>();
  r[COL_VOLUME_L1] = std::make_shared<COL_VOLUME_L1_Populater>();
  r[COL_INSIDE] = std::make_shared<COL_MKTDATA_INSIDE_Populater>();
  r[COL_INSIDE_SIZE] = std::make_shared<COL_MKTDATA_INSIDE_SIZE_Populater>();
  r[COL_SPREAD] = std::make_shared<COL_SPREAD_Populater>();
  r[COL_STRATEGY] = std::make_shared<COL_STRATEGY_Populater>();
  r[COL_BORROWABLE] = std::make_shared<COL_BORROWABLE_Populater>();
  r[COL_MARGIN_REQUIREMENT] = std::make_shared<COL_MARGIN_REQUIREMENT_Populater>();
  r[COL_VOLUME_SHARES] = std::make_shared<COL_VOLUME_SHARES_Populater>();
  r[COL_BIDTICK] = std::make_shared<COL_BIDTICK_Populater>();
  r[COL_TIER] = std::make_shared<COL_TIER_Populater>();
  r[COL_BIDTICKSTRING] = std::make_shared<COL_BIDTICKSTRING_Populater>();
  r[COL_TRADETICKSTRING] = std::make_shared<COL_TRADETICKSTRING_Populater>();
  RegisterTimeWindowPopulaters();
  RegisterLevel1Bindings();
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
