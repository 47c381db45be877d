#include "ui/pictures/SunglassesPic.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::layer_base;

namespace nbui::pictures {

void SunglassesPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double g = std::min<double>(W, 2.5 * H);
  const double cx = W / 2.0, top = H / 2.0 - 0.1 * g;
  const double left = cx - 0.4 * g, right = cx + 0.4 * g;
  const auto at = [&](double dx, double dy) { return PointD{cx + dx * g, top + dy * g}; };

  PathBuilder path(false);
  // The frame: the top edge, the right lens, the bridge, the left lens.
  const double side = 0.14;  // how far the outer sides run down; they slant by (-0.2, 1)
  path.AddSubpath({{left, top}});
  path.AddSegments({{right, top}, at(0.4 - 0.2 * side, side)});
  path.QuadTo({{at(0.22, 0.26), at(0.07, 0.08)}});
  // The bridge, shaped through the points 0.3 and 0.7 of the way between the lens corners.
  path.QuadTo({{at(0.07 - 0.3 * 0.14, 0.03), at(0, 0.035)}, {at(0.07 - 0.7 * 0.14, 0.03), at(-0.07, 0.08)}});
  path.QuadTo({{at(-0.22, 0.26), at(-0.4 + 0.2 * side, side)}});
  path.ClosePath();
  layer_base layer = layer_base::FromArgb(GraphicsUnits::ToArgb(colour));
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, W, H}, false, false);
  // Glare strips, 0.05 g wide, slanting down towards the bridge: cut out of each lens.
  const double half = 0.025 * g;
  for (double s : {1.0, -1.0}) {
    const PointD a = at(s * 0.2, 0.04), b = at(s * 0.14, 0.14);
    for (int32_t y = 0; y < H; ++y) {
      const double py = y + 0.5, t = (py - a.y) / (b.y - a.y);
      if (t < 0 || t > 1) continue;
      const double centre = a.x + (b.x - a.x) * t;
      for (int32_t x = 0; x < W; ++x)
        if (std::fabs(x + 0.5 - centre) <= half) pixels[static_cast<size_t>(y) * W + x] = 0;
    }
  }
}

}  // namespace nbui::pictures
