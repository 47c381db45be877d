#pragma once
// A window that paints at once: what it invalidates while the thread's queue is served is
// painted when that turn of the queue ends, in the same turn, straight into its top-level
// window's picture, together with the other such windows of that top-level window, and
// shown at once. Meant for small windows that change with every burst of data (the strip's
// tiles): no paint pass of the toolkit follows for them. A window that is covered by another
// above it, has child windows, or whose top-level window is not shown is painted the usual way.
#include "platform/gui/Wnd.h"

namespace plat {

void SetPaintsAtOnce(CWnd& wnd, bool atOnce);

}  // namespace plat
