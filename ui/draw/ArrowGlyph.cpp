/*
 * Builds a triangle as a path in a solid-colour layer and paints it centred in a view.
 * DrawArrowGlyph works out the box from the smaller side of the view, has AddArrowLayer append the
 * shape to a local list, and draws that list within a clipped pixel box. The COLORREF variant only
 * converts the colour first.
 */
#include "ui/draw/ArrowGlyph.h"

#include <algorithm>
#include <cmath>

#include "ui/draw/PathBuilder.h"

using plat::RECT;

namespace nbui::draw {

void AddArrowLayer(std::vector<layer_base>& layers, int32_t direction, int32_t /*kind*/, double w, double h,
                   double /*scale*/, GraphicsUnits::argb_color colour, double x, double y) {
  std::vector<PointD> tri;
  switch (direction & 3) {
    case 0: tri = {{x, y + h}, {x + w * 0.5, y}, {x + w, y + h}}; break;
    case 1: tri = {{x, y}, {x + w, y + h * 0.5}, {x, y + h}}; break;
    case 2: tri = {{x + w, y}, {x + w * 0.5, y + h}, {x, y}}; break;
    default: tri = {{x + w, y + h}, {x, y + h * 0.5}, {x + w, y}}; break;
  }
  // Clockwise on screen, so the inside of every edge is the triangle.
  PathBuilder path(false);
  path.AddSubpath(tri);
  path.ClosePath();
  layer_base layer = layer_base::FromArgb(colour);
  layer.AddShape(path);
  layers.push_back(std::move(layer));
}

void DrawArrowGlyph(const BitsView& view, int32_t direction, GraphicsUnits::argb_color colour, double factor) {
  const int32_t W = view.rect.right - view.rect.left;
  const int32_t H = view.rect.bottom - view.rect.top;
  const double s = std::max(std::min(W, H) * factor, 0.0);
  const bool vertical = direction == 0 || direction == 2;
  // The base of the triangle spans s and its depth is 0.6 s, so a view of 20 by 16 with factor 0.5
  // gives an up arrow of 8 by 4.8 at (6, 5.6).
  const double bw = vertical ? s : 0.6 * s;
  const double bh = vertical ? 0.6 * s : s;
  const double ox = (W - bw) * 0.5;
  const double oy = (H - bh) * 0.5;
  std::vector<layer_base> layers;
  AddArrowLayer(layers, direction, 3, bw, bh, 1.0, colour, ox, oy);
  RECT box;
  box.left = std::max<LONG>(static_cast<LONG>(std::floor(ox)), 0);
  box.top = std::max<LONG>(static_cast<LONG>(std::floor(oy)), 0);
  // Rounding outwards plus one more pixel keeps partly covered edge pixels inside the box; the
  // example above ends at column 15, and the view's size caps it.
  box.right = std::min<LONG>(static_cast<LONG>(std::ceil(ox + bw)) + 1, W);
  box.bottom = std::min<LONG>(static_cast<LONG>(std::ceil(oy + bh)) + 1, H);
  if (s <= 0 || box.right <= box.left || box.bottom <= box.top) return;
  DrawLayers(layers, view, box, true, true);
}

void DrawArrowGlyphColorRef(const BitsView& view, int32_t direction, COLORREF colour, double factor) {
  DrawArrowGlyph(view, direction, GraphicsUnits::ToArgb(colour), factor);
}

}  // namespace nbui::draw
