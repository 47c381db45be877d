/*
 * Lays out, draws and handles clicks for a tab that keeps two rectangles, one for each state.
 * LayoutInRow sets the horizontal edges and has Place set the vertical ones; UpdatePosition then
 * moves the window to the rectangle isCurrent selects. This class only reads isCurrent and leaves
 * switching it to others. The looks are borrowed raw pointers, so they must exist before the tab
 * is made and for as long as it draws.
 */
#include "ui/controls/QVTabButton.h"

#include <algorithm>

#include "platform/gui/DC.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"

using plat::CButton;
using plat::CDC;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;

using nbui::draw::ClickText;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

namespace {

int Px(double units) { return DpiPoints::ToPixels(units); }

ClickText* Look(size_t index) { return QVResources::Get().buttonLooks[index].get(); }

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

// Slots 0 and 1 hold the current and the other look, 4 and 5 the same for sub-tabs. An empty slot
// leaves a null pointer, and the tab then paints nothing.
QVTabButton::QVTabButton(std::string text, ClickFn click, bool alternate)
    : caption(std::move(text)),
      onClick(std::move(click)),
      currentLook(Look(alternate ? 4 : 0)),
      otherLook(Look(alternate ? 5 : 1)),
      alternateLooks(alternate) {}

void QVTabButton::SetFirstInRow() { currentLook = Look(alternateLooks ? 6 : 2); }

void QVTabButton::Place(int r, int rowCount, CWnd* dialog) {
  row = r;
  const int n = rowCount - row;
  normalRect.bottom = Px(20) * n + Px(4) + verticalOffset;
  normalRect.top = normalRect.bottom - Px(20);
  // In units, with n = 1 and no offset, the normal tab spans 4 to 24 and the current one 3.875 to
  // 27.
  currentRect.bottom = Px(20) * n + Px(4) + Px(3) + verticalOffset;
  currentRect.top = currentRect.bottom - Px(24) + Px(0.875);
  if (dialog != nullptr) {
    UpdatePosition(dialog);
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
  }
}

void QVTabButton::LayoutInRow(int& x, int rowCount) {
  const int w = (currentLook != nullptr ? currentLook->MeasureString(caption).cx : 0) + Px(10);
  currentRect.left = x;
  // Widths only grow, so a shorter caption later does not narrow the tab.
  currentWidth = std::max(currentWidth, w + Px(4) + Px(4));
  currentRect.right = x + currentWidth;
  normalRect.left = x;
  normalWidth = std::max(normalWidth, w + Px(3) + Px(3));
  normalRect.right = x + normalWidth;
  Place(row, rowCount, nullptr);
  // Centres the narrower rectangle in the wider one and advances x by the wider. At one pixel per
  // unit, a text part of 50 gives widths 58 and 56, so d is 1 and the normal tab shifts right by
  // 1.
  const int d = (currentRect.right - normalRect.right) / 2;
  if (d < 0) {
    currentRect.left -= d;
    currentRect.right -= d;
    x += normalRect.right - normalRect.left;
  } else {
    normalRect.left += d;
    normalRect.right += d;
    x += currentRect.right - currentRect.left;
  }
  x -= Px(0.875);
  UpdatePosition(nullptr);
}

void QVTabButton::UpdatePosition(CWnd* dialog) {
  const RECT& now = isCurrent ? currentRect : normalRect;
  const RECT& other = isCurrent ? normalRect : currentRect;
  // The current tab goes on top of the window order to cover the neighbours it overlaps; the
  // others go to the bottom.
  if (GetSafeHwnd() != nullptr)
    SetWindowPos(isCurrent ? HWND_TOP : HWND_BOTTOM, now.left, now.top, now.right - now.left, now.bottom - now.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (dialog != nullptr && dialog->GetSafeHwnd() != nullptr && !Inside(other, now)) dialog->InvalidateRect(&other, FALSE);
}

void QVTabButton::PaintLook(nbui::draw::Canvas& canvas, const RECT& r) {
  ClickText* look = isCurrent ? currentLook : otherLook;
  if (look == nullptr || r.right <= r.left || r.bottom <= r.top) return;
  // The look's bottom border falls below the button and is not seen.
  look->SetRect(RECT{r.left, r.top, r.right, r.bottom + Px(2.5)}, POINT{0, 0});
  // The look is shared by many tabs, so rectangle and caption are set again before each drawing.
  look->Label() = caption;
  look->Draw(canvas);
}

void QVTabButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  const RECT r = dis->rcItem;
  if (r.right <= r.left || r.bottom <= r.top) return;
  // Drawn off screen and copied in one step, which avoids flicker.
  nbui::draw::Canvas canvas(r);
  PaintLook(canvas, r);
  if (CDC* dc = CDC::FromHandle(dis->hDC); dc != nullptr)
    if (CDC* src = canvas.GetHdc()) dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, SRCCOPY);
}

LRESULT QVTabButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    if (isCurrent) return 0;  // a click on the current tab is ignored entirely
    const LRESULT result = CButton::WindowProc(message, wParam, lParam);
    // Runs on the press, not on the release, after the button's own handling.
    if (onClick) onClick(*this);
    return result;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
