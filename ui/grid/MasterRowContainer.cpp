/*
 * Fans each row call out to the registered children. The loops walk the live set, so a child must
 * not remove itself during a call.
 */
#include "ui/grid/MasterRowContainer.h"

namespace nbui::grid {

std::string MasterRowContainer::GetName() const {
  std::string name = "Master For:";
  // Children A and B give "Master For:A,B,".
  for (const RowContainer* c : children_) name += c->GetName() + ",";
  return name;
}

void MasterRowContainer::AddChild(RowContainer* child) {
  // Holding itself as a child would make each announcement recurse without end.
  if (child && child != this) children_.insert(child);
}

void MasterRowContainer::RemoveChild(RowContainer* child) { children_.erase(child); }

void MasterRowContainer::ForwardToChildren1(const std::shared_ptr<RowData>& row) {
  for (RowContainer* c : children_) c->AddRow(row);
}

void MasterRowContainer::ForwardToChildren2(const std::shared_ptr<RowData>& row) {
  for (RowContainer* c : children_) c->RemoveRow(row);
}

void MasterRowContainer::ForwardToChildren3(const std::shared_ptr<RowData>& row) {
  for (RowContainer* c : children_) c->UpdateRow(row);
}

}  // namespace nbui::grid
