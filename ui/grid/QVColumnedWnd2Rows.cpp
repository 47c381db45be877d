// The grid window's rows: recording changes from the sources, the deferred update pass,
// filters, the selection queue and the sort order.
#include <algorithm>
#include <cstdlib>

#include "platform/gui/DC.h"
#include "platform/gui/InvalidationGathering.h"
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
  ++grid_->removals;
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
  ++g.removals;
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

void QVColumnedWnd2::RemoveAllRows() {
  auto& g = *grid_;
  g.removedRows.insert(g.allRows.begin(), g.allRows.end());
  for (const auto& row : g.changedRows) g.removedRows.insert(row);
  ++g.removals;
  g.RecycleNodes(g.changedRows);
  g.ScheduleUpdate();
}

bool QVColumnedWnd2::HoldsRow(const Row& row) const {
  const auto& g = *grid_;
  return row && !g.removedRows.count(row) && (g.allRows.count(row) || g.changedRows.count(row));
}

uint64_t QVColumnedWnd2::RemovalCount() const { return grid_->removals; }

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
  // An owner's handler may run a pass inside this one: the outer pass gathers for both.
  const bool gathers = box && !gatheringLines;
  SeenLines seen;
  if (gathers) {
    seen = SeeLines(*box);
    gatheringLines = true;
    plat::GatherInvalidations(*box);
  }
  std::vector<const RowData*> passChanged;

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
  if (gathers) {
    passChanged.reserve(taken.size());
    for (const auto& row : taken) passChanged.push_back(row.get());
  }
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
  if (gathers) {
    gatheringLines = false;
    const std::vector<RECT> asked = plat::EndGatheringInvalidations(*box);
    RepaintSeenChanges(*box, seen, asked, passChanged);
  }
  if (box) PaintPassNow(*box);
}

QVColumnedWnd2Impl::SeenLines QVColumnedWnd2Impl::SeeLines(ColumnedListBox& box) const {
  SeenLines s;
  s.top = box.GetTopIndex();
  s.lineHeight = std::max(1, box.GetLineHeight());
  s.hPosition = hPosition;
  box.GetClientRect(&s.client);
  s.columns = columnRects;
  s.plain = !box.IsCascade() && !owner.HasVariableRowHeights() && box.Elements().empty();
  if (!s.plain) return s;
  const int lines = (s.client.bottom - s.client.top + s.lineHeight - 1) / s.lineHeight;
  const int count = box.GetCount();
  s.rows.reserve(static_cast<size_t>(std::max(0, lines)));
  for (int j = 0; j < lines; ++j) {
    const int i = s.top + j;
    s.rows.push_back(i < count ? box.GetRowAt(i).get() : nullptr);
    s.selected.push_back(i < count && box.GetSel(i) > 0);
    // A row may be taller than a line whatever the window's kind says.
    if (i < count && box.HeightOf(i) != s.lineHeight) s.plain = false;
  }
  return s;
}

void QVColumnedWnd2Impl::RepaintSeenChanges(ColumnedListBox& box, const SeenLines& before, const std::vector<RECT>& asked,
                                            std::vector<const RowData*>& changed) {
  if (asked.empty()) return;
  const auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  RECT client{};
  box.GetClientRect(&client);
  const auto whole = [&](const RECT& r) {
    return r.left <= client.left && r.top <= client.top && r.right >= client.right && r.bottom >= client.bottom;
  };
  // Rows changed in place: their cells' own rectangles, as they were asked.
  if (std::none_of(asked.begin(), asked.end(), whole)) {
    for (const RECT& r : asked) box.InvalidateRect(&r, FALSE);
    return;
  }
  const SeenLines after = SeeLines(box);
  const size_t n = after.rows.size();
  const auto sameColumns = [&] {
    if (before.columns.size() != after.columns.size()) return false;
    for (size_t i = 0; i < before.columns.size(); ++i)
      if (!same(before.columns[i], after.columns[i])) return false;
    return true;
  };
  bool fits = before.plain && after.plain && n > 0 && before.rows.size() == n && before.lineHeight == after.lineHeight &&
              before.hPosition == after.hPosition && same(before.client, after.client) && sameColumns();
  // The line j shows what the line j - shift showed.
  int shift = 0;
  size_t kept = 0;
  if (fits) {
    for (const int s : {0, 1, -1}) {
      size_t matched = 0;
      for (size_t j = 0; j < n; ++j) {
        const long k = static_cast<long>(j) - s;
        // Blank lines below the last row count too: a short list keeps them.
        if (k >= 0 && k < static_cast<long>(n) && after.rows[j] == before.rows[static_cast<size_t>(k)]) ++matched;
      }
      if (matched > kept) {
        kept = matched;
        shift = s;
      }
    }
    // Mostly new lines: the whole list is repainted anyway.
    fits = kept * 2 >= n;
  }
  if (!fits) {
    box.InvalidateRect(nullptr, FALSE);
    return;
  }
  std::sort(changed.begin(), changed.end());
  std::vector<bool> repaint(n, false);
  for (size_t j = 0; j < n; ++j) {
    const long k = static_cast<long>(j) - shift;
    const bool inside = k >= 0 && k < static_cast<long>(n);
    const bool moved = inside && after.rows[j] == before.rows[static_cast<size_t>(k)] &&
                       after.selected[j] == before.selected[static_cast<size_t>(k)];
    if (!moved) {
      // A selected run's frame spans its lines: the neighbours are drawn again with it.
      repaint[j] = true;
      if (j > 0) repaint[j - 1] = true;
      if (j + 1 < n) repaint[j + 1] = true;
    } else if (after.rows[j] && std::binary_search(changed.begin(), changed.end(), after.rows[j])) {
      repaint[j] = true;
    }
  }
  const RECT& c = after.client;
  if (shift != 0) plat::ScrollWindow(box.GetSafeHwnd(), 0, shift * after.lineHeight, &c, &c);
  for (size_t j = 0; j < n; ++j) {
    if (!repaint[j]) continue;
    size_t end = j;
    while (end + 1 < n && repaint[end + 1]) ++end;
    const RECT lines{c.left, c.top + static_cast<LONG>(j) * after.lineHeight, c.right,
                     std::min<LONG>(c.bottom, c.top + static_cast<LONG>(end + 1) * after.lineHeight)};
    box.InvalidateRect(&lines, FALSE);
    j = end;
  }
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
