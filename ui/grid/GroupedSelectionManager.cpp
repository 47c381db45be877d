#include "ui/grid/GroupedSelectionManager.h"

namespace nbui::grid {

void GroupedSelectionManager::Unregister(GridSelectionTarget* window) {
  members_.erase(window);
  if (owner_ == window) {
    owner_ = nullptr;
    row_.reset();
  }
}

bool GroupedSelectionManager::TakeOwnership(GridSelectionTarget* window) {
  if (busy_) return false;  // the selection a cleared window reports back
  busy_ = true;
  if (owner_ && owner_ != window) {
    owner_->SelectRow(nullptr, false);
    owner_ = nullptr;
    row_.reset();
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
