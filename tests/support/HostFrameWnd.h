#pragma once
// A window standing in for a tool window's frame that is its own QVWnd: a layout names it as
// its parent window and the tool window is made inside it. Needs the window layer (a fake
// backend or Qt).
#include <memory>

#include "platform/gui/Wnd.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVWnd.h"

namespace nbtest {

class HostFrameWnd : public plat::CWnd, public nbui::frame::QVWnd {
 public:
  bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
  plat::CWnd* GetCWnd() override { return this; }
};

}  // namespace nbtest
