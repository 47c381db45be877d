#pragma once
// Decorations that pictures add to their layer lists.
#include <vector>

#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/Transform.h"
#include "ui/draw/layer_base.h"

namespace OffDrawGraphics {

// A five-pointed star of outer radius R around c (inner radius R / 2), outlined, filled
// from its left edge over the fraction f of its width.
void AddRankingStar(std::vector<layer_base>& layers, PointD c, double R, double f, GraphicsUnits::argb_color colour);

}  // namespace OffDrawGraphics
