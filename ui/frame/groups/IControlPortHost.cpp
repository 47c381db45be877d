#include "ui/frame/groups/IControlPortHost.h"

#include "platform/gui/InterProcessWindows.h"
#include "platform/gui/Wnd.h"

namespace nbui::frame {

uint64_t ApplicationRecordWindow::GetPublishedWindowId() {
  return window_ && window_->GetSafeHwnd() ? plat::TopLevelWindowId(*window_) : 0;
}

}  // namespace nbui::frame
