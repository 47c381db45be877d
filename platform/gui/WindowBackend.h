#pragma once
// The seam between the window layer and what shows the windows: Qt widgets in the program,
// an in-memory fake in tests. The layer keeps the window state (geometry, visibility,
// focus, z-order, placement) and tells the backend; the backend reports input and
// outside changes back through WindowInput.
#include <string>
#include <vector>

#include "platform/core/WinMessages.h"

namespace plat {

class CWnd;

struct MonitorRecord {
  RECT monitor{};
  RECT work{};
  bool primary = false;
  std::string name;  // UTF-8 device name
  int dpiX = 96;
  int dpiY = 96;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // The native peer of a window, made when the window is created. The window's parent,
  // styles, rectangle and text are already set.
  virtual void CreatePeer(CWnd& wnd) = 0;
  virtual void DestroyPeer(CWnd& wnd) = 0;
  // rect: screen coordinates for a top-level window, parent client coordinates for a child.
  virtual void SetPeerGeometry(CWnd& wnd, const RECT& rect) = 0;
  virtual void ShowPeer(CWnd& wnd, bool show) = 0;
  virtual void SetPeerEnabled(CWnd& wnd, bool enabled) = 0;
  virtual void SetPeerText(CWnd& wnd, const std::string& text) = 0;
  // The window system's icons of a top-level window (either may be null).
  virtual void SetPeerIcons(CWnd& wnd, HICON big, HICON small) {}
  virtual void SetPeerParent(CWnd& wnd, CWnd* parent) = 0;
  // A window shape as a union of rectangles in window coordinates; null removes it.
  virtual void SetPeerMask(CWnd& wnd, const std::vector<RECT>* rects) = 0;
  // Stacking of a window among its siblings (or among top-level windows).
  virtual void RaisePeer(CWnd& wnd) = 0;
  virtual void LowerPeer(CWnd& wnd) = 0;
  // rect in client coordinates; null: the whole window.
  virtual void InvalidatePeer(CWnd& wnd, const RECT* rect) = 0;
  // Paints what is invalid now.
  virtual void UpdatePeer(CWnd& wnd) = 0;
  // Paints the invalid parts of the window's top-level window at once and puts them on the
  // screen, ahead of repaints already waiting in the event loop.
  virtual void PaintPendingPeer(CWnd& wnd) {}
  // The window paints all of what it is asked to (CWnd::SetOpaquePaint).
  virtual void SetPeerOpaque(CWnd& wnd, bool opaque) {}
  virtual void FocusPeer(CWnd& wnd) = 0;
  virtual void ActivatePeer(CWnd& wnd) = 0;
  // Mouse capture: every mouse event goes to wnd until released (null).
  virtual void CapturePeer(CWnd* wnd) = 0;
  // Minimised windows keep their placement; the backend only hides or iconifies them.
  virtual void MinimizePeer(CWnd& wnd, bool minimized) = 0;
  // The pointer shape for a non-client hit code (HTCLIENT: the window's own cursor).
  virtual void SetHitCursor(CWnd& wnd, int hitCode) = 0;
  // A top-level window's kind changed: topmost, tool or never-activated (WS_EX_ bits).
  virtual void UpdatePeerKind(CWnd& wnd) {}
  // Whether the window shows on the screen now, as the window system has it (a child made
  // without WS_VISIBLE inside a window not shown yet appears with it under Qt).
  virtual bool PeerShown(const CWnd& wnd) const;

  // Window timers; the backend calls WindowInput::Timer when one is due. An ordinary timer may
  // run out a little early or late, so that wake-ups gather; a precise one keeps to the
  // millisecond.
  virtual void StartTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, bool precise) = 0;
  virtual void StopTimer(HWND hwnd, UINT_PTR id) = 0;

  // Live state.
  virtual POINT CursorPos() = 0;
  // The deepest window of ours under a screen point, or null.
  virtual CWnd* WindowAtPoint(POINT screenPt) { return nullptr; }
  virtual bool IsKeyDownNow(UINT vk) = 0;
  virtual std::vector<MonitorRecord> Monitors() = 0;
  // Milliseconds for MSG::time.
  virtual DWORD TickCount() = 0;
};

// The backend of the process (the user-interface thread's). Null until one is installed.
WindowBackend* CurrentBackend();
void SetBackend(WindowBackend* backend);

}  // namespace plat
