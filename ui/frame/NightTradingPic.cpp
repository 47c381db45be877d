#include "ui/frame/NightTradingPic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#include "ui/draw/layer_base.h"

namespace OffDrawGraphics {

void NightTradingPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const double side = std::min(w, h);
  const double r = side / 2 - 0.5;
  if (r <= 0) return;
  const double cx = w / 2.0 - 0.5, cy = h / 2.0 - 0.5;
  // The shadow: a circle of the same radius moved up and to the right by the thickness.
  const double t = std::clamp(scale, 0.05, 0.95) * 2 * r;
  const double dx = t / std::numbers::sqrt2, dy = -t / std::numbers::sqrt2;
  const double d = std::hypot(dx, dy), half = std::sqrt(r * r - d * d / 4);
  const double ux = dx / d, uy = dy / d;
  const double mx = cx + dx / 2, my = cy + dy / 2;
  // The two points where the circles cross.
  const double ax = mx - uy * half, ay = my + ux * half;
  const double bx = mx + uy * half, by = my - ux * half;
  auto angle = [](double x, double y, double ox, double oy) { return std::atan2(y - oy, x - ox); };
  std::vector<PointD> points;
  constexpr int kSteps = 24;
  // The moon's lit edge: the long way round from A to B, away from the shadow.
  double a0 = angle(ax, ay, cx, cy), a1 = angle(bx, by, cx, cy);
  const double away = std::atan2(-uy, -ux);
  double span = a1 - a0;
  while (span <= 0) span += 2 * std::numbers::pi;
  // Take the arc from A to B that passes the point facing away from the shadow.
  double mid = a0 + span / 2;
  if (std::cos(mid - away) < 0) span -= 2 * std::numbers::pi;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = a0 + span * i / kSteps;
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  // The shadow's edge back from B to A, inside the moon.
  const double sx = cx + dx, sy = cy + dy;
  double b0 = angle(bx, by, sx, sy), b1 = angle(ax, ay, sx, sy);
  double back = b1 - b0;
  while (back <= 0) back += 2 * std::numbers::pi;
  if (std::cos(b0 + back / 2 - std::atan2(-uy, -ux)) < 0) back -= 2 * std::numbers::pi;
  for (int i = 1; i < kSteps; ++i) {
    const double a = b0 + back * i / kSteps;
    points.push_back({sx + r * std::cos(a), sy + r * std::sin(a)});
  }
  layer_base layer = layer_base::FromArgb(colour);
  layer.AddClosedStrip(std::move(points));
  if (flag) {
    // A four-pointed star in the opening, towards the shadow's centre.
    const double px = cx + ux * r * 0.55, py = cy + uy * r * 0.55, s = std::max(1.0, r * 0.28), k = s * 0.3;
    layer.AddClosedStrip({{px, py - s}, {px + k, py - k}, {px + s, py}, {px + k, py + k},
                          {px, py + s}, {px - k, py + k}, {px - s, py}, {px - k, py - k}});
  }
  layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
}

std::shared_ptr<const BitmapBits> NightTradingPic::Cached(GraphicsUnits::argb_color colour, bool flag, double scale,
                                                         int32_t width, int32_t height) {
  using Key = std::tuple<GraphicsUnits::argb_color, bool, double, int32_t, int32_t>;
  static std::map<Key, std::shared_ptr<const BitmapBits>> cache;
  auto& held = cache[Key{colour, flag, scale, width, height}];
  if (!held) {
    auto made = std::make_shared<NightTradingPic>(colour, flag, scale);
    made->Make(width, height);
    held = std::move(made);
  }
  return held;
}

}  // namespace OffDrawGraphics
