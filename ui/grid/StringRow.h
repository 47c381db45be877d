#pragma once
// A row that is one line of text across the whole row.
#include <string>

#include "ui/grid/RowData.h"

namespace nbui::grid {

class StringRow : public RowData, public nbcommon::nb_adt::algebra_case<RowData, StringRow> {
 public:
  explicit StringRow(std::string text, uint32_t color = GridColor::kDefault, int32_t kind = 0, bool selectable = true)
      : RowData(kind, selectable), text(std::move(text)), color(color) {}
  // Left-aligned on one line at the top, 10 pixels in, in the row's colour (the grid's
  // text colour by default).
  void DrawRow(const RowDrawArgs& args) override;
  uint32_t GetTextColor() const override { return color; }
  std::string ToString() const override { return text; }

  std::string text;
  uint32_t color;
};

}  // namespace nbui::grid
