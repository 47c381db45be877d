/*
 * Pulls the edges of a window being moved or sized to nearby edges of other frames, the main
 * window and the monitors. Frames hand their messages to RouteSizeMoveToSnapper, which uses the
 * one snapper held by MainFrameSnapping. SnapRect offers every useful line to a SnapCandidates,
 * which remembers the nearest for each edge, and returns the adjusted rectangle. The size grip
 * works out its own drag and calls SnapRect directly; without a snapper it still resizes the
 * frame, only without snapping.
 */
#include "ui/controls/WindowSnapper.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gui/DC.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormStyle.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVScreen.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::CaptionColorSlots;
using nbui::frame::CaptionColors;
using nbui::frame::PictureGeneration;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVScreen;

using plat::CDC;
using plat::CPaintDC;
using plat::CWnd;
using plat::GetAsyncKeyState;
using plat::GetCapture;
using plat::GetClientRect;
using plat::GetCursorPos;
using plat::IDC_SIZENWSE;
using plat::LoadCursor;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SetCursor;
using nbui::draw::GetUIStyle;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

// ---- candidates

SnapCandidates::SnapCandidates(int32_t distance, const RECT& cur, const RECT& prop)
    : snapDistance(distance),
      current(cur),
      proposed(prop),
      moveLeft(cur.left - prop.left),
      moveTop(cur.top - prop.top),
      moveRight(cur.right - prop.right),
      moveBottom(cur.bottom - prop.bottom),
      bestLeft(prop.left + kNone),
      bestTop(prop.top + kNone),
      bestRight(prop.right + kNone),
      bestBottom(prop.bottom + kNone) {}

namespace {

// One axis of the offer: low and high edges of the proposal, how each moved, and the bests.
void OfferSnapLine(int32_t v, int32_t low, int32_t high, int32_t moveLow, int32_t moveHigh, int32_t& bestLow,
           int32_t& bestHigh) {
  // Neither edge moved on this axis, so there is nothing to snap.
  if (moveLow == 0 && moveHigh == 0) return;
  // Distances from the line to each edge. An edge that did not move gets kNone, the same distance
  // the bests start with, so it cannot win against them.
  int32_t dl = moveLow != 0 ? low - v : SnapCandidates::kNone;
  int32_t dr = moveHigh != 0 ? high - v : SnapCandidates::kNone;
  // Equal shifts mean a move. For a proposal from 105 to 305 and a line at 100, the low edge is 5
  // away and the high edge 205, so the bests become 100 and 300.
  if (moveLow == moveHigh) {
    // Moved: the nearer edge snaps and the size is kept.
    if (std::abs(dl) < std::abs(dr)) dr = SnapCandidates::kNone;
    else if (std::abs(dr) < std::abs(dl)) dl = SnapCandidates::kNone;
    const int32_t size = high - low;
    // Only a strictly nearer line replaces the best, so of two equally near lines the one offered
    // first stays.
    if (std::abs(dl) < std::abs(bestLow - low)) {
      bestLow = v;
      bestHigh = v + size;
    } else if (std::abs(dr) < std::abs(bestHigh - high)) {
      bestHigh = v;
      bestLow = v - size;
    }
    return;
  }
  // Sizing: the edges are judged separately and the opposite edge is left alone, so the size
  // changes with the snap.
  if (std::abs(dl) < std::abs(bestLow - low)) bestLow = v;
  else if (std::abs(dr) < std::abs(bestHigh - high)) bestHigh = v;
}

}  // namespace

void SnapCandidates::OfferX(int32_t x) {
  OfferSnapLine(x, proposed.left, proposed.right, moveLeft, moveRight, bestLeft, bestRight);
}

void SnapCandidates::OfferY(int32_t y) {
  OfferSnapLine(y, proposed.top, proposed.bottom, moveTop, moveBottom, bestTop, bestBottom);
}

RECT SnapCandidates::Result() const {
  const auto pick = [&](int32_t best, int32_t edge) { return std::abs(best - edge) <= snapDistance ? best : edge; };
  return RECT{pick(bestLeft, proposed.left), pick(bestTop, proposed.top), pick(bestRight, proposed.right),
              pick(bestBottom, proposed.bottom)};
}

// ---- snapper

RECT WindowSnapper::SnapRect(CWnd* window, const RECT& proposed, bool withOtherWindows) const {
  // Holding Alt switches snapping off; the high bit says that the key is down now.
  if (GetAsyncKeyState(VK_MENU) & 0x8000) return proposed;
  RECT current{};
  // The window still stands at its old place, and comparing that with the proposal shows which
  // edges are moving.
  if (window) window->GetWindowRect(&current);
  SnapCandidates c(snapDistance, current, proposed);
  const auto offer = [&](const RECT& r) {
    // Vertical edges count only if the two rectangles overlap or touch in height, so a window far
    // above or below does not attract. The second test does the same for horizontal edges.
    if (current.top <= r.bottom && current.bottom >= r.top) {
      c.OfferX(r.left);
      c.OfferX(r.right);
    }
    if (current.right >= r.left && current.left <= r.right) {
      c.OfferY(r.top);
      c.OfferY(r.bottom);
    }
  };
  const MainFrameSnapping& frames = MainFrameSnapping::Instance();
  if (withOtherWindows)
    for (CWnd* frame : frames.Frames()) {
      // The window must not snap to itself, and hidden frames would attract it to edges nobody can
      // see.
      if (frame == window || !frame->GetSafeHwnd() || !frame->IsWindowVisible()) continue;
      RECT r{};
      frame->GetWindowRect(&r);
      offer(r);
    }
  if (CWnd* main = frames.MainWindow(); main && main != window && main->GetSafeHwnd()) {
    RECT r{};
    main->GetWindowRect(&r);
    // An empty rectangle has no edges worth offering.
    if (r.right > r.left && r.bottom > r.top) offer(r);
  }
  if (auto screen = QVScreen::Instance())
    for (const RECT& m : screen->GetMonitors()) offer(m);
  return c.Result();
}

LRESULT WindowSnapper::OnSizeMoveMessage(CWnd* window, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_ENTERSIZEMOVE: {
      movingWindow = window;
      POINT cursor{};
      if (window && GetCursorPos(&cursor)) {
        // Both starting points are needed by WM_MOVING below, so WM_ENTERSIZEMOVE has to come
        // through here before it.
        cursorStart = cursor;
        RECT r{};
        window->GetWindowRect(&r);
        originStart = POINT{r.left, r.top};
      }
      break;
    }
    case WM_EXITSIZEMOVE:
      movingWindow = nullptr;
      break;
    case WM_MOVING: {
      // Points to the drag rectangle owned by Windows; what is written into it is where the window
      // goes.
      auto* r = reinterpret_cast<RECT*>(lParam);
      POINT cursor{};
      if (!r || !GetCursorPos(&cursor)) break;
      // Placed from the cursor every time, so an earlier snap does not drag the window along.
      if (cursor.x != cursorStart.x || cursor.y != cursorStart.y) {
        const LONG w = r->right - r->left, h = r->bottom - r->top;
        // A window that began at 100, with the cursor gone from 150 to 170, is placed at 120
        // before snapping, wherever the last snap had put it.
        r->left = originStart.x + cursor.x - cursorStart.x;
        r->top = originStart.y + cursor.y - cursorStart.y;
        r->right = r->left + w;
        r->bottom = r->top + h;
      }
      *r = SnapRect(window, *r, true);
      break;
    }
    case WM_SIZING:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = SnapRect(window, *r, true);
      break;
    default:
      break;
  }
  return 0;
}

// ---- the main frame's part

MainFrameSnapping& MainFrameSnapping::Instance() {
  static MainFrameSnapping instance;
  return instance;
}

void MainFrameSnapping::AddFrame(CWnd* frame) {
  // The list holds plain pointers that SnapRect follows, so a frame must be removed before it is
  // destroyed. Adding null or a frame already listed changes nothing.
  if (frame && std::find(frames_.begin(), frames_.end(), frame) == frames_.end()) frames_.push_back(frame);
}

void MainFrameSnapping::RemoveFrame(CWnd* frame) { std::erase(frames_, frame); }

// The distance is converted to pixels here once and stays so until the next call, which replaces
// the snapper along with any drag under way.
void MainFrameSnapping::BuildSnapper() { snapper_ = std::make_unique<WindowSnapper>(DpiPoints::ToPixels(20)); }

bool RouteSizeMoveToSnapper(CWnd& frame, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ENTERSIZEMOVE && message != WM_EXITSIZEMOVE && message != WM_MOVING && message != WM_SIZING)
    return false;
  WindowSnapper* snapper = MainFrameSnapping::Instance().Snapper();
  // False tells the caller that nothing was done with the message.
  if (!snapper) return false;
  snapper->OnSizeMoveMessage(&frame, message, wParam, lParam);
  return true;
}

// ---- frame colours

const CaptionColorSlots& LoadedCaptionColors() {
  // Loads the colours only while the generation is still 0; otherwise the slots are returned as
  // they stand.
  if (PictureGeneration() == 0) CaptionColors::Reload(ThemeColor, GetUIStyle());
  return CaptionColors::Slots();
}

// ---- grip

QVSizeBox::QVSizeBox() : cursor(LoadCursor(nullptr, IDC_SIZENWSE)) {}

bool QVSizeBox::Create(const RECT& rect, CWnd* parent) {
  const CaptionColorSlots& colours = LoadedCaptionColors();
  // The colours are copied, so a later change of the slots does not by itself reach a box already
  // made.
  backgroundColour = colours.sizeGrip;
  narrowBandColour = colours.thickLight;
  wideBandColour = colours.thickDark;
  owner = parent;
  return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, kControlId) != FALSE;
}

bool QVSizeBox::HostedInDetachedFrame() const {
  // A null owner or one of another class gives null here and counts as not detached.
  auto* base = dynamic_cast<QVBaseWnd*>(owner);
  return base != nullptr && base->GetDetachedFrame() != nullptr;
}

void QVSizeBox::PaintInto(nbui::draw::Canvas& canvas, const RECT& client) const {
  if (!IsWindowEnabled()) return;
  using nbui::draw::PathBuilder;
  using nbui::draw::layer_base;
  canvas.GetView().FillRect(client, GraphicsUnits::ToArgb(backgroundColour));
  const double R = client.right, B = client.bottom;
  const auto px = [](double units) { return static_cast<double>(DpiPoints::ToPixels(units)); };
  PathBuilder wide, narrow;
  // Three diagonal stripes across the bottom right corner. Measured from it along both edges, the
  // wide bands cover units 1 to 3, 6 to 8 and 11 to 13, and each narrow band is the one unit
  // beyond.
  for (int k : {0, 5, 10}) {
    wide.AddSubpath({{R - px(k + 1), B}, {R - px(k + 3), B}, {R, B - px(k + 3)}, {R, B - px(k + 1)}});
    wide.ClosePath();
    narrow.AddSubpath({{R - px(k + 3), B}, {R - px(k + 4), B}, {R, B - px(k + 4)}, {R, B - px(k + 3)}});
    narrow.ClosePath();
  }
  layer_base wideLayer = layer_base::FromRgb(wideBandColour);
  wideLayer.AddShape(wide);
  layer_base narrowLayer = layer_base::FromRgb(narrowBandColour);
  narrowLayer.AddShape(narrow);
  wideLayer.Render(canvas.GetView(), canvas.GetRect(), true, false);
  narrowLayer.Render(canvas.GetView(), canvas.GetRect(), true, false);
}

void QVSizeBox::OnPaint() {
  // Constructed before any early return: it validates the update area, and without that Windows
  // would keep sending WM_PAINT.
  CPaintDC dc(this);
  const RECT update = dc.m_ps.rcPaint;
  if (update.right <= update.left || update.bottom <= update.top || !HostedInDetachedFrame()) return;
  RECT client{};
  GetClientRect(&client);
  nbui::draw::Canvas canvas(update, client);
  PaintInto(canvas, client);
  if (CDC* src = canvas.GetHdc())
    dc.BitBlt(update.left, update.top, update.right - update.left, update.bottom - update.top, src, update.left,
              update.top, SRCCOPY);
}

void QVSizeBox::OnMouseMove(POINT pt) {
  // Sizes only while this box holds the mouse, and ignores the point where it was grabbed.
  if (GetCapture() != this || (pt.x == dragStart.x && pt.y == dragStart.y)) return;
  CWnd* parent = GetParent();
  CWnd* frame = parent ? parent->GetParent() : nullptr;
  if (!frame) return;
  RECT r{};
  frame->GetWindowRect(&r);
  // Left and top stay the frame's own, so the snapper sees sizing and can shift only the right and
  // bottom edges.
  RECT proposal{r.left, r.top, 0, 0};
  // The point is relative to the box, so this relies on the box following the frame's corner. A
  // cursor 12 pixels right of the grab point makes a 400 wide frame 412; once the box has caught
  // up, the difference is 0 again.
  proposal.right = r.left + std::max<LONG>(0, r.right - r.left + pt.x - dragStart.x);
  proposal.bottom = r.top + std::max<LONG>(0, r.bottom - r.top + pt.y - dragStart.y);
  if (WindowSnapper* snapper = MainFrameSnapping::Instance().Snapper()) proposal = snapper->SnapRect(frame, proposal, true);
  frame->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, std::max<LONG>(0, proposal.right - proposal.left),
                      std::max<LONG>(0, proposal.bottom - proposal.top),
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT QVSizeBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_LBUTTONDOWN:
      // A disabled box takes no capture, so no drag can begin.
      if (IsWindowEnabled()) {
        dragStart = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SetCapture();
      }
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == this) ReleaseCapture();
      return 0;
    case WM_SETCURSOR:
      // Only over the client area; TRUE then keeps default handling from setting another cursor.
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(cursor);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
