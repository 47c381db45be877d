#pragma once
// Per-fill search structure of a layer: for every edge its neighbours ordered by a pair
// value (the square of half the distance between the two edges), so that the nearest-edge
// search walks from the previous pixel's answer and stops early.
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/draw/layer_base.h"

namespace OffDrawGraphics {

class EdgeTable {
 public:
  explicit EdgeTable(const layer_base& layer);

  // Row bookkeeping of the search hints: a new row starts from the previous row's first hit.
  void BeginRow(int32_t row);
  NearestEdgeResult NearestEdge(PointD p);

  float PairValue(int32_t a, int32_t b) const {
    if (a > b) std::swap(a, b);
    return pairs_[static_cast<size_t>(b) * (b - 1) / 2 + a];
  }
  const layer_base& Layer() const { return layer_; }

 private:
  struct NeighbourList {
    std::vector<std::pair<float, int32_t>> front;  // the nearest (pair value, edge), in order
  };
  int32_t Neighbour(int32_t edge, int32_t i);

  const layer_base& layer_;
  int32_t n_ = 0;
  std::vector<NeighbourList> lists_;
  std::vector<std::pair<float, int32_t>> scratch_;
  std::vector<float> pairs_;         // lower-triangular, (a, b) with a < b at b * (b - 1) / 2 + a
  int32_t rowMarker_ = INT32_MIN;
  int32_t firstHit_ = -1;
  int32_t hint_ = -1;
};

// Squared distance in double precision from single-precision differences.
inline double Distance2(PointD p, const ClosestPointResult& r) {
  const double dx = static_cast<float>(static_cast<float>(p.x) - r.x);
  const double dy = static_cast<float>(static_cast<float>(p.y) - r.y);
  return dx * dx + dy * dy;
}

}  // namespace OffDrawGraphics
