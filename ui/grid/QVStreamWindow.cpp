#include "ui/grid/QVStreamWindow.h"

namespace nbui::grid {

using plat::CWnd;
using plat::POINT;
QVStreamWindow::QVStreamWindow(const nbui::frame::WindowContext& context) : QVColumnedWnd(context) { SetRingCapacity(ring_, 1); }

QVStreamWindow::~QVStreamWindow() {
  if (GetSafeHwnd()) DestroyWindow();
  ring_.Clear();
}

void QVStreamWindow::AddLine(const std::shared_ptr<ColumnedObject>& line) {
  if (overwrite_) {
    if (ring_.Size() > 0) InvalidateLine(GetCurrentLine());
    ring_.Push(line);
    InvalidateLine(GetCurrentLine());
    return;
  }
  ring_.Push(line);
  pendingScroll -= 1;
  InvalidateLineArea();
  InvalidateLine(static_cast<int>(ring_.Size()) - 1);
}

void QVStreamWindow::Clear() {
  ring_.Clear();
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

void QVStreamWindow::OnSized(int, int) {
  SetRingCapacity(ring_, visibleLines_);
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
}

void QVStreamWindow::OnDoubleClickLine(UINT flags, POINT point) {
  const int dy = point.y - lineArea_.top;
  if (dy < 0) return;
  int line = dy / LineHeight();
  const int rows = static_cast<int>(ring_.Size());
  if (IsBottomAligned() && rows < visibleLines_) {
    const int empty = visibleLines_ - rows;
    line = line < empty ? 0 : line - empty;
  }
  if (line >= rows) return;
  GetRow(static_cast<size_t>(line))->OnDoubleClick(flags, point, -1);
}

}  // namespace nbui::grid
