/*
 * Computes the gradient pixels of the shared buttons and fills the table that holds their looks.
 * BuildButtonLooks makes eight pictures, sets their colours, then wraps them in ClickText objects
 * stored in resources.buttonLooks. When a picture is drawn, GetFillColor and GetBorderColor turn
 * the row into a blend factor through Position and mix two end colours. One picture serves several
 * slots and looks, so recolouring it later affects every look that uses it.
 */
#include "ui/controls/ButtonLooks.h"

#include <algorithm>

#include "runtime/DpiPoints.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::POINT;
using plat::RECT;
using nbui::draw::RoundRect;

using nbui::draw::ClickText;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DrawTextFormat;

namespace nbui::controls {

namespace {

// a * (1 - x) + b * x per channel of two opaque pixels.
GraphicsUnits::argb_color Mix(GraphicsUnits::argb_color a, GraphicsUnits::argb_color b, double x) {
  GraphicsUnits::argb_color out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // Two opaque pixels give an opaque one, since 255 mixed with 255 stays 255. Adding 0.5 before
    // the cast rounds to nearest: 0x4B and 0x3F at x = 0.5 give 69, or 0x45.
    const double v = ((a >> shift) & 0xFF) * (1 - x) + ((b >> shift) & 0xFF) * x;
    out |= (static_cast<uint32_t>(v + 0.5) & 0xFF) << shift;
  }
  return out;
}

}  // namespace

RoundGradientRect::RoundGradientRect(double radius, GraphicsUnits::argb_color fill, COLORREF top, COLORREF bottom,
                                     GraphicsUnits::argb_color border, double borderWidth, int32_t kind)
    : RoundRect(255, radius, 0, 0, borderWidth),
      topColour(top),
      bottomColour(bottom),
      leftTopColour(top),
      rightTopColour(top),
      leftBottomColour(bottom),
      rightBottomColour(bottom),
      edgeKind(kind) {
  fillColour = fill;
  borderColour = border;
}

// The offset r starts the blend part of the way down and ends it before the last row. With r = 3
// and height 20, row 0 gives 0.15, and row 17 onwards gives 1. An unsized picture counts as fully
// at the bottom colour, which also avoids dividing by zero.
double RoundGradientRect::Position(int32_t y) const {
  if (height <= 0) return 1;
  const int32_t r = DpiPoints::ToPixels(2.5);
  return std::min(1.0, static_cast<double>(y + r) / height);
}

GraphicsUnits::argb_color RoundGradientRect::GetFillColor(int32_t, int32_t y) const {
  return Mix(GraphicsUnits::ToArgb(topColour), GraphicsUnits::ToArgb(bottomColour), Position(y));
}

// Outside the special edge column the border runs from borderColour to bottomColour, so it merges
// with the fill towards the bottom.
GraphicsUnits::argb_color RoundGradientRect::GetBorderColor(int32_t x, int32_t y) const {
  const double t = Position(y);
  if (edgeKind == 1 && x == 0)
    return Mix(GraphicsUnits::ToArgb(leftTopColour), GraphicsUnits::ToArgb(leftBottomColour), t);
  if (edgeKind == 2 && x == width - 1)
    return Mix(GraphicsUnits::ToArgb(rightTopColour), GraphicsUnits::ToArgb(rightBottomColour), t);
  return Mix(borderColour, GraphicsUnits::ToArgb(bottomColour), t);
}

// The bottom colours come before the top ones. All four share a type, so a swapped pair still
// compiles.
void RoundGradientRect::SetEdgeColors(COLORREF leftBottom, COLORREF rightBottom, COLORREF leftTop,
                                      COLORREF rightTop) {
  leftBottomColour = leftBottom;
  rightBottomColour = rightBottom;
  leftTopColour = leftTop;
  rightTopColour = rightTop;
}

void BuildButtonLooks(QVResources& resources) {
  const double radius = DpiPoints::ToPixelsExact(1);
  const auto make = [radius](COLORREF top, COLORREF bottom, int32_t kind) {
    return std::make_shared<RoundGradientRect>(radius, GraphicsUnits::ToArgb(0x73846B), top, bottom, 0xFF000000u,
                                               0.875, kind);
  };
  auto A = make(0x4B5646, 0x3F493B, 0), B = make(0x819578, 0x73846B, 0), C = make(0x819578, 0x73846B, 1),
       D = make(0x819578, 0x73846B, 2), E = make(0x4B5646, 0x3F493B, 0), F = make(0x819578, 0x73846B, 0),
       G = make(0x819578, 0x73846B, 1), H = make(0x819578, 0x73846B, 2);
  A->SetColors(0x000000, 0x343B30, 0x73846B);
  B->SetColors(0x000000, 0x90A586, 0x73846B);
  C->SetColors(0x000000, 0x90A586, 0x73846B);
  D->SetColors(0x000000, 0x90A586, 0x73846B);
  C->SetEdgeColors(0x819578, 0x819578, 0x90A586, 0x90A586);
  D->SetEdgeColors(0x819578, 0x73846B, 0x90A586, 0x90A586);
  // G and H get no SetEdgeColors call, so their edge column keeps the constructor's top and bottom
  // colours and follows the fill gradient.
  E->SetColors(0x000000, 0x73846B, 0x000000);
  F->SetColors(0x000000, 0x90A586, 0x000000);
  G->SetColors(0x000000, 0x90A586, 0x000000);
  H->SetColors(0x000000, 0x90A586, 0x000000);

  const auto* font = GetDrawFont("Trebuchet MS", PointsToPixels(9), false, false, false);
  const RECT rect = DpiRect::ToPixels(0, 0, 20, 10);
  const auto none = [](ClickText*) { return false; };
  using P = ClickText::Picture;
  const auto look = [&](const P& a, const P& b, const P& c, const P& d, const P& e) {
    return ClickText::ClickTextEx("", rect, font, 0xFFFFFF, static_cast<int32_t>(DrawTextFormat(1, 4)), none, none,
                                  none, none, none, none, POINT{-10, -10}, 0, true, a, b, c, d, e, "");
  };
  // Looks 4 to 7 use A to D and looks 0 to 3 use E to H. Looks 2, 3, 6 and 7 differ from their
  // plain partner only in the fifth picture.
  auto& looks = resources.buttonLooks;
  looks[5] = look(A, A, A, A, A);
  looks[4] = look(B, B, B, B, B);
  looks[6] = look(B, B, B, B, C);
  looks[7] = look(B, B, B, B, D);
  looks[1] = look(E, E, E, E, E);
  looks[0] = look(F, F, F, F, F);
  looks[2] = look(F, F, F, F, G);
  looks[3] = look(F, F, F, F, H);
  for (int i : {5, 4, 6, 7, 1, 0, 2, 3}) looks[static_cast<size_t>(i)]->SetTextOffset(0, DpiPoints::ToPixels(1));
}

}  // namespace nbui::controls
