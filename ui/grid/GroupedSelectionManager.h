#pragma once
// Several grids sharing one selection: selecting in one clears the others.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "ui/grid/RowData.h"

namespace nbui::grid {

// A grid whose selection a manager may clear (SelectRow with an empty row).
class GridSelectionTarget {
 public:
  virtual ~GridSelectionTarget() = default;
  virtual int SelectRow(const std::shared_ptr<RowData>& row, bool scroll) = 0;
};

struct SelectionEntry {
  std::shared_ptr<RowData> row;
  int64_t line = -1;
};

class SelectionManager {
 public:
  virtual ~SelectionManager() = default;
  virtual void Register(GridSelectionTarget* window) = 0;
  virtual void Unregister(GridSelectionTarget* window) = 0;
  virtual void Select(GridSelectionTarget* window, const std::shared_ptr<RowData>& row) = 0;
  virtual void Select(GridSelectionTarget* window, const std::vector<SelectionEntry>& selection) = 0;
};

class GroupedSelectionManager : public SelectionManager {
 public:
  void Register(GridSelectionTarget* window) override { members_.insert(window); }
  void Unregister(GridSelectionTarget* window) override;
  void Select(GridSelectionTarget* window, const std::shared_ptr<RowData>& row) override;
  void Select(GridSelectionTarget* window, const std::vector<SelectionEntry>& selection) override;

  GridSelectionTarget* Owner() const { return owner_; }
  const std::shared_ptr<RowData>& SelectedRow() const { return row_; }
  const std::vector<SelectionEntry>& Selection() const { return selection_; }
  const std::set<GridSelectionTarget*>& Members() const { return members_; }

 private:
  // Clears another owner's selection and makes window the owner; false while busy.
  bool TakeOwnership(GridSelectionTarget* window);

  bool busy_ = false;
  std::set<GridSelectionTarget*> members_;
  GridSelectionTarget* owner_ = nullptr;
  std::shared_ptr<RowData> row_;
  std::vector<SelectionEntry> selection_;
};

}  // namespace nbui::grid
