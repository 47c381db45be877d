/*
 * Draws a frame button's picture into its own bitmap: one of two glyphs, chosen by kind, is
 * gathered as closed strips in a single-colour layer and rendered once.
 */
#include "ui/frame/main/QVFrameWndPictures.h"

#include <algorithm>

#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::layer_base;

namespace nbui::frame {

void FrameButtonPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  // The glyph sits on a 12 by 12 grid in the largest centred square, so it never stretches: 30 by
  // 24 gives s 24, x0 3, y0 0, u 2.
  const double s = std::min(w, h), x0 = (w - s) / 2.0, y0 = (h - s) / 2.0, u = s / 12;
  layer_base layer = layer_base::FromArgb(colour);
  auto box = [&](double l, double t, double r, double b) {
    layer.AddClosedStrip({{x0 + l * u, y0 + t * u}, {x0 + r * u, y0 + t * u}, {x0 + r * u, y0 + b * u},
                          {x0 + l * u, y0 + b * u}});
  };
  if (kind == kPalette) {
    box(1, 1, 5.5, 5.5);
    box(6.5, 1, 11, 5.5);
    box(1, 6.5, 5.5, 11);
    box(6.5, 6.5, 11, 11);
  } else {
    // Any kind but kPalette lands here. The middle column breaks from 4.3 to 7.7, leaving the
    // arrow, 4.6 to 7.4, 0.3 units clear above and below.
    box(1, 1, 3, 11);
    box(5, 1, 7, 4.3);
    box(5, 7.7, 7, 11);
    box(9, 1, 11, 11);
    // A double-headed arrow in the middle column's gap, clear of every column.
    layer.AddClosedStrip({{x0 + 3.5 * u, y0 + 6 * u},
                          {x0 + 4.8 * u, y0 + 4.6 * u},
                          {x0 + 4.8 * u, y0 + 5.5 * u},
                          {x0 + 7.2 * u, y0 + 5.5 * u},
                          {x0 + 7.2 * u, y0 + 4.6 * u},
                          {x0 + 8.5 * u, y0 + 6 * u},
                          {x0 + 7.2 * u, y0 + 7.4 * u},
                          {x0 + 7.2 * u, y0 + 6.5 * u},
                          {x0 + 4.8 * u, y0 + 6.5 * u},
                          {x0 + 4.8 * u, y0 + 7.4 * u}});
  }
  layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
}

}  // namespace nbui::frame
