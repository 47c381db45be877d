#pragma once
// A pixel view: a rectangle of a 32-bit premultiplied ARGB buffer. Copied by value, owns
// nothing. View point (x, y) is buffer pixel (x + rect.left, y + rect.top); every primitive
// clips to GetBounds() first, so a view reaching outside its buffer never writes outside it.
#include <climits>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw::PrimMath::intervals {
class range_region;
}

namespace nbui::draw {

struct ColorSpan {
  int32_t left = 0;
  int32_t right = 0;  // exclusive
  GraphicsUnits::argb_color color = 0;
};

struct ColorBand {
  int32_t top = 0;
  int32_t bottom = 0;  // exclusive
  std::vector<ColorSpan> spans;
};

// The clip that clips nothing.
constexpr plat::RECT kUnboundedClip{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

plat::RECT NormalizeRect(plat::RECT r);
plat::RECT IntersectRect(plat::RECT a, plat::RECT b);  // normalised inputs; {0,0,0,0} when they do not overlap
inline bool IsRectEmpty(const plat::RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

class BitsView {
 public:
  uint32_t* pixels = nullptr;
  int32_t width = 0;   // pixels per row, also the stride
  int32_t height = 0;  // rows
  plat::RECT rect{};         // in buffer coordinates, normalised

  BitsView() = default;
  BitsView(uint32_t* pixels, int32_t width, int32_t height, plat::RECT rect);

  // Drawable area in view coordinates.
  plat::RECT GetBounds() const;

  uint32_t* Row(int32_t y) const { return pixels + static_cast<intptr_t>(y + rect.top) * width + rect.left; }
  uint32_t& At(int32_t x, int32_t y) const { return Row(y)[x]; }

  void FillRect(plat::RECT r, GraphicsUnits::argb_color c) const;
  // The focus frame just inside r: dashes k = 0.875 points thick (in pixels, rounded) with
  // the period 3k / 2, their phase from r's own row and column numbers, so frames drawn in one
  // list line up. Nothing below about 55 DPI (k = 0).
  void DrawDottedFrameArgb(GraphicsUnits::argb_color c, plat::RECT r) const;
  // Every pixel of the dotted frame just inside r, as (x, y) inside the view.
  template <class Visit>
  void ForEachDottedFramePixel(plat::RECT r, Visit&& visit) const;
  void FillRectColorRef(plat::RECT r, GraphicsUnits::rgb_color c) const { FillRect(r, GraphicsUnits::ToArgb(c)); }
  void BlendRect(plat::RECT r, GraphicsUnits::argb_color c) const;
  void FrameRect(plat::RECT r, int32_t thickness, GraphicsUnits::argb_color c, plat::RECT clip) const;
  // The border of r, `thickness` pixels wide, blended (source-over) inside clip and the view;
  // the four edges never overlap, so no pixel is blended twice.
  void BlendFrame(plat::RECT r, int32_t thickness, GraphicsUnits::argb_color c, plat::RECT clip) const;
  void FillBands(const std::vector<ColorBand>& bands) const;

  // Composites (source-over) or copies the part srcRect of src (src view coordinates) so
  // that its top-left lands on (x, y) of this view. True when any pixel was touched.
  bool BlendFrom(int32_t x, int32_t y, const BitsView& src, plat::RECT srcRect) const;
  // srcRect is normalised in place for the caller; a temporary or constant one is copied.
  bool CopyFrom(int32_t x, int32_t y, const BitsView& src, plat::RECT& srcRect) const;
  bool CopyFrom(int32_t x, int32_t y, const BitsView& src, const plat::RECT& srcRect) const {
    plat::RECT copy = srcRect;
    return CopyFrom(x, y, src, copy);
  }

  // Sets every pixel of the normalised region (view coordinates) inside the view.
  void FillRegion(const PrimMath::intervals::range_region& region, uint32_t value) const;
  // Fills the destination rectangle by repeating the source: pixel (x, y) takes source pixel
  // ((x + origin.x) mod w, (y + origin.y) mod h), w x h the source view's size; source
  // pixels outside the source's buffer read as 0.
  void TileCopy(plat::RECT destination, const BitsView& source, plat::POINT origin) const;

 private:
  static int32_t DottedFrameThickness();
};

template <class Visit>
void BitsView::ForEachDottedFramePixel(plat::RECT r, Visit&& visit) const {
  const int32_t k = DottedFrameThickness();
  if (k <= 0) return;
  const int32_t d = std::max<int32_t>(1, 3 * k / 2);
  const plat::RECT b = GetBounds();
  const auto at = [&](int32_t x, int32_t y) {
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) visit(x, y);
  };
  // Negative numbers divide towards minus infinity, so the pattern runs on unbroken.
  const auto odd = [d](int32_t i) { return ((i >= 0 ? i / d : -((-i + d - 1) / d)) & 1) != 0; };
  for (int32_t i = r.top; i < r.bottom; ++i) {
    if (!odd(i)) continue;
    for (int32_t n = 0; n < k; ++n) {
      at(r.left + n, i);
      at(r.right - 1 - n, i);
    }
  }
  for (int32_t j = r.left; j < r.right; ++j) {
    if (!odd(j)) continue;
    for (int32_t n = 0; n < k; ++n) {
      at(j, r.top + n);
      at(j, r.bottom - 1 - n);
    }
  }
}

struct Interval {
  int32_t begin = 0;
  int32_t end = 0;  // exclusive
  bool operator==(const Interval&) const = default;
};

// The pieces of a before and after b.
struct SpanPieces {
  Interval before;
  Interval after;
};
SpanPieces SubtractSpan(Interval a, Interval b);

// The dotted focus frame just inside r in an opaque COLORREF.
inline void DrawDottedFrameRgb(const nbui::draw::BitsView& view, GraphicsUnits::rgb_color c, plat::RECT r) {
  view.DrawDottedFrameArgb(GraphicsUnits::ToArgb(c), r);
}

}  // namespace nbui::draw
