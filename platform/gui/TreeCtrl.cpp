/*
 * A tree control that stores, draws and scrolls its items itself. Items form a tree of owned nodes
 * under the hidden root_, and their addresses serve as the handles. Painting, mouse, keyboard and
 * scrolling all work on the flat list that VisibleRows builds from the expanded flags, with top_
 * as the index of the first row shown. Whatever changes the number of visible rows must therefore
 * bring top_ back into range, as Expand does through MaxTop. The list is rebuilt for each use, so
 * no row index may be kept across a change.
 */
#include "platform/gui/TreeCtrl.h"

#include <algorithm>
#include <functional>

#include "platform/gui/GdiQt.h"

namespace plat {

// root_ is never a row itself; it gives top-level items a parent, so sibling and last-child
// lookups need no special case.
CTreeCtrl::CTreeCtrl() { root_.expanded = true; }
CTreeCtrl::~CTreeCtrl() = default;

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysTreeView32", "", style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
  TreeItem* owner = parent == nullptr || parent == TVI_ROOT ? &root_ : parent;
  auto item = std::make_unique<TreeItem>();
  item->text = text ? text : "";
  item->parent = owner;
  // The raw pointer is the handle. It stays valid when the parent's list grows, because the list
  // moves the owning pointers and not the items.
  TreeItem* made = item.get();
  if (after == TVI_FIRST) {
    owner->children.insert(owner->children.begin(), std::move(item));
  } else {
    auto at = owner->children.end();
    if (after != TVI_LAST)
      at = std::find_if(owner->children.begin(), owner->children.end(), [after](const auto& c) { return c.get() == after; });
    // An `after` that is not a child of this parent is not found, and the item goes to the end as
    // with TVI_LAST.
    owner->children.insert(at == owner->children.end() ? at : at + 1, std::move(item));
  }
  // Counts items at every depth, visible or not.
  ++count_;
  if (GetSafeHwnd()) Invalidate(FALSE);
  return made;
}

UINT CTreeCtrl::GetCount() const { return static_cast<UINT>(count_); }

HTREEITEM CTreeCtrl::GetRootItem() const { return root_.children.empty() ? nullptr : root_.children.front().get(); }

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
  const TreeItem* of = item == nullptr || item == TVI_ROOT ? &root_ : item;
  return of->children.empty() ? nullptr : of->children.front().get();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  if (!item || !item->parent) return nullptr;
  auto& siblings = item->parent->children;
  auto it = std::find_if(siblings.begin(), siblings.end(), [item](const auto& c) { return c.get() == item; });
  return it == siblings.end() || it + 1 == siblings.end() ? nullptr : (it + 1)->get();
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const { return item ? item->text : std::string(); }

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
  if (!item || item == TVI_ROOT) return FALSE;
  const bool was = item->expanded;
  if (code == TVE_EXPAND) item->expanded = true;
  else if (code == TVE_COLLAPSE) item->expanded = false;
  else if (code == TVE_TOGGLE) item->expanded = !item->expanded;
  // A collapse can leave top_ past the end: with 30 rows, 10 fitting and top_ 20, a collapse to 12
  // rows brings it to 2. The descendants keep their own expanded flags, and the selection stays
  // even when its row is hidden.
  if (was != item->expanded && GetSafeHwnd()) {
    top_ = std::clamp(top_, 0, MaxTop(VisibleRows().size()));
    Invalidate(FALSE);
  }
  return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
  selected_ = item;
  // The ancestors are opened before scrolling, since ScrollToShow finds only visible rows.
  for (TreeItem* p = item ? item->parent : nullptr; p && p != &root_; p = p->parent) p->expanded = true;
  if (item) ScrollToShow(item);
  if (GetSafeHwnd()) Invalidate(FALSE);
  return TRUE;
}

COLORREF CTreeCtrl::SetBkColor(COLORREF colour) {
  const COLORREF was = back_;
  back_ = colour;
  if (GetSafeHwnd()) Invalidate(FALSE);
  return was;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF colour) {
  const COLORREF was = text_;
  text_ = colour;
  if (GetSafeHwnd()) Invalidate(FALSE);
  return was;
}

// At least 1, because the height is used as a divisor.
int CTreeCtrl::RowHeight() const { return std::max<LONG>(1, plat::FontMetrics(*DrawFont()).tmHeight + 2); }
int CTreeCtrl::Indent() const { return std::max(12, RowHeight()); }

// Lists parents before their children, in display order, with depth 0 for top-level items;
// children of collapsed items are left out.
std::vector<CTreeCtrl::Row> CTreeCtrl::VisibleRows() const {
  std::vector<Row> rows;
  std::function<void(const TreeItem&, int)> walk = [&](const TreeItem& of, int depth) {
    for (const auto& c : of.children) {
      rows.push_back(Row{c.get(), depth});
      if (c->expanded) walk(*c, depth + 1);
    }
  };
  walk(root_, 0);
  return rows;
}

int CTreeCtrl::MaxTop(size_t rows) const {
  CRect client;
  GetClientRect(&client);
  // Only whole rows count: a client height of 205 with rows of 20 fits 10, so 30 rows give a last
  // top_ of 20. A window lower than one row still counts as fitting one.
  const int fit = std::max(1, static_cast<int>(client.Height() / RowHeight()));
  return std::max(0, static_cast<int>(rows) - fit);
}

void CTreeCtrl::ScrollToShow(TreeItem* item) {
  if (!GetSafeHwnd()) return;
  const std::vector<Row> rows = VisibleRows();
  auto it = std::find_if(rows.begin(), rows.end(), [item](const Row& r) { return r.item == item; });
  if (it == rows.end()) return;
  const int index = static_cast<int>(it - rows.begin());
  CRect client;
  GetClientRect(&client);
  const int fit = std::max(1, static_cast<int>(client.Height() / RowHeight()));
  // Scrolls by the least that shows the row: with top_ 0 and 10 rows fitting, index 12 sets top_
  // to 3, so rows 3 to 12 show.
  if (index < top_) top_ = index;
  else if (index >= top_ + fit) top_ = index - fit + 1;
}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only add flicker.
      return 1;
    case WM_LBUTTONDOWN:
      OnButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), false);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), true);
      return 0;
    case WM_MOUSEWHEEL: {
      // Fine wheels send small deltas, so the rest is carried over: 50 scrolls one row and keeps
      // 10. Division and remainder both round toward zero, so scrolling the other way works alike.
      wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int lines = wheelRemainder_ / 40;  // three rows per notch of 120
      wheelRemainder_ %= 40;
      if (lines) {
        top_ = std::clamp(top_ - lines, 0, MaxTop(VisibleRows().size()));
        Invalidate(FALSE);
      }
      return 0;
    }
    case WM_KEYDOWN:
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate(FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Asks a dialog to leave the arrow keys to the tree instead of moving the focus with them.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return CControlWnd::DefWindowProc(message, wParam, lParam);
  }
}

void CTreeCtrl::OnButtonDown(CPoint pt, bool dbl) {
  if (GetFocus() != this) SetFocus();
  const std::vector<Row> rows = VisibleRows();
  const int index = top_ + static_cast<int>(pt.y / RowHeight());
  // The check on pt.y is needed because a small negative value divides to 0 and would hit the top
  // row.
  if (pt.y < 0 || index >= static_cast<int>(rows.size())) return;
  const Row& row = rows[static_cast<size_t>(index)];
  // Must match the same sum in Paint, or clicks miss the drawn buttons. With lines at the root and
  // an indent of 20, a top-level button takes x 0 to 19; without them the top level has no button
  // column.
  const int levels = row.depth + ((GetStyle() & TVS_LINESATROOT) ? 1 : 0);
  const int buttonRight = levels * Indent();
  // A double click toggles a parent anywhere on its row, a single click just in the button column;
  // neither changes the selection. Rows without children are selected instead.
  if (!row.item->children.empty() && (dbl || (pt.x < buttonRight && pt.x >= buttonRight - Indent()))) {
    Expand(row.item, TVE_TOGGLE);
    return;
  }
  SelectItem(row.item);
}

void CTreeCtrl::OnKey(UINT vk) {
  const std::vector<Row> rows = VisibleRows();
  if (rows.empty()) return;
  auto it = std::find_if(rows.begin(), rows.end(), [this](const Row& r) { return r.item == selected_; });
  // Without a visible selection the index is -1, so both Up and Down land on row 0.
  int index = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
  const int last = static_cast<int>(rows.size()) - 1;
  switch (vk) {
    case VK_UP: index = std::max(0, index - 1); break;
    case VK_DOWN: index = std::min(last, index + 1); break;
    case VK_HOME: index = 0; break;
    case VK_END: index = last; break;
    case VK_RIGHT:
      if (selected_ && !selected_->children.empty()) Expand(selected_, TVE_EXPAND);
      return;
    case VK_LEFT:
      // The first Left closes an open item, the next one moves to its parent; top-level items stay
      // selected because root_ can't be.
      if (selected_ && selected_->expanded) Expand(selected_, TVE_COLLAPSE);
      else if (selected_ && selected_->parent != &root_) SelectItem(selected_->parent);
      return;
    default: return;
  }
  SelectItem(rows[static_cast<size_t>(index)].item);
}

void CTreeCtrl::Paint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // CLR_INVALID means no colour was set; the system colour is then looked up at each painting, so
  // a changed scheme shows.
  const COLORREF back = back_ == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : back_;
  const COLORREF fore = text_ == CLR_INVALID ? GetSysColor(COLOR_WINDOWTEXT) : text_;
  dc.FillSolidRect(&client, back);
  dc.SelectObject(DrawFont());
  dc.SetBkMode(TRANSPARENT);
  CPen line(PS_SOLID, 1, RGB(128, 128, 128));
  CPen* oldPen = dc.SelectObject(&line);
  const std::vector<Row> rows = VisibleRows();
  const int h = RowHeight(), indent = Indent();
  const bool atRoot = (GetStyle() & TVS_LINESATROOT) != 0;
  const bool lines = (GetStyle() & TVS_HASLINES) != 0, buttons = (GetStyle() & TVS_HASBUTTONS) != 0;
  for (size_t i = static_cast<size_t>(top_); i < rows.size(); ++i) {
    const int y = static_cast<int>(i - static_cast<size_t>(top_)) * h;
    // Tests the row's top edge, so a row cut by the bottom edge is still drawn.
    if (y >= client.bottom) break;
    const Row& row = rows[i];
    const int levels = row.depth + (atRoot ? 1 : 0);
    const int midY = y + h / 2;
    if (lines && levels > 0) {
      // The middle of the item's own column: at an indent of 20, two levels give x = 30.
      const int cx = levels * indent - indent / 2;
      const bool lastChild = row.item->parent->children.back().get() == row.item;
      dc.MoveTo(cx, y);
      // For a last child the vertical line ends at the middle, forming a corner; otherwise it runs
      // on to the next sibling.
      dc.LineTo(cx, lastChild ? midY : y + h);
      dc.MoveTo(cx, midY);
      dc.LineTo(levels * indent, midY);
      // The lines of the ancestors that have siblings below.
      int level = levels - 1;
      for (const TreeItem* a = row.item->parent; a && a != &root_ && level > 0; a = a->parent, --level) {
        // An ancestor that is a last child has no line to continue; the loop still steps one level
        // left along with it.
        if (a->parent->children.back().get() == a) continue;
        const int ax = level * indent - indent / 2;
        dc.MoveTo(ax, y);
        dc.LineTo(ax, y + h);
      }
    }
    if (buttons && levels > 0 && !row.item->children.empty()) {
      const int cx = levels * indent - indent / 2, half = 4;
      CRect box(cx - half, midY - half, cx + half + 1, midY + half + 1);
      dc.FillSolidRect(&box, back);
      dc.Rectangle(box.left, box.top, box.right, box.bottom);
      const CRect inner(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
      // Rectangle fills its inside with the selected brush, so the tree's background is put back
      // within the border.
      dc.FillSolidRect(&inner, back);
      dc.MoveTo(cx - 2, midY);
      // LineTo leaves out its end point: the stroke covers cx - 2 to cx + 2, five pixels centred
      // in the box.
      dc.LineTo(cx + 3, midY);
      // The second stroke turns the minus into a plus on collapsed items.
      if (!row.item->expanded) {
        dc.MoveTo(cx, midY - 2);
        dc.LineTo(cx, midY + 3);
      }
    }
    CRect tr(levels * indent + 3, y, client.right, y + h);
    const CSize size = dc.GetTextExtent(std::string_view(row.item->text));
    if (row.item == selected_) {
      const CRect mark(tr.left - 1, y, tr.left + size.cx + 2, y + h);
      dc.FillSolidRect(&mark, GetSysColor(COLOR_HIGHLIGHT));
      dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      dc.SetTextColor(fore);
    }
    dc.DrawText(row.item->text.c_str(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // The pen is destroyed before the device context, being declared after it, so it must be
  // deselected first.
  dc.SelectObject(oldPen);
}

}  // namespace plat
