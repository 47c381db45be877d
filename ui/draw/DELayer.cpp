/*
 * Passes drawing on to the layer's elements, and invalidation and client-area queries to the
 * renderer, which is held by plain pointer and so must still exist when they are called.
 */
#include "ui/draw/DELayer.h"

using plat::POINT;
using plat::RECT;

namespace nbui::draw {
DELayer::DELayer(OffDraw& o) : DisplayElement(), WindowService(o.GetHost(), &o, o.DrawStrand()->Queue()), owner(&o) {}

void DELayer::Draw(Canvas& canvas) { ForEachElement(canvas); }

void DELayer::Invalidate(POINT a, POINT b) { owner->InvalidateRect(RECT{a.x, a.y, b.x, b.y}); }

RECT DELayer::GetClientRect() { return owner->GetClientRect(); }

}  // namespace nbui::draw
