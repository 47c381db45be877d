/*
 * Strokes both diagonals of a centred square through one layer, so the arms share one colour and
 * line width.
 */
#include "ui/pictures/ClosePic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::MakeEdge;
using nbui::draw::layer_base;

namespace nbui::pictures {

void ClosePic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  // e is the square's side, g and f its left and top margins: 20 x 10 at scale 0.8 gives e = 8, g
  // = 6, f = 1 and strokes 2 wide.
  const double W = w, H = h, e = std::min(W, H) * scale, g = (W - e) / 2, f = (H - e) / 2;
  layer_base layer = layer_base::FromArgbLine(static_cast<float>(e / 4), colour);
  layer.AddEdge(MakeEdge({g, f}, {W - g, H - f}, false));
  layer.AddEdge(MakeEdge({g, H - f}, {W - g, f}, false));
  layer.Render(GetView(), RECT{0, 0, w, h}, false, true);
}

}  // namespace nbui::pictures
