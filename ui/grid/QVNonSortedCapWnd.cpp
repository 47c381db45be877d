#include "ui/grid/QVNonSortedCapWnd.h"

#include <algorithm>

#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSections.h"
#include "platform/gui/CommonControls.h"
#include "ui/controls/NBScrollBar.h"

using nbui::frame::Layout;

using nbconfig::MMBoxesOf;
using nbconfig::QVConfig;
using plat::CWnd;
using plat::InvalidateRect;
using plat::POINT;
using plat::RECT;
using plat::SB_BOTTOM;
using plat::SB_LINEDOWN;
using plat::SB_LINEUP;
using plat::SB_PAGEDOWN;
using plat::SB_PAGEUP;
using plat::SB_THUMBPOSITION;
using plat::SB_THUMBTRACK;
using plat::SB_TOP;
using plat::SCROLLINFO;
using plat::SIF_ALL;
using nbui::controls::NBScrollBar;

namespace nbui::grid {

namespace {

// The general settings that let Enter (30250) and Space (30563) activate the focused row.
bool CapWndActivationAllowed(QVConfig* config, bool space) {
  if (!config || !MMBoxesOf(config)) return false;
  return space ? MMBoxesOf(config)->MMB_SpaceSelect.value : MMBoxesOf(config)->MMB_EnterSelect.value;
}

bool EmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

QVNonSortedCapWnd::QVNonSortedCapWnd(const nbui::frame::WindowContext& context) : QVScrollableWnd(context) { SetRingCapacity(ring_, 1); }

QVNonSortedCapWnd::~QVNonSortedCapWnd() {
  if (GetSafeHwnd()) DestroyWindow();
  ring_.Clear();
}

bool QVNonSortedCapWnd::Create(std::shared_ptr<Layout> layout) { return QVColumnedWnd::Create(std::move(layout)); }

void QVNonSortedCapWnd::OnCreated() {
  if (layout_->count > 0) SetRingCapacity(ring_, std::max<int64_t>(layout_->count, static_cast<int64_t>(ring_.Size())));
}

void QVNonSortedCapWnd::EnsureCapacity(size_t lines) {
  if (ring_.Capacity() < lines) SetRingCapacity(ring_, static_cast<int64_t>(lines));
}

void QVNonSortedCapWnd::Clear() {
  ring_.Clear();
  selected_ = 0;
  firstLine_ = 0;
  selectedRect_ = RECT{0, 0, 0, 0};
  InvalidateLineArea();
  UpdateScrollBar();
}

void QVNonSortedCapWnd::AddRow(const std::shared_ptr<ColumnedObject>& row) {
  const int n = static_cast<int>(ring_.Size());
  const int visible = visibleLines_;
  const int capacity = static_cast<int>(ring_.Capacity());
  const bool follow = (IsBottomAligned() && n < visible) || (selected_ == n - 1 && firstLine_ + visible >= capacity);
  ring_.Push(row);
  if (follow) {
    pendingScroll -= 1;
    InvalidateLineArea();
    if (n >= visible && firstLine_ + visible > capacity) ++firstLine_;
  }
  if (follow || n < visible) {
    const int m = static_cast<int>(ring_.Size());
    InvalidateLine(m - 1);
    if (follow) selectedRect_ = GetLineRect(selected_);
    InvalidateLine(m);
  } else {
    InvalidateLine(n);
  }
  UpdateScrollBar();
}

void QVNonSortedCapWnd::SelectLine(int index, bool scroll) {
  if (!EmptyRect(selectedRect_) && GetSafeHwnd()) InvalidateRect(&selectedRect_, FALSE);
  const int rows = static_cast<int>(ring_.Size());
  if (rows == 0) {
    selected_ = 0;
    firstLine_ = 0;
    selectedRect_ = RECT{0, 0, 0, 0};
    InvalidateLineArea();
    UpdateScrollBar();
    return;
  }
  selected_ = std::clamp(index, 0, rows - 1);
  const int visible = visibleLines_;
  if (visible >= 0) {
    if (selected_ >= firstLine_ && selected_ < firstLine_ + visible) {
      if (scroll && IsBottomAligned()) {
        pendingScroll -= 1;
        InvalidateLineArea();
      }
      InvalidateLine(selected_);
    } else if (selected_ < firstLine_) {
      const int distance = firstLine_ - selected_;
      firstLine_ = selected_;
      if (distance < visible) pendingScroll += distance;
      InvalidateLineArea();
    } else {
      const int top = selected_ - visible + 1;
      const int distance = top - firstLine_;
      firstLine_ = top;
      if (distance < visible) pendingScroll -= distance;
      InvalidateLineArea();
    }
  }
  selectedRect_ = GetLineRect(selected_);
  UpdateScrollBar();
}

int QVNonSortedCapWnd::LineAt(POINT point) const {
  const int lh = LineHeight();
  const int dy = point.y - lineArea_.top;
  const int k = dy < 0 ? -1 : dy / lh;
  const int rows = static_cast<int>(ring_.Size());
  if (IsBottomAligned() && rows < visibleLines_) {
    const int empty = visibleLines_ - rows;
    return (k < empty ? 0 : k - empty) + firstLine_;
  }
  return k + firstLine_;
}

void QVNonSortedCapWnd::OnClickLine(POINT point) {
  if (point.y < lineArea_.top) return;
  SelectLine(LineAt(point), false);
}

void QVNonSortedCapWnd::OnDoubleClickLine(UINT flags, POINT point) {
  if (point.y < lineArea_.top || ring_.Size() == 0) return;
  const int line = LineAt(point);
  if (line != selected_ || line < 0 || line >= static_cast<int>(ring_.Size())) return;
  int columnId = -1;
  for (const auto& c : Columns())
    if (point.x >= c->rect.left && point.x < c->rect.right) columnId = c->id;
  GetRow(static_cast<size_t>(line))->OnDoubleClick(flags, point, columnId);
}

bool QVNonSortedCapWnd::OnListCommand(UINT id) {
  const int rows = static_cast<int>(ring_.Size());
  const int visible = std::max(visibleLines_, 1);
  const int step = std::max(1, visible - 1);
  switch (id) {
    case kCmdNext:
      if (rows > 0 && selected_ < rows - 1) SelectLine(selected_ + 1, true);
      return true;
    case kCmdPrevious:
      if (selected_ > 0) SelectLine(selected_ - 1, true);
      return true;
    case kCmdPageDown: {
      if (rows == 0 || selected_ >= rows - 1) return true;
      const int lastVisible = firstLine_ + visible - 1;
      const int target = selected_ < lastVisible ? lastVisible : selected_ + step;
      SelectLine(std::min(target, rows - 1), true);
      return true;
    }
    case kCmdPageUp:
      if (selected_ <= 0) return true;
      SelectLine(selected_ > firstLine_ ? firstLine_ : std::max(0, selected_ - step), true);
      return true;
    case kCmdFirst:
      if (selected_ != 0) SelectLine(0, true);
      return true;
    case kCmdLast:
      if (rows > 0 && selected_ != rows - 1) SelectLine(rows - 1, true);
      return true;
    case kCmdEnter:
    case kCmdSpace:
      if (rows > 0 && CapWndActivationAllowed(Config(), id == kCmdSpace)) GetRow(static_cast<size_t>(selected_))->Activate();
      return true;
    default:
      return false;
  }
}

int QVNonSortedCapWnd::ScrollMaximum() const {
  const int rows = static_cast<int>(ring_.Size());
  return rows < 2 ? 0 : rows - 1;
}

void QVNonSortedCapWnd::UpdateScrollBar() {
  NBScrollBar* bar = ScrollBar();
  if (!bar || !bar->GetSafeHwnd()) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  info.nMax = ScrollMaximum();
  info.nPage = static_cast<UINT>(std::max(visibleLines_, 0));
  info.nPos = firstLine_;
  bar->SetScrollInfo(&info, TRUE);
}

void QVNonSortedCapWnd::OnVScrollBar(UINT code, int position) {
  NBScrollBar* bar = ScrollBar();
  if (!bar) return;
  const int page = std::max(visibleLines_, 0);
  const int maximum = ScrollMaximum();
  int pos = firstLine_;
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = position; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = maximum - page; break;
    default: break;
  }
  pos = std::max(0, std::min(pos, maximum - page + 1));
  bar->SetScrollPos(pos, TRUE);
  pos = bar->GetScrollPos();
  if (pos == firstLine_) return;
  const int shift = pos - firstLine_;
  firstLine_ = pos;
  selectedRect_ = GetLineRect(selected_);
  if (std::abs(shift) < page) pendingScroll = -shift;
  InvalidateLineArea();
}

void QVNonSortedCapWnd::OnSized(int cx, int cy) {
  if (layout_->count <= 0) SetRingCapacity(ring_, visibleLines_);
  const int rows = static_cast<int>(ring_.Size());
  const int visible = visibleLines_;
  if (!sized_) {
    sized_ = true;
    if (rows > 0) SelectLine(rows - 1, false);
  } else if (cy > lastHeight_) {
    firstLine_ = std::max(0, std::min(firstLine_, rows - visible));
  } else if (cy < lastHeight_) {
    SelectLine(selected_, false);
  }
  lastHeight_ = cy;
  if (rows <= visible) firstLine_ = 0;
  if (rows > 0) selected_ = std::clamp(selected_, firstLine_, std::min(rows - 1, firstLine_ + visible - 1));
  selectedRect_ = GetLineRect(selected_);
  UpdateScrollBar();
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

LRESULT QVNonSortedCapWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && lParam == 0 && OnListCommand(LOWORD(wParam))) return 0;
  return QVColumnedWnd::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::grid
