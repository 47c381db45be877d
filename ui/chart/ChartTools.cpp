/*
 * Places trend lines, channels and Fibonacci lines on the chart: stored times and prices become
 * pixel positions in a pane of the layout, which then serve drawing, click tests and axis tags.
 * ToolSegments and ChannelSegments feed both the drawing and the hit tests, so what is clicked
 * follows what is drawn. A drag is the difference between the host's press and drag locations;
 * while it lasts a shifted copy is painted, and MovedDrawingTool builds the moved tool as a new
 * object. Geometry is in canvas pixels, and drawing through a ClippedView view must first subtract
 * the clipped rectangle's corner.
 */
#include "ui/chart/ChartTools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/DpiPoints.h"
#include "ui/chart/AChartODParam.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/PlotParam.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/Edge.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbui::draw::NormalizeRect;
using nbui::draw::ToPremultipliedARGB;
using nbui::draw::kUnboundedClip;
namespace nbui::chart {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace HistChartMessages = nbcharts::HistChartMessages;

using GraphicsUnits::ToArgb;

// Gives a view onto the same pixels whose (0, 0) is the top left corner of `clipped`, while
// `clipped` itself stays in canvas coordinates. With the canvas view at left 100 and
// `clipped.left` 10, the new view starts at pixel column 110. Callers that draw through `view`
// subtract `clipped.left` and `clipped.top`.
bool ClippedView(nbui::draw::Canvas& canvas, RECT r, BitsView& view, RECT& clipped) {
  const BitsView full = canvas.GetView();
  clipped = IntersectRect(NormalizeRect(r), NormalizeRect(full.GetBounds()));
  // On false `view` is left as it was, so a caller must return or skip before using it.
  if (IsRectEmpty(clipped)) return false;
  view = BitsView(full.pixels, full.width, full.height,
                  RECT{full.rect.left + clipped.left, full.rect.top + clipped.top, full.rect.left + clipped.right,
                       full.rect.top + clipped.bottom});
  return true;
}

// An ellipse through the corners of the anchors' box needs half axes of sqrt 2 times half the box,
// since a corner then gives 1/2 + 1/2 = 1 in the ellipse equation. The full width and height are
// rounded to whole pixels first: anchors 10 apart give 14.14, so 14, and a half axis of 7.
std::vector<nbui::draw::PointD> EllipsePoints(double x0, double y0, double x1, double y1) {
  const double v = std::round(std::sqrt(2.0) * std::abs(x1 - x0)), h = std::round(std::sqrt(2.0) * std::abs(y1 - y0));
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  std::vector<nbui::draw::PointD> out;
  // Anchors less than about a third of a pixel apart in either direction round to zero here and
  // give no points; ToolSegments then returns no segments for the ellipse.
  if (v <= 0 || h <= 0) return out;
  constexpr int kSteps = 64;
  for (int i = 0; i < kSteps; ++i) {
    const double a = 2 * M_PI * i / kSteps;
    out.push_back({cx + v / 2 * std::cos(a), cy + h / 2 * std::sin(a)});
  }
  return out;
}

namespace {

// The ellipse a click is tested against: through the anchors' box grown by sqrt 2, unrounded,
// a full turn in 16 segments, closed only when both the times and the values differ.
chartstudies::Figure EllipseHitFigure(double x0, double y0, double x1, double y1) {
  // A coarser ring than the 64 points that are drawn, and built from unrounded axes, so it can
  // differ from the drawn outline by a fraction of a pixel or more on big ellipses.
  constexpr int kSegments = 16;
  const double rx = std::abs(x1 - x0) * std::sqrt(2.0) / 2, ry = std::abs(y1 - y0) * std::sqrt(2.0) / 2;
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  std::vector<nbui::draw::PointD> ring;
  for (int i = 0; i < kSegments; ++i) {
    const double a = 2 * M_PI * i / kSegments;
    ring.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  // With equal times or equal values the ring collapses to a line and has no inside, so it is
  // built as an open chain instead.
  if (x0 != x1 && y0 != y1) return chartstudies::ClosedFigure(ring);
  chartstudies::Figure open;
  for (int i = 0; i < kSegments; ++i)
    open.push_back(nbui::draw::MakeEdge(ring[static_cast<size_t>(i)], ring[static_cast<size_t>((i + 1) % kSegments)], true));
  // Joins neighbours only; the last edge is not joined to the first, which is what keeps the chain
  // open.
  for (size_t i = 0; i + 1 < open.size(); ++i) nbui::draw::JoinEdges(open[i], open[i + 1]);
  return open;
}

// The part of the segment inside the rectangle, as the range [t0, t1] of the way from its
// start to its end; false when no part is inside.
bool ClipSegment(const ToolSegment& s, const RECT& r, double& t0, double& t1) {
  // Liang-Barsky clipping: the range starts as the whole segment, and the four sides of the
  // rectangle narrow it in turn. For x from 0 to 10 and a left side at 4, p is -10 and q is -4, so
  // t is 0.4 and t0 rises to 0.4.
  t0 = 0;
  t1 = 1;
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  auto clip = [&](double p, double q) {
    // The segment runs parallel to this side, so it is either wholly on the inner side or wholly
    // out; lying exactly on the side counts as in. Testing here also avoids dividing by zero.
    if (p == 0) return q >= 0;
    const double t = q / p;
    // A negative p means the segment enters across this side, which can only raise t0; a positive
    // p means it leaves, which can only lower t1. Crossing over means nothing is left.
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  // Stops at the first side that rejects the segment, so t0 and t1 may be half narrowed after a
  // false result and must not be used then.
  return clip(-dx, s.x0 - r.left) && clip(dx, r.right - s.x0) && clip(-dy, s.y0 - r.top) && clip(dy, r.bottom - s.y0);
}

// A segment from a towards b carried on to the rectangle's edge (a ray), both ways when `both`.
ToolSegment Extend(double x0, double y0, double x1, double y1, const RECT& r, bool both) {
  const double dx = x1 - x0, dy = y1 - y0;
  // Equal anchors give no direction, and the length below would be a division by zero; the point
  // comes back as it is.
  if (dx == 0 && dy == 0) return {x0, y0, x1, y1};
  // Overshoots the rectangle on purpose and leaves the cutting to ClipSegment. In a 300 x 200 pane
  // a segment 100 pixels long gets a reach of 4 x 500 / 100 + 1 = 21, so its end lies 2100 pixels
  // from the start.
  const double reach = 4.0 * ((r.right - r.left) + (r.bottom - r.top)) / std::hypot(dx, dy) + 1;
  ToolSegment s{x0, y0, x0 + dx * reach, y0 + dy * reach};
  if (both) s.x0 = x0 - dx * reach, s.y0 = y0 - dy * reach;
  return s;
}

// A tool's pen in whole pixels: (width x 0.875 + 0.875 while selected) points, at least one.
int32_t ToolPenPixels(int32_t width, bool selected) {
  // At 96 dpi a width of 2 gives 1.75 and so 2 pixels, and 2.625 and so 3 pixels while selected.
  // The clamp keeps the rounded value within int32_t.
  const double pen = (width * 0.875 + (selected ? 0.875 : 0)) * GetScreenDpi() / 96;
  return std::max(1, static_cast<int32_t>(std::lround(std::clamp(pen, 0.0, 1e4))));
}

// Draws a segment given in canvas pixels into a view whose (0, 0) is `origin`'s top left corner. A
// thick pen is made of `width` parallel one-pixel lines.
void DrawSegment(const BitsView& view, const RECT& origin, const ToolSegment& s, int32_t width, int32_t stroke,
                 GraphicsUnits::argb_color colour) {
  // Points far outside are cut to a box around the view first.
  const RECT bounds{origin.left - 4, origin.top - 4, origin.right + 4, origin.bottom + 4};
  double t0, t1;
  // The range t0 to t1 is only a way to skip what can't be seen; fractions below still count from
  // the segment's true start.
  if (!ClipSegment(s, bounds, t0, t1)) return;
  const double x0 = s.x0, y0 = s.y0, dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  // The parallel lines must be offset across the segment: sideways for a steep one, up and down
  // for a flat one. Offsets along its run would lengthen it instead of thickening it.
  const bool steep = std::abs(dy) > std::abs(dx);
  // A piece from fraction f0 to f1 of the whole segment, `width` pixels across.
  auto piece = [&](double f0, double f1) {
    const int32_t px0 = static_cast<int32_t>(std::lround(x0 + dx * f0)) - origin.left;
    const int32_t py0 = static_cast<int32_t>(std::lround(y0 + dy * f0)) - origin.top;
    const int32_t px1 = static_cast<int32_t>(std::lround(x0 + dx * f1)) - origin.left;
    const int32_t py1 = static_cast<int32_t>(std::lround(y0 + dy * f1)) - origin.top;
    for (int32_t w = 0; w < width; ++w) {
      // Centres the pen on the segment: width 3 gives offsets -1, 0 and 1, width 2 gives -1 and 0.
      const int32_t o = w - width / 2;
      if (steep)
        DrawChartLine(view, px0 + o, py0, px1 + o, py1, colour, true);
      else
        DrawChartLine(view, px0, py0 + o, px1, py1 + o, colour, true);
    }
  };
  if (stroke != 1 && stroke != 2) {
    piece(t0, t1);
    return;
  }
  // Dotted and dashed in steps of 4 x the width from the segment's start: a dot of the pen
  // at every other step, or a dash over every other step.
  const double length = std::hypot(dx, dy), step = 4.0 * width;
  // Written as negated comparisons so that NaN is turned away as well as a segment or step too
  // short to divide by.
  if (!(length > 1e-8) || !(step > 1e-8)) return;
  // The count of whole steps is capped at 2^30 - 1 to bound the loop on extreme lengths.
  const int64_t n = std::min<int64_t>(static_cast<int64_t>(length / step), (int64_t{1} << 30) - 1);
  const int64_t last = std::max<int64_t>(n, 1);
  // Starts at the first visible step rather than at the segment's start, so a long line costs only
  // what is in view. With length 100, width 1 and t0 = 0.5 the step is 4 and i starts at
  // floor(12.5) = 12.
  int64_t i = static_cast<int64_t>(std::floor(t0 * length / step));
  // Marks sit on even steps only. Rounding 13 down to 12 keeps the pattern tied to the segment's
  // start, so dots don't jump when a different part of the line is visible.
  i -= i % 2;
  // One step more than needed is allowed, so a mark that straddles the visible end is still drawn.
  // `last` is at least 1, so a segment shorter than a step gets one mark.
  const int64_t end = std::min<int64_t>(last, static_cast<int64_t>(std::ceil(t1 * length / step)) + 1);
  for (i = std::max<int64_t>(i, 0); i < end; i += 2) {
    const double f0 = static_cast<double>(i) * step / length;
    if (stroke == 1) {
      // The dot: as long as the pen is wide.
      const double half = width / 2.0 / length;
      // One pixel is taken off the far end because the line drawn includes its end pixel; the
      // first dot is cut at the segment's start.
      piece(std::max(0.0, f0 - half), f0 + half - 1.0 / length);
    } else {
      // The dash's last pixel is the one before the next step.
      piece(f0, std::max(f0, (static_cast<double>(i + 1) * step - 1) / length));
    }
  }
}

}  // namespace

// Sets up a vertical fade between 12 and 24 percent of `baseAlpha`: for 240 that is 28 at the
// bottom and 57 at the top after truncation. A height of zero or less gives an inverse of 0, so
// the fill stays at the low alpha and nothing is divided by zero.
GradientFill::GradientFill(uint32_t baseAlpha, uint32_t c, double stroke, int32_t top, int32_t height)
    : colour(c),
      strokeColour(ToPremultipliedARGB(c, 220)),
      strokeWidth(static_cast<float>(stroke)),
      inverseHeight(height > 0 ? 1.0f / static_cast<float>(height) : 0.0f),
      bottom(top + height),
      lowAlpha(static_cast<int32_t>(baseAlpha * 0.12)),
      highAlpha(static_cast<int32_t>(baseAlpha * 0.24)) {}

GraphicsUnits::argb_color GradientFill::FillAt(int32_t y) const {
  // `u` is 0 at the bottom and 1 at the top, and cubing it keeps the strong part near the top.
  // With alphas 28 and 57, halfway up gives 29 x 0.125 + 28 = 31.6, so 31.
  const float u = static_cast<float>(bottom - y) * inverseHeight;
  const int32_t a = static_cast<int32_t>(static_cast<float>(highAlpha - lowAlpha) * u * u * u + static_cast<float>(lowAlpha));
  // Rows outside the gradient's height give `u` below 0 or above 1, which happens where a stroke
  // reaches past the figure, so the alpha is held to a byte.
  return ToPremultipliedARGB(colour, static_cast<uint32_t>(std::clamp(a, 0, 255)));
}

// Blends row by row, since the fill's alpha changes with y alone. Band, clip and view share one
// coordinate system here, and the gradient is also asked for in those rows.
void ShadeBand(const BitsView& view, RECT band, RECT clip, const GradientFill& fill) {
  const RECT r = IntersectRect(IntersectRect(NormalizeRect(band), NormalizeRect(clip)), view.GetBounds());
  for (int32_t y = r.top; y < r.bottom; ++y) view.BlendRect(RECT{r.left, y, r.right, y + 1}, fill.FillAt(y));
}

// Paints fill and outline in one pass, so that a pixel is written once and the stroke never lies
// on top of the fill. `figure` must be in the view's own coordinates.
void ShadeFigure(const BitsView& view, RECT clip, const chartstudies::Figure& figure, const GradientFill& fill) {
  if (figure.empty()) return;
  // Only the figure's box grown by the stroke and its soft edge can change.
  float left = figure[0].x0, right = left, top = figure[0].y0, bottom = top;
  for (const nbui::draw::Edge& e : figure) {
    left = std::min({left, e.x0, e.x1});
    right = std::max({right, e.x0, e.x1});
    top = std::min({top, e.y0, e.y1});
    bottom = std::max({bottom, e.y0, e.y1});
  }
  // `f` is the outer reach of the outline, half the stroke plus half a pixel's diagonal; `g` is
  // the square of half the stroke. A stroke of 2 gives f = 1.707, f x f = 2.914 and g = 1.
  const double f = fill.strokeWidth / 2.0 + 0.70710677, g = (fill.strokeWidth / 2.0) * (fill.strokeWidth / 2.0);
  const int32_t grow = static_cast<int32_t>(std::ceil(f)) + 1;
  // Right and bottom get one more pixel because the rectangle excludes them.
  const RECT box{static_cast<int32_t>(std::floor(left)) - grow, static_cast<int32_t>(std::floor(top)) - grow,
                 static_cast<int32_t>(std::ceil(right)) + grow + 1, static_cast<int32_t>(std::ceil(bottom)) + grow + 1};
  const RECT r = IntersectRect(IntersectRect(box, NormalizeRect(clip)), view.GetBounds());
  for (int32_t y = r.top; y < r.bottom; ++y) {
    // The fill depends on the row alone, so it is worked out once for the row and not for every
    // pixel.
    const GraphicsUnits::argb_color rowFill = fill.FillAt(y);
    uint32_t* row = view.Row(y);
    for (int32_t x = r.left; x < r.right; ++x) {
      // The engine's pixel centres lie on whole coordinates.
      const nbui::draw::PointD p{static_cast<double>(x), static_cast<double>(y)};
      nbui::draw::ClosestPointResult closest{};
      double d2 = 0;
      // `nearest` is used below without a test, which relies on the early return for an empty
      // figure.
      const nbui::draw::Edge* nearest = chartstudies::NearestEdge(figure, p, closest, d2);
      const uint32_t under = row[x];
      // The edge closest to the pixel decides whether the pixel is inside, so the figure's edges
      // must be properly joined at the corners.
      const bool inside = nearest->Coverage(p, closest);
      const uint32_t filled = inside ? AlphaBlendARGB(rowFill, under) : under;
      // Beyond the outline's reach only the fill, or the untouched background, is left.
      if (d2 > f * f) {
        row[x] = filled;
        continue;
      }
      // The stroke is mixed with what was there before, not with the filled colour, so the fill
      // doesn't show through the translucent outline.
      const uint32_t stroked = AlphaBlendARGB(fill.strokeColour, under);
      // Within the full stroke there is nothing to soften. The second test keeps the divisor below
      // positive.
      if (d2 < g || f * f <= g) {
        row[x] = stroked;
        continue;
      }
      // Grows from 0 at the stroke's rim to 1 at the outer reach, where the fill alone takes over.
      // With a stroke of 2 and d2 = 1.957 it is 0.957 / 1.914 = 0.5, an even mix.
      const double w = (d2 - g) / (f * f - g);
      row[x] = GraphicsUnits::BlendRgbF(static_cast<float>(w), filled, stroked);
    }
  }
}

// A tool with pane 0 uses pane 1 when the layout has no pane 0 of its own. The result is null when
// neither is there, and callers must test it.
const OffDrawParamPaneRange* ToolPane(const ChartLayout& layout, int32_t pane) {
  if (const OffDrawParamPaneRange* p = layout.Pane(pane)) return p;
  return pane == 0 ? layout.Pane(1) : nullptr;
}

// Gives a tool's outline in canvas pixels, not yet shifted by any drag. The result is empty when
// the tool's pane is absent or has no series, so both drawing and hit tests then find nothing.
std::vector<ToolSegment> ToolSegments(const TrendlinePlotParam::Spec& tool, const ChartLayout& layout,
                                      int32_t periodCode) {
  std::vector<ToolSegment> out;
  const OffDrawParamPaneRange* pane = ToolPane(layout, tool.pane);
  if (!pane || !pane->series) return out;
  // Times are placed by the pane's bars and the period code, so drawing and hit testing must pass
  // the same period code to agree.
  const ChartXMapping mapping(*pane, periodCode);
  const double x0 = mapping.XOfTime(tool.firstTime), x1 = mapping.XOfTime(tool.secondTime);
  const double y0 = pane->ValueToYExact(tool.firstPrice), y1 = pane->ValueToYExact(tool.secondPrice);
  const RECT& r = pane->rect;
  const double left = r.left, right = r.right, top = r.top, bottom = r.bottom;
  switch (tool.kind) {
    case 0: out.push_back({x0, y0, x1, y1}); break;
    case 1:
    case 2: {
      // Cut to the pane; a line that misses it keeps its anchors.
      const chartstudies::LineClip clip = chartstudies::ClipLineToPane(
          tool.kind, {static_cast<float>(x0), static_cast<float>(y0)}, {static_cast<float>(x1), static_cast<float>(y1)},
          {{static_cast<float>(left), static_cast<float>(top)},
           {static_cast<float>(right), static_cast<float>(top)},
           {static_cast<float>(right), static_cast<float>(bottom)},
           {static_cast<float>(left), static_cast<float>(bottom)}});
      // The fallback carries kind 1 on past its second anchor only, and kind 2 past both.
      if (clip.clipped)
        out.push_back({clip.first.x, clip.first.y, clip.second.x, clip.second.y});
      else
        out.push_back(Extend(x0, y0, x1, y1, r, tool.kind == 2));
      break;
    }
    // Two upright lines over the pane's whole height; the prices play no part.
    case 3:
      out.push_back({x0, top, x0, bottom});
      out.push_back({x1, top, x1, bottom});
      break;
    // Two level lines over the pane's whole width; the times play no part.
    case 4:
      out.push_back({left, y0, right, y0});
      out.push_back({left, y1, right, y1});
      break;
    // A single level line at the second anchor's price; the first anchor does not affect where it
    // lies.
    case 5: out.push_back({left, y1, right, y1}); break;
    case 6: {
      // Through the anchors' corners: the box is the anchors' times sqrt 2 about their middle.
      const std::vector<nbui::draw::PointD> ring = EllipsePoints(x0, y0, x1, y1);
      // The index wraps, so the last point connects back to the first. An empty ring skips the
      // loop and gives no segments.
      for (size_t i = 0; i < ring.size(); ++i) {
        const nbui::draw::PointD& a = ring[i];
        const nbui::draw::PointD& b = ring[(i + 1) % ring.size()];
        out.push_back({a.x, a.y, b.x, b.y});
      }
      break;
    }
    case 7:
      out.push_back({x0, y0, x1, y0});
      out.push_back({x1, y0, x1, y1});
      out.push_back({x1, y1, x0, y1});
      out.push_back({x0, y1, x0, y0});
      break;
    default: out.push_back({x0, y0, x1, y1}); break;  // another code: the segment
  }
  return out;
}

// Touching the rectangle's side is enough, the right and bottom sides included.
bool SegmentMeetsRect(const ToolSegment& s, const RECT& r) {
  double t0, t1;
  return ClipSegment(s, r, t0, t1);
}

bool ToolHit(const TrendlinePlotParam::Spec& tool, const ChartLayout& layout, int32_t periodCode, const RECT& box) {
  const OffDrawParamPaneRange* pane = ToolPane(layout, tool.pane);
  // Kinds 0, 1, 2 and 5 are plain lines and go straight to the segment test at the end, as does a
  // tool without a usable pane, which has no segments to hit.
  if (pane && pane->series && tool.kind >= 3 && tool.kind != 5) {
    // Bands are hit across their width (or height), a rectangle inside, an ellipse where the
    // box meets its figure.
    const ChartXMapping mapping(*pane, periodCode);
    const double x0 = mapping.XOfTime(tool.firstTime), x1 = mapping.XOfTime(tool.secondTime);
    const double y0 = pane->ValueToYExact(tool.firstPrice), y1 = pane->ValueToYExact(tool.secondPrice);
    // Two ranges overlap when the smaller of their ends is not below the larger of their starts. A
    // band from 100 to 200 and a box from 195 to 205 give 200 >= 195, a hit. The anchors may come
    // in either order.
    const bool acrossX = std::min(std::max(x0, x1), static_cast<double>(box.right)) >= std::max(std::min(x0, x1), static_cast<double>(box.left));
    const bool acrossY = std::min(std::max(y0, y1), static_cast<double>(box.bottom)) >= std::max(std::min(y0, y1), static_cast<double>(box.top));
    switch (tool.kind) {
      case 3: return acrossX;
      // The box must also start inside the tool's pane, because values map to positions beyond it
      // as well.
      case 4: return acrossY && box.top >= pane->rect.top && box.top < pane->rect.bottom;
      case 7: return acrossX && acrossY;
      case 6: {
        // The click box becomes a figure of its own, so that two figures can be tested against
        // each other.
        const chartstudies::Figure click = chartstudies::ClosedFigure(
            {{static_cast<double>(box.left), static_cast<double>(box.top)},
             {static_cast<double>(box.right), static_cast<double>(box.top)},
             {static_cast<double>(box.right), static_cast<double>(box.bottom)},
             {static_cast<double>(box.left), static_cast<double>(box.bottom)}});
        return chartstudies::FiguresIntersect(click, EllipseHitFigure(x0, y0, x1, y1));
      }
      default: break;
    }
  }
  for (const ToolSegment& s : ToolSegments(tool, layout, periodCode))
    if (SegmentMeetsRect(s, box)) return true;
  return false;
}

// Returns a new tool shifted from press to drag, or null when the tool can't be moved that way;
// the original is unchanged. Both anchors get the same shift, so a press at 10.0 and a drag at
// 12.5 raise both prices by 2.5.
std::shared_ptr<TrendlinePlotParam> MovedTool(const TrendlinePlotParam& tool, const MouseLoc& press,
                                              const MouseLoc& drag, const ChartLayout& layout, int32_t) {
  TrendlinePlotParam::Spec spec = tool.Read();
  if (!ToolPane(layout, spec.pane)) return nullptr;
  // Moved only between places in panes of its unit, by the time and value differences.
  const int32_t unit = spec.pane == 0 ? 1 : spec.pane;
  // The range test comes before `unit` is used as an index into the per-pane values, and press and
  // drag must both lie in the tool's own pane for their difference to have a meaning.
  if (unit < 0 || unit >= 6 || press.pane != unit || drag.pane != unit) return nullptr;
  const size_t p = static_cast<size_t>(unit);
  const int64_t dt = drag.time - press.time;
  const double dv = drag.paneValue[p] - press.paneValue[p];
  spec.firstTime += dt;
  spec.secondTime += dt;
  spec.firstPrice += dv;
  spec.secondPrice += dv;
  return TrendlinePlotParam::Make(spec);
}

bool IsDrawingTool(const PlotParam& study) {
  const PlotParam::Kind k = study.GetKind();
  // Compares addresses of the classes' tags, so no cast is needed. A new kind of drawing tool must
  // be added here and to the chains of casts in ToolSymbol, ToolHit and MovedDrawingTool.
  return k == &TrendlinePlotParam::kTag || k == &LRCPlotParam::kTag || k == &FibonacciLinesPlotParam::kTag;
}

std::string ToolSymbol(const PlotParam& study) {
  if (auto* t = dynamic_cast<const TrendlinePlotParam*>(&study)) return t->Read().symbol;
  if (auto* c = dynamic_cast<const LRCPlotParam*>(&study)) return c->Read().symbol;
  if (auto* f = dynamic_cast<const FibonacciLinesPlotParam*>(&study)) return f->Read().symbol;
  // Empty for a study that is not a drawing tool.
  return {};
}

namespace {

std::array<chartstudies::FibonacciLevelStyle, chartstudies::kFibonacciLevels> LevelStyles(
    const FibonacciLinesPlotParam::Spec& spec) {
  std::array<chartstudies::FibonacciLevelStyle, chartstudies::kFibonacciLevels> out;
  // Keeps the order of the levels, since later code finds a level by its index.
  for (size_t i = 0; i < out.size(); ++i) out[i] = {spec.levels[i].stroke, spec.levels[i].shown};
  return out;
}

}  // namespace

chartstudies::FibonacciPane FibonacciPaneOf(const OffDrawParamPaneRange& pane) {
  return chartstudies::FibonacciPane{pane.rect.left, pane.rect.top, pane.rect.right - pane.rect.left,
                                     pane.rect.bottom - pane.rect.top, pane.top, pane.bottom};
}

// Fits the channel to the bars its two times select. Without a series the result is a default fit,
// so callers go by `valid` before they use the numbers.
chartstudies::ChannelFit ChannelFitIn(const LRCPlotParam& channel, const OffDrawParamPaneRange& pane) {
  if (!pane.series) return {};
  size_t start = 0;
  const size_t end = channel.BarRange(*pane.series, start);
  // Negative values are raised to 0 before the cast, which would otherwise turn them into huge
  // unsigned numbers.
  const size_t first = static_cast<size_t>(std::max(0, pane.first));
  return chartstudies::FitChannel(*pane.series, start, end, first, first + static_cast<size_t>(std::max(0, pane.count)),
                                  channel.Read().deviations);
}

// The middle line must stay first: DrawChannel puts its handles on the ends of the first segment.
std::vector<ToolSegment> ChannelSegments(const chartstudies::ChannelFit& fit, const OffDrawParamPaneRange& pane) {
  std::vector<ToolSegment> out;
  if (!fit.valid) return out;
  // `end` is one past the last bar, so the right side sits on `end - 1`; a fit over bars 10 to 30
  // exclusive ends at bar 29.
  const double x0 = pane.BarToX(static_cast<int32_t>(fit.start)), x1 = pane.BarToX(static_cast<int32_t>(fit.end - 1));
  for (double d : {0.0, fit.halfWidth, -fit.halfWidth})
    out.push_back({x0, pane.ValueToYExact(fit.startValue + d), x1, pane.ValueToYExact(fit.endValue + d)});
  return out;
}

// Picks the test by the tool's type. Trend lines find their own pane, while channels and Fibonacci
// lines are tested against pane 1 only.
bool ToolHit(const PlotParam& tool, const ChartLayout& layout, int32_t periodCode, const RECT& box) {
  if (auto* t = dynamic_cast<const TrendlinePlotParam*>(&tool)) return ToolHit(t->Read(), layout, periodCode, box);
  const OffDrawParamPaneRange* price = layout.Pane(1);
  if (!price || !price->series) return false;
  if (auto* c = dynamic_cast<const LRCPlotParam*>(&tool)) {
    for (const ToolSegment& s : ChannelSegments(ChannelFitIn(*c, *price), *price))
      if (SegmentMeetsRect(s, box)) return true;
    return false;
  }
  if (auto* f = dynamic_cast<const FibonacciLinesPlotParam*>(&tool)) {
    // The box is cut to the pane before its rows are turned back into prices. Because the bottom
    // is excluded, a box from 100 to 105 is tested over rows 100 to 104.
    const RECT r = IntersectRect(NormalizeRect(box), price->rect);
    if (IsRectEmpty(r)) return false;
    const FibonacciLinesPlotParam::Spec spec = f->Read();
    return chartstudies::FibonacciHit(spec.startPrice, spec.endPrice, LevelStyles(spec), price->YToValue(r.top),
                                      price->YToValue(r.bottom - 1));
  }
  return false;
}

// Builds the tool as it stands after a drag. A channel or Fibonacci tool that can't move comes
// back as an unchanged copy, but the trend line branch can return null, so callers have to allow
// for that.
PlotParam::Ptr MovedDrawingTool(const PlotParam& tool, const MouseLoc& press, const MouseLoc& drag,
                                const ChartLayout& layout, int32_t periodCode) {
  if (auto* t = dynamic_cast<const TrendlinePlotParam*>(&tool)) return MovedTool(*t, press, drag, layout, periodCode);
  if (auto* f = dynamic_cast<const FibonacciLinesPlotParam*>(&tool)) {
    FibonacciLinesPlotParam::Spec spec = f->Read();
    // A drag that starts or ends outside pane 1 has no price difference to apply.
    if (press.pane != 1 || drag.pane != 1) return f->Clone();
    const double dv = drag.paneValue[1] - press.paneValue[1];
    spec.startPrice += dv;
    spec.endPrice += dv;
    return FibonacciLinesPlotParam::Make(spec);
  }
  if (auto* c = dynamic_cast<const LRCPlotParam*>(&tool)) {
    const OffDrawParamPaneRange* price = layout.Pane(1);
    if (!price || !price->series) return c->Clone();
    const HistChartMessages::MsgHistChart& chart = *price->series;
    size_t s = 0;
    const size_t e = c->BarRange(chart, s);
    // A channel moves by whole bars, not by time, so it keeps its number of bars across gaps in
    // the data. With s = 10, e = 30 and o = 5 it then runs from bar 15 to bar 34.
    const int64_t o = chartstudies::ChannelDragBars(drag.barIndex - press.barIndex, e, chart.ElementCount());
    const int64_t first = static_cast<int64_t>(s) + o, last = static_cast<int64_t>(e) - 1 + o;
    // No shift, a start before the first bar, or an empty range leaves the channel where it was;
    // this also keeps negative indexes out of the casts below.
    if (o == 0 || first < 0 || last < first) return c->Clone();
    LRCPlotParam::Spec spec = c->Read();
    // New times are read from the bars themselves, so both anchors land exactly on a bar.
    spec.firstTime = chart.Element(static_cast<size_t>(first)).time;
    spec.secondTime = chart.Element(static_cast<size_t>(last)).time;
    return LRCPlotParam::Make(spec);
  }
  return tool.Clone();
}

// Takes prices and symbol from the two placed points and the look from the template `tool`.
// Without a template the defaults are used with the points' colour. The points' times are dropped,
// as these lines lie at prices only.
std::shared_ptr<FibonacciLinesPlotParam> FibonacciFromPoints(const TrendlinePlotParam::Spec& points,
                                                             const FibonacciLinesPlotParam* tool) {
  FibonacciLinesPlotParam::Spec spec;
  if (tool) {
    spec = tool->Read();
  } else {
    spec.colour = points.colour;
  }
  spec.startPrice = points.firstPrice;
  spec.endPrice = points.secondPrice;
  spec.symbol = points.symbol;
  return FibonacciLinesPlotParam::Make(spec);
}

// The counterpart for channels: times and symbol come from the points and the prices are dropped,
// because the channel's values are fitted to the bars.
std::shared_ptr<LRCPlotParam> ChannelFromPoints(const TrendlinePlotParam::Spec& points, const LRCPlotParam* tool) {
  LRCPlotParam::Spec spec;
  if (tool) {
    spec = tool->Read();
  } else {
    spec.colour = points.colour;
  }
  spec.firstTime = points.firstTime;
  spec.secondTime = points.secondTime;
  spec.symbol = points.symbol;
  return LRCPlotParam::Make(spec);
}

bool ListHolds(const PlotParam::List* list, const PlotParam& study) {
  if (!list) return false;
  // Tools are matched by their stored text and not by pointer, so a copy is still recognised after
  // the list was rebuilt; two tools with the same text count as the same.
  const std::string text = study.Text();
  for (const PlotParam::Ptr& p : *list)
    if (p && p->Text() == text) return true;
  return false;
}

// ---- axis tags ------------------------------------------------------------------------

ToolDrag ToolDrag::Of(const NBAChartDraw& host) {
  ToolDrag d;
  const std::shared_ptr<const MouseLoc> mouse = host.GetMouseLocation();
  // Without a drag under way both locations stay empty, even if the host still has a press
  // location from before.
  if (!mouse || !(mouse->flags & MouseLoc::kDragging)) return d;
  d.press = host.GetPressLocation();
  d.drag = host.GetDragLocation();
  // Both or neither: the differences need the two ends together.
  if (!d.press || !d.drag) d.press = d.drag = nullptr;
  return d;
}

double ToolDrag::Value(int32_t pane) const {
  if (!Active()) return 0;
  // Pane 0 stands for pane 1, as in ToolPane, and the clamp keeps the index within 0 to 5.
  const size_t k = static_cast<size_t>(std::clamp(pane == 0 ? 1 : pane, 0, 5));
  return drag->paneValue[k] - press->paneValue[k];
}

namespace {

int32_t UnitOf(const TrendlinePlotParam::Spec& spec) { return spec.pane == 0 ? 1 : spec.pane; }

}  // namespace

// Gives the two times to tag on the time axis, where 0 means no tag. Only selected tools are
// tagged.
std::array<int64_t, 2> ToolAnchorTimes(const PlotParam& tool, const ChartLayout& layout, int32_t periodCode,
                                       bool selected, const ToolDrag& drag) {
  if (!selected) return {0, 0};
  if (auto* line = dynamic_cast<const TrendlinePlotParam*>(&tool)) {
    const TrendlinePlotParam::Spec spec = line->Read();
    const OffDrawParamPaneRange* pane = ToolPane(layout, spec.pane);
    // Kind 4 spans the pane's whole width and so has no times to show.
    if (spec.kind == 4 || !pane || !pane->series) return {0, 0};
    const ChartXMapping mapping(*pane, periodCode);
    const double first = mapping.BarPosOfTime(spec.firstTime), second = mapping.BarPosOfTime(spec.secondTime);
    // Positions count from the first bar in view. When the second anchor lies before that bar
    // neither time is tagged; the negated test also catches NaN.
    if (!(second >= 0)) return {0, 0};
    const int32_t d = drag.Bars();
    if (d == 0) return {spec.firstTime, spec.secondTime};
    // The start of the bar in view the anchor's bar moves to.
    auto moved = [&](double position) -> int64_t {
      // The fraction within a bar is dropped before the shift: position 4.7 with a drag of 3 bars
      // gives 7, the eighth bar in view. A target outside the view gives no tag.
      const int64_t e = d + static_cast<int64_t>(std::trunc(position));
      if (e < 0 || e >= pane->count) return 0;
      return pane->series->Element(static_cast<size_t>(pane->first + e)).time;
    };
    return {moved(first), moved(second)};
  }
  if (auto* channel = dynamic_cast<const LRCPlotParam*>(&tool)) {
    const OffDrawParamPaneRange* price = layout.Pane(1);
    if (!price || !price->series) return {0, 0};
    const nbcharts::HistChartMessages::MsgHistChart& chart = *price->series;
    size_t s = 0;
    const size_t e = channel->BarRange(chart, s);
    // The channel's last bar lies before the first bar in view.
    if (static_cast<int64_t>(e) - 1 - price->first < 0) return {0, 0};
    const LRCPlotParam::Spec spec = channel->Read();
    const int64_t completed = static_cast<int64_t>(chart.bars.size());
    // The channel's drag delta: its end moves at most to the pending bar, with no lower clamp
    // (a start moved before the first bar tags nothing).
    const int64_t d = std::min<int64_t>(drag.Bars() + static_cast<int64_t>(e), completed + 1) - static_cast<int64_t>(e);
    if (d == 0) return {spec.firstTime, spec.secondTime};
    auto start = [&](int64_t index) -> int64_t {
      return index >= 0 && index <= completed ? chart.Element(static_cast<size_t>(index)).time : 0;
    };
    return {start(static_cast<int64_t>(s) + d), start(static_cast<int64_t>(e) - 1 + d)};
  }
  // Other tools, Fibonacci lines among them, have no times to tag.
  return {0, 0};
}

// Gives the tags for one pane's value axis, so a caller asks once per pane and tools of other
// panes return nothing.
std::vector<AxisTag> ToolValueTags(const PlotParam& tool, const ChartLayout& layout, int32_t periodCode,
                                   int32_t paneKind, bool selected, const ToolDrag& drag) {
  std::vector<AxisTag> out;
  if (!selected) return out;
  if (auto* line = dynamic_cast<const TrendlinePlotParam*>(&tool)) {
    const TrendlinePlotParam::Spec spec = line->Read();
    const OffDrawParamPaneRange* pane = ToolPane(layout, spec.pane);
    // Kind 3 covers the pane's whole height and has no prices to show.
    if (spec.kind == 3 || UnitOf(spec) != paneKind || !pane || !pane->series) return out;
    // The same rule as for the time tags: nothing once the second anchor is left of the view.
    if (!(ChartXMapping(*pane, periodCode).BarPosOfTime(spec.secondTime) >= 0)) return out;
    // The stored prices are tagged at their dragged places, though the tool itself is not changed
    // until the drag is done.
    const double delta = drag.Value(UnitOf(spec));
    for (double price : {spec.firstPrice, spec.secondPrice}) {
      const double v = price + delta;
      // Exactly two decimals: a line has no range of its own.
      out.push_back({v,
                     UnitOf(spec) == 3 ? chartstudies::FormatVolume(v)
                                       : chartstudies::FormatValue(v, -std::numeric_limits<double>::infinity()),
                     spec.colour});
    }
    return out;
  }
  if (auto* fib = dynamic_cast<const FibonacciLinesPlotParam*>(&tool)) {
    if (paneKind != 1) return out;
    const FibonacciLinesPlotParam::Spec spec = fib->Read();
    // Moved only by a drag within the price pane.
    const double delta = drag.Active() && drag.press->pane == 1 && drag.drag->pane == 1 ? drag.Value(1) : 0;
    for (size_t level = 0; level < FibonacciLinesPlotParam::kLevels; ++level) {
      if (!spec.levels[level].shown) continue;
      const double v = chartstudies::FibonacciLevelPrice(spec.startPrice, spec.endPrice, level) + delta;
      out.push_back({v, chartstudies::FormatValue(v, spec.endPrice - spec.startPrice), spec.colour});
    }
  }
  return out;
}

namespace {

// The host's marked tools (selected or taken by a box) and the trend line being placed.
bool Marked(const NBAChartDraw& host, const PlotParam& tool) {
  // Held in locals so the lists stay alive while they are searched.
  const NBAChartDraw::StudyList selected = host.GetSelectedTools(), dragged = host.GetDragTools();
  return ListHolds(selected.get(), tool) || ListHolds(dragged.get(), tool);
}

// Adds the line being placed at the very end. ToolTimeTags and ToolValueTagsOn rely on that: an
// index at or past `tools.size()` is how they know it.
PlotParam::List WithPlacedLine(const PlotParam::List& tools, const NBAChartDraw& host) {
  PlotParam::List out = tools;
  const std::shared_ptr<const MouseLoc> mouse = host.GetMouseLocation();
  if (mouse && (mouse->flags & (MouseLoc::kTrendlineFirst | MouseLoc::kTrendlineSecond)))
    if (NBAChartDraw::ToolPtr preview = host.GetTrendlinePreview()) out.push_back(TrendlinePlotParam::Make(preview->Read()));
  return out;
}

}  // namespace

std::vector<AxisTag> ToolTimeTags(const PlotParam::List& tools, std::shared_ptr<const ChartLayout> layout,
                                  int32_t periodCode, const NBAChartDraw& host) {
  std::vector<AxisTag> out;
  if (!layout) return out;
  const ToolDrag drag = ToolDrag::Of(host);
  const PlotParam::List all = WithPlacedLine(tools, host);
  for (size_t i = 0; i < all.size(); ++i) {
    const PlotParam::Ptr& tool = all[i];
    if (!tool) continue;
    const bool placing = i >= tools.size();
    // The placed line is in neither of the host's lists, so it is marked by its position; the
    // stored tools are looked up.
    const bool marked = placing || Marked(host, *tool);
    // Stays 0 for tools that are neither lines nor channels; they give no times, so that colour is
    // never used.
    uint32_t colour = 0;
    if (auto* line = dynamic_cast<const TrendlinePlotParam*>(tool.get())) colour = line->Read().colour;
    if (auto* channel = dynamic_cast<const LRCPlotParam*>(tool.get())) colour = channel->Read().colour;
    // Only what is dragged moves.
    const std::array<int64_t, 2> times =
        ToolAnchorTimes(*tool, *layout, periodCode, marked, marked && !placing ? drag : ToolDrag{});
    for (int64_t t : times)
      if (t != 0) out.push_back(AxisTag{static_cast<double>(t), {}, colour});
  }
  return out;
}

std::vector<AxisTag> ToolValueTagsOn(const PlotParam::List& tools, const ChartLayout& layout, int32_t periodCode,
                                     int32_t paneKind, const NBAChartDraw& host) {
  std::vector<AxisTag> out;
  const ToolDrag drag = ToolDrag::Of(host);
  const PlotParam::List all = WithPlacedLine(tools, host);
  for (size_t i = 0; i < all.size(); ++i) {
    if (!all[i]) continue;
    const bool placing = i >= tools.size();
    const bool marked = placing || Marked(host, *all[i]);
    // The placed line gets an empty drag because its preview already follows the pointer.
    for (AxisTag& t : ToolValueTags(*all[i], layout, periodCode, paneKind, marked, marked && !placing ? drag : ToolDrag{}))
      out.push_back(std::move(t));
  }
  return out;
}

// ---- tool lines ------------------------------------------------------------------------

ToolLinesLayer::ToolLinesLayer(std::shared_ptr<const ChartLayout> layout, const NBAChartDraw& host,
                               PlotParam::List tools, int32_t periodCode, ChartColours colours)
    : layout_(std::move(layout)), host_(host), tools_(std::move(tools)), periodCode_(periodCode), colours_(colours) {
  // Without a layout or panes the layer is never placed.
  if (layout_ && !layout_->panes.empty()) {
    const RECT r = layout_->PlotRect();
    Place(r);
  }
}

// Draws the shown levels, moved by `offset` in price. It is called twice during a drag, once for
// the lines as stored and once for the moved copy.
void ToolLinesLayer::DrawFibonacci(nbui::draw::Canvas& canvas, const OffDrawParamPaneRange& pane,
                                   const FibonacciLinesPlotParam::Spec& spec, double offset, uint32_t alpha,
                                   bool selected) {
  BitsView view;
  RECT clip;
  if (!ClippedView(canvas, pane.rect, view, clip)) return;
  const nbui::draw::TextFont& font = layout_->labelFont;
  const int32_t h = std::max(1, font.height);
  // The width of a "0" in the label font is the unit for the room kept for labels, so the lines
  // give way as the font grows.
  const int32_t c = std::max(1, canvas.Measurer().GetTextExtent(std::string_view("0"), &font).cx);
  const auto lines = chartstudies::PlaceFibonacciLines(FibonacciPaneOf(pane), spec.startPrice, spec.endPrice,
                                                       LevelStyles(spec), offset, c, h);
  const GraphicsUnits::argb_color colour = ToPremultipliedARGB(spec.colour, alpha);
  // The pen: the line width x 0.875 scaled pixels, one such unit wider while selected.
  const double unit = DpiPoints::ToPixelsExact(0.875);
  // The dash step below uses `pen`, not `shownPen`, so selecting the tool thickens the lines
  // without shifting their pattern.
  const double pen = spec.width * unit, shownPen = pen + (selected ? unit : 0);
  // The mask drops the top byte, leaving a plain colour for the text.
  const COLORREF text = GraphicsUnits::BlendRgb(0.25, spec.colour, colours_.text) & 0xFFFFFF;
  for (const chartstudies::FibonacciLine& line : lines) {
    // From the pane's right to the labels' end; dotted and dashed in steps of 4 x the pen, a
    // dotted line's dots twice as wide as the pen.
    const int32_t width = std::max(1, static_cast<int32_t>(std::lround(line.stroke == 1 ? 2 * shownPen : shownPen)));
    // The lines start seven characters in from the pane's left to leave room for labels, and the
    // moved copy seven further, so its labels don't cover the first set.
    const int32_t from = pane.rect.left + 7 * c + (offset != 0 ? 7 * c : 0), right = pane.rect.right;
    const int32_t top = line.y - width / 2;
    auto span = [&](double x0, double x1) {
      const int32_t a = static_cast<int32_t>(std::lround(std::max<double>(x0, from)));
      const int32_t b = static_cast<int32_t>(std::lround(std::min<double>(x1, right)));
      // The view is local to `clip`, so its corner is taken off here; spans cut to nothing are
      // skipped.
      if (a < b) view.BlendRect(RECT{a - clip.left, top - clip.top, b - clip.left, top + width - clip.top}, colour);
    };
    const double length = right - from, step = 4 * pen;
    if (line.stroke != 1 && line.stroke != 2) {
      span(from, right);
    } else if (length > 1e-8 && step > 1e-8) {
      const int64_t n = std::min<int64_t>(static_cast<int64_t>(length / step), (int64_t{1} << 30) - 1);
      for (int64_t i = 0; i < std::max<int64_t>(n, 1); i += 2) {
        // The pattern runs leftwards from the pane's right. With `right` 500 and a step of 7 the
        // dashes cover 493 to 500, then 479 to 486.
        const double at = right - static_cast<double>(i) * step;
        if (line.stroke == 1)
          span(at - width / 2.0, at + width / 2.0);
        else
          span(at - step, at);
      }
    }
    // Labels are drawn on the canvas itself, so their rectangles stay in canvas coordinates,
    // unlike the spans above.
    if (line.labelled)
      canvas.DrawTextInRect(chartstudies::FibonacciLabel(line.level), &font, text,
                            RECT{line.labelLeft, line.labelTop, line.labelRight, line.labelBottom}, 2, 1);
  }
}

// Draws a filled square with a frame around it at an anchor. The point is in canvas pixels, so the
// view passed must be the whole canvas view and not one from ClippedView.
void DrawToolHandle(const BitsView& view, double x, double y, GraphicsUnits::argb_color colour) {
  const int32_t r = DpiPoints::ToPixels(2.5), w = DpiPoints::ToPixels(1.0);
  // Anchors can lie far outside the chart; the clamp keeps the rounding and the sums below within
  // int32_t.
  const int32_t cx = static_cast<int32_t>(std::lround(std::clamp(x, -1e6, 1e6)));
  const int32_t cy = static_cast<int32_t>(std::lround(std::clamp(y, -1e6, 1e6)));
  const RECT square{cx - r, cy - r, cx + r, cy + r};
  view.BlendRect(IntersectRect(square, view.GetBounds()), colour);
  view.BlendFrame(RECT{square.left - w, square.top - w, square.right + w, square.bottom + w}, w,
                  GraphicsUnits::BlendRgb(0.75, colour, 0), kUnboundedClip);
}

void ToolLinesLayer::DrawChannel(nbui::draw::Canvas& canvas, const OffDrawParamPaneRange& pane,
                                 const LRCPlotParam& channel, bool selected, int32_t dragBars) {
  BitsView view;
  RECT clip;
  if (!ClippedView(canvas, pane.rect, view, clip)) return;
  const LRCPlotParam::Spec spec = channel.Read();
  const chartstudies::ChannelFit fit = ChannelFitIn(channel, pane);
  const GraphicsUnits::argb_color colour = ToPremultipliedARGB(spec.colour, selected ? 255 : 240);
  const int32_t width = ToolPenPixels(spec.width, selected);
  auto draw = [&](const chartstudies::ChannelFit& f) {
    // The middle, upper and lower lines, all solid.
    const std::vector<ToolSegment> segments = ChannelSegments(f, pane);
    for (const ToolSegment& segment : segments) DrawSegment(view, clip, segment, width, 0, colour);
    // Handles at both ends of the middle line, whether or not they lie in the pane.
    if (selected && !segments.empty())
      for (const auto& [x, y] : {std::pair{segments[0].x0, segments[0].y0}, std::pair{segments[0].x1, segments[0].y1}})
        DrawToolHandle(canvas.GetView(), x, y, colour);
  };
  // The original stays while its moved copy is drawn over it, each with handles. The copy needs a
  // valid fit, since it starts from that fit's bars.
  draw(fit);
  if (dragBars != 0 && fit.valid)
    draw(chartstudies::MovedChannel(*pane.series, fit.start, fit.end, dragBars, spec.deviations));
}

// Draws the kinds that have an inside. Both `view` and `clip` are in canvas coordinates here,
// unlike in DrawSegment, so nothing is subtracted. `dx` and `dy` shift the figure in pixels for
// the dragged copy.
void ToolLinesLayer::DrawFilledTool(const BitsView& view, RECT clip, const OffDrawParamPaneRange& pane,
                                    const TrendlinePlotParam::Spec& spec, bool selected, uint32_t alpha, double dx,
                                    double dy) const {
  const ChartXMapping mapping(pane, periodCode_);
  const double x1 = mapping.XOfTime(spec.firstTime) + dx, x2 = mapping.XOfTime(spec.secondTime) + dx;
  const double y1 = pane.ValueToYExact(spec.firstPrice) + dy, y2 = pane.ValueToYExact(spec.secondPrice) + dy;
  const RECT& r = pane.rect;
  const GraphicsUnits::argb_color h = ToPremultipliedARGB(spec.colour, alpha);
  // The pen: 0.875 of a point a width step, one step more while selected.
  const double pen = (spec.width * 0.875 + (selected ? 0.875 : 0)) * GetScreenDpi() / 96;
  const int32_t edge = DpiPoints::ToPixels((spec.width + (selected ? 1 : 0)) * 0.875) + 1;
  auto px = [](double v) { return static_cast<int32_t>(std::lround(std::clamp(v, -1e6, 1e6))); };
  switch (spec.kind) {
    case 3: {
      // A band over the pane's height between the two times, its edges to their right.
      const GradientFill fill(alpha, spec.colour, 0, r.top, r.bottom - r.top);
      const int32_t a = px(std::min(x1, x2)), b = px(std::max(x1, x2));
      // For a band wholly outside the pane this rectangle comes out reversed; ShadeBand turns it
      // round, and it then lies outside the clip and paints nothing.
      ShadeBand(view, RECT{std::max<int32_t>(a, r.left), r.top, std::min<int32_t>(b, r.right), r.bottom}, clip, fill);
      // The edges use the band's true places, so one beyond the pane is cut away instead of
      // sticking to the pane's side.
      for (int32_t x : {a, b}) view.BlendRect(IntersectRect(RECT{x, r.top, x + edge, r.bottom}, clip), h);
      break;
    }
    case 4: {
      const GradientFill fill(alpha, spec.colour, 0, r.top, r.bottom - r.top);
      const int32_t a = px(std::min(y1, y2)), b = px(std::max(y1, y2));
      ShadeBand(view, RECT{r.left, std::max<int32_t>(a, r.top), r.right, std::min<int32_t>(b, r.bottom)}, clip, fill);
      for (int32_t y : {a, b}) view.BlendRect(IntersectRect(RECT{r.left, y, r.right, y + edge}, clip), h);
      break;
    }
    case 6: {
      // Rounded the same way as in EllipsePoints, so the gradient covers exactly the ellipse's
      // height: anchors 100 pixels apart give 141.
      const double height = std::round(std::sqrt(2.0) * std::abs(y2 - y1));
      const GradientFill fill(alpha, spec.colour, pen, px((y1 + y2) / 2 - height / 2), static_cast<int32_t>(height));
      ShadeFigure(view, clip, chartstudies::ClosedFigure(EllipsePoints(x1, y1, x2, y2)), fill);
      break;
    }
    case 7: {
      const double top = std::min(y1, y2), bottom = std::max(y1, y2), left = std::min(x1, x2), right = std::max(x1, x2);
      // A rectangle without width or height draws nothing, not even its outline.
      if (right <= left || bottom <= top) break;
      const GradientFill fill(alpha, spec.colour, pen, px(top), px(bottom) - px(top));
      ShadeFigure(view, clip, chartstudies::ClosedFigure({{left, top}, {right, top}, {right, bottom}, {left, bottom}}),
                  fill);
      break;
    }
    default: break;
  }
}

void ToolLinesLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!layout_ || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  BitsView view;
  RECT clipped;
  if (!ClippedView(canvas, Rect(), view, clipped)) return;
  // The host's state is read once before the loop, so all tools of this pass see the same
  // selection and the same drag.
  const NBAChartDraw::StudyList selected = host_.GetSelectedTools(), dragged = host_.GetDragTools();
  const std::shared_ptr<const MouseLoc> mouse = host_.GetMouseLocation();
  const std::shared_ptr<const MouseLoc> press = host_.GetPressLocation(), drag = host_.GetDragLocation();
  const bool moving = mouse && press && drag && (mouse->flags & MouseLoc::kDragging);
  // One figure shifted by (dx, dy) pixels, with its anchors' handles while marked (bands have none).
  auto draw = [&](const TrendlinePlotParam::Spec& spec, bool marked, double dx, double dy) {
    const OffDrawParamPaneRange* pane = ToolPane(*layout_, spec.pane);
    if (!pane || !pane->series) return;
    BitsView paneView;
    RECT paneClip;
    if (!ClippedView(canvas, pane->rect, paneView, paneClip)) return;
    // Opaque while selected, else at alpha 240.
    const uint32_t alpha = marked ? 255 : 240;
    const GraphicsUnits::argb_color h = ToPremultipliedARGB(spec.colour, alpha);
    const ChartXMapping mapping(*pane, periodCode_);
    const double ax = mapping.XOfTime(spec.firstTime) + dx, bx = mapping.XOfTime(spec.secondTime) + dx;
    const double ay = pane->ValueToYExact(spec.firstPrice) + dy, by = pane->ValueToYExact(spec.secondPrice) + dy;
    // Starts as the anchors' box, which the ellipse and the rectangle keep; for line tools the
    // first drawn segment replaces it below.
    double left = std::min(ax, bx), right = std::max(ax, bx), top = std::min(ay, by), bottom = std::max(ay, by);
    if (spec.kind == 3 || spec.kind == 4 || spec.kind == 6 || spec.kind == 7) {
      DrawFilledTool(canvas.GetView(), paneClip, *pane, spec, marked, alpha, dx, dy);
    } else {
      const std::vector<ToolSegment> segments = ToolSegments(spec, *layout_, periodCode_);
      for (size_t i = 0; i < segments.size(); ++i) {
        ToolSegment s = segments[i];
        // The shift is applied in pixels after the segments were found, so the copy has the same
        // shape as the original.
        s.x0 += dx, s.x1 += dx, s.y0 += dy, s.y1 += dy;
        DrawSegment(paneView, paneClip, s, ToolPenPixels(spec.width, marked), spec.stroke, h);
        if (i == 0) left = std::min(s.x0, s.x1), right = std::max(s.x0, s.x1), top = std::min(s.y0, s.y1), bottom = std::max(s.y0, s.y1);
      }
    }
    if (!marked || spec.kind == 3 || spec.kind == 4) return;
    // A handle shows where it meets the line's box: the drawn ends grown by the pen, inside the pane.
    const int32_t pen = static_cast<int32_t>(std::lround((spec.width * 0.875 + 0.875) * GetScreenDpi() / 96)) + 1;
    const double boxLeft = std::max<double>(left - pen, pane->rect.left), boxRight = std::min<double>(right + pen, pane->rect.right);
    const double boxTop = std::max<double>(top - pen, pane->rect.top), boxBottom = std::min<double>(bottom + pen, pane->rect.bottom);
    const double r = DpiPoints::ToPixels(2.5);
    for (const auto& [x, y] : {std::pair{ax, ay}, std::pair{bx, by}})
      if (x + r > boxLeft && x - r < boxRight && y + r > boxTop && y - r < boxBottom)
        DrawToolHandle(canvas.GetView(), x, y, h);
  };
  const OffDrawParamPaneRange* price = layout_->Pane(1);
  // Stays 0 unless press and drag both lie in pane 1, matching the rule MovedDrawingTool applies.
  const double fibOffset = moving && press->pane == 1 && drag->pane == 1 ? drag->paneValue[1] - press->paneValue[1] : 0;
  for (const PlotParam::Ptr& p : tools_) {
    if (!p) continue;
    const bool marked = ListHolds(selected.get(), *p) || ListHolds(dragged.get(), *p);
    // Without a price series Fibonacci lines and channels fall through to the cast below, fail it
    // and are skipped.
    if (price && price->series) {
      if (auto* fib = dynamic_cast<const FibonacciLinesPlotParam*>(p.get())) {
        if (marked && moving && fibOffset != 0) {
          // The original is faded to alpha 140 while its copy at 220 shows where the lines will
          // go.
          DrawFibonacci(canvas, *price, fib->Read(), 0, 140, marked);
          DrawFibonacci(canvas, *price, fib->Read(), fibOffset, 220, marked);
        } else {
          DrawFibonacci(canvas, *price, fib->Read(), 0, 220, marked);
        }
        continue;
      }
      if (auto* channel = dynamic_cast<const LRCPlotParam*>(p.get())) {
        DrawChannel(canvas, *price, *channel, marked, marked && moving ? drag->barIndex - press->barIndex : 0);
        continue;
      }
    }
    auto* tool = dynamic_cast<const TrendlinePlotParam*>(p.get());
    if (!tool) continue;
    // While dragged, the figure stays and its copy follows the pointer.
    draw(tool->Read(), marked, 0, 0);
    // The copy follows the pointer in pixels, whereas MovedTool shifts times and values and
    // refuses a move into another pane, so the copy can be seen where no move would result. A
    // press without movement draws no copy.
    if (marked && moving && (drag->x != press->x || drag->y != press->y))
      draw(tool->Read(), true, drag->x - press->x, drag->y - press->y);
  }
  if (NBAChartDraw::ToolPtr preview = host_.GetTrendlinePreview()) {
    // The tool being placed: Fibonacci lines and channels from the two points of the preview.
    const uint32_t f = mouse ? mouse->flags : 0;
    // The preview is always a trend line; the mouse flags tell which tool its two points are for,
    // and the host's template gives the look. It is drawn as marked, so its handles show while it
    // is being placed.
    if (price && price->series && (f & (MouseLoc::kFibFirst | MouseLoc::kFibSecond)))
      DrawFibonacci(canvas, *price, FibonacciFromPoints(preview->Read(), host_.GetFibParam().get())->Read(), 0, 220, true);
    else if (price && price->series && (f & (MouseLoc::kChannelFirst | MouseLoc::kChannelSecond)))
      DrawChannel(canvas, *price, *ChannelFromPoints(preview->Read(), host_.GetChannelParam().get()), true, 0);
    else
      draw(preview->Read(), true, 0, 0);
  }
  if (std::shared_ptr<const NBAChartDraw::ToolList> zoom = host_.GetZoomPreview()) {
    for (const NBAChartDraw::ToolPtr& band : *zoom) {
      if (!band) continue;
      const TrendlinePlotParam::Spec spec = band->Read();
      const OffDrawParamPaneRange* pane = layout_->Pane(spec.pane);
      if (!pane || !pane->series) continue;
      const ChartXMapping mapping(*pane, periodCode_);
      const double x0 = mapping.XOfTime(spec.firstTime), x1 = mapping.XOfTime(spec.secondTime);
      // The added pixel keeps a band visible when both times fall together: 120 and 120 give the
      // column from 120 to 121.
      const RECT band_rect{static_cast<int32_t>(std::lround(std::min(x0, x1))), pane->rect.top,
                           static_cast<int32_t>(std::lround(std::max(x0, x1))) + 1, pane->rect.bottom};
      BitsView bandView;
      RECT bandClip;
      if (!ClippedView(canvas, band_rect, bandView, bandClip)) continue;
      // The view is already cut to the band, so the whole view is filled, from (0, 0).
      bandView.BlendRect(RECT{0, 0, bandClip.right - bandClip.left, bandClip.bottom - bandClip.top},
                         ToPremultipliedARGB(spec.colour, 64));
    }
  }
}

// ---- crosshair -------------------------------------------------------------------------

CrosshairLayer::CrosshairLayer(std::shared_ptr<const ChartLayout> layout, const NBAChartDraw& host,
                               ChartColours colours, bool snapTime, bool snapPrice)
    : layout_(std::move(layout)), host_(host), colours_(colours), snapTime_(snapTime), snapPrice_(snapPrice) {
  if (layout_ && !layout_->panes.empty()) Place(layout_->PlotRect());
}

void CrosshairLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!layout_ || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  const std::shared_ptr<const MouseLoc> mouse = host_.GetMouseLocation();
  if (!mouse) return;
  BitsView view;
  RECT clipped;
  if (!ClippedView(canvas, Rect(), view, clipped)) return;
  const RECT plot = Rect();
  // Crosshair and drag box hang on separate flags, so either can be drawn without the other.
  if ((mouse->flags & MouseLoc::kCrosshair) && mouse->inside) {
    const auto colour = ToArgb(colours_.foreground);
    const int32_t x = (snapTime_ ? mouse->snapX : mouse->x) - clipped.left;
    // Snapping to a price applies in pane 1 only; elsewhere the line follows the pointer even with
    // the setting on.
    const int32_t y = (snapPrice_ && mouse->pane == 1 ? mouse->snapY : mouse->y) - clipped.top;
    // The line includes its end pixel while the plot excludes its bottom, hence the 1 taken off.
    DrawChartLine(view, x, plot.top - clipped.top, x, plot.bottom - clipped.top - 1, colour);
    DrawChartLine(view, plot.left - clipped.left, y, plot.right - clipped.left - 1, y, colour);
  }
  const std::shared_ptr<const MouseLoc> press = host_.GetPressLocation(), drag = host_.GetDragLocation();
  if ((mouse->flags & MouseLoc::kDragBox) && press && drag) {
    // The drag may go in any direction, so the corners are sorted. The added 1 takes in the far
    // pixel, and a press without movement gives a box of one pixel.
    RECT box{std::min(press->x, drag->x), std::min(press->y, drag->y), std::max(press->x, drag->x) + 1,
             std::max(press->y, drag->y) + 1};
    box = IntersectRect(box, plot);
    if (IsRectEmpty(box)) return;
    const RECT local{box.left - clipped.left, box.top - clipped.top, box.right - clipped.left, box.bottom - clipped.top};
    // Mixes two colours channel by channel, `share` being the percentage of the first: 200 and 100
    // at 70 give (14000 + 3000) / 100 = 170. The top byte stays 0, and the alpha is supplied
    // separately.
    auto mix = [](uint32_t a, uint32_t b, int share) {
      uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8)
        out |= ((((a >> shift) & 0xFF) * share + ((b >> shift) & 0xFF) * (100 - share)) / 100) << shift;
      return out;
    };
    view.BlendRect(local, ToPremultipliedARGB(mix(colours_.foreground, colours_.background, 70), 64));
    // The frame comes after the fill and is far less transparent, so the box's edge stays clear
    // over the chart.
    view.FrameRect(local, 1, ToPremultipliedARGB(mix(colours_.foreground, colours_.background, 95), 225),
                   RECT{0, 0, clipped.right - clipped.left, clipped.bottom - clipped.top});
  }
}

}  // namespace nbui::chart
