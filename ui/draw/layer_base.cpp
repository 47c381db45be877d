#include "ui/draw/layer_base.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>

#include "ui/draw/EdgeTable.h"

namespace OffDrawGraphics {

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
layer_base layer_base::FromRgbOutlinedWhite(float w, GraphicsUnits::rgb_color line) {
  return layer_base(figure_attributes_function::Outlined(w, line, 0xFFFFFF, surround::inside));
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

// Hands tile the stroke bounds of the edge, in pieces of at most 8 units when it is longer
// than about one.
template <class Tile>
void ForEachStrokeTile(const Edge& e, float width, RECT clip, Tile&& tile) {
  const double dx = double{e.x1} - e.x0, dy = double{e.y1} - e.y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < 0.9999) {
    tile(StrokeBounds(e, clip, width));
    return;
  }
  const double step = std::min(length, 8.0);
  const double count = std::max(1.0, std::min(std::ceil(length / step), double{0x3FFFFFFF}));
  const double ux = dx / length, uy = dy / length;
  PointD from{e.x0, e.y0};
  for (int64_t k = 1; k <= static_cast<int64_t>(count); ++k) {
    const double along = static_cast<double>(k) * step;
    const PointD to = along >= length ? PointD{e.x1, e.y1} : PointD{e.x0 + ux * along, e.y0 + uy * along};
    tile(StrokeBounds(MakeEdge(from, to, true), clip, width));
    from = to;
  }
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
  int32_t style;                   // layer_base::EdgeStyle of the edge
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
  const bool atStart = r.t <= 0.5f;
  const EndCut& c = atStart ? g.start : g.end;
  if (c.straight) return c.claims && r.v >= 0;
  const double s = ((px - c.ox) * c.wy - (py - c.oy) * c.wx) * c.q;
  const double n = ((py - c.oy) * g.dx - (px - c.ox) * g.dy) * c.q;
  const bool in = atStart ? (s >= 0 && n >= 0) : (s <= 0 && n >= 0);
  return c.flip ? !in : in;
}

struct Shader {
  colour_op edge;
  colour_op fill;
  float width;
};

struct Found {
  int32_t index = -1;
  ClosestPointResult closest;
  double distance2 = DBL_MAX;
};

inline ClosestPointResult Closest(const EdgeGeom& g, double t, double v) {
  ClosestPointResult r;
  if (t < 0) {
    r.x = g.fx0;
    r.y = g.fy0;
  } else if (t > 1) {
    r.x = g.fx1;
    r.y = g.fy1;
  } else {
    r.x = static_cast<float>(g.x0 + t * g.dx);
    r.y = static_cast<float>(g.y0 + t * g.dy);
  }
  r.t = static_cast<float>(t);
  r.v = static_cast<float>(v);
  return r;
}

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

// The nearest edge (the first of equals, as layer_base::NearestEdge) for the pixels of one
// row after another, top to bottom and left to right. For each edge near the row, the run
// of the row within `reach` of it is worked out once per row (where the row crosses the
// edge's capsule), with the edge's row terms; along the row only the edges whose runs hold
// the pixel are measured, the previous pixel's answer first. An answer not clearly within
// the reach is looked up over all edges.
class RowSearch {
 public:
  RowSearch(const layer_base& layer, const std::vector<EdgeGeom>& geom, const std::vector<int32_t>& byTop, float reach)
      : layer_(layer), geom_(geom), byTop_(byTop), reach_(reach), sure_(double{reach} - 0.05) {}

  void BeginRow(int32_t y, int32_t xFrom, int32_t xTo) {
    const float fy = static_cast<float>(y);
    y_ = fy;
    while (nextTop_ < byTop_.size() && geom_[static_cast<size_t>(byTop_[nextTop_])].top - reach_ <= fy)
      rowEdges_.push_back(byTop_[nextTop_++]);
    std::erase_if(rowEdges_, [&](int32_t e) { return geom_[static_cast<size_t>(e)].bottom + reach_ < fy; });
    cands_.clear();
    const double r = reach_, r2 = r * r;
    for (const int32_t e : rowEdges_) {
      const EdgeGeom& g = geom_[static_cast<size_t>(e)];
      if (g.left - reach_ > static_cast<float>(xTo) || g.right + reach_ < static_cast<float>(xFrom)) continue;
      const double py = double{fy} - g.y0;
      // The row's run within r of the edge: the end discs and the strip beside the edge.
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
        // u = x - x0: 0 <= u dx + py dy <= dx^2 + dy^2 and |dx py - dy u| <= r |d|.
        double uLo = -DBL_MAX, uHi = DBL_MAX;
        const double len2 = g.dx * g.dx + g.dy * g.dy, rl = r * std::sqrt(len2);
        const auto within = [&](double slope, double from, double to) {  // from <= slope u <= to
          if (slope == 0) {
            if (from > 0 || to < 0) uLo = DBL_MAX;
            return;
          }
          double p = from / slope, q = to / slope;
          if (p > q) std::swap(p, q);
          uLo = std::max(uLo, p);
          uHi = std::min(uHi, q);
        };
        within(g.dx, -py * g.dy, len2 - py * g.dy);
        within(-g.dy, -rl - g.dx * py, rl - g.dx * py);
        if (uLo <= uHi) {
          lo = std::min(lo, g.x0 + uLo);
          hi = std::max(hi, g.x0 + uHi);
        }
      }
      if (!(lo <= hi) || lo - 0.01 > xTo || hi + 0.01 < xFrom) continue;
      Cand c;
      c.edge = e;
      c.from = lo - 0.01;
      c.to = hi + 0.01;
      c.pydy = py * g.dy;
      c.dxpy = g.dx * py;
      cands_.push_back(c);
    }
    std::sort(cands_.begin(), cands_.end(), [](const Cand& p, const Cand& q) { return p.from < q.from; });
    next_ = 0;
    live_.clear();
    runnerUp_ = -1;  // nothing known on this row yet
    runnerX_ = xFrom;
  }

  // The pixel (x, y) of the row, x growing along the row.
  Found Nearest(int32_t xi) {
    const float fx = static_cast<float>(xi);
    const double x = fx;
    while (next_ < cands_.size() && cands_[next_].from <= x) live_.push_back(next_++);
    Found f;
    if (hint_ >= 0) {
      Measure(hint_, x, double{y_}, fx, y_, f);
      // Distances change by at most the step along the row: while the last answer stays
      // clearly nearer than the runner-up can have come, it is still the only nearest edge.
      if (std::sqrt(f.distance2) + 1e-3 < runnerUp_ - (x - runnerX_)) return f;
    }
    double second = DBL_MAX;
    for (size_t k = 0; k < live_.size();) {
      const Cand& c = cands_[live_[k]];
      if (c.to < x) {
        live_[k] = live_.back();
        live_.pop_back();
        continue;
      }
      ++k;
      if (c.edge == hint_) continue;
      const EdgeGeom& g = geom_[static_cast<size_t>(c.edge)];
      ClosestPointResult r;
      if (g.degenerate) {
        r = {g.fx0, g.fy0, 0, 0};
      } else {
        const double px = x - g.x0;
        r = Closest(g, (px * g.dx + c.pydy) * g.k, (c.dxpy - g.dy * px) * g.k);
      }
      const double d = Distance2F(fx, y_, r);
      if (Better(d, c.edge, f)) {
        second = std::min(second, f.distance2);
        f = Found{c.edge, r, d};
      } else {
        second = std::min(second, d);
      }
    }
    if (!(f.distance2 < sure_ * sure_)) {
      f = Exhaustive(x, double{y_});
      runnerUp_ = -1;
    } else {
      // Edges not measured lie farther than the reach.
      runnerUp_ = std::min(std::sqrt(second), sure_);
      runnerX_ = x;
    }
    hint_ = f.index;
    return f;
  }

  // A sample point within half a pixel of the pixel last given to Nearest.
  Found NearestSample(float sx, float sy) {
    Found f;
    const double x = sx, y = sy;
    for (const size_t k : live_) {
      const EdgeGeom& g = geom_[static_cast<size_t>(cands_[k].edge)];
      const float gx = sx < g.left ? g.left - sx : sx > g.right ? sx - g.right : 0.0f;
      const float gy = sy < g.top ? g.top - sy : sy > g.bottom ? sy - g.bottom : 0.0f;
      if (BoxBound(gx, gy) > f.distance2) continue;
      Measure(cands_[k].edge, x, y, sx, sy, f);
    }
    const double sure = sure_ - 0.6;
    if (!(f.distance2 < sure * sure)) f = Exhaustive(x, y);
    return f;
  }

 private:
  struct Cand {
    int32_t edge;
    double from, to;  // the run of the row within reach
    double pydy, dxpy;
  };

  void Measure(int32_t e, double x, double y, float fx, float fy, Found& f) const {
    const ClosestPointResult r = ClosestAt(geom_[static_cast<size_t>(e)], x, y);
    const double d = Distance2F(fx, fy, r);
    if (Better(d, e, f)) f = Found{e, r, d};
  }

  Found Exhaustive(double x, double y) {
    if (!table_) table_ = std::make_unique<EdgeTable>(layer_);
    const NearestEdgeResult r = table_->NearestEdgeExact(PointD{x, y});
    Found f;
    if (r.index < 0) return f;
    f.index = r.index;
    f.closest = r.closest;
    f.distance2 = r.distance2;
    return f;
  }

  const layer_base& layer_;
  const std::vector<EdgeGeom>& geom_;
  const std::vector<int32_t>& byTop_;
  const float reach_;
  const double sure_;  // answers closer than this cannot be beaten by an edge left out
  float y_ = 0;
  size_t nextTop_ = 0;
  std::vector<int32_t> rowEdges_;  // edges whose boxes come within reach of the row
  std::vector<Cand> cands_;        // those whose runs meet the row's edge spans, by run start
  size_t next_ = 0;                // first candidate not yet admitted along the row
  std::vector<size_t> live_;       // admitted candidates
  int32_t hint_ = -1;
  double runnerUp_ = -1;  // lower bound on every other edge's distance at runnerX_ (x never goes back)
  double runnerX_ = 0;
  std::unique_ptr<EdgeTable> table_;
};

argb_color ShadeOp(const Shader& s, const TestPoint& p, double d2, float c) {
  const float h = s.width * 0.5f + c;
  const float inner = h - c;
  if (d2 > double{h} * h) return s.fill(p);
  if (d2 < double{inner} * inner) return s.edge(p);
  const float q = static_cast<float>((d2 - double{inner} * inner) / (double{h} * h - double{inner} * inner));
  return GraphicsUnits::BlendRgbF(q, s.fill(p), s.edge(p));
}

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
      for (int32_t x = left; x < right; ++x) {
        if (row[x] != lastIn) {
          lastIn = row[x];
          lastOut = AlphaBlendARGB(op.colour, lastIn);
        }
        row[x] = lastOut;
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

// The spans of a row of the clip under the active tiles: each pixel takes the last tile
// covering it, the rest is outside (style 0).
void RowUnderTiles(const std::vector<PaintTile>& tiles, std::vector<uint32_t>& active, const RECT& clip,
                   std::vector<Span>& row, std::vector<Span>& scratch) {
  row.clear();
  bool oneStyle = true;
  for (const uint32_t k : active) oneStyle = oneStyle && tiles[k].style == tiles[active.front()].style;
  if (oneStyle) {
    // One style: the union of the tiles.
    std::sort(active.begin(), active.end(), [&](uint32_t a, uint32_t b) { return tiles[a].left < tiles[b].left; });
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
  std::sort(active.begin(), active.end());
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
    while (next < byTop.size() && tiles[byTop[next]].top <= top) active.push_back(byTop[next++]);
    std::erase_if(active, [&](uint32_t k) { return tiles[k].bottom <= top; });
    RowUnderTiles(tiles, active, clip, row, scratch);
    if (!bands.empty() && bands.back().bottom == top && bands.back().spans == row)
      bands.back().bottom = bottom;
    else
      bands.push_back(Band{top, bottom, row});
  }
  return bands;
}

}  // namespace

SpanList RasterizeSegments(const layer_base& layer, RECT clip) {
  SpanList list;
  clip = NormalizeRect(clip);
  if (IsRectEmpty(clip)) return list;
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
      if (a < above.size() && above[a][0] < span.right && above[a][2] >= 0) {
        const Edge& e = layer.edges[static_cast<size_t>(above[a][2])];
        const double d = Distance2(centre, e.ClosestPoint(centre));
        if (std::isfinite(d)) guess = std::min(guess, std::sqrt(d) + 0.05);
      }
      const NearestEdgeResult r = table.NearestEdgeExact(centre, guess);
      here.push_back({span.left, span.right, r.index});
      span.style = r.index >= 0 ? layer.EdgeStyle(r.index) : 0;
      if (r.index >= 0 && layer.edges[static_cast<size_t>(r.index)].Coverage(centre, r.closest))
        span.kind = kSpanInside;
    }
    above.swap(here);
  }
  list.Merge();
  return list;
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
  float reach = 0;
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
  bool hasSpans = false;
  RECT clip{};
  SpanList spans;
};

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
  // Most pixels of the edge spans (a stroke's reach around edge pieces of at most 8 pixels)
  // lie this close to an edge; the rest search all edges. A larger reach measures more
  // edges per pixel, a smaller one searches all edges more often.
  g->reach = 5.0f + widest;
  g->geom.reserve(edges.size());
  for (const Edge& e : edges) {
    EdgeGeom eg;
    eg.fx0 = e.x0, eg.fy0 = e.y0, eg.fx1 = e.x1, eg.fy1 = e.y1;
    eg.x0 = e.x0, eg.y0 = e.y0;
    eg.dx = static_cast<double>(e.x1) - e.x0;
    eg.dy = static_cast<double>(e.y1) - e.y0;
    eg.degenerate = e.IsDegenerate();
    eg.k = eg.degenerate ? 0 : 1.0 / (eg.dx * eg.dx + eg.dy * eg.dy);
    eg.left = std::min(e.x0, e.x1), eg.right = std::max(e.x0, e.x1);
    eg.top = std::min(e.y0, e.y1), eg.bottom = std::max(e.y0, e.y1);
    eg.style = EdgeStyle(static_cast<int32_t>(g->geom.size()));
    eg.start = MakeEndCut(e, true);
    eg.end = MakeEndCut(e, false);
    if (!std::isfinite(e.x0) || !std::isfinite(e.y0) || !std::isfinite(e.x1) || !std::isfinite(e.y1) ||
        !std::isfinite(eg.k))
      g->finite = false;
    g->geom.push_back(eg);
  }
  g->byTop.resize(edges.size());
  std::iota(g->byTop.begin(), g->byTop.end(), 0);
  std::stable_sort(g->byTop.begin(), g->byTop.end(), [&](int32_t a, int32_t b) {
    return g->geom[static_cast<size_t>(a)].top < g->geom[static_cast<size_t>(b)].top;
  });
  auto next = std::make_shared<RenderCache>();
  next->geometry = g;
  cache_.store(next);
  return g;
}

void layer_base::FillInto(const BitsView& view, const SpanList& spans, bool blend, bool supersample) const {
  if (spans.bands.empty()) return;
  FillSpans(*KeptGeometry(), view, spans, blend, supersample);
}

void layer_base::FillSpans(const Geometry& geo, const BitsView& view, const SpanList& spans, bool blend,
                           bool supersample) const {
  const RECT bounds = view.GetBounds();
  if (IsRectEmpty(bounds)) return;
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
    return;
  }
  std::vector<Shader> shaders;
  shaders.reserve(styles.size());
  for (const figure_attributes_function& f : styles) shaders.push_back({colour_op::Of(f.edge), colour_op::Of(f.fill), f.width});
  const auto shaderOf = [&](int32_t style) -> const Shader& {
    return shaders[style < 0 || static_cast<size_t>(style) >= shaders.size() ? 0 : static_cast<size_t>(style)];
  };
  RowSearch search(*this, geo.geom, geo.byTop, geo.reach);
  for (const Band& band : spans.bands) {
    const int32_t top = std::max(band.top, bounds.top), bottom = std::min(band.bottom, bounds.bottom);
    int32_t edgeFrom = INT32_MAX, edgeTo = INT32_MIN;
    for (const Span& span : band.spans) {
      if (span.kind != kSpanEdge) continue;
      edgeFrom = std::min(edgeFrom, std::max(span.left, bounds.left));
      edgeTo = std::max(edgeTo, std::min(span.right, bounds.right));
    }
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = view.Row(y);
      if (edgeFrom < edgeTo) search.BeginRow(y, edgeFrom, edgeTo);
      const float fy = static_cast<float>(y);
      for (const Span& span : band.spans) {
        const int32_t left = std::max(span.left, bounds.left), right = std::min(span.right, bounds.right);
        if (left >= right) continue;
        if (span.kind != kSpanEdge) {
          FillSpan(shaderOf(span.style).fill, span.kind == kSpanInside, row, y, left, right, blend);
          continue;
        }
        for (int32_t x = left; x < right; ++x) {
          const Found f = search.Nearest(x);
          TestPoint tp{static_cast<float>(x), fy, blend ? row[x] : 0u, false};
          if (f.index < 0) {
            row[x] = ShadeOp(shaderOf(0), tp, DBL_MAX, kPixelReach);
            continue;
          }
          tp.inside = Covers(geo.geom[static_cast<size_t>(f.index)], tp.x, tp.y, f.closest);
          const Shader& s = shaders[static_cast<size_t>(geo.geom[static_cast<size_t>(f.index)].style)];
          if (!supersample) {
            row[x] = ShadeOp(s, tp, f.distance2, kPixelReach);
            continue;
          }
          const float h = s.width * 0.5f + kPixelReach;
          const float inner = h - kPixelReach;
          if (f.distance2 > double{h} * h || f.distance2 < double{inner} * inner) {
            row[x] = ShadeOp(s, tp, f.distance2, kPixelReach);
            continue;
          }
          uint32_t sum[4] = {0, 0, 0, 0};
          for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
              TestPoint sp = tp;
              sp.x = tp.x - 0.5f + 0.125f + 0.25f * static_cast<float>(i);
              sp.y = tp.y - 0.5f + 0.125f + 0.25f * static_cast<float>(j);
              const Found sf = search.NearestSample(sp.x, sp.y);
              argb_color c;
              if (sf.index < 0) {
                sp.inside = false;
                c = ShadeOp(shaderOf(0), sp, DBL_MAX, kSampleReach);
              } else {
                sp.inside = Covers(geo.geom[static_cast<size_t>(sf.index)], sp.x, sp.y, sf.closest);
                c = ShadeOp(shaders[static_cast<size_t>(geo.geom[static_cast<size_t>(sf.index)].style)], sp, sf.distance2, kSampleReach);
              }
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

void layer_base::Render(const BitsView& view, RECT clip, bool blend, bool supersample) const {
  std::shared_ptr<const Geometry> geo = KeptGeometry();
  std::shared_ptr<const RenderCache> kept = cache_.load();
  if (!kept || kept->geometry != geo || !kept->hasSpans || !SameRect(kept->clip, clip)) {
    auto next = std::make_shared<RenderCache>();
    next->geometry = geo;
    next->hasSpans = true;
    next->clip = clip;
    next->spans = RasterizeSegments(*this, clip);
    cache_.store(next);
    kept = std::move(next);
  }
  if (!kept->spans.bands.empty()) FillSpans(*geo, view, kept->spans, blend, supersample);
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

}  // namespace OffDrawGraphics
