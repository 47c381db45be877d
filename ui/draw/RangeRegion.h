#pragma once
// A region as rows of integer x-intervals: rectangles are added, then normalised into
// disjoint horizontal bands whose spans are sorted and merged.
#include <cstdint>
#include <vector>

#include "platform/core/WinTypes.h"

namespace PrimMath::intervals {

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
  void AddRow(const RECT& r);
  bool Contains(int32_t x, int32_t y) const;
  // The bounding rectangle of the normalised bands; (0, 0, 0, 0) when empty.
  RECT Bounds() const;

  std::vector<RECT> added;        // rectangles not yet normalised
  std::vector<range_band> bands;  // after RegionBands::Normalize
};

}  // namespace PrimMath::intervals

namespace RegionBands {
// Folds the added rectangles (and any bands already there) into disjoint bands, merging
// overlapping and touching spans and equal neighbouring bands.
void Normalize(PrimMath::intervals::range_region& region);
}  // namespace RegionBands
