#pragma once
// Making the windows of Layouts: a Layout's window tree, and the stand-in window of the
// window classes that are not built yet.
#include <memory>

#include "ui/frame/groups/Layout.h"

namespace nbui::frame {

class QVWnd;
class WindowContext;

// Creates the window of the layout with the context and, inside it, the windows of its
// children with the same context. A layout
// without creator makes no window but its children are still created (with no parent).
// A window whose creation fails is destroyed, not registered, gets no children, and the
// result is null (one log line with the type name).
QVWnd* CreateWindowTree(std::shared_ptr<Layout> layout, WindowContext& context);

// A placeholder window (PlaceholderWnd.h): it draws its window-type name.
QVWnd* NewPlaceholderWnd(nbui::frame::WindowContext& context);

}  // namespace nbui::frame
