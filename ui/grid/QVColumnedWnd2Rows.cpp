// The grid window's rows: recording changes from the sources, the deferred update pass,
// filters, the selection queue and the sort order.
#include <algorithm>
#include <cstdlib>

#include "ui/controls/NBScrollBar.h"
#include "ui/grid/LayoutColumnedWnd2.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

namespace nbui::grid {

using plat::CRect;
using plat::RECT;
QVColumnedWnd2::QVColumnedWnd2(const nbui::frame::WindowContext& context) : nbui::frame::QVBaseWnd2(context), grid_(std::make_unique<QVColumnedWnd2Impl>(*this)) {}

std::string QVColumnedWnd2::GetName() const {
  return const_cast<QVColumnedWnd2*>(this)->GetWindowName();
}

void QVColumnedWnd2::AddRow(const Row& row) {
  if (!row) return;
  auto& g = *grid_;
  row->sequence = g.nextSequence++;
  g.MarkChanged(row);
  g.removedRows.erase(row);
  if (!g.allRows.count(row)) g.lastAdded = row;
  g.ScheduleUpdate();
}

void QVColumnedWnd2::RemoveRow(const Row& row) {
  if (!row) return;
  grid_->removedRows.insert(row);
  grid_->ScheduleUpdate();
}

void QVColumnedWnd2::UpdateRow(const Row& row) {
  if (!row) return;
  grid_->MarkChanged(row);
  grid_->ScheduleUpdate();
}

void QVColumnedWnd2::ReplaceRows(const std::vector<Row>& rows) {
  auto& g = *grid_;
  g.removedRows = g.allRows;
  g.RecycleNodes(g.changedRows);
  g.nextSequence = 1;
  for (const auto& row : rows) {
    if (!row) continue;
    row->sequence = g.nextSequence++;
    g.MarkChanged(row);
    g.removedRows.erase(row);
    if (!g.allRows.count(row)) g.lastAdded = row;
  }
  g.ScheduleUpdate();
}

void QVColumnedWnd2::ClearRows() {
  auto& g = *grid_;
  g.nextSequence = 1;
  g.removedRows = g.allRows;
  g.RecycleNodes(g.changedRows);
  g.RunUpdate();
}

void QVColumnedWnd2::RemoveAllRows() {
  auto& g = *grid_;
  g.removedRows.insert(g.allRows.begin(), g.allRows.end());
  for (const auto& row : g.changedRows) g.removedRows.insert(row);
  g.RecycleNodes(g.changedRows);
  g.ScheduleUpdate();
}

bool QVColumnedWnd2::HoldsRow(const Row& row) const {
  const auto& g = *grid_;
  return row && !g.removedRows.count(row) && (g.allRows.count(row) || g.changedRows.count(row));
}

void QVColumnedWnd2::MarkAllRowsChanged() {
  auto& g = *grid_;
  g.changedRows.insert(g.allRows.begin(), g.allRows.end());
  g.ScheduleUpdate();
}

void QVColumnedWnd2::AddRowFilter(const std::shared_ptr<RowFilter>& filter) {
  if (filter) grid_->filters.insert(filter);
  MarkAllRowsChanged();
}

void QVColumnedWnd2::RemoveRowFilter(const std::shared_ptr<RowFilter>& filter) {
  grid_->filters.erase(filter);
  MarkAllRowsChanged();
}

void QVColumnedWnd2::SetFilterDefault(bool show) {
  grid_->defaultVerdict = show;
  MarkAllRowsChanged();
}

void QVColumnedWnd2::OnFrameActivate(bool active) {
  auto& g = *grid_;
  g.active = active;
  if (g.list && g.list->GetSafeHwnd())
    for (int line : g.list->GetSelectedIndices())
      if (const auto& row = g.list->GetRowAt(line)) g.MarkChanged(row);
  g.ScheduleUpdate();
}

void QVColumnedWnd2::QueueSelectRow(const Row& row) {
  auto& g = *grid_;
  g.selectionQueue.push_back(row);
  g.selectionTask->ScheduleAfter(kSelectionDelay);
}

void QVColumnedWnd2::SetKeepScrollPosition(bool keep) { grid_->keepScrollPosition = keep; }

int QVColumnedWnd2::CompareRows(const Row& a, const Row& b) {
  const auto direct = [this](const Row& x, const Row& y) {
    if (!x) return y ? -1 : 0;
    if (!y) return 1;
    return x->CompareBy(*y, grid_->SortColumns());
  };
  const Row pa = a ? a->GetParent() : Row();
  const Row pb = b ? b->GetParent() : Row();
  if (pa == pb) return direct(a, b);
  if (!pa) return pb == a ? -1 : direct(a, pb);
  if (!pb) return pa == b ? 1 : direct(pa, b);
  return direct(pa, pb);
}

// Implementation object: the pass and its helpers.

void QVColumnedWnd2Impl::MarkChanged(const Row& row) {
  if (spareNodes.empty()) {
    changedRows.insert(row);
    return;
  }
  RowSet::node_type node = std::move(spareNodes.back());
  spareNodes.pop_back();
  node.value() = row;
  auto placed = changedRows.insert(std::move(node));
  if (!placed.inserted) {
    placed.node.value() = nullptr;
    spareNodes.push_back(std::move(placed.node));
  }
}

void QVColumnedWnd2Impl::RecycleNodes(RowSet& set) {
  while (!set.empty()) {
    RowSet::node_type node = set.extract(set.begin());
    node.value() = nullptr;
    spareNodes.push_back(std::move(node));
  }
}

void QVColumnedWnd2Impl::ScheduleUpdate() {
  if (owner.IsSettingsActive()) updateTask->Schedule();
}

bool QVColumnedWnd2Impl::PassesFilters(const Row& row) const {
  FilterVoteTally tally;
  for (const auto& filter : filters) tally.Add(filter->Vote(row));
  return tally.Admits(defaultVerdict);
}

void QVColumnedWnd2Impl::RunUpdate() {
  if (removedRows.empty() && changedRows.empty()) return;
  ColumnedListBox* box = list && list->GetSafeHwnd() ? list.get() : nullptr;
  const int count0 = box ? box->GetCount() : 0;
  const int top0 = box ? box->GetTopIndex() : 0;
  bool changed = false;

  while (!removedRows.empty()) {
    RowSet removed;
    removed.swap(removedRows);
    if (box) box->RemoveRows(removed);
    for (const auto& row : removed) {
      changedRows.erase(row);
      filteredRows.erase(row);
      shownRows.erase(row);
      if (allRows.erase(row)) {
        owner.OnRowHidden(row);
        owner.OnRowRemoved(row);
      }
      changed = true;
    }
  }

  // The kept set when no other pass holds it (an owner's handler may run a pass of its own).
  RowSet local;
  const bool keep = !passTaking;
  RowSet& taken = keep ? takenRows : local;
  passTaking = passTaking || keep;
  taken.swap(changedRows);
  bool newVisible = false;
  for (const auto& row : taken) {
    const bool isNew = allRows.insert(row).second;
    if (isNew) owner.OnRowAdded(row);
    const bool passes = PassesFilters(row);
    bool stateChanged = false;
    if (passes) {
      if (shownRows.insert(row).second) {
        if (box) box->AddRow(row);
        stateChanged = true;
      }
      filteredRows.erase(row);
    } else {
      if (shownRows.erase(row) && box) box->RemoveRow(row);
      if (filteredRows.insert(row).second) stateChanged = true;
    }
    if (isNew || stateChanged) {
      if (passes)
        owner.OnRowShown(row);
      else
        owner.OnRowHidden(row);
      changed = true;
    }
    if (isNew && passes) newVisible = true;
  }
  owner.OnRowsUpdated(taken);
  RecycleNodes(taken);
  if (keep) passTaking = false;

  if (box) box->SortAndRefresh();
  int top = top0;
  if (box && (box->GetCount() != count0 || changed)) top = box->GetTopIndex();

  if (box) {
    const auto selected = box->GetSelectedIndices();
    const int focus = selected.empty() ? -1 : box->FocusLine();
    const Row focusRow = focus >= 0 ? box->GetRowAt(focus) : Row();
    if (auto pending = pendingSelection.lock()) {
      owner.SelectRow(pending, false);
    } else if (focusRow) {
      if (box->IndexOfRow(focusRow) != focus) {
        Row next = box->GetRowAt(focus);
        if (!next) next = box->GetRowAt(focus == 0 ? 1 : focus - 1);
        if (next && next != focusRow) owner.SelectRow(next, false);
      }
      EnsureVisible(keepScrollPosition ? top0 : top, true);
    } else if (auto added = lastAdded.lock(); added && box->IndexOfRow(added) >= 0) {
      EnsureVisible(keepScrollPosition ? top0 : box->IndexOfRow(added), false);
    } else {
      EnsureVisible(keepScrollPosition ? top0 : top, true);
    }
  }
  pendingSelection.reset();
  if (auto added = lastAdded.lock()) newestRow = added;
  lastAdded.reset();
  owner.OnSelChange();

  ScheduleMargins();  // after the automatic scroll below
  if (newVisible && box) {
    RefreshSortColumns();
    const auto& sorts = sortColumns;
    if (!sorts.empty()) {
      const int n = box->GetCount();
      int target = sorts.front().sort == 0 ? std::max(0, n - 1) : 0;
      if (keepScrollPosition) target = top0;
      box->SetTopIndex(target);
      box->Invalidate(FALSE);
      vPosition = target;
      SetVerticalThumb(target);
    }
  }
  if (box) PaintPassNow(*box);
}

void QVColumnedWnd2Impl::PaintPassNow(ColumnedListBox& box) {
  const auto now = std::chrono::steady_clock::now();
  // The clock's zero is the machine's start: a window that never painted paints now.
  if (promptPaintAt != std::chrono::steady_clock::time_point{} && now - promptPaintAt < promptPaintGap) return;
  promptPaintAt = now;
  box.PaintPendingNow();
}

void QVColumnedWnd2Impl::SetVerticalThumb(int position) {
  if (!vScroll || !vScroll->GetSafeHwnd()) return;
  vScroll->SetScrollPos(ownVerticalPosition ? owner.GetVScrollPos() : position);
}

void QVColumnedWnd2Impl::ScheduleMargins() {
  if (leftMargin) leftMargin->ScheduleUpdate();
  if (rightMargin) rightMargin->ScheduleUpdate();
}

void QVColumnedWnd2Impl::UpdateMargins() {
  if (leftMargin) leftMargin->Update();
  if (rightMargin) rightMargin->Update();
}

bool QVColumnedWnd2::IsRowShown(const Row& row) { return grid_->shownRows.count(row) != 0; }

bool QVColumnedWnd2::IsRowSelected(const Row& row) {
  if (!row || !grid_->PassesFilters(row)) return false;
  const int line = GetRowLine(row);
  return line >= 0 && grid_->list->GetSel(line) > 0;
}

std::pair<int, QVColumnedWnd2::Row> QVColumnedWnd2::GetFocusedRow() {
  auto* box = grid_->list.get();
  if (!box || !box->GetSafeHwnd() || box->GetSelCount() <= 0 || box->FocusLine() < 0) return {-1, Row()};
  return {box->FocusLine(), box->GetRowAt(box->FocusLine())};
}

std::vector<std::pair<int, QVColumnedWnd2::Row>> QVColumnedWnd2::GetSelectedRows() {
  std::vector<std::pair<int, Row>> rows;
  auto* box = grid_->list.get();
  if (!box || !box->GetSafeHwnd()) return rows;
  for (int line : box->GetSelectedIndices()) rows.emplace_back(line, box->GetRowAt(line));
  return rows;
}

std::vector<std::pair<int, QVColumnedWnd2::Row>> QVColumnedWnd2::GetShownRows() {
  std::vector<std::pair<int, Row>> rows;
  auto* box = grid_->list.get();
  if (!box || !box->GetSafeHwnd()) return rows;
  for (int line = 0; line < box->GetCount(); ++line)
    if (const auto& row = box->GetRowAt(line); row && grid_->shownRows.count(row)) rows.emplace_back(line, row);
  return rows;
}

RECT QVColumnedWnd2::GetColumnsExtent() {
  auto& g = *grid_;
  RECT extent{};
  if (!g.list || !g.list->GetSafeHwnd() || !g.header || !g.header->GetSafeHwnd()) return extent;
  const int items = g.header->GetItemCount();
  RECT last{};
  if (items > 0) g.header->GetItemRect(items - 1, &last);
  extent.right = items > 0 ? last.right : 0;
  const int line = g.list->GetLineHeight();
  int height = 0;
  if (HasVariableRowHeights()) {
    for (int i = 0; i < g.list->GetCount(); ++i) {
      const auto& row = g.list->GetRowAt(i);
      height += row ? row->GetHeight(line) : line;
    }
  } else {
    height = g.list->GetCount() * line;
  }
  extent.bottom = height + (g.headerShown ? g.headerHeight : 0);
  return extent;
}

std::vector<std::pair<int, QVColumnedWnd2::Row>> QVColumnedWnd2::GetVisibleMarginRows() {
  std::vector<std::pair<int, Row>> rows;
  auto& g = *grid_;
  if (!g.list || !g.list->GetSafeHwnd()) return rows;
  auto& box = *g.list;
  CRect client;
  box.GetClientRect(&client);
  const int top = box.GetTopIndex();
  const int end = std::min(box.GetCount(), top + box.GetVisibleLineCount() + 1);
  for (int line = top; line < end; ++line) {
    RECT r{};
    box.GetItemRect(line, &r);
    if (r.top >= client.bottom || r.bottom <= client.top) continue;
    const auto& row = box.GetRowAt(line);
    if (row && g.shownRows.count(row)) rows.emplace_back(line, row);
  }
  return rows;
}

void QVColumnedWnd2Impl::RunSelectionQueue() {
  for (auto it = selectionQueue.rbegin(); it != selectionQueue.rend(); ++it) {
    if (*it && PassesFilters(*it)) {
      owner.SelectRow(*it, false);
      break;
    }
  }
  selectionQueue.clear();
}

void QVColumnedWnd2Impl::RefreshSortColumns() {
  sortColumns.clear();
  if (style.SCV.value == 3) return;  // cascade mode does not sort
  for (const auto& spec : style.COLS.value)
    if (spec.sort != 1) sortColumns.push_back(spec);
}

int QVColumnedWnd2Impl::SpecIndexOfItem(int item) const {
  const int n = static_cast<int>(style.COLS.value.size());
  return columnsReversed ? n - 1 - item : item;
}

}  // namespace nbui::grid
