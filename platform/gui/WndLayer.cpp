/*
 * Keeps one thread's window state and turns each change of focus, activation, capture or z-order
 * into window messages and backend calls. SetFocusTo may first go through Activate, which reorders
 * the list with ZRaise before it raises the native peer. State is stored before messages go out,
 * because a handler can call back in here, and it is checked again afterwards. A move or resize
 * runs from BeginSizeMove through StepSizeMove to EndSizeMove or CancelSizeMove.
 */
#include "platform/gui/WndLayer.h"

#include <algorithm>
#include <utility>

#include "platform/core/ThreadQueue.h"
#include "platform/gui/Screens.h"
#include "platform/gui/WindowBackend.h"

namespace plat {

namespace {
struct LayerState {
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  HWND hover = nullptr;
  bool hoverNonClient = false;
  WndLayer::HoverWait hovering;
  WndLayer::SizeMoveLoop loop;
  WndLayer::NcPress press;
  std::vector<HWND> zorder;
};
// One copy per thread: a handle stored on one thread is not seen through these accessors on
// another.
thread_local LayerState t_layer;

bool IsTopmost(HWND h) {
  CWnd* w = CWnd::FromHandle(h);
  return w && (w->GetExStyle() & WS_EX_TOPMOST);
}
}  // namespace

HWND& WndLayer::Focus() { return t_layer.focus; }
HWND& WndLayer::Active() { return t_layer.active; }
HWND& WndLayer::Capture() { return t_layer.capture; }
HWND& WndLayer::Hover() { return t_layer.hover; }
bool& WndLayer::HoverNonClient() { return t_layer.hoverNonClient; }
WndLayer::HoverWait& WndLayer::Hovering() { return t_layer.hovering; }

void WndLayer::ArmHover(CWnd& wnd, UINT time) {
  auto* b = plat::CurrentBackend();
  if (time == HOVER_DEFAULT || time == 0) time = 400;
  // Must run before the record is overwritten, since the old handle is needed to stop a timer that
  // may belong to another window.
  CancelHover();
  t_layer.hovering = HoverWait{wnd.m_hWnd, b ? b->CursorPos() : POINT{}, time};
  if (b) b->StartTimer(wnd.m_hWnd, kHoverTimerId, time, false);
}

void WndLayer::CancelHover() {
  // Only hwnd marks a pending wait; start and time keep their old values. A second cancel finds
  // null and does nothing.
  HWND h = std::exchange(t_layer.hovering.hwnd, nullptr);
  if (!h) return;
  if (auto* b = plat::CurrentBackend()) b->StopTimer(h, kHoverTimerId);
}
WndLayer::SizeMoveLoop& WndLayer::Loop() { return t_layer.loop; }
WndLayer::NcPress& WndLayer::Press() { return t_layer.press; }
std::vector<HWND>& WndLayer::ZOrder() {
  auto& z = t_layer.zorder;
  // Dead handles are dropped on every call, so calling this again can invalidate iterators taken
  // from an earlier result.
  z.erase(std::remove_if(z.begin(), z.end(), [](HWND h) { return !IsWindow(h); }), z.end());
  return z;
}

// Topmost windows stay above the others; within its band a raised window goes first.
void WndLayer::ZRaise(CWnd& top) {
  auto& z = ZOrder();
  z.erase(std::remove(z.begin(), z.end(), top.m_hWnd), z.end());
  auto pos = z.begin();
  if (!(top.GetExStyle() & WS_EX_TOPMOST)) {
    // With T1, T2 topmost and the list T1 T2 A B, raising B gives T1 T2 B A, while raising T2
    // gives T2 T1 A B.
    pos = std::find_if(z.begin(), z.end(), [](HWND h) { return !IsTopmost(h); });
  }
  z.insert(pos, top.m_hWnd);
}

void WndLayer::ZLower(CWnd& top) {
  auto& z = ZOrder();
  z.erase(std::remove(z.begin(), z.end(), top.m_hWnd), z.end());
  auto pos = z.end();
  if (top.GetExStyle() & WS_EX_TOPMOST) {
    // A topmost window goes to the bottom of its own band, not of the list: lowering T1 in T1 T2 A
    // gives T2 T1 A.
    pos = std::find_if(z.begin(), z.end(), [](HWND h) { return !IsTopmost(h); });
  }
  z.insert(pos, top.m_hWnd);
}

// A window system without a manager puts a window it maps or raises on top of every other,
// topmost or not: a frame shown or activated while a menu is open would cover the menu and
// take the click meant for it.
void WndLayer::KeepTopmostAbove(CWnd& moved) {
  if (!moved.IsTopLevel() || (moved.GetExStyle() & WS_EX_TOPMOST)) return;
  auto* b = plat::CurrentBackend();
  if (!b) return;
  std::vector<HWND> topmost;
  for (HWND h : ZOrder()) {
    CWnd* w = CWnd::FromHandle(h);
    if (w && w != &moved && (w->GetExStyle() & WS_EX_TOPMOST) && w->IsWindowVisible()) topmost.push_back(h);
  }
  // From the lowest up, so the uppermost ends on top.
  for (auto it = topmost.rbegin(); it != topmost.rend(); ++it)
    if (CWnd* w = CWnd::FromHandle(*it)) b->RaisePeer(*w);
}

void WndLayer::ZRemove(HWND hwnd) {
  // Uses the raw list, so removal needs just the handle and no live window; an unlisted handle
  // changes nothing.
  auto& z = t_layer.zorder;
  z.erase(std::remove(z.begin(), z.end(), hwnd), z.end());
}

namespace {
// A disabled window passes activation to the uppermost enabled window it owns (the modal
// dialog that disabled it), so a click on it brings that window to the front instead.
CWnd* EnabledOwnedPopup(CWnd* top) {
  for (HWND h : WndLayer::ZOrder()) {
    CWnd* w = CWnd::FromHandle(h);
    if (!w || w == top || !w->IsWindowEnabled() || !w->IsWindowVisible()) continue;
    // Follows the whole owner chain and maps each owner to its top-level window, so a dialog owned
    // by a child control, or by another dialog of top, also matches.
    for (CWnd* o = w->GetOwner(); o; o = o->GetOwner())
      if (o->GetTopLevelParent() == top) return w;
  }
  return nullptr;
}
}  // namespace

void WndLayer::Activate(CWnd* top, UINT how) {
  if (top) top = top->GetTopLevelParent();
  if (top && !top->IsWindowEnabled()) {
    if (CWnd* popup = EnabledOwnedPopup(top)) top = popup;
  }
  HWND newH = top ? top->m_hWnd : nullptr;
  HWND oldH = t_layer.active;
  if (newH == oldH) return;
  CWnd* old = CWnd::FromHandle(oldH);
  // Stored before any message, so a handler that activates something else is compared with the new
  // window, not the old one.
  t_layer.active = newH;
  if (old) {
    old->SendMessage(WM_NCACTIVATE, FALSE, 0);
    old->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, old->IsIconic() ? 1 : 0),
                     reinterpret_cast<LPARAM>(newH));
  }
  DWORD tid = plat::CurrentThreadId();
  if (!old || !newH) {
    // The application gains or loses activation as a whole.
    BOOL gained = newH != nullptr;
    // A copy, because WM_ACTIVATEAPP handlers can reorder or shrink the live list during the walk.
    auto z = ZOrder();
    for (HWND h : z) {
      if (CWnd* w = CWnd::FromHandle(h)) w->SendMessage(WM_ACTIVATEAPP, gained, static_cast<LPARAM>(tid));
    }
  }
  // A handler may have activated another window or destroyed this one; the rest would then undo
  // that newer change.
  if (!newH || t_layer.active != newH || !IsWindow(newH)) return;
  if (!old || old->m_hWnd == nullptr) {
    // Focus left outside the newly active window is cleared. Passing null skips the activation
    // branch of SetFocusTo, so this does not recurse.
    CWnd* focus = CWnd::FromHandle(t_layer.focus);
    if (focus && focus != top && !top->IsChild(focus)) SetFocusTo(nullptr);
  }
  ZRaise(*top);
  if (auto* b = plat::CurrentBackend()) {
    b->RaisePeer(*top);
    KeepTopmostAbove(*top);
    b->ActivatePeer(*top);
  }
  top->SendMessage(WM_NCACTIVATE, TRUE, 0);
  top->SendMessage(WM_ACTIVATE, MAKEWPARAM(how, top->IsIconic() ? 1 : 0), reinterpret_cast<LPARAM>(oldH));
}

void WndLayer::SetFocusTo(CWnd* wnd) {
  HWND newH = wnd ? wnd->m_hWnd : nullptr;
  HWND oldH = t_layer.focus;
  if (newH == oldH) return;
  if (wnd) {
    CWnd* top = wnd->GetTopLevelParent();
    if (top && t_layer.active != top->m_hWnd) {
      Activate(top, WA_ACTIVE);
      if (t_layer.focus == newH) return;  // activation gave it the focus already
      // Handlers run by Activate may have moved the focus, so the holder is read again and
      // WM_KILLFOCUS goes to the window that has it now.
      oldH = t_layer.focus;
    }
  }
  t_layer.focus = newH;
  if (CWnd* old = CWnd::FromHandle(oldH)) old->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(newH), 0);
  // The WM_KILLFOCUS handler can move the focus on or destroy wnd, in which case no WM_SETFOCUS is
  // sent from here.
  if (!wnd || t_layer.focus != newH || !IsWindow(newH)) return;
  if (auto* b = plat::CurrentBackend()) b->FocusPeer(*wnd);
  wnd->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(oldH), 0);
}

void WndLayer::SetCaptureTo(CWnd* wnd) {
  HWND newH = wnd ? wnd->m_hWnd : nullptr;
  HWND oldH = t_layer.capture;
  if (newH == oldH) return;
  t_layer.capture = newH;
  if (auto* b = plat::CurrentBackend()) b->CapturePeer(wnd);
  if (CWnd* old = CWnd::FromHandle(oldH)) old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(newH));
}

MINMAXINFO WndLayer::MinMaxFor(CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  MONITORINFO mi;
  GetMonitorInfo(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi);
  MINMAXINFO mmi{};
  mmi.ptMaxSize = POINT{mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top};
  // Relative to the monitor, not the virtual screen: with a monitor at x 1920 and a work area also
  // starting at 1920, x is 0.
  mmi.ptMaxPosition = POINT{mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
  mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMIN), GetSystemMetrics(SM_CYMIN)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME),
                             GetSystemMetrics(SM_CYVIRTUALSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME)};
  // The window edits these defaults in place, so callers get whatever limits it leaves.
  wnd.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

void WndLayer::BeginSizeMove(CWnd& wnd, bool sizing, UINT edge, POINT cursor) {
  // One loop per thread; a second request is ignored while the first runs.
  if (t_layer.loop.hwnd) return;
  HWND h = wnd.m_hWnd;
  t_layer.loop = SizeMoveLoop{};
  t_layer.loop.hwnd = h;
  t_layer.loop.sizing = sizing;
  t_layer.loop.edge = edge;
  t_layer.loop.startCursor = cursor;
  wnd.GetWindowRect(&t_layer.loop.startRect);
  SetCaptureTo(&wnd);
  wnd.SendMessage(WM_ENTERSIZEMOVE, 0, 0);
  // The handler may have destroyed the window, and a stale handle here would block later loops.
  if (!IsWindow(h)) t_layer.loop = {};
}

void WndLayer::StepSizeMove(POINT cursor) {
  auto loop = t_layer.loop;
  CWnd* wnd = CWnd::FromHandle(loop.hwnd);
  if (!wnd) {
    t_layer.loop = {};
    return;
  }
  // Measured from the start of the drag, not the previous step, so clamping in one step does not
  // add up in the next.
  int dx = cursor.x - loop.startCursor.x;
  int dy = cursor.y - loop.startCursor.y;
  CRect r = loop.startRect;
  if (!loop.sizing) {
    r.OffsetRect(dx, dy);
    wnd->SendMessage(WM_MOVING, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&r)));
  } else {
    UINT e = loop.edge;
    bool left = e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT;
    bool right = e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT;
    bool top = e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT;
    bool bottom = e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT;
    if (left) r.left += dx;
    if (right) r.right += dx;
    if (top) r.top += dy;
    if (bottom) r.bottom += dy;
    MINMAXINFO mmi = MinMaxFor(*wnd);
    // std::clamp requires low <= high, but a window can answer otherwise: minimum 300 with maximum
    // 200 is treated as 300 to 300.
    int w = std::clamp<int>(r.Width(), mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    int h = std::clamp<int>(r.Height(), mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    // The edge opposite the dragged one stays put. Dragging the left edge of 100..300 by 150
    // leaves width 50; with a minimum of 120, left becomes 300 - 120 = 180.
    if (left) r.left = r.right - w; else r.right = r.left + w;
    if (top) r.top = r.bottom - h; else r.bottom = r.top + h;
    wnd->SendMessage(WM_SIZING, e, reinterpret_cast<LPARAM>(static_cast<RECT*>(&r)));
  }
  if (!IsWindow(loop.hwnd)) return;
  CRect place = r;
  // The rectangle is in screen coordinates so far, whereas a child is placed relative to its
  // parent.
  if (!wnd->IsTopLevel() && wnd->GetParent()) wnd->GetParent()->ScreenToClient(&place);
  // A plain move passes SWP_NOSIZE, so of a WM_MOVING handler's edits only the position counts.
  wnd->SetWindowPos(static_cast<const CWnd*>(nullptr), place.left, place.top, place.Width(), place.Height(),
                    SWP_NOZORDER | SWP_NOACTIVATE | (loop.sizing ? 0 : SWP_NOSIZE));
}

void WndLayer::EndSizeMove() {
  HWND h = t_layer.loop.hwnd;
  // Cleared before the capture is released, so a WM_CAPTURECHANGED handler already sees no loop
  // running.
  t_layer.loop = {};
  if (t_layer.capture == h) SetCaptureTo(nullptr);
  if (CWnd* w = CWnd::FromHandle(h)) w->SendMessage(WM_EXITSIZEMOVE, 0, 0);
}

void WndLayer::CancelSizeMove() {
  auto loop = t_layer.loop;
  if (CWnd* w = CWnd::FromHandle(loop.hwnd)) {
    CRect r = loop.startRect;
    if (!w->IsTopLevel() && w->GetParent()) w->GetParent()->ScreenToClient(&r);
    w->SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, r.Width(), r.Height(),
                    SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Also sends WM_EXITSIZEMOVE, so the window gets the same closing message as after a normal end.
  EndSizeMove();
}

void WndLayer::SetRectFromOutside(CWnd& wnd, const RECT& rect) {
  CRect cur = wnd.rect_;
  // A rectangle the window already has stops here and causes no further SetWindowPos.
  if (cur == rect) return;
  wnd.SetWindowPos(static_cast<const CWnd*>(nullptr), rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace plat
