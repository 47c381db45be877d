/*
 * Paints the chosen background shape first and the letter last, so that the strokes lie over the
 * face. All measures derive from the smaller side and the picture's centre, which keeps shape and
 * letter aligned at any proportions.
 */
#include "ui/pictures/HaltedSymbolsPic.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ui/draw/Transform.h"
#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::PointD;
using nbui::draw::layer_base;

namespace nbui::pictures {

namespace {
// Points on a circle about (cx, cy), starting at an angle, n of them.
std::vector<PointD> Ring(double cx, double cy, double radius, double start, int n) {
  std::vector<PointD> points;
  points.reserve(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    // The last point stops one step short of the start, and the closed strip joins them. As y
    // grows downwards, the points run clockwise on the screen, which puts the inside on the right
    // of each edge, where the fill goes.
    const double a = start + 2 * std::numbers::pi * k / n;
    points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return points;
}
}  // namespace

void HaltedSymbolsPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H), e = m / 3, cx = W / 2.0, cy = H / 2.0, gx = (W - m) / 2, gy = (H - m) / 2;
  const float lw = static_cast<float>(0.04 * m);
  const RECT all{0, 0, W, H};
  if (shape == 1) {
    layer_base disc = layer_base::FromRgb(face);
    // 64 points stand in for a circle; the disc has no outline, unlike the octagon.
    disc.AddClosedStrip(Ring(cx, cy, 0.45 * m, 0, 64));
    disc.Render(GetView(), all, false, false);
  } else if (shape == 0) {
    layer_base octagon = layer_base::FromRgbOutlined(lw, line, face);
    // Starting at an eighth of pi turns the octagon so that flat sides, not corners, lie at the
    // top, bottom, left and right.
    octagon.AddClosedStrip(Ring(cx, cy, 1.1 * e, std::numbers::pi / 8, 8));
    octagon.Render(GetView(), all, false, false);
  }
  layer_base letter = layer_base::FromRgbLine(lw, line);
  // With m = 30 in a 30 x 30 picture, the letter spans 11 to 19 across and 9 to 21 down, its bar
  // at 15, with strokes 1.2 wide.
  const double left = gx + 1.1 * e, right = gx + 1.9 * e, top = gy + 0.9 * e, bottom = gy + 2.1 * e, bar = gy + 1.5 * e;
  letter.AddLineStrip({{left, bottom}, {left, top}}, false);
  letter.AddLineStrip({{left, bar}, {right, bar}}, false);
  letter.AddLineStrip({{right, bottom}, {right, top}}, false);
  letter.Render(GetView(), all, true, false);
}

}  // namespace nbui::pictures
