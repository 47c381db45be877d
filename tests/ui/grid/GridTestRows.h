/*
 * Builds rows whose callbacks only count or record what the grid calls, so a test can read
 * afterwards which clicks and selections reached a row. MakeTestRow creates them, and RowName
 * turns the grid's base-class pointers back into names for comparison.
 */
#pragma once
// Rows of the grid window tests: a text cell ("NAME") and a size cell ("KEY").
#include <memory>
#include <string>

#include "ui/grid/GridCells.h"
#include "ui/grid/RowData.h"

namespace gridtest {

class GridTestRow : public nbui::grid::RowData {
 public:
  GridTestRow(std::string name, int64_t key, bool selectable = true) : nbui::grid::RowData(0, selectable), name(std::move(name)) {
    // The parameter `name` has been moved from by now, so the cell takes the member.
    SetCell(nbui::grid::ColumnID::Get("NAME"), std::make_shared<nbui::grid::StringCell>(this->name));
    SetCell(nbui::grid::ColumnID::Get("KEY"), std::make_shared<nbui::grid::SizeCell>(key));
  }
  void OnClick() override { ++clicks; }
  void OnCellClick(nbui::grid::QVColumnedWnd2*, int32_t column, const nbui::grid::ColumnSpec&, plat::POINT, const plat::RECT&, uint32_t) override {
    cellClicks.push_back(column);
  }
  void OnSelected() override { ++selections; }

  std::string name;
  int clicks = 0;
  int selections = 0;
  std::vector<int> cellClicks;
};

inline std::shared_ptr<GridTestRow> MakeTestRow(const std::string& name, int64_t key, bool selectable = true) {
  return std::make_shared<GridTestRow>(name, key, selectable);
}

// Null gives "-" and a row of another class "?", so the result can be compared and printed either
// way.
inline std::string RowName(const std::shared_ptr<nbui::grid::RowData>& row) {
  if (!row) return "-";
  const auto* t = dynamic_cast<const GridTestRow*>(row.get());
  return t ? t->name : "?";
}

}  // namespace gridtest
