/*
 * Draws two crossing strokes of equal length through the picture's centre, in one layer.
 */
#include "ui/pictures/PlusPic.h"

#include <algorithm>

#include "ui/draw/Edge.h"
#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::StraightEdge;
using nbui::draw::layer_base;

namespace nbui::pictures {

void PlusPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // For W = H = 16 and scale 0.5, e = 8: the upright runs from (8, 4) to (8, 12), 2 wide. Separate
  // f and g keep both strokes e long in oblong pictures.
  const double e = std::min(W, H) * scale, f = (H - e) / 2, g = (W - e) / 2, cx = W / 2.0, cy = H / 2.0;
  layer_base layer = layer_base::FromArgbLine(static_cast<float>(e / 4), colour);
  layer.AddEdge(StraightEdge(cx, f, cx, H - f));
  layer.AddEdge(StraightEdge(g, cy, W - g, cy));
  layer.Render(GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace nbui::pictures
