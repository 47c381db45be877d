#pragma once
// A tool window made by a test inside its own ParentWindowHost: the test creates `wnd` from a
// layout naming `parent`; the window is destroyed and deleted before its host goes.
#include "tests/support/ParentWindowHost.h"

namespace nbtest {

template <class W>
struct HostedToolWindow : ParentWindowHost {
  explicit HostedToolWindow(plat::RECT r = plat::RECT{0, 0, 800, 600}) : ParentWindowHost(r) {}
  ~HostedToolWindow() {
    if (wnd) {
      wnd->DestroyWindow();
      delete wnd;
    }
  }

  W* wnd = nullptr;
};

}  // namespace nbtest
