#include "ui/grid/rowlayout/SymbolRowColumns.h"

namespace nbui::grid {

namespace SymbolRowTexts {
const std::string Primary = "Primary";
const std::string Day = "Day";
const std::string Default = "Default";
}  // namespace SymbolRowTexts

// Obtained with the "COL_" prefix, which the registry drops.
#define NB_DEFINE_SYMBOL_ROW_COLUMN(name) const ColumnIDPtr COL_##name = ColumnID::Get("COL_" #name);
NB_SYMBOL_ROW_COLUMNS(NB_DEFINE_SYMBOL_ROW_COLUMN)
#undef NB_DEFINE_SYMBOL_ROW_COLUMN

namespace SymbolRowCategories {
const std::string Level1 = "Level 1";
const std::string Level1Colorized = "Level 1 (Colorized)";
const std::string TimeAndSales = "Time & Sales";
const std::string Change = "Change";
const std::string MMChange = "MM Change";
const std::string Positions = "Positions";
const std::string Options = "Options";
const std::string OrderEntry = "Order Entry";
const std::string TimeFrame = "Time Frame";
const std::string Imbalance = "Imbalance";
const std::string PreOpeningIndications = "Pre-Opening Indications";
const std::string Greeks = "Greeks";
}  // namespace SymbolRowCategories

// The grid's month/day/year and hour:minute:second patterns.
const TimePattern& ExecutionTimeDatePattern = DatePatternMDY;
const TimePattern& ExecutionTimeTimePattern = TimePatternHMS;

}  // namespace nbui::grid
