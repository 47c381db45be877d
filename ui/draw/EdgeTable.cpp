#include "ui/draw/EdgeTable.h"

#include <algorithm>
#include <cfloat>
#include <numeric>

namespace OffDrawGraphics {

double Distance2(PointD p, const ClosestPointResult& r) {
  const double dx = static_cast<float>(static_cast<float>(p.x) - r.x);
  const double dy = static_cast<float>(static_cast<float>(p.y) - r.y);
  return dx * dx + dy * dy;
}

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
  neighbours_.resize(static_cast<size_t>(n_) * (n_ - 1));
  for (int32_t i = 0; i < n_; ++i) {
    int32_t* list = neighbours_.data() + static_cast<size_t>(i) * (n_ - 1);
    for (int32_t j = 0, k = 0; j < n_; ++j)
      if (j != i) list[k++] = j;
    std::stable_sort(list, list + (n_ - 1), [&](int32_t x, int32_t y) { return PairValue(i, x) < PairValue(i, y); });
  }
}

float EdgeTable::PairValue(int32_t a, int32_t b) const {
  if (a > b) std::swap(a, b);
  return pairs_[static_cast<size_t>(b) * (b - 1) / 2 + a];
}

void EdgeTable::BeginRow(int32_t row) {
  if (row == rowMarker_) return;
  hint_ = firstHit_;
  firstHit_ = -1;
  rowMarker_ = row;
}

NearestEdgeResult EdgeTable::NearestEdge(PointD p) {
  if (neighbours_.empty()) return layer_.NearestEdge(p);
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
    c = neighbours_[static_cast<size_t>(b) * (n_ - 1) + i];
    if (best < PairValue(b, c)) break;
  }
  hint_ = b;
  if (firstHit_ == -1) firstHit_ = b;
  out.index = b;
  out.distance2 = best;
  return out;
}

}  // namespace OffDrawGraphics
