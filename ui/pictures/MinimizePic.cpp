/*
 * Fills one flat bar near the bottom of a bitmap, with margins rounded to whole numbers before the
 * path is built and rendered.
 */
#include "ui/pictures/MinimizePic.h"

#include <cmath>

#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::PathBuilder;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace nbui::pictures {

namespace {
// Cut to tenths, then rounded half up to a whole number.
double RoundViaTenths(double v) { return std::floor(std::trunc(v * 10) / 10 + 0.5); }
}  // namespace

void MinimizePic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  // For w = h = 18, mx = my = 4 and t = 2.25, so the bar spans x 3.5 to 13.5 and y 11.25 to 13.5.
  // Whole margins keep the left, right and lower edges on half units; the thickness follows the
  // width and is not rounded.
  const double mx = RoundViaTenths(w / 4.5), my = RoundViaTenths(h / 4.5), t = w / 8.0;
  PathBuilder path;
  path.AddSubpath({{mx - 0.5, h - 0.5 - my},
                   {mx - 0.5, h - 0.5 - my - t},
                   {w - 0.5 - mx, h - 0.5 - my - t},
                   {w - 0.5 - mx, h - 0.5 - my}});
  path.ClosePath();
  layer_base layer(figure_attributes_function::SolidArgb(colour, surround::inside));
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
}

}  // namespace nbui::pictures
