#pragma once
// Stand-in windows for window classes that are not built yet: a child window that takes
// the window-kind tag of its Layout and draws its window-type name, so that counting,
// limits, the palette and saved states work end to end. Each window class replaces its
// Layout's creator when it arrives.
#include <memory>
#include <string>

#include "platform/gui/Wnd.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/base/QVWnd.h"

namespace nbui::frame {

class PlaceholderWnd : public QVBaseWnd2 {
 public:
  explicit PlaceholderWnd(const nbui::frame::WindowContext& context) : QVBaseWnd2(context) {}
  void PaintContent(nbui::draw::Canvas& canvas) override;
  // Its text looks the same whether the frame is active or not.
  void InvalidateActiveLook() override {}
  // The text it draws: the window-type name.
  std::string Text() { auto l = GetLayout(); return l ? l->windowTypeName : std::string(); }
};

// The window style of a Layout's child window: WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
// and WS_VISIBLE when the control id is 0.
DWORD LayoutChildStyle(const Layout& layout);
// The CWnd of the Layout's parent window, or null.
plat::CWnd* LayoutParentCWnd(const Layout& layout);

}  // namespace nbui::frame
