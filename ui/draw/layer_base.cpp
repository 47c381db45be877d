#include "ui/draw/layer_base.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

#include <emmintrin.h>
#include <immintrin.h>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/EdgeTable.h"

using plat::RECT;

namespace nbui::draw {

using GraphicsUnits::argb_color;

layer_base::layer_base(figure_attributes_function style) { styles.push_back(std::move(style)); }

layer_base layer_base::FromRgb(GraphicsUnits::rgb_color c) {
  return layer_base(figure_attributes_function::Solid(c, surround::inside));
}
layer_base layer_base::FromRgbOutlined(float w, GraphicsUnits::rgb_color line, GraphicsUnits::rgb_color fill) {
  return layer_base(figure_attributes_function::Outlined(w, line, fill, surround::inside));
}
layer_base layer_base::FromRgbLine(float w, GraphicsUnits::rgb_color c) {
  return layer_base(figure_attributes_function::Line(w, c));
}
layer_base layer_base::FromArgb(argb_color a) {
  return layer_base(figure_attributes_function::SolidArgb(a, surround::inside));
}
layer_base layer_base::FromArgbLine(float w, argb_color a) {
  return layer_base(figure_attributes_function::LineArgb(w, a, Destination));
}

int32_t layer_base::AddStyle(figure_attributes_function style) {
  styles.push_back(std::move(style));
  currentStyle = static_cast<int32_t>(styles.size()) - 1;
  return currentStyle;
}

void layer_base::AddEdge(const Edge& e, int32_t style) {
  edges.push_back(e);
  styleIndices.push_back(style < 0 ? currentStyle : style);
}

void layer_base::AddClosedStrip(std::vector<PointD> points) {
  if (points.empty()) return;
  points.push_back(points.front());
  AddLineStrip(points, true);
}

double layer_base::AddSector(PointD centre, double radius, double start, double end) {
  if (std::fabs(end - start) <= 1e-8) return end + 1e-8;
  double sweep = std::fmod(end - start, 2 * M_PI);
  if (sweep <= 0) sweep += 2 * M_PI;
  const int32_t n = std::max(1, SegmentCount(radius, radius, sweep));
  std::vector<PointD> points{centre};
  for (int32_t i = 0; i <= n; ++i) {
    const double a = start + sweep * i / n;
    points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  AddClosedStrip(std::move(points));
  return 0;
}

void layer_base::AddLineStrip(const std::vector<PointD>& points, bool closed) {
  if (points.size() < 2) return;
  const size_t first = edges.size();
  for (size_t i = 0; i + 1 < points.size(); ++i) AddEdge(MakeEdge(points[i], points[i + 1], closed));
  if (!closed) return;
  const size_t last = edges.size() - 1;
  for (size_t i = first; i < last; ++i) JoinEdges(edges[i], edges[i + 1]);
  JoinEdges(edges[last], edges[first]);
}

const figure_attributes_function& layer_base::Style(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= styles.size()) index = 0;
  return styles[static_cast<size_t>(index)];
}

int32_t layer_base::EdgeStyle(int32_t edgeIndex) const {
  if (edgeIndex < 0 || static_cast<size_t>(edgeIndex) >= styleIndices.size()) return 0;
  const int32_t s = styleIndices[static_cast<size_t>(edgeIndex)];
  return s < 0 || static_cast<size_t>(s) >= styles.size() ? 0 : s;
}

NearestEdgeResult layer_base::NearestEdge(PointD p) const {
  NearestEdgeResult out;
  double best = DBL_MAX;
  for (size_t i = 0; i < edges.size(); ++i) {
    const ClosestPointResult r = edges[i].ClosestPoint(p);
    const double d = Distance2(p, r);
    if (d < best || out.index < 0) {
      if (out.index >= 0 && !(d < best)) continue;
      best = d;
      out.index = static_cast<int32_t>(i);
      out.closest = r;
    }
  }
  out.distance2 = best;
  return out;
}

namespace {

bool IsPowerOfTwo(size_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Edge::ClosestPoint's terms of one edge, for ClosestAt.
struct PieceTerms {
  double x0, y0, dx, dy;
  float fx0, fy0, fx1, fy1;
};

// The area the kept stroke tiles are clipped to.
constexpr RECT kStrokeArea{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};

// Hands tile the stroke bounds of the edge, in pieces of at most 8 units when it is longer
// than about one, with the piece they bound.
template <class Tile>
void ForEachStrokePiece(const Edge& e, float width, RECT clip, Tile&& tile) {
  const double dx = double{e.x1} - e.x0, dy = double{e.y1} - e.y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < 0.9999) {
    tile(StrokeBounds(e, clip, width), e);
    return;
  }
  const double step = std::min(length, 8.0);
  const double count = std::max(1.0, std::min(std::ceil(length / step), double{0x3FFFFFFF}));
  const double ux = dx / length, uy = dy / length;
  PointD from{e.x0, e.y0};
  for (int64_t k = 1; k <= static_cast<int64_t>(count); ++k) {
    const double along = static_cast<double>(k) * step;
    const PointD to = along >= length ? PointD{e.x1, e.y1} : PointD{e.x0 + ux * along, e.y0 + uy * along};
    const Edge piece = MakeEdge(from, to, true);
    tile(StrokeBounds(piece, clip, width), piece);
    from = to;
  }
}

template <class Tile>
void ForEachStrokeTile(const Edge& e, float width, RECT clip, Tile&& tile) {
  ForEachStrokePiece(e, width, clip, [&](const RECT& r, const Edge&) { tile(r); });
}

// Colour at squared distance d2 from the nearest edge; c is the reach of the ramp beyond
// half the line width (half a pixel diagonal, or a quarter of it for one sample).
argb_color ShadeAtDistance(const figure_attributes_function& style, const TestPoint& p, double d2, float c) {
  const float h = style.width * 0.5f + c;
  const float inner = h - c;
  if (d2 > double{h} * h) return style.fill(p);
  if (d2 < double{inner} * inner) return style.edge(p);
  const float q = static_cast<float>((d2 - double{inner} * inner) / (double{h} * h - double{inner} * inner));
  return GraphicsUnits::BlendRgbF(q, style.fill(p), style.edge(p));
}

struct Nearest {
  NearestEdgeResult r;
  TestPoint p;
  const figure_attributes_function* style;
};

Nearest Locate(EdgeTable& table, const TestPoint& tp, int32_t row) {
  table.BeginRow(row);
  const PointD at{tp.x, tp.y};
  Nearest n{table.NearestEdge(at), tp, nullptr};
  const layer_base& layer = table.Layer();
  n.p.inside = n.r.index >= 0 && layer.edges[static_cast<size_t>(n.r.index)].Coverage(at, n.r.closest);
  n.style = &layer.Style(n.r.index >= 0 ? layer.EdgeStyle(n.r.index) : 0);
  if (n.r.index < 0) n.r.distance2 = DBL_MAX;
  return n;
}

constexpr float kPixelReach = 0.70710677f;
constexpr float kSampleReach = 0.17677669f;

}  // namespace

// ---- the fill: spans coloured per span where uniform, edge pixels from the nearest edge

namespace {

// Edge::Coverage at one end: the cut's terms, worked out once as Coverage works them out.
struct EndCut {
  bool straight;  // cut along the normal: only the side of the edge line counts
  bool claims;    // for a straight cut: whether that end claims the side toward n
  bool flip;      // for a slanted cut: its normal component is negative
  double ox, oy, wx, wy, q;
};

// An edge's closest-point and coverage terms, computed as Edge::ClosestPoint and
// Edge::Coverage compute them.
struct EdgeGeom {
  double x0, y0, dx, dy, k;
  float fx0, fy0, fx1, fy1;
  float left, top, right, bottom;  // box of the end points
  double curvature;                // least second derivative / 2 of the squared distance along x
  bool long_;                      // longer than the reach: its capsule is much smaller than its box
  double len2, len;                // |d|^2 and |d|
  double invDx, invNegDy;          // 1 / dx and 1 / -dy, 0 for a zero slope
  int32_t style;                   // layer_base::EdgeStyle of the edge
  bool endsExact;                  // x0 + t dx and y0 + t dy at t = 1 round to the end point
  bool degenerate;
  EndCut start, end;
};

EndCut MakeEndCut(const Edge& e, bool atStart) {
  EndCut c{};
  const CutVector cut = atStart ? e.startCut : e.endCut;
  const double a = cut.along;
  const double b = cut.normal;
  c.ox = atStart ? e.x0 : e.x1;
  c.oy = atStart ? e.y0 : e.y1;
  c.straight = std::fabs(b) < 1e-4;
  c.claims = atStart ? a < 0 : a > 0;
  c.flip = !(b > 0);
  const double dx = static_cast<double>(e.x1) - e.x0;
  const double dy = static_cast<double>(e.y1) - e.y0;
  c.wx = static_cast<double>(static_cast<float>(a * dx)) - static_cast<float>(b * dy);
  c.wy = static_cast<double>(static_cast<float>(a * dy)) + static_cast<float>(b * dx);
  c.q = 1.0 / (dx * c.wy - dy * c.wx);
  return c;
}

// Edge::Coverage(p, r) from the kept terms.
inline bool Covers(const EdgeGeom& g, double px, double py, const ClosestPointResult& r) {
  if (g.degenerate) return false;
  // Both cases worked out and one taken: which applies changes from pixel to pixel, so
  // branches on it would be mispredicted.
  const bool atStart = r.t <= 0.5f;
  const EndCut& c = atStart ? g.start : g.end;
  const double s = ((px - c.ox) * c.wy - (py - c.oy) * c.wx) * c.q;
  const double n = ((py - c.oy) * g.dx - (px - c.ox) * g.dy) * c.q;
  const bool in = ((atStart & (s >= 0)) | (!atStart & (s <= 0))) & (n >= 0);
  const bool slanted = in != c.flip;
  const bool straight = c.claims & (r.v >= 0);
  return c.straight ? straight : slanted;
}

struct Shader {
  colour_op edge;
  colour_op fill;
  float width;
  // For a pixel's cover: the squares of the ramp's outer and inner distances, as MakeCover
  // works them out, and whether the edge or the fill colour reads the side of the point.
  double outer2, inner2;
  bool edgeSided, fillSided;
};

struct Found {
  int32_t index = -1;
  ClosestPointResult closest;
  double distance2 = DBL_MAX;
};

// The nearest edge over all of them, the layer's table made on first use.
Found ExhaustiveSearch(std::unique_ptr<EdgeTable>& table, const layer_base& layer, double x, double y) {
  if (!table) table = std::make_unique<EdgeTable>(layer);
  const NearestEdgeResult r = table->NearestEdgeExact(PointD{x, y});
  Found f;
  if (r.index < 0) return f;
  f.index = r.index;
  f.closest = r.closest;
  f.distance2 = r.distance2;
  return f;
}

inline ClosestPointResult Closest(const EdgeGeom& g, double t, double v) { return ClosestAt(g, t, v); }

// Edge::ClosestPoint of the point (x, y).
inline ClosestPointResult ClosestAt(const EdgeGeom& g, double x, double y) {
  if (g.degenerate) return {g.fx0, g.fy0, 0, 0};
  const double px = x - g.x0, py = y - g.y0;
  return Closest(g, (px * g.dx + py * g.dy) * g.k, (g.dx * py - g.dy * px) * g.k);
}

inline double Distance2F(float x, float y, const ClosestPointResult& r) {
  const double dx = static_cast<float>(x - r.x);
  const double dy = static_cast<float>(y - r.y);
  return dx * dx + dy * dy;
}

// The smallest distance Distance2F can give for a point whose gaps to an edge's box are gx, gy.
inline double BoxBound(float gx, float gy) { return double{gx} * gx + double{gy} * gy; }

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline bool Better(double d, int32_t i, const Found& f) { return d < f.distance2 || (d == f.distance2 && i < f.index); }

// The run of row y within radius of g: its end discs and, unless the edge is a point, the
// strip beside it, a little wider for rounding; false when the row misses it.
bool CapsuleRun(const EdgeGeom& g, float y, float radius, double& from, double& to) {
  const double r2 = double{radius} * radius, fy = y, py = fy - g.y0;
  double lo = DBL_MAX, hi = -DBL_MAX;
  const auto disc = [&](double cx, double cy) {
    const double h = r2 - (fy - cy) * (fy - cy);
    if (h < 0) return;
    const double w = std::sqrt(h);
    lo = std::min(lo, cx - w);
    hi = std::max(hi, cx + w);
  };
  disc(g.x0, g.y0);
  disc(double{g.fx1}, double{g.fy1});
  if (!g.degenerate) {
    // u = x - x0: 0 <= u dx + py dy <= |d|^2 and |dx py - dy u| <= radius |d|, each bound
    // divided through by the slope of u (kept as its reciprocal).
    double uLo = -DBL_MAX, uHi = DBL_MAX;
    const auto within = [&](double inverse, double a, double b) {  // a <= u / inverse <= b
      if (inverse == 0) {
        if (a > 0 || b < 0) uLo = DBL_MAX;
        return;
      }
      double p = a * inverse, q = b * inverse;
      if (p > q) std::swap(p, q);
      uLo = std::max(uLo, p);
      uHi = std::min(uHi, q);
    };
    const double radiusLen = radius * g.len;
    within(g.invDx, -py * g.dy, g.len2 - py * g.dy);
    within(g.invNegDy, -radiusLen - g.dx * py, radiusLen - g.dx * py);
    if (uLo <= uHi) {
      lo = std::min(lo, g.x0 + uLo);
      hi = std::max(hi, g.x0 + uHi);
    }
  }
  if (!(lo <= hi)) return false;
  // The reciprocals round: a hundredth of a pixel more on each side covers them.
  from = lo - 0.01;
  to = hi + 0.01;
  return true;
}

// The nearest edge (the first of equals, as layer_base::NearestEdge) for the pixels of one
// row after another, top to bottom and left to right. The edges whose boxes, grown by
// `reach`, hold the pixel are its candidates; any other edge lies farther than the reach.
// Squared distance to an edge is convex, so each measure gives a bound below for the rest
// of the fill (the tangent at the measured point, with the edge's least curvature along a
// row): a candidate whose bound lies clearly above the best distance so far can neither
// beat nor equal it and is not measured. The previous pixel's answer is measured first. An
// answer not clearly within the reach is looked up over all edges.
class RowSearch {
 public:
  RowSearch(const layer_base& layer, const std::vector<EdgeGeom>& geom, const std::vector<int32_t>& byTop, float reach,
            double magnitude)
      : layer_(layer),
        geom_(geom),
        byTop_(byTop),
        reach_(reach),
        sure_(double{reach} - 0.05),
        tangents_(geom.size()),
        slack_((1.0 + magnitude) * 1e-6),
        slack8_(8.0 * slack_) {}

  void BeginRow(int32_t y) {
    const float fy = static_cast<float>(y);
    y_ = fy;
    // Edges by the left sides of their boxes, those whose grown boxes reach the row.
    while (nextTop_ < byTop_.size() && geom_[static_cast<size_t>(byTop_[nextTop_])].top - reach_ <= fy) {
      const int32_t e = byTop_[nextTop_++];
      const float left = geom_[static_cast<size_t>(e)].left;
      const auto at = std::upper_bound(active_.begin(), active_.end(), left, [&](float l, int32_t a) {
        return l < geom_[static_cast<size_t>(a)].left;
      });
      active_.insert(at, e);
    }
    std::erase_if(active_, [&](int32_t e) { return geom_[static_cast<size_t>(e)].bottom + reach_ < fy; });
    next_ = 0;
    live_.clear();
    hint_ = kNone;
    runnerUp_ = -1;
  }

  // The pixel (x, y) of the row, x growing along the row.
  Found Nearest(int32_t xi) {
    const float fx = static_cast<float>(xi);
    const double x = fx;
    Admit(fx);
    Found f;
    double limit = DBL_MAX;  // a candidate whose bound exceeds this cannot equal the best
    size_t winner = kNone;
    if (hint_ != kNone && hint_ < live_.size() && live_[hint_].edge == hintEdge_) {
      Measure(live_[hint_], x, fx, f);
      winner = hint_;
      // Distances change by at most the step along the row: while the last answer stays
      // clearly nearer than the runner-up can have come, it is still the only nearest edge.
      if (runnerUp_ >= 0 &&
          std::sqrt(f.distance2) + 1e-3 + 4.0 * slack_ * (1.0 + x - runnerX_) < runnerUp_ - (x - runnerX_)) {
        f.closest = ClosestAt(geom_[static_cast<size_t>(f.index)], x, double{y_});
        return f;
      }
      limit = Limit(f.distance2);
    }
    double lowest = winner == kNone ? DBL_MAX : f.distance2, second = DBL_MAX;  // of every candidate's bound
    const auto note = [&](double v) {
      second = std::min(second, std::max(v, lowest));
      lowest = std::min(lowest, v);
    };
    Live* const live = live_.data();
    size_t n = live_.size();
    for (size_t k = 0; k < n;) {
      Live& c = live[k];
      if (x < c.from) {  // farther than the reach
        ++k;
        continue;
      }
      if (c.right < x) {
        if (k == winner) winner = kNone;
        if (n - 1 == winner) winner = k;
        c = live[--n];
        continue;
      }
      if (k != winner) {
        const double u = x - c.px;
        const double bound = c.lbA + c.gx * u + c.a * u * u - slack8_ * std::fabs(u);
        if (bound > limit) {
          note(bound);
        } else {
          const int32_t before = f.index;
          note(Measure(c, x, fx, f));
          if (f.index != before) {
            winner = k;
            limit = Limit(f.distance2);
          }
        }
      }
      ++k;
    }
    live_.resize(n);
    if (!(f.distance2 < sure_ * sure_)) {
      f = Exhaustive(x, double{y_});
      winner = kNone;
    } else {
      f.closest = ClosestAt(geom_[static_cast<size_t>(f.index)], x, double{y_});
    }
    // Edges not looked at lie farther than the reach.
    runnerUp_ = winner == kNone ? -1.0 : std::min(std::sqrt(std::max(second, 0.0)), sure_);
    runnerX_ = x;
    hint_ = winner;
    hintEdge_ = winner == kNone ? -1 : live_[winner].edge;
    return f;
  }

  // A sample point within half a pixel of the pixel last given to Nearest.
  Found NearestSample(float sx, float sy) {
    Found f;
    const double x = sx, y = sy;
    for (const Live& c : live_) {
      const EdgeGeom& g = geom_[static_cast<size_t>(c.edge)];
      const float gx = sx < g.left ? g.left - sx : sx > g.right ? sx - g.right : 0.0f;
      const float gy = sy < g.top ? g.top - sy : sy > g.bottom ? sy - g.bottom : 0.0f;
      if (BoxBound(gx, gy) > f.distance2) continue;
      const ClosestPointResult r = ClosestAt(g, x, y);
      const double d = Distance2F(sx, sy, r);
      if (Better(d, c.edge, f)) f = Found{c.edge, r, d};
    }
    const double sure = sure_ - 0.6;
    if (!(f.distance2 < sure * sure)) f = Exhaustive(x, y);
    return f;
  }

 private:
  // An edge's bound below the squared distance from its last measure at (px, py): d plus
  // the gradient g times the step plus the least curvature a times its square along x.
  struct Tangent {
    double d = -DBL_MAX, gx = 0, gy = 0, px = 0, py = 0;
  };
  // A candidate of the row: along it the bound is lbA + gx u + a u^2 - slack8 |u| with u = x - px.
  struct Live {
    int32_t edge;
    double from, right;  // the run of the row within the reach of the edge
    double lbA, gx, a, px;
  };
  static constexpr size_t kNone = SIZE_MAX;

  double Limit(double best) const { return best + slack_ * (4.0 + 4.0 * best); }

  void Admit(float fx) {
    while (next_ < active_.size() && geom_[static_cast<size_t>(active_[next_])].left - reach_ <= fx) {
      const int32_t e = active_[next_++];
      const EdgeGeom& g = geom_[static_cast<size_t>(e)];
      double from = -DBL_MAX, right = double{g.right} + reach_;
      // The grown box of a long edge is mostly far from it: such an edge takes part only
      // along the run where the row crosses its capsule.
      if (g.long_ && !CapsuleRun(g, y_, reach_, from, right)) continue;
      if (right < fx) continue;
      const Tangent& t = tangents_[static_cast<size_t>(e)];
      const double v = double{y_} - t.py;
      // The curvature holds along a row only: a bound from another row is the plane alone.
      live_.push_back(Live{e, from, right, t.d + t.gy * v - slack8_ * std::fabs(v), t.gx,
                           v == 0 ? g.curvature : 0.0, t.px});
    }
  }

  // Measures c at the pixel and keeps its tangent; f takes its edge and distance when better
  // (its closest point is left for the caller). Returns the distance.
  double Measure(Live& c, double x, float fx, Found& f) {
    const EdgeGeom& g = geom_[static_cast<size_t>(c.edge)];
    const ClosestPointResult r = ClosestAt(g, x, double{y_});
    const double d = Distance2F(fx, y_, r);
    Tangent& t = tangents_[static_cast<size_t>(c.edge)];
    t.d = d;
    t.gx = 2.0 * (x - double{r.x});
    t.gy = 2.0 * (double{y_} - double{r.y});
    t.px = x;
    t.py = y_;
    c.lbA = d;
    c.gx = t.gx;
    c.a = g.curvature;
    c.px = x;
    if (Better(d, c.edge, f)) {
      f.index = c.edge;
      f.distance2 = d;
    }
    return d;
  }

  Found Exhaustive(double x, double y) { return ExhaustiveSearch(table_, layer_, x, y); }

  const layer_base& layer_;
  const std::vector<EdgeGeom>& geom_;
  const std::vector<int32_t>& byTop_;
  const float reach_;
  const double sure_;  // answers closer than this cannot be beaten by an edge left out
  float y_ = 0;
  size_t nextTop_ = 0;
  std::vector<int32_t> active_;  // edges whose grown boxes reach the row, by their left sides
  size_t next_ = 0;              // first of them not yet admitted along the row
  std::vector<Live> live_;       // admitted candidates
  size_t hint_ = kNone;          // the candidate of the last answer
  int32_t hintEdge_ = -1;
  double runnerUp_ = -1;  // bound below every other edge's distance at runnerX_ (x never goes back)
  double runnerX_ = 0;
  std::vector<Tangent> tangents_;
  // Rounding allowance of the bounds: a multiple of the largest coordinate's precision.
  const double slack_, slack8_;
  std::unique_ptr<EdgeTable> table_;
};

// A uniform span: one colour for the whole run, or the destination composited per pixel
// (with the last result kept while the destination repeats).
void FillSpan(const colour_op& op, bool inside, uint32_t* row, int32_t y, int32_t left, int32_t right, bool blend) {
  colour_op::kind_t kind = op.kind;
  if ((kind == colour_op::constant_on_side || kind == colour_op::over_on_side) && inside != op.inside)
    kind = colour_op::destination;
  switch (kind) {
    case colour_op::destination:
      if (!blend) std::fill(row + left, row + right, 0u);
      return;
    case colour_op::constant:
    case colour_op::constant_on_side:
      std::fill(row + left, row + right, op.colour);
      return;
    case colour_op::over:
    case colour_op::over_on_side: {
      if (!blend) {
        std::fill(row + left, row + right, AlphaBlendARGB(op.colour, 0));
        return;
      }
      uint32_t lastIn = row[left], lastOut = AlphaBlendARGB(op.colour, lastIn);
      int32_t x = left;
      while (x < right) {
        // Four pixels that all repeat the last destination take its result in one store.
        if (x + 4 <= right) {
          const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
          const __m128i same = _mm_cmpeq_epi32(in, _mm_set1_epi32(static_cast<int32_t>(lastIn)));
          if (_mm_movemask_epi8(same) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_set1_epi32(static_cast<int32_t>(lastOut)));
            x += 4;
            continue;
          }
        }
        for (const int32_t end = std::min(x + 4, right); x < end; ++x) {
          if (row[x] != lastIn) {
            lastIn = row[x];
            lastOut = AlphaBlendARGB(op.colour, lastIn);
          }
          row[x] = lastOut;
        }
      }
      return;
    }
    case colour_op::call:
      break;
  }
  for (int32_t x = left; x < right; ++x) {
    const TestPoint tp{static_cast<float>(x), static_cast<float>(y), blend ? row[x] : 0u, inside};
    row[x] = op(tp);
  }
}

}  // namespace

namespace {

// A stroke tile of a layer's edge spans, clipped; tiles are painted in the order they come.
struct PaintTile {
  int32_t left, right, top, bottom, style;
};

// Joins touching spans of equal style and kind, as SpanList::Merge does.
void JoinSpans(std::vector<Span>& spans) {
  size_t out = 0;
  for (const Span& s : spans) {
    if (s.left >= s.right) continue;
    if (out > 0 && spans[out - 1].right == s.left && spans[out - 1].style == s.style && spans[out - 1].kind == s.kind)
      spans[out - 1].right = s.right;
    else
      spans[out++] = s;
  }
  spans.resize(out);
}

// Paints [left, right) with style and kind over the row, as SpanList::PaintRect does.
void PaintOver(const std::vector<Span>& row, int32_t left, int32_t right, int32_t style, int32_t kind,
               std::vector<Span>& out) {
  out.clear();
  bool placed = false;
  for (const Span& s : row) {
    if (s.right <= left || s.left >= right) {
      if (!placed && s.left >= right) {
        out.push_back(Span{left, right, style, kind});
        placed = true;
      }
      out.push_back(s);
      continue;
    }
    if (s.left < left) out.push_back(Span{s.left, left, s.style, s.kind});
    if (!placed) {
      out.push_back(Span{left, right, style, kind});
      placed = true;
    }
    if (right < s.right) out.push_back(Span{right, s.right, s.style, s.kind});
  }
  if (!placed) out.push_back(Span{left, right, style, kind});
}

// Sorts by insertion: the active tiles stay ordered from one band to the next but for the
// few taken in, which std::sort would order again from scratch.
template <class Less>
void SortMostlyOrdered(std::vector<uint32_t>& v, Less less) {
  for (size_t i = 1; i < v.size(); ++i) {
    const uint32_t k = v[i];
    size_t j = i;
    for (; j > 0 && less(k, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = k;
  }
}

// The spans of a row of the clip under the active tiles: each pixel takes the last tile
// covering it, the rest is outside (style 0).
void RowUnderTiles(const std::vector<PaintTile>& tiles, std::vector<uint32_t>& active, const RECT& clip,
                   std::vector<Span>& row, std::vector<Span>& scratch) {
  row.clear();
  bool oneStyle = true;
  for (const uint32_t k : active) oneStyle = oneStyle && tiles[k].style == tiles[active.front()].style;
  if (oneStyle) {
    // One style: the union of the tiles.
    SortMostlyOrdered(active, [&](uint32_t a, uint32_t b) { return tiles[a].left < tiles[b].left; });
    int32_t x = clip.left;
    for (const uint32_t k : active) {
      const PaintTile& t = tiles[k];
      if (!row.empty() && row.back().kind == kSpanEdge && t.left <= row.back().right) {
        row.back().right = std::max(row.back().right, t.right);
        x = row.back().right;
        continue;
      }
      if (x < t.left) row.push_back(Span{x, t.left, 0, kSpanOutside});
      row.push_back(Span{t.left, t.right, t.style, kSpanEdge});
      x = t.right;
    }
    if (x < clip.right) row.push_back(Span{x, clip.right, 0, kSpanOutside});
    return;
  }
  SortMostlyOrdered(active, [](uint32_t a, uint32_t b) { return a < b; });
  row.push_back(Span{clip.left, clip.right, 0, kSpanOutside});
  for (const uint32_t k : active) {
    const PaintTile& t = tiles[k];
    PaintOver(row, t.left, t.right, t.style, kSpanEdge, scratch);
    row.swap(scratch);
  }
  JoinSpans(row);
}

// The bands of the clip with the tiles painted in order: what painting them one by one
// with SpanList::PaintRect and merging gives, swept top to bottom.
std::vector<Band> SweepTiles(const std::vector<PaintTile>& tiles, const RECT& clip) {
  std::vector<int32_t> ys;
  ys.reserve(tiles.size() * 2 + 2);
  ys.push_back(clip.top);
  ys.push_back(clip.bottom);
  for (const PaintTile& t : tiles) {
    ys.push_back(t.top);
    ys.push_back(t.bottom);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<uint32_t> byTop(tiles.size());
  std::iota(byTop.begin(), byTop.end(), 0u);
  std::sort(byTop.begin(), byTop.end(), [&](uint32_t a, uint32_t b) { return tiles[a].top < tiles[b].top; });
  std::vector<Band> bands;
  std::vector<uint32_t> active;
  std::vector<Span> row, scratch;
  size_t next = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int32_t top = ys[i], bottom = ys[i + 1];
    // Each new tile goes in after the tiles whose lefts are not greater, where sorting by
    // insertion would move it: the sort by lefts then finds them in order.
    while (next < byTop.size() && tiles[byTop[next]].top <= top) {
      const uint32_t k = byTop[next++];
      active.insert(std::upper_bound(active.begin(), active.end(), tiles[k].left,
                                     [&](int32_t left, uint32_t a) { return left < tiles[a].left; }),
                    k);
    }
    std::erase_if(active, [&](uint32_t k) { return tiles[k].bottom <= top; });
    RowUnderTiles(tiles, active, clip, row, scratch);
    if (!bands.empty() && bands.back().bottom == top && bands.back().spans == row)
      bands.back().bottom = bottom;
    else
      bands.push_back(Band{top, bottom, row});
  }
  return bands;
}

// The spans of the normalized, non-empty clip under the stroke tiles of the layer's edges;
// geom, when given, holds the edges' kept terms (the same answers as the edges' own).
SpanList SpansUnderTiles(const layer_base& layer, const RECT& clip, const std::vector<PaintTile>& tiles,
                         const std::vector<EdgeGeom>* geom) {
  SpanList list;
  list.bands = SweepTiles(tiles, clip);
  EdgeTable table(layer);
  float widest = 0;
  for (const figure_attributes_function& f : layer.styles)
    if (std::isfinite(f.width)) widest = std::max(widest, f.width);
  // The answers of the band above, (left, right, edge) per outside span: the nearest edge
  // of an overlapping span there bounds the search for a span below it.
  std::vector<std::array<int32_t, 3>> above, here;
  for (Band& band : list.bands) {
    size_t a = 0;
    here.clear();
    for (Span& span : band.spans) {
      if (span.kind != kSpanOutside) continue;
      const PointD centre{(static_cast<float>(span.left) + static_cast<float>(span.right)) / 2.0f,
                          (static_cast<float>(band.top) + static_cast<float>(band.bottom)) / 2.0f};
      // A span between two edge spans lies about half its size from an edge: start there
      // rather than growing the search from a few pixels.
      double guess = 0.5 * (static_cast<double>(span.right) - span.left) +
                     0.5 * (static_cast<double>(band.bottom) - band.top) + 12.0 + 2.0 * widest;
      while (a < above.size() && above[a][1] <= span.left) ++a;
      int32_t hint = -1;
      if (a < above.size() && above[a][0] < span.right && above[a][2] >= 0) {
        hint = above[a][2];
        const double d =
            Distance2(centre, geom ? ClosestAt((*geom)[static_cast<size_t>(hint)], centre.x, centre.y)
                                   : layer.edges[static_cast<size_t>(hint)].ClosestPoint(centre));
        if (std::isfinite(d)) guess = std::min(guess, std::sqrt(d) + 0.05);
      }
      const NearestEdgeResult r = table.NearestEdgeExact(centre, guess, hint);
      here.push_back({span.left, span.right, r.index});
      span.style = r.index >= 0 ? layer.EdgeStyle(r.index) : 0;
      if (r.index >= 0 && (geom ? Covers((*geom)[static_cast<size_t>(r.index)], centre.x, centre.y, r.closest)
                                : layer.edges[static_cast<size_t>(r.index)].Coverage(centre, r.closest)))
        span.kind = kSpanInside;
    }
    above.swap(here);
  }
  list.Merge();
  return list;
}

}  // namespace

SpanList RasterizeSegments(const layer_base& layer, RECT clip) {
  clip = NormalizeRect(clip);
  if (IsRectEmpty(clip)) return SpanList{};
  std::vector<PaintTile> tiles;
  for (size_t i = 0; i < layer.edges.size(); ++i) {
    const int32_t style = layer.EdgeStyle(static_cast<int32_t>(i));
    ForEachStrokeTile(layer.edges[i], layer.Style(style).width, clip, [&](const RECT& r) {
      const RECT n = NormalizeRect(r);
      const PaintTile t{std::max(n.left, clip.left), std::min(n.right, clip.right), std::max(n.top, clip.top),
                        std::min(n.bottom, clip.bottom), style};
      if (t.left < t.right && t.top < t.bottom) tiles.push_back(t);
    });
  }
  return SpansUnderTiles(layer, clip, tiles, nullptr);
}

SpanList layer_base::BorderSpans(RECT clip) const {
  SpanList list;
  clip = NormalizeRect(clip);
  for (size_t i = 0; i < edges.size(); ++i) {
    if (i >= 2 && IsPowerOfTwo(i)) list.Merge();
    const int32_t style = EdgeStyle(static_cast<int32_t>(i));
    ForEachStrokeTile(edges[i], Style(style).width, clip,
                      [&](const RECT& r) { list.AddTile(MakeClipRect(style, kSpanEdge, r)); });
  }
  list.Merge();
  return list;
}

argb_color ShadePixel(EdgeTable& table, const TestPoint& tp, int32_t row) {
  const Nearest n = Locate(table, tp, row);
  return ShadeAtDistance(*n.style, n.p, n.r.distance2, kPixelReach);
}

argb_color ShadeSample(EdgeTable& table, const TestPoint& tp, int32_t row) {
  const Nearest n = Locate(table, tp, row);
  return ShadeAtDistance(*n.style, n.p, n.r.distance2, kSampleReach);
}

argb_color ShadePixelSupersampled(EdgeTable& table, const TestPoint& tp, int32_t row) {
  const Nearest n = Locate(table, tp, row);
  const float h = n.style->width * 0.5f + kPixelReach;
  const float inner = h - kPixelReach;
  const double d2 = n.r.distance2;
  if (d2 > double{h} * h || d2 < double{inner} * inner) return ShadeAtDistance(*n.style, n.p, d2, kPixelReach);
  uint32_t sum[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      TestPoint s = tp;
      s.x = tp.x - 0.5f + 0.125f + 0.25f * static_cast<float>(i);
      s.y = tp.y - 0.5f + 0.125f + 0.25f * static_cast<float>(j);
      const argb_color c = ShadeSample(table, s, row);
      if ((c >> 24) == 0) continue;
      for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
    }
  }
  argb_color out = 0;
  for (int k = 0; k < 4; ++k) out |= (sum[k] / 16) << (8 * k);
  return out;
}

struct layer_base::Geometry {
  std::vector<Edge> edges;
  std::vector<int32_t> styleIndices;
  std::vector<float> widths;
  std::vector<EdgeGeom> geom;
  std::vector<int32_t> byTop;  // edge indices by the tops of their boxes
  // Every stroke tile of the edges in order, unclipped but for kStrokeArea, with its style;
  // none kept when the reach's walk over them stopped short.
  std::vector<RECT> tiles;
  std::vector<int32_t> tileStyles;
  bool tilesKept = false;
  float reach = 0;
  double magnitude = 0;  // the largest coordinate of an edge
  bool finite = true;

  bool Matches(const layer_base& l) const {
    if (l.edges.size() != edges.size() || l.styleIndices != styleIndices || l.styles.size() != widths.size()) return false;
    for (size_t i = 0; i < widths.size(); ++i)
      if (!(l.styles[i].width == widths[i]) && !(std::isnan(l.styles[i].width) && std::isnan(widths[i]))) return false;
    return edges.empty() || std::memcmp(edges.data(), l.edges.data(), edges.size() * sizeof(Edge)) == 0;
  }
};

struct layer_base::RenderCache {
  std::shared_ptr<const Geometry> geometry;
  RECT clip{};
  std::shared_ptr<const SpanList> spans;  // of the clip; none until a render
  std::shared_ptr<const KeptCoverage> coverage;
};

namespace {

// RasterizeSegments from the kept stroke tiles: StrokeBounds clips a tile as clipping the
// kept one does, for a clip inside the area they were clipped to.
SpanList KeptSpans(const layer_base& layer, const layer_base::Geometry& geo, RECT clip) {
  clip = NormalizeRect(clip);
  if (!geo.tilesKept || clip.left < kStrokeArea.left || clip.top < kStrokeArea.top ||
      clip.right > kStrokeArea.right || clip.bottom > kStrokeArea.bottom)
    return RasterizeSegments(layer, clip);
  if (IsRectEmpty(clip)) return SpanList{};
  std::vector<PaintTile> tiles;
  tiles.reserve(geo.tiles.size());
  for (size_t k = 0; k < geo.tiles.size(); ++k) {
    const RECT& r = geo.tiles[k];
    const PaintTile t{std::max(r.left, clip.left), std::min(r.right, clip.right), std::max(r.top, clip.top),
                      std::min(r.bottom, clip.bottom), geo.tileStyles[k]};
    if (t.left < t.right && t.top < t.bottom) tiles.push_back(t);
  }
  return SpansUnderTiles(layer, clip, tiles, &geo.geom);
}

}  // namespace

layer_base::layer_base(const layer_base& o)
    : currentStyle(o.currentStyle), edges(o.edges), styleIndices(o.styleIndices), styles(o.styles) {}
layer_base::layer_base(layer_base&& o) noexcept
    : currentStyle(o.currentStyle),
      edges(std::move(o.edges)),
      styleIndices(std::move(o.styleIndices)),
      styles(std::move(o.styles)),
      cache_(o.cache_.exchange(nullptr)) {}
layer_base& layer_base::operator=(const layer_base& o) {
  if (this == &o) return *this;
  currentStyle = o.currentStyle;
  edges = o.edges;
  styleIndices = o.styleIndices;
  styles = o.styles;
  cache_.store(nullptr);
  return *this;
}
layer_base& layer_base::operator=(layer_base&& o) noexcept {
  if (this == &o) return *this;
  currentStyle = o.currentStyle;
  edges = std::move(o.edges);
  styleIndices = std::move(o.styleIndices);
  styles = std::move(o.styles);
  cache_.store(o.cache_.exchange(nullptr));
  return *this;
}
layer_base::~layer_base() = default;

std::shared_ptr<const layer_base::Geometry> layer_base::KeptGeometry() const {
  if (auto kept = cache_.load(); kept && kept->geometry->Matches(*this)) return kept->geometry;
  auto g = std::make_shared<Geometry>();
  g->edges = edges;
  g->styleIndices = styleIndices;
  float widest = 0;
  for (const figure_attributes_function& f : styles) {
    g->widths.push_back(f.width);
    if (std::isfinite(f.width)) widest = std::max(widest, f.width);
  }
  // Every pixel of a stroke tile lies no farther from the tile's piece of edge than the
  // farthest of the tile's corners: with the reach past that, the layer's own edge spans
  // never need the search over all edges.
  double farthest = 0;
  size_t walked = 0;
  for (size_t i = 0; i < edges.size() && std::isfinite(farthest); ++i, ++walked) {
    const int32_t style = EdgeStyle(static_cast<int32_t>(i));
    ForEachStrokePiece(edges[i], Style(style).width, kStrokeArea, [&](const RECT& r, const Edge& piece) {
      if (IsRectEmpty(r)) return;
      g->tiles.push_back(r);
      g->tileStyles.push_back(style);
      // Edge::ClosestPoint of each corner, with the piece's terms worked out once.
      const PieceTerms terms{piece.x0, piece.y0, static_cast<double>(piece.x1) - piece.x0,
                             static_cast<double>(piece.y1) - piece.y0, piece.x0, piece.y0, piece.x1, piece.y1};
      const bool degenerate = piece.IsDegenerate();
      const double k = degenerate ? 0.0 : 1.0 / (terms.dx * terms.dx + terms.dy * terms.dy);
      for (const PointD corner : {PointD{static_cast<double>(r.left), static_cast<double>(r.top)},
                                  PointD{static_cast<double>(r.right) - 1, static_cast<double>(r.top)},
                                  PointD{static_cast<double>(r.left), static_cast<double>(r.bottom) - 1},
                                  PointD{static_cast<double>(r.right) - 1, static_cast<double>(r.bottom) - 1}}) {
        ClosestPointResult c{piece.x0, piece.y0, 0, 0};
        if (!degenerate) {
          const double px = corner.x - piece.x0, py = corner.y - piece.y0;
          c = ClosestAt(terms, (px * terms.dx + py * terms.dy) * k, 0.0);
        }
        farthest = std::max(farthest, Distance2(corner, c));
      }
    });
  }
  g->tilesKept = walked == edges.size();
  if (!g->tilesKept) {
    g->tiles.clear();
    g->tileStyles.clear();
  }
  g->reach = std::isfinite(farthest) && farthest < 1e6 ? static_cast<float>(std::sqrt(farthest) + 0.1) : 5.0f + widest;
  g->geom.reserve(edges.size());
  for (const Edge& e : edges) {
    EdgeGeom eg;
    eg.fx0 = e.x0, eg.fy0 = e.y0, eg.fx1 = e.x1, eg.fy1 = e.y1;
    eg.x0 = e.x0, eg.y0 = e.y0;
    eg.dx = static_cast<double>(e.x1) - e.x0;
    eg.dy = static_cast<double>(e.y1) - e.y0;
    eg.degenerate = e.IsDegenerate();
    eg.k = eg.degenerate ? 0 : 1.0 / (eg.dx * eg.dx + eg.dy * eg.dy);
    // Beside the edge the squared distance grows along x as (dy / |d|)^2 u^2, about its ends
    // as u^2: the smaller of the two (less a little for rounding) holds everywhere.
    eg.curvature = eg.degenerate ? 1.0 : std::max(0.0, eg.dy * eg.dy * eg.k - 1e-6);
    eg.long_ = !eg.degenerate && eg.dx * eg.dx + eg.dy * eg.dy > double{g->reach} * g->reach;
    eg.len2 = eg.dx * eg.dx + eg.dy * eg.dy;
    eg.len = std::sqrt(eg.len2);
    eg.invDx = eg.dx == 0 ? 0 : 1.0 / eg.dx;
    eg.invNegDy = eg.dy == 0 ? 0 : -1.0 / eg.dy;
    eg.left = std::min(e.x0, e.x1), eg.right = std::max(e.x0, e.x1);
    eg.top = std::min(e.y0, e.y1), eg.bottom = std::max(e.y0, e.y1);
    eg.style = EdgeStyle(static_cast<int32_t>(g->geom.size()));
    eg.endsExact = static_cast<float>(eg.x0 + 1.0 * eg.dx) == e.x1 && static_cast<float>(eg.y0 + 1.0 * eg.dy) == e.y1;
    eg.start = MakeEndCut(e, true);
    eg.end = MakeEndCut(e, false);
    if (!std::isfinite(e.x0) || !std::isfinite(e.y0) || !std::isfinite(e.x1) || !std::isfinite(e.y1) ||
        !std::isfinite(eg.k))
      g->finite = false;
    g->magnitude = std::max({g->magnitude, std::fabs(double{e.x0}), std::fabs(double{e.y0}), std::fabs(double{e.x1}),
                             std::fabs(double{e.y1})});
    g->geom.push_back(eg);
  }
  g->byTop.resize(edges.size());
  std::iota(g->byTop.begin(), g->byTop.end(), 0);
  // Equal tops by index, as a stable sort leaves them (without its buffer).
  std::sort(g->byTop.begin(), g->byTop.end(), [&](int32_t a, int32_t b) {
    const float ta = g->geom[static_cast<size_t>(a)].top, tb = g->geom[static_cast<size_t>(b)].top;
    return ta < tb || (ta == tb && a < b);
  });
  auto next = std::make_shared<RenderCache>();
  next->geometry = g;
  cache_.store(next);
  return g;
}

void layer_base::FillInto(const BitsView& view, const SpanList& spans, bool blend, bool supersample) const {
  if (spans.bands.empty()) return;
  FillSpans(*KeptGeometry(), view, spans, blend, supersample, nullptr);
}

// How an edge pixel (or one sample of it) is coloured, worked out from its nearest edge alone:
// the fill or the edge function of the edge's style, or the ramp between them at q, told
// which side the point lies; or (kSampled) the 16 sample covers that follow. Kept with the
// spans, the covers colour the layer again over any destination.
struct EdgeCover {
  enum Kind : uint32_t { kFill, kEdge, kRamp, kSampled };
  uint32_t shader : 29;
  uint32_t kind : 2;
  uint32_t inside : 1;
  float q;
};
static_assert(sizeof(EdgeCover) == 8);

namespace {

// Fill beyond h, edge within half the width, the ramp between, as ShadeAtDistance decides.
EdgeCover MakeCover(const Shader& s, uint32_t shader, bool inside, double d2, float c) {
  EdgeCover cv{shader, EdgeCover::kFill, inside ? 1u : 0u, 0.0f};
  const float h = s.width * 0.5f + c;
  const float inner = h - c;
  if (d2 > double{h} * h) return cv;
  if (d2 < double{inner} * inner) {
    cv.kind = EdgeCover::kEdge;
    return cv;
  }
  cv.kind = EdgeCover::kRamp;
  cv.q = static_cast<float>((d2 - double{inner} * inner) / (double{h} * h - double{inner} * inner));
  return cv;
}

// An EdgeCover with its fields apart, as the fill's loop works with it: built and read
// without the packed bits (which went through memory there).
struct OpenCover {
  uint32_t shader = 0;
  uint32_t kind = EdgeCover::kFill;
  uint32_t inside = 0;
  float q = 0.0f;

  EdgeCover Packed() const { return EdgeCover{shader, kind, inside, q}; }
};

// GraphicsUnits::BlendRgbF with the four channels at once in SSE2: lane by lane the same
// single-precision operations, each truncated as the cast there truncates.
inline argb_color BlendRamp(float w, argb_color a, argb_color b) {
  const __m128i zero = _mm_setzero_si128();
  const auto channels = [&](argb_color c) {
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(c)), zero), zero));
  };
  const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(channels(b), _mm_set1_ps(1.0f - w)), _mm_mul_ps(channels(a), _mm_set1_ps(w))),
                                _mm_set1_ps(0.5f));
  const __m128i bytes = _mm_and_si128(_mm_cvttps_epi32(sum), _mm_set1_epi32(0xFF));
  const __m128i words = _mm_packs_epi32(bytes, bytes);
  return static_cast<argb_color>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

template <class Cover>
argb_color Colour(const Shader& s, const Cover& cv, TestPoint p) {
  p.inside = cv.inside != 0;
  switch (cv.kind) {
    case EdgeCover::kFill: return s.fill(p);
    case EdgeCover::kEdge: return s.edge(p);
    default: return BlendRamp(cv.q, s.fill(p), s.edge(p));
  }
}

// Visits the pixels of the spans inside bounds in the fill's order (bands, rows top to bottom,
// spans and pixels left to right): uniform spans coloured per span, edge pixels from the
// covers handed out by `covers`.
template <class Covers>
void ShadeSpans(const std::vector<Shader>& shaders, const BitsView& view, const SpanList& spans, const RECT& bounds,
                bool blend, Covers& covers) {
  const auto shaderOf = [&](int32_t style) -> const Shader& {
    return shaders[style < 0 || static_cast<size_t>(style) >= shaders.size() ? 0 : static_cast<size_t>(style)];
  };
  for (const Band& band : spans.bands) {
    const int32_t top = std::max(band.top, bounds.top), bottom = std::min(band.bottom, bounds.bottom);
    bool edgePixels = false;
    for (const Span& span : band.spans)
      edgePixels = edgePixels ||
                   (span.kind == kSpanEdge && std::max(span.left, bounds.left) < std::min(span.right, bounds.right));
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = view.Row(y);
      if (edgePixels) covers.BeginRow(y, band.spans);
      const float fy = static_cast<float>(y);
      for (const Span& span : band.spans) {
        const int32_t left = std::max(span.left, bounds.left), right = std::min(span.right, bounds.right);
        if (left >= right) continue;
        if (span.kind != kSpanEdge) {
          FillSpan(shaderOf(span.style).fill, span.kind == kSpanInside, row, y, left, right, blend);
          continue;
        }
        if constexpr (requires { covers.ShadeRun(row, y, left, right, blend); }) {
          covers.ShadeRun(row, y, left, right, blend);
          continue;
        }
        for (int32_t x = left; x < right; ++x) {
          const TestPoint tp{static_cast<float>(x), fy, blend ? row[x] : 0u, false};
          const auto cv = covers.Pixel(x, tp);
          if (cv.kind != EdgeCover::kSampled) {
            row[x] = Colour(shaders[cv.shader], cv, tp);
            continue;
          }
          uint32_t sum[4] = {0, 0, 0, 0};
          for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
              TestPoint sp = tp;
              sp.x = tp.x - 0.5f + 0.125f + 0.25f * static_cast<float>(i);
              sp.y = tp.y - 0.5f + 0.125f + 0.25f * static_cast<float>(j);
              const EdgeCover sc = covers.Sample(sp);
              const argb_color c = Colour(shaders[sc.shader], sc, sp);
              if ((c >> 24) == 0) continue;
              for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFF;
            }
          }
          argb_color out = 0;
          for (int k = 0; k < 4; ++k) out |= (sum[k] / 16) << (8 * k);
          row[x] = out;
        }
      }
    }
  }
}

// The covers a fill notes for a later one, in the order handed out; dropped whole (and no
// more noted) once they would grow too large.
class CoverRecord {
 public:
  explicit CoverRecord(std::vector<EdgeCover>* covers) : covers_(covers) {}

  // A layer whose covers would take more than this keeps none.
  static constexpr size_t kMaxKept = size_t{1} << 18;

  bool Keeping() const { return covers_ != nullptr; }
  // The record was dropped: it would have grown too large.
  bool Overflowed() const { return overflowed_; }

  void Note(const EdgeCover& cv) {
    if (!covers_) return;
    if (covers_->size() >= kMaxKept) {
      covers_->clear();
      covers_->shrink_to_fit();
      covers_ = nullptr;
      overflowed_ = true;
      return;
    }
    covers_->push_back(cv);
  }

 private:
  std::vector<EdgeCover>* covers_;
  bool overflowed_ = false;
};

// Covers from the nearest-edge search, noted in `record` (when given) in the order handed out.
class SearchCovers {
 public:
  SearchCovers(const layer_base& layer, const std::vector<EdgeGeom>& geom, const std::vector<int32_t>& byTop,
               float reach, double magnitude, const std::vector<Shader>& shaders, bool supersample,
               std::vector<EdgeCover>* record)
      : geom_(geom),
        shaders_(shaders),
        supersample_(supersample),
        record_(record),
        search_(layer, geom, byTop, reach, magnitude) {}

  void BeginRow(int32_t y, const std::vector<Span>&) { search_.BeginRow(y); }

  EdgeCover Pixel(int32_t x, const TestPoint& tp) {
    EdgeCover cv = Of(search_.Nearest(x), tp, kPixelReach);
    if (supersample_ && cv.kind == EdgeCover::kRamp) cv.kind = EdgeCover::kSampled;
    record_.Note(cv);
    return cv;
  }

  EdgeCover Sample(const TestPoint& sp) {
    const EdgeCover cv = Of(search_.NearestSample(sp.x, sp.y), sp, kSampleReach);
    record_.Note(cv);
    return cv;
  }

  // The record was dropped: it would have grown too large.
  bool Overflowed() const { return record_.Overflowed(); }

 private:
  // The cover of a point from its nearest edge (style 0's fill outside when there is none).
  EdgeCover Of(const Found& f, const TestPoint& p, float reach) const {
    if (f.index < 0) return MakeCover(shaders_[0], 0, false, DBL_MAX, reach);
    const EdgeGeom& g = geom_[static_cast<size_t>(f.index)];
    const uint32_t s = static_cast<uint32_t>(g.style);
    return MakeCover(shaders_[s], s, Covers(g, p.x, p.y, f.closest), f.distance2, reach);
  }

  const std::vector<EdgeGeom>& geom_;
  const std::vector<Shader>& shaders_;
  const bool supersample_;
  CoverRecord record_;
  RowSearch search_;
};

// The terms of the held-t measure (SweptCovers::MeasureRun) of one edge, set up once for
// all of its runs.
struct HeldFours {
  __m256d x0, dx, y0, dy, k;
  __m128i e;
};

__attribute__((target("avx2"))) inline HeldFours MakeHeldFours(const EdgeGeom& g, int32_t e) {
  return HeldFours{_mm256_set1_pd(g.x0), _mm256_set1_pd(g.dx), _mm256_set1_pd(g.y0), _mm256_set1_pd(g.dy),
                   _mm256_set1_pd(g.k),  _mm_set1_epi32(e)};
}

// The held-t measure four pixels at a time with AVX2 over the n pixels from a on along row
// fy (pyDy = (fy - y0) dy): lane by lane the same operations as its two-pixel form (no fused
// multiply-add). The last one to three pixels go as a four that leaves the lanes past the
// run as they were.
__attribute__((target("avx2"))) inline void MeasureHeldFours(const HeldFours& h, double pyDy, float fy, int32_t a,
                                                              int32_t n, double* __restrict best,
                                                              int32_t* __restrict index) {
  const __m256d vpyDy = _mm256_set1_pd(pyDy);
  const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
  const __m128 vfy = _mm_set1_ps(fy);
  const __m128i four = _mm_set1_epi32(4);
  const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
  __m128i xs = _mm_add_epi32(_mm_set1_epi32(a), _mm_setr_epi32(0, 1, 2, 3));
  const auto distances = [&](__m128i at) __attribute__((target("avx2"))) {
    const __m128 fx = _mm_cvtepi32_ps(at);
    const __m256d x = _mm256_cvtps_pd(fx);
    const __m256d u = _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(x, h.x0), h.dx), vpyDy), h.k);
    const __m256d t = _mm256_min_pd(one, _mm256_max_pd(zero, u));
    const __m128 rx = _mm256_cvtpd_ps(_mm256_add_pd(h.x0, _mm256_mul_pd(t, h.dx)));
    const __m128 ry = _mm256_cvtpd_ps(_mm256_add_pd(h.y0, _mm256_mul_pd(t, h.dy)));
    const __m256d dx = _mm256_cvtps_pd(_mm_sub_ps(fx, rx)), dy = _mm256_cvtps_pd(_mm_sub_ps(vfy, ry));
    return _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy));
  };
  const auto taken = [&](__m256d nearer) __attribute__((target("avx2"))) {
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(nearer), low));
  };
  int32_t j = 0;
  for (; j + 3 < n; j += 4, xs = _mm_add_epi32(xs, four)) {
    const __m256d d = distances(xs);
    const __m256d was = _mm256_loadu_pd(best + j);
    const __m256d nearer = _mm256_cmp_pd(d, was, _CMP_LT_OS);
    _mm256_storeu_pd(best + j, _mm256_blendv_pd(was, d, nearer));
    const __m128i had = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index + j));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(index + j), _mm_blendv_epi8(had, h.e, taken(nearer)));
  }
  if (j == n) return;
  // The lanes still in the run; the others are stored back as they were read (the arrays
  // hold three more past their last pixel). Masked stores cost many times a plain one.
  const __m128i in = _mm_cmpgt_epi32(_mm_set1_epi32(n - j), _mm_setr_epi32(0, 1, 2, 3));
  const __m256i in64 = _mm256_cvtepi32_epi64(in);
  const __m256d d = distances(xs);
  const __m256d was = _mm256_loadu_pd(best + j);
  const __m256d nearer = _mm256_and_pd(_mm256_cmp_pd(d, was, _CMP_LT_OS), _mm256_castsi256_pd(in64));
  _mm256_storeu_pd(best + j, _mm256_blendv_pd(was, d, nearer));
  const __m128i had = _mm_loadu_si128(reinterpret_cast<const __m128i*>(index + j));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(index + j), _mm_blendv_epi8(had, h.e, taken(nearer)));
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
bool wideMeasures = HasAvx2();

// Covers for fills without supersampling, from nearest edges found for many rows at a time
// before the covers are handed out in the fill's order: each edge in turn is measured over
// the edge pixels of those rows that lie within the reach of it (its box grown by the reach,
// or for a long edge its capsule run on each row), each pixel keeping the first of the
// nearest edges. An answer clearly within the reach cannot be beaten by an edge left out;
// any other is looked up over all edges.
class SweptCovers {
 public:
  SweptCovers(const layer_base& layer, const std::vector<EdgeGeom>& geom, const std::vector<int32_t>& byTop,
              float reach, double magnitude, const std::vector<Shader>& shaders, const SpanList& spans,
              const RECT& bounds, std::vector<EdgeCover>* record)
      : layer_(layer),
        geom_(geom),
        byTop_(byTop),
        shaders_(shaders),
        spans_(spans),
        bounds_(bounds),
        reach_(reach),
        sure_(std::max(0.0, double{reach} - 0.05 - 16.0 * (1.0 + magnitude) * 1e-6)),
        sure2_(sure_ * sure_),
        record_(record) {
    for (const EdgeGeom& g : geom_) tallest_ = std::max(tallest_, double{g.bottom} - g.top);
  }

  void BeginRow(int32_t, const std::vector<Span>&) {
    if (at_ == pixels_) Sweep();
  }

  // The pixels come in the sweep's order: the cover is worked out as it is handed out.
  OpenCover Pixel(int32_t, const TestPoint& tp) {
    const size_t i = at_++;
    const OpenCover cv = best_[i] < sure2_ ? Swept(index_[i], best_[i], double{tp.x}, double{tp.y})
                                           : Of(Exhaustive(double{tp.x}, double{tp.y}), tp.x, tp.y);
    record_.Note(cv.Packed());
    return cv;
  }
  // Not asked for: this fill does not supersample.
  EdgeCover Sample(const TestPoint&) { return EdgeCover{0, EdgeCover::kFill, 0, 0.0f}; }

  // Colours the pixels left .. right - 1 of row y, next in the sweep's order, as Pixel's
  // covers colour them one by one.
  void ShadeRun(uint32_t* row, int32_t y, int32_t left, int32_t right, bool blend) {
    const double* const best = best_.data();
    const int32_t* const index = index_.data();
    const Shader* const shaders = shaders_.data();
    const double sure2 = sure2_;
    const bool keeping = record_.Keeping();
    const float fy = static_cast<float>(y);
    size_t i = at_;
    for (int32_t x = left; x < right; ++x, ++i) {
      const TestPoint tp{static_cast<float>(x), fy, blend ? row[x] : 0u, false};
      const OpenCover cv = best[i] < sure2 ? Swept(index[i], best[i], double{tp.x}, double{tp.y})
                                           : Of(Exhaustive(double{tp.x}, double{tp.y}), tp.x, tp.y);
      if (keeping) record_.Note(cv.Packed());
      row[x] = Colour(shaders[cv.shader], cv, tp);
    }
    at_ = i;
  }

  bool Overflowed() const { return record_.Overflowed(); }

 private:
  struct Run {
    int32_t left, right;  // [left, right) of the row
    size_t at;            // its first pixel in the sweep's arrays
  };
  struct Row {
    int32_t y;
    size_t first, last;   // its runs
    int32_t left, right;  // the least left and the greatest right of its runs
    bool ordered;         // its runs from left to right
  };

  // A sweep takes rows until about this many pixels are held.
  static constexpr size_t kSweepPixels = size_t{1} << 15;

  // The next rows, in the order the fill visits them (bands, rows, edge spans clipped to
  // the bounds, as ShadeSpans does), up to the first row not below the last one taken.
  void Gather() {
    rows_.clear();
    runs_.clear();
    size_t pixels = 0;
    for (; band_ < spans_.bands.size(); ++band_, row_ = INT32_MIN) {
      const Band& band = spans_.bands[band_];
      const int32_t top = std::max(band.top, bounds_.top), bottom = std::min(band.bottom, bounds_.bottom);
      bool edgePixels = false;
      for (const Span& span : band.spans)
        edgePixels = edgePixels || (span.kind == kSpanEdge &&
                                    std::max(span.left, bounds_.left) < std::min(span.right, bounds_.right));
      if (!edgePixels) continue;
      for (int32_t y = std::max(top, row_); y < bottom; ++y) {
        if ((!rows_.empty() && (y <= rows_.back().y || pixels >= kSweepPixels))) {
          row_ = y;
          return;
        }
        Row row{y, runs_.size(), runs_.size(), INT32_MAX, INT32_MIN, true};
        for (const Span& span : band.spans) {
          if (span.kind != kSpanEdge) continue;
          const int32_t l = std::max(span.left, bounds_.left), r = std::min(span.right, bounds_.right);
          if (l >= r) continue;
          row.ordered = row.ordered && l >= row.right;
          row.left = std::min(row.left, l);
          row.right = std::max(row.right, r);
          runs_.push_back(Run{l, r, pixels});
          pixels += static_cast<size_t>(r - l);
        }
        row.last = runs_.size();
        rows_.push_back(row);
      }
    }
  }

  void Sweep() {
    Gather();
    pixels_ = 0;
    at_ = 0;
    if (rows_.empty()) return;
    const size_t pixels = runs_.back().at + static_cast<size_t>(runs_.back().right - runs_.back().left);
    // Three more past the last pixel: the four-pixel measure's last four may reach them.
    best_.assign(pixels + 3, DBL_MAX);
    index_.assign(pixels + 3, -1);
    // The edges whose boxes grown by the reach meet the rows, by index: among equal
    // distances the first edge measured stays.
    const double top = rows_.front().y, bottom = rows_.back().y, reach = double{reach_} + 0.01;
    const auto first = std::lower_bound(byTop_.begin(), byTop_.end(), top - reach - tallest_, [&](int32_t e, double v) {
      return geom_[static_cast<size_t>(e)].top < v;
    });
    edges_.clear();
    for (auto it = first; it != byTop_.end() && geom_[static_cast<size_t>(*it)].top - reach <= bottom; ++it)
      if (geom_[static_cast<size_t>(*it)].bottom + reach >= top) edges_.push_back(*it);
    std::sort(edges_.begin(), edges_.end());
    if (wideMeasures) {
      for (size_t k = 0; k < edges_.size();) {
        if (k + 8 <= edges_.size() && Together<8>(&edges_[k])) {
          SweepTogetherWide<8>(&edges_[k]);
          k += 8;
        } else if (k + 4 <= edges_.size() && Together<4>(&edges_[k])) {
          SweepTogetherWide<4>(&edges_[k]);
          k += 4;
        } else {
          SweepEdgeWide(edges_[k++]);
        }
      }
    } else {
      for (const int32_t e : edges_) SweepEdge<false>(e);
    }
    pixels_ = pixels;
  }

  // SweepEdge with the four-pixel measures, built for AVX2 with every call in it inlined.
  __attribute__((target("avx2"), flatten)) void SweepEdgeWide(int32_t e) { SweepEdge<true>(e); }

  // N edges, next in index order, that take the held-t measure and lie within the reach of
  // one another (the short edges of a curve): measured together over their boxes' union.
  template <int N>
  bool Together(const int32_t* e) const {
    float left = FLT_MAX, top = FLT_MAX, right = -FLT_MAX, bottom = -FLT_MAX;
    for (int l = 0; l < N; ++l) {
      const EdgeGeom& g = geom_[static_cast<size_t>(e[l])];
      if (g.degenerate || !g.endsExact || g.long_) return false;
      left = std::min(left, g.left), top = std::min(top, g.top);
      right = std::max(right, g.right), bottom = std::max(bottom, g.bottom);
    }
    return right - left <= reach_ && bottom - top <= reach_;
  }

  // The held-t measure of N edges at once (fours of lanes, an edge a lane), pixel by pixel
  // over the union of their boxes grown by the reach: lane by lane the operations of
  // MeasureHeldFours, the lanes then taken in index order as if the edges came one after
  // another. An edge measured beyond its reach changes no answer: a nearest edge within the
  // reach is measured either way.
  template <int N>
  __attribute__((target("avx2"), flatten)) void SweepTogetherWide(const int32_t* e) {
    constexpr int kFours = N / 4;
    EdgeGeom box = geom_[static_cast<size_t>(e[0])];
    alignas(32) double x0[N], y0[N], dx[N], dy[N], k[N];
    for (int l = 0; l < N; ++l) {
      const EdgeGeom& g = geom_[static_cast<size_t>(e[l])];
      x0[l] = g.x0, y0[l] = g.y0, dx[l] = g.dx, dy[l] = g.dy, k[l] = g.k;
      box.left = std::min(box.left, g.left), box.top = std::min(box.top, g.top);
      box.right = std::max(box.right, g.right), box.bottom = std::max(box.bottom, g.bottom);
    }
    __m256d vx0[kFours], vy0[kFours], vdx[kFours], vdy[kFours], vk[kFours];
    for (int f = 0; f < kFours; ++f) {
      vx0[f] = _mm256_load_pd(x0 + 4 * f), vy0[f] = _mm256_load_pd(y0 + 4 * f), vdx[f] = _mm256_load_pd(dx + 4 * f);
      vdy[f] = _mm256_load_pd(dy + 4 * f), vk[f] = _mm256_load_pd(k + 4 * f);
    }
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    ForEachStretch(box, [&](float fy, int32_t a, int32_t b, size_t at) __attribute__((target("avx2"))) {
      double* __restrict const best = best_.data() + at;
      int32_t* __restrict const index = index_.data() + at;
      __m256d pyDy[kFours];
      for (int f = 0; f < kFours; ++f) pyDy[f] = _mm256_mul_pd(_mm256_sub_pd(_mm256_set1_pd(double{fy}), vy0[f]), vdy[f]);
      const __m128 vfy = _mm_set1_ps(fy);
      for (int32_t j = 0; j <= b - a; ++j) {
        const float fx = static_cast<float>(a + j);
        const __m256d x = _mm256_set1_pd(double{fx});
        alignas(32) double d[N];
        for (int f = 0; f < kFours; ++f) {
          const __m256d u =
              _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(x, vx0[f]), vdx[f]), pyDy[f]), vk[f]);
          const __m256d t = _mm256_min_pd(one, _mm256_max_pd(zero, u));
          const __m128 rx = _mm256_cvtpd_ps(_mm256_add_pd(vx0[f], _mm256_mul_pd(t, vdx[f])));
          const __m128 ry = _mm256_cvtpd_ps(_mm256_add_pd(vy0[f], _mm256_mul_pd(t, vdy[f])));
          const __m256d ex = _mm256_cvtps_pd(_mm_sub_ps(_mm_set1_ps(fx), rx)), ey = _mm256_cvtps_pd(_mm_sub_ps(vfy, ry));
          _mm256_store_pd(d + 4 * f, _mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey)));
        }
        double c = best[j];
        int32_t i = index[j];
        for (int l = 0; l < N; ++l)
          if (d[l] < c) c = d[l], i = e[l];
        best[j] = c;
        index[j] = i;
      }
    });
  }

  // Measures edge e over the pixels of the rows within its reach.
  template <bool Wide>
  void SweepEdge(int32_t e) {
    const EdgeGeom& g = geom_[static_cast<size_t>(e)];
    if constexpr (Wide) {
      if (!g.degenerate && g.endsExact) {
        const HeldFours fours = MakeHeldFours(g, e);
        ForEachStretch(g, [&](float fy, int32_t a, int32_t b, size_t at) {
          MeasureHeldFours(fours, (double{fy} - g.y0) * g.dy, fy, a, b - a + 1, best_.data() + at,
                           index_.data() + at);
        });
        return;
      }
    }
    ForEachStretch(g, [&](float fy, int32_t a, int32_t b, size_t at) { MeasureRun(g, e, fy, a, b, at); });
  }

  // Hands measure(fy, a, b, at) each stretch a .. b of a run within the reach of edge g, row
  // by row, pixel a held at at.
  template <class Measure>
  void ForEachStretch(const EdgeGeom& g, Measure&& measure) {
    const double reach = double{reach_} + 0.01;
    const auto from = std::lower_bound(rows_.begin(), rows_.end(), double{g.top} - reach,
                                       [](const Row& r, double v) { return r.y < v; });
    const double boxLeft = double{g.left} - reach, boxRight = double{g.right} + reach;
    for (auto row = from; row != rows_.end() && row->y <= double{g.bottom} + reach; ++row) {
      const float fy = static_cast<float>(row->y);
      double lo = boxLeft, hi = boxRight;
      if (g.long_ && !CapsuleRun(g, fy, reach_, lo, hi)) continue;
      if (hi < row->left || lo >= row->right) continue;
      for (size_t k = row->first; k < row->last; ++k) {
        const Run& run = runs_[k];
        if (hi < run.left) {
          if (row->ordered) break;  // and so are the runs after it
          continue;
        }
        if (lo >= run.right) continue;
        int32_t a = run.left, b = run.right - 1;
        if (lo > a) {
          a = static_cast<int32_t>(lo);
          if (a < lo) ++a;
        }
        if (hi < b) {
          b = static_cast<int32_t>(hi);
          if (b > hi) --b;
        }
        if (a <= b) measure(fy, a, b, run.at + static_cast<size_t>(a - run.left));
      }
    }
  }

  // Distance2F(x, y, ClosestAt(g, x, y)) for x = a .. b along row y; pixel a is held at
  // at, the others after it. The terms are read into locals first: the stores to best
  // could otherwise alias them and have them read again for every pixel.
  void MeasureRun(const EdgeGeom& g, int32_t e, float fy, int32_t a, int32_t b, size_t at) {
    double* __restrict const best = best_.data() + at;
    int32_t* __restrict const index = index_.data() + at;
    const int32_t n = b - a + 1;
    if (g.degenerate) {
      const float fx0 = g.fx0;
      const double dy = static_cast<float>(fy - g.fy0);
      for (int32_t j = 0; j < n; ++j) {
        const double dx = static_cast<float>(static_cast<float>(a + j) - fx0);
        const double d = dx * dx + dy * dy;
        if (d < best[j]) best[j] = d, index[j] = e;
      }
      return;
    }
    const double x0 = g.x0, y0 = g.y0, gdx = g.dx, gdy = g.dy, k = g.k;
    const double pyDy = (double{fy} - y0) * gdy;
    if (g.endsExact) {
      // The closest point from t held to [0, 1]: at 0 it is the start, at 1 the end, so
      // the same as the three cases below in one expression. Two pixels at a time, lane by
      // lane the same operations as the one-pixel form after it (maxpd(0, u) is u < 0 ? 0 :
      // u and minpd(1, h) is 1 < h ? 1 : h, not-a-number included).
      int32_t j = 0;
      const __m128d vx0 = _mm_set1_pd(x0), vdx = _mm_set1_pd(gdx), vy0 = _mm_set1_pd(y0), vdy = _mm_set1_pd(gdy);
      const __m128d vk = _mm_set1_pd(k), vpyDy = _mm_set1_pd(pyDy), zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
      const __m128 vfy = _mm_set1_ps(fy);
      const __m128i ve = _mm_set1_epi32(e), two = _mm_setr_epi32(2, 2, 0, 0);
      __m128i xs = _mm_setr_epi32(a + j, a + j + 1, 0, 0);
      for (; j + 1 < n; j += 2, xs = _mm_add_epi32(xs, two)) {
        const __m128 fx = _mm_cvtepi32_ps(xs);
        const __m128d x = _mm_cvtps_pd(fx);
        const __m128d u = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(x, vx0), vdx), vpyDy), vk);
        const __m128d t = _mm_min_pd(one, _mm_max_pd(zero, u));
        const __m128 rx = _mm_cvtpd_ps(_mm_add_pd(vx0, _mm_mul_pd(t, vdx)));
        const __m128 ry = _mm_cvtpd_ps(_mm_add_pd(vy0, _mm_mul_pd(t, vdy)));
        const __m128d dx = _mm_cvtps_pd(_mm_sub_ps(fx, rx)), dy = _mm_cvtps_pd(_mm_sub_ps(vfy, ry));
        const __m128d d = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
        const __m128d was = _mm_loadu_pd(best + j);
        const __m128d nearer = _mm_cmplt_pd(d, was);
        _mm_storeu_pd(best + j, _mm_or_pd(_mm_and_pd(nearer, d), _mm_andnot_pd(nearer, was)));
        const __m128i take = _mm_shuffle_epi32(_mm_castpd_si128(nearer), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128i had = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(index + j));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(index + j),
                         _mm_or_si128(_mm_and_si128(take, ve), _mm_andnot_si128(take, had)));
      }
      for (; j < n; ++j) {
        const float fx = static_cast<float>(a + j);
        const double u = ((double{fx} - x0) * gdx + pyDy) * k;
        const double held = u < 0.0 ? 0.0 : u;
        const double t = 1.0 < held ? 1.0 : held;
        const double dx = static_cast<float>(fx - static_cast<float>(x0 + t * gdx));
        const double dy = static_cast<float>(fy - static_cast<float>(y0 + t * gdy));
        const double d = dx * dx + dy * dy;
        if (d < best[j]) best[j] = d, index[j] = e;
      }
      return;
    }
    const float fx0 = g.fx0, fy0 = g.fy0, fx1 = g.fx1, fy1 = g.fy1;
    for (int32_t j = 0; j < n; ++j) {
      const float fx = static_cast<float>(a + j);
      const double t = ((double{fx} - x0) * gdx + pyDy) * k;
      const float rx = t < 0 ? fx0 : t > 1 ? fx1 : static_cast<float>(x0 + t * gdx);
      const float ry = t < 0 ? fy0 : t > 1 ? fy1 : static_cast<float>(y0 + t * gdy);
      const double dx = static_cast<float>(fx - rx), dy = static_cast<float>(fy - ry);
      const double d = dx * dx + dy * dy;
      if (d < best[j]) best[j] = d, index[j] = e;
    }
  }

  Found Exhaustive(double x, double y) { return ExhaustiveSearch(table_, layer_, x, y); }

  // The cover of pixel (x, y) from its nearest edge e at squared distance d2, as Of gives it;
  // the side is worked out only where the colour reads it or the covers are kept.
  OpenCover Swept(int32_t e, double d2, double x, double y) const {
    const EdgeGeom& g = geom_[static_cast<size_t>(e)];
    const uint32_t shader = static_cast<uint32_t>(g.style);
    const Shader& s = shaders_[shader];
    OpenCover cv{shader, EdgeCover::kFill, 0u, 0.0f};
    bool sided = s.fillSided;
    if (!(d2 > s.outer2)) {
      if (d2 < s.inner2) {
        cv.kind = EdgeCover::kEdge;
        sided = s.edgeSided;
      } else {
        cv.kind = EdgeCover::kRamp;
        cv.q = static_cast<float>((d2 - s.inner2) / (s.outer2 - s.inner2));
        sided = s.fillSided || s.edgeSided;
      }
    }
    if (!sided && !record_.Keeping()) return cv;
    // The cover reads only t and v of the closest point.
    ClosestPointResult r;
    if (!g.degenerate) {
      const double px = x - g.x0, py = y - g.y0;
      r.t = static_cast<float>((px * g.dx + py * g.dy) * g.k);
      r.v = static_cast<float>((g.dx * py - g.dy * px) * g.k);
    }
    cv.inside = Covers(g, static_cast<float>(x), static_cast<float>(y), r) ? 1u : 0u;
    return cv;
  }

  // The cover of a pixel from its nearest edge (style 0's fill outside when there is none).
  OpenCover Of(const Found& f, float x, float y) const {
    EdgeCover cv = MakeCover(shaders_[0], 0, false, DBL_MAX, kPixelReach);
    if (f.index >= 0) {
      const EdgeGeom& g = geom_[static_cast<size_t>(f.index)];
      const uint32_t s = static_cast<uint32_t>(g.style);
      cv = MakeCover(shaders_[s], s, Covers(g, x, y, f.closest), f.distance2, kPixelReach);
    }
    return OpenCover{cv.shader, cv.kind, cv.inside, cv.q};
  }

  const layer_base& layer_;
  const std::vector<EdgeGeom>& geom_;
  const std::vector<int32_t>& byTop_;
  const std::vector<Shader>& shaders_;
  const SpanList& spans_;
  const RECT bounds_;
  const float reach_;
  const double sure_;  // answers nearer than this cannot be beaten by an edge left out
  const double sure2_;
  CoverRecord record_;
  double tallest_ = 0;  // the largest height of an edge's box
  size_t band_ = 0;     // where the next sweep starts: its band and row
  int32_t row_ = INT32_MIN;
  std::vector<Row> rows_;
  std::vector<Run> runs_;
  std::vector<int32_t> edges_;
  std::vector<double> best_;
  std::vector<int32_t> index_;
  size_t pixels_ = 0;  // of the last sweep
  size_t at_ = 0;      // the next pixel handed out
  std::unique_ptr<EdgeTable> table_;
};

// Covers kept from an earlier fill, handed out again in the same order.
class KeptCovers {
 public:
  explicit KeptCovers(const std::vector<EdgeCover>& covers) : at_(covers.data()) {}
  void BeginRow(int32_t, const std::vector<Span>&) {}
  EdgeCover Pixel(int32_t, const TestPoint&) { return *at_++; }
  EdgeCover Sample(const TestPoint&) { return *at_++; }

 private:
  const EdgeCover* at_;
};

// The pixels of the edge spans inside bounds.
size_t EdgePixels(const SpanList& spans, const RECT& bounds) {
  size_t n = 0;
  for (const Band& band : spans.bands) {
    const int64_t rows = std::max(0, std::min(band.bottom, bounds.bottom) - std::max(band.top, bounds.top));
    for (const Span& span : band.spans)
      if (span.kind == kSpanEdge)
        n += static_cast<size_t>(rows * std::max(0, std::min(span.right, bounds.right) - std::max(span.left, bounds.left)));
  }
  return n;
}

std::vector<Shader> ShadersOf(const std::vector<figure_attributes_function>& styles) {
  std::vector<Shader> shaders;
  shaders.reserve(styles.size());
  const auto sided = [](const colour_op& op) {
    return op.kind == colour_op::call || op.kind == colour_op::constant_on_side || op.kind == colour_op::over_on_side;
  };
  for (const figure_attributes_function& f : styles) {
    const float h = f.width * 0.5f + kPixelReach;
    const float inner = h - kPixelReach;
    const colour_op edge = colour_op::Of(f.edge), fill = colour_op::Of(f.fill);
    shaders.push_back({edge, fill, f.width, double{h} * h, double{inner} * inner, sided(edge), sided(fill)});
  }
  return shaders;
}

}  // namespace

bool UseWideMeasures(bool on) {
  const bool had = wideMeasures;
  wideMeasures = on && HasAvx2();
  return had;
}

struct layer_base::KeptCoverage {
  RECT bounds{};
  bool supersample = false;
  enum State { kSeen, kKept, kTooLarge } state = kSeen;
  std::vector<EdgeCover> covers;  // when kept
};

bool layer_base::FillSpans(const Geometry& geo, const BitsView& view, const SpanList& spans, bool blend,
                           bool supersample, std::vector<EdgeCover>* record) const {
  const RECT bounds = view.GetBounds();
  if (IsRectEmpty(bounds)) return false;
  if (!geo.finite) {
    // Edges beyond the float range: the table search copes with them pixel by pixel.
    EdgeTable table(*this);
    for (const Band& band : spans.bands) {
      const int32_t top = std::max(band.top, bounds.top), bottom = std::min(band.bottom, bounds.bottom);
      for (int32_t y = top; y < bottom; ++y) {
        uint32_t* row = view.Row(y);
        for (const Span& span : band.spans) {
          const int32_t left = std::max(span.left, bounds.left), right = std::min(span.right, bounds.right);
          for (int32_t x = left; x < right; ++x) {
            const TestPoint tp{static_cast<float>(x), static_cast<float>(y), blend ? row[x] : 0u,
                               span.kind == kSpanInside};
            if (span.kind != kSpanEdge) row[x] = Style(span.style).fill(tp);
            else row[x] = supersample ? ShadePixelSupersampled(table, tp, y) : ShadePixel(table, tp, y);
          }
        }
      }
    }
    return false;
  }
  // Mend: edge pixels take the exact nearest edge (the first of equally near ones), not the
  // table's walk. The walk's pair value, half the distance between the edges' end
  // projections, overstates how close two crossing edges come, so it stops at the first
  // edge: a pixel lying on the second one near the crossing gets distance 1 instead of 0 and
  // a hairline X is drawn with a gap. It is measured for many pixels at once: the walk
  // pixel by pixel draws a first render 1.5 to 8 times slower.
  const std::vector<Shader> shaders = ShadersOf(styles);
  if (record) record->reserve(std::min(EdgePixels(spans, bounds), CoverRecord::kMaxKept));
  const double magnitude = std::max({geo.magnitude, std::fabs(static_cast<double>(bounds.left)),
                                     std::fabs(static_cast<double>(bounds.right)),
                                     std::fabs(static_cast<double>(bounds.top)),
                                     std::fabs(static_cast<double>(bounds.bottom))});
  if (!supersample) {
    SweptCovers covers(*this, geo.geom, geo.byTop, geo.reach, magnitude, shaders, spans, bounds, record);
    ShadeSpans(shaders, view, spans, bounds, blend, covers);
    return record && !covers.Overflowed();
  }
  SearchCovers covers(*this, geo.geom, geo.byTop, geo.reach, magnitude, shaders, supersample, record);
  ShadeSpans(shaders, view, spans, bounds, blend, covers);
  return record && !covers.Overflowed();
}

void layer_base::Render(const BitsView& view, RECT clip, bool blend, bool supersample) const {
  std::shared_ptr<const Geometry> geo = KeptGeometry();
  std::shared_ptr<const RenderCache> kept = cache_.load();
  if (!kept || kept->geometry != geo || !kept->spans || !SameRect(kept->clip, clip)) {
    auto next = std::make_shared<RenderCache>();
    next->geometry = geo;
    next->clip = clip;
    next->spans = std::make_shared<const SpanList>(KeptSpans(*this, *geo, clip));
    cache_.store(next);
    kept = std::move(next);
  }
  if (kept->spans->bands.empty()) return;
  const RECT bounds = view.GetBounds();
  const KeptCoverage* c = kept->coverage.get();
  const bool again = c && c->supersample == supersample && SameRect(c->bounds, bounds) && !IsRectEmpty(bounds);
  if (again && c->state == KeptCoverage::kKept) {
    // The same spans over the same pixels: only the colours are worked out again.
    KeptCovers covers(c->covers);
    ShadeSpans(ShadersOf(styles), view, *kept->spans, bounds, blend, covers);
    return;
  }
  // The covers are noted when the layer is drawn a second time over the same pixels: a
  // layer drawn once keeps nothing.
  auto coverage = std::make_shared<KeptCoverage>();
  coverage->bounds = bounds;
  coverage->supersample = supersample;
  if (again && c->state == KeptCoverage::kSeen) {
    coverage->state = FillSpans(*geo, view, *kept->spans, blend, supersample, &coverage->covers)
                          ? KeptCoverage::kKept
                          : KeptCoverage::kTooLarge;
  } else {
    FillSpans(*geo, view, *kept->spans, blend, supersample, nullptr);
    if (again) return;  // too large to keep, as found before
  }
  auto next = std::make_shared<RenderCache>(*kept);
  next->coverage = std::move(coverage);
  cache_.store(next);
}

namespace {

// One layer's span kinds along a row of the composed area.
struct LayerRow {
  std::vector<int32_t> kind, style;
};

void SpansOfRow(const SpanList& spans, int32_t y, const RECT& area, LayerRow& out) {
  const size_t width = static_cast<size_t>(area.right - area.left);
  out.kind.assign(width, kSpanOutside);
  out.style.assign(width, 0);
  for (const Band& band : spans.bands) {
    if (y < band.top || y >= band.bottom) continue;
    for (const Span& span : band.spans) {
      const int32_t left = std::max(span.left, area.left), right = std::min(span.right, area.right);
      for (int32_t x = left; x < right; ++x) {
        out.kind[static_cast<size_t>(x - area.left)] = span.kind;
        out.style[static_cast<size_t>(x - area.left)] = span.style;
      }
    }
    break;
  }
}

// Several layers with supersampling: a pixel where any layer blends an edge is made of 16
// sub-samples, each passed through every layer from the pixel's starting colour.
void ComposeSupersampled(const std::vector<layer_base>& layers, const BitsView& view, const RECT& area,
                         bool blend) {
  std::vector<SpanList> spans;
  std::vector<std::unique_ptr<EdgeTable>> tables;
  spans.reserve(layers.size());
  tables.reserve(layers.size());
  for (const layer_base& layer : layers) {
    spans.push_back(RasterizeSegments(layer, area));
    tables.push_back(std::make_unique<EdgeTable>(layer));
  }
  std::vector<LayerRow> rows(layers.size());
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (size_t k = 0; k < layers.size(); ++k) SpansOfRow(spans[k], y, area, rows[k]);
    uint32_t* row = view.Row(y);
    for (int32_t x = area.left; x < area.right; ++x) {
      const size_t at = static_cast<size_t>(x - area.left);
      const argb_color start = blend ? row[x] : 0u;
      argb_color c = start;
      bool sampled = false;
      for (size_t k = 0; k < layers.size() && !sampled; ++k) {
        TestPoint tp{static_cast<float>(x), static_cast<float>(y), c, rows[k].kind[at] == kSpanInside};
        if (rows[k].kind[at] != kSpanEdge) {
          c = layers[k].Style(rows[k].style[at]).fill(tp);
          continue;
        }
        const Nearest n = Locate(*tables[k], tp, y);
        const float h = n.style->width * 0.5f + kPixelReach;
        const float inner = h - kPixelReach;
        const double d2 = n.r.distance2;
        if (d2 > double{h} * h || d2 < double{inner} * inner) c = ShadeAtDistance(*n.style, n.p, d2, kPixelReach);
        else sampled = true;
      }
      if (!sampled) {
        row[x] = c;
        continue;
      }
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          TestPoint sp{static_cast<float>(x) - 0.5f + 0.125f + 0.25f * static_cast<float>(i),
                       static_cast<float>(y) - 0.5f + 0.125f + 0.25f * static_cast<float>(j), start, false};
          for (size_t k = 0; k < layers.size(); ++k) sp.colour = ShadeSample(*tables[k], sp, y);
          const argb_color s = sp.colour;
          if ((s >> 24) == 0) continue;
          for (int q = 0; q < 4; ++q) sum[q] += (s >> (8 * q)) & 0xFF;
        }
      }
      argb_color out = 0;
      for (int q = 0; q < 4; ++q) out |= (sum[q] / 16) << (8 * q);
      row[x] = out;
    }
  }
}

}  // namespace

void DrawLayers(const std::vector<layer_base>& layers, const BitsView& view, RECT clip, bool blend,
                bool supersample) {
  if (layers.size() == 1) {
    layers.front().Render(view, clip, blend, supersample);
    return;
  }
  const RECT area = IntersectRect(NormalizeRect(clip), view.GetBounds());
  if (IsRectEmpty(area)) return;
  if (layers.empty()) {
    if (!blend) view.FillRect(area, 0);
    return;
  }
  if (!supersample) {
    // Without supersampling, drawing the layers one after another with the stored pixel as
    // the next layer's destination is the per-pixel composition: every layer covers the
    // same area.
    bool first = true;
    for (const layer_base& layer : layers) {
      layer.Render(view, area, first ? blend : true, false);
      first = false;
    }
    return;
  }
  ComposeSupersampled(layers, view, area, blend);
}

}  // namespace nbui::draw
