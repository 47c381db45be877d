/*
 * Wakes the consumer of a window-thread port. Signal() posts WM_USER to a hidden window, whose
 * WindowProc has the port process on the thread that owns the window; the event form also sets an
 * event for consumers that wait on one. Shutdown() destroys the window, which marks the port shut
 * down and ends the message loop.
 */
#include "runtime/Signaler.h"

#include "runtime/NBThread.h"
#include "runtime/WindowThread.h"
#include "runtime/WindowThreadPort.h"

namespace nbrt {

NBMsgWnd::NBMsgWnd(WindowThreadPort* port, WindowThread* thread) : port_(port), thread_(thread) {
  hwnd_ = CreateMessageWindow(this);
}

NBMsgWnd::~NBMsgWnd() {
  if (hwnd_ && IsWindow(hwnd_)) plat::WindowRegistry::Unregister(hwnd_);
}

LRESULT NBMsgWnd::WindowProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_USER:
      port_->Process(thread_ ? static_cast<NBThread*>(thread_) : NBThread::Current());
      return 1;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      port_->MarkShutDown();
      PostQuitMessage(0);
      return 0;
    default:
      return 0;
  }
}

WindowMessageSignaler::WindowMessageSignaler(WindowThreadPort* port, WindowThread* thread, bool withWindow) {
  if (withWindow) {
    wnd_ = std::make_unique<NBMsgWnd>(port, thread);
    hwnd_ = wnd_->Handle();
  }
}

WindowMessageSignaler::~WindowMessageSignaler() = default;

bool WindowMessageSignaler::Signal() {
  // Without a window there is nothing to post, which does not count as failure.
  if (!hwnd_) return true;
  return PostMessage(hwnd_, WM_USER, 0, 0) != FALSE;
}

void WindowMessageSignaler::Shutdown() {
  if (!hwnd_ || !IsWindow(hwnd_)) return;
  // Windows lets only the owning thread destroy a window, so other threads ask it through
  // WM_CLOSE.
  if (plat::WindowRegistry::OwnerThreadId(hwnd_) == GetCurrentThreadId())
    DestroyWindow(hwnd_);
  else
    PostMessage(hwnd_, WM_CLOSE, 0, 0);
}

EventSignaler::EventSignaler(WindowThreadPort* port, WindowThread* thread, bool withWindow)
    : WindowMessageSignaler(port, thread, withWindow), port_(port) {}

bool EventSignaler::Signal() {
  bool ok = WindowMessageSignaler::Signal();
  // Set even if the post failed; the result reports the post alone.
  event_.Set();
  return ok;
}

void EventSignaler::ProcessOne(NimbrelTrader::N_Thread* thread) { port_->Process(thread); }

NimbrelTrader::N_Port* EventSignaler::GetPort() { return port_; }

}  // namespace nbrt
