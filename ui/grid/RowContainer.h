#pragma once
// What a grid window offers its row sources: a row was added (or re-sent), removed or
// changed. Sources never touch the window's controls; the window records the fact and
// applies all recorded changes in one deferred pass.
#include <memory>
#include <set>
#include <string>

namespace nbui::grid {

class RowData;

class RowContainer {
 public:
  RowContainer();
  virtual ~RowContainer();
  RowContainer(const RowContainer&) = delete;
  RowContainer& operator=(const RowContainer&) = delete;

  virtual std::string GetName() const = 0;
  virtual void AddRow(const std::shared_ptr<RowData>& row) {}
  virtual void RemoveRow(const std::shared_ptr<RowData>& row) {}
  virtual void UpdateRow(const std::shared_ptr<RowData>& row) {}

  // Kept for the containers that forward to child containers.
  struct Registration {
    std::set<const void*> entries;
    RowContainer* container = nullptr;
  };
  Registration& GetRegistration() { return *registration_; }

 private:
  std::unique_ptr<Registration> registration_;
};

// One vote on whether a row is shown: positive shows, negative hides, 0 abstains; the
// magnitude is the vote's strength.
class RowFilter {
 public:
  virtual ~RowFilter() = default;
  virtual int Vote(const std::shared_ptr<RowData>& row) = 0;
};

}  // namespace nbui::grid
