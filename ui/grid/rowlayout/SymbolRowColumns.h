#pragma once
// The process-wide column identities of symbol rows (COL_VOLUME is the identity "VOLUME"),
// the argument and category texts, and the date and time patterns of execution times. All
// are made during static initialisation and read-only afterwards.
#include <string>
#include <vector>

#include "ui/grid/ColumnID.h"
#include "ui/grid/TimePatterns.h"
#include "ui/grid/rowlayout/SymbolRowColumnList.h"

namespace nbui::grid {

#define NB_DECLARE_SYMBOL_ROW_COLUMN(name) extern const ColumnIDPtr COL_##name;
NB_SYMBOL_ROW_COLUMNS(NB_DECLARE_SYMBOL_ROW_COLUMN)
#undef NB_DECLARE_SYMBOL_ROW_COLUMN

namespace SymbolRowTexts {
// The default argument of market-centre columns, the whole-day time window and the default
// argument of time-window columns.
extern const std::string Primary;
extern const std::string Day;
extern const std::string Default;
}  // namespace SymbolRowTexts

// Catalogue categories, in the order the catalogue lists them.
namespace SymbolRowCategories {
extern const std::string Level1;
extern const std::string Level1Colorized;
extern const std::string TimeAndSales;
extern const std::string Change;
extern const std::string MMChange;
extern const std::string Positions;
extern const std::string Options;
extern const std::string OrderEntry;
extern const std::string TimeFrame;
extern const std::string Imbalance;
extern const std::string PreOpeningIndications;
extern const std::string Greeks;
}  // namespace SymbolRowCategories

// 03/14/25 and 09:05:03.
extern const TimePattern& ExecutionTimeDatePattern;
extern const TimePattern& ExecutionTimeTimePattern;

}  // namespace nbui::grid
