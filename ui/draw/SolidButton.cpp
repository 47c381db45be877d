#include "ui/draw/SolidButton.h"

#include <algorithm>
#include <cmath>

#include "runtime/DpiPoints.h"
#include "ui/draw/layer_base.h"

using plat::RECT;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::draw {

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

void SolidButton::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const int64_t A = alpha, n = std::max(h, 1);
  const int64_t lo = A / 20, step = static_cast<int64_t>(std::floor(A * 0.35)) - A / 20;
  const BitsView view = GetView();
  for (int32_t i = 0; i < h; ++i)
    view.FillRect(RECT{0, i, w, i + 1},
                  ToPremultipliedARGB(colour, static_cast<uint32_t>(lo + (step * i * i * i) / (n * n * n))));
  const int32_t k = DpiPoints::ToPixels(0.875);
  const GraphicsUnits::argb_color frame = ToPremultipliedARGB(colour, alpha);
  view.FillRect(RECT{0, 0, w, k}, frame);
  view.FillRect(RECT{0, h - k, w, h}, frame);
  view.FillRect(RECT{0, 0, k, h}, frame);
  view.FillRect(RECT{w - k, 0, w, h}, frame);
  // Sheen over the face: strongest along the middle line.
  const double ax = w / 8, ay = h / 2, bx = w - w / 6, by = h / 2;
  const double R = 2 * std::sqrt(double(w / 8) * (w / 8) + double(h / 2) * (h / 2));
  const GraphicsUnits::rgb_color c = colour;
  layer_base sheen(figure_attributes_function::FillOnly([=](const TestPoint& p) {
    const double d = DistanceToSegment(p.x, p.y, ax, ay, bx, by);
    const double f = R > 0 ? (R - d) / R : 0;
    return AlphaBlendARGB(ToPremultipliedARGB(c, static_cast<uint32_t>(50 + std::round(30 * f * f))), p.colour);
  }));
  sheen.Render(view, RECT{0, 0, w, h}, true, false);
}

}  // namespace nbui::draw
