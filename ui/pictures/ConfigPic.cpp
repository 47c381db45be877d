/*
 * Builds the cog from two filled layers of one colour, the ring and then its teeth, and draws them
 * together. All sizes are fractions of the smaller side, so the wheel keeps its shape and stays
 * centred in a picture of other proportions.
 */
#include "ui/pictures/ConfigPic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::ArcSegment;
using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::Edge;
using nbui::draw::PointD;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace nbui::pictures {

void ConfigPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const PointD c{w / 2.0, h / 2.0};
  const double s = std::min(w, h);
  // With s = 200 the ring runs from radius 39 to 53 and a tooth is about 16.7 long. P is the angle
  // from tooth to tooth; q, a quarter of it, makes a tooth as wide as the gap beside it.
  const double R = s * 0.23 + s * 0.035, r0 = s * 0.23 - s * 0.035;
  const double L = s / 12, P = 2 * M_PI / 7, q = P / 4;

  std::vector<layer_base> layers;
  layer_base ring(figure_attributes_function::SolidArgb(colour, surround::inside));
  for (const Edge& e : ArcSegment(c, R, R, 0, 0, 2 * M_PI, false, true, -1).edges) ring.AddEdge(e);
  // The inner circle goes into the same layer with the seventh argument flipped, which leaves the
  // middle open.
  for (const Edge& e : ArcSegment(c, r0, r0, 0, 0, 2 * M_PI, true, true, -1).edges) ring.AddEdge(e);
  layers.push_back(std::move(ring));

  layer_base teeth(figure_attributes_function::SolidArgb(colour, surround::inside));
  for (int k = 0; k < 7; ++k) {
    const double u = k * P;
    // n points straight up for k = 0, since y grows downwards.
    const PointD n{std::sin(u), -std::cos(u)};
    const PointD b1{c.x + R * std::sin(u - q), c.y - R * std::cos(u - q)};
    const PointD b2{c.x + R * std::sin(u + q), c.y - R * std::cos(u + q)};
    // Both outer corners move along the same n, so the tooth's sides are parallel. Its base is a
    // chord of the outer circle, slightly inside it, so no gap shows between tooth and ring.
    teeth.AddLineStrip({b1, {b1.x + L * n.x, b1.y + L * n.y}, {b2.x + L * n.x, b2.y + L * n.y}, b2, b1}, true);
  }
  layers.push_back(std::move(teeth));
  DrawLayers(layers, GetView(), RECT{0, 0, w, h}, false, true);
}

}  // namespace nbui::pictures
