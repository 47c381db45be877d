#include "ui/draw/layer_base.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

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

void PaintEdgeNeighbourhood(SpanList& list, const Edge& e, int32_t style, float width, RECT clip) {
  const double dx = double{e.x1} - e.x0, dy = double{e.y1} - e.y0;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < 0.9999) {
    list.PaintRect(StrokeBounds(e, clip, width), style, kSpanEdge);
    return;
  }
  const double step = std::min(length, 8.0);
  const double count = std::max(1.0, std::min(std::ceil(length / step), double{0x3FFFFFFF}));
  const double ux = dx / length, uy = dy / length;
  PointD from{e.x0, e.y0};
  for (int64_t k = 1; k <= static_cast<int64_t>(count); ++k) {
    const double along = static_cast<double>(k) * step;
    const PointD to = along >= length ? PointD{e.x1, e.y1} : PointD{e.x0 + ux * along, e.y0 + uy * along};
    list.PaintRect(StrokeBounds(MakeEdge(from, to, true), clip, width), style, kSpanEdge);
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

SpanList RasterizeSegments(const layer_base& layer, RECT clip) {
  SpanList list(clip);
  clip = NormalizeRect(clip);
  for (size_t i = 0; i < layer.edges.size(); ++i) {
    if (i >= 2 && IsPowerOfTwo(i)) list.Merge();
    const int32_t style = layer.EdgeStyle(static_cast<int32_t>(i));
    PaintEdgeNeighbourhood(list, layer.edges[i], style, layer.Style(style).width, clip);
  }
  list.Merge();
  EdgeTable table(layer);
  for (Band& band : list.bands) {
    for (Span& span : band.spans) {
      if (span.kind != kSpanOutside) continue;
      const PointD centre{(static_cast<float>(span.left) + static_cast<float>(span.right)) / 2.0f,
                          (static_cast<float>(band.top) + static_cast<float>(band.bottom)) / 2.0f};
      const NearestEdgeResult r = table.NearestEdgeExact(centre);
      span.style = r.index >= 0 ? layer.EdgeStyle(r.index) : 0;
      if (r.index >= 0 && layer.edges[static_cast<size_t>(r.index)].Coverage(centre, r.closest))
        span.kind = kSpanInside;
    }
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

void layer_base::FillInto(const BitsView& view, const SpanList& spans, bool blend, bool supersample) const {
  if (spans.bands.empty()) return;
  EdgeTable table(*this);
  const RECT bounds = view.GetBounds();
  if (IsRectEmpty(bounds)) return;
  for (const Band& band : spans.bands) {
    const int32_t top = std::max(band.top, bounds.top), bottom = std::min(band.bottom, bounds.bottom);
    for (int32_t y = top; y < bottom; ++y) {
      uint32_t* row = view.Row(y);
      for (const Span& span : band.spans) {
        const int32_t left = std::max(span.left, bounds.left), right = std::min(span.right, bounds.right);
        if (left >= right) continue;
        if (span.kind == kSpanEdge) {
          for (int32_t x = left; x < right; ++x) {
            const TestPoint tp{static_cast<float>(x), static_cast<float>(y), blend ? row[x] : 0u, false};
            row[x] = supersample ? ShadePixelSupersampled(table, tp, y) : ShadePixel(table, tp, y);
          }
          continue;
        }
        const figure_attributes_function& style = Style(span.style);
        for (int32_t x = left; x < right; ++x) {
          const TestPoint tp{static_cast<float>(x), static_cast<float>(y), blend ? row[x] : 0u,
                             span.kind == kSpanInside};
          row[x] = style.fill(tp);
        }
      }
    }
  }
}

void layer_base::Render(const BitsView& view, RECT clip, bool blend, bool supersample) const {
  FillInto(view, RasterizeSegments(*this, clip), blend, supersample);
}

void DrawLayers(const std::vector<layer_base>& layers, const BitsView& view, RECT clip, bool blend,
                bool supersample) {
  // Drawing the layers one after another with the stored pixel as the next layer's
  // destination is the per-pixel composition: every layer covers the same clip.
  bool first = true;
  for (const layer_base& layer : layers) {
    layer.Render(view, clip, first ? blend : true, supersample);
    first = false;
  }
}

}  // namespace OffDrawGraphics
