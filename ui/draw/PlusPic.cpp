#include "ui/draw/PlusPic.h"

#include <algorithm>

#include "ui/draw/Edge.h"
#include "ui/draw/layer_base.h"

namespace OffDrawGraphics {

void PlusPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double e = std::min(W, H) * scale, f = (H - e) / 2, g = (W - e) / 2, cx = W / 2.0, cy = H / 2.0;
  layer_base layer = layer_base::FromArgbLine(static_cast<float>(e / 4), colour);
  const auto edge = [](double x0, double y0, double x1, double y1) {
    Edge ed;
    ed.x0 = static_cast<float>(x0);
    ed.y0 = static_cast<float>(y0);
    ed.x1 = static_cast<float>(x1);
    ed.y1 = static_cast<float>(y1);
    return ed;
  };
  layer.AddEdge(edge(cx, f, cx, H - f));
  layer.AddEdge(edge(g, cy, W - g, cy));
  layer.Render(GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace OffDrawGraphics
