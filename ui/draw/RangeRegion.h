#pragma once
// A region as rows of integer x-intervals: rectangles are added, then normalised into
// disjoint horizontal bands whose spans are sorted and merged.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/WinTypes.h"

namespace nbui::draw {

class BitsView;

}  // namespace nbui::draw
namespace nbui::draw {
struct TileList;
}

namespace nbui::draw::PrimMath::intervals {

struct range_span {
  int32_t left = 0;
  int32_t right = 0;  // exclusive
  bool operator==(const range_span&) const = default;
};

struct range_band {
  int32_t top = 0;
  int32_t bottom = 0;  // exclusive
  std::vector<range_span> spans;
};

class range_region {
 public:
  // Appends the rectangle's rows, each the interval [left, right); empty rectangles add nothing.
  void AddRow(const plat::RECT& r);
  bool Contains(int32_t x, int32_t y) const;
  // The bounding rectangle of the normalised bands; (0, 0, 0, 0) when empty.
  plat::RECT Bounds() const;

  // Calls fn for every pair of overlapping intervals of rows that overlap in y, both regions
  // walked in row order; answers true as soon as fn does, else false after the walk.
  using IntersectFn = std::function<bool(const range_band& mine, const range_span& mineSpan,
                                         const range_band& theirs, const range_span& theirSpan)>;
  bool enumerate_intersecting(const range_region& other, const IntersectFn& fn) const;
  // True when the two regions share any cell.
  bool intersects(const range_region& other) const;
  // Keeps only the cells shared with other, normalised.
  void intersection(const range_region& other);
  // Subtracts other's cells, normalised.
  void remove(const range_region& other);

  // Each maximal run of non-zero pixels of a view row y becomes [x0, x1) x [y, y + 1), in
  // view coordinates; normalised.
  static range_region FromOpaquePixels(const nbui::draw::BitsView& view);
  // The normalised union of the rectangles.
  static range_region FromRects(const std::vector<plat::RECT>& rects);
  // A copy moved by (dx, dy), bands and rectangles not yet normalised alike.
  static range_region Offset(const range_region& region, int32_t dx, int32_t dy);
  // The normalised region the tiles of the list cover.
  static range_region FromTileSpans(const nbui::draw::TileList& tiles);

  std::vector<plat::RECT> added;        // rectangles not yet normalised
  std::vector<range_band> bands;  // after RegionBands::Normalize
};

}  // namespace nbui::draw::PrimMath::intervals

namespace nbui::draw::RegionBands {
// Folds the added rectangles (and any bands already there) into disjoint bands, merging
// overlapping and touching spans and equal neighbouring bands.
void Normalize(PrimMath::intervals::range_region& region);
// The row of the rectangle: its y-range with its x-range as the only interval (none when empty).
PrimMath::intervals::range_band BandFromRect(const plat::RECT& r);
// Every interval overlapping [left, right) is replaced by its non-empty parts outside it.
void RemoveInterval(std::vector<PrimMath::intervals::range_span>& spans, int32_t left, int32_t right);
// Removes the rectangle's cells; rows crossing its top or bottom are split there.
void RemoveRect(PrimMath::intervals::range_region& region, const plat::RECT& r);
}  // namespace nbui::draw::RegionBands

namespace nbui::draw {

// The region of one rectangle: empty when it has no width or height.
PrimMath::intervals::range_region MakeRectRegion(const plat::RECT& r);
// The smallest rectangle holding both; an empty one (right <= left or bottom <= top) gives the other.
plat::RECT RectUnion(const plat::RECT& a, const plat::RECT& b);

}  // namespace nbui::draw
