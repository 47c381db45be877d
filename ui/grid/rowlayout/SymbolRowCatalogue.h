#pragma once
// The catalogue entries of the symbol-row columns and the "Options" standard layout.
#include "ui/grid/LayoutColumnedWnd2.h"

namespace nbui::grid {

class ColumnCatalogue {
 public:
  // Enters the symbol-row columns' definitions (names, captions, widths, categories,
  // permissions and argument definitions) and the "Options" layout.
  static void AddSymbolRowColumns(LayoutColumnedWnd2& layout);
};

}  // namespace nbui::grid
