/*
 * Keeps a window's columns in two lists: columns_ holds the shown ones in display order, hidden_
 * those whose width range excludes the present client width. WM_CREATE fills columns_ from the
 * layout and WM_SIZE derives the line area, so hit testing and painting depend on both having run.
 * Dragging, menu commands and the settings text all reorder through MoveColumn, which keeps the
 * column rectangles and idToPosition_ in step with columns_. Code that changes columns_ another
 * way has to renew both itself, because ColumnAt reads the rectangles and ApplySettingsText reads
 * the map. Rows, the current line and the scroll position come from virtual methods that derived
 * windows override.
 */
#include "ui/grid/QVColumnedWnd.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/CommonControls.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Screens.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/LayoutKinds.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::JoinColumnMoveSet;
using nbui::frame::Layout;
using nbui::frame::LayoutChildStyle;
using nbui::frame::LayoutParentCWnd;
using nbui::frame::LayoutTrace;
using nbui::frame::LeaveColumnMoveSet;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVWnd;

using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::GetSystemMetrics;
using plat::InvalidateRect;
using plat::MF_GRAYED;
using plat::MF_POPUP;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SBS_VERT;
using plat::TRACKMOUSEEVENT;
using plat::TrackMouseEvent;
using nbui::controls::GetFont;
using nbui::controls::NBScrollBar;
using nbui::controls::QVResources;

namespace nbui::grid {

namespace {

// Edges are half-open, so rectangles that merely touch do not intersect, and an empty rectangle
// intersects nothing: the strict comparison fails when left equals right.
bool Intersects(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool ParseId(const std::string& field, int& out) {
  // Nine characters at most, sign included, keep the number inside an int: 999999999 still fits.
  if (field.empty() || field.size() > 9) return false;
  // A lone "-" is refused by the next line, while "-5" parses to -5 and is left to the caller to
  // reject.
  size_t i = field[0] == '-' ? 1 : 0;
  if (i == field.size()) return false;
  for (size_t k = i; k < field.size(); ++k)
    if (field[k] < '0' || field[k] > '9') return false;
  // Written only on success; after a refusal out still holds what the caller put there.
  out = std::atoi(field.c_str());
  return true;
}

}  // namespace

QVColumnedWnd::QVColumnedWnd(const nbui::frame::WindowContext& context) : nbui::frame::QVBaseWnd(context) {}

// By now the derived parts are gone, so virtual calls made while the window is destroyed reach
// this class's versions.
QVColumnedWnd::~QVColumnedWnd() {
  LeaveColumnMoveSet(this);
  if (GetSafeHwnd()) DestroyWindow();
}

bool QVColumnedWnd::Create(std::shared_ptr<Layout> layout) {
  if (!layout) return false;
  // The cast is unchecked: the caller must pass a LayoutTrace. It comes before the fonts because
  // LineHeight and HeaderHeight read layout_.
  layout_ = std::static_pointer_cast<LayoutTrace>(layout);
  // The line font is three pixels smaller than the line but at least 8: a line height of 14 gives
  // 11, one of 10 gives 8.
  const std::string lineFace = layout_->fontFace.empty() ? std::string("Arial") : layout_->fontFace;
  lineFont_ = QVResources::TextFontOf(GetFont(lineFace, std::max(8, LineHeight() - 3), false, false, false));
  // The header font size is capped at the header height less 4 and is at least 8. With a header
  // height of 18, a size of 20 becomes 14 and a size of 6 becomes 8.
  headerFont_ = QVResources::TextFontOf(
      GetFont(layout_->font2Face.empty() ? std::string("Arial") : layout_->font2Face,
              std::max(8, std::min<int>(layout_->font2Size, std::max(8, HeaderHeight() - 4))), false, false, false));
  // A provisional area with no width; ComputeLineArea replaces it when the first size arrives.
  lineArea_ = RECT{0, HeaderHeight() + layout_->length3, 0, 0};
  JoinColumnMoveSet(this, Context());
  // WM_CREATE is handled inside this call and reads layout_, so the layout has to be stored before
  // it.
  return CWnd::Create(nullptr, "", LayoutChildStyle(*layout_), layout_->rect, LayoutParentCWnd(*layout_),
                      static_cast<UINT>(layout_->controlId)) != FALSE;
}

// At least 1, since ComputeLineArea divides by it.
int QVColumnedWnd::LineHeight() const { return std::max<int32_t>(1, layout_ ? layout_->length1 : 1); }
int QVColumnedWnd::HeaderHeight() const { return layout_ ? std::max<int32_t>(0, layout_->length2) : 0; }
bool QVColumnedWnd::ColumnsMovable() const { return layout_ && layout_->traceFlag2; }

// ---- lines

void QVColumnedWnd::ComputeLineArea() {
  // Whole lines are centred between the margins. With a client height of 200, header 20, margins 2
  // and 3 and line height 16, the space runs from 22 to 197; 10 lines fit, 15 pixels are spare,
  // and the area becomes 29 to 189.
  CRect client;
  CWnd::GetClientRect(&client);
  const int lh = LineHeight();
  lineArea_.left = 0;
  lineArea_.right = client.right;
  lineArea_.top = HeaderHeight() + layout_->length3;
  lineArea_.bottom = client.bottom - layout_->length4;
  const int height = std::max<int>(0, lineArea_.bottom - lineArea_.top);
  // At least one line counts as visible, even when the space is lower than a line; the area then
  // reaches below that space.
  visibleLines_ = std::max(1, height / lh);
  const int spare = height - visibleLines_ * lh;
  if (spare > 0) lineArea_.top += spare / 2;
  lineArea_.bottom = lineArea_.top + visibleLines_ * lh;
}

RECT QVColumnedWnd::GetLineRect(int index) const {
  // visibleLines_ is -1 before the first size, which must read as no lines here.
  const int lines = std::max(visibleLines_, 0);
  const int k = index - GetFirstVisibleLine();
  if (k < 0 || k >= lines) return RECT{0, 0, 0, 0};
  const int lh = LineHeight();
  RECT r = lineArea_;
  // The scroll bar stands at the left edge, so the lines begin to its right.
  if (scrollBarShown_ && scrollBar_) r.left += ScrollBarWidth();
  r.top = lineArea_.top + lh * k;
  // Fewer rows than lines are pushed to the bottom: with 10 lines and 3 rows the first row is
  // drawn 7 lines down. When the rows fill the area the shift is 0.
  if (IsBottomAligned()) {
    const int shown = static_cast<int>(std::min<size_t>(GetRowCount(), static_cast<size_t>(lines)));
    r.top += (lines - shown) * lh;
  }
  r.bottom = r.top + lh;
  return r;
}

RECT QVColumnedWnd::OffsetByLine(RECT rect) const {
  rect.top += LineHeight();
  rect.bottom += LineHeight();
  return rect;
}

void QVColumnedWnd::InvalidateLine(int index) {
  // A row outside the shown lines yields the zero rectangle, which the width test below filters
  // out.
  const RECT r = GetLineRect(index);
  if (GetSafeHwnd() && r.right > r.left) InvalidateRect(&r, FALSE);
}

void QVColumnedWnd::InvalidateLineArea() {
  if (GetSafeHwnd()) InvalidateRect(&lineArea_, FALSE);
}

// ---- columns

void QVColumnedWnd::LayoutColumnsFrom(int left) {
  // The bottom is held at 3 or more, so that a very low header gives empty rectangles and not
  // inverted ones. A header height of 20 gives 3 to 18.
  const int bottom = std::max(3, HeaderHeight() - 2);
  for (auto& c : columns_) {
    c->rect = RECT{left, 3, left + c->width, bottom};
    left += c->width;
  }
}

// The map is sized by the largest id among shown and hidden columns, with -1 for ids not shown.
// Shown ids 2, 0 and hidden id 3 give 1, -1, 0, -1. Negative ids get no entry, and without columns
// the map is empty.
void QVColumnedWnd::RebuildIdMap() {
  int maxId = -1;
  for (const auto& c : columns_) maxId = std::max(maxId, c->id);
  for (const auto& c : hidden_) maxId = std::max(maxId, c->id);
  idToPosition_.assign(static_cast<size_t>(maxId + 1), -1);
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i]->id >= 0) idToPosition_[static_cast<size_t>(columns_[i]->id)] = static_cast<int>(i);
}

std::vector<int> QVColumnedWnd::ColumnOrder() const {
  std::vector<int> ids;
  for (const auto& c : columns_) ids.push_back(c->id);
  return ids;
}

// Takes client coordinates. The height test uses the whole header and not the column's rectangle,
// so the few pixels above and below a caption still hit its column.
int QVColumnedWnd::ColumnAt(POINT pt) const {
  for (size_t i = 0; i < columns_.size(); ++i) {
    const RECT& r = columns_[i]->rect;
    if (pt.x >= r.left && pt.x < r.right && pt.y >= 0 && pt.y < HeaderHeight()) return static_cast<int>(i);
  }
  return -1;
}

void QVColumnedWnd::ShiftColumns(int dx) {
  for (auto& c : columns_) {
    c->rect.left += dx;
    c->rect.right += dx;
  }
}

// The moved column ends at position to: moving 0 to 2 in A B C D gives B C A D. A negative target
// stands for the last position, and positions out of range leave everything as it was.
void QVColumnedWnd::MoveColumn(int from, int to) {
  const int n = static_cast<int>(columns_.size());
  if (to < 0) to = n - 1;
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
  if (GetSafeHwnd()) {
    InvalidateRect(&columns_[static_cast<size_t>(from)]->rect, FALSE);
    InvalidateRect(&columns_[static_cast<size_t>(to)]->rect, FALSE);
  }
  // Read before the move, because the pointer at from is empty afterwards.
  const int left = std::min(columns_[static_cast<size_t>(from)]->rect.left, columns_[static_cast<size_t>(to)]->rect.left);
  auto moved = std::move(columns_[static_cast<size_t>(from)]);
  columns_.erase(columns_.begin() + from);
  columns_.insert(columns_.begin() + to, std::move(moved));
  // Only the columns between the two positions get new rectangles. Their total width is unchanged,
  // so the columns outside that range stay where they are.
  int x = left;
  const int lo = std::min(from, to), hi = std::max(from, to);
  for (int i = lo; i <= hi; ++i) {
    auto& c = *columns_[static_cast<size_t>(i)];
    c.rect.right = x + c.width;
    c.rect.left = x;
    x += c.width;
  }
  RebuildIdMap();
}

// The index advances only when nothing was erased, because erasing brings the next column to the
// same index.
void QVColumnedWnd::ApplyWidthRanges(int clientWidth) {
  bool changed = false;
  for (size_t i = 0; i < columns_.size();) {
    if (!columns_[i]->ShownAt(clientWidth)) {
      hidden_.push_back(std::move(columns_[i]));
      columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    } else {
      ++i;
    }
  }
  for (size_t i = 0; i < hidden_.size();) {
    if (hidden_[i]->ShownAt(clientWidth)) {
      const int id = hidden_[i]->id;
      // A returning column goes before the first shown column with a larger id. If the user's
      // order is 0, 3, 1 and id 2 returns, the result is 0, 2, 3, 1.
      auto at = std::find_if(columns_.begin(), columns_.end(), [id](const auto& c) { return c->id > id; });
      columns_.insert(at, std::move(hidden_[i]));
      hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    } else {
      ++i;
    }
  }
  // A size change that shows or hides nothing ends here without a new layout or repaint.
  if (!changed) return;
  LayoutColumnsFrom(kColumnsLeft + (scrollBarShown_ && scrollBar_ ? ScrollBarWidth() : 0));
  RebuildIdMap();
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

// Shrinks columns towards their minimum widths when they overrun the window; it does not widen
// them.
void QVColumnedWnd::FitColumns() {
  CRect client;
  CWnd::GetClientRect(&client);
  const int available = client.Width() - ReservedWidth() - 5;
  long s = 0, m = 0;
  size_t taken = 0;
  // Counts the leading columns whose minimum widths fit together. Those from the first misfit on
  // keep their widths.
  for (; taken < columns_.size(); ++taken) {
    if (m + columns_[taken]->minWidth > available) break;
    m += columns_[taken]->minWidth;
    s += columns_[taken]->width;
  }
  // The columns may overrun by 2 pixels. As m does not exceed available, excess is below slack, so
  // the shares below cannot use up more than the columns can give.
  const long excess = s - available - 2, slack = s - m;
  if (excess <= 0 || slack <= 0) return;
  long cumulative = 0, removed = 0;
  bool changed = false;
  for (size_t i = 0; i < taken; ++i) {
    auto& c = *columns_[i];
    cumulative += c.width - c.minWidth;
    // Rounding is carried in the running totals, so the shares add up to excess. Widths 100 and
    // 100 with minimums 50 and 80 and 170 available give excess 28 and slack 70: the first loses
    // 50*28/70 = 20, the second 70*28/70 - 20 = 8.
    const long share = cumulative * excess / slack - removed;
    if (share > 0) {
      c.width -= static_cast<int32_t>(share);
      removed += share;
      changed = true;
    }
  }
  // Starts from the first column's present left edge, which keeps the shift made for the scroll
  // bar.
  LayoutColumnsFrom(columns_.empty() ? kColumnsLeft : columns_.front()->rect.left);
  if (changed && GetSafeHwnd()) {
    const RECT header{0, 0, client.right, HeaderHeight()};
    InvalidateRect(&header, FALSE);
  }
}

void QVColumnedWnd::SetHotColumn(int index) {
  if (index == hotColumn_) return;
  hotColumn_ = index;
  if (GetSafeHwnd()) {
    CRect client;
    CWnd::GetClientRect(&client);
    const RECT header{0, 0, client.right, HeaderHeight()};
    InvalidateRect(&header, FALSE);
  }
}

// ---- settings text

std::string QVColumnedWnd::GetSettingsText() const {
  // Hidden columns are not written. Text ending in "S*" leaves an empty last field, which ParseId
  // refuses when the text is read back.
  std::string text = scrollBarShown_ ? "S*" : "";
  if (ColumnsMovable())
    for (size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) text += '*';
      text += std::to_string(columns_[i]->id);
    }
  return text;
}

void QVColumnedWnd::ApplySettingsText(const std::string& text) {
  JoinColumnMoveSet(this, Context());
  // Before creation there is nothing to reorder, so the text waits for WM_CREATE; a later text
  // replaces an earlier one.
  if (columns_.empty() && !GetSafeHwnd()) {
    pendingSettings_ = text;
    return;
  }
  std::vector<std::string> fields;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t star = text.find('*', start);
    fields.push_back(text.substr(start, star == std::string::npos ? std::string::npos : star - start));
    if (star == std::string::npos) break;
    start = star + 1;
  }
  size_t f = 0;
  if (!fields.empty() && fields[0] == "S") {
    if (HasScrollBar()) ShowScrollBar(true);
    f = 1;
  }
  if (!ColumnsMovable()) return;
  // target is the next position to fill. With columns 1 2 3 4, the text "3*1" gives 3 1 2 4, and
  // unnamed columns keep their relative order behind the named ones.
  int target = 0;
  for (; f < fields.size(); ++f) {
    int id = -1;
    // Stored ids outside the map (or not shown) name no column.
    if (!ParseId(fields[f], id) || id < 0 || static_cast<size_t>(id) >= idToPosition_.size()) continue;
    const int at = idToPosition_[static_cast<size_t>(id)];
    // Skips hidden columns, whose position is -1, and repeated ids, which already stand before
    // target.
    if (at < target) continue;
    MoveColumn(at, target);
    ++target;
  }
}

// ---- context menu and commands

void QVColumnedWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  QVBaseWnd::AppendSettingsMenu(menu, flags, point);
  // The command arrives after the menu closes, so OnColumnCommand tests this stored point to find
  // the column that was under the pointer.
  menuPoint_ = point;
  if (HasScrollBar())
    menu.AppendMenu(MF_STRING, kCmdToggleScrollBar, scrollBarShown_ ? "Hide Scrollbar" : "Show Scrollbar");
  if (!ColumnsMovable() || !layout_ || layout_->windowTypeName == "Risers and Fallers" || columns_.empty()) return;
  auto* sub = new CMenu;
  sub->CreatePopupMenu();
  const int under = ColumnAt(point);
  // Command ids carry positions in columns_, not column ids. The entry under the pointer is
  // greyed, as moving a column onto itself does nothing.
  for (size_t i = 0; i < columns_.size(); ++i)
    sub->AppendMenu(MF_STRING | (static_cast<int>(i) == under ? MF_GRAYED : 0), kCmdMoveColumnFirst + i,
                    columns_[i]->menuCaption.c_str());
  // Detach hands the submenu's handle to the parent menu, so deleting the wrapper afterwards
  // leaves the handle alone.
  menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(sub->Detach()), "Move Column Here");
  delete sub;
  menu.AppendMenu(MF_STRING, kCmdRemoveColumn, "Remove Column");
}

bool QVColumnedWnd::OnColumnCommand(UINT id) {
  if (id == kCmdToggleScrollBar && HasScrollBar()) {
    ShowScrollBar(!scrollBarShown_);
    ComputeLineArea();
    PlaceScrollBar();
  } else if (id == kCmdRemoveColumn) {
    const int under = ColumnAt(menuPoint_);
    // The column goes to the last position and stays in columns_.
    if (under >= 0) MoveColumn(under, -1);
  } else if (id >= kCmdMoveColumnFirst && id < kCmdMoveColumnFirst + columns_.size()) {
    const int under = ColumnAt(menuPoint_);
    if (under >= 0) MoveColumn(static_cast<int>(id - kCmdMoveColumnFirst), under);
  } else {
    return false;
  }
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  return true;
}

void QVColumnedWnd::ApplyStyle() {
  if (scrollBar_ && scrollBar_->GetSafeHwnd()) scrollBar_->ApplyStyle();
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

// ---- scroll bar

int QVColumnedWnd::ScrollBarWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The bar window is made the first time it is shown and kept afterwards; hiding it only hides the
// window.
void QVColumnedWnd::ShowScrollBar(bool show) {
  if (show && !scrollBar_ && GetSafeHwnd()) {
    scrollBar_ = std::make_unique<NBScrollBar>();
    scrollBar_->Create(WS_CHILD | SBS_VERT, RECT{0, 0, 0, 0}, this, kScrollBarId);
    scrollBar_->SetScrollRange(0, 100, FALSE);
    PlaceScrollBar();
  }
  if (!scrollBar_) {
    scrollBarShown_ = show && HasScrollBar();
    return;
  }
  const bool was = scrollBarShown_;
  scrollBarShown_ = show;
  scrollBar_->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // Columns shift only on a real change; repeated calls with the same value would otherwise push
  // them further each time.
  if (was != show) {
    const int width = ScrollBarWidth();
    ShiftColumns(show ? width : -width);
    CWnd::Invalidate(FALSE);
  }
  UpdateScrollBar();
}

void QVColumnedWnd::PlaceScrollBar() {
  if (!scrollBar_ || !GetSafeHwnd()) return;
  CRect client;
  CWnd::GetClientRect(&client);
  const int top = layout_ ? layout_->pixelLength2 : 0;
  const int width = ScrollBarWidth();
  scrollBar_->MoveWindow(0, top, width, std::max<int>(0, client.bottom - top), TRUE);
}

// ---- painting

void QVColumnedWnd::DrawHeader(nbui::draw::Canvas& canvas) {
  CRect client;
  CWnd::GetClientRect(&client);
  const RECT header{0, 0, client.right, HeaderHeight()};
  canvas.GetView().FillRectColorRef(header, layout_->color1);
  for (size_t i = 0; i < columns_.size(); ++i) {
    // The dragged column is left out here and drawn last, so that it lies over its neighbours.
    if (static_cast<int>(i) == dragColumn_) continue;
    const auto& c = *columns_[i];
    RECT r = c.rect;
    r.right = std::min(r.right, header.right);
    if (r.right <= r.left) continue;
    const COLORREF colour = static_cast<int>(i) == hotColumn_ && ColumnsMovable() ? 0xFFFFFF : layout_->color2;
    canvas.DrawTextInRect(c.caption, headerFont_, colour, r, 0, 1);
  }
  if (dragColumn_ >= 0 && dragColumn_ < static_cast<int>(columns_.size())) {
    // dragRect_ follows the pointer, while the column's own rectangle marks the slot where it
    // would drop.
    canvas.GetView().FrameRect(dragRect_, 1, GraphicsUnits::ToArgb(layout_->color2), header);
    canvas.DrawTextInRect(columns_[static_cast<size_t>(dragColumn_)]->caption, headerFont_, layout_->color2, dragRect_,
                          0, 1);
  }
}

void QVColumnedWnd::PaintContent(nbui::draw::Canvas& canvas) {
  // The lines were all invalidated when the scroll was recorded.
  pendingScroll = 0;
  const RECT update = canvas.GetRect();
  CRect client;
  CWnd::GetClientRect(&client);
  if (update.top < HeaderHeight()) DrawHeader(canvas);
  const RECT below{0, HeaderHeight(), client.right, client.bottom};
  // The whole area below the header is refilled, yet further down only lines that meet the update
  // rectangle are drawn again.
  if (Intersects(below, update)) canvas.GetView().FillRectColorRef(below, layout_->background);
  if (visibleLines_ <= 0) return;
  const int first = GetFirstVisibleLine();
  const int current = GetCurrentLine();
  const size_t rows = GetRowCount();
  RECT last{0, 0, 0, 0};
  if (!columns_.empty()) last = columns_.back()->rect;
  for (int k = 0; k < visibleLines_; ++k) {
    const int index = first + k;
    // Rows are consecutive, so the first index past the end finishes the loop.
    if (index < 0 || static_cast<size_t>(index) >= rows) break;
    const RECT line = GetLineRect(index);
    if (line.right <= line.left || !Intersects(line, update)) continue;
    GetRow(static_cast<size_t>(index))->Draw(canvas, line, columns_, dragColumn_, last);
    if (index == current && active_)
      canvas.GetView().FrameRect(line, 1, GraphicsUnits::ToArgb(layout_->color2), line);
  }
}

// ---- messages

void QVColumnedWnd::OnFrameActivated(bool active) {
  active_ = active;
  // Losing activation ends a drag with the column left where it last stood.
  if (!active && dragColumn_ >= 0) EndDrag(false);
}

void QVColumnedWnd::EndDrag(bool toLast) {
  const int dragged = dragColumn_;
  // Cleared before ReleaseCapture, so that messages sent by the release find no drag in progress.
  dragColumn_ = -1;
  mouseDown_ = false;
  ReleaseCapture();
  if (toLast && dragged >= 0) MoveColumn(dragged, -1);
  FitColumns();
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

void QVColumnedWnd::OnMouseMoveMsg(UINT flags, POINT pt) {
  if (dragColumn_ < 0) {
    if (!tracking_) {
      // A leave request serves once; WM_MOUSELEAVE clears tracking_ so that the next entry asks
      // again.
      tracking_ = true;
      TRACKMOUSEEVENT tme{};
      tme.cbSize = sizeof tme;
      tme.dwFlags = TME_LEAVE;
      tme.hwndTrack = GetSafeHwnd();
      TrackMouseEvent(&tme);
      // ColumnAt does not return -2, so the call after this one differs from it and repaints the
      // header on entry.
      SetHotColumn(-2);
    }
    SetHotColumn(ColumnAt(pt));
    return;
  }
  const int width = dragRect_.right - dragRect_.left;
  InvalidateRect(&dragRect_, FALSE);
  dragRect_.left = pt.x - dragOffset_;
  dragRect_.right = dragRect_.left + width;
  InvalidateRect(&dragRect_, FALSE);
  // The middle of the dragged rectangle, not the pointer, decides which column it is over.
  const POINT centre{(dragRect_.left + dragRect_.right) / 2, HeaderHeight() / 2};
  const int target = ColumnAt(centre);
  if (target < 0 || target == dragColumn_) return;
  const RECT& t = columns_[static_cast<size_t>(target)]->rect;
  const int middle = (t.left + t.right) / 2;
  // The neighbour gives way once its middle is passed: for a neighbour at 100 to 160 and a drag to
  // the right, the centre must be beyond 130.
  const bool passed = target > dragColumn_ ? centre.x > middle : centre.x < middle;
  if (!passed) return;
  // Moves one position per mouse message, even if the centre is already several columns away;
  // later messages continue from there.
  const int step = target > dragColumn_ ? dragColumn_ + 1 : dragColumn_ - 1;
  MoveColumn(dragColumn_, step);
  dragColumn_ = step;
  FitColumns();
  CWnd::Invalidate(FALSE);
}

void QVColumnedWnd::OnLButtonDownMsg(UINT flags, POINT pt) {
  // hotColumn_ comes from earlier mouse moves, so a press starts a drag only on a column that was
  // already hot.
  if (pt.y < HeaderHeight() && ColumnsMovable() && active_ && hotColumn_ >= 0 &&
      hotColumn_ < static_cast<int>(columns_.size())) {
    dragColumn_ = hotColumn_;
    dragRect_ = columns_[static_cast<size_t>(dragColumn_)]->rect;
    // Keeps the grip under the pointer: a column at 100 pressed at 112 has offset 12, and a
    // pointer at 150 puts its left edge at 138.
    dragOffset_ = pt.x - dragRect_.left;
    mouseDown_ = true;
    SetCapture();
    return;
  }
  OnClickLine(pt);
}

void QVColumnedWnd::OnLButtonUpMsg(POINT pt) {
  if (dragColumn_ < 0) return;
  // The order was already changed during the moves, so a release only ends the drag.
  dragColumn_ = -1;
  mouseDown_ = false;
  ReleaseCapture();
  hotColumn_ = -1;
  SetHotColumn(ColumnAt(pt));
  FitColumns();
  CWnd::Invalidate(FALSE);
}

LRESULT QVColumnedWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The words are read as signed: with the mouse captured, coordinates left of or above the window
  // are negative.
  const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_CREATE: {
      const LRESULT r = QVBaseWnd::WindowProc(message, wParam, lParam);
      // If the base refuses creation, no columns are built and the window is not registered.
      if (r == -1) return r;
      smallFont_ = QVResources::TextFontOf(GetFont("Microsoft Sans Serif", 6, false, false, false));
      int left = kColumnsLeft;
      for (const auto& def : layout_->columns) {
        auto c = std::make_unique<ColumnedWndColumn>();
        c->id = def.index;
        c->minWidth = def.minWidth;
        c->width = def.width;
        c->caption = def.caption;
        c->menuCaption = def.caption2.empty() ? def.caption : def.caption2;
        c->showFrom = def.value0;
        c->showUpTo = def.valueMinus1;
        c->rect = RECT{left, 3, left + c->width, std::max(3, HeaderHeight() - 2)};
        left += c->width;
        // Lets WM_SIZE skip ApplyWidthRanges when no column has a width range.
        hasWidthRanges_ = hasWidthRanges_ || c->HasWidthRange();
        columns_.push_back(std::move(c));
      }
      RebuildIdMap();
      QVWnd::Register(this);
      OnCreated();
      // Waiting settings come last because they need the columns and the id map. The exchange
      // empties the member before the text is applied.
      if (!pendingSettings_.empty()) ApplySettingsText(std::exchange(pendingSettings_, std::string()));
      return r;
    }
    case WM_SIZE: {
      const LRESULT r = QVBaseWnd::WindowProc(message, wParam, lParam);
      // Minimising keeps the old layout; its sizes would otherwise move width-limited columns out
      // of view.
      if (wParam == SIZE_MINIMIZED) return r;
      const int cx = LOWORD(lParam), cy = HIWORD(lParam);
      // The line area is renewed first, so OnSized finds it matching the new size.
      ComputeLineArea();
      if (hasWidthRanges_) ApplyWidthRanges(cx);
      PlaceScrollBar();
      OnSized(cx, cy);
      return r;
    }
    case WM_MOUSEMOVE:
      if (ColumnsMovable() && active_) {
        OnMouseMoveMsg(static_cast<UINT>(wParam), pt);
        if (dragColumn_ >= 0) return 0;
      }
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      // Leaving the window during a drag drops the column at the last position.
      if (dragColumn_ >= 0) EndDrag(true);
      SetHotColumn(-1);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDownMsg(static_cast<UINT>(wParam), pt);
      if (dragColumn_ >= 0) return 0;
      break;
    case WM_LBUTTONUP:
      if (dragColumn_ >= 0) {
        OnLButtonUpMsg(pt);
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      OnDoubleClickLine(static_cast<UINT>(wParam), pt);
      return 0;
    case WM_VSCROLL:
      // Compares the sender's handle, so that notifications from other scroll bars go on to the
      // base.
      if (scrollBar_ && reinterpret_cast<HWND>(lParam) == scrollBar_->GetSafeHwnd()) {
        OnVScrollBar(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return 0;
      }
      break;
    case WM_COMMAND:
      // A zero lParam marks a menu or accelerator command and not a child control's notification.
      if (lParam == 0 && OnColumnCommand(LOWORD(wParam))) return 0;
      break;
    default:
      break;
  }
  return QVBaseWnd::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::grid
