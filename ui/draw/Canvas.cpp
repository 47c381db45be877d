#include "ui/draw/Canvas.h"

#include <algorithm>

namespace OffDrawGraphics {

Canvas::Canvas(RECT rect) : rect_(rect), target_(&own_), measurer_(rect) {
  const RECT n = NormalizeRect(rect);
  own_.Make(n.right - n.left, n.bottom - n.top);
  BuildView();
}

Canvas::Canvas(BitmapBits* borrowed, RECT rect) : rect_(rect), target_(borrowed), measurer_(rect) { BuildView(); }

Canvas::~Canvas() = default;

void Canvas::BuildView() {
  const RECT n = NormalizeRect(rect_);
  region_ = {};
  region_.AddRow(n);
  RegionBands::Normalize(region_);
  const int32_t w = target_->GetWidth(), h = target_->GetHeight();
  // The view's rectangle carries the translation: view point (left, top) is pixel (0, 0).
  view_ = BitsView(target_->pixels, w, h, RECT{-n.left, -n.top, std::max(w, -n.left), std::max(h, -n.top)});
}

bool Canvas::BlitTo(const PrimMath::intervals::range_region& region, const BitsView& device) const {
  const RECT canvasRect = NormalizeRect(rect_);
  for (const auto& band : region.bands)
    for (const auto& span : band.spans) {
      const RECT r = IntersectRect(RECT{span.left, band.top, span.right, band.bottom}, canvasRect);
      if (IsRectEmpty(r)) continue;
      device.CopyFrom(r.left, r.top, view_, r);
    }
  return false;
}

int32_t Canvas::DrawText(std::string_view text, const TextFont* font, COLORREF colour, RECT rect, int32_t format,
                         int32_t mode) {
  measurer_.RenderText(view_, text, font, colour, rect, format, mode);
  return 0;
}

void Canvas::TextOut(int32_t x, int32_t y, std::string_view text, const TextFont* font, COLORREF colour) {
  const SIZE size = measurer_.GetTextExtent(text, font);
  if (size.cx == 0 && size.cy == 0) return;
  measurer_.RenderText(view_, text, font, colour, RECT{x, y, x + size.cx, y + size.cy}, 0, 0);
}

void Canvas::DrawTextInRect(std::string_view text, const TextFont* font, COLORREF colour, RECT r, int32_t horizontal,
                            int32_t vertical) {
  measurer_.RenderText(view_, text, font, colour, r, horizontal, vertical);
}

}  // namespace OffDrawGraphics
