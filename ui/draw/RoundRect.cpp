#include "ui/draw/RoundRect.h"

#include <cmath>

#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

using plat::RECT;

namespace nbui::draw {

void RoundRectAbstract::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double r = radius, w = borderWidth, k = r + w / 2, f = W - 1 - 2 * k, e = H - 1 - 2 * k;
  if (f <= 0 || e <= 0) return;  // too small for its corners: stays transparent
  PathBuilder path;
  path.AddSubpath({{k, w / 2}});
  path.HorizontalBy(f);
  if (r > 0) path.ArcBy(r, r, 0, false, true, r, r);
  path.VerticalBy(e);
  if (r > 0) path.ArcBy(r, r, 0, false, true, -r, r);
  path.HorizontalBy(-f);
  if (r > 0) path.ArcBy(r, r, 0, false, true, -r, -r);
  path.VerticalBy(-e);
  if (r > 0) path.ArcBy(r, r, 0, false, true, r, -r);
  path.ClosePath();
  // Colours are asked at the sample position rounded half away from zero.
  const auto at = [](float v) { return static_cast<int32_t>(std::round(v)); };
  const RoundRectAbstract* self = this;
  layer_base layer(figure_attributes_function(
      [self, at](const TestPoint& p) { return AlphaBlendARGB(self->GetBorderColor(at(p.x), at(p.y)), p.colour); },
      [self, at](const TestPoint& p) {
        return AlphaBlendARGB(p.inside ? self->GetFillColor(at(p.x), at(p.y)) : self->GetOutsideColor(at(p.x), at(p.y)),
                              p.colour);
      },
      static_cast<float>(w)));
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, W, H}, false, true);
}

}  // namespace nbui::draw
