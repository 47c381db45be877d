#pragma once
// What the drawing engine needs of the window layer, installed once at GUI start: the
// text renderer, device contexts over canvases, bitmaps and cursors from pictures, the
// mouse key state, and where the renderers' debug lines go.
#include "ui/draw/OffDraw.h"

namespace plat {
// debugLog receives the renderers' "OffDraw Draw"/"OffDraw Trip" lines, the forms' and the HTML
// pages' notes (the program's debug log); empty drops them.
void InstallPlatformServices(nbui::draw::OffDraw::DebugLog debugLog);
}  // namespace plat
