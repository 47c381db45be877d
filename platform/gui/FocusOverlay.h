#pragma once
// A focus rectangle kept over a window outside its painting (the frame of a drag): drawn
// inverted (DrawFocusRect) over every paint of the window until cleared.
#include "platform/gui/Wnd.h"

namespace plat {

// Sets the window's overlay (an empty rectangle clears it) and repaints the old and the new
// place.
void SetFocusOverlay(CWnd& wnd, const RECT& rect);
// The window's overlay; empty when none.
RECT FocusOverlay(const CWnd& wnd);
// Draws the overlay over a paint of the window just finished (the window layer calls it).
void DrawFocusOverlay(CWnd& wnd, const PaintSurface& surface);

}  // namespace plat
