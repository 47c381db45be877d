/*
 * Looks up column definitions and column sets in a grid layout, and replaces outdated font
 * settings.
 */
#include "ui/grid/LayoutColumnedWnd2.h"

namespace nbui::grid {

using nbconfig::ValueAtomic;
using nbconfig::ValueString;
const ColumnDef* LayoutColumnedWnd2::FindColumn(const ColumnIDPtr& id) const {
  if (!id) return nullptr;
  if (auto it = catalogue.find(id); it != catalogue.end()) return &it->second;
  // The exact id is tried first, so an entry of its own wins over the one for the base column.
  if (auto it = catalogue.find(id->GetBase()); it != catalogue.end()) return &it->second;
  return nullptr;
}

// The pointer leads into the map and holds until that entry is erased.
const ColumnSpecList* LayoutColumnedWnd2::FindColumnSet(const std::string& name) const {
  auto it = columnSets.find(name);
  return it == columnSets.end() ? nullptr : &it->second;
}

void SubstituteLegacyFonts(ValueString& listName, const ValueTp& listSize, ValueAtomic<int32_t>& listStyle,
                           ValueString& headerName, ValueTp& headerSize, ValueAtomic<int32_t>& headerStyle,
                           int32_t px) {
  const std::string& name = listName.value;
  std::string newName = name;
  int32_t style = listStyle.value;
  // Style 5 is resolved by pixel size when no earlier name matches: 12 gives Arial regular, 13
  // gives Arial bold.
  const bool old = style == 5;
  if (name == "MS Sans Serif") {
    newName = "Microsoft Sans Serif";
  } else if (name == "TSArial" || name == "TS 15 Bold") {
    newName = "Arial";
  } else if (name == "TSCourierNew" || name == "TS 15 Retro") {
    newName = "Courier New";
  } else if (name == "TS 09") {
    newName = "Arial Narrow";
  } else if (name == "NBSmallFont" || (old && px <= 12)) {
    newName = "Arial";
    style = 1;
  } else if (name == "NBFont" || (old && px >= 13)) {
    newName = "Arial";
    style = 2;
  }
  listStyle.Set(style);
  listName.Set(newName);
  // Follows the list name's Set, so the header receives the replaced name. A 9 point list gives a
  // 7.5 point header.
  headerName.Set(listName.value);
  headerSize.Set(Tp(listSize.value.value - 1.5));
  headerStyle.Set(1);
}

}  // namespace nbui::grid
