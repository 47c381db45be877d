#include "ui/frame/base/LayoutWindowTree.h"

#include "ui/frame/base/QVWnd.h"
#include "ui/frame/groups/Layout.h"

namespace nbui::frame {

using plat::CWnd;
QVWnd* CreateWindowTree(std::shared_ptr<Layout> layout, WindowContext& context) {
  if (!layout) return nullptr;
  QVWnd* window = nullptr;
  if (layout->creator) {
    window = layout->creator(context);
    if (!window) return nullptr;
    if (!window->Create(layout)) {
      if (CWnd* cwnd = window->GetCWnd(); cwnd && cwnd->GetSafeHwnd()) cwnd->DestroyWindow();
      delete window;
      if (const auto& log = LayoutEnvironment::Instance().log)
        log("WINDOWS:", "window creation failed: " + layout->windowTypeName);
      return nullptr;
    }
    QVWnd::Register(window);
  }
  for (const auto& child : layout->children) {
    child->parentWindow = window;
    CreateWindowTree(child, context);
  }
  return window;
}

}  // namespace nbui::frame
