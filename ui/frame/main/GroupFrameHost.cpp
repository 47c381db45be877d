/*
 * Makes the layout's window tree straight from the context, with no detached frame around it, and
 * records type name, point and window once creation has succeeded.
 */
#include "ui/frame/main/GroupFrameHost.h"

#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "ui/frame/base/QVWnd.h"

namespace nbui::frame {

using plat::POINT;
GroupFrameHost::Opened RecordingGroupFrameHost::OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) {
  if (!layout) return {};
  QVWnd* window = CreateWindowTree(layout, context);
  if (!window) return {};
  opened.push_back({layout->windowTypeName, at, window});
  return {window->GetCWnd(), window};
}

}  // namespace nbui::frame
