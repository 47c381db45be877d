#pragma once
// A shown popup standing in for a tool window's frame: a layout names `parent` as its parent
// window and the window is made inside `host`. Needs the window layer (a fake backend or Qt).
#include <memory>

#include "platform/gui/Wnd.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVWnd.h"

namespace nbtest {

struct ParentWindowHost {
  struct Parent : nbui::frame::QVWnd {
    plat::CWnd* w = nullptr;
    bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
    plat::CWnd* GetCWnd() override { return w; }
  };

  explicit ParentWindowHost(plat::RECT r = plat::RECT{0, 0, 800, 600}) {
    host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, plat::CRect(r), nullptr, 0);
    parent.w = &host;
  }

  plat::CWnd host;
  Parent parent;
};

}  // namespace nbtest
