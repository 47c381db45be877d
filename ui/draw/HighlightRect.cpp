/*
 * Draws a tint over the whole bitmap in one of two ways, chosen by the UI style: a radial fill
 * computed per point, or a filled rounded outline built as a path. Both start from the base Make
 * and stop if it left no pixels.
 */
#include "ui/draw/HighlightRect.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/PathBuilder.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

namespace nbui::draw {

void HighlightRect::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const GraphicsUnits::rgb_color c = colour;
  if (GetUIStyle() < 3) {
    const double cx = W / 2.0, cy = H / 2.0, R = std::sqrt(W * static_cast<double>(H) / 2);
    layer_base layer(figure_attributes_function::FillOnly([=](const TestPoint& p) {
      // Alpha is 0 at the centre and 64 at distance R, which in a square is the corner. Without
      // the cap, ToPremultipliedARGB would keep just the low byte and turn 304 into 48.
      const double d = std::hypot(p.x - cx, p.y - cy);
      // Very wide pictures reach past 255 at their ends: the tint stays opaque there.
      const auto alpha = static_cast<uint32_t>(std::min(255.0, std::round(64 * std::pow(d / R, 1.5))));
      return ToPremultipliedARGB(c, alpha);
    }));
    layer.Render(GetView(), RECT{0, 0, W, H}, false, false);
    return;
  }
  // At a fifth of the shorter side the straight parts stay positive: 100 by 50 gives radius 10 and
  // sides of 80 and 30.
  const double g = 0.2 * std::min(W, H);
  PathBuilder path;
  path.AddSubpath({{0, g}});
  path.ArcBy(g, g, 0, false, true, g, -g).HorizontalBy(W - 2 * g);
  path.ArcBy(g, g, 0, false, true, g, g).VerticalBy(H - 2 * g);
  path.ArcBy(g, g, 0, false, true, -g, g).HorizontalBy(-(W - 2 * g));
  path.ArcBy(g, g, 0, false, true, -g, -g);
  // The last arc ends at the lower left, so closing the path supplies the left side.
  path.ClosePath();
  layer_base layer(figure_attributes_function::SolidArgb(ToPremultipliedARGB(c, 32), surround::inside));
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace nbui::draw
