/*
 * Draws a crescent from two arcs that meet at its horns, and keeps finished pictures for reuse.
 * Horns supplies the two meeting points, Make joins them into a closed path and renders it, and
 * Cached runs Make once for a new set of parameters and then hands out the shared result.
 */
#include "ui/pictures/NightTradingPic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::layer_base;

namespace nbui::pictures {

void NightTradingPic::Horns(int32_t w, int32_t h, double factor, PointD& upper, PointD& lower) {
  const double m = std::min(w, h);
  const PointD c{m / 2, h / 2.0};
  // The horns lie on the direction (0.25, 1), whose length is sqrt(1.0625); k scales it to 1, so
  // both are exactly rho from the centre and 2 * rho apart. For w = h = 100 and factor 0.4 they
  // are about (40.3, 11.2) and (59.7, 88.8).
  const double rho = m * factor, k = 1 / std::sqrt(1.0625);
  upper = {c.x - rho * k * 0.25, c.y - rho * k};
  lower = {c.x + rho * k * 0.25, c.y + rho * k};
}

void NightTradingPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const double m = std::min(w, h), rho = m * factor;
  // Written as a negation so that NaN is turned away along with zero and negative radii.
  if (!(rho > 0)) return;
  PointD a, b;
  Horns(w, h, factor, a, b);
  // The wide arc from horn to horn bites the crescent out of the moon's disc.
  PathBuilder path(false);
  path.AddSubpath({a});
  path.ArcTo({1.8 * rho, 1.8 * rho, 0, false, false, b});
  // The horns are the ends of a diameter, so this arc is half a circle; a smaller radius could not
  // span them.
  path.ArcTo({rho, rho, 0, true, true, a});
  path.ClosePath();
  layer_base layer = filled ? layer_base::FromArgb(colour) : layer_base::FromArgbLine(static_cast<float>(0.045 * m), colour);
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, w, h}, false, false);
}

std::shared_ptr<const BitmapBits> NightTradingPic::Cached(GraphicsUnits::argb_color colour, double factor, bool filled,
                                                         int32_t width, int32_t height) {
  using Key = std::tuple<GraphicsUnits::argb_color, double, bool, int32_t, int32_t>;
  static std::map<Key, std::shared_ptr<const BitmapBits>> cache;
  // A new key inserts an empty pointer, which the test below fills. The factor is compared
  // exactly, so two nearly equal factors get separate pictures. Entries are not removed.
  auto& held = cache[Key{colour, factor, filled, width, height}];
  if (!held) {
    auto made = std::make_shared<NightTradingPic>(colour, factor, filled);
    made->Make(width, height);
    held = std::move(made);
  }
  return held;
}

}  // namespace nbui::pictures
