#pragma once

namespace plat { class CWnd; }
namespace nbui::draw {
class WindowService;
}

namespace nbui::controls {

// Two window helpers: repaint a drawn window's whole client area at once, and put a picture
// of a window on the clipboard (the snapshot command uses it on the focused top level).

// Invalidates the host's client rectangle through the service (repainted, not erased).
void InvalidateClientArea(nbui::draw::WindowService& service);
// A picture of the window as drawn on the clipboard; failures change nothing.
void CopyWindowToClipboard(plat::CWnd& window);
// The snapshot command's target: the top-level window holding the keyboard focus, if any.
plat::CWnd* FocusedTopLevel();

}  // namespace nbui::controls
