#pragma once
// A row container that keeps no rows: every row announcement goes on to each child container
// (in address order), so a row source serving several grid windows tells each change once.
// Children are not owned and hear nothing of rows announced before they joined. Single thread.
#include <memory>
#include <set>
#include <string>

#include "ui/grid/RowContainer.h"

namespace nbui::grid {

class MasterRowContainer : public RowContainer {
 public:
  // "Master For:" followed by each child's name and a comma.
  std::string GetName() const override;
  void AddRow(const std::shared_ptr<RowData>& row) override { ForwardToChildren1(row); }
  void RemoveRow(const std::shared_ptr<RowData>& row) override { ForwardToChildren2(row); }
  void UpdateRow(const std::shared_ptr<RowData>& row) override { ForwardToChildren3(row); }

  // Once per container; no replay.
  virtual void AddChild(RowContainer* child);
  // Nothing when it is not a child; no removals are announced.
  virtual void RemoveChild(RowContainer* child);

  const std::set<RowContainer*>& Children() const { return children_; }

 protected:
  void ForwardToChildren1(const std::shared_ptr<RowData>& row);
  void ForwardToChildren2(const std::shared_ptr<RowData>& row);
  void ForwardToChildren3(const std::shared_ptr<RowData>& row);

 private:
  std::set<RowContainer*> children_;
};

}  // namespace nbui::grid
