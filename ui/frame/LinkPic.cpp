#include "ui/frame/LinkPic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/layer_base.h"

namespace OffDrawGraphics {

void AddLineOrLinkMark(layer_base& layer, PointD c, double length, double theta, bool straight) {
  const PointD u{std::cos(theta), std::sin(theta)};
  if (straight) {
    layer.AddLineStrip({{c.x - length / 2 * u.x, c.y - length / 2 * u.y}, {c.x + length / 2 * u.x, c.y + length / 2 * u.y}},
                       false);
    return;
  }
  const double rho = length / 4;
  const PointD c1{c.x - rho * u.x, c.y - rho * u.y};
  const PointD c2{c.x + rho * u.x, c.y + rho * u.y};
  const PointD n{rho * std::sin(theta), -rho * std::cos(theta)};
  const double half = M_PI / 2;
  for (const Edge& e : ArcSegment(c1, rho, rho, 0, theta + half, theta + 3 * half, false, false, -1).edges) layer.AddEdge(e);
  for (const Edge& e : ArcSegment(c2, rho, rho, 0, theta + 3 * half, theta + 3 * half + M_PI, false, false, -1).edges)
    layer.AddEdge(e);
  layer.AddLineStrip({{c1.x + n.x, c1.y + n.y}, {c2.x + n.x, c2.y + n.y}}, false);
  layer.AddLineStrip({{c1.x - n.x, c1.y - n.y}, {c2.x - n.x, c2.y - n.y}}, false);
}

namespace {

void AddChain(layer_base& layer, double gx, double gy, double m) {
  const double theta = 7 * M_PI / 4;
  const double L = 0.4 * std::sqrt(2.0) * m;
  AddLineOrLinkMark(layer, {gx + 0.5 * m, gy + 0.5 * m}, L, theta, false);
  AddLineOrLinkMark(layer, {gx + 0.3 * m, gy + 0.7 * m}, 0.6 * L, theta, true);
  AddLineOrLinkMark(layer, {gx + 0.7 * m, gy + 0.3 * m}, 0.6 * L, theta, true);
}

}  // namespace

void LinkPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H);
  const double gx = (W - m) / 2, gy = (H - m) / 2;
  std::vector<layer_base> layers;
  if (mode == 1 || mode == 2) {
    layer_base square(figure_attributes_function::Outlined(static_cast<float>(0.025 * m), frameColour, bodyColour,
                                                           surround::inside));
    const double x1 = W - 1 - gx, y1 = H - 1 - gy;
    square.AddLineStrip({{x1, y1}, {gx, y1}, {gx, gy}, {x1, gy}, {x1, y1}}, true);
    layers.push_back(std::move(square));
  }
  if (mode == 0 || mode == 1) {
    layer_base rim(figure_attributes_function::Line(static_cast<float>(0.2 * m), bodyColour));
    AddChain(rim, gx, gy, m);
    layers.push_back(std::move(rim));
  }
  if (mode == 0 || mode == 1 || mode == 3) {
    layer_base core(figure_attributes_function::Line(static_cast<float>(0.1 * m), lineColour));
    AddChain(core, gx, gy, m);
    layers.push_back(std::move(core));
  }
  if (layers.empty()) {
    GetView().FillRect(RECT{0, 0, W, H}, 0);
    return;
  }
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace OffDrawGraphics
