/*
 * Computes where a chart's drawing tools lie, without drawing them. The Fibonacci functions share
 * one table of ratios, so placed lines and click tests agree on the prices. Both channel functions
 * check their range first and then hand it to the same least-squares fit. The figure functions
 * build on each other: containment asks the nearest edge, and the intersection test asks
 * containment before it compares edges. Nothing is kept between calls.
 */
#include "ui/chart/studies/DrawingTools.h"

#include <algorithm>
#include <cmath>

#include "ui/chart/studies/StudyMath.h"

namespace nbui::chart {

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartstudies {

namespace {

// Indexed by level like the labels and the priority list, so the three must change together. Ratio
// 1.0 gives the start price and 0.0 the end price: from 110 to 100, level 5 lies at 10 x 0.618 +
// 100 = 106.18 and level 12 at 93.82.
constexpr std::array<double, kFibonacciLevels> kRatios = {
    1.618033988749895,   1.381966011250105,  1.272019649514069,  1.0,  0.7861513777574234, 0.6180339887498949, 0.5,
    0.38196601125010515, 0.2360679774997897, 0.0, -0.272019649514069, -0.38196601125010515, -0.6180339887498949};

int32_t Nearest(double v) { return static_cast<int32_t>(std::lround(v)); }

// The least-squares line through the closes of [s, e) (elements past the pending bar read it).
ChannelFit Regress(const HistChartMessages::MsgHistChart& chart, size_t s, size_t e, double deviations) {
  ChannelFit fit;
  if (e <= s) return fit;
  const size_t n = e - s, count = chart.ElementCount();
  // An index past the newest element reads the newest close, so a range that runs beyond the data
  // is still fitted.
  auto close = [&](size_t i) { return chart.Element(std::min(i, count - 1)).close; };
  double s1 = 0, s2 = 0, sy = 0, sky = 0;
  for (size_t k = 0; k < n; ++k) {
    const double y = close(s + k), kk = static_cast<double>(k);
    s1 += kk, s2 += kk * kk, sy += y, sky += kk * y;
  }
  // The denominator of the slope, zero for a single bar. Closes 10, 12, 14 give s1 = 3, s2 = 5, sy
  // = 36, sky = 40 and d = 6, hence slope (120 - 108) / 6 = 2, start value 10 and end value 14.
  const double nn = static_cast<double>(n), d = nn * s2 - s1 * s1;
  fit.valid = true;
  fit.start = s;
  fit.end = e;
  if (d > kDegenerateFit) {
    fit.slope = (nn * sky - sy * s1) / d;
    fit.startValue = (sy - fit.slope * s1) / nn;
  } else {
    fit.startValue = close(e - 1);  // one bar: flat at its close
  }
  fit.endValue = fit.slope * (nn - 1) + fit.startValue;
  // The spread is taken about the mean, not about the fitted line, so a perfectly straight rise
  // still has a width: 10, 12, 14 give sqrt(8 / 3) = 1.63 times the deviations.
  const double mean = sy / nn;
  double var = 0;
  for (size_t k = 0; k < n; ++k) var += (close(s + k) - mean) * (close(s + k) - mean);
  fit.halfWidth = std::sqrt(var / nn) * deviations;
  return fit;
}

}  // namespace

const char* FibonacciLabel(size_t level) {
  static constexpr const char* kLabels[kFibonacciLevels] = {"161.8", "138.2", "127.2", "100.0", "78.6",  "61.8", "50.0",
                                                            "38.2",  "23.6",  "0.0",   "-27.2", "-38.2", "-61.8"};
  return level < kFibonacciLevels ? kLabels[level] : "";
}

double FibonacciLevelPrice(double start, double end, size_t level) {
  return level < kFibonacciLevels ? (start - end) * kRatios[level] + end : end;
}

std::vector<FibonacciLine> PlaceFibonacciLines(const FibonacciPane& pane, double start, double end,
                                               const std::array<FibonacciLevelStyle, kFibonacciLevels>& levels,
                                               double offset, int32_t c, int32_t h) {
  std::vector<FibonacciLine> out;
  const double range = pane.maximum - pane.minimum;
  // Written as a negation so that a NaN range is refused along with an empty or inverted one,
  // before the division.
  if (!(range > 0)) return out;
  const double reciprocal = 1.0 / range;
  const int32_t bottom = pane.top + Nearest(range * pane.height * reciprocal);
  const int32_t t = pane.left + 7 * c + (offset != 0 ? 7 * c : 0);
  const int32_t u = 3 * h / 4;
  for (size_t level : kFibonacciPriority) {
    if (!levels[level].shown) continue;
    FibonacciLine line;
    line.level = level;
    line.stroke = levels[level].stroke;
    line.price = FibonacciLevelPrice(start, end, level) + offset;
    // Rows grow downwards, so the maximum lies at the top: with values 100 to 110 over 200 rows,
    // 106.18 falls 76 rows below the top.
    line.y = pane.top + Nearest(pane.height * (pane.maximum - line.price) * reciprocal);
    if (line.y - h >= bottom || line.y < 0) continue;
    line.labelLeft = std::min(pane.left, t - c);
    line.labelRight = std::max(pane.left, t - c);
    line.labelTop = line.y - u;
    line.labelBottom = line.y + u;
    // Boxes that merely touch do not overlap. They all span the same columns, so the rows decide:
    // at a character height of 12, u is 9 and two labels need lines at least 18 rows apart. A line
    // that loses its label is still returned and no longer blocks others.
    line.labelled = std::none_of(out.begin(), out.end(), [&](const FibonacciLine& o) {
      return o.labelled && line.labelLeft < o.labelRight && o.labelLeft < line.labelRight &&
             line.labelTop < o.labelBottom && o.labelTop < line.labelBottom;
    });
    out.push_back(line);
  }
  return out;
}

bool FibonacciHit(double start, double end, const std::array<FibonacciLevelStyle, kFibonacciLevels>& levels, double v0,
                  double v1) {
  const double lo = std::min(v0, v1), hi = std::max(v0, v1);
  for (size_t i = 0; i < kFibonacciLevels; ++i) {
    if (!levels[i].shown) continue;
    // No offset is added here, so the test meets the lines at their own prices and not a moved
    // copy.
    const double p = FibonacciLevelPrice(start, end, i);
    if (p >= lo && p <= hi) return true;
  }
  return false;
}

ChannelFit FitChannel(const HistChartMessages::MsgHistChart& chart, size_t start, size_t end, size_t first, size_t last,
                      double deviations) {
  // The order matters: end <= start is ruled out before the unsigned subtraction, which would
  // wrap. A channel that just touches the view still passes, for instance one ending at 20 when
  // the first shown element is 20.
  if (last == first || end <= start || end - start >= kChannelBarLimit || std::min(last, end) < std::max(start, first))
    return ChannelFit{};
  return Regress(chart, start, end, deviations);
}

int64_t ChannelDragBars(int64_t bars, size_t end, size_t elementCount) {
  const int64_t e = static_cast<int64_t>(end);
  // With 100 elements and an end at 95, a drag of 10 gives min(105, 100) - 95 = 5 bars; a drag of
  // -10 stays -10.
  return std::min<int64_t>(bars + e, static_cast<int64_t>(elementCount)) - e;
}

ChannelFit MovedChannel(const HistChartMessages::MsgHistChart& chart, size_t start, size_t end, int64_t bars,
                        double deviations) {
  const int64_t o = ChannelDragBars(bars, end, chart.ElementCount());
  // Start and end take the same clamped shift, which keeps the channel's length. The sums are
  // signed because a drag to the left can take the start below zero.
  const int64_t s = static_cast<int64_t>(start) + o, e = static_cast<int64_t>(end) + o;
  if (s < 0 || e <= s || static_cast<size_t>(e - s) >= kChannelBarLimit) return ChannelFit{};
  return Regress(chart, static_cast<size_t>(s), static_cast<size_t>(e), deviations);
}

// ---- figures -------------------------------------------------------------------------------

LineClip ClipLineToPane(int32_t mode, nbui::draw::PointF p, nbui::draw::PointF q,
                        const std::vector<nbui::draw::PointF>& polygon) {
  LineClip r;
  r.first = p;
  r.second = q;
  const size_t n = polygon.size();
  if (n < 2) return r;
  for (size_t i = 0; i < n; ++i) {
    const nbui::draw::PointF& v = polygon[i];
    const nbui::draw::PointF& w = polygon[(i + 1) % n];
    const double ex = w.x - v.x, ey = w.y - v.y, len2 = ex * ex + ey * ey;
    // Repeated points make an edge without length, which has no side and would divide by zero.
    if (len2 <= 0) continue;
    if ((ex * (p.y - v.y) - ey * (p.x - v.x)) / len2 < 0) r.firstInside = false;
    if ((ex * (q.y - v.y) - ey * (q.x - v.x)) / len2 < 0) r.secondInside = false;
  }
  int hits = 0;
  for (size_t i = 0; i < n; ++i) {
    const nbui::draw::LineIntersection hit = nbui::draw::IntersectLines(mode, p, q, polygon[i], polygon[(i + 1) % n]);
    if (!hit.hit) continue;
    // The first edge met sets one end and a later one overwrites the other, so a convex outline
    // leaves the entry and the exit in edge order, not yet in order along the line.
    if (hits++ == 0) {
      r.first = hit.point;
      r.t1 = hit.t;
    } else {
      r.second = hit.point;
      r.t2 = hit.t;
    }
  }
  if (hits == 0) return r;
  r.clipped = true;
  // One crossing leaves the other end open. It becomes the input point on the inner side: with p
  // inside and a crossing at t = 0.4, the part kept runs from 0 to 0.4. With both points outside,
  // the result shrinks to the crossing itself.
  if (hits == 1) {
    if (r.firstInside || r.secondInside) {
      const bool onInput = r.t1 >= 0 && r.t1 <= 1;
      if ((onInput && r.firstInside) || r.t1 > 1) {
        r.second = p;
        r.t2 = 0;
      } else {
        r.second = q;
        r.t2 = 1;
      }
    } else {
      r.second = r.first;
      r.t2 = r.t1;
    }
  }
  // Puts the ends in order along the input. The inside flags are not swapped, as they describe p
  // and q and not the cut ends.
  if (r.t1 > r.t2) {
    std::swap(r.first, r.second);
    std::swap(r.t1, r.t2);
  }
  return r;
}

// The modulo leads the last point back to the first. Edges are joined once all of them are in the
// vector; no points give an empty figure.
Figure ClosedFigure(const std::vector<nbui::draw::PointD>& points) {
  Figure f;
  for (size_t i = 0; i < points.size(); ++i)
    f.push_back(nbui::draw::MakeEdge(points[i], points[(i + 1) % points.size()], true));
  for (size_t i = 0; i + 1 < f.size(); ++i) nbui::draw::JoinEdges(f[i], f[i + 1]);
  if (f.size() > 1) nbui::draw::JoinEdges(f.back(), f.front());
  return f;
}

const nbui::draw::Edge* NearestEdge(const Figure& figure, nbui::draw::PointD p,
                                         nbui::draw::ClosestPointResult& closest, double& distance2) {
  const nbui::draw::Edge* nearest = nullptr;
  for (const nbui::draw::Edge& e : figure) {
    const nbui::draw::ClosestPointResult c = e.ClosestPoint(p);
    const double dx = c.x - p.x, dy = c.y - p.y, d2 = dx * dx + dy * dy;
    // The null test comes first so that the caller's distance2 is not read before it has been set.
    // The pointer returned leads into the figure and lasts only as long as its vector is
    // unchanged.
    if (!nearest || d2 < distance2) {
      nearest = &e;
      closest = c;
      distance2 = d2;
    }
  }
  return nearest;
}

bool FigureContainsPoint(const Figure& figure, nbui::draw::PointD p) {
  nbui::draw::ClosestPointResult closest{};
  double d2 = 0;
  const nbui::draw::Edge* nearest = NearestEdge(figure, p, closest, d2);
  return nearest && nearest->Coverage(p, closest);
}

bool FiguresIntersect(const Figure& a, const Figure& b) {
  if (a.empty() || b.empty()) return false;
  auto endsInside = [](const Figure& edges, const Figure& in) {
    for (const nbui::draw::Edge& e : edges)
      if (FigureContainsPoint(in, {e.x0, e.y0}) || FigureContainsPoint(in, {e.x1, e.y1})) return true;
    return false;
  };
  // Needed besides the crossing test, since a figure wholly within another crosses none of its
  // edges. The pairwise loop in turn finds two bars laid as a cross, where neither has an end
  // inside the other.
  if (endsInside(a, b) || endsInside(b, a)) return true;
  for (const nbui::draw::Edge& e : a)
    for (const nbui::draw::Edge& f : b)
      if (e.Intersects(f)) return true;
  return false;
}

}  // namespace chartstudies

}  // namespace nbui::chart
