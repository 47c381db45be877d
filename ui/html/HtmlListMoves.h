#pragma once
// Moving the selected items of a page's list one place.
#include <string>
#include <vector>

namespace nbui::html {

// The new order of a list when its selected items move up one place: in one pass from the
// second item to the last, each selected item changes places with the item just above it in
// the order built so far, and the flags move with their items. The first item never moves up
// itself, so two selected items at the top change places. Down is the same on the reversed list.
void MoveSelectedItems(std::vector<std::string>& items, std::vector<bool>& selected, bool up);

}  // namespace nbui::html
