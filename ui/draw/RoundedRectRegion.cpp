#include "ui/draw/RoundedRectRegion.h"

#include <algorithm>

namespace RegionBands = nbui::draw::RegionBands;

using plat::RECT;

namespace nbui::draw {

namespace {

// The template pixel at buffer column x, row y; outside the pixel array counts as transparent.
uint32_t TemplatePixel(const BitsView& t, int32_t x, int32_t y) {
  if (!t.pixels || x < 0 || y < 0 || x >= t.width || y >= t.height) return 0;
  return t.pixels[static_cast<intptr_t>(y) * t.width + x];
}

// Transparent pixels at the start of buffer row y, scanning from column x by step, at most n.
int32_t LeadingTransparent(const BitsView& t, int32_t x, int32_t y, int32_t step, int32_t n) {
  int32_t k = 0;
  while (k < n && TemplatePixel(t, x + k * step, y) == 0) ++k;
  return k;
}

}  // namespace

PrimMath::intervals::range_region RoundedRectRegion(const RECT& rect, const BitsView& t) {
  PrimMath::intervals::range_region region;
  const int32_t w = rect.right - rect.left;
  const int32_t h = rect.bottom - rect.top;
  const int32_t tw = t.rect.right - t.rect.left;
  const int32_t th = t.rect.bottom - t.rect.top;
  const int32_t tl = t.rect.left;
  const int32_t tt = t.rect.top;
  const int32_t n = std::min(th / 2, h / 2);
  const int32_t cw = std::min(tw / 2, w / 2);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t topRow = tt + j;
    const int32_t bottomRow = tt + th - 1 - j;
    const int32_t kTop = LeadingTransparent(t, tl, topRow, 1, cw);
    const int32_t kTopRight = LeadingTransparent(t, tl + tw - 1, topRow, -1, cw);
    const int32_t kBottom = LeadingTransparent(t, tl, bottomRow, 1, cw);
    const int32_t kBottomRight = LeadingTransparent(t, tl + tw - 1, bottomRow, -1, cw);
    region.AddRow(RECT{kTop, j, cw, j + 1});
    region.AddRow(RECT{w - cw, j, w - kTopRight, j + 1});
    region.AddRow(RECT{kBottom, h - 1 - j, cw, h - j});
    region.AddRow(RECT{w - cw, h - 1 - j, w - kBottomRight, h - j});
  }
  region.AddRow(RECT{cw, 0, w - cw, h});
  region.AddRow(RECT{0, n, w, h - n});
  RegionBands::Normalize(region);
  return region;
}

}  // namespace nbui::draw
