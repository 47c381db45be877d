#pragma once
// The column codes of the scanner's sort columns by column identity: the code of an
// identity's base (pass ColumnID::GetBase of a column with an argument), 0 for a column
// without a sort object.
#include <cstdint>

namespace nbui::grid { class ColumnID; }

namespace nbui::scanner {

uint8_t ColumnCodeFor(const nbui::grid::ColumnID* base);

}  // namespace nbui::scanner
