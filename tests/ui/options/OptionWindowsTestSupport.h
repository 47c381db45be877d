#pragma once
// The option window tests' window manager: opens detached windows as the stand-in does and
// keeps them in opening order.
#include <memory>
#include <vector>

#include "ui/frame/IWindowManager.h"
#include "ui/frame/Layout.h"

namespace optiontest {

struct OpenedWindows : StandInWindowManager {
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) override {
    Opened o = StandInWindowManager::OpenDetachedWindow(layout, at);
    windows.push_back(o.window);
    return o;
  }
  std::vector<QVWnd*> windows;
};

}  // namespace optiontest
