#pragma once
// Process-wide registry of window handles. Message-only windows and (later) real windows
// register here; a handle is checked by generation so a stale handle never reaches a
// reused slot. A window belongs to the thread that registered it and is called only there.
#include <memory>

#include "platform/core/WinTypes.h"

namespace plat {

class ThreadQueue;

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
  // DestroyWindow lands here: by default WM_DESTROY, then the handle is forgotten.
  // Real windows override it to tear down their children and native widget as well.
  virtual void DestroyHandle(HWND hwnd);
};

class WindowRegistry {
 public:
  // Registers target as a window of the calling thread.
  static HWND Register(MessageTarget* target);
  // Forgets the window; later posts to it fail. Safe from any thread.
  static void Unregister(HWND hwnd);
  static bool IsLive(HWND hwnd);
  // The target, or null when the handle is stale. Only meaningful on the owner thread.
  static MessageTarget* Target(HWND hwnd);
  static std::shared_ptr<ThreadQueue> OwnerQueue(HWND hwnd);
  static DWORD OwnerThreadId(HWND hwnd);
  // The target when the calling thread owns the (live) window, else null. No lock taken.
  static MessageTarget* OwnTarget(HWND hwnd);
};

}  // namespace plat

// The Windows calls, over the registry and the thread queues.
BOOL IsWindow(HWND hwnd);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// On the owner thread: a direct call. From another thread: runs on the owner thread and
// waits for the result (0 when the window is gone).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GetMessage(plat::MSG* msg);
BOOL PeekMessage(plat::MSG* msg, UINT removeFlags);
LRESULT DispatchMessage(const plat::MSG* msg);
void PostQuitMessage(int exitCode);
// A hidden window that only receives messages; it belongs to the calling thread.
HWND CreateMessageWindow(plat::MessageTarget* target);
// Sends WM_DESTROY to the window, then forgets it. Owner thread only.
BOOL DestroyWindow(HWND hwnd);
DWORD GetCurrentThreadId();
