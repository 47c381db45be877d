#pragma once
// What the cancel command's mode 5 reads of a window: the symbols of the selected rows of a
// grid member. Rows that carry a symbol (SymbolRowMixin) give it; the orders and positions
// grids answer through their rows.
#include <string>
#include <vector>

namespace nbui::frame { class GroupMember; }

namespace nbui::grid {

// The symbols of the member's selected rows in line order, each once; empty when the member is
// no grid window or no selected row carries a symbol.
std::vector<std::string> SelectedRowSymbols(nbui::frame::GroupMember* member);

// Makes the cancel command's mode 5 read the selected rows of grid members.
void InstallSelectedRowSymbols();

}  // namespace nbui::grid
