#include "ui/draw/EdgeTable.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numeric>

#include <immintrin.h>

namespace nbui::draw {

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

// Smallest limit a list is built with, in squared pixels: most walks stay below it.
constexpr double kFirstLimit = 16.0;

// Layers of at most this many edges are searched over all of them at once: fewer steps
// than walking the grid's cells and boxes. Up to kByCells edges the grid's cells are
// measured four edges at a time.
constexpr int32_t kAllAtOnce = 64;
constexpr int32_t kByCells = 512;
constexpr double kSlack = 0.01;  // rounding of the single-precision closest points

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
const bool avx2 = HasAvx2();

}  // namespace

namespace {

// The storage of the last table let go on this thread, for the next table to fill: a first
// paint makes several tables one after another, and storage handed back to the system and
// taken again is paid for page by page.
template <class Fours>
Fours& Spare(int which) {
  thread_local Fours spare[2];
  return spare[which];
}

}  // namespace

EdgeTable::EdgeTable(const layer_base& layer) : layer_(layer), n_(static_cast<int32_t>(layer.edges.size())) {
  if (n_ < 2) return;
  boxes_.reserve(static_cast<size_t>(n_));
  lines_.reserve(static_cast<size_t>(n_));
  for (const Edge& e : layer.edges) {
    const Box b{std::min<double>(e.x0, e.x1), std::min<double>(e.y0, e.y1), std::max<double>(e.x0, e.x1),
                std::max<double>(e.y0, e.y1)};
    maxHeight_ = std::max(maxHeight_, b.bottom - b.top);
    boxes_.push_back(b);
    Line l{e.x0, e.y0, static_cast<double>(e.x1) - e.x0, static_cast<double>(e.y1) - e.y0, 0, e.x0, e.y0, e.x1, e.y1,
           e.IsDegenerate()};
    if (!l.degenerate) l.k = 1.0 / (l.dx * l.dx + l.dy * l.dy);
    lines_.push_back(l);
  }
  Box& all = bounds_;
  all = Box{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
  for (const Box& b : boxes_) {
    all.left = std::min(all.left, b.left);
    all.top = std::min(all.top, b.top);
    all.right = std::max(all.right, b.right);
    all.bottom = std::max(all.bottom, b.bottom);
  }
  span_ = std::max(all.right - all.left, all.bottom - all.top);
  // Boxes beyond the double range leave the exact search to the exhaustive one.
  finite_ = std::isfinite(span_);
  for (const Box& b : boxes_)
    finite_ = finite_ && std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom);
  if (!finite_) return;
  const bool fours = n_ <= kByCells && avx2;
  // A layer searched all at once makes its grid only if that search cannot answer.
  if (!fours || n_ > kAllAtOnce) BuildGrid();
  if (!fours) return;
  std::swap(all_, Spare<Fours>(0));
  all_.Clear();
  all_.Reserve(static_cast<size_t>(n_) + 3);
  for (int32_t i = 0; i < n_; ++i) all_.Add(lines_[static_cast<size_t>(i)], i);
  all_.FillOut();
  if (n_ <= kAllAtOnce) return;
  cellFours_.resize(cellStart_.size());
  std::swap(byCell_, Spare<Fours>(1));
  byCell_.Clear();
  byCell_.Reserve(cellEdges_.size() + 3 * (cellStart_.size() - 1));
  for (size_t c = 0; c + 1 < cellStart_.size(); ++c) {
    cellFours_[c] = static_cast<int32_t>(byCell_.Size() / 4);
    for (int32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
      const int32_t e = cellEdges_[static_cast<size_t>(k)];
      byCell_.Add(lines_[static_cast<size_t>(e)], e);
    }
    byCell_.FillOut();
  }
  cellFours_.back() = static_cast<int32_t>(byCell_.Size() / 4);
}

EdgeTable::~EdgeTable() {
  // A thread keeps no more than this many edges' terms (about 120 KB) for its next table.
  constexpr size_t kKept = 2048;
  for (auto [mine, spare] : {std::pair{&all_, &Spare<Fours>(0)}, std::pair{&byCell_, &Spare<Fours>(1)}})
    if (mine->Capacity() > spare->Capacity() && mine->Capacity() <= kKept) std::swap(*mine, *spare);
}

void EdgeTable::Fours::Clear() {
  for (auto* v : {&x0, &y0, &dx, &dy, &k}) v->clear();
  for (auto* v : {&fx0, &fy0, &fx1, &fy1}) v->clear();
  edge.clear();
}

void EdgeTable::Fours::Reserve(size_t n) {
  for (auto* v : {&x0, &y0, &dx, &dy, &k}) v->reserve(n);
  for (auto* v : {&fx0, &fy0, &fx1, &fy1}) v->reserve(n);
  edge.reserve(n);
}

void EdgeTable::Fours::Add(const Line& l, int32_t e) {
  x0.push_back(l.x0), y0.push_back(l.y0), dx.push_back(l.dx), dy.push_back(l.dy), k.push_back(l.k);
  fx0.push_back(l.fx0), fy0.push_back(l.fy0), fx1.push_back(l.fx1), fy1.push_back(l.fy1);
  edge.push_back(e);
}

void EdgeTable::Fours::FillOut() {
  const double nan = std::nan("");
  const float nanf = std::nanf("");
  while (edge.size() % 4 != 0) {
    for (auto* v : {&x0, &y0, &dx, &dy, &k}) v->push_back(nan);
    for (auto* v : {&fx0, &fy0, &fx1, &fy1}) v->push_back(nanf);
    edge.push_back(-1);
  }
}

void EdgeTable::OrderByTop() {
  byTop_.resize(static_cast<size_t>(n_));
  std::iota(byTop_.begin(), byTop_.end(), 0);
  std::sort(byTop_.begin(), byTop_.end(), [&](int32_t a, int32_t b) {
    return boxes_[static_cast<size_t>(a)].top < boxes_[static_cast<size_t>(b)].top;
  });
  tops_.reserve(static_cast<size_t>(n_));
  for (int32_t i : byTop_) tops_.push_back(boxes_[static_cast<size_t>(i)].top);
}

ClosestPointResult EdgeTable::ClosestOn(const Line& l, PointD p) {
  if (l.degenerate) return {l.fx0, l.fy0, 0, 0};
  const double px = p.x - l.x0;
  const double py = p.y - l.y0;
  return ClosestAt(l, (px * l.dx + py * l.dy) * l.k, (l.dx * py - l.dy * px) * l.k);
}

// About one edge per cell; coarser when long edges would list themselves in too many cells.
void EdgeTable::BuildGrid() {
  const double left = bounds_.left, top = bounds_.top, right = bounds_.right, bottom = bounds_.bottom;
  double cell = std::max(span_ / std::ceil(std::sqrt(static_cast<double>(n_))), 4.0);
  for (;;) {
    cols_ = static_cast<int32_t>(std::min((right - left) / cell, 1023.0)) + 1;
    rows_ = static_cast<int32_t>(std::min((bottom - top) / cell, 1023.0)) + 1;
    size_t listed = 0;
    for (const Box& b : boxes_) {
      listed += static_cast<size_t>(std::floor((b.right - left) / cell) - std::floor((b.left - left) / cell) + 1) *
                static_cast<size_t>(std::floor((b.bottom - top) / cell) - std::floor((b.top - top) / cell) + 1);
    }
    if (listed <= 16 * static_cast<size_t>(n_) + 4096 || (cols_ == 1 && rows_ == 1)) break;
    cell *= 2;
  }
  gridLeft_ = left;
  gridTop_ = top;
  cell_ = cell;
  const auto cellsOf = [&](const Box& b, int32_t& c0, int32_t& c1, int32_t& r0, int32_t& r1) {
    c0 = std::clamp(static_cast<int32_t>(std::floor((b.left - left) / cell)), 0, cols_ - 1);
    c1 = std::clamp(static_cast<int32_t>(std::floor((b.right - left) / cell)), 0, cols_ - 1);
    r0 = std::clamp(static_cast<int32_t>(std::floor((b.top - top) / cell)), 0, rows_ - 1);
    r1 = std::clamp(static_cast<int32_t>(std::floor((b.bottom - top) / cell)), 0, rows_ - 1);
  };
  cellStart_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_) + 1, 0);
  // Each box's cells, found once for the count and the fill.
  std::vector<std::array<int32_t, 4>> cells(boxes_.size());
  for (size_t i = 0; i < boxes_.size(); ++i) {
    auto& [c0, c1, r0, r1] = cells[i];
    cellsOf(boxes_[i], c0, c1, r0, r1);
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c) ++cellStart_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c) + 1];
  }
  std::partial_sum(cellStart_.begin(), cellStart_.end(), cellStart_.begin());
  cellEdges_.resize(static_cast<size_t>(cellStart_.back()));
  std::vector<int32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (int32_t i = 0; i < n_; ++i) {
    const auto [c0, c1, r0, r1] = cells[static_cast<size_t>(i)];
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c)
        cellEdges_[static_cast<size_t>(fill[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c)]++)] = i;
  }
  seen_.assign(static_cast<size_t>(n_), 0);
}

float EdgeTable::PairValue(int32_t a, int32_t b) const {
  if (a > b) std::swap(a, b);
  return PairDistance(layer_.edges[static_cast<size_t>(a)], layer_.edges[static_cast<size_t>(b)]);
}

// Every neighbour whose pair value is at most limit. Two edges whose pair value is v lie
// at most 2 * sqrt(v) apart (the pair value comes from a point of each edge), so only
// edges whose boxes come that close are measured.
void EdgeTable::Build(int32_t edge, double limit) {
  if (byTop_.empty()) OrderByTop();
  if (lists_.empty()) lists_.resize(static_cast<size_t>(n_));
  NeighbourList& list = lists_[static_cast<size_t>(edge)];
  list.items.clear();
  list.sorted = 0;
  const double reach = 2.0 * std::sqrt(limit) * 1.0001 + 0.01;
  const Box& me = boxes_[static_cast<size_t>(edge)];
  const auto from = std::lower_bound(tops_.begin(), tops_.end(), me.top - reach - maxHeight_) - tops_.begin();
  const auto to = std::upper_bound(tops_.begin(), tops_.end(), me.bottom + reach) - tops_.begin();
  for (auto k = from; k < to; ++k) {
    const int32_t j = byTop_[static_cast<size_t>(k)];
    if (j == edge) continue;
    const Box& o = boxes_[static_cast<size_t>(j)];
    if (o.bottom < me.top - reach || o.left > me.right + reach || o.right < me.left - reach) continue;
    const float v = PairValue(edge, j);
    if (v <= limit) list.items.emplace_back(v, j);
  }
  list.limit = limit;
  list.complete = list.items.size() == static_cast<size_t>(n_ - 1);
}

int32_t EdgeTable::Neighbour(int32_t edge, int32_t i, double bound, float& value) {
  if (lists_.empty()) lists_.resize(static_cast<size_t>(n_));
  NeighbourList& list = lists_[static_cast<size_t>(edge)];
  const auto at = static_cast<size_t>(i);
  for (;;) {
    if (at < list.items.size()) {
      // A walk usually stops after a few neighbours: order only the front, twice as much
      // each time a walk goes past it. Ordering (value, index) pairs gives the order of a
      // stable sort by value.
      if (at >= list.sorted) {
        const size_t want = std::min(list.items.size(), std::max({at + 1, list.sorted * 2, size_t{8}}));
        const auto first = list.items.begin() + static_cast<std::ptrdiff_t>(list.sorted);
        const auto mid = list.items.begin() + static_cast<std::ptrdiff_t>(want);
        if (mid != list.items.end()) std::nth_element(first, mid, list.items.end());
        std::sort(first, mid);
        list.sorted = want;
      }
      value = list.items[at].first;
      return list.items[at].second;
    }
    // Past the list: the next neighbour's value is above the list's limit.
    if (list.complete || list.limit >= bound) return -1;
    Build(edge, std::max({bound, list.limit * 4, kFirstLimit}));
  }
}

namespace {

// The nearest edge so far in each of four lanes: the smallest distance, and among equal
// distances the lowest edge.
struct NearestLanes {
  __m256d best;
  __m256i edge;
};

// ClosestOn and Distance2 for the fours of f from four `from` to four `to`, lane by lane the
// same operations (no fused multiply-add), kept in lanes.
template <class Fours>
__attribute__((target("avx2"))) inline void MeasureFours(const Fours& f, size_t from, size_t to, PointD p,
                                                         NearestLanes& lanes) {
  const __m256d px = _mm256_set1_pd(p.x), py = _mm256_set1_pd(p.y);
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
  const __m128 fpx = _mm_set1_ps(static_cast<float>(p.x)), fpy = _mm_set1_ps(static_cast<float>(p.y));
  const __m256i halves = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  // A double lane's mask as a float lane's.
  const auto narrow = [&](__m256d mask) __attribute__((target("avx2"))) {
    return _mm_castsi128_ps(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(mask), halves)));
  };
  __m256d best = lanes.best;
  __m256i edge = lanes.edge;
  for (size_t i = 4 * from; i < 4 * to; i += 4) {
    const __m256d x0 = _mm256_loadu_pd(&f.x0[i]), y0 = _mm256_loadu_pd(&f.y0[i]);
    const __m256d dx = _mm256_loadu_pd(&f.dx[i]), dy = _mm256_loadu_pd(&f.dy[i]);
    const __m256d ox = _mm256_sub_pd(px, x0), oy = _mm256_sub_pd(py, y0);
    const __m256d t =
        _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(ox, dx), _mm256_mul_pd(oy, dy)), _mm256_loadu_pd(&f.k[i]));
    // As ClosestAt: the start before 0, the end past 1, the point at t between.
    const __m128 before = narrow(_mm256_cmp_pd(t, zero, _CMP_LT_OQ)), past = narrow(_mm256_cmp_pd(t, one, _CMP_GT_OQ));
    __m128 rx = _mm256_cvtpd_ps(_mm256_add_pd(x0, _mm256_mul_pd(t, dx)));
    __m128 ry = _mm256_cvtpd_ps(_mm256_add_pd(y0, _mm256_mul_pd(t, dy)));
    rx = _mm_blendv_ps(_mm_blendv_ps(rx, _mm_loadu_ps(&f.fx1[i]), past), _mm_loadu_ps(&f.fx0[i]), before);
    ry = _mm_blendv_ps(_mm_blendv_ps(ry, _mm_loadu_ps(&f.fy1[i]), past), _mm_loadu_ps(&f.fy0[i]), before);
    const __m256d ex = _mm256_cvtps_pd(_mm_sub_ps(fpx, rx)), ey = _mm256_cvtps_pd(_mm_sub_ps(fpy, ry));
    const __m256d d = _mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey));
    const __m256i e = _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&f.edge[i])));
    const __m256d lower = _mm256_castsi256_pd(_mm256_cmpgt_epi64(edge, e));
    const __m256d nearer = _mm256_or_pd(_mm256_cmp_pd(d, best, _CMP_LT_OQ),
                                        _mm256_and_pd(_mm256_cmp_pd(d, best, _CMP_EQ_OQ), lower));
    best = _mm256_blendv_pd(best, d, nearer);
    edge = _mm256_castpd_si256(_mm256_blendv_pd(_mm256_castsi256_pd(edge), _mm256_castsi256_pd(e), nearer));
  }
  lanes.best = best;
  lanes.edge = edge;
}

__attribute__((target("avx2"))) inline NearestLanes NoLanes() {
  return NearestLanes{_mm256_set1_pd(HUGE_VAL), _mm256_set1_epi64x(INT64_MAX)};
}

// The lanes' nearest edge and its distance; false when none is at a finite distance.
__attribute__((target("avx2"))) bool Nearest(const NearestLanes& lanes, int32_t& found, double& nearest) {
  alignas(32) double d[4];
  alignas(32) int64_t k[4];
  _mm256_store_pd(d, lanes.best);
  _mm256_store_si256(reinterpret_cast<__m256i*>(k), lanes.edge);
  found = -1;
  nearest = DBL_MAX;
  for (int lane = 0; lane < 4; ++lane) {
    if (k[lane] == INT64_MAX) continue;
    const auto j = static_cast<int32_t>(k[lane]);
    if (found < 0 || d[lane] < nearest || (d[lane] == nearest && j < found)) found = j, nearest = d[lane];
  }
  return found >= 0 && nearest < DBL_MAX;
}

}  // namespace

// Every edge measured for a layer of few edges; for more, as the walk below, the boxes'
// cells within reach measured whole: an edge measured beyond the reach does not change the
// answer taken within it.
__attribute__((target("avx2"))) bool EdgeTable::NearestByFours(PointD p, double firstReach,
                                                               NearestEdgeResult& out) const {
  if (all_.Size() == 0) return false;
  const bool few = n_ <= kAllAtOnce;
  const double start = std::isfinite(firstReach) ? std::max(8.0, firstReach) : 8.0;
  for (double reach = start;; reach *= 4) {
    NearestLanes lanes = NoLanes();
    bool whole = few;  // every edge measured
    if (few) {
      MeasureFours(all_, 0, all_.Size() / 4, p, lanes);
    } else {
      const double cx0 = std::floor((p.x - reach - gridLeft_) / cell_), cx1 = std::floor((p.x + reach - gridLeft_) / cell_);
      const double cy0 = std::floor((p.y - reach - gridTop_) / cell_), cy1 = std::floor((p.y + reach - gridTop_) / cell_);
      if (cx1 >= 0 && cy1 >= 0 && cx0 < cols_ && cy0 < rows_) {
        const int32_t c0 = static_cast<int32_t>(std::max(cx0, 0.0)), c1 = static_cast<int32_t>(std::min(cx1, cols_ - 1.0));
        const int32_t r0 = static_cast<int32_t>(std::max(cy0, 0.0)), r1 = static_cast<int32_t>(std::min(cy1, rows_ - 1.0));
        // A row's cells are one stretch of fours; more of them than of all edges: all edges.
        size_t fours = 0;
        for (int32_t r = r0; r <= r1; ++r) {
          const size_t at = static_cast<size_t>(r) * static_cast<size_t>(cols_);
          fours += static_cast<size_t>(cellFours_[at + static_cast<size_t>(c1) + 1] - cellFours_[at + static_cast<size_t>(c0)]);
        }
        if (fours >= all_.Size() / 4) {
          MeasureFours(all_, 0, all_.Size() / 4, p, lanes);
          whole = true;
        } else {
          for (int32_t r = r0; r <= r1; ++r) {
            const size_t at = static_cast<size_t>(r) * static_cast<size_t>(cols_);
            MeasureFours(byCell_, static_cast<size_t>(cellFours_[at + static_cast<size_t>(c0)]),
                         static_cast<size_t>(cellFours_[at + static_cast<size_t>(c1) + 1]), p, lanes);
          }
        }
      }
    }
    int32_t found;
    double best;
    const bool any = Nearest(lanes, found, best);
    if (any && (whole || std::sqrt(best) + kSlack <= reach)) {
      out.index = found;
      out.closest = ClosestOn(lines_[static_cast<size_t>(found)], p);
      out.distance2 = best;
      return true;
    }
    // No edge at a finite distance: the walk over the boxes answers.
    if (few) return false;
    if (reach > 2 * span_ + 2 * std::sqrt(best) || reach > 1e12) {
      out = layer_.NearestEdge(p);
      return true;
    }
  }
}

NearestEdgeResult EdgeTable::NearestEdgeExact(PointD p, double firstReach, int32_t hint) {
  if (n_ < 2 || !finite_ || !std::isfinite(p.x) || !std::isfinite(p.y)) return layer_.NearestEdge(p);
  if (NearestEdgeResult found; NearestByFours(p, firstReach, found)) return found;
  if (cols_ == 0) BuildGrid();
  // An edge at distance d from p has its box within d of p, so once the best distance
  // found among the boxes within reach is below the reach, no other edge can match it.
  const double start = std::isfinite(firstReach) ? std::max(8.0, firstReach) : 8.0;
  for (double reach = start;; reach *= 4) {
    // The answer of a walk over the candidates in index order: the lowest index of the
    // smallest distance, or the lowest index itself when its distance is not a number.
    NearestEdgeResult out, lowest;
    double best = DBL_MAX, lowestD = 0;
    // A box farther than this from p holds no edge that can match the best (the finite
    // boxes of the grid give finite distances), nor one farther than the reach an answer
    // within it.
    double beyond = reach * reach;
    const auto measure = [&](int32_t j) {
      const Box& o = boxes_[static_cast<size_t>(j)];
      const double gx = std::max({o.left - p.x, p.x - o.right, 0.0}), gy = std::max({o.top - p.y, p.y - o.bottom, 0.0});
      if (gx * gx + gy * gy > beyond) return;
      const ClosestPointResult r = ClosestOn(lines_[static_cast<size_t>(j)], p);
      const double d = Distance2(p, r);
      if (lowest.index < 0 || j < lowest.index) lowest.index = j, lowest.closest = r, lowestD = d;
      if (!std::isnan(d) && (out.index < 0 || d < best || (d == best && j < out.index))) {
        best = d, out.index = j, out.closest = r;
        const double far = std::sqrt(best) + 2 * kSlack;
        beyond = std::min(beyond, far * far);
      }
    };
    // The cells the square of side 2 reach around p touches.
    const double cx0 = std::floor((p.x - reach - gridLeft_) / cell_), cx1 = std::floor((p.x + reach - gridLeft_) / cell_);
    const double cy0 = std::floor((p.y - reach - gridTop_) / cell_), cy1 = std::floor((p.y + reach - gridTop_) / cell_);
    if (cx1 >= 0 && cy1 >= 0 && cx0 < cols_ && cy0 < rows_) {
      if (++search_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        search_ = 1;
      }
      if (hint >= 0 && hint < n_) {
        seen_[static_cast<size_t>(hint)] = search_;
        measure(hint);
      }
      const int32_t c0 = static_cast<int32_t>(std::max(cx0, 0.0)), c1 = static_cast<int32_t>(std::min(cx1, cols_ - 1.0));
      const int32_t r0 = static_cast<int32_t>(std::max(cy0, 0.0)), r1 = static_cast<int32_t>(std::min(cy1, rows_ - 1.0));
      for (int32_t r = r0; r <= r1; ++r) {
        const size_t rowAt = static_cast<size_t>(r) * static_cast<size_t>(cols_);
        for (int32_t c = c0; c <= c1; ++c) {
          const size_t at = rowAt + static_cast<size_t>(c);
          for (int32_t k = cellStart_[at]; k < cellStart_[at + 1]; ++k) {
            const int32_t j = cellEdges_[static_cast<size_t>(k)];
            if (seen_[static_cast<size_t>(j)] == search_) continue;
            seen_[static_cast<size_t>(j)] = search_;
            measure(j);
          }
        }
      }
    }
    if (lowest.index >= 0 && (std::isnan(lowestD) || out.index < 0)) out = lowest, best = lowestD;
    if (out.index >= 0 && std::sqrt(best) + kSlack <= reach) {
      out.distance2 = best;
      return out;
    }
    if ((out.index >= 0 && std::isnan(best)) || reach > 2 * span_ + 2 * std::sqrt(best) || reach > 1e12)
      return layer_.NearestEdge(p);
  }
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
    const ClosestPointResult r = edges[static_cast<size_t>(c)].ClosestPoint(p);
    const double d = Distance2(p, r);
    if (best > d) {
      best = d;
      b = c;
      out.closest = r;
      i = -1;
    }
    if (i + 2 == n_) break;
    ++i;
    float value = 0;
    c = Neighbour(b, i, best, value);
    if (c < 0 || best < value) break;
  }
  hint_ = b;
  if (firstHit_ == -1) firstHit_ = b;
  out.index = b;
  out.distance2 = best;
  return out;
}

}  // namespace nbui::draw
