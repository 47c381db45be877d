#pragma once
// Outside windows on X11: the client window under the pointer (the one with WM_STATE, else
// the root's child), its identity (id, WM_CLASS, _NET_WM_PID and the process start time),
// and typing: KeyPress and KeyRelease sent to that window (no focus change) from a worker
// thread with its own connection, after the whole identity was checked. Toolkits that draw
// their fields inside one window pass the keys to the field focused there; programs that
// ignore sent events get nothing.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gui/InterProcessWindows.h"

namespace plat {

class X11InterProcessWindows : public InterProcessWindows {
 public:
  // display: an X display name (empty: $DISPLAY).
  explicit X11InterProcessWindows(const std::string& display = {});
  ~X11InterProcessWindows() override;

  bool Available(std::string* reason) override;
  std::optional<OutsideWindow> WindowUnderPointer() override;
  // The windows with WM_STATE, else (no window manager) the root's mapped children.
  std::vector<OutsideWindow> ListWindows() override;
  std::optional<OutsideWindow> Refresh(const OutsideWindow& window) override;
  void ShowOutline(const std::optional<OutsideWindow>& window) override {}
  // Queued to the worker; true when queued (the worker skips a window that is no longer the same).
  bool TypeText(const OutsideWindow& window, const std::string& text) override;
  // Waits until the worker has done what was queued.
  void Flush();

  // The identity of a window on a connection (none for a window that does not exist).
  static std::optional<OutsideWindow> Identify(void* display, uint64_t window);
  // Installs it when the application runs on X11.
  static void InstallWhenOnX11();

 private:
  void Work();

  std::string name_;
  void* display_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::pair<OutsideWindow, std::string>> jobs_;
  bool busy_ = false, stop_ = false;
  std::thread worker_;
};

}  // namespace plat
