/*
 * Builds two vector layers, a stroked outline and a filled bar, and renders both at once into the
 * newly made bitmap.
 */
#include "ui/frame/base/MaximizePic.h"

#include <cmath>
#include <vector>

#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::layer_base;

namespace nbui::frame {

void MaximizePic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  // At 16 by 16, i is 4 and s is 2: the outline runs from 3.5 to 11.5 and the bar fills 3.5 to 5.5
  // downwards.
  const double W = w, H = h, i = std::round(W * 0.25), s = W * 0.125;
  const double x0 = i - 0.5, y0 = i - 0.5, x1 = W - 0.5 - i, y1 = H - 0.5 - i;
  std::vector<layer_base> layers;
  layers.push_back(layer_base::FromArgbLine(static_cast<float>(s), colour));
  layers.back().AddClosedStrip({{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}});
  layers.push_back(layer_base::FromArgb(colour));
  layers.back().AddClosedStrip({{x0, y0 + s}, {x0, y0}, {x1, y0}, {x1, y0 + s}});
  DrawLayers(layers, GetView(), RECT{0, 0, w, h}, false, false);
}

}  // namespace nbui::frame
