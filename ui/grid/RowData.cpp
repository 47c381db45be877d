/*
 * Keeps the cells of one grid row in a hash map keyed by the column object's address, and sorts,
 * prints and paints from that map. Lookups by column go through GetCell, which answers a missing
 * column with a shared empty pointer, so callers test the pointer and never the map. DrawRow clips
 * each column's rectangle and hands it to DrawCell, which lends the cell a changed drawing context
 * and then puts the old one back. DrawDividerLabel stands apart and paints from its arguments
 * alone.
 */
#include "ui/grid/RowData.h"

#include <algorithm>
#include <cmath>

#include "Business/accounts/Position.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/rowlayout/KeyedRowData.h"

using nbaccounts::Position;

using plat::RECT;
using plat::SIZE;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::grid {

namespace {
// GetCell returns a reference, so its empty answer has to be an object that outlives the call.
const CellPtr kNoCell;
}  // namespace

RowData::RowData(int32_t kind, bool selectable) : cells_(8), kind_(kind), selectable_(selectable) {
  cells_.max_load_factor(1.0f);
}

RowData::~RowData() = default;

// An existing entry is left alone by try_emplace, so the stored pointer can still be compared with
// the new one. The comparison is by identity: a different cell object with equal contents counts
// as a change. An empty pointer may be stored too, and returns true when the column is new.
bool RowData::SetCell(const ColumnIDPtr& id, CellPtr cell) {
  if (cell) cell->owner = this;
  auto [it, inserted] = cells_.try_emplace(id.get(), id, cell);
  if (inserted) return true;
  if (it->second.second == cell) return false;
  it->second.second = std::move(cell);
  return true;
}

bool RowData::RemoveCell(const ColumnIDPtr& id) { return cells_.erase(id.get()) > 0; }

const CellPtr& RowData::GetCell(const ColumnID* id) const {
  auto it = cells_.find(id);
  return it == cells_.end() ? kNoCell : it->second.second;
}

std::string RowData::ToString() const {
  std::string out;
  // The order is that of the hash map, which hangs on column addresses, so the text does not list
  // columns in display order.
  for (const auto& [key, entry] : cells_) {
    out += entry.first->GetName();
    out += ':';
    if (entry.second) out += entry.second->GetText();
    out += ' ';
  }
  return out;
}

int RowData::CompareBy(const RowData& other, const std::vector<ColumnSpec>& sortColumns) const {
  // The kind is compared before any sort column and is not negated for descending, so rows of
  // different kinds stay in ascending groups whichever way the user sorts.
  const int32_t a = GetKind(), b = other.GetKind();
  if (a != b) return a < b ? -1 : 1;
  for (const ColumnSpec& spec : sortColumns) {
    const CellPtr& mine = GetCell(spec.id);
    const CellPtr& theirs = other.GetCell(spec.id);
    int r = 0;
    if (mine && theirs) r = mine->Compare(*theirs);
    else if (mine) r = 1;
    else if (theirs) r = -1;
    if (spec.sort == 2) r = -r;
    if (r != 0) return r;
  }
  // Rows equal in every sort column fall back on sequence. With sequences 4 and 9 the result is
  // -1, or 1 when the last sort column is descending.
  const int d = CompareSequence(other);
  return !sortColumns.empty() && sortColumns.back().sort == 2 ? -d : d;
}

namespace {
// Blends each of the three colour bytes on its own, with weight w for a, and adds 0.5 to round.
// With w 0.7, a byte of 200 over one of 100 gives 140 + 30 = 170.
COLORREF MixRowColors(double w, COLORREF a, COLORREF b) {
  COLORREF out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = w * ((a >> shift) & 0xFF) + (1 - w) * ((b >> shift) & 0xFF);
    out |= (static_cast<COLORREF>(v + 0.5) & 0xFF) << shift;
  }
  return out;
}
}  // namespace

void RowData::DrawRow(const RowDrawArgs& args) {
  if (!args.ctx || !args.columns || !args.spans) return;
  CellDrawContext& ctx = *args.ctx;
  const COLORREF rule = ctx.Resolve(args.border ? GridColor::kRule : GridColor::kBackground);
  // The two lists are separate, so the shorter one bounds the loop and neither is read past its
  // end.
  const size_t n = std::min(args.columns->size(), args.spans->size());
  for (size_t i = 0; i < n; ++i) {
    RECT cell{(*args.spans)[i].first, args.rowRect.top, (*args.spans)[i].second, args.rowRect.bottom};
    cell.left = std::max({cell.left, args.rowRect.left, args.updateRect.left});
    cell.right = std::min({cell.right, args.rowRect.right, args.updateRect.right});
    cell.top = std::max(cell.top, args.updateRect.top);
    cell.bottom = std::min(cell.bottom, args.updateRect.bottom);
    // A column scrolled out of the row or outside the update rectangle ends up with no width or
    // height and is skipped.
    if (cell.left >= cell.right || cell.top >= cell.bottom) continue;
    // A column starting at x 0 gets no rule on its left. For the others the rule takes one pixel,
    // and the cell starts after it so that it does not paint over the rule.
    if (args.border && (*args.spans)[i].first != 0 && ctx.canvas) {
      ctx.canvas->GetView().FillRectColorRef(RECT{cell.left, cell.top, cell.left + 1, cell.bottom}, rule);
      ++cell.left;
    }
    DrawCell(args, (*args.columns)[i], cell, GetTextColor());
  }
}

namespace {
// The sign of a position row's signed size; 0 for other rows and flat positions.
int PositionSideOf(const RowData& row) {
  const auto* keyed = dynamic_cast<const KeyedRowData<std::shared_ptr<Position>>*>(&row);
  if (!keyed || !keyed->key) return 0;
  return keyed->key->shares > 0 ? 1 : (keyed->key->shares < 0 ? -1 : 0);
}
}  // namespace

// Text colour is chosen in a fixed order: the comparison result, then the position's side, then
// the cell's own colour. The context is shared by all cells of the row, hence the copy taken first
// and restored at the end.
void RowData::DrawCell(const RowDrawArgs& args, const ColumnSpec& spec, const RECT& cellRect, uint32_t rowTextColor) {
  const CellPtr& cell = GetCell(spec.id);
  if (!cell || !args.ctx) return;
  CellDrawContext& ctx = *args.ctx;
  const CellDrawContext saved = ctx;
  // When none of these holds, the cell is drawn with the colours already in the context.
  const bool own = rowTextColor == GridColor::kDefault || cell->colorMode == 3 || cell->colorMode == 4 ||
                   spec.sideColors;
  if (own) {
    COLORREF background = ctx.backgroundColor;
    const uint32_t bg = cell->GetBackgroundColor();
    if (bg != GridColor::kDefault) background = ctx.Resolve(bg);
    COLORREF text;
    if (cell->compareOn) {
      text = ctx.Resolve(cell->compareValue < cell->compareReference   ? cell->colorBelow
                         : cell->compareValue > cell->compareReference ? cell->colorAbove
                                                                       : 0xFFFFFF);
    } else if (const int side = spec.sideColors ? PositionSideOf(*this) : 0; side != 0) {
      text = side > 0 ? ctx.longColor : ctx.shortColor;
    } else {
      const uint32_t id = cell->GetTextColor();
      text = ctx.Resolve(id == GridColor::kDefault ? GridColor::kText : id);
    }
    // Dimming mixes 70 percent text colour with 30 percent background, so it must follow the
    // choice of both.
    if (IsDimmed()) text = MixRowColors(0.7, text, background);
    ctx.textColor = text;
    ctx.backgroundColor = background;
    // Only a cell that names a background fills its rectangle; otherwise what is already painted
    // there stays.
    if (bg != GridColor::kDefault && ctx.canvas) ctx.canvas->GetView().FillRectColorRef(cellRect, background);
  }
  const int32_t font = cell->GetFontIndex();
  // Entries 1 to 4 of the font table are usable; any other index, or an empty entry, keeps the
  // context's font.
  if (font > 0 && font < 5 && args.fonts[font]) ctx.font = args.fonts[font];
  cell->Draw(ctx, cellRect);
  ctx = saved;
}

void DrawDividerLabel(const RowDrawArgs& args, const std::string& label, uint32_t ruleColour) {
  if (!args.ctx || !args.ctx->canvas) return;
  CellDrawContext& ctx = *args.ctx;
  const RECT& r = args.rowRect;
  const int32_t h = r.bottom - r.top;
  const SIZE extent = ctx.canvas->Measurer().GetTextExtent(label, ctx.font);
  // In a row 30 high with a label 14 high, 16 pixels are free: the rule ends 6 below the top and
  // the label starts 12 below it.
  const int32_t free = std::max(0, h - static_cast<int32_t>(extent.cy));
  const int32_t ruleBottom = r.top + static_cast<int32_t>(std::lround(free * 3.0 / 8.0));
  const int32_t one = std::max(1, DpiPoints::ToPixels(1));
  ctx.canvas->GetView().FillRectColorRef(RECT{r.left, ruleBottom - one, r.right, ruleBottom}, ctx.Resolve(ruleColour));
  const int32_t top = r.top + static_cast<int32_t>(std::lround(free * 3.0 / 4.0));
  const RECT box{r.left, top, r.left + static_cast<int32_t>(extent.cx) + DpiPoints::ToPixels(5), top + extent.cy};
  ctx.TextTop(label, box, 0);
}

}  // namespace nbui::grid
