/*
 * Paints the row's own text instead of cells, lending the shared drawing context a colour and
 * restoring it afterwards.
 */
#include "ui/grid/StringRow.h"

namespace nbui::grid {

using plat::RECT;
void StringRow::DrawRow(const RowDrawArgs& args) {
  if (!args.ctx) return;
  CellDrawContext& ctx = *args.ctx;
  const COLORREF saved = ctx.textColor;
  ctx.textColor = ctx.Resolve(color == GridColor::kDefault ? GridColor::kText : color);
  RECT r = args.rowRect;
  r.left += 10;
  ctx.TextTop(text, r, 0);
  ctx.textColor = saved;
}

}  // namespace nbui::grid
