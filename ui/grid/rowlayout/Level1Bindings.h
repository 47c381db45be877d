#pragma once
// The market-data binding tables: level 1, changes, reference data and time windows; the
// imbalance and indication columns; the option columns.
#include <cstdint>

#include "ui/grid/CellData.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// Each enters its table's columns in MarketDataPopulaters.
void RegisterLevel1Bindings();
void RegisterImbalanceBindings();
void RegisterOptionBindings();

// Midnight UTC of a packed date (year in the low 16 bits, month in bits 16-23, day in bits
// 24-31); the zero time point for no date or one that is not a calendar date.
CellTime PackedDateTime(uint32_t packed);

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
