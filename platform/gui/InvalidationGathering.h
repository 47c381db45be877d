#pragma once
// While a window gathers, its invalidations on this thread are kept instead of being passed
// on: a change made of many steps decides at its end what to repaint. The end returns what was
// asked, in order (client coordinates; a whole-window invalidation as the client rectangle),
// and passes nothing on.
#include <vector>

#include "platform/gui/Wnd.h"

namespace plat {

void GatherInvalidations(const CWnd& wnd);
std::vector<RECT> EndGatheringInvalidations(const CWnd& wnd);
// True (and kept) when the window gathers; CWnd::InvalidateRect asks first.
bool GatheredInvalidation(const CWnd* wnd, const RECT* rect);

}  // namespace plat
