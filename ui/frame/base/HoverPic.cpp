/*
 * Fills the picture by drawing an inset closed shape whose outline and body share one colour.
 */
#include "ui/frame/base/HoverPic.h"

#include <cmath>
#include <vector>

#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace nbui::frame {

void HoverPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  // Half of the W / 4 outline equals the inset, so the stroke reaches the edges: a width of 16
  // gives inset 2 and outline 4.
  const double W = w, H = h, i = std::round(W / 8);
  layer_base layer(
      figure_attributes_function::OutlinedArgb(static_cast<float>(W / 4), colour, colour, surround::inside));
  layer.AddClosedStrip({{W - i, H - i}, {i, H - i}, {i, i}, {W - i, i}});
  layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
}

}  // namespace nbui::frame
