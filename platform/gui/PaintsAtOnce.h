#pragma once
// A window that paints at once: what it invalidates while the thread's queue is served is
// painted when that turn of the queue ends, in the same turn, straight into its top-level
// window's picture, together with the other such windows of that top-level window, and
// shown at once. Meant for small windows that change with every burst of data (the strip's
// tiles): no paint pass of the toolkit follows for them. A window that is covered by another
// above it, whose change lies under a child window the window shows through, or whose
// top-level window is not shown is painted the usual way.
// `behindNow`: in a turn where a window of its top-level window asked to be painted now (a
// list's changed rows), it is painted the usual way, after the turn, so as not to hold back
// that window's pixels.
#include "platform/gui/Wnd.h"

namespace plat {

void SetPaintsAtOnce(CWnd& wnd, bool atOnce, bool behindNow = false);

}  // namespace plat
