#include "ui/draw/RangeRegion.h"

#include <algorithm>

namespace PrimMath::intervals {

void range_region::AddRow(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  added.push_back(r);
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

}  // namespace PrimMath::intervals

namespace RegionBands {

using PrimMath::intervals::range_band;
using PrimMath::intervals::range_span;

void Normalize(PrimMath::intervals::range_region& region) {
  std::vector<RECT> rects = std::move(region.added);
  region.added.clear();
  for (const range_band& b : region.bands) {
    for (const range_span& s : b.spans) rects.push_back(RECT{s.left, b.top, s.right, b.bottom});
  }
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

}  // namespace RegionBands
