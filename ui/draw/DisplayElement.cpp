/*
 * Clips the element's rectangle to the normalized clip; overlap stays unwritten when the element
 * is hidden.
 */
#include "ui/draw/DisplayElement.h"

#include "ui/draw/BitsView.h"

using plat::RECT;

namespace nbui::draw {
bool DisplayElement::VisibleOverlap(const RECT& clip, RECT& overlap) const {
  if (visible == 0) return false;
  overlap = IntersectRect(Rect(), NormalizeRect(clip));
  return !IsRectEmpty(overlap);
}

}  // namespace nbui::draw
