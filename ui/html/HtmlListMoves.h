#pragma once
// Moving the selected items of a page's list one place.
#include <string>
#include <vector>

namespace nbui::html {

// The new order of a list when its selected items move up one place: a selected item passes
// only an unselected neighbour, so a selected block at the top stays. The flags move with
// their items. Down is the same on the reversed list.
void MoveSelectedItems(std::vector<std::string>& items, std::vector<bool>& selected, bool up);

}  // namespace nbui::html
