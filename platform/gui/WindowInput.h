#pragma once
// What a backend reports to the window layer. Each call turns one native event into the
// message sequence the window classes expect (hit test, non-client messages, activation,
// pre-translation, WM_CHAR after WM_KEYDOWN, move/size loop steps).
#include <string>

#include "platform/gui/Wnd.h"

namespace plat {

// Thread hooks: procedures of the user-interface thread that see key and mouse events before
// pre-translation. A keyboard hook gets the virtual key and the key data (bit 30 set for an
// auto-repeat or a release, bit 31 for a release); a mouse hook gets the message the press
// becomes (WM_LBUTTONDOWN ..., WM_NCLBUTTONDOWN ... over a frame or caption) and a
// MOUSEHOOKSTRUCT. A non-zero answer drops the event. Hooks run newest first; each passes the
// event on with CallNextHookEx.
struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
constexpr int WH_KEYBOARD = 2;
constexpr int WH_MOUSE = 7;
constexpr int HC_ACTION = 0;
struct MOUSEHOOKSTRUCT {
  POINT pt{};
  HWND hwnd = nullptr;
  UINT wHitTestCode = 0;
  UINT_PTR dwExtraInfo = 0;
};
// Installs on the calling thread only (threadId 0 or the thread's own); null otherwise.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, void* module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

struct KeyInput {
  bool down = true;
  UINT vk = 0;
  UINT scanCode = 0;
  bool extended = false;
  bool autoRepeat = false;
  std::u16string text;  // the characters the key produced (one WM_CHAR each)
  // Modifier state with this event (for GetKeyState).
  bool shift = false;
  bool control = false;
  bool alt = false;
};

class WindowInput {
 public:
  // A client-kind mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN ... WM_MBUTTONDBLCLK) at a
  // screen point over `hit`, the deepest window under the point (null: none). keyFlags: MK_*.
  static void Mouse(CWnd* hit, UINT kind, POINT screenPt, UINT keyFlags);
  static void Wheel(CWnd* hit, POINT screenPt, int delta, UINT keyFlags);
  // The pointer left the window.
  static void MouseLeft(CWnd& wnd);

  // The message a key event becomes for `target` (the focus window when null).
  static MSG KeyMessage(CWnd* target, const KeyInput& key);
  // Pre-translates the key message; true when a window or the application consumed it.
  static bool PreTranslateKey(CWnd* target, const KeyInput& key);
  // Dispatches the key message and, for a press, one WM_CHAR per character (each
  // pre-translated on its own).
  static void DispatchKey(CWnd* target, const KeyInput& key);
  // While a move/size loop runs it takes every key (Escape cancels, Enter ends); true
  // when it took this one.
  static bool SizeMoveKey(const KeyInput& key);
  // All of the above.
  static void Key(CWnd* target, const KeyInput& key);

  static void Timer(HWND hwnd, UINT_PTR id);
  static void Paint(CWnd& wnd, const PaintSurface& surface);
  // The window was moved or resized from outside (window manager).
  static void Moved(CWnd& wnd, const RECT& rect);
  // The user asked to close a top-level window.
  static void CloseRequested(CWnd& wnd);
  // Native focus or activation changed; the layer sends the messages when it differs.
  static void FocusedFromNative(CWnd& wnd);
  static void ActivatedFromNative(CWnd& top, bool active);

  // Sets the key state GetKeyState answers while an event is dispatched.
  static void SetDispatchModifiers(bool shift, bool control, bool alt);
  static void SetDispatchButtons(UINT mkFlags);

  // Runs the thread's hooks of the kind; true when one dropped the event.
  static bool RunKeyboardHooks(UINT vk, LPARAM keyData);
  static bool RunMouseHooks(UINT message, const MOUSEHOOKSTRUCT& info);
};

}  // namespace plat
