/*
 * Keeps the native header control for geometry and dragging, but paints it itself and decides
 * itself what counts as a click. WindowProc first deals with the messages that are handled here or
 * passed to another window, then relays mouse messages to the tooltip, and lastly lets the base
 * class act before it judges clicks. A press position is remembered until the release, and the
 * notification goes to the parent with sending_ raised. Painting goes through an off-screen
 * canvas, with the grid window drawing each item.
 */
#include "ui/grid/ColumnedHeaderCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/DC.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/grid/QVColumnedWnd2Impl.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::CDC;
using plat::CHeaderCtrl;
using plat::CPoint;
using plat::CWnd;
using plat::InvalidateRect;
using plat::NMHEADER;
using plat::PAINTSTRUCT;
using plat::POINT;
using plat::RECT;
using plat::TOOLINFO;
using plat::TRACKMOUSEEVENT;
using plat::TTDT_AUTOPOP;
using plat::TTDT_INITIAL;
using plat::TTS_ALWAYSTIP;
using plat::TrackMouseEvent;

using nbui::controls::RectIntersection;
using nbui::controls::RectIsEmpty;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::grid {

// The windows are destroyed here, while the members that WindowProc uses still exist.
ColumnedHeaderCtrl::~ColumnedHeaderCtrl() {
  if (toolTip_.GetSafeHwnd()) toolTip_.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
}

RECT ColumnedHeaderCtrl::ItemRect(int index) const {
  RECT r{};
  GetItemRect(index, &r);
  return r;
}

int ColumnedHeaderCtrl::ItemAt(POINT point) const {
  const int n = GetItemCount();
  for (int i = 0; i < n; ++i) {
    RECT r = ItemRect(i);
    // An empty rectangle holds no point, so a hidden header is given one pixel row; the list box's
    // ColumnAt depends on this when it asks at y = 0.
    if (r.bottom == r.top) r.bottom = r.top + 1;
    if (ctl::InRect(r, point)) return i;
  }
  return -1;
}

// Both the old and the new item are invalidated, so the highlight moves without repainting the
// whole header. A leave request is used up once it fires, and WM_MOUSELEAVE resets hot_ to -1, so
// the next move onto an item arms it again.
void ColumnedHeaderCtrl::SetHotItem(int index) {
  if (index == hot_) return;
  if (hot_ >= 0) {
    const RECT r = ItemRect(hot_);
    InvalidateRect(&r, FALSE);
  }
  if (index >= 0) {
    const RECT r = ItemRect(index);
    InvalidateRect(&r, FALSE);
  }
  hot_ = index;
  if (index >= 0) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = GetSafeHwnd();
    TrackMouseEvent(&tme);
  }
}

void ColumnedHeaderCtrl::SendItemNotify(UINT code, int item) {
  CWnd* parent = GetParent();
  if (!parent) return;
  NMHEADER nm;
  nm.hdr.hwndFrom = GetSafeHwnd();
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iButton = 0;
  // SendMessage returns only after the parent has handled the notification, so the flag covers
  // exactly that time and nm may live on the stack.
  sending_ = true;
  parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
  sending_ = false;
}

void ColumnedHeaderCtrl::Paint() {
  PAINTSTRUCT ps;
  CDC* dc = BeginPaint(&ps);
  const RECT update = ps.rcPaint;
  if (!RectIsEmpty(update)) {
    nbui::draw::Canvas canvas(update);
    auto view = canvas.GetView();
    view.FillRect(update, GraphicsUnits::ToArgb(impl_->style.HBC.value.value));
    const auto& specs = impl_->style.COLS.value;
    // The column list and the native items can differ in number, so only indices valid in both are
    // drawn.
    const int n = std::min(static_cast<int>(specs.size()), GetItemCount());
    const int unit = DpiPoints::ToPixels(1.0);
    const auto separator = GraphicsUnits::ToArgb(window_->ResolveColor(0x1000002));
    for (int i = 0; i < n; ++i) {
      const RECT r = ItemRect(i);
      if (!ctl::RectsMeet(r, update)) continue;
      // Items are counted in header order, so the index is mapped to its place in COLS before the
      // spec is read.
      window_->DrawHeaderItem(i, specs[static_cast<size_t>(impl_->SpecIndexOfItem(i))], canvas, r,
                              i == hot_ ? grid::kHotState : 0);
      view.FillRect(RectIntersection(RECT{r.left, r.top, r.left + unit, r.bottom}, update), separator);
      view.FillRect(RectIntersection(RECT{r.right - unit, r.top, r.right, r.bottom}, update), separator);
    }
    if (dc)
      if (CDC* src = canvas.GetHdc())
        dc->BitBlt(update.left, update.top, update.right - update.left, update.bottom - update.top, src, 0, 0, SRCCOPY);
  }
  // EndPaint is reached even when the update rectangle is empty, since each BeginPaint needs its
  // matching call.
  EndPaint(&ps);
}

LRESULT ColumnedHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (CWnd* parent = GetParent()) return parent->SendMessage(message, wParam, lParam);
      return 0;
    case WM_CREATE: {
      // The base class handles creation first, and only then is the tooltip created with this
      // header as its parent.
      const LRESULT result = CHeaderCtrl::WindowProc(message, wParam, lParam);
      toolTip_.Create(this, TTS_ALWAYSTIP);
      toolTip_.SetDelayTime(TTDT_INITIAL, 100);
      toolTip_.SetDelayTime(TTDT_AUTOPOP, 5000);
      toolTip_.Activate(TRUE);
      return result;
    }
    case WM_PAINT:
      Paint();
      return 0;
    // Reporting the background as erased avoids flicker; Paint fills the whole update rectangle
    // anyway.
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFOCUS:
      return 0;
    case WM_MOUSELEAVE:
      if (hot_ >= 0) {
        const RECT r = ItemRect(hot_);
        InvalidateRect(&r, FALSE);
        hot_ = -1;
      }
      return 0;
    case WM_RBUTTONDOWN:
      return window_->SendMessage(message, wParam, lParam);
    case WM_RBUTTONUP: {
      // The point arrives in header coordinates and is converted, because the window reads it in
      // its own.
      CPoint p = ctl::PointOf(lParam);
      MapWindowPoints(window_, &p, 1);
      return window_->SendMessage(message, wParam, MAKELPARAM(p.x, p.y));
    }
    default:
      break;
  }
  const bool mouse = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
                     message == WM_MBUTTONDOWN || message == WM_MBUTTONUP;
  if (mouse && toolTip_.GetSafeHwnd()) toolTip_.RelayEvent(GetSafeHwnd(), message, wParam, lParam);
  const POINT point = ctl::PointOf(lParam);
  switch (message) {
    case WM_MOUSEMOVE:
      // With a button, Shift or Ctrl down the hot item stays as it is, so the highlight does not
      // wander during a column drag or resize.
      if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL)) == 0) SetHotItem(ItemAt(point));
      return CHeaderCtrl::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      const LRESULT result = CHeaderCtrl::WindowProc(message, wParam, lParam);
      press_ = point;
      return result;
    }
    case WM_LBUTTONUP: {
      const LRESULT result = CHeaderCtrl::WindowProc(message, wParam, lParam);
      const int a = ItemAt(press_), b = ItemAt(point);
      // The distance is the sum of both axes: 3 across and 1 down is still a click, 3 and 2 is
      // not. Both points must also hit the same item, and that item is looked up after the base
      // class has finished any drag.
      if (std::abs(point.x - press_.x) + std::abs(point.y - press_.y) <= 4 && b >= 0 && a == b)
        SendItemNotify(HDN_ITEMCLICK, b);
      return result;
    }
    case WM_LBUTTONDBLCLK: {
      const LRESULT result = CHeaderCtrl::WindowProc(message, wParam, lParam);
      const int b = ItemAt(point);
      // The double-click message does not update press_, so the point is compared with the first
      // press and must match it exactly. The release that follows is tested against the same press
      // and can send one more item click.
      if (point.x == press_.x && point.y == press_.y && b >= 0) SendItemNotify(HDN_ITEMDBLCLICK, b);
      return result;
    }
    default:
      return CHeaderCtrl::WindowProc(message, wParam, lParam);
  }
}

}  // namespace nbui::grid
