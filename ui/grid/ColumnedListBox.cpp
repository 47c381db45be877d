/*
 * Shows the grid's rows in a native list box whose lines are empty placeholders: the rows live in
 * rows_, and GetRowAt maps a line to its row. Adding or removing a row changes rows_ at once and
 * arms the window's layout task, while the native lines catch up in SortAndRefresh, so the two
 * counts can differ in between. SortAndRefresh also restores the order and runs the window's
 * layout. Painting is done off screen, and mouse messages become selection and click calls on the
 * window and the row. In cascade mode the lines show the newest rows in a rotating pattern instead
 * of scrolling.
 */
#include "ui/grid/ColumnedListBox.h"

#include <algorithm>

#include "platform/gui/DC.h"
#include "ui/grid/SymbolRowMixin.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/CanvasFilledFirst.h"
#include "ui/draw/ClickText.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::CDC;
using plat::CListBox;
using plat::CPoint;
using plat::CRect;
using plat::GetClientRect;
using plat::InvalidateRect;
using plat::MSG;
using plat::PAINTSTRUCT;
using plat::POINT;
using plat::RECT;

using nbui::draw::InterpolateColor;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::RectIntersection;
using nbui::controls::RectIsEmpty;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::grid {

ColumnedListBox::ColumnedListBox(QVColumnedWnd2* window, QVColumnedWnd2Impl* impl)
    : nbui::draw::WindowService(&serviceHost_, nullptr, nullptr), window_(window), impl_(impl) {}

ColumnedListBox::~ColumnedListBox() {
  if (GetSafeHwnd()) DestroyWindow();
}

// The gridline takes a pixel of its own: a font of 15 pixels with 2 of padding gives 17, or 18
// with gridlines. Row heights are derived from this value, so it has to stay the common base for
// measuring and layout.
int ColumnedListBox::GetLineHeight() const {
  return PointsToPixelsDirect(impl_->style.FNS.Points()) + DpiPoints::ToPixels(2.0) + (impl_->gridlines ? 1 : 0);
}

// With equal heights this is a division that never gives less than 1: 100 pixels and lines of 18
// give 5. With variable heights the rows are added up from the top line, and one that reaches the
// client's bottom edge is not counted. Rows of 30 in 100 pixels sum to 30, 60, 90, 120, so the
// result is 3; a single row taller than the box gives 0.
int ColumnedListBox::GetVisibleLineCount() const {
  CRect client;
  GetClientRect(&client);
  const int height = client.Height();
  const int line = std::max(1, GetLineHeight());
  if (!window_->HasVariableRowHeights()) return std::max(1, height / line);
  int count = 0, sum = 0;
  for (int i = GetTopIndex(); i < GetCount(); ++i) {
    const auto& row = GetRowAt(i);
    if (!row) break;
    sum += row->GetHeight(line);
    if (sum >= height) break;
    ++count;
  }
  return count;
}

const ColumnedListBox::Row& ColumnedListBox::GetRowAt(int index) const {
  const int n = static_cast<int>(rows_.size());
  int k = index;
  if (cascade_) {
    const int v = std::max(1, GetVisibleLineCount());
    k = index - cascadeBase_;
    while (k + v < n) k += v;
  }
  if (k < 0 || k >= n) return empty_;
  return rows_[static_cast<size_t>(k)];
}

const ColumnedListBox::Row& ColumnedListBox::GetRowFromPoint(POINT point) const {
  BOOL outside = TRUE;
  const UINT line = ItemFromPoint(CPoint(point.x, point.y), outside);
  // ItemFromPoint names the nearest line even for a point below the last one, so the flag has to
  // be checked before the line is used.
  if (outside || GetCount() == 0) return empty_;
  return GetRowAt(static_cast<int>(line));
}

// The search runs over native lines through GetRowAt, so in cascade mode it gives the line on
// screen and not the position in rows_. A row that no line shows gives -1.
int ColumnedListBox::IndexOfRow(const Row& row) const {
  if (!row) return -1;
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (GetRowAt(i) == row) return i;
  return -1;
}

std::vector<int> ColumnedListBox::GetSelectedIndices() const {
  const int n = GetSelCount();
  // The count is negative when the box does not allow multiple selection, so it is clamped before
  // it becomes a size.
  std::vector<int> lines(static_cast<size_t>(std::max(0, n)));
  if (n > 0) GetSelItems(n, lines.data());
  return lines;
}

int ColumnedListBox::SetFocusLine(int index, bool set) {
  if (!set) return focusLine_ = -1;
  focusLine_ = index;
  if (index >= 0) {
    const int top = GetTopIndex();
    const int visible = GetVisibleLineCount();
    if (index < top)
      SetTopIndex(index);
    else if (index >= top + visible)
      SetTopIndex(index - visible + 1);
  }
  return focusLine_;
}

void ColumnedListBox::DeselectAll() {
  const int n = GetCount();
  // A range call is meant for more than one line, so a single line goes through SetSel.
  if (n == 1)
    SetSel(0, FALSE);
  else if (n > 1)
    SelItemRange(FALSE, 0, n - 1);
}

// A negative index just clears the selection and returns -1. The notify flag governs the row's own
// OnSelected; the window hears of the change in either case.
int ColumnedListBox::SelectOnly(int index, bool notify) {
  DeselectAll();
  int result = -1;
  if (index >= 0) {
    SetFocusLine(index, true);
    result = SetSel(index, TRUE);
    if (notify)
      if (const auto& row = GetRowAt(index)) {
        // The guard names this window as the acting one for as long as the row's handler runs.
        SymbolRowMixin::ActingWindow acting(window_);
        row->OnSelected();
      }
  }
  window_->OnSelectionChanged();
  return result;
}

int ColumnedListBox::SelectRange(int index, int& first, int& last) {
  const int n = GetCount();
  if (index >= 0 && index < n) {
    const int anchor = impl_->anchor;
    first = anchor >= 0 ? std::min(anchor, index) : index;
    last = anchor >= 0 ? std::max(anchor, index) : index;
    if (focusLine_ >= 0) {
      const int a = std::min(focusLine_, index), b = std::max(focusLine_, index);
      if (a == b)
        SetSel(a, FALSE);
      else
        SelItemRange(FALSE, a, std::min(b, n - 1));
    }
    const auto selectable = [&](int i) {
      const auto& row = GetRowAt(i);
      return row && row->IsSelectable();
    };
    int runStart = -1;
    const auto closeRun = [&](int end) {
      if (runStart < 0) return;
      if (runStart == end)
        SetSel(runStart, TRUE);
      else
        SelItemRange(TRUE, runStart, end);
      runStart = -1;
    };
    for (int i = first; i <= last; ++i) {
      if (selectable(i)) {
        if (runStart < 0) runStart = i;
      } else {
        closeRun(i - 1);
      }
    }
    closeRun(last);
    window_->OnSelectionChanged();
  }
  return SetFocusLine(index, true);
}

void ColumnedListBox::ArmRelayout() {
  if (impl_->layoutTask) impl_->layoutTask->ScheduleAfter(QVColumnedWnd2::kRelayoutDelay);
}

// No native line is added here; SortAndRefresh does that later, which is why no line number is
// returned. After removals there may still be a spare native line at this position, and it takes
// on the new row's height at once.
int ColumnedListBox::AddRow(const Row& row) {
  Unsettle();
  rows_.push_back(row);
  shown_.insert(row);
  const int n = static_cast<int>(rows_.size());
  if (n - 1 < GetCount()) SetItemHeight(n - 1, static_cast<UINT>(row->GetHeight(GetLineHeight())));
  ArmRelayout();
  return -1;
}

int ColumnedListBox::RemoveRow(const Row& row) {
  // shown_ answers membership without a search, and the find below counts on rows_ holding the
  // same rows.
  if (!shown_.erase(row)) return -1;
  Unsettle();
  const auto it = std::find(rows_.begin(), rows_.end(), row);
  const int index = static_cast<int>(it - rows_.begin());
  rows_.erase(it);
  // Moving the base by one keeps the remaining rows on their lines. Take 10 rows on 4 lines,
  // showing 8, 9, 6, 7: removing row 0 leaves 9 rows and base 1, and the lines now read 7, 8, 5,
  // 6, which are the same rows renumbered. Removing a row from the newest page starts again from
  // base 0.
  if (cascade_) {
    if (index + GetVisibleLineCount() < static_cast<int>(rows_.size()))
      ++cascadeBase_;
    else
      cascadeBase_ = 0;
  }
  ArmRelayout();
  return index;
}

void ColumnedListBox::RemoveRows(const std::unordered_set<Row>& rows) {
  // In cascade mode each removal may move cascadeBase_, so the rows go one at a time. Otherwise
  // one pass over rows_ drops them all.
  if (cascade_) {
    for (const auto& row : rows) RemoveRow(row);
    return;
  }
  size_t removed = 0;
  for (const auto& row : rows) removed += shown_.erase(row);
  // If none of the rows was here, the known order stays valid and no layout is armed.
  if (removed == 0) return;
  Unsettle();
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [&](const Row& r) { return rows.count(r) != 0; }),
              rows_.end());
  ArmRelayout();
}

// The pointer index is built on first use and reused until indexed_ is cleared, so whatever moves
// rows must clear that flag. Rows not in the list are skipped; the result is ascending and free of
// duplicates.
void ColumnedListBox::LinesOfRows(const std::vector<Row>& rows, std::vector<int>& lines) {
  if (!indexed_) {
    lineOf_.clear();
    lineOf_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) lineOf_.emplace(rows_[i].get(), static_cast<int>(i));
    indexed_ = true;
  }
  lines.clear();
  for (const auto& row : rows)
    if (auto it = lineOf_.find(row.get()); it != lineOf_.end()) lines.push_back(it->second);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
}

// Brings the native line count in step with rows_, then checks or restores the order, then lays
// out and invalidates what moved. The count comes first because the rectangles asked for later
// need existing lines.
void ColumnedListBox::SortAndRefresh() {
  const int n = static_cast<int>(rows_.size());
  // In cascade mode there are no more lines than fit in the box, while rows_ may hold many more.
  const int target = cascade_ ? std::min(GetVisibleLineCount(), n) : n;
  bool linesChanged = false;
  while (GetCount() > target) {
    DeleteString(0);
    linesChanged = true;
  }
  const int line = GetLineHeight();
  while (GetCount() < target) {
    const int i = AddString("");
    const auto& row = GetRowAt(i);
    SetItemHeight(i, static_cast<UINT>(row ? row->GetHeight(line) : line));
    linesChanged = true;
  }
  if (linesChanged) window_->OnSelectionChanged();

  impl_->RefreshSortColumns();
  const auto less = [this](const Row& a, const Row& b) { return window_->CompareRows(a, b) < 0; };
  // The window is asked on every pass: it lets go of the rows it named.
  recheck_.clear();
  const bool named = window_->RowsToRecheck(recheck_);
  const auto& sorts = impl_->SortColumns();
  // The earlier order counts only for the same sort columns in the same sequence and direction;
  // any difference forces a full check.
  bool sameSorts = sorts.size() == settledSorts_.size();
  for (size_t i = 0; sameSorts && i < sorts.size(); ++i)
    sameSorts = settledSorts_[i] == std::pair<const ColumnID*, int32_t>(sorts[i].id.get(), sorts[i].sort);
  if (!sameSorts) {
    settledSorts_.clear();
    for (const auto& spec : sorts) settledSorts_.emplace_back(spec.id.get(), spec.sort);
  }
  // Only the named rows changed since every line was found in order: the other pairs of
  // neighbours compare as they did.
  bool checked = named && settled_ && sameSorts && !cascade_ && !linesChanged;
  if (checked) {
    LinesOfRows(recheck_, recheckLines_);
    for (const int i : recheckLines_)
      if ((i > 0 && less(rows_[i], rows_[i - 1])) || (i + 1 < n && less(rows_[i + 1], rows_[i]))) {
        checked = false;
        break;
      }
  }
  CRect client;
  GetClientRect(&client);
  RECT dirty{};
  // Lines already in order (the usual pass: a few rows changed in place) stay as they are: a
  // stable sort of them would change nothing.
  if (!checked) {
    settled_ = std::is_sorted(rows_.begin(), rows_.end(), less);
    if (!settled_) {
      // The sort works on a copy so that the old order is still there to find the lines that
      // moved. Being stable, it keeps rows that compare equal in their present order, so they do
      // not jump about.
      std::vector<Row> sorted = rows_;
      std::stable_sort(sorted.begin(), sorted.end(), less);
      // The lines stack: the first and the last moved line bound every moved line's rectangle
      // (an item's rectangle costs a walk over the lines above it).
      int first = -1, last = -1;
      for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i] == rows_[i]) continue;
        if (first < 0) first = static_cast<int>(i);
        // Only indices with a native line can be asked for a rectangle, and in cascade mode rows_
        // is longer than the lines. For A C B D turning into A B C D, first is 1 and last is 2.
        if (static_cast<int>(i) < GetCount()) last = static_cast<int>(i);
      }
      if (first >= 0 && last >= first) {
        RECT top{}, bottom{};
        GetItemRect(first, &top);
        GetItemRect(last, &bottom);
        dirty = RECT{std::min(top.left, bottom.left), top.top, std::max(top.right, bottom.right), bottom.bottom};
      }
      if (first >= 0) {
        // The window is told the new order while rows_ still holds the old one, which is replaced
        // after these calls.
        window_->OnReorderBegin(true);
        for (const auto& row : sorted) window_->OnReorderRow(row);
        window_->OnReorderEnd();
        // The pointer index refers to positions before the sort, so it has to be rebuilt.
        indexed_ = false;
      }
      rows_ = std::move(sorted);
    }
  }
  if (linesChanged) dirty = client;
  // The layout gets the named lines only when the quick check held; null stands for no such limit.
  // The pointer is cleared right after the call, so a later layout cannot pick up an outdated
  // list.
  impl_->relayoutLines = checked ? &recheckLines_ : nullptr;
  window_->RecalcLayout();
  impl_->relayoutLines = nullptr;
  dirty = RectIntersection(dirty, client);
  if (!RectIsEmpty(dirty)) InvalidateRect(&dirty, FALSE);
}

void ColumnedListBox::Draw(nbui::draw::Canvas& canvas) {
  const RECT clip = canvas.GetRect();
  auto view = canvas.GetView();
  view.FillRect(clip, GraphicsUnits::ToArgb(impl_->style.BC.value.value));
  const int unit = DpiPoints::ToPixels(1.0);
  const bool grid = impl_->gridlines;
  const int extent = GetHorizontalExtent();
  const COLORREF gridColour = window_->ResolveColor(0x100001D);
  // Native line rectangles know nothing of the horizontal scroll, so the rectangle is shifted by
  // it and widened to the full extent: at scroll position 40 the left edge is -40.
  const auto lineRect = [&](int i) {
    RECT r{};
    GetItemRect(i, &r);
    r.left -= impl_->hPosition;
    r.right = r.left + std::max<LONG>(extent, r.right - r.left);
    return r;
  };
  // The state is 0 for a plain line, 1 for a selected one and 2 for the newest row in cascade
  // mode. Colours are prepared before the background and the cells are painted, and the gridline
  // is cut from the bottom so that cells do not cover it.
  const auto drawLine = [&](int i, const Row& row, int state) {
    RECT r = lineRect(i);
    if (grid) r.bottom -= unit;
    const RECT lineClip = RectIntersection(r, clip);
    window_->PrepareRowColours(row, state);
    window_->FillCellBackground(row, canvas, r, lineClip);
    if (grid) {
      const RECT g{clip.left, r.bottom, clip.right, r.bottom + unit};
      view.FillRect(RectIntersection(g, clip), GraphicsUnits::ToArgb(gridColour));
    }
    window_->DrawRow(row, canvas, r, lineClip);
  };
  const int count = GetCount();
  if (cascade_) {
    const auto newest = impl_->newestRow.lock();
    const int lines = std::min(count, GetVisibleLineCount());
    for (int i = 0; i < lines; ++i) {
      const RECT r = lineRect(i);
      if (r.bottom <= clip.top) continue;
      // Lines are stacked downwards, so the first one below the clip ends the loop. Cascade mode
      // returns before the selection frames.
      if (r.top >= clip.bottom) break;
      const auto& row = GetRowAt(i);
      drawLine(i, row, row && row == newest ? 2 : 0);
    }
    return;
  }
  // Runs of selected lines get a dashed frame.
  const COLORREF tc = impl_->style.TC.value.value, bc = impl_->style.BC.value.value;
  const RECT first = count > 0 ? lineRect(0) : RECT{};
  int runTop = 0;
  bool inRun = false;
  // Draws dashes of one and a half times the thickness with gaps of the same length: thickness 2
  // gives 3 pixels on and 3 off. Each piece is clipped, because the box may reach beyond the
  // canvas.
  const auto frame = [&](int top, int bottom, COLORREF colour) {
    const int thickness = std::max(1, PointsToPixelsDirect(0.875));
    const int dash = std::max(1, thickness * 3 / 2);
    const RECT box{first.left + unit, top, first.right - unit, bottom};
    const auto c = GraphicsUnits::ToArgb(colour);
    for (LONG x = box.left; x < box.right; x += 2 * dash) {
      view.FillRect(RectIntersection(RECT{x, box.top, std::min<LONG>(x + dash, box.right), box.top + thickness}, clip), c);
      view.FillRect(RectIntersection(RECT{x, box.bottom - thickness, std::min<LONG>(x + dash, box.right), box.bottom}, clip), c);
    }
    for (LONG y = box.top; y < box.bottom; y += 2 * dash) {
      view.FillRect(RectIntersection(RECT{box.left, y, box.left + thickness, std::min<LONG>(y + dash, box.bottom)}, clip), c);
      view.FillRect(RectIntersection(RECT{box.right - thickness, y, box.right, std::min<LONG>(y + dash, box.bottom)}, clip), c);
    }
  };
  const int top = GetTopIndex();
  // A run that begins above the top line is tracked from line 0.
  for (int i = 0; i < top && i < count; ++i) {
    const bool sel = GetSel(i) > 0;
    if (sel && !inRun) runTop = lineRect(i).top;
    inRun = sel;
  }
  bool stopped = false;
  for (int i = top; i < count; ++i) {
    const RECT r = lineRect(i);
    const bool sel = GetSel(i) > 0;
    if (sel && !inRun) runTop = r.top;
    inRun = inRun ? sel : sel;
    if (r.top >= clip.bottom) {
      stopped = true;
      break;
    }
    // Native lines can outnumber rows_ until the next refresh; such a line is drawn with the empty
    // row.
    if (r.bottom > clip.top) drawLine(i, rows_.size() > static_cast<size_t>(i) ? rows_[i] : empty_, sel ? 1 : 0);
    const bool ends = sel && (i + 1 >= count || GetSel(i + 1) <= 0);
    if (ends) {
      frame(runTop, r.bottom - (grid ? unit : 0), InterpolateColor(0.5, tc, bc));
      inRun = false;
    }
  }
  // The loop stopped at the clip before reaching the end of this run, so its frame is drawn here
  // and its bottom is placed at the clip's lower edge.
  if (stopped && inRun) frame(runTop, clip.bottom + 1, tc);
}

void ColumnedListBox::Paint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  const RECT update = ps.rcPaint;
  if (!RectIsEmpty(update)) {
    ++impl_->listPaints;
    // Draw fills the whole rectangle first.
    nbui::draw::CanvasFilledFirst canvas(update);
    Draw(canvas);
    // These elements are drawn after Draw on the same canvas, so they lie over the rows.
    ForEachElement(canvas);
    if (dc)
      if (CDC* src = canvas.GetHdc())
        dc->BitBlt(update.left, update.top, update.right - update.left, update.bottom - update.top, src, 0, 0, SRCCOPY);
  }
  EndPaint(&ps);
}

void ColumnedListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  const auto& rects = impl_->columnRects;
  mis->itemWidth = rects.empty() ? 0 : static_cast<UINT>(rects.back().right);
  const auto& row = GetRowAt(static_cast<int>(mis->itemID));
  // A line without a row still needs a height and gets the plain line height.
  mis->itemHeight = static_cast<UINT>(row ? row->GetHeight(GetLineHeight()) : GetLineHeight());
}

int ColumnedListBox::ColumnAt(int x) const {
  if (!impl_->header || !impl_->header->GetSafeHwnd()) return -1;
  // Header items are laid out in unscrolled coordinates, so the scroll position is added: x = 20
  // at position 40 looks up 60. The header's one-pixel rule makes y = 0 work when it has no
  // height.
  return impl_->header->ItemAt(POINT{x + impl_->hPosition, 0});
}

// Horizontal edges come from the header and are not shifted by the scroll position; vertical edges
// come from the list line. The header must exist, which holds for callers that got their column
// from ColumnAt.
RECT ColumnedListBox::CellRect(int column, int line) const {
  RECT item{};
  GetItemRect(line, &item);
  RECT col{};
  impl_->header->GetItemRect(column, &col);
  return RECT{col.left, item.top, col.right, item.bottom};
}

void ColumnedListBox::OnMouse(UINT message, UINT flags, POINT point) {
  const bool left = flags & MK_LBUTTON, shift = flags & MK_SHIFT, control = flags & MK_CONTROL;
  const bool multi = window_->AllowsMultipleSelection();
  // The row is copied, not referenced, because the handlers below may change rows_ while it is
  // still in use.
  const Row row = GetRowFromPoint(point);
  switch (message) {
    case WM_MOUSEMOVE:
      // Moving with neither the left button nor Shift down ends the current range, so the next one
      // gets a new anchor.
      if (!left && !shift) impl_->anchor = -1;
      if (left && !control && multi && row && row->IsSelectable() && GetSelCount() > 0 && focusLine_ >= 0)
        window_->ExtendSelectionToRow(row, true);
      break;
    case WM_LBUTTONDOWN: {
      // The window's own press handling (group drags) sees the press in its coordinates.
      CPoint p(point.x, point.y);
      MapWindowPoints(window_, &p, 1);
      window_->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(p.x, p.y));
      if (multi && !control && row && row->IsSelectable()) {
        if (shift && GetSelCount() > 0 && focusLine_ >= 0)
          window_->ExtendSelectionToRow(row, true);
        else
          window_->SelectRow(row, true);
        // The anchor is taken once the press has been applied, and only if there is none, so
        // repeated Shift clicks keep extending from the same line.
        if (impl_->anchor < 0) impl_->anchor = focusLine_;
      }
      break;
    }
    case WM_LBUTTONUP: {
      if (!shift) impl_->anchor = -1;
      if (!row) break;
      window_->OnRowClicked(row, flags);
      if (row->IsSelectable()) {
        // With single selection the row is chosen on release. With multiple selection a plain
        // press has already chosen it, and only a Ctrl click is left to toggle here.
        if (!multi)
          window_->SelectRow(row, true);
        else if (control)
          window_->ToggleRowSelection(row, true);
      }
      const int column = ColumnAt(point.x);
      const auto& specs = impl_->style.COLS.value;
      const int spec = column >= 0 ? impl_->SpecIndexOfItem(column) : -1;
      // A click beyond the last column, or on an item with no matching spec, goes to the row as a
      // whole.
      if (spec >= 0 && spec < static_cast<int>(specs.size())) {
        const int line = IndexOfRow(row);
        const POINT content{point.x + impl_->hPosition, point.y + (impl_->headerShown ? impl_->headerHeight : 0)};
        row->OnCellClick(window_, column, specs[static_cast<size_t>(spec)], content, CellRect(column, line), flags);
      } else {
        row->OnClick();
      }
      break;
    }
    case WM_LBUTTONDBLCLK: {
      if (!row) break;
      const int column = ColumnAt(point.x);
      const auto& specs = impl_->style.COLS.value;
      const int spec = column >= 0 ? impl_->SpecIndexOfItem(column) : -1;
      SymbolRowMixin::ActingWindow acting(window_);
      if (spec >= 0 && spec < static_cast<int>(specs.size()))
        row->OnCellDoubleClick(window_, column, specs[static_cast<size_t>(spec)], point,
                               CellRect(column, IndexOfRow(row)));
      else
        row->OnDoubleClick();
      break;
    }
    case WM_RBUTTONUP:
      if (row && row->IsSelectable()) {
        const int line = IndexOfRow(row);
        // A right click on a selected line keeps the whole selection, so a menu can act on all of
        // it; on any other line it selects that row first.
        if (line >= 0 && GetSel(line) <= 0) window_->SelectRow(row, true);
      }
      break;
    default:
      break;
  }
}

LRESULT ColumnedListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      textColour_ = window_->ResolveColor(0x1000018);
      backgroundColour_ = window_->ResolveColor(0x1000002);
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFOCUS:
      // The list does not hold the focus itself but passes it on, so the window handles the keys.
      window_->SetFocus();
      return 0;
    // The rows keep the selection: the native box's own selection handling is skipped, but a
    // press still takes the focus as the box's own does (it goes on to the window, above), so
    // the keys typed after a click into the list come to the window.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != this) SetFocus();
      // Moving the focus runs other handlers, which may destroy this box; in that case the press
      // is dropped.
      if (!GetSafeHwnd()) return 0;
      [[fallthrough]];
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_RBUTTONUP:
      OnMouse(message, static_cast<UINT>(wParam), ctl::PointOf(lParam));
      // The window gets the release after OnMouse, so the selection is already up to date when it
      // reacts.
      if (message == WM_RBUTTONUP) {
        CPoint p = ctl::PointOf(lParam);
        MapWindowPoints(window_, &p, 1);
        window_->SendMessage(WM_RBUTTONUP, wParam, MAKELPARAM(p.x, p.y));
      }
      return 0;
    case WM_RBUTTONDOWN:
      return window_->SendMessage(message, wParam, lParam);
    default:
      break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

// The colours may be set before the window exists; a repaint is requested only once there is one.
void ColumnedListBox::SetFrameColors(COLORREF base, COLORREF light, COLORREF dark) {
  frameColors_ = {base, light, dark};
  if (GetSafeHwnd()) Invalidate(FALSE);
}

BOOL ColumnedListBox::PreTranslateMessage(MSG* msg) {
  // HandleMessage sees each message first and can consume it. The wheel then goes to the window,
  // and returning TRUE keeps the native box from scrolling as well.
  if (HandleMessage(*msg)) return TRUE;
  if (msg->message == WM_MOUSEWHEEL) {
    window_->SendMessage(WM_MOUSEWHEEL, msg->wParam, msg->lParam);
    return TRUE;
  }
  return CListBox::PreTranslateMessage(msg);
}

}  // namespace nbui::grid
