#include "ui/frame/groups/LinkedWindowFinder.h"

#include "config/LinkedAppWindows.h"
#include "platform/gui/InterProcessWindows.h"
#include "ui/frame/groups/ExternalWindowTable.h"

namespace nbui::frame {

using nbconfig::InstallLinkedAppWindowHooks;
using nbconfig::LinkedAppWindowHooks;
using nbconfig::LinkedWindowCandidate;
void InstallLinkedWindowFinder() {
  LinkedAppWindowHooks hooks;
  hooks.listWindows = [] {
    std::vector<LinkedWindowCandidate> out;
    for (const plat::OutsideWindow& w : plat::InterProcessWindows::Current().ListWindows())
      out.push_back({w.id, w.pid, w.windowClass, static_cast<int32_t>(w.client.right - w.client.left),
                     static_cast<int32_t>(w.client.bottom - w.client.top)});
    return out;
  };
  hooks.registerWindow = [](const LinkedWindowCandidate& found, const std::string& processName) {
    // The window as the layer knows it now, under the name the link was stored with.
    for (plat::OutsideWindow w : plat::InterProcessWindows::Current().ListWindows())
      if (w.id == found.id && w.pid == found.pid) {
        w.programName = processName;
        return ExternalWindowTable::Instance().RegisterExternalWindow(w) >= 0;
      }
    return false;
  };
  InstallLinkedAppWindowHooks(std::move(hooks));
}

}  // namespace nbui::frame
