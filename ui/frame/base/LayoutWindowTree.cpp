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
    // Mend: a window that was not made, or whose Create failed, is neither registered nor
    // given children. Registered without a native window it is never destroyed: it stays
    // in the registry for good and counts against its type's window limit (the user is
    // refused a window that is not there), and its children are counted with it.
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
