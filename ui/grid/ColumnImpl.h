#pragma once
// Column behaviours: objects that live while their column is shown in a grid window and
// see every row entering, changing in and leaving it. TickingCell is the once-a-second
// clock of cells whose look changes with time.
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_set>

#include "ui/grid/ColumnID.h"

namespace nbui::grid {

class RowData;

class RowWatcher {
 public:
  using Row = std::shared_ptr<RowData>;
  virtual ~RowWatcher() = default;
  virtual void OnRowAdded(const Row& row) {}
  virtual void OnRowRemoved(const Row& row) {}
  virtual void OnRowUpdated(const Row& row) {}
  virtual void OnRowsUpdated(const std::unordered_set<Row>& rows) {
    for (const auto& row : rows) OnRowUpdated(row);
  }
};

class ColumnImpl : public RowWatcher {
 public:
  // Further columns this behaviour also serves (ordered by identity).
  std::set<ColumnIDPtr> furtherColumns;
};

// What the thermograph behaviours share: their column's id ("COL_THERMOGRAPH") and the
// empty row set answered for a symbol without rows. Both live for the whole process.
const ColumnIDPtr& ThermographColumnId();

class TickingCell {
 public:
  TickingCell();
  virtual ~TickingCell() = default;

  // Steps the cell once per new second of the day; true during the whole second in which
  // the step last reported a change. A second below the last one checked is a new day.
  bool CheckSecond();
  // The cell's step for a new second; true when its state changed.
  virtual bool OnSecond() = 0;

  // Whole seconds since the start of the current market day; stored as the shared second.
  static uint32_t NowSecond();

  uint32_t lastChecked;
  uint32_t lastChanged = 0;
};

}  // namespace nbui::grid
