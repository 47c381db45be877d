/*
 * Runs a dialog whose look comes from a FormLayout: OnInitDialog sizes, places and shapes the
 * window from the layout's background, and WM_PAINT draws background, layout elements and service
 * elements into one off-screen canvas before copying it to the window. EnsureLayout has to come
 * before anything that reads layout_, so both OnInitDialog and PaintContent call it first.
 * Messages pass through the window service before the dialog sees them, and the service also
 * decides in the hit test which points are client area and which may drag the window.
 */
#include "ui/controls/QVForm.h"

#include <algorithm>

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Screens.h"
#include "ui/controls/Colors.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/OffDraw.h"

using nbui::frame::QVScreen;

using plat::CDC;
using plat::CDialog;
using plat::CPaintDC;
using plat::CRgn;
using plat::CWnd;
using plat::GetAsyncKeyState;
using plat::GetClientRect;
using plat::GetSystemMetrics;
using plat::GetWindowRect;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
using nbui::draw::DEBackground;
namespace nbui::controls {

namespace {

// Whether a detached frame set always on top is shown.
bool TopmostFrameShown() {
  for (nbui::frame::QVDetachedFrame* f : nbui::frame::QVDetachedFrame::AlwaysOnTopFrames())
    if (f != nullptr && f->GetSafeHwnd() != nullptr && f->IsWindowVisible()) return true;
  return false;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void QVForm::WriteDebugLog(const std::string& entry, const std::string& text) {
  nbui::draw::OffDraw::WriteDebugLine(entry, text);
}

QVForm::QVForm(UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent)
    : CDialog(templateId, parent), layout_(std::move(layout)), host_(this), service_(&host_, nullptr, nullptr) {}

// Runs before the members are destroyed, so the elements go while layout_ and host_ still exist.
QVForm::~QVForm() { service_.ClearElements(); }

// A form class with no registered layout gets a plain background of its template's size:
// without one there is no root to size, shape or paint the dialog by.
void QVForm::EnsureLayout() {
  if (layout_) return;
  RECT client{};
  // Without a window the rectangle stays empty; PaintContent fits the background to the client
  // area later.
  if (GetSafeHwnd() != nullptr) GetClientRect(&client);
  layout_ = MakeFormLayout(std::make_shared<DEBackground>(client, Colors::kPageColour));
  WriteDebugLog("QVForm", "form without a registered layout: plain background");
}

// The layout's height, or more when a visible control reaches below it: sized to the layout
// alone, a dialog whose template holds a control lower down cuts that control off.
int QVForm::HeightHoldingControls(CWnd& wnd, int height, bool withForms) {
  if (wnd.GetSafeHwnd() == nullptr) return height;
  for (CWnd* child : wnd.Children()) {
    // A sub-page is sized on its own.
    if (child == nullptr || child->GetSafeHwnd() == nullptr || (child->GetStyle() & WS_VISIBLE) == 0 ||
        (!withForms && dynamic_cast<QVForm*>(child) != nullptr))
      continue;
    RECT r{};
    child->GetWindowRect(&r);
    // The child's rectangle comes in screen coordinates; converted, its bottom compares directly
    // with a client height. A layout of 200 with a control ending at 230 gives 230.
    wnd.ScreenToClient(&r);
    height = std::max<int>(height, r.bottom);
  }
  return height;
}

// Needs layout_ to be set. A background of another type, or one that reports no shape, leaves the
// window's region as it is.
void QVForm::ApplyWindowRegion() {
  auto* background = dynamic_cast<DEBackground*>(layout_->background.get());
  if (background == nullptr || GetSafeHwnd() == nullptr) return;
  const auto shape = background->GetWindowRegion();
  if (!shape) return;
  CRgn region;
  // CombineRgn needs an existing region as its target, so the union starts from an empty one.
  region.CreateRectRgn(0, 0, 0, 0);
  for (const auto& band : shape->bands) {
    for (const auto& span : band.spans) {
      CRgn piece;
      piece.CreateRectRgn(span.left + background->x, band.top + background->y, span.right + background->x,
                          band.bottom + background->y);
      region.CombineRgn(&region, &piece, RGN_OR);
    }
  }
  // The window copies the shape.
  SetWindowRgn(reinterpret_cast<HRGN>(region.GetSafeHandle()), TRUE);
}

BOOL QVForm::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  EnsureLayout();
  if (const auto& bg = layout_->background) {
    RECT window{}, client{};
    GetWindowRect(&window);
    GetClientRect(&client);
    // The frame's share of the window size, added because SetWindowPos takes outer sizes while the
    // layout gives client sizes. A window 316 wide with a client width of 300 gives extraW 16, so
    // a background of 400 needs a window of 416.
    const int extraW = (window.right - window.left) - client.right, extraH = (window.bottom - window.top) - client.bottom;
    const RECT wanted{0, 0, bg->width + extraW, HeightHoldingControls(*this, bg->height) + extraH};
    const RECT placed = QVScreen::Instance()->PlaceRect(wanted, QVScreen::kCentreUnderCursor);
    // The cast picks the overload taking a window pointer; SWP_NOZORDER makes that argument
    // irrelevant.
    SetWindowPos(static_cast<const CWnd*>(nullptr), placed.left, placed.top, wanted.right, wanted.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyWindowRegion();
  }
  if (TopmostFrameShown())
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE);
  service_.Post([this] { m_ready = true; });
  return result;
}

LRESULT QVForm::OnNcHitTest(POINT screenPt) {
  RECT window{};
  GetWindowRect(&window);
  const POINT p{screenPt.x - window.left, screenPt.y - window.top};
  if (service_.NcHitTest(p)) return HTCLIENT;
  // GetAsyncKeyState reads the physical buttons, so with swapped buttons the primary one is
  // VK_RBUTTON.
  const int primary = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? VK_RBUTTON : VK_LBUTTON;
  // The caption answer is given only while the button is down, which lets the system start a move.
  // Plain hovering stays HTCLIENT, so the form keeps getting ordinary mouse messages.
  return (GetAsyncKeyState(primary) & 0x8000) != 0 ? HTCAPTION : HTCLIENT;
}

BOOL QVForm::PreTranslateMessage(MSG* msg) {
  if (msg != nullptr && service_.HandleMessage(*msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void QVForm::PaintContent(nbui::draw::Canvas& canvas) {
  EnsureLayout();
  if (const auto& bg = layout_->background) {
    RECT client{};
    if (GetSafeHwnd() != nullptr) GetClientRect(&client);
    if (GetSafeHwnd() != nullptr && !SameRect(client, bg->Rect())) {
      const RECT old = bg->Rect();
      bg->Place(client);
      // The region depends on the size, so it is rebuilt only when width or height changed, not
      // when the background merely moved.
      if (old.right - old.left != client.right - client.left || old.bottom - old.top != client.bottom - client.top)
        ApplyWindowRegion();
    }
    bg->Draw(canvas);
  }
  // Drawing order is stacking order: what comes later covers what came before.
  for (const auto& e : layout_->elements) e->Draw(canvas);
  service_.ForEachElement(canvas);
}

LRESULT QVForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Claims the erase as done; WM_PAINT covers the area from the canvas, and erasing first would
  // flicker.
  if (message == WM_ERASEBKGND) return 1;
  // The macros keep the sign, which matters on monitors left of or above the primary one, where
  // screen coordinates are negative.
  if (message == WM_NCHITTEST) return OnNcHitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (message == WM_PAINT) {
    // Constructed even when the rectangle turns out empty, since beginning the paint validates the
    // update area; otherwise WM_PAINT would keep coming.
    CPaintDC dc(this);
    const RECT r = dc.m_ps.rcPaint;
    if (r.right > r.left && r.bottom > r.top) {
      nbui::draw::Canvas canvas(r);
      PaintContent(canvas);
      // The canvas covers just the update rectangle, so its pixel 0,0 lands at r.left, r.top.
      if (CDC* src = canvas.GetHdc()) dc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, SRCCOPY);
    }
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
