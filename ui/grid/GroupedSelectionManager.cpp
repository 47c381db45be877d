#include "ui/grid/GroupedSelectionManager.h"

namespace nbui::grid {

void GroupedSelectionManager::Unregister(GridSelectionTarget* window) {
  members_.erase(window);
  // Mend: the rows of a window that leaves go with it; kept, the cancel of the selection
  // would cancel the orders of a closed window while the open ones show nothing selected.
  if (owner_ == window) {
    owner_ = nullptr;
    row_.reset();
    selection_.clear();
  }
}

bool GroupedSelectionManager::TakeOwnership(GridSelectionTarget* window) {
  if (busy_) return false;  // the selection a cleared window reports back
  busy_ = true;
  if (owner_ && owner_ != window) {
    owner_->SelectRow(nullptr, false);
    owner_ = nullptr;
    row_.reset();
    selection_.clear();  // the cleared window's rows are no longer selected
  }
  owner_ = window;
  return true;
}

void GroupedSelectionManager::Select(GridSelectionTarget* window, const std::shared_ptr<RowData>& row) {
  if (!TakeOwnership(window)) return;
  row_ = row;
  busy_ = false;
}

void GroupedSelectionManager::Select(GridSelectionTarget* window, const std::vector<SelectionEntry>& selection) {
  if (!TakeOwnership(window)) return;
  selection_ = selection;
  busy_ = false;
}

}  // namespace nbui::grid
