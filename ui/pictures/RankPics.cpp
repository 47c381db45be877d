/*
 * Draws small rating marks: a square, a star, a disc shared out among three colours, and a gauge
 * with a needle. The Make methods size the bitmap, stop if it has no pixels, collect layers and
 * render them, with later layers meant to lie over earlier ones. Angles are in radians and, as y
 * grows downwards, increase clockwise on the screen, so 3 * pi / 2 points straight up. The disc's
 * constructors turn counts or percentages into boundary angles, and its Make only reads those.
 */
#include "ui/pictures/RankPics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/PictureBlocks.h"
#include "ui/draw/PictureDecorations.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::AddNeedleDial;
using nbui::draw::AddRankingStar;
using nbui::draw::BitmapBits;
using nbui::draw::Destination;
using nbui::draw::DrawLayers;
using nbui::draw::MakeEdge;
using nbui::draw::PointD;
using nbui::draw::SegmentCount;
using nbui::draw::TestPoint;
using nbui::draw::colour_function;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;

namespace nbui::pictures {

namespace {

// Into 0..2pi by whole turns.
double IntoOneTurn(double a) {
  // Taking a turn from infinity leaves infinity, so the loops below would not end.
  if (!std::isfinite(a)) return a;
  while (a > 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
  while (a < 0) a += 2 * std::numbers::pi;
  // The range includes both ends: exactly 2 * pi is left as it is, not turned into 0.
  return a;
}

}  // namespace

void IndicatorPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // The inset comes from the width alone and serves both axes. For W = H = 9, i = 3 and the
  // corners lie at 2.5 and 5.5 with a stroke 3 wide.
  const double i = std::round(W / 3.0);  // std::round rounds half away from zero
  layer_base layer = layer_base::FromArgbLine(static_cast<float>(W / 3.0), colour);
  layer.AddClosedStrip({{W - 0.5 - i, H - 0.5 - i}, {i - 0.5, H - 0.5 - i}, {i - 0.5, i - 0.5}, {W - 0.5 - i, i - 0.5}});
  layer.Render(GetView(), RECT{0, 0, W, H}, false, false);
}

void RankDailyPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  std::vector<layer_base> layers;
  // 0.425 of the smaller side is also the disc's radius in RankHighestPic, which keeps the two
  // marks alike in size.
  AddRankingStar(layers, {W / 2.0, H / 2.0}, 0.425 * std::min(W, H), fraction, 0xFFEFB900);
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

// The other two constructors delegate here. The angles are stored as given, so a caller has to
// bring them into one turn first.
RankHighestPic::RankHighestPic(uint8_t separators, double startAngle, double firstBoundary, double secondBoundary,
                               GraphicsUnits::rgb_color lastColour, GraphicsUnits::rgb_color middleColour,
                               GraphicsUnits::rgb_color firstColour)
    : separators(separators),
      startAngle(startAngle),
      firstBoundary(firstBoundary),
      secondBoundary(secondBoundary),
      lastColour(lastColour),
      middleColour(middleColour),
      firstColour(firstColour) {}

RankHighestPic::RankHighestPic(int32_t a, int32_t b, int32_t c)
    : RankHighestPic(1, 3 * std::numbers::pi / 2, 3 * std::numbers::pi / 2, 3 * std::numbers::pi / 2, 0x109826, 0x747474, 0x1717C0) {
  // Converting before adding keeps large counts from overflowing int32_t.
  const double n = static_cast<double>(a) + b + c;
  if (!(n > 0)) return;  // nothing to share out: the spokes alone
  // The shares run clockwise from the top in the order c, b, a. For a = 5, b = 3, c = 2 the first
  // boundary is 1.5 pi + 0.4 pi = 1.9 pi and the second 1.9 pi + 0.6 pi = 2.5 pi, brought back to
  // 0.5 pi; a gets the half turn left over.
  firstBoundary = IntoOneTurn(startAngle + 2 * std::numbers::pi * c / n);
  secondBoundary = IntoOneTurn(firstBoundary + 2 * std::numbers::pi * b / n);
}

// Both percentages count from the start angle, so p2 includes p1: 20 and 50 give shares of 20, 30
// and 50. This form has no spokes.
RankHighestPic::RankHighestPic(double p1, double p2)
    : RankHighestPic(0, 3 * std::numbers::pi / 2, IntoOneTurn(3 * std::numbers::pi / 2 + 2 * std::numbers::pi * p1 / 100),
                     IntoOneTurn(3 * std::numbers::pi / 2 + 2 * std::numbers::pi * p2 / 100), 0x109826, 0x00B9EF, 0x1717C0) {}

layer_base RankHighestPic::MakeSpokeLayer(float width, GraphicsUnits::argb_color colour, PointD c, double r) {
  // Paints only closer to the centre than r, which trims the stroke's ends to the disc's rim. The
  // captures are copies because the function outlives this call.
  colour_function edge = [colour, c, r](const TestPoint& p) {
    const double dx = p.x - c.x, dy = p.y - c.y;
    return dx * dx + dy * dy < r * r ? colour : p.colour;
  };
  return layer_base(figure_attributes_function(std::move(edge), Destination, width));
}

void RankHighestPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double r = 0.425 * std::min(W, H);
  const PointD c{W / 2.0, H / 2.0};
  std::vector<layer_base> layers;
  // Each segment starts where the one before ends and the last returns to startAngle, so the three
  // go once round. After wrapping, from can be greater than to.
  const struct {
    double from, to;
    GraphicsUnits::rgb_color colour;
  } segments[] = {{startAngle, firstBoundary, firstColour},
                  {firstBoundary, secondBoundary, middleColour},
                  {secondBoundary, startAngle, lastColour}};
  for (const auto& s : segments) {
    // Sums of angles carry rounding errors, so ends that should coincide are compared with a
    // tolerance.
    if (std::fabs(s.to - s.from) <= 1e-8) continue;
    layers.emplace_back(layer_base::FromArgb(GraphicsUnits::ToArgb(s.colour))).AddSector(c, r, s.from, s.to);
  }
  if (separators) {
    // Added after the sectors so that the spokes lie on top. The reference points into the vector:
    // adding another layer while it is in use could leave it dangling.
    layer_base& spokes = layers.emplace_back(MakeSpokeLayer(static_cast<float>(0.08 * r), 0xFFFFFFFF, c, r));
    for (double a : {startAngle, firstBoundary, secondBoundary})
      spokes.AddEdge(MakeEdge(c, {c.x + r * std::cos(a), c.y + r * std::sin(a)}, false));
  }
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

void RankAnalystPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // For W = H = 60, c = 2, e = 40 and yc = 50, so a reach of e upwards from the pivot ends at y =
  // 10, as far from the top as the pivot is from the bottom.
  const double m = std::min(W, H), c = m / 30, e = 0.7 * m - c, yc = H - (H - e) / 2, cx = W / 2.0;
  std::vector<layer_base> layers;
  if (gauge) {
    const double g = 0.8 * e, h = 0.25 * e, a0 = 7 * std::numbers::pi / 6, a1 = 11 * std::numbers::pi / 6;
    const double x0 = cx + g * std::cos(a0), x1 = cx + g * std::cos(a1);
    colour_function shade = [x0, x1](const TestPoint& p) {
      if (!p.inside) return p.colour;
      // t runs from 0 at the gauge's left end to 1 at its right end, so the colour changes with x
      // and not with the angle. Halfway, the red part is (200 + 38) / 2 = 119.
      const double t = (p.x - x0) / (x1 - x0);
      const auto mix = [t](uint32_t from, uint32_t to) {
        return static_cast<uint32_t>(std::lround(from * (1 - t) + to * t)) & 0xFF;
      };
      constexpr GraphicsUnits::argb_color red = 0xFFC81414, green = 0xFF269810;
      return GraphicsUnits::MakeArgb(0xFF, mix(GraphicsUnits::Red(red), GraphicsUnits::Red(green)),
                                     mix(GraphicsUnits::Green(red), GraphicsUnits::Green(green)),
                                     mix(GraphicsUnits::Blue(red), GraphicsUnits::Blue(green)));
    };
    std::vector<PointD> ring;
    const auto arc = [&](double r, double from, double to) {
      // At least one step, so the division by n below is never by zero; the loop adds n + 1
      // points, both ends included.
      const int n = std::max(1, SegmentCount(r, r, std::fabs(to - from)));
      for (int i = 0; i <= n; ++i) {
        const double t = from + (to - from) * i / n;
        ring.push_back({cx + r * std::cos(t), yc + r * std::sin(t)});
      }
    };
    arc(g, a0, a1);
    // The inner arc runs backwards, so the ring closes without crossing itself.
    arc(h, a1, a0);
    layers.emplace_back(figure_attributes_function::FillOnly(std::move(shade))).AddClosedStrip(std::move(ring));
  }
  // A rating of 0 points to the gauge's left end, 0.5 straight up and 1 to the right end. It is
  // not clamped here, so values outside 0 to 1 swing past the gauge.
  if (needle) AddNeedleDial(layers, {cx, yc}, c, e, 7 * std::numbers::pi / 6 + rating * 2 * std::numbers::pi / 3);
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace nbui::pictures
