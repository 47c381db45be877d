#pragma once
// How a window-thread port wakes its consumer: a WM_USER to the hidden NBMsgWnd window,
// and for event ports an event as well.
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/NimbrelTraderThreading.h"

namespace nbrt {

class WindowThread;
class WindowThreadPort;

// The hidden message-only window of a window thread: one port item per WM_USER.
class NBMsgWnd final : public plat::MessageTarget {
 public:
  // Creates the window on the calling thread.
  NBMsgWnd(WindowThreadPort* port, WindowThread* thread);
  ~NBMsgWnd() override;
  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
  HWND Handle() const { return hwnd_; }

 private:
  WindowThreadPort* port_;
  WindowThread* thread_;
  HWND hwnd_ = nullptr;
};

class Signaler {
 public:
  virtual ~Signaler() = default;
  // False when the consumer can no longer be woken.
  virtual bool Signal() = 0;
  virtual void Reset() = 0;
  virtual void Shutdown() = 0;
};

class WindowMessageSignaler : public Signaler {
 public:
  // With a window (created on the calling thread) or without.
  WindowMessageSignaler(WindowThreadPort* port, WindowThread* thread, bool withWindow);
  ~WindowMessageSignaler() override;
  bool Signal() override;
  void Reset() override {}
  // Destroys the window: on its own thread at once, from elsewhere through WM_CLOSE.
  void Shutdown() override;
  HWND Window() const { return hwnd_; }

 private:
  std::unique_ptr<NBMsgWnd> wnd_;
  HWND hwnd_ = nullptr;
};

class EventSignaler final : public WindowMessageSignaler, public NimbrelTrader::N_EventPort {
 public:
  EventSignaler(WindowThreadPort* port, WindowThread* thread, bool withWindow);
  bool Signal() override;
  void Reset() override { event_.Reset(); }
  plat::Event* GetEvent() override { return &event_; }
  void ProcessOne(NimbrelTrader::N_Thread* thread) override;
  NimbrelTrader::N_Port* GetPort() override;

 private:
  plat::Event event_{true, false};
  WindowThreadPort* port_;
};

}  // namespace nbrt
