#pragma once
// Windows of other programs on the same desktop: the hidden "nbinfo" windows whose titles
// publish a window's group to other programs, WM_COPYDATA between programs, finding another
// program's window and typing into it. X11 offers no such shared window space, so the
// process starts with the null implementation: nothing is published and nothing is found.
#include <string>

#include "platform/gui/WinMessages.h"

namespace plat {

class InterProcessWindows {
 public:
  virtual ~InterProcessWindows() = default;

  // A hidden child window of the given class under parent, whose title other programs read.
  // Null when windows cannot be published.
  virtual HWND CreateInfoWindow(HWND parent, const std::string& className, const std::string& title) = 0;
  virtual bool SetInfoTitle(HWND info, const std::string& title) = 0;
  virtual void DestroyInfoWindow(HWND info) = 0;

  // Another program's top-level window by class and title (empty: any); null when none.
  virtual HWND FindForeignWindow(const std::string& className, const std::string& title) = 0;
  virtual bool IsForeignWindow(HWND hwnd) = 0;
  // WM_COPYDATA to another program's window; its answer, 0 when it cannot be sent.
  virtual LRESULT SendCopyData(HWND target, HWND from, const COPYDATASTRUCT& data) = 0;
  // Whether input can be sent to the thread that owns the window (attach and detach).
  virtual bool CanAttachInput(HWND target) = 0;
  // Posts a key or character message to another program's window (WM_CHAR, WM_KEYDOWN...).
  virtual bool PostKeyMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) = 0;

  // The process's implementation (the null one until another is installed).
  static InterProcessWindows& Current();
  static void Install(InterProcessWindows* impl);
};

class NullInterProcessWindows : public InterProcessWindows {
 public:
  HWND CreateInfoWindow(HWND, const std::string&, const std::string&) override { return nullptr; }
  bool SetInfoTitle(HWND, const std::string&) override { return false; }
  void DestroyInfoWindow(HWND) override {}
  HWND FindForeignWindow(const std::string&, const std::string&) override { return nullptr; }
  bool IsForeignWindow(HWND) override { return false; }
  LRESULT SendCopyData(HWND, HWND, const COPYDATASTRUCT&) override { return 0; }
  bool CanAttachInput(HWND) override { return false; }
  bool PostKeyMessage(HWND, UINT, WPARAM, LPARAM) override { return false; }
};

}  // namespace plat
