#pragma once
// An in-memory backend for tests: windows without pixels, scripted mouse and keys routed
// through the real window layer, virtual time for timers, and scripted monitors.
#include <map>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gui/DragDrop.h"
#include "platform/gui/WindowBackend.h"
#include "platform/gui/Wnd.h"

namespace plat {

class WindowLayerFakeBackend : public WindowBackend {
 public:
  struct Peer : WindowPeer {
    RECT rect{};
    bool visible = false;
    bool enabled = true;
    bool minimized = false;
    bool hasMask = false;
    std::vector<RECT> mask;
    std::string text;
    int invalidations = 0;
    int hitCursor = HTCLIENT;
  };

  // Installs itself as the process backend; the destructor puts the previous one back.
  WindowLayerFakeBackend();
  ~WindowLayerFakeBackend() override;

  static Peer* PeerOf(const CWnd& wnd);

  // Monitors (the first is the primary one unless another is marked primary).
  void SetMonitors(std::vector<MonitorRecord> monitors);

  // The deepest visible window under a screen point, by the layer's z-order.
  CWnd* WindowAt(POINT screenPt) const;

  // Scripted input.
  void MoveMouse(POINT screenPt);
  void PressButton(UINT button = MK_LBUTTON);
  void ReleaseButton(UINT button = MK_LBUTTON);
  void DoubleClick(UINT button = MK_LBUTTON);
  void Click(POINT screenPt, UINT button = MK_LBUTTON);
  // A key press with the characters it types; modifiers are the keys held down now.
  void KeyDown(UINT vk, std::u16string text = {}, bool autoRepeat = false);
  void KeyUp(UINT vk);
  void ScrollWheel(int delta);

  // Virtual time: runs every timer that falls due, in order, then the posted messages.
  void Advance(UINT ms);
  DWORD Now() const { return static_cast<DWORD>(now_); }
  // Runs the calling thread's posted messages.
  int Pump();
  // Paints a window now (WM_PAINT without a painter).
  void Paint(CWnd& wnd);

  // The top-level windows as a window system without a manager stacks them, uppermost first:
  // a window goes on top when it is shown (mapped), raised or restored, whatever its kind.
  const std::vector<HWND>& NativeStack() const { return stack_; }

  // Drag and drop: the next drags drop at this screen point (none: they drop nowhere).
  void ScriptDrop(std::optional<POINT> screenPt) { dropAt_ = screenPt; }
  // Every drag started while this backend is installed, in order.
  const std::vector<DragData>& Drags() const { return drags_; }
  // The windows asked to paint what is invalid at once (PaintPendingPeer), in order.
  std::vector<HWND>& PaintedAtOnce() { return paintedAtOnce_; }

  // WindowBackend
  void CreatePeer(CWnd& wnd) override;
  void DestroyPeer(CWnd& wnd) override;
  void SetPeerGeometry(CWnd& wnd, const RECT& rect) override;
  void ShowPeer(CWnd& wnd, bool show) override;
  void SetPeerEnabled(CWnd& wnd, bool enabled) override;
  void SetPeerText(CWnd& wnd, const std::string& text) override;
  void SetPeerParent(CWnd& wnd, CWnd* parent) override;
  void SetPeerMask(CWnd& wnd, const std::vector<RECT>* rects) override;
  void RaisePeer(CWnd& wnd) override;
  void LowerPeer(CWnd& wnd) override;
  void UpdatePeerKind(CWnd& wnd) override;
  void InvalidatePeer(CWnd& wnd, const RECT* rect) override;
  void UpdatePeer(CWnd& wnd) override;
  // Paints the window as UpdatePeer does, and notes it in PaintedAtOnce.
  void PaintPendingPeer(CWnd& wnd) override;
  void FocusPeer(CWnd&) override {}
  void ActivatePeer(CWnd&) override {}
  void CapturePeer(CWnd*) override {}
  void MinimizePeer(CWnd& wnd, bool minimized) override;
  void SetHitCursor(CWnd& wnd, int hitCode) override;
  void StartTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, bool precise) override;
  void StopTimer(HWND hwnd, UINT_PTR id) override;
  POINT CursorPos() override { return cursor_; }
  CWnd* WindowAtPoint(POINT screenPt) override { return WindowAt(screenPt); }
  bool IsKeyDownNow(UINT vk) override;
  std::vector<MonitorRecord> Monitors() override { return monitors_; }
  DWORD TickCount() override { return static_cast<DWORD>(now_); }

 private:
  UINT Flags() const;
  void StackOnTop(const CWnd& wnd);
  void Unstack(HWND hwnd);
  CWnd* Deepest(CWnd& wnd, POINT screenPt) const;

  WindowBackend* previous_;
  std::vector<MonitorRecord> monitors_;
  std::optional<POINT> dropAt_;
  DragLoop previousDragLoop_;
  std::vector<DragData> drags_;
  std::vector<HWND> paintedAtOnce_;
  POINT cursor_{};
  UINT buttons_ = 0;
  HWND grab_ = nullptr;  // implicit grab between press and release
  std::map<UINT, bool> keys_;
  struct TimerState {
    UINT interval;
    uint64_t due;
    uint64_t order;
  };
  std::map<std::pair<HWND, UINT_PTR>, TimerState> timers_;
  uint64_t now_ = 0;
  uint64_t timerOrder_ = 0;
  std::vector<HWND> stack_;
};

}  // namespace plat
