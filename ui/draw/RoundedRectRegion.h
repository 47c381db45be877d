#pragma once
// The window region of a rectangle whose corners follow the transparent pixels of a corner
// template image (a pixel is transparent only when it is exactly 0).
#include "platform/core/WinTypes.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/RangeRegion.h"

namespace nbui::draw {

// In coordinates relative to the rectangle's top-left corner, normalised into bands.
PrimMath::intervals::range_region RoundedRectRegion(const plat::RECT& rect, const nbui::draw::BitsView& cornerTemplate);

}  // namespace nbui::draw
