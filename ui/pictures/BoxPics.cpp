/*
 * Draws boxes in perspective as flat layers on a bitmap. Both Make methods let BitmapBits::Make
 * prepare the pixels and stop if there are none, then project 3D corners to 2D points. Each box
 * becomes a filled six-sided silhouette followed by a line layer with the three edges that meet at
 * the near corner. GrayBoxPic takes its view from the stored rotation, while BlockTradesPic builds
 * a fixed one from constants.
 */
#include "ui/pictures/BoxPics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/draw/PerspectiveView.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::Cross;
using nbui::draw::MakeEdge;
using nbui::draw::Matrix3;
using nbui::draw::Normalize;
using nbui::draw::PlaneProjection;
using nbui::draw::PointD;
namespace Transform = nbui::draw::Transform;
using nbui::draw::Vec3;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace nbui::pictures {

// Only stores the matrix, so a new angle shows after the next Make. The rows are perpendicular
// unit vectors: Make uses rows 0 and 1 as the picture's axes and row 2 as the viewing direction.
// Two zero angles give the identity, a view straight along z.
void GrayBoxPic::SetRotation(double a, double b) {
  rotation = {std::cos(b),  std::sin(a) * std::sin(b),  -std::cos(a) * std::sin(b),
              0,            std::cos(a),                std::sin(a),
              std::sin(b),  -std::cos(b) * std::sin(a), std::cos(b) * std::cos(a)};
}

void GrayBoxPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // a is the cube's edge, s half of it, and r the distance from the centre to a corner. With m =
  // 100, a is about 57.9, s 29, r 50.2 and the line width lw 2.9.
  const double m = std::min(W, H), g = 0.9 * m, a = g / std::sqrt(1 + std::sqrt(2.0)), s = a / 2,
               r = std::sqrt(3.0) * s, lw = 0.05 * a;
  const Vec3 d = Normalize({rotation[6], rotation[7], rotation[8]});
  // The eye lies 12 r and the picture plane 2 r from the cube's centre, both on the near side. No
  // corner is farther than r from the centre, so the whole cube stays behind the plane.
  const PlaneProjection project{-12 * r * d, -2 * r * d, {rotation[0], rotation[1], rotation[2]},
                           {rotation[3], rotation[4], rotation[5]}};
  // Corner i has the coordinate signs of its bits: bit 0 x, bit 1 y, bit 2 z (set: +s).
  std::array<PointD, 8> at;
  for (int i = 0; i < 8; ++i)
    at[i] = project({i & 1 ? s : -s, i & 2 ? s : -s, i & 4 ? s : -s});
  // This corner is the farthest from the eye as long as all three components of d are positive.
  // The constructor's angles give about (0.38, 0.75, 0.54).
  constexpr int kHidden = 7;  // (+s, +s, +s)
  std::vector<int> outline;
  for (int i = 0; i < 8; ++i)
    if (i != kHidden) outline.push_back(i);
  const auto far = [&](int i) { return at[i].x * at[i].x + at[i].y * at[i].y; };
  // Sorting by distance from the projected centre puts the near corner last of the seven, and the
  // resize drops it. Six silhouette corners remain.
  std::stable_sort(outline.begin(), outline.end(), [&](int i, int j) { return far(i) > far(j); });
  outline.resize(6);
  const auto angle = [&](int i) { return std::atan2(at[i].y, at[i].x); };
  // Ordering by angle makes neighbours in the list neighbours on the silhouette. Both sorts
  // measure from the origin, so they need the coordinates before moved() shifts them to the
  // picture's centre.
  std::stable_sort(outline.begin(), outline.end(), [&](int i, int j) { return angle(i) < angle(j); });
  const PointD centre{W / 2.0, H / 2.0};
  const auto moved = [&](int i) { return PointD{at[i].x + centre.x, at[i].y + centre.y}; };

  std::vector<layer_base> layers;
  std::vector<PointD> hexagon;
  std::vector<std::pair<int, int>> sides;
  for (size_t k = 0; k < outline.size(); ++k) {
    hexagon.push_back(moved(outline[k]));
    const int from = outline[k], to = outline[(k + 1) % outline.size()];
    // Stored smaller index first, because the search below looks for pairs with i < j: a step from
    // 5 to 1 is kept as (1, 5).
    sides.push_back({std::min(from, to), std::max(from, to)});
  }
  layers.emplace_back(figure_attributes_function::OutlinedArgb(static_cast<float>(lw), 0xFF808080, 0xFF606060,
                                                               surround::inside))
      .AddClosedStrip(std::move(hexagon));
  layer_base& inner = layers.emplace_back(layer_base::FromArgbLine(static_cast<float>(lw), 0xFF808080));
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4}) {
      // Setting one bit leads to the neighbour along one axis, so each of the 12 edges comes up
      // once; j == i means the bit was already set. Three edges touch corner 7 and six lie on the
      // outline, which leaves 0-1, 0-2 and 0-4.
      const int j = i | bit;
      if (j == i || i == kHidden || j == kHidden) continue;
      if (std::find(sides.begin(), sides.end(), std::make_pair(i, j)) != sides.end()) continue;
      inner.AddEdge(MakeEdge(moved(i), moved(j), false));
    }
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

void BlockTradesPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H), q = m / 4, F = 0.8 * q, lw = 0.04 * m, k = 4 * std::sqrt(3.0) * q;
  // Already a unit vector (4/9 + 1/9 + 4/9 = 1), so it needs no Normalize. All its components are
  // positive and the eye sits at -6 k n, which is why the low faces are the visible ones.
  const Vec3 n{2.0 / 3, 1.0 / 3, 2.0 / 3};
  const Vec3 a1 = Normalize(Cross({0, 1, 0}, n));
  const PlaneProjection project{-6 * k * n, -k * n, a1, Cross(n, a1)};
  // A pure shift by m / 2 in both directions: a 200 x 100 picture has its origin at (50, 50), not
  // (100, 50).
  const Matrix3 place = Transform::RotateScaleTranslate({0, 0}, 0, {1, 1}, {m / 2, m / 2});
  const auto at = [&](Vec3 p) { return Transform::Apply(place, project(p)); };
  struct Block {
    Vec3 low, high;
    GraphicsUnits::argb_color fill;
  };
  // Low y is up on the screen. The third block spans y from -2F to 0 and so rests on the other
  // two; it comes last because it can cover them from this eye, but they cannot cover it.
  const Block blocks[] = {{{-2 * F, 0, -F}, {0, 2 * F, F}, 0xFF8495B8},
                          {{0, 0, -F}, {2 * F, 2 * F, F}, 0xFFA57965},
                          {{-F, -2 * F, -F}, {F, 0, F}, 0xFF53B337}};
  constexpr GraphicsUnits::argb_color kEdge = 0xFFC8C8C8;
  std::vector<layer_base> layers;
  for (const Block& b : blocks) {
    // The eye sees the faces at low x, low y and low z; the corner they share is nearest.
    const auto corner = [&](bool hx, bool hy, bool hz) {
      return at({hx ? b.high.x : b.low.x, hy ? b.high.y : b.low.y, hz ? b.high.z : b.low.z});
    };
    layers.emplace_back(figure_attributes_function::OutlinedArgb(static_cast<float>(lw), kEdge, b.fill,
                                                                 surround::inside))
        .AddClosedStrip({corner(1, 1, 0), corner(0, 1, 0), corner(0, 1, 1), corner(0, 0, 1), corner(1, 0, 1),
                         corner(1, 0, 0)});  // clockwise on the screen
    layer_base& inner = layers.emplace_back(layer_base::FromArgbLine(static_cast<float>(lw), kEdge));
    const PointD near = corner(0, 0, 0);
    for (PointD to : {corner(1, 0, 0), corner(0, 1, 0), corner(0, 0, 1)}) inner.AddEdge(MakeEdge(near, to, false));
  }
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace nbui::pictures
