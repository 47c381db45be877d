/*
 * Stands in for the window system in memory. What the layer tells it is stored in a Peer for each
 * window, in a stacking list and in a timer map; simulated mouse and key actions go back through
 * WindowInput as native events would. The held buttons, keys, cursor and grabbed window persist
 * between calls, and the flags of each simulated mouse event are built from them. Timers run on a
 * simulated clock when Advance is called. The object installs itself on construction and puts the
 * earlier backend back on destruction.
 */
#include "platform/gui/WindowLayerFakeBackend.h"

#include <algorithm>

#include "platform/gui/MessagePump.h"
#include "platform/gui/Screens.h"
#include "platform/gui/WindowInput.h"

namespace plat {

namespace {
bool IsDownIn(const std::map<UINT, bool>& keys, UINT vk) {
  auto it = keys.find(vk);
  return it != keys.end() && it->second;
}
}  // namespace

// The earlier backend is read in the initializer, before SetBackend(this) replaces it.
WindowLayerFakeBackend::WindowLayerFakeBackend() : previous_(CurrentBackend()) {
  MonitorRecord m;
  m.monitor = RECT{0, 0, 1920, 1080};
  m.work = RECT{0, 0, 1920, 1040};
  m.primary = true;
  m.name = "FAKE1";
  monitors_.push_back(m);
  SetBackend(this);
  // The monitors now come from this object, so what was known of the old ones is dropped, once the
  // new backend is in place.
  Screens::Invalidate();
  // Records each drag and finishes it at once: dropped at dropAt_ if that is set, otherwise
  // DROPEFFECT_NONE. The lambda holds this, so the destructor must put the previous loop back.
  previousDragLoop_ = SetDragLoop([this](CWnd&, const DragData& data, DWORD allowed) {
    drags_.push_back(data);
    return dropAt_ ? DeliverDrop(WindowAt(*dropAt_), data, *dropAt_, allowed) : DROPEFFECT_NONE;
  });
}

// Restores what the constructor saved, so fakes that overlap in time must be destroyed in reverse
// order of creation.
WindowLayerFakeBackend::~WindowLayerFakeBackend() {
  SetDragLoop(std::move(previousDragLoop_));
  SetBackend(previous_);
  Screens::Invalidate();
}

// Null both for a window without a peer and for a peer of another backend's type; callers test for
// it.
WindowLayerFakeBackend::Peer* WindowLayerFakeBackend::PeerOf(const CWnd& wnd) {
  return dynamic_cast<Peer*>(wnd.Peer());
}

void WindowLayerFakeBackend::SetMonitors(std::vector<MonitorRecord> monitors) {
  monitors_ = std::move(monitors);
  Screens::Invalidate();
}

CWnd* WindowLayerFakeBackend::Deepest(CWnd& wnd, POINT pt) const {
  // The first child in Children() order that is visible and contains the point wins, and the
  // search goes on inside it. With no such child the window itself is the answer.
  for (CWnd* c : wnd.Children()) {
    if (!(c->GetStyle() & WS_VISIBLE)) continue;
    CRect r;
    c->GetWindowRect(&r);
    if (!r.PtInRect(pt)) continue;
    // A child transparent to the mouse (a plain static, a frame) leaves the point to its
    // siblings under it.
    if (c->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) == HTTRANSPARENT && c->Children().empty()) continue;
    return Deepest(*c, pt);
  }
  return &wnd;
}

CWnd* WindowLayerFakeBackend::WindowAt(POINT pt) const {
  for (HWND h : TopLevelWindowsInZOrder()) {
    CWnd* w = CWnd::FromHandle(h);
    // A minimised window takes the mouse only if it leaves a strip on the screen.
    if (!w || !w->IsWindowVisible() || (w->IsIconic() && w->MinimizedStrip() == 0)) continue;
    CRect r;
    w->GetWindowRect(&r);
    if (!r.PtInRect(pt)) continue;
    if (auto* p = PeerOf(*w); p && p->hasMask) {
      // Mask rectangles are relative to the window: with its corner at (100,50), screen point
      // (110,70) is tested as (10,20). A point outside the mask falls through to the next window
      // below.
      POINT local{pt.x - r.left, pt.y - r.top};
      bool inside = std::any_of(p->mask.begin(), p->mask.end(), [&](const RECT& m) { return CRect(m).PtInRect(local); });
      if (!inside) continue;
    }
    return Deepest(*w, pt);
  }
  return nullptr;
}

UINT WindowLayerFakeBackend::Flags() const {
  UINT f = buttons_;
  if (IsDownIn(keys_, VK_SHIFT)) f |= MK_SHIFT;
  if (IsDownIn(keys_, VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

void WindowLayerFakeBackend::MoveMouse(POINT pt) {
  cursor_ = pt;
  // While a button is held, moves go to the window it was pressed on, even with the pointer
  // elsewhere.
  CWnd* hit = grab_ ? CWnd::FromHandle(grab_) : WindowAt(pt);
  WindowInput::Mouse(hit, WM_MOUSEMOVE, pt, Flags());
}

namespace {
// Button messages come in groups of three (down, up, double click) for left, right and middle:
// WM_LBUTTONDOWN 0x201 + 3 is WM_RBUTTONDOWN 0x204, and + 6 is WM_MBUTTONDOWN 0x207.
UINT KindOf(UINT button, UINT leftKind) {
  switch (button) {
    case MK_RBUTTON: return leftKind + 3;
    case MK_MBUTTON: return leftKind + 6;
    default: return leftKind;
  }
}
}  // namespace

void WindowLayerFakeBackend::PressButton(UINT button) {
  // Changed before Flags() is read, so a press reports its own button as down and a release
  // reports it as up.
  buttons_ |= button;
  CWnd* hit = WindowAt(cursor_);
  // Set before the event is sent, so that DestroyPeer can clear it if the press destroys the
  // window.
  grab_ = hit ? hit->m_hWnd : nullptr;
  WindowInput::Mouse(hit, KindOf(button, WM_LBUTTONDOWN), cursor_, Flags());
}

void WindowLayerFakeBackend::ReleaseButton(UINT button) {
  buttons_ &= ~button;
  // The release goes to the window that got the press; the grab ends before delivery, so events
  // sent by its handler are aimed afresh.
  CWnd* hit = grab_ ? CWnd::FromHandle(grab_) : WindowAt(cursor_);
  grab_ = nullptr;
  WindowInput::Mouse(hit, KindOf(button, WM_LBUTTONUP), cursor_, Flags());
}

// Sends down, up, double click, up. The target is looked up again for the second press, since the
// first click may have moved or closed the window.
void WindowLayerFakeBackend::DoubleClick(UINT button) {
  PressButton(button);
  ReleaseButton(button);
  buttons_ |= button;
  CWnd* hit = WindowAt(cursor_);
  grab_ = hit ? hit->m_hWnd : nullptr;
  WindowInput::Mouse(hit, KindOf(button, WM_LBUTTONDBLCLK), cursor_, Flags());
  ReleaseButton(button);
}

void WindowLayerFakeBackend::Click(POINT pt, UINT button) {
  // The move comes first, so hover and cursor messages reach the window before the press.
  MoveMouse(pt);
  PressButton(button);
  ReleaseButton(button);
}

void WindowLayerFakeBackend::KeyDown(UINT vk, std::u16string text, bool autoRepeat) {
  // Stored before the modifiers are read, so pressing Shift itself reports shift as true, and
  // KeyUp likewise reports it as false.
  keys_[vk] = true;
  KeyInput key;
  key.down = true;
  key.vk = vk;
  key.autoRepeat = autoRepeat;
  key.text = std::move(text);
  key.shift = IsDownIn(keys_, VK_SHIFT);
  key.control = IsDownIn(keys_, VK_CONTROL);
  key.alt = IsDownIn(keys_, VK_MENU);
  // With a null target the layer chooses the focus window, then the active one.
  WindowInput::Key(nullptr, key);
}

void WindowLayerFakeBackend::KeyUp(UINT vk) {
  keys_[vk] = false;
  KeyInput key;
  key.down = false;
  key.vk = vk;
  key.shift = IsDownIn(keys_, VK_SHIFT);
  key.control = IsDownIn(keys_, VK_CONTROL);
  key.alt = IsDownIn(keys_, VK_MENU);
  WindowInput::Key(nullptr, key);
}

void WindowLayerFakeBackend::ScrollWheel(int delta) { WindowInput::Wheel(WindowAt(cursor_), cursor_, delta, Flags()); }

bool WindowLayerFakeBackend::IsKeyDownNow(UINT vk) {
  if (vk == VK_LBUTTON) return buttons_ & MK_LBUTTON;
  if (vk == VK_RBUTTON) return buttons_ & MK_RBUTTON;
  if (vk == VK_MBUTTON) return buttons_ & MK_MBUTTON;
  return IsDownIn(keys_, vk);
}

// Fires due timers in time order, with equal times in the order they were started. From 0, with
// timers of 30 and 50 ms, Advance(100) fires at 30, 50, 60, 90 and 100.
void WindowLayerFakeBackend::Advance(UINT ms) {
  uint64_t end = now_ + ms;
  for (;;) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due > end) continue;
      if (next == timers_.end() || it->second.due < next->second.due ||
          (it->second.due == next->second.due && it->second.order < next->second.order)) {
        next = it;
      }
    }
    if (next == timers_.end()) break;
    now_ = next->second.due;
    // Set to the next due time before the callback, which may stop or restart this timer; a later
    // change here would overwrite that.
    next->second.due += next->second.interval;
    // Copied because the callback may erase the map entry behind the iterator.
    auto key = next->first;
    WindowInput::Timer(key.first, key.second);
    // Messages posted by a timer are handled at that timer's time, before the clock moves on.
    Pump();
  }
  now_ = end;
  Pump();
}

int WindowLayerFakeBackend::Pump() { return DrainThreadQueue(1 << 20); }

void WindowLayerFakeBackend::Paint(CWnd& wnd) {
  PaintSurface s;
  // Paints the whole client area, whatever was invalidated.
  wnd.GetClientRect(&s.rcPaint);
  WindowInput::Paint(wnd, s);
}

// Copies the state the window already has; later changes come through the SetPeer calls. The
// window owns the peer, which joins the stacking list only once shown as a top-level window.
void WindowLayerFakeBackend::CreatePeer(CWnd& wnd) {
  auto p = std::make_unique<Peer>();
  p->rect = wnd.GetPlacementRect();
  p->text = wnd.GetWindowTextString();
  p->enabled = wnd.IsWindowEnabled();
  wnd.SetPeer(std::move(p));
}

void WindowLayerFakeBackend::DestroyPeer(CWnd& wnd) {
  HWND h = wnd.m_hWnd;
  // Timers, grab and stacking refer to the window by handle, so they are cleared here or they
  // would outlive it.
  for (auto it = timers_.begin(); it != timers_.end();) {
    it = it->first.first == h ? timers_.erase(it) : std::next(it);
  }
  if (grab_ == h) grab_ = nullptr;
  Unstack(h);
}

void WindowLayerFakeBackend::StackOnTop(const CWnd& wnd) {
  // Taken out first so that a handle stands in the list once; the front is the top.
  Unstack(wnd.m_hWnd);
  stack_.insert(stack_.begin(), wnd.m_hWnd);
}

void WindowLayerFakeBackend::Unstack(HWND hwnd) { stack_.erase(std::remove(stack_.begin(), stack_.end(), hwnd), stack_.end()); }

void WindowLayerFakeBackend::SetPeerParent(CWnd& wnd, CWnd* parent) {
  // A window that became a child leaves the stacking list, which holds top-level windows.
  if (parent && !wnd.IsTopLevel()) {
    Unstack(wnd.m_hWnd);
  } else if (wnd.GetStyle() & WS_VISIBLE) {
    StackOnTop(wnd);  // mapped again as a window of its own
  }
}

void WindowLayerFakeBackend::RaisePeer(CWnd& wnd) {
  if (wnd.IsTopLevel()) StackOnTop(wnd);
}

void WindowLayerFakeBackend::LowerPeer(CWnd& wnd) {
  if (!wnd.IsTopLevel()) return;
  Unstack(wnd.m_hWnd);
  stack_.push_back(wnd.m_hWnd);
}

// New kinds re-create the native window: shown again, it is mapped on top.
void WindowLayerFakeBackend::UpdatePeerKind(CWnd& wnd) {
  if (wnd.IsTopLevel() && (wnd.GetStyle() & WS_VISIBLE)) StackOnTop(wnd);
}

void WindowLayerFakeBackend::SetPeerGeometry(CWnd& wnd, const RECT& rect) {
  if (auto* p = PeerOf(wnd)) p->rect = rect;
}

void WindowLayerFakeBackend::ShowPeer(CWnd& wnd, bool show) {
  auto* p = PeerOf(wnd);
  if (!p) return;
  // A window shown goes on top (a new native window does; one shown again may keep its place:
  // on top is the case the layer must cope with).
  if (show && wnd.IsTopLevel() && !p->visible) StackOnTop(wnd);
  // Updated after the test above, so showing a window that is already shown does not raise it.
  p->visible = show;
}

void WindowLayerFakeBackend::SetPeerEnabled(CWnd& wnd, bool enabled) {
  if (auto* p = PeerOf(wnd)) p->enabled = enabled;
}

void WindowLayerFakeBackend::SetPeerText(CWnd& wnd, const std::string& text) {
  if (auto* p = PeerOf(wnd)) p->text = text;
}

void WindowLayerFakeBackend::SetPeerMask(CWnd& wnd, const std::vector<RECT>* rects) {
  auto* p = PeerOf(wnd);
  if (!p) return;
  // Null removes the mask, but an empty list is a mask without area: WindowAt then finds no point
  // inside the window.
  p->hasMask = rects != nullptr;
  p->mask = rects ? *rects : std::vector<RECT>{};
}

void WindowLayerFakeBackend::InvalidatePeer(CWnd& wnd, const RECT*) {
  if (auto* p = PeerOf(wnd)) ++p->invalidations;
}

void WindowLayerFakeBackend::UpdatePeer(CWnd& wnd) {
  auto* p = PeerOf(wnd);
  if (p && p->invalidations > 0) {
    // Reset before painting, so an invalidation made by the paint handler is kept for the next
    // update.
    p->invalidations = 0;
    Paint(wnd);
  }
}

void WindowLayerFakeBackend::PaintPendingPeer(CWnd& wnd) {
  // Recorded even when nothing is invalid and no painting follows.
  paintedAtOnce_.push_back(wnd.m_hWnd);
  UpdatePeer(wnd);
}

void WindowLayerFakeBackend::MinimizePeer(CWnd& wnd, bool minimized) {
  auto* p = PeerOf(wnd);
  if (!p) return;
  // Compared with the old state: only a real restore raises the window.
  if (!minimized && p->minimized && wnd.IsTopLevel()) StackOnTop(wnd);
  p->minimized = minimized;
}

void WindowLayerFakeBackend::SetHitCursor(CWnd& wnd, int hitCode) {
  if (auto* p = PeerOf(wnd)) p->hitCursor = hitCode;
}

void WindowLayerFakeBackend::StartTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, bool) {
  // Starting the same window and id again replaces the old timer, with a new due time and a new
  // place among equals. At now_ = 100, a 50 ms timer is due at 150.
  timers_[{hwnd, id}] = TimerState{elapseMs, now_ + elapseMs, ++timerOrder_};
}

void WindowLayerFakeBackend::StopTimer(HWND hwnd, UINT_PTR id) { timers_.erase({hwnd, id}); }

}  // namespace plat
