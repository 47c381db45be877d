#pragma once
// Windows of other programs on the same desktop: finding the one under the pointer, telling
// whether a remembered window is still the same one, outlining it while it is picked, and
// typing text into it. X11 has its own implementation; elsewhere (Wayland, offscreen) the
// null one finds nothing and says why.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

namespace plat {

class CWnd;

// The X11 id of a window's top level, as the published records carry it: 0 off X11 or for a
// window without a peer.
uint64_t TopLevelWindowId(const CWnd& wnd);

// Asks for the window's top level to be raised and given the focus while another program has
// it: through the window manager when one runs, else from the server itself. Nothing off X11.
void BringToFrontFromOutside(const CWnd& wnd);

// Who another program's window is: the window id, its class, the owning process and that
// process's start time (a reused id or pid does not match), the program name (upper case)
// and the client rectangle on the screen.
struct OutsideWindow {
  uint64_t id = 0;
  std::string windowClass;
  int64_t pid = 0;
  uint64_t startTime = 0;
  std::string programName;
  RECT client{0, 0, 0, 0};

  // The same window of the same process (the rectangle may have moved).
  bool SameIdentity(const OutsideWindow& o) const {
    return id == o.id && windowClass == o.windowClass && pid == o.pid && startTime == o.startTime;
  }
};

class InterProcessWindows {
 public:
  virtual ~InterProcessWindows() = default;

  // Whether outside windows can be found and typed into here; otherwise why not.
  virtual bool Available(std::string* reason) = 0;
  // The client window under the pointer with its identity; none when there is none.
  virtual std::optional<OutsideWindow> WindowUnderPointer() = 0;
  // Every client window of the desktop with its identity, in stacking order from the
  // bottom; none where windows of other programs cannot be seen.
  virtual std::vector<OutsideWindow> ListWindows() { return {}; }
  // The window as it is now, when it still has the same identity.
  virtual std::optional<OutsideWindow> Refresh(const OutsideWindow& window) = 0;
  // An outline around the window while it is being picked (none hides it).
  virtual void ShowOutline(const std::optional<OutsideWindow>& window) = 0;
  // Types the text and Return into the window, after checking its whole identity; false
  // (nothing typed) when it is gone or no longer the same window.
  virtual bool TypeText(const OutsideWindow& window, const std::string& text) = 0;

  // The process's implementation (the null one until another is installed).
  static InterProcessWindows& Current();
  static void Install(InterProcessWindows* impl);
};

class NullInterProcessWindows : public InterProcessWindows {
 public:
  bool Available(std::string* reason) override {
    if (reason) *reason = "Linking to other programs' windows needs an X11 desktop.";
    return false;
  }
  std::optional<OutsideWindow> WindowUnderPointer() override { return std::nullopt; }
  std::optional<OutsideWindow> Refresh(const OutsideWindow&) override { return std::nullopt; }
  void ShowOutline(const std::optional<OutsideWindow>&) override {}
  bool TypeText(const OutsideWindow&, const std::string&) override { return false; }
};

}  // namespace plat
