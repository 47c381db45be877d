#pragma once
// Two window helpers: repaint a drawn window's whole client area at once, and put a picture
// of a window on the clipboard (the snapshot command uses it on the focused top level).
class CWnd;
namespace OffDrawGraphics {
class WindowService;
}

// Invalidates the host's client rectangle through the service (repainted, not erased).
void InvalidateClientArea(OffDrawGraphics::WindowService& service);
// A picture of the window as drawn on the clipboard; failures change nothing.
void CopyWindowToClipboard(CWnd& window);
// The snapshot command's target: the top-level window holding the keyboard focus, if any.
CWnd* FocusedTopLevel();
