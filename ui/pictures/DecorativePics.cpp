/*
 * Paints the emblem and the arc figures into their own pixels, while the highlight puts off its
 * drawing: its Make records a size and keeps an inner square, and its Apply stretches that square
 * onto the target. Make must therefore come before Apply, which returns false and draws nothing
 * while the size or the square is missing. The factory at the end chooses between that highlight
 * and the plain button pictures by the UI style.
 */
#include "ui/pictures/DecorativePics.h"

#include <algorithm>
#include <vector>

#include "ui/draw/DefaultButton.h"
#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/draw/NullButton.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/TransformedLayerWriter.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::DefaultButton;
using nbui::draw::DrawLayers;
using nbui::draw::NullButton;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::TransformedLayerWriter;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

using nbui::draw::BitsView;
using nbui::draw::DrawNineGrid;
using nbui::draw::GetUIStyle;
namespace nbui::pictures {

// ---- NimbrelNPic ------------------------------------------------------------------------------

void NimbrelNPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  PathBuilder path;
  for (const std::vector<PointD>& figure : NimbrelEmblem()) {
    // The first point opens the subpath and the rest become its segments, so a figure must hold at
    // least one point.
    path.AddSubpath({figure.front()});
    path.AddSegments(std::vector<PointD>(figure.begin() + 1, figure.end()));
    path.ClosePath();
  }
  layer_base layer = layer_base::FromArgb(kEmblem);
  // A 65 x 33 picture gives scale 1 and moves the emblem 16 to the right.
  const double s = (std::min(w, h) - 1) / 32.0;
  TransformedLayerWriter writer(layer, {0, 0}, 0, {s, s}, w > h ? PointD{(w - h) / 2.0, 0} : PointD{0, (h - w) / 2.0});
  writer.AddShape(path);
  if (pixels == nullptr) return;
  // The fill covers the whole picture, not just a centred square, and has to come before the
  // emblem or it would paint over it.
  GetView().FillRect(RECT{0, 0, w, h}, kSquare);
  layer.Render(GetView(), RECT{0, 0, w, h}, true, true);
}

// ---- TestingPic -------------------------------------------------------------------------------

void TestingPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  std::vector<layer_base> layers;
  // Places one path at scale s and offset at in its own layer. The writer is a temporary that ends
  // with its statement, before the layer it refers to is moved away.
  const auto put = [&](layer_base layer, const PathBuilder& path, double s, PointD at) {
    TransformedLayerWriter(layer, {0, 0}, 0, {s, s}, at).AddShape(path);
    layers.push_back(std::move(layer));
  };
  if (variant) {
    // One shape per flag pair: neither, large arc, sweep, both. Each is the region between its
    // arc and the corner (a + 45, b). Only the large clockwise arc runs clockwise on the screen
    // as given (the fill takes the right of an edge); the others are traced the other way
    // round, the arc back with the opposite sweep.
    const struct {
      double a, b;
      bool large, sweep;
    } shapes[] = {{80, 80, false, false}, {230, 80, true, false}, {80, 230, false, true}, {230, 230, true, true}};
    PathBuilder path;
    for (const auto& k : shapes) {
      path.AddSubpath({{k.a, k.b}});
      if (k.large && k.sweep) {
        path.ArcTo({45, 45, 0, true, true, {k.a + 45, k.b + 45}});
        path.AddSegments({{k.a + 45, k.b}});
      } else {
        // The first entry, for example, goes from (80, 80) to (125, 80) and (125, 125), then arcs
        // back to (80, 80) with sweep true.
        path.AddSegments({{k.a + 45, k.b}, {k.a + 45, k.b + 45}});
        path.ArcTo({45, 45, 0, k.large, !k.sweep, {k.a, k.b}});
      }
      path.ClosePath();
    }
    // Only the width sets the scale here, so the figures are neither centred nor fitted to the
    // height.
    put(layer_base::FromArgb(0xFF00FF00u), path, W / 405.0, {0, 0});
  } else {
    // The figures below live in an 800 x 800 design square, fitted to the smaller side and
    // centred: 1600 x 800 gives scale 1 and offset (400, 0).
    const double s = std::min(W, H) / 800.0;
    const PointD at{(W - 800 * s) / 2, (H - 800 * s) / 2};
    PathBuilder threeQuarters;
    // From (300, 200) up to (300, 50), then 270 degrees clockwise about the start to (150, 200).
    threeQuarters.AddPolyline({{300, 200}}).VerticalBy(-150).ArcBy(150, 150, 0, true, true, -150, 150).Close();
    put(layer_base(figure_attributes_function::OutlinedArgb(1, 0xFF0000FFu, 0xFFFF0000u, surround::inside)),
        threeQuarters, s, at);
    PathBuilder quarter;
    // From (275, 175) left to (125, 175), then 90 degrees clockwise about the start to (275, 25).
    quarter.AddPolyline({{275, 175}}).HorizontalBy(-150).ArcBy(150, 150, 0, false, true, 150, -150).Close();
    put(layer_base(figure_attributes_function::OutlinedArgb(1, 0xFF0000FFu, 0xFFFFFF00u, surround::inside)), quarter,
        s, at);
    PathBuilder zigzag(true);
    zigzag.AddPolyline({{50, 800}}).LinesRelative({{50, -25}});
    // Each round advances by (100, -50), so the path ends at (500, 575). The first arc has both
    // radii 25, too short to span its ends, about 55.9 apart, so it tries the case of radii that
    // do not reach.
    for (double ry : {25.0, 50.0, 75.0, 100.0}) zigzag.ArcBy(25, ry, -30, false, true, 50, -25).LinesRelative({{50, -25}});
    put(layer_base::FromArgbLine(1, 0xFFFFFFFFu), zigzag, s, at);
  }
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

// ---- HighlightPic -----------------------------------------------------------------------------

void HighlightPic::Make(int32_t w, int32_t h) {
  w = std::max(0, w);
  h = std::max(0, h);
  const int32_t side = std::min(w, h);
  // The old width and height must be compared before they are overwritten below. Going from 100 x
  // 20 to 200 x 20 keeps the square; the second test catches a square that does not have the
  // wanted size yet.
  if (side != std::min(width, height) || inner.GetWidth() != side) inner.Make(side, side);
  width = w;
  height = h;
}

// src is relative to the picture and is cut to its bounds: with x = 10, width 100 and src from 20
// to 150, the clip runs from 30 to 110. The whole rectangle is passed uncut beside it, so the
// corners keep their place when only a part is repainted.
bool HighlightPic::Apply(const BitsView& target, int32_t x, int32_t y, RECT src) const {
  if (width == 0 || height == 0 || inner.pixels == nullptr) return false;
  const RECT whole{x, y, x + width, y + height};
  RECT clip = whole;
  clip.left = x + std::max<int32_t>(0, src.left);
  clip.top = y + std::max<int32_t>(0, src.top);
  clip.right = x + std::min<int32_t>(width, src.right);
  clip.bottom = y + std::min<int32_t>(height, src.bottom);
  DrawNineGrid(target, clip, whole, inner.GetConstView());
  return true;
}

// Kind 0 yields a real picture object, whereas a kind out of range yields null, which callers must
// check. The style is read once here, so a picture made earlier does not follow a later change of
// style.
std::shared_ptr<BitmapBits> MakeCaptionButtonPic(int32_t kind, const GraphicsUnits::rgb_color (&colours)[2]) {
  if (kind < 0 || kind > 3) return nullptr;
  if (kind == 0) return std::make_shared<NullButton>();
  if (GetUIStyle() >= 3) return std::make_shared<HighlightPic>(kind == 2 ? colours[0] : colours[1]);
  static constexpr uint8_t kAlphas[4] = {0, 0x73, 0xA5, 0x64};
  return std::make_shared<DefaultButton>(kAlphas[kind], colours[0]);
}

}  // namespace nbui::pictures
