/*
 * Fills, blends, frames, copies and tiles 32-bit pixels through a rectangular window on a buffer.
 * Callers give coordinates relative to the window's top-left corner, and GetBounds yields the part
 * of the window that really lies on the buffer, in those same coordinates. The fill, blend and
 * copy routines clip against it before they touch memory. Fill and copy operations replace pixels,
 * while the Blend ones composite over what is there.
 */
#include "ui/draw/BitsView.h"

#include "runtime/DpiPoints.h"

#include <algorithm>
#include <utility>

#include "ui/draw/PixelFill.h"
#include "ui/draw/RangeRegion.h"

using plat::POINT;
using plat::RECT;

namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::draw {

RECT NormalizeRect(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

RECT IntersectRect(RECT a, RECT b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that do not overlap would give crossed edges; the zero rectangle keeps a later
  // NormalizeRect from turning them into a real area.
  if (IsRectEmpty(r)) return RECT{};
  return r;
}

BitsView::BitsView(uint32_t* p, int32_t w, int32_t h, RECT r) : pixels(p), width(w), height(h), rect(NormalizeRect(r)) {}

// With a buffer of 100 by 50 and a rect of (-10, 5, 40, 60), the overlap is (0, 5, 40, 50) and the
// result (10, 0, 50, 45): the first ten columns of the view lie off the buffer.
RECT BitsView::GetBounds() const {
  RECT b = IntersectRect(rect, RECT{0, 0, width, height});
  // Without pixels the result is empty, though not always at the origin, because the view's corner
  // is still subtracted below.
  if (pixels == nullptr) b = RECT{};
  // Edges are subtracted in 64 bits: a view's rectangle may sit near the int32 limits.
  const auto sub = [](int32_t v, int32_t o) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} - o, INT32_MIN, INT32_MAX));
  };
  return RECT{sub(b.left, rect.left), sub(b.top, rect.top), sub(b.right, rect.left), sub(b.bottom, rect.top)};
}

void BitsView::FillRect(RECT r, GraphicsUnits::argb_color c) const {
  // Normalising comes first, since a rectangle with swapped edges would otherwise count as empty
  // and paint nothing.
  const RECT a = IntersectRect(NormalizeRect(r), GetBounds());
  if (IsRectEmpty(a)) return;
  FillPixelRows(Row(a.top) + a.left, static_cast<size_t>(a.right - a.left), static_cast<size_t>(width),
                static_cast<size_t>(a.bottom - a.top), c);
}

int32_t BitsView::DottedFrameThickness() { return DpiPoints::ToPixels(0.875); }

void BitsView::DrawDottedFrameArgb(GraphicsUnits::argb_color c, RECT r) const {
  ForEachDottedFramePixel(r, [&](int32_t x, int32_t y) { At(x, y) = c; });
}

void BitsView::BlendRect(RECT r, GraphicsUnits::argb_color c) const {
  const RECT a = IntersectRect(NormalizeRect(r), GetBounds());
  if (IsRectEmpty(a) || c == 0) return;
  // Runs of one colour underneath (a plain background) blend once.
  // Offsets, not pointers, step the rows: a pointer a row past the last may not be formed.
  uint32_t* const p = pixels;
  size_t at = static_cast<size_t>(Row(a.top) + a.left - pixels);
  // The first pixel seeds the remembered pair, so a rectangle over one plain colour needs a single
  // blend. The loops compare each pixel before overwriting it, as the pair is keyed by the colour
  // underneath.
  uint32_t under = p[at], blended = AlphaBlendARGB(c, under);
  const size_t w = static_cast<size_t>(a.right - a.left), stride = static_cast<size_t>(width);
  const int32_t rows = a.bottom - a.top;
  if (w == 1) {
    // A column a pixel wide (the bars of a dense chart): one pixel a row.
    for (int32_t y = 0; y < rows; ++y, at += stride) {
      if (p[at] != under) {
        under = p[at];
        blended = AlphaBlendARGB(c, under);
      }
      p[at] = blended;
    }
    return;
  }
  for (int32_t y = 0; y < rows; ++y, at += stride) {
    for (size_t x = at; x < at + w; ++x) {
      if (p[x] != under) {
        under = p[x];
        blended = AlphaBlendARGB(c, under);
      }
      p[x] = blended;
    }
  }
}

namespace {

// The four edges of a frame, clipped, as bands: top and bottom across, left and right between them.
// Mend: a frame thicker than half the rectangle's height has its top and bottom edges share rows;
// blended twice, those rows came out darker than the rest of a one-colour frame. The bottom edge
// starts below the top edge, so nothing is covered twice.
std::vector<ColorBand> FrameBands(RECT r, int32_t t, GraphicsUnits::argb_color c, RECT clip) {
  std::vector<ColorBand> bands;
  if (t <= 0) return bands;
  r = NormalizeRect(r);
  clip = NormalizeRect(clip);
  // In 64 bits T + t and B - t cannot overflow, even for a rectangle near the int32 limits or a
  // huge thickness.
  const int64_t L = r.left, T = r.top, R = r.right, B = r.bottom;
  const auto n32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  // For rows 0 to 6 and a thickness of 4, the top strip takes rows 0 to 4, the bottom one 4 to 6,
  // and the side strips run from 4 to 2, so they are empty and dropped below.
  const RECT strips[4] = {
      {n32(L), n32(T), n32(R), n32(std::min(B, T + t))},
      {n32(L), n32(std::max(std::min(B, T + t), B - t)), n32(R), n32(B)},
      {n32(L), n32(std::min(B, T + t)), n32(std::min(R, L + t)), n32(std::max(T, B - t))},
      {n32(std::max(L, R - t)), n32(std::min(B, T + t)), n32(R), n32(std::max(T, B - t))},
  };
  for (const RECT& s : strips) {
    const RECT k = IntersectRect(s, clip);
    if (IsRectEmpty(k)) continue;
    // Each strip becomes a band of its own, so the left and right bands cover the same rows and
    // the list is not sorted by row; the code that uses it must not expect either.
    bands.push_back(ColorBand{k.top, k.bottom, {ColorSpan{k.left, k.right, c}}});
  }
  return bands;
}

}  // namespace

void BitsView::FrameRect(RECT r, int32_t t, GraphicsUnits::argb_color c, RECT clip) const {
  // The clip has already been applied to the bands; FillBands adds the limit of the view itself.
  FillBands(FrameBands(r, t, c, clip));
}

void BitsView::BlendFrame(RECT r, int32_t t, GraphicsUnits::argb_color c, RECT clip) const {
  if (c == 0) return;
  // The clip passed in may reach beyond the view, so rows and spans are limited to the bounds
  // again before any pixel is read.
  const RECT b = GetBounds();
  for (const ColorBand& band : FrameBands(r, t, c, clip)) {
    const int32_t top = std::max(band.top, b.top), bottom = std::min(band.bottom, b.bottom);
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = Row(y);
      for (const ColorSpan& s : band.spans)
        for (int32_t x = std::max(s.left, b.left), e = std::min(s.right, b.right); x < e; ++x)
          row[x] = AlphaBlendARGB(s.color, row[x]);
    }
  }
}

void BitsView::FillBands(const std::vector<ColorBand>& bands) const {
  const RECT b = GetBounds();
  if (IsRectEmpty(b)) return;
  for (const ColorBand& band : bands) {
    // Bands and spans may reach past the view on any side; a band wholly outside gets top >=
    // bottom and its loop does not run.
    const int32_t top = std::max(band.top, b.top), bottom = std::min(band.bottom, b.bottom);
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = Row(y);
      for (const ColorSpan& s : band.spans) {
        const int32_t l = std::max(s.left, b.left), rr = std::min(s.right, b.right);
        // The test matters, since a span outside the bounds ends up with its left edge beyond its
        // right one. Where spans overlap, the later one wins.
        if (l < rr) FillPixels(row + l, row + rr, s.color);
      }
    }
  }
}

namespace {

// Clips srcRect to src and the mapped rectangle to dst; on success the two rectangles
// have equal sizes: s in src view coordinates, d in dst view coordinates.
bool ClipTransfer(const BitsView& dst, int32_t x, int32_t y, const BitsView& src, RECT srcRect, RECT& s, RECT& d) {
  // With srcRect columns 2 to 12 placed at x = -3, dx is -5; the target columns -3 to 7 are cut to
  // 0 to 7, and shifting back gives source columns 5 to 12.
  srcRect = NormalizeRect(srcRect);
  s = IntersectRect(srcRect, src.GetBounds());
  if (IsRectEmpty(s)) return false;
  // The offset comes from the rectangle as requested, before clipping, so cutting off its left or
  // top part does not shift the rest of the image.
  const int64_t dx = int64_t{x} - srcRect.left;
  const int64_t dy = int64_t{y} - srcRect.top;
  const RECT bounds = dst.GetBounds();
  const int64_t l = std::max<int64_t>(s.left + dx, bounds.left), t = std::max<int64_t>(s.top + dy, bounds.top);
  const int64_t r = std::min<int64_t>(s.right + dx, bounds.right), b = std::min<int64_t>(s.bottom + dy, bounds.bottom);
  if (l >= r || t >= b) return false;
  d = RECT{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
  // Moving the clipped target back by the same offset gives both rectangles one size, which lets
  // the callers index both rows with one counter.
  s = RECT{static_cast<int32_t>(l - dx), static_cast<int32_t>(t - dy), static_cast<int32_t>(r - dx), static_cast<int32_t>(b - dy)};
  return true;
}

}  // namespace

bool BitsView::BlendFrom(int32_t x, int32_t y, const BitsView& src, RECT srcRect) const {
  RECT s, d;
  if (!ClipTransfer(*this, x, y, src, srcRect, s, d)) return false;
  // One memo serves the whole call, so it carries over from row to row.
  AlphaBlendMemo blend;
  for (int32_t row = 0; row < d.bottom - d.top; ++row) {
    const uint32_t* from = src.Row(s.top + row) + s.left;
    uint32_t* to = Row(d.top + row) + d.left;
    for (int32_t i = 0; i < d.right - d.left; ++i)
      if (from[i] != 0) to[i] = blend(from[i], to[i]);
  }
  return true;
}

bool BitsView::CopyFrom(int32_t x, int32_t y, const BitsView& src, RECT& srcRect) const {
  // Written back through the reference, so the caller sees the normalised rectangle even when
  // nothing overlaps and the result is false.
  srcRect = NormalizeRect(srcRect);
  RECT s, d;
  if (!ClipTransfer(*this, x, y, src, srcRect, s, d)) return false;
  for (int32_t row = 0; row < d.bottom - d.top; ++row) {
    const uint32_t* from = src.Row(s.top + row) + s.left;
    // Replaces the target outright: transparent source pixels are copied too, unlike in BlendFrom.
    std::copy(from, from + (d.right - d.left), Row(d.top + row) + d.left);
  }
  return true;
}

SpanPieces SubtractSpan(Interval a, Interval b) {
  if (a.begin < a.end && b.begin < b.end && a.begin < b.end && b.begin < a.end)
    return {{a.begin, std::max(a.begin, b.begin)}, {std::min(a.end, b.end), a.end}};
  return {{a.begin, a.begin}, {a.end, a.end}};
}

void BitsView::FillRegion(const PrimMath::intervals::range_region& region, uint32_t value) const {
  const RECT b = GetBounds();
  if (IsRectEmpty(b)) return;
  // Works like FillBands but with one value for the whole region; the bands are in view
  // coordinates and are clipped here, so the region may be larger than the view.
  for (const PrimMath::intervals::range_band& band : region.bands) {
    const int32_t top = std::max(band.top, b.top), bottom = std::min(band.bottom, b.bottom);
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = Row(y);
      for (const PrimMath::intervals::range_span& s : band.spans) {
        const int32_t left = std::max(s.left, b.left), right = std::min(s.right, b.right);
        if (left < right) FillPixels(row + left, row + right, value);
      }
    }
  }
}

void BitsView::TileCopy(RECT destination, const BitsView& source, POINT origin) const {
  const RECT d = IntersectRect(NormalizeRect(destination), GetBounds());
  const int64_t sw = int64_t{source.rect.right} - source.rect.left, sh = int64_t{source.rect.bottom} - source.rect.top;
  if (IsRectEmpty(d) || sw <= 0 || sh <= 0) return;
  // The remainder of a negative number is negative in C++, so n is added before the second
  // remainder: -3 with n = 8 gives -3, then 5, then 5.
  const auto wrap = [](int64_t v, int64_t n) { return ((v % n) + n) % n; };
  for (int32_t y = d.top; y < d.bottom; ++y) {
    uint32_t* row = Row(y);
    // The pattern is anchored to the view's origin, not to the destination's corner, so
    // neighbouring rectangles painted with the same origin join without a seam. Adding the
    // source's top turns the tile row into a buffer row.
    const int64_t sy = wrap(int64_t{y} + origin.y, sh) + source.rect.top;
    const bool rowInside = source.pixels != nullptr && sy >= 0 && sy < source.height;
    for (int32_t x = d.left; x < d.right; ++x) {
      const int64_t sx = wrap(int64_t{x} + origin.x, sw) + source.rect.left;
      // The tile size comes from the source's rectangle, which may extend past its buffer;
      // positions there, or a source without pixels, write 0 and so clear the target.
      row[x] = rowInside && sx >= 0 && sx < source.width ? source.pixels[sy * source.width + sx] : 0u;
    }
  }
}

}  // namespace nbui::draw
