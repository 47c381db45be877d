#pragma once
// The option chain's column catalogue (the columns its chain panes can show, by chooser
// group) and its named column sets "Default" and "Detailed".
#include <string>

#include "ui/grid/LayoutColumnedWnd2.h"

namespace nbui::options {

// Enters the catalogue's definitions; the chooser opens on "Level 1".
void AddChainColumnCatalogue(nbui::grid::LayoutColumnedWnd2& layout);
// A named set's columns; empty for another name.
nbui::grid::ColumnSpecList ChainColumnSet(const std::string& name);

}  // namespace nbui::options
