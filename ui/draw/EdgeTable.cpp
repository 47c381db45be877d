#include "ui/draw/EdgeTable.h"

#include <algorithm>
#include <cfloat>
#include <numeric>

namespace OffDrawGraphics {

namespace {

PointD ToPoint(const ClosestPointResult& r) { return PointD{r.x, r.y}; }

float PairDistance(const Edge& a, const Edge& b) {
  const ClosestPointResult p1 = b.ClosestPoint(PointD{a.x0, a.y0});
  const ClosestPointResult p2 = b.ClosestPoint(PointD{a.x1, a.y1});
  const ClosestPointResult q1 = a.ClosestPoint(ToPoint(p1));
  const ClosestPointResult q2 = a.ClosestPoint(ToPoint(p2));
  const double d1 = Distance2(ToPoint(p1), q1);
  const double d2 = Distance2(ToPoint(p2), q2);
  return static_cast<float>(std::min(d1, d2) * 0.25);
}

}  // namespace

EdgeTable::EdgeTable(const layer_base& layer) : layer_(layer), n_(static_cast<int32_t>(layer.edges.size())) {
  if (n_ < 2) return;
  const auto& e = layer.edges;
  pairs_.resize(static_cast<size_t>(n_) * (n_ - 1) / 2);
  for (int32_t b = 1; b < n_; ++b)
    for (int32_t a = 0; a < b; ++a) pairs_[static_cast<size_t>(b) * (b - 1) / 2 + a] = PairDistance(e[a], e[b]);
  lists_.resize(static_cast<size_t>(n_));
}


// Lists are ordered on demand: a walk usually stops after a few neighbours, so each edge
// keeps only the front of its list, rebuilt twice as long when a walk goes past it.
// Ordering (value, index) pairs gives the order of a stable sort by value.
int32_t EdgeTable::Neighbour(int32_t edge, int32_t i) {
  NeighbourList& list = lists_[static_cast<size_t>(edge)];
  const auto at = static_cast<size_t>(i);
  if (at >= list.front.size()) {
    const size_t count = static_cast<size_t>(n_ - 1);
    const size_t want = std::min(count, std::max({at + 1, list.front.size() * 2, size_t{8}}));
    scratch_.clear();
    for (int32_t j = 0; j < n_; ++j)
      if (j != edge) scratch_.emplace_back(PairValue(edge, j), j);
    const auto mid = scratch_.begin() + static_cast<std::ptrdiff_t>(want);
    if (want < count) std::nth_element(scratch_.begin(), mid, scratch_.end());
    std::sort(scratch_.begin(), mid);
    list.front.assign(scratch_.begin(), mid);
  }
  return list.front[at].second;
}

void EdgeTable::BeginRow(int32_t row) {
  if (row == rowMarker_) return;
  hint_ = firstHit_;
  firstHit_ = -1;
  rowMarker_ = row;
}

NearestEdgeResult EdgeTable::NearestEdge(PointD p) {
  if (n_ < 2) return layer_.NearestEdge(p);
  const auto& edges = layer_.edges;
  int32_t b = hint_ < 0 ? 0 : hint_;
  int32_t c = b;
  double best = DBL_MAX;
  int32_t i = -1;
  NearestEdgeResult out;
  for (;;) {
    const ClosestPointResult r = edges[c].ClosestPoint(p);
    const double d = Distance2(p, r);
    if (best > d) {
      best = d;
      b = c;
      out.closest = r;
      i = -1;
    }
    if (i + 2 == n_) break;
    ++i;
    c = Neighbour(b, i);
    if (best < PairValue(b, c)) break;
  }
  hint_ = b;
  if (firstHit_ == -1) firstHit_ = b;
  out.index = b;
  out.distance2 = best;
  return out;
}

}  // namespace OffDrawGraphics
