#pragma once
// Per-fill search structure of a layer: for every edge its neighbours ordered by a pair
// value (the square of half the distance between the two edges), so that the nearest-edge
// search walks from the previous pixel's answer and stops early.
#include <cstdint>
#include <vector>

#include "ui/draw/layer_base.h"

namespace OffDrawGraphics {

class EdgeTable {
 public:
  explicit EdgeTable(const layer_base& layer);

  // Row bookkeeping of the search hints: a new row starts from the previous row's first hit.
  void BeginRow(int32_t row);
  NearestEdgeResult NearestEdge(PointD p);

  float PairValue(int32_t a, int32_t b) const;
  const layer_base& Layer() const { return layer_; }

 private:
  const layer_base& layer_;
  int32_t n_ = 0;
  std::vector<int32_t> neighbours_;  // n - 1 per edge
  std::vector<float> pairs_;         // lower-triangular, (a, b) with a < b at b * (b - 1) / 2 + a
  int32_t rowMarker_ = INT32_MIN;
  int32_t firstHit_ = -1;
  int32_t hint_ = -1;
};

double Distance2(PointD p, const ClosestPointResult& r);

}  // namespace OffDrawGraphics
