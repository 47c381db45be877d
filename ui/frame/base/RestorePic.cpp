#include "ui/frame/base/RestorePic.h"

#include <cmath>
#include <vector>

#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace nbui::frame {

void RestorePic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const double W = w, H = h, i = std::round(W * 0.25), s = W * 0.125, a = W / 3, b = H / 3;
  std::vector<layer_base> layers;
  layers.push_back(layer_base::FromArgbLine(static_cast<float>(s), colour));
  // The back window, touching the inset square's top-right corner.
  const double bx = W - 0.5 - i, by = i - 0.5;
  layers.back().AddClosedStrip({{bx - a, by + b}, {bx - a, by}, {bx, by}, {bx, by + b}});
  layers.emplace_back(
      figure_attributes_function::OutlinedArgb(static_cast<float>(s), colour, GraphicsUnits::kEmpty, surround::inside));
  // The front window, touching its bottom-left corner; its clear fill keeps the back lines.
  const double fx = i - 0.5, fy = H - 0.5 - i;
  layers.back().AddClosedStrip({{fx, fy}, {fx, fy - b}, {fx + a, fy - b}, {fx + a, fy}});
  DrawLayers(layers, GetView(), RECT{0, 0, w, h}, false, true);
}

}  // namespace nbui::frame
