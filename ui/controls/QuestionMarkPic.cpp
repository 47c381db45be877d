/*
 * Draws question and exclamation marks as line shapes scaled to the shorter side of the bitmap,
 * and wraps pictures as bitmap elements. Each Make first allocates the pixels, then adds strips
 * and edges to layers, each style going in before the shapes it applies to, and finally renders
 * the layers into the bitmap.
 */
#include "ui/controls/QuestionMarkPic.h"

#include "ui/controls/FormStyle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/DpiPoints.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/Edge.h"
#include "ui/draw/figure_attributes_function.h"
#include "ui/draw/layer_base.h"

using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::Edge;
using nbui::draw::PointD;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

using plat::POINT;
using plat::RECT;
using nbui::draw::DEODBitmap;
using nbrt::DpiRect;

namespace nbui::controls {

namespace {
constexpr int kArcSteps = 48;

// An edge without length: the line width of the current style alone gives the dot its size.
Edge Dot(double x, double y) {
  Edge e;
  e.x0 = e.x1 = static_cast<float>(x);
  e.y0 = e.y1 = static_cast<float>(y);
  return e;
}
}  // namespace

// Returns 49 points, both ends included. Angles are in radians, and since y grows downwards a
// rising angle runs clockwise on screen.
std::vector<PointD> ArcPoints(double cx, double cy, double radius, double a0, double a1) {
  std::vector<PointD> points;
  for (int i = 0; i <= kArcSteps; ++i) {
    const double a = a0 + (a1 - a0) * i / kArcSteps;
    points.push_back(PointD{cx + radius * std::cos(a), cy + radius * std::sin(a)});
  }
  return points;
}

std::vector<PointD> CirclePoints(double cx, double cy, double radius) {
  auto points = ArcPoints(cx, cy, radius, 0, 2 * std::numbers::pi);
  // Rounding leaves the point at 2 pi slightly off the first; the copy closes the strip exactly.
  points.back() = points.front();
  return points;
}

void QuestionMarkPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H), cx = W / 2.0, cy = H / 2.0;
  const double e = 0.15 * m, l = 0.1 * m, R = 0.4 * m, alpha = 0.38 * std::numbers::pi;
  // h is the radius of the lower arc, chosen so that it meets the upper arc smoothly and ends on
  // the centre line. The two centres lie h + e apart along the angle alpha, which gives h * (1 -
  // cos alpha) = e * cos alpha. With m = 100, e is 15, h about 8.7 and ye about 12 below cy.
  const double h = e * std::cos(alpha) / (1 - std::cos(alpha));
  const double ye = (h + e) * std::sin(alpha) + cy - l;
  layer_base layer(figure_attributes_function::Outlined(static_cast<float>(0.05 * m), colour, colour, surround::inside));
  layer.AddLineStrip(CirclePoints(cx, cy, R), true);
  layer.AddStyle(figure_attributes_function::Line(static_cast<float>(0.07 * m), colour));
  // The hook: over the top from the left, then down to the centre line.
  layer.AddLineStrip(ArcPoints(cx, cy - l, e, std::numbers::pi, 2 * std::numbers::pi + alpha), false);
  layer.AddLineStrip(ArcPoints(cx + h, ye, h, std::numbers::pi + alpha, std::numbers::pi), false);
  layer.AddStyle(figure_attributes_function::Line(static_cast<float>(l), colour));
  // The dot sits halfway between the end of the hook and the bottom of the circle, about 26 below
  // cy for m = 100.
  layer.AddEdge(Dot(cx, (ye + cy + R) / 2));
  layer.Render(GetView(), RECT{0, 0, W, H}, false, true);
}

void ExclamationMarkPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H), cx = W / 2.0, cy = H / 2.0;
  // The first corner is repeated at the end to close the outline.
  const std::vector<PointD> tri{{cx, cy - 0.425 * m}, {cx + 0.45 * m, cy + 0.425 * m},
                                {cx - 0.45 * m, cy + 0.425 * m}, {cx, cy - 0.425 * m}};
  // Only the filled triangle draws its mark in its own colour.
  const COLORREF markColour = triangle && fill && mark ? *mark : colour;
  std::vector<layer_base> layers;
  if (triangle && fill) {
    layers.emplace_back(figure_attributes_function::Outlined(static_cast<float>(0.075 * m), colour, *fill, surround::inside));
    layers.back().AddLineStrip(tri, true);
    // Over a filled triangle the mark gets a layer of its own; otherwise it shares the layer of
    // the outline.
    layers.emplace_back(figure_attributes_function());
  } else {
    layers.emplace_back(figure_attributes_function::Line(static_cast<float>(0.05 * m), colour));
    layers.back().AddLineStrip(triangle ? tri : CirclePoints(cx, cy, 0.4 * m), true);
  }
  // Taken only after the last emplace_back, because a growing vector would move the layers and
  // leave the reference dangling.
  layer_base& markLayer = layers.back();
  markLayer.AddStyle(figure_attributes_function::Line(static_cast<float>(0.07 * m), markColour));
  Edge bar;
  bar.x0 = bar.x1 = static_cast<float>(cx);
  // The triangle is narrow near its top, so its bar starts lower: for m = 100 it runs from 10
  // above cy to 10 below, in the circle from 25 above.
  bar.y0 = static_cast<float>(cy - (triangle ? 0.1 : 0.25) * m);
  bar.y1 = static_cast<float>(cy + 0.1 * m);
  markLayer.AddEdge(bar);
  markLayer.AddStyle(figure_attributes_function::Line(static_cast<float>(0.1 * m), markColour));
  markLayer.AddEdge(Dot(cx, cy + 0.25 * m));
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, true);
}

std::shared_ptr<nbui::draw::BitmapBits> MakeQuestionMarkPic(COLORREF colour) {
  return std::make_shared<QuestionMarkPic>(colour);
}

std::shared_ptr<DEODBitmap> MakeDEODBitmap(std::shared_ptr<nbui::draw::BitmapBits> picture, double left,
                                           double top, double right, double bottom) {
  return std::make_shared<DEODBitmap>(DpiRect::ToPixels(left, top, right, bottom), std::move(picture));
}

std::shared_ptr<DEODBitmap> MakeDEODBitmapAt(POINT position, std::shared_ptr<nbui::draw::BitmapBits> picture) {
  // Only the corner is given; the rectangle has no extent of its own.
  return std::make_shared<DEODBitmap>(RECT{position.x, position.y, position.x, position.y}, std::move(picture));
}

std::array<std::shared_ptr<BitmapBits>, 3> GallerySignPictures() {
  // In order: the filled triangle with an exclamation mark, the circled exclamation mark without a
  // fill, and the circled question mark. Colours are resolved at the time of this call.
  return {std::make_shared<ExclamationMarkPic>(ResolveColor(0x100000A), ResolveColor(0x100000F),
                                               ResolveColor(0x1000002), true),
          std::make_shared<ExclamationMarkPic>(ResolveColor(0x1000018), std::nullopt, std::nullopt, false),
          MakeQuestionMarkPic(ResolveColor(0x1000018))};
}

}  // namespace nbui::controls
