#include "ui/draw/RangeRegion.h"

#include <algorithm>
#include <climits>

#include "ui/draw/BitsView.h"
#include "ui/draw/NineGrid.h"

namespace RegionBands = nbui::draw::RegionBands;

using plat::RECT;

namespace nbui::draw::PrimMath::intervals {

void range_region::AddRow(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  added.push_back(r);
}

range_region range_region::FromOpaquePixels(const BitsView& view) {
  range_region region;
  const RECT b = view.GetBounds();
  for (int32_t y = b.top; y < b.bottom; ++y) {
    const uint32_t* row = view.Row(y);
    const int32_t y1 = y == INT32_MAX ? INT32_MAX : y + 1;
    for (int32_t x = b.left; x < b.right;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int32_t x0 = x;
      while (x < b.right && row[x] != 0) ++x;
      region.AddRow(RECT{x0, y, x, y1});
    }
  }
  RegionBands::Normalize(region);
  return region;
}

range_region range_region::FromRects(const std::vector<RECT>& rects) {
  range_region region;
  for (const RECT& r : rects) region.AddRow(r);
  RegionBands::Normalize(region);
  return region;
}

range_region range_region::Offset(const range_region& region, int32_t dx, int32_t dy) {
  range_region moved = region;
  for (range_band& b : moved.bands) {
    b.top += dy;
    b.bottom += dy;
    for (range_span& s : b.spans) {
      s.left += dx;
      s.right += dx;
    }
  }
  for (RECT& r : moved.added) r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  return moved;
}

range_region range_region::FromTileSpans(const nbui::draw::TileList& tiles) {
  range_region region;
  for (const nbui::draw::TileBand& band : tiles.bands)
    for (const nbui::draw::Tile& t : band.tiles)
      region.AddRow(RECT{std::min(t.xs.begin, t.xs.end), band.ys.begin, std::max(t.xs.begin, t.xs.end), band.ys.end});
  RegionBands::Normalize(region);
  return region;
}

bool range_region::Contains(int32_t x, int32_t y) const {
  for (const range_band& b : bands) {
    if (y < b.top || y >= b.bottom) continue;
    for (const range_span& s : b.spans) {
      if (x >= s.left && x < s.right) return true;
    }
  }
  return false;
}

RECT range_region::Bounds() const {
  if (bands.empty()) return RECT{0, 0, 0, 0};
  RECT r{INT32_MAX, bands.front().top, INT32_MIN, bands.back().bottom};
  for (const range_band& b : bands) {
    for (const range_span& s : b.spans) {
      r.left = std::min(r.left, s.left);
      r.right = std::max(r.right, s.right);
    }
  }
  return r;
}

bool range_region::enumerate_intersecting(const range_region& other, const IntersectFn& fn) const {
  // Both band lists are sorted and disjoint in y: advance whichever ends first.
  size_t i = 0, j = 0;
  while (i < bands.size() && j < other.bands.size()) {
    const range_band& a = bands[i];
    const range_band& b = other.bands[j];
    if (a.top < b.bottom && b.top < a.bottom) {
      size_t k = 0, l = 0;
      while (k < a.spans.size() && l < b.spans.size()) {
        const range_span& sa = a.spans[k];
        const range_span& sb = b.spans[l];
        if (sa.left < sb.right && sb.left < sa.right && fn(a, sa, b, sb)) return true;
        if (sa.right < sb.right) ++k;
        else ++l;
      }
    }
    if (a.bottom < b.bottom) ++i;
    else ++j;
  }
  return false;
}

bool range_region::intersects(const range_region& other) const {
  return enumerate_intersecting(other, [](const range_band&, const range_span&, const range_band&,
                                          const range_span&) { return true; });
}

void range_region::intersection(const range_region& other) {
  range_region result;
  enumerate_intersecting(other, [&](const range_band& a, const range_span& sa, const range_band& b,
                                    const range_span& sb) {
    const int32_t top = std::max(a.top, b.top), left = std::max(sa.left, sb.left);
    result.AddRow(RECT{left, top, std::max(left, std::min(sa.right, sb.right)),
                       std::max(top, std::min(a.bottom, b.bottom))});
    return false;
  });
  RegionBands::Normalize(result);
  *this = std::move(result);
}

void range_region::remove(const range_region& other) {
  range_region copy = *this;
  enumerate_intersecting(other, [&](const range_band& a, const range_span& sa, const range_band& b,
                                    const range_span& sb) {
    RegionBands::RemoveRect(copy, RECT{std::max(sa.left, sb.left), std::max(a.top, b.top),
                                       std::min(sa.right, sb.right), std::min(a.bottom, b.bottom)});
    return false;
  });
  RegionBands::Normalize(copy);
  *this = std::move(copy);
}

}  // namespace nbui::draw::PrimMath::intervals

namespace nbui::draw::RegionBands {

using PrimMath::intervals::range_band;
using PrimMath::intervals::range_span;

void Normalize(PrimMath::intervals::range_region& region) {
  std::vector<RECT> rects = std::move(region.added);
  region.added.clear();
  for (const range_band& b : region.bands) {
    for (const range_span& s : b.spans) rects.push_back(RECT{s.left, b.top, s.right, b.bottom});
  }
  // Reversed ranges are swapped; empty ones add nothing.
  for (RECT& r : rects) {
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
  }
  std::erase_if(rects, [](const RECT& r) { return r.left == r.right || r.top == r.bottom; });
  std::vector<int32_t> ys;
  for (const RECT& r : rects) {
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<range_band> bands;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    std::vector<range_span> spans;
    for (const RECT& r : rects) {
      if (r.top <= ys[i] && r.bottom >= ys[i + 1]) spans.push_back({r.left, r.right});
    }
    if (spans.empty()) continue;
    std::sort(spans.begin(), spans.end(), [](const range_span& a, const range_span& b) { return a.left < b.left; });
    std::vector<range_span> merged;
    for (const range_span& s : spans) {
      if (!merged.empty() && s.left <= merged.back().right) {
        merged.back().right = std::max(merged.back().right, s.right);
      } else {
        merged.push_back(s);
      }
    }
    if (!bands.empty() && bands.back().bottom == ys[i] && bands.back().spans == merged) {
      bands.back().bottom = ys[i + 1];
    } else {
      bands.push_back(range_band{ys[i], ys[i + 1], std::move(merged)});
    }
  }
  region.bands = std::move(bands);
}

range_band BandFromRect(const RECT& r) {
  range_band band{r.top, r.bottom, {}};
  if (r.left != r.right) band.spans.push_back({r.left, r.right});
  return band;
}

void RemoveInterval(std::vector<range_span>& spans, int32_t left, int32_t right) {
  std::vector<range_span> out;
  out.reserve(spans.size() + 1);
  for (const range_span& s : spans) {
    if (s.right <= left || right <= s.left) {
      out.push_back(s);
      continue;
    }
    if (s.left < left) out.push_back({s.left, left});
    if (right < s.right) out.push_back({right, s.right});
  }
  spans = std::move(out);
}

// Leaves the split rows as they are; Normalize joins equal neighbours again.
void RemoveRect(PrimMath::intervals::range_region& region, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (!region.added.empty()) Normalize(region);
  std::vector<range_band> out;
  out.reserve(region.bands.size() + 2);
  for (range_band& b : region.bands) {
    if (b.bottom <= r.top || r.bottom <= b.top) {
      out.push_back(std::move(b));
      continue;
    }
    if (b.top < r.top) out.push_back(range_band{b.top, r.top, b.spans});
    range_band inner{std::max(b.top, r.top), std::min(b.bottom, r.bottom), b.spans};
    RemoveInterval(inner.spans, r.left, r.right);
    if (!inner.spans.empty()) out.push_back(std::move(inner));
    if (r.bottom < b.bottom) out.push_back(range_band{r.bottom, b.bottom, std::move(b.spans)});
  }
  region.bands = std::move(out);
}

}  // namespace nbui::draw::RegionBands

namespace nbui::draw {

PrimMath::intervals::range_region MakeRectRegion(const RECT& r) {
  PrimMath::intervals::range_region region;
  if (r.left == r.right || r.top == r.bottom) return region;
  region.bands.push_back(RegionBands::BandFromRect(r));
  RegionBands::Normalize(region);
  return region;
}

RECT RectUnion(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top) return b;
  if (b.right <= b.left || b.bottom <= b.top) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

}  // namespace nbui::draw
