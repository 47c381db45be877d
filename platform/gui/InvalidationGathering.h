#pragma once
// While a window gathers, its invalidations on this thread are added up instead of being
// passed on: a change made of many steps decides at its end what to repaint. The end returns
// the bounds of what was asked (client coordinates; empty for nothing) and passes nothing on.
#include "platform/gui/Wnd.h"

namespace plat {

void GatherInvalidations(const CWnd& wnd);
RECT EndGatheringInvalidations(const CWnd& wnd);
// True (and added up) when the window gathers; CWnd::InvalidateRect asks first.
bool GatheredInvalidation(const CWnd* wnd, const RECT* rect);

}  // namespace plat
