/*
 * Supplies a simple child window that paints its name, with helpers that derive a child's style
 * and parent from a Layout.
 */
#include "ui/frame/base/PlaceholderWnd.h"

#include "ui/draw/Canvas.h"
#include "ui/frame/base/LayoutWindowTree.h"

namespace nbui::frame {

using plat::CWnd;
DWORD LayoutChildStyle(const Layout& layout) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (layout.controlId == 0) style |= WS_VISIBLE;
  return style;
}

CWnd* LayoutParentCWnd(const Layout& layout) {
  return layout.parentWindow ? layout.parentWindow->GetCWnd() : nullptr;
}

void PlaceholderWnd::PaintContent(nbui::draw::Canvas& canvas) {
  canvas.TextOut(2, 2, Text(), nullptr, 0xFFFFFF);
}

// A failed allocation yields null, so callers must check the pointer.
QVWnd* NewPlaceholderWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) PlaceholderWnd(context); }

}  // namespace nbui::frame
