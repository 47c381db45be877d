/*
 * Turns native events reported by a backend into window messages and sends them through the
 * layer's own state in WndLayer: hover, capture, focus, active window, pressed caption button and
 * the move/size loop. Mouse and key events first record key state, then meet the move/size loop,
 * thread hooks and pre-translation before the window procedure sees them. A handler on that path
 * may destroy the target, so handles are checked again with IsWindow between steps. The key path
 * sets its dispatch state before the hooks run, because handlers read it through GetKeyState.
 * Timers, painting and native focus changes take shorter routes through the same layer.
 */
#include "platform/gui/WindowInput.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/WindowRegistry.h"

#include "platform/gui/FocusOverlay.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowBackend.h"
#include "platform/gui/WndLayer.h"
#include "platform/gui/WndServiceHost.h"

namespace plat {

// An HHOOK is the raw address of one of these. The thread's list shares ownership, so a handle
// stays good while its hook is installed or its procedure is being run by CallHooksFrom.
struct HHOOK__ {
  int kind = 0;
  HOOKPROC proc = nullptr;
  bool removed = false;
};

namespace {
// The calling thread's hooks, newest last.
std::vector<std::shared_ptr<HHOOK__>>& ThreadHooks() {
  // One list per thread, so installing and calling hooks needs no lock, and a handle from another
  // thread is not found here.
  thread_local std::vector<std::shared_ptr<HHOOK__>> hooks;
  return hooks;
}

// The hooks of the kind older than `after` (all when null), newest first.
LRESULT CallHooksFrom(int kind, HHOOK after, int code, WPARAM w, LPARAM l) {
  // Calls just one procedure, the newest that matches; older ones run only if it calls
  // CallNextHookEx. With keyboard hooks A, B, C installed in that order, C runs first, and its
  // CallNextHookEx(C) finds C from the back and steps on to B.
  auto& hooks = ThreadHooks();
  auto it = hooks.rbegin();
  if (after) {
    it = std::find_if(hooks.rbegin(), hooks.rend(), [&](const auto& h) { return h.get() == after; });
    // A hook that removed itself before passing the event on is no longer in the list; the chain
    // ends with 0, which means the event is not dropped.
    if (it == hooks.rend()) return 0;
    ++it;
  }
  for (; it != hooks.rend(); ++it) {
    // Keyboard and mouse hooks share the list, so the other kind is stepped over.
    if ((*it)->kind != kind || (*it)->removed) continue;
    std::shared_ptr<HHOOK__> keep = *it;  // the procedure may unhook itself
    return keep->proc(code, w, l);
  }
  return 0;
}
}  // namespace

// Accepts keyboard and mouse hooks on the calling thread; another kind, another thread or a null
// procedure gives null. The list owns the hook, and the caller gets a plain pointer to hand back
// to UnhookWindowsHookEx.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, void*, DWORD threadId) {
  if (!proc || (idHook != WH_KEYBOARD && idHook != WH_MOUSE)) return nullptr;
  if (threadId != 0 && threadId != GetCurrentThreadId()) return nullptr;
  auto hook = std::make_shared<HHOOK__>();
  hook->kind = idHook;
  hook->proc = proc;
  ThreadHooks().push_back(hook);
  return hook.get();
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = ThreadHooks();
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const auto& h) { return h.get() == hook; });
  if (it == hooks.end()) return FALSE;
  (*it)->removed = true;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  // The kind is read from the handle itself, so the handle must still be alive. Inside a running
  // procedure it is, even after unhooking, through the reference CallHooksFrom keeps.
  if (!hook) return 0;
  return CallHooksFrom(hook->kind, hook, code, wParam, lParam);
}

namespace {
// Message time comes from the backend's clock, so a fake clock also drives MSG::time; without a
// backend it is 0.
DWORD Now() {
  auto* b = CurrentBackend();
  return b ? b->TickCount() : 0;
}

MSG Make(HWND h, UINT message, WPARAM w, LPARAM l, POINT pt) {
  MSG m;
  m.hwnd = h;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = Now();
  m.pt = pt;
  return m;
}

// Pre-translated, then dispatched when no one consumed it and the window still exists.
void Deliver(MSG& m) {
  if (PreTranslateInput(m)) return;
  DispatchMessage(&m);
}

// The second press of a double click arrives as a DBLCLK message instead of a DOWN, so it must
// count as a press for activation and hooks too.
bool IsButtonDown(UINT kind) {
  return kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN || kind == WM_LBUTTONDBLCLK ||
         kind == WM_RBUTTONDBLCLK || kind == WM_MBUTTONDBLCLK;
}

// The pointer moves to a window (or none) and its client or non-client area: the old
// window hears that it left (client tracking when the window changes, non-client tracking
// also when the pointer passes into the same window's client area).
void LeaveHover(HWND next, bool nextNonClient) {
  HWND old = WndLayer::Hover();
  const bool oldNonClient = WndLayer::HoverNonClient();
  if (old == next && oldNonClient == nextNonClient) return;
  // The new hover state is stored before a message goes out, so a handler that causes another
  // mouse event compares against the new window and does not repeat the leave.
  WndLayer::Hover() = next;
  WndLayer::HoverNonClient() = nextNonClient;
  if (old != next && WndLayer::Hovering().hwnd == old) WndLayer::CancelHover();
  CWnd* w = CWnd::FromHandle(old);
  if (!w) return;
  if (old != next && (w->TrackFlags() & TME_LEAVE)) {
    // Tracking is a one-time request. The flags are cleared before the message is sent, so a
    // handler can ask for tracking again without losing it on return.
    WndLayer::SetTrack(*w, w->TrackFlags() & ~static_cast<UINT_PTR>(TME_LEAVE | TME_HOVER));
    w->SendMessage(WM_MOUSELEAVE, 0, 0);
  }
  // Passing from caption to client area of one window counts as leaving the non-client area;
  // passing from client area to caption sends no leave message at all.
  const bool leftNonClient = old != next || (oldNonClient && !nextNonClient);
  // The WM_MOUSELEAVE handler may have destroyed the window, so the handle is tested before w is
  // used again.
  if (leftNonClient && IsWindow(old) && (w->TrackFlags() & WndLayer::kTrackNcLeave)) {
    WndLayer::SetTrack(*w, w->TrackFlags() & ~(WndLayer::kTrackNcLeave | WndLayer::kTrackNcHover));
    w->SendMessage(WM_NCMOUSELEAVE, 0, 0);
  }
}

// A pointer that moves off its resting place starts the hover wait again.
void RestartHoverIfMoved(HWND h, POINT screenPt) {
  auto& wait = WndLayer::Hovering();
  if (wait.hwnd != h) return;
  const int dx = screenPt.x - wait.start.x;
  const int dy = screenPt.y - wait.start.y;
  // Small jitter does not count: from a start of (100,100), (102,98) keeps the wait running, while
  // (103,100) arms it again with the same wait time.
  if (dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2) return;
  if (CWnd* w = CWnd::FromHandle(h)) WndLayer::ArmHover(*w, wait.time);
}

// The hover wait ended: the window hears it once, for the area the pointer is in.
void HoverDue(HWND hwnd) {
  WndLayer::CancelHover();
  CWnd* w = CWnd::FromHandle(hwnd);
  // The pointer may have gone to another window while the timer ran; then nobody hears the hover.
  if (!w || WndLayer::Hover() != hwnd) return;
  POINT pt{};
  GetCursorPos(&pt);
  if (WndLayer::HoverNonClient()) {
    if (!(w->TrackFlags() & WndLayer::kTrackNcHover)) return;
    WndLayer::SetTrack(*w, w->TrackFlags() & ~WndLayer::kTrackNcHover);
    const LPARAM lp = MAKELPARAM(pt.x, pt.y);
    const WPARAM hit = static_cast<WPARAM>(w->SendMessage(WM_NCHITTEST, 0, lp));
    // The hit test runs window code that may destroy the window, hence the check before the second
    // message.
    if (IsWindow(hwnd)) w->SendMessage(WM_NCMOUSEHOVER, hit, lp);
  } else {
    if (!(w->TrackFlags() & TME_HOVER)) return;
    WndLayer::SetTrack(*w, w->TrackFlags() & ~static_cast<UINT_PTR>(TME_HOVER));
    w->ScreenToClient(&pt);
    w->SendMessage(WM_MOUSEHOVER, plat::MouseKeyFlags(), MAKELPARAM(pt.x, pt.y));
  }
}
}  // namespace

void WindowInput::SetDispatchModifiers(bool shift, bool control, bool alt) {
  KeyState::SetDown(VK_SHIFT, shift);
  KeyState::SetDown(VK_CONTROL, control);
  KeyState::SetDown(VK_MENU, alt);
}

// The MK_ flags carry no Alt, so the Alt state stays as the last key event left it.
void WindowInput::SetDispatchButtons(UINT mk) {
  KeyState::SetDown(VK_LBUTTON, (mk & MK_LBUTTON) != 0);
  KeyState::SetDown(VK_RBUTTON, (mk & MK_RBUTTON) != 0);
  KeyState::SetDown(VK_MBUTTON, (mk & MK_MBUTTON) != 0);
  KeyState::SetDown(VK_SHIFT, (mk & MK_SHIFT) != 0);
  KeyState::SetDown(VK_CONTROL, (mk & MK_CONTROL) != 0);
}

bool WindowInput::RunKeyboardHooks(UINT vk, LPARAM keyData) {
  if (ThreadHooks().empty()) return false;
  return CallHooksFrom(WH_KEYBOARD, nullptr, HC_ACTION, vk, keyData) != 0;
}

bool WindowInput::RunMouseHooks(UINT message, const MOUSEHOOKSTRUCT& info) {
  if (ThreadHooks().empty()) return false;
  // The hook receives a pointer it could write through; the copy keeps the caller's record
  // unchanged.
  MOUSEHOOKSTRUCT copy = info;
  return CallHooksFrom(WH_MOUSE, nullptr, HC_ACTION, message, reinterpret_cast<LPARAM>(&copy)) != 0;
}

// Order matters: a running move/size loop takes the event first, then a pressed caption button,
// then the capture window, and only then the window under the pointer. For the last, hit test,
// activation, hover and cursor, and hooks come before delivery.
void WindowInput::Mouse(CWnd* hit, UINT kind, POINT screenPt, UINT keyFlags) {
  SetDispatchButtons(keyFlags);
  auto* backend = CurrentBackend();

  // Our own move/size loop owns the mouse while it runs.
  if (WndLayer::Loop().hwnd) {
    if (kind == WM_MOUSEMOVE) {
      WndLayer::StepSizeMove(screenPt);
    } else if (kind == WM_LBUTTONUP) {
      // The release point may differ from the last move, so the window is brought there before the
      // loop ends.
      WndLayer::StepSizeMove(screenPt);
      WndLayer::EndSizeMove();
    }
    return;
  }

  // A pressed caption button sees its release as WM_NCLBUTTONUP with a fresh hit test.
  if (WndLayer::Press().hwnd && kind == WM_LBUTTONUP) {
    CWnd* w = CWnd::FromHandle(WndLayer::Press().hwnd);
    // Capture is given up before the hit test and the release message, so handlers run without it.
    if (WndLayer::Capture() == WndLayer::Press().hwnd) WndLayer::SetCaptureTo(nullptr);
    if (!w) {
      WndLayer::Press() = {};
      return;
    }
    LPARAM lp = MAKELPARAM(screenPt.x, screenPt.y);
    int code = static_cast<int>(w->SendMessage(WM_NCHITTEST, 0, lp));
    MSG m = Make(w->m_hWnd, WM_NCLBUTTONUP, static_cast<WPARAM>(code), lp, screenPt);
    Deliver(m);
    // Cleared only after delivery, so the WM_NCLBUTTONUP handler can still see which button was
    // pressed.
    WndLayer::Press() = {};
    return;
  }

  CWnd* captured = CWnd::FromHandle(WndLayer::Capture());
  // With capture the hit test is skipped and the code stays HTCLIENT, so points outside the window
  // still arrive as client messages. With the client origin at (100,50), screen point (90,60)
  // becomes (-10,10).
  CWnd* target = captured ? captured : hit;
  if (!target) {
    if (kind == WM_MOUSEMOVE) LeaveHover(nullptr, false);
    return;
  }
  HWND th = target->m_hWnd;
  LPARAM screenLp = MAKELPARAM(screenPt.x, screenPt.y);

  // Every window answers the hit test (a child may claim a caption strip); a transparent
  // child hands the point to its parent.
  int code = HTCLIENT;
  while (!captured) {
    code = static_cast<int>(target->SendMessage(WM_NCHITTEST, 0, screenLp));
    if (!IsWindow(th)) return;
    // Climbs one parent for each HTTRANSPARENT answer and stops at a top-level window, where that
    // code stays and nothing is delivered below.
    if (code != HTTRANSPARENT || target->IsTopLevel() || !target->GetParent()) break;
    target = target->GetParent();
    th = target->m_hWnd;
  }

  if (IsButtonDown(kind) && !captured) {
    CWnd* top = target->GetTopLevelParent();
    if (top && WndLayer::Active() != top->m_hWnd) {
      // Asked only when the press lands in a top-level window that is not active. MA_ACTIVATE
      // activates and lets the press through, MA_ACTIVATEANDEAT activates and drops it,
      // MA_NOACTIVATEANDEAT just drops it, and other answers let it through without activation.
      LRESULT r = target->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->m_hWnd), MAKELPARAM(code, kind));
      if (!IsWindow(th)) return;
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) WndLayer::Activate(top, WA_CLICKACTIVE);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT || !IsWindow(th)) return;
    }
  }

  if (kind == WM_MOUSEMOVE) {
    LeaveHover(th, code != HTCLIENT);
    if (!IsWindow(th)) return;
    RestartHoverIfMoved(th, screenPt);
    // A captured pointer keeps its shape: no WM_SETCURSOR is sent. Otherwise the backend sets the
    // shape for the hit code only if the window answered 0.
    if (!captured) {
      BOOL handled = static_cast<BOOL>(
          target->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(th), MAKELPARAM(code, kind)));
      if (!IsWindow(th)) return;
      if (!handled && backend) backend->SetHitCursor(*target, code);
    }
  }

  // Hooks see presses only, not moves, releases or the wheel.
  if (IsButtonDown(kind) && code != HTNOWHERE && code != HTTRANSPARENT && code != HTERROR) {
    MOUSEHOOKSTRUCT info;
    info.pt = screenPt;
    info.hwnd = th;
    info.wHitTestCode = static_cast<UINT>(code);
    // Client and non-client mouse messages run in the same order, so a fixed shift converts them:
    // WM_LBUTTONDOWN 0x201 - 0x200 + 0xA0 gives 0xA1, WM_NCLBUTTONDOWN.
    const UINT hookKind = code == HTCLIENT ? kind : kind - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    if (RunMouseHooks(hookKind, info) || !IsWindow(th)) return;
  }

  // Client messages carry key flags and client coordinates; non-client ones carry the hit code and
  // screen coordinates.
  if (code == HTCLIENT) {
    POINT client = screenPt;
    target->ScreenToClient(&client);
    MSG m = Make(th, kind, keyFlags, MAKELPARAM(client.x, client.y), screenPt);
    Deliver(m);
  } else if (code != HTNOWHERE && code != HTTRANSPARENT && code != HTERROR) {
    UINT ncKind = kind - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    MSG m = Make(th, ncKind, static_cast<WPARAM>(code), screenLp, screenPt);
    Deliver(m);
  }
}

void WindowInput::Wheel(CWnd* hit, POINT screenPt, int delta, UINT keyFlags) {
  SetDispatchButtons(keyFlags);
  CWnd* target = CWnd::FromHandle(WndLayer::Capture());
  if (!target) target = hit;
  if (!target) return;
  // The wheel message keeps screen coordinates. Its low word holds the key flags and its high word
  // the signed delta: -120 with Control down gives 0xFF880008.
  MSG m = Make(target->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(keyFlags), delta),
               MAKELPARAM(screenPt.x, screenPt.y), screenPt);
  Deliver(m);
}

void WindowInput::MouseLeft(CWnd& wnd) {
  // If the pointer has already been reported over another window, a late leave from the old one
  // must not clear the new hover.
  if (WndLayer::Hover() == wnd.m_hWnd) LeaveHover(nullptr, false);
}

MSG WindowInput::KeyMessage(CWnd* target, const KeyInput& key) {
  if (!target) target = CWnd::FromHandle(WndLayer::Focus());
  if (!target) target = CWnd::FromHandle(WndLayer::Active());
  // Keys pressed with Alt, the Alt key itself and F10 become WM_SYSKEY messages.
  bool sys = key.alt || key.vk == VK_F10 || key.vk == VK_MENU;
  UINT message = key.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1 in the low word, scan code in bits 16 to 23. Scan code 0x1E without Alt gives
  // 0x001E0001 for a first press and 0xC01E0001 for the release, which sets bits 30 and 31.
  LPARAM lp = 1 | (static_cast<LPARAM>(key.scanCode & 0xFF) << 16);
  if (key.extended) lp |= KF_EXTENDED_BIT;
  if (key.alt) lp |= KF_ALTDOWN_BIT;
  if (key.down) {
    if (key.autoRepeat) lp |= KF_REPEAT_BIT;
  } else {
    lp |= KF_REPEAT_BIT | (static_cast<LPARAM>(1) << 31);
  }
  POINT pt{};
  if (auto* b = CurrentBackend()) pt = b->CursorPos();
  return Make(target ? target->m_hWnd : nullptr, message, key.vk, lp, pt);
}

// The key's own state is written after the modifier flags and wins: a Shift release whose event
// still says shift=true leaves Shift up.
static void SetKeyDispatchState(const KeyInput& key) {
  WindowInput::SetDispatchModifiers(key.shift, key.control, key.alt);
  if (key.vk != VK_SHIFT && key.vk != VK_CONTROL && key.vk != VK_MENU) KeyState::SetDown(key.vk, key.down);
  if (key.vk == VK_SHIFT || key.vk == VK_CONTROL || key.vk == VK_MENU) KeyState::SetDown(key.vk, key.down);
}

bool WindowInput::PreTranslateKey(CWnd* target, const KeyInput& key) {
  SetKeyDispatchState(key);
  MSG m = KeyMessage(target, key);
  if (!m.hwnd) return false;
  return PreTranslateInput(m);
}

// Does not pre-translate the key message itself; callers run PreTranslateKey first. The characters
// that follow do go through pre-translation.
void WindowInput::DispatchKey(CWnd* target, const KeyInput& key) {
  SetKeyDispatchState(key);
  MSG m = KeyMessage(target, key);
  if (!m.hwnd) return;
  HWND h = m.hwnd;
  DispatchMessage(&m);
  if (!key.down) return;
  // Goes by UTF-16 units, so a character outside the basic plane arrives as two messages. It stops
  // as soon as a handler destroys the window.
  for (char16_t ch : key.text) {
    if (!IsWindow(h)) return;
    MSG c = m;
    c.message = key.alt ? WM_SYSCHAR : WM_CHAR;
    c.wParam = ch;
    Deliver(c);
  }
}

void WindowInput::Key(CWnd* target, const KeyInput& key) {
  if (SizeMoveKey(key)) return;
  if (!ThreadHooks().empty()) {
    SetKeyDispatchState(key);
    // The message built here serves only the hooks. The later steps build it again, so with a null
    // target a focus change made by a hook is respected.
    const MSG m = KeyMessage(target, key);
    if (RunKeyboardHooks(key.vk, m.lParam)) return;
  }
  if (PreTranslateKey(target, key)) return;
  DispatchKey(target, key);
}

bool WindowInput::SizeMoveKey(const KeyInput& key) {
  if (!WndLayer::Loop().hwnd) return false;
  // The move/size loop owns the keyboard while it runs: Escape puts the window back,
  // Enter keeps where it is; other keys are swallowed.
  if (key.down && key.vk == VK_ESCAPE) WndLayer::CancelSizeMove();
  if (key.down && key.vk == VK_RETURN) WndLayer::EndSizeMove();
  return true;
}

void WindowInput::Timer(HWND hwnd, UINT_PTR id) {
  // This id is reserved for the layer's hover wait and does not reach a window as WM_TIMER.
  if (id == WndLayer::kHoverTimerId) {
    HoverDue(hwnd);
    return;
  }
  if (!IsWindow(hwnd)) {
    // A timer that outlived its window is stopped at its next tick.
    if (auto* b = CurrentBackend()) b->StopTimer(hwnd, id);
    return;
  }
  MSG m = Make(hwnd, WM_TIMER, id, 0, POINT{});
  if (PreTranslateInput(m)) return;
  DispatchMessage(&m);
}

void WindowInput::Paint(CWnd& wnd, const PaintSurface& surface) {
  // The surface is lent for the length of this call: set before WM_PAINT so that handlers can draw
  // on it, and taken back after the focus overlay is drawn on top. If the handler destroyed the
  // window, wnd is not touched again.
  WndLayer::SetPaintSurface(wnd, &surface);
  HWND h = wnd.m_hWnd;
  wnd.SendMessage(WM_PAINT, 0, 0);
  if (!IsWindow(h)) return;
  DrawFocusOverlay(wnd, surface);
  WndLayer::SetPaintSurface(wnd, nullptr);
}

void WindowInput::Moved(CWnd& wnd, const RECT& rect) { WndLayer::SetRectFromOutside(wnd, rect); }

void WindowInput::CloseRequested(CWnd& wnd) {
  POINT pt{};
  GetCursorPos(&pt);
  // Goes through WM_SYSCOMMAND, so a window that handles SC_CLOSE sees a native close request as
  // well.
  wnd.SendMessage(WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(pt.x, pt.y));
}

void WindowInput::FocusedFromNative(CWnd& wnd) {
  // A report that matches the layer's own state is ignored, so the echo of a change the layer made
  // itself sends no second round of messages.
  if (WndLayer::Focus() != wnd.m_hWnd) WndLayer::SetFocusTo(&wnd);
}

void WindowInput::ActivatedFromNative(CWnd& top, bool active) {
  if (active) {
    // Some window systems activate every window they show; a never-activated one
    // (a popup list beside the edit typing into it) leaves the focus where it is.
    if (top.GetExStyle() & WS_EX_NOACTIVATE) return;
    if (WndLayer::Active() != top.m_hWnd) WndLayer::Activate(&top, WA_ACTIVE);
  } else if (WndLayer::Active() == top.m_hWnd) {
    WndLayer::Activate(nullptr, WA_INACTIVE);
  }
}

}  // namespace plat
