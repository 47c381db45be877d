#include "ui/html/HtmlListMoves.h"

#include <algorithm>
#include <utility>

namespace nbui::html {

void MoveSelectedItems(std::vector<std::string>& items, std::vector<bool>& selected, bool up) {
  selected.resize(items.size(), false);
  if (!up) {
    std::reverse(items.begin(), items.end());
    std::reverse(selected.begin(), selected.end());
  }
  for (size_t i = 1; i < items.size(); ++i)
    if (selected[i]) {
      std::swap(items[i], items[i - 1]);
      std::vector<bool>::swap(selected[i], selected[i - 1]);
    }
  if (!up) {
    std::reverse(items.begin(), items.end());
    std::reverse(selected.begin(), selected.end());
  }
}

}  // namespace nbui::html
