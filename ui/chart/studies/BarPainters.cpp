/*
 * Turns a chart's bars and study values into translucent pixels on a bitmap. PaintSeries is the
 * way in: it cuts the clip to the bitmap, lets the painter draw its whole-series part, then calls
 * it once per point, or once per pixel column when the painter says it is dense. A painter maps
 * values to rows and indexes to columns through the scale that SetScale stored, so SetScale has to
 * run first. The two Make functions for price and volume and the one for studies choose the
 * painter; the series object supplies values, direction and selection.
 */
#include "ui/chart/studies/BarPainters.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/GraphicsUnits.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::InterpolateColor;
using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbui::draw::NormalizeRect;
using nbui::draw::ToPremultipliedARGB;
namespace nbui::chart {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;
using nbrt::PriceAtOrAbove;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartstudies {

namespace {

using GraphicsUnits::argb_color;
using HistChartMessages::ChartPoint;

// Opacity out of 255 of bars and lines: since it is below 255, a pixel blended twice comes out
// stronger than its neighbours. Much of the edge arithmetic below exists to make adjoining pieces
// meet without overlapping.
constexpr uint32_t kPainterAlpha = 220;
constexpr uint32_t kHistogramAlpha = 128;
// Width in pixels of the soft edge of a line: coverage falls from 1 at half the pen's width to 0
// this much further out.
constexpr double kAntiAliasBand = 0.70710677;

// Rounds half away from zero, as lround, without the library call: within the clamp the
// whole part and the rest are exact.
int32_t NearestPixel(double x) {
  // Only NaN differs from itself. The clamp would let it through, and converting it straight to an
  // integer is undefined, so it takes the library call.
  if (x != x) return static_cast<int32_t>(std::lround(x));
  // Keeps the conversion below within 32 bits, and leaves room for the callers to add left or top
  // to the result.
  x = std::clamp(x, -1e6, 1e6);
  const int32_t whole = static_cast<int32_t>(x);
  const double rest = x - whole;
  // The cast cuts towards zero, so the rest carries the sign of x: 2.5 gives 2 and 0.5, hence 3;
  // -2.5 gives -2 and -0.5, hence -3.
  return whole + static_cast<int32_t>(rest >= 0.5) - static_cast<int32_t>(rest <= -0.5);
}

argb_color Painted(uint32_t colour, uint32_t alpha = kPainterAlpha) { return ToPremultipliedARGB(colour, alpha); }

// Both rectangles are normalized first, so one with swapped edges is still painted between those
// edges rather than dropped. A caller that wants an inside-out rectangle left out must test it
// beforehand, as CandleBar does with its inner body.
void BlendClippedRect(const BitsView& view, RECT r, argb_color c, RECT clip) {
  const RECT hit = IntersectRect(NormalizeRect(r), NormalizeRect(clip));
  if (!IsRectEmpty(hit)) view.BlendRect(hit, c);
}

// A bar that closes where it opened counts as up. Volume bars use another rule, see
// ChartBarsSeries::IsUpBar.
bool UpBar(const ChartPoint& b) { return PriceAtOrAbove(b.close, b.open); }

// Bars without volume are left out, but index symbols have none.
bool Skipped(const ChartPoint& b, const PaintedSeries& s) { return b.volume < 1 && !s.Name().starts_with("."); }

// The frame as resolved for one bar: when on is false, the width p in pixels and the colour stay 0
// and are not to be used.
struct FramePaint {
  bool on = false;
  int32_t p = 0;
  uint32_t colour = 0;
};

// A selected series gets a frame even when its style has none. Its colour is then halfway between
// the body's and the frame's, so selection shows on framed series too.
FramePaint FrameFor(const BarFrame& frame, const PaintedSeries& s, uint32_t body) {
  FramePaint f;
  f.on = frame.on || s.IsSelected();
  if (!f.on) return f;
  f.p = DpiPoints::ToPixels(1.0);
  f.colour = s.IsSelected() ? InterpolateColor(0.5, body, frame.colour) : frame.colour;
  return f;
}

struct PointD2 {
  double x, y;
};

// Squared distance from p to the nearest point of the segment, not of the endless line: t is the
// foot's position along it, held to 0..1. For a (0,0), b (10,0) and p (13,4), t is 1.3, cut to 1,
// and the result is 9 + 16 = 25. A segment of no length acts as the point a. Staying squared lets
// StrokeRows compare several segments and take one root.
inline double SegmentDistance2(PointD2 p, PointD2 a, PointD2 b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

struct Segment {
  PointD2 a, b;
};

}  // namespace

// ---- series --------------------------------------------------------------------------------

ChartBarsSeries::ChartBarsSeries(std::shared_ptr<const HistChartMessages::MsgHistChart> chart, size_t first,
                                 size_t count, bool volume, bool selected)
    : chart_(std::move(chart)), first_(first), count_(0), volume_(volume), selected_(selected) {
  // Without a chart count_ stays 0, and that zero is what keeps Bar and IsUpBar from touching the
  // null pointer.
  if (!chart_) return;
  // The current bar counts once it has a close.
  const size_t elements = chart_->bars.size() + (chart_->currentBar.close != 0 ? 1 : 0);
  // The test comes before the subtraction because the sizes are unsigned and would wrap. With 100
  // elements, first 90 and count 20, the series has 10 bars.
  if (first_ < elements) count_ = std::min(count, elements - first_);
}

// i counts from the start of the window, not of the chart; past the window the result is a default
// bar instead of a read out of range.
HistChartMessages::ChartPoint ChartBarsSeries::Bar(size_t i) const {
  return i < count_ ? chart_->Element(first_ + i) : ChartPoint{};
}

double ChartBarsSeries::ValueAt(size_t i) const {
  const ChartPoint b = Bar(i);
  return volume_ ? static_cast<double>(b.volume) : b.close;
}

bool ChartBarsSeries::IsUpBar(size_t i) const {
  const ChartPoint b = Bar(i);
  if (!volume_) return UpBar(b);
  // Volume follows the close against the one before (the bar's own open for the first element).
  const size_t e = first_ + i;
  // e is the index in the whole chart, so the first bar of a window starting at 50 is still
  // compared with element 49. The i >= count_ test also covers a series without a chart, which
  // must not reach Element. An unchanged close counts as down for volume because the comparison
  // below is strict.
  if (e == 0 || i >= count_) return b.close >= b.open;
  return b.close > chart_->Element(e - 1).close;
}

std::string_view ChartBarsSeries::Name() const { return chart_ ? std::string_view(chart_->Symbol()) : std::string_view(); }

// ---- the base ------------------------------------------------------------------------------

void OHLCDraw::DrawBar(const BitsView&, RECT, size_t, const PaintedSeries&, int32_t) const {}
// Empty so that a painter overrides just the stages it uses; PivotLinesBar, for one, does its work
// here instead of bar by bar.
void OHLCDraw::DrawAll(const BitsView&, RECT, const PaintedSeries&) const {}

// The fallback for a painter without its own column form: every point of the column is drawn in
// index order, the later ones on top, at the full cost per point.
void OHLCDraw::DrawColumn(const BitsView& view, RECT clip, int32_t, size_t first, size_t end, const PaintedSeries& s,
                          int32_t pass) const {
  for (size_t i = first; i < end; ++i) DrawBar(view, clip, i, s, pass);
}

// Stores the mapping used by every drawing method. The points are spread over plot pixels, while w
// is the full width, which PivotLinesBar uses for its lines' right end.
void OHLCDraw::SetScale(double max, double min, int32_t plot, int32_t h, int32_t w, int32_t l, int32_t t,
                        size_t points) {
  maximum = max;
  minimum = min;
  // An empty or inverted range gives 0 instead of a division by zero. Row then puts every value at
  // top, whereas RowByRange puts it at the bottom edge.
  scale = max > min ? 1.0 / (max - min) : 0;
  plotWidth = plot;
  height = h;
  width = w;
  left = l;
  top = t;
  points_ = points;
  referenceX = l + plot;
}

// The columns [x0, x1) of point i. Slots share their edges, so they tile the plot without gaps or
// overlap: 3 points over 100 pixels give 0-33, 33-66 and 66-100. The product is taken in 64 bits
// because index times width can pass 32.
void OHLCDraw::Slot(size_t i, int32_t& x0, int32_t& x1) const {
  const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(points_));
  x0 = left + static_cast<int32_t>(static_cast<int64_t>(i) * plotWidth / n);
  x1 = left + static_cast<int32_t>((static_cast<int64_t>(i) + 1) * plotWidth / n);
}

// Takes a signed index because DrawSegment also asks for the points just outside the series. With
// 4 points over 100 pixels, point 0 lies at 12.5, rounded to 13, and point -1 at -13, both from
// left.
int32_t OHLCDraw::Centre(int64_t i) const {
  const double n = static_cast<double>(std::max<size_t>(1, points_));
  return left + NearestPixel((2.0 * static_cast<double>(i) + 1) * plotWidth / (2 * n));
}

// Used for lines. Multiplying by the stored reciprocal can differ in the last bit from the
// division in RowByRange, so a value on the edge between two rows may land one row apart in the
// two.
int32_t OHLCDraw::Row(double v) const { return top + NearestPixel((maximum - v) * height * scale); }

int32_t OHLCDraw::RowByRange(double v) const {
  // With a range of 100 to 110 over 200 rows, 105 gives 5 * 200 / 10, which is 100 rows below top.
  return maximum > minimum ? top + NearestPixel((maximum - v) * height / (maximum - minimum)) : top + height;
}

// ---- bars ----------------------------------------------------------------------------------

void PriceBar::DrawBar(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t) const {
  // Before FirstValueIndex the series has no values yet, and without points there is no slot to
  // draw in.
  if (points_ == 0 || i < s.FirstValueIndex() || i >= s.Size()) return;
  const ChartPoint b = s.Bar(i);
  if (Skipped(b, s)) return;
  int32_t x0, x1;
  Slot(i, x0, x1);
  const int32_t sw = x1 - x0;
  const double f = sw * fraction_;
  // Half the width the two ticks share, rounded in whole numbers. For a slot of 20 and a fraction
  // of 0.5, f is 10, e is (100 + 5) / 20 = 5 and the margin m is (20 - 10 - 1) / 2 = 4, so the
  // ticks run over columns 4-10 and 10-16.
  const int32_t e = (static_cast<int32_t>(10 * f) + 5) / 20;
  const int32_t m = (sw - 2 * e - 1) / 2;
  const int32_t l = x0 + m, r = x1 - m, c = (x0 + x1) / 2;
  const int32_t w = DpiPoints::ToPixels(lineWidth_);
  const argb_color colour = Painted(UpBar(b) ? up_ : down_);
  const int32_t yo = RowByRange(b.open) - w / 2, yc = RowByRange(b.close) - w / 2;
  // The open's tick goes left of the centre and the close's right of it, meeting at c without
  // sharing a column.
  BlendClippedRect(view, RECT{l, yo, c, yo + w}, colour, clip);
  BlendClippedRect(view, RECT{c, yc, r, yc + w}, colour, clip);
  // The stem is at least one pixel wide although w / 2 is 0 for a pen of 1. The extra row includes
  // the low itself, so a bar whose high equals its low still shows.
  BlendClippedRect(view, RECT{c - w / 2, RowByRange(b.high), c + std::max(w / 2, 1), RowByRange(b.low) + 1}, colour,
                   clip);
}

void CandleBar::DrawBar(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t) const {
  if (points_ == 0 || i < s.FirstValueIndex() || i >= s.Size()) return;
  const ChartPoint b = s.Bar(i);
  if (Skipped(b, s)) return;
  int32_t x0, x1;
  Slot(i, x0, x1);
  const int32_t sw = x1 - x0;
  const int32_t w = DpiPoints::ToPixels(lineWidth_);
  const int32_t r = NearestPixel(sw * fraction_);
  // The body differs from the wick's width by an even number, so the wick sits exactly in the
  // middle. For a slot of 10, a fraction of 0.8 and a pen of 1, r is 8 and the body 7, with 3
  // pixels on each side of the wick. It is no narrower than the pen unless the slot itself is.
  const int32_t body = std::min(std::max(w, w + 2 * ((r - w) / 2)), std::max(sw, 1));
  const int32_t bl = x0 + (sw - body) / 2, br = bl + body;
  // The added row gives a bar that closes at its open a body one row high.
  const RECT bodyRect{bl, RowByRange(std::max(b.open, b.close)), br, RowByRange(std::min(b.open, b.close)) + 1};
  const int32_t wl = bl + (body - w) / 2, wr = wl + w;
  // The wicks stop at the body's edges rather than running behind it; through the translucent body
  // they would show as a darker stripe.
  const RECT upper{wl, RowByRange(b.high), wr, bodyRect.top}, lower{wl, bodyRect.bottom, wr, RowByRange(b.low) + 1};
  const bool up = UpBar(b);
  const uint32_t bodyColour = up ? up_ : down_;
  const FramePaint f = FrameFor(frame_, s, bodyColour);
  const argb_color bodyPaint = Painted(bodyColour);
  if (!f.on) {
    if (hollow_ && up)
      view.BlendFrame(bodyRect, w, bodyPaint, clip);
    else
      BlendClippedRect(view, bodyRect, bodyPaint, clip);
    BlendClippedRect(view, upper, bodyPaint, clip);
    BlendClippedRect(view, lower, bodyPaint, clip);
    return;
  }
  // With a frame, the wicks take its colour and the body's own colour is left for the inside.
  const argb_color framePaint = Painted(f.colour);
  view.BlendFrame(bodyRect, f.p, framePaint, clip);
  BlendClippedRect(view, upper, framePaint, clip);
  BlendClippedRect(view, lower, framePaint, clip);
  const RECT inner{bodyRect.left + f.p, bodyRect.top + f.p, bodyRect.right - f.p, bodyRect.bottom - f.p};
  // A body too small for an inside is all frame. The test is needed because the fill below would
  // otherwise normalize the inverted rectangle and paint it.
  if (IsRectEmpty(inner)) return;
  if (hollow_ && up) {
    // The frame already took f.p pixels of the outline, so the rest makes up the pen's width: with
    // a pen of 3 and a frame of 1, 2 pixels follow inside.
    if (w > f.p) view.BlendFrame(inner, w - f.p, bodyPaint, clip);
  } else {
    BlendClippedRect(view, inner, bodyPaint, clip);
  }
}

void SimpleBar::DrawBar(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t) const {
  if (points_ == 0 || i < s.FirstValueIndex() || i >= s.Size()) return;
  const double v = s.ValueAt(i);
  const int32_t blockTop = RowByRange(v);
  // The value's own height added to its row leads to the row of 0. With a range of 0 to 100 over
  // 200 rows, 25 starts 150 rows down and is 50 high, ending at 200. When the range starts above 0
  // that end lies below the plot and is left to the clip.
  const int32_t blockBottom = maximum > minimum ? blockTop + NearestPixel(height * v / (maximum - minimum)) : blockTop;
  int32_t x0, x1;
  Slot(i, x0, x1);
  const int32_t sw = x1 - x0;
  const int32_t m = NearestPixel((1 - fraction_) * sw * 0.5);
  // Keeps neighbouring blocks apart when the margin rounds to nothing: a slot of 3 with a fraction
  // of 0.9 has a margin of 0.15, so one column is left free and the block is 2 wide. A slot of one
  // column keeps its only pixel.
  const int32_t gap = m == 0 && sw > 1 ? 1 : 0;
  const int32_t l = x0 + m + gap, r = x1 - m;
  const uint32_t colour = s.IsUpBar(i) ? up_ : down_;
  // A negative value hangs its block below the row of 0.
  const int32_t t = std::min(blockTop, blockBottom), u = std::max(blockTop, blockBottom);
  const FramePaint f = FrameFor(frame_, s, colour);
  if (!f.on) {
    BlendClippedRect(view, RECT{l, t, r, u}, Painted(colour), clip);
    return;
  }
  // The frame reaches f.p rows past u, so its lower edge lies under the block and the fill can run
  // down to u.
  view.BlendFrame(RECT{l, t, r, u + f.p}, f.p, Painted(f.colour), clip);
  BlendClippedRect(view, RECT{l + f.p, t + f.p, r - f.p, u}, Painted(colour), clip);
}

// ---- dense columns -------------------------------------------------------------------------

namespace {

// The highest high and lowest low of the drawn bars of a column, and its last drawn bar.
struct ColumnBars {
  // Both hold a real price only once any is set; the 0 they start with must not be compared with
  // bars.
  double high = 0, low = 0;
  ChartPoint last{};
  bool any = false;
};

// Clips the range to the points that have values, then passes over the bars DrawBar would leave
// out, so these affect neither the span nor the colour.
ColumnBars GatherBars(size_t first, size_t end, const PaintedSeries& s) {
  ColumnBars c;
  for (size_t i = std::max(first, s.FirstValueIndex()); i < std::min(end, s.Size()); ++i) {
    const ChartPoint b = s.Bar(i);
    if (Skipped(b, s)) continue;
    c.high = c.any ? std::max(c.high, b.high) : b.high;
    c.low = c.any ? std::min(c.low, b.low) : b.low;
    c.last = b;
    c.any = true;
  }
  return c;
}

}  // namespace

// With several bars in one column there is no room for open and close ticks, so one stem stands
// for them all, coloured by the last drawn bar.
void PriceBar::DrawColumn(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& s,
                          int32_t) const {
  const ColumnBars c = GatherBars(first, end, s);
  if (!c.any) return;
  const int32_t w = DpiPoints::ToPixels(lineWidth_);
  BlendClippedRect(view, RECT{x - w / 2, RowByRange(c.high), x + std::max(w / 2, 1), RowByRange(c.low) + 1},
                   Painted(UpBar(c.last) ? up_ : down_), clip);
}

// Covers the whole column's range in one blend, where drawing the candles one by one would build
// up the translucent colour.
void CandleBar::DrawColumn(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end,
                           const PaintedSeries& s, int32_t) const {
  const ColumnBars c = GatherBars(first, end, s);
  if (!c.any) return;
  // The wick of a bar narrower than a pixel, in the colour its frame or body would have.
  const int32_t w = DpiPoints::ToPixels(lineWidth_), wl = x + (1 - w) / 2;
  const uint32_t body = UpBar(c.last) ? up_ : down_;
  const FramePaint f = FrameFor(frame_, s, body);
  BlendClippedRect(view, RECT{wl, RowByRange(c.high), wl + w, RowByRange(c.low) + 1}, Painted(f.on ? f.colour : body),
                   clip);
}

void SimpleBar::DrawColumn(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end,
                           const PaintedSeries& s, int32_t) const {
  first = std::max(first, s.FirstValueIndex());
  end = std::min(end, s.Size());
  if (first >= end) return;
  // One block over the blocks of the column's largest and smallest values.
  double high = s.ValueAt(first), low = high;
  for (size_t i = first + 1; i < end; ++i) {
    const double v = s.ValueAt(i);
    high = std::max(high, v);
    low = std::min(low, v);
  }
  int32_t t = INT32_MAX, u = INT32_MIN;
  // The union of the two extreme blocks holds all the others, as each starts at the row of 0.
  // Values of 30 and -10 give a span across that row; 30 and 10 give just the block of 30.
  for (const double v : {high, low}) {
    const int32_t blockTop = RowByRange(v);
    const int32_t blockBottom =
        maximum > minimum ? blockTop + NearestPixel(height * v / (maximum - minimum)) : blockTop;
    t = std::min({t, blockTop, blockBottom});
    u = std::max({u, blockTop, blockBottom});
  }
  const uint32_t colour = s.IsUpBar(end - 1) ? up_ : down_;
  const FramePaint f = FrameFor(frame_, s, colour);
  BlendClippedRect(view, RECT{x, t, x + 1, u}, Painted(f.on ? f.colour : colour), clip);
}

// ---- lines ---------------------------------------------------------------------------------

bool LineBar::Drawn(size_t i, const PaintedSeries& s) const {
  // A line needs two points; a single value draws nothing.
  const size_t n = std::min(s.Size(), points_);
  return n > 1 && i < n && i >= s.FirstValueIndex();
}

// Paints the pixels of span by their distance from the segments, with a soft edge and, for a
// mountain, the fill down or up to the base. Rows grow downwards and the segments are in pixel
// coordinates. Rows from solidTop to solidBottom are covered whole without measuring; passing the
// pair inverted switches that off. The span must already lie inside the bitmap, because rows are
// written directly.
template <class Segments, class LineY>
void LineBar::StrokeRows(const BitsView& view, RECT span, const Segments& segments, LineY lineY, uint32_t colour,
                         bool selected, bool mountainFill, double base, double solidTop, double solidBottom) const {
  // Line widths are in units of 1/96 inch, and selection adds one unit: a line of 1, selected, at
  // 144 dpi is a pen of 3 pixels.
  const double pen = (lineWidth_ + (selected ? 1 : 0)) * GetScreenDpi() / 96.0;
  const double half = pen / 2, reach = half + kAntiAliasBand;
  const argb_color ink = Painted(colour);
  const int32_t baseRow = Row(base);
  // The cast holds only because MountainBar alone passes mountainFill as true; another painter
  // doing so would be read as the wrong type.
  const MountainBar* mountain = mountainFill ? static_cast<const MountainBar*>(this) : nullptr;
  // The highest point has the smallest y, hence min for highest and max for lowest.
  double highest = segments[0].a.y, lowest = highest;
  for (const Segment& g : segments) {
    highest = std::min({highest, g.a.y, g.b.y});
    lowest = std::max({lowest, g.a.y, g.b.y});
  }
  const int32_t lineTop = static_cast<int32_t>(std::floor(highest - reach));
  const int32_t lineBottom = static_cast<int32_t>(std::ceil(lowest + reach)) + 1;
  int32_t rowFrom = std::max<int32_t>(span.top, lineTop), rowTo = std::min<int32_t>(span.bottom, lineBottom);
  // The fill needs all rows between the line and the base, which may lie on either side of it, so
  // the range is widened to take in the base's row.
  if (mountain) {
    rowFrom = std::max<int32_t>(span.top, std::min(lineTop, baseRow));
    rowTo = std::min<int32_t>(span.bottom, std::max(lineBottom, baseRow + 1));
  }
  argb_color lastSrc = 0, lastUnder = 0, lastBlend = 0;  // AlphaBlendARGB(0, 0) is 0
  for (int32_t y = rowFrom; y < rowTo; ++y) {
    uint32_t* row = view.Row(y);
    const double py = y + 0.5;
    const argb_color fill = mountain ? ToPremultipliedARGB(colour, mountain->FillAlpha(y)) : 0;
    for (int32_t x = span.left; x < span.right; ++x) {
      const PointD2 p{x + 0.5, py};
      double cover = 0;
      if (py >= solidTop && py <= solidBottom) {
        cover = 1;
      } else if (py >= lineTop && py <= lineBottom) {
        double d2 = SegmentDistance2(p, segments[0].a, segments[0].b);
        for (size_t k = 1; k < std::size(segments); ++k)
          d2 = std::min(d2, SegmentDistance2(p, segments[k].a, segments[k].b));
        const double d = std::sqrt(d2);
        // With a pen of 2, half is 1 and the reach about 1.707: a pixel centre 0.9 away is covered
        // fully, one 1.354 away by half, one 1.8 away not at all.
        cover = d <= half ? 1.0 : d < reach ? 1.0 - (d - half) / kAntiAliasBand : 0.0;
      }
      argb_color under = 0;
      if (mountain) {
        const double yl = lineY(p.x);
        // Down to the base's row the fill lies below the line, past it above the line, so values
        // under the base are filled up towards it.
        if ((py > yl && y <= baseRow) || (py < yl && y > baseRow)) under = fill;
      }
      if (cover <= 0 && under == 0) continue;
      // Ink and fill are mixed into one colour first, so the bitmap's pixel is blended once and no
      // seam shows between the line and its fill.
      const argb_color src = cover >= 1 ? ink : GraphicsUnits::BlendRgbF(static_cast<float>(cover), ink, under);
      // The same colour over the same pixel (the line's core over a plain background) blends once.
      if (src != lastSrc || row[x] != lastUnder) {
        lastSrc = src;
        lastUnder = row[x];
        lastBlend = AlphaBlendARGB(src, lastUnder);
      }
      row[x] = lastBlend;
    }
  }
}

// Draws the piece of the line nearest to point i: from halfway to the previous point to halfway to
// the next. The neighbour computes the same boundary, so the pieces meet without blending a column
// twice, and a redraw of part of the chart gives the same pixels. Line -1 is the series' main
// value, others are its numbered lines.
void LineBar::DrawSegment(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t line,
                          uint32_t colour, bool mountainFill, double base) const {
  const int64_t k = static_cast<int64_t>(i);
  const int32_t cp = Centre(k - 1), c = Centre(k), cn = Centre(k + 1);
  const int32_t spanLeft = std::max(left, (cp + c) / 2), spanRight = std::min((c + cn) / 2, left + plotWidth);
  if (spanLeft >= spanRight || spanRight <= clip.left || spanLeft >= clip.right) return;
  RECT span{spanLeft, top, spanRight, top + height};
  span = IntersectRect(NormalizeRect(span), IntersectRect(NormalizeRect(clip), view.GetBounds()));
  if (IsRectEmpty(span)) return;
  const size_t n = std::min(s.Size(), points_);
  auto value = [&](size_t at) { return line < 0 ? s.ValueAt(at) : s.LineValueAt(line, at); };
  const double own = value(i);
  // At either end of the values the missing neighbour takes the point's own value, so the line
  // runs flat to the edge of its span.
  const double previous = i >= 1 && i - 1 >= s.FirstValueIndex() ? value(i - 1) : own;
  const double next = i + 1 < n ? value(i + 1) : own;
  // Through the pixel centres.
  const PointD2 p0{cp + 0.5, Row(previous) + 0.5}, p1{c + 0.5, Row(own) + 0.5}, p2{cn + 0.5, Row(next) + 0.5};
  const Segment segments[] = {{p0, p1}, {p1, p2}};
  // The line's height at a column: the segment the column lies on.
  auto lineY = [&](double x) {
    const PointD2& a = x <= p1.x ? p0 : p1;
    const PointD2& b = x <= p1.x ? p1 : p2;
    return b.x != a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : p1.y;
  };
  // The inverted infinite pair means that no row counts as solid.
  StrokeRows(view, span, segments, lineY, colour, s.IsSelected(), mountainFill, base, HUGE_VAL, -HUGE_VAL);
}

// The dense counterpart of DrawSegment: one column wide, it joins the upright span of the column's
// values to the points just before and after it, so the line stays connected from column to
// column.
void LineBar::DrawColumnSegment(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end,
                                const PaintedSeries& s, int32_t line, uint32_t colour, bool mountainFill,
                                double base) const {
  const size_t n = std::min(s.Size(), points_);
  first = std::max(first, s.FirstValueIndex());
  end = std::min(end, n);
  if (n < 2 || first >= end || x < left || x >= left + plotWidth) return;
  RECT span{x, top, x + 1, top + height};
  span = IntersectRect(span, IntersectRect(NormalizeRect(clip), view.GetBounds()));
  if (IsRectEmpty(span)) return;
  auto value = [&](size_t at) { return line < 0 ? s.ValueAt(at) : s.LineValueAt(line, at); };
  double high = value(first), low = high;
  for (size_t i = first + 1; i < end; ++i) {
    const double v = value(i);
    high = std::max(high, v);
    low = std::min(low, v);
  }
  const double cx = x + 0.5;
  // The joins attach to the column's first and last values, not to its extremes, as the line
  // enters and leaves there.
  const PointD2 a{cx, Row(value(first)) + 0.5}, b{cx, Row(value(end - 1)) + 0.5};
  const PointD2 highest{cx, Row(high) + 0.5}, lowest{cx, Row(low) + 0.5};
  // Joined to the neighbours' points; the first and last points end flat.
  const PointD2 before = first >= 1 && first - 1 >= s.FirstValueIndex()
                             ? PointD2{Centre(static_cast<int64_t>(first) - 1) + 0.5, Row(value(first - 1)) + 0.5}
                             : a;
  const PointD2 after = end < n ? PointD2{Centre(static_cast<int64_t>(end)) + 0.5, Row(value(end)) + 0.5} : b;
  // Only the parts of the joins within the pen's reach of the column can cover its pixels:
  // cut to them, the rows to visit are few.
  const double reach = (lineWidth_ + (s.IsSelected() ? 1 : 0)) * GetScreenDpi() / 96.0 / 2 + kAntiAliasBand;
  // Cuts a long join to its end near the column. For a column centre of 10.5, a reach of 1.2 and a
  // neighbour at -19.5, dx is 30 and t is 28.8 / 30 = 0.96, so the cut starts at x 9.3. Joins no
  // wider than twice the reach stay whole, which also keeps dx from being 0 in the division.
  auto near = [&](PointD2 from, PointD2 to) {
    const double dx = to.x - from.x;
    if (std::abs(dx) <= 2 * reach) return Segment{from, to};
    const double t = std::clamp((cx - (dx > 0 ? reach : -reach) - from.x) / dx, 0.0, 1.0);
    return Segment{{from.x + t * dx, from.y + t * (to.y - from.y)}, to};
  };
  const Segment segments[] = {near(before, a), {highest, lowest}, near(after, b)};
  // The column's pixel centres lie on its span: those within it are covered whole.
  StrokeRows(view, span, segments, [&](double) { return highest.y; }, colour, s.IsSelected(), mountainFill, base,
             highest.y, lowest.y);
}

void LineBar::DrawBar(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t) const {
  if (Drawn(i, s)) DrawSegment(view, clip, i, s, -1, colour_);
}

void LineBar::DrawColumn(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& s,
                         int32_t) const {
  DrawColumnSegment(view, clip, x, first, end, s, -1, colour_);
}

// The fill is densest at the top of the plot and thins with the cube of the height: 132 at the
// top, 62 halfway down, 52 at the bottom.
uint32_t MountainBar::FillAlpha(int32_t y) const {
  if (height <= 0) return 52;
  const float x = static_cast<float>(top + height - y) / static_cast<float>(height);
  return static_cast<uint32_t>(std::clamp(80.0f * x * x * x + 52.0f, 0.0f, 255.0f));
}

void MountainBar::DrawBar(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t) const {
  if (Drawn(i, s)) DrawSegment(view, clip, i, s, -1, colour_, true, base_);
}

void MountainBar::DrawColumn(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end,
                             const PaintedSeries& s, int32_t) const {
  DrawColumnSegment(view, clip, x, first, end, s, -1, colour_, true, base_);
}

void BolBandBar::DrawColumn(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end,
                            const PaintedSeries& s, int32_t) const {
  DrawColumnSegment(view, clip, x, first, end, s, 1, lower_);
  DrawColumnSegment(view, clip, x, first, end, s, 2, upper_);
  DrawColumnSegment(view, clip, x, first, end, s, 0, colour_);
}

void BolBandBar::DrawBar(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t) const {
  if (!Drawn(i, s)) return;
  DrawSegment(view, clip, i, s, 1, lower_);
  DrawSegment(view, clip, i, s, 2, upper_);
  DrawSegment(view, clip, i, s, 0, colour_);
}

void MACDBar::DrawBar(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t) const {
  if (!Drawn(i, s)) return;
  int32_t x0, x1;
  Slot(i, x0, x1);
  // The margin is a fifteenth of the slot on each side, 2 pixels for a slot of 30, and 0 below 15;
  // then the gap after it separates the bars where the slot has room.
  const int32_t sw = x1 - x0, m = sw / 15;
  const int32_t p = DpiPoints::ToPixels(1.0);
  const int32_t gap = m == 0 && sw > p ? p : 0;
  const int32_t l = x0 + m + gap, r = x1 - m;
  const int32_t yh = RowByRange(s.LineValueAt(0, i));
  // The row of the value 0, at the bottom edge when the range is empty.
  const int32_t y0 = maximum > minimum ? top + NearestPixel(height * maximum / (maximum - minimum)) : top + height;
  const bool above = yh <= y0;
  // Either way the bar leaves row y0 out, because the zero line painted further down covers it; an
  // unframed bar would otherwise be blended there twice.
  const RECT bar = above ? RECT{l, yh, r, y0} : RECT{l, y0 + 1, r, yh};
  const argb_color histogram = Painted(histogram_, kHistogramAlpha);
  const FramePaint f = FrameFor(frame_, s, histogram_);
  if (!f.on) {
    BlendClippedRect(view, bar, histogram, clip);
  } else {
    const int32_t t = above ? bar.top + 1 : y0 + 1, u = above ? y0 : yh - 1;
    // A bar too short to leave a row between these limits gets no frame or fill, and just the zero
    // line marks it.
    if (u >= t) {
      view.BlendFrame(RECT{l, t, r, u + f.p}, f.p, Painted(f.colour, kHistogramAlpha), clip);
      BlendClippedRect(view, RECT{l + f.p, t, r - f.p, u}, histogram, clip);
    }
  }
  // Spans the whole slot, margins included, so the pieces of neighbouring points form one unbroken
  // line.
  BlendClippedRect(view, RECT{x0, y0, x1, y0 + 1}, histogram, clip);
  DrawSegment(view, clip, i, s, 1, signal_);
  DrawSegment(view, clip, i, s, 2, colour_);
}

void MACDBar::DrawColumn(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& s,
                         int32_t) const {
  const size_t from = std::max(first, s.FirstValueIndex()), to = std::min(end, std::min(s.Size(), points_));
  if (from >= to) return;
  double high = s.LineValueAt(0, from), low = high;
  for (size_t i = from + 1; i < to; ++i) {
    high = std::max(high, s.LineValueAt(0, i));
    low = std::min(low, s.LineValueAt(0, i));
  }
  // The histogram's column from the row of 0 up to its highest and down to its lowest value.
  const int32_t y0 = maximum > minimum ? top + NearestPixel(height * maximum / (maximum - minimum)) : top + height;
  const argb_color histogram = Painted(histogram_, kHistogramAlpha);
  const int32_t yh = RowByRange(high), yl = RowByRange(low);
  // The histogram has a part above the zero row when the highest value is positive and a part
  // below when the lowest is negative; a column with both signs gets both, neither touching row
  // y0.
  if (yh < y0) BlendClippedRect(view, RECT{x, yh, x + 1, y0}, histogram, clip);
  if (yl > y0 + 1) BlendClippedRect(view, RECT{x, y0 + 1, x + 1, yl}, histogram, clip);
  BlendClippedRect(view, RECT{x, y0, x + 1, y0 + 1}, histogram, clip);
  DrawColumnSegment(view, clip, x, first, end, s, 1, signal_);
  DrawColumnSegment(view, clip, x, first, end, s, 2, colour_);
}

void STOBar::DrawColumn(const BitsView& view, RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& s,
                        int32_t) const {
  DrawColumnSegment(view, clip, x, first, end, s, 0, d_);
  DrawColumnSegment(view, clip, x, first, end, s, -1, colour_);
}

void STOBar::DrawBar(const BitsView& view, RECT clip, size_t i, const PaintedSeries& s, int32_t) const {
  if (!Drawn(i, s)) return;
  DrawSegment(view, clip, i, s, 0, d_);
  DrawSegment(view, clip, i, s, -1, colour_);
}

void PivotLinesBar::DrawAll(const BitsView& view, RECT clip, const PaintedSeries& s) const {
  if (points_ == 0) return;
  // The lines begin at the slot of the first value. A negative width is raised to 0 before the
  // conversion to unsigned, where it would become huge.
  const int32_t x0 = left + static_cast<int32_t>(s.FirstValueIndex() * static_cast<size_t>(std::max(0, plotWidth)) / points_);
  const int32_t x1 = left + width;
  const int32_t t = DpiPoints::ToPixels(lineWidth_ + (s.IsSelected() ? 1 : 0));
  const int32_t bottomRow = Row(minimum);
  for (size_t k = 0; k < colours_.size(); ++k) {
    const int32_t y = Row(s.CurrentValue(static_cast<int32_t>(k)));
    // A level outside the scale's range is left out rather than pinned to an edge. With an empty
    // range Row gives top for everything, bottomRow equals top, and no line is drawn.
    if (y >= top && y < bottomRow) BlendClippedRect(view, RECT{x0, y, x1, y + t}, Painted(colours_[k]), clip);
  }
}

// ---- choice and drawing ----------------------------------------------------------------------

OHLCDrawPtr MakeStudyPainter(const Plotable& s, BarFrame frame) {
  const SeriesParams& p = s.Params();
  const double width = std::max(1, p.lineWidth);
  // The numbers match the order of the kind classes in PlotParam.h counted from 0, such as 8 for
  // BolBand, 10 for MACD and 12 for STO; reordering those would need changes here.
  switch (p.kind) {
    case 8: return std::make_shared<BolBandBar>(s.LineColor(0), width, s.LineColor(2), s.LineColor(1));
    case 10: return std::make_shared<MACDBar>(s.LineColor(2), width, s.LineColor(1), s.LineColor(0), frame);
    case 12: return std::make_shared<STOBar>(s.LineColor(1), width, s.LineColor(0));
    case 18:
    case 19: {
      std::vector<uint32_t> colours;
      // PivotLinesBar pairs colour k with current value k, so the colours must be gathered in line
      // order.
      for (int32_t k = 0; k < s.LineCount(); ++k) colours.push_back(s.LineColor(k));
      return std::make_shared<PivotLinesBar>(std::move(colours), p.lineWidth);
    }
    default: break;
  }
  if (s.LineCount() == 1) {
    const bool average = (p.kind >= 2 && p.kind <= 7) || p.kind == 13 || p.kind == 14;
    // The mountain's base is 50 for kind 11, so it fills towards the middle of its scale, and 0
    // for the averages.
    if (p.barKind == 3 && (average || p.kind == 11))
      return std::make_shared<MountainBar>(s.LineColor(0), width, p.kind == 11 ? 50 : 0);
    // Both directions get the same colour, so these blocks do not show rises and falls. Kind 11
    // has no block form and falls through to the line.
    if (p.barKind == 5 && average)
      return std::make_shared<SimpleBar>(s.LineColor(0), s.LineColor(0), frame, p.fraction);
  }
  return std::make_shared<LineBar>(s.LineColor(0), width);
}

OHLCDrawPtr MakePricePainter(int32_t barKind, uint32_t up, uint32_t down, uint32_t lineColour, int32_t lineWidth,
                             double fraction, BarFrame frame) {
  // The numbers are those of PricePlotParam::Style. Kinds 1 and 6 differ only in the hollow flag,
  // and 0 or an unknown number gives OHLC bars.
  switch (barKind) {
    case 1: return std::make_shared<CandleBar>(up, down, frame, lineWidth, fraction, false);
    case 6: return std::make_shared<CandleBar>(up, down, frame, lineWidth, fraction, true);
    case 2: return std::make_shared<LineBar>(lineColour, lineWidth);
    case 3: return std::make_shared<MountainBar>(lineColour, lineWidth, 0);
    case 5: return std::make_shared<SimpleBar>(up, down, frame, fraction);
    default: return std::make_shared<PriceBar>(up, down, lineWidth, fraction);
  }
}

OHLCDrawPtr MakeVolumePainter(int32_t barKind, uint32_t up, uint32_t down, uint32_t lineColour, int32_t lineWidth,
                              double fraction, BarFrame frame) {
  switch (barKind) {
    case 2: return std::make_shared<LineBar>(lineColour, lineWidth);
    case 3: return std::make_shared<MountainBar>(lineColour, lineWidth, 0);
    // Blocks also serve for any number not handled above.
    default: return std::make_shared<SimpleBar>(up, down, frame, fraction);
  }
}

void PaintSeries(const OHLCDraw& painter, const BitsView& view, RECT clip, const PaintedSeries& s) {
  // Painters rely on this cut, as they may write to the bitmap's rows without checking its bounds.
  clip = IntersectRect(NormalizeRect(clip), view.GetBounds());
  if (IsRectEmpty(clip)) return;
  // Comes before the points, so what is drawn for the series as a whole lies beneath them.
  painter.DrawAll(view, clip, s);
  const size_t n = std::min(s.Size(), painter.Points());
  if (n == 0 || painter.PassCount() <= 0) return;
  const int64_t pw = std::max(1, painter.plotWidth), points = static_cast<int64_t>(painter.Points());
  if (painter.Dense()) {
    // Mend: with more points than pixel columns, drawing each point over the others in its
    // column took a 20,000-bar frame to 15-16 ms, past a frame's 16.7 ms at its slowest on a
    // busy machine, so scrolling and the live update stuttered; a column's points are drawn as
    // one span from their highest to their lowest value in the colour of the column's last.
    // The pixel columns meeting the clip, one more on each side; column c holds the points
    // whose slots start in it: [ceil(c n / w), ceil((c + 1) n / w)).
    const int64_t c0 = std::max<int64_t>(0, static_cast<int64_t>(clip.left) - painter.left - 1);
    const int64_t c1 = std::min<int64_t>(pw, static_cast<int64_t>(clip.right) - painter.left + 1);
    // The division rounds up. With 10 points over 4 columns the columns start at points 0, 3, 5
    // and 8 and the last ends at 10, so each point falls in exactly one column. The cap at n stops
    // at the values the series really has.
    auto firstOf = [&](int64_t c) { return std::min<int64_t>(static_cast<int64_t>(n), (c * points + pw - 1) / pw); };
    // A pass runs over the entire visible range before the next starts, so later passes lie over
    // earlier ones across all columns.
    for (int32_t pass = 0; pass < painter.PassCount(); ++pass) {
      painter.BeginPass(view, clip, s, pass);
      for (int64_t c = c0; c < c1; ++c) {
        const int64_t first = firstOf(c), end = firstOf(c + 1);
        if (first >= static_cast<int64_t>(n)) break;
        if (first < end)
          painter.DrawColumn(view, clip, painter.left + static_cast<int32_t>(c), static_cast<size_t>(first),
                             static_cast<size_t>(end), s, pass);
      }
      painter.EndPass(view, clip, s, pass);
    }
    return;
  }
  // The points whose slots meet the clip, one more on each side.
  const int64_t from = std::max<int64_t>(0, (static_cast<int64_t>(clip.left) - painter.left) * points / pw - 1);
  // One of the added 2 makes the rounded-down index an exclusive end, the other is the spare
  // point. With slots of 10 pixels and a clip of 35 to 55, points 2 to 6 are drawn, while slots 3
  // to 5 meet the clip.
  const int64_t to = std::min<int64_t>(static_cast<int64_t>(n),
                                       (static_cast<int64_t>(clip.right) - painter.left) * points / pw + 2);
  for (int32_t pass = 0; pass < painter.PassCount(); ++pass) {
    painter.BeginPass(view, clip, s, pass);
    for (int64_t i = from; i < to; ++i) painter.DrawBar(view, clip, static_cast<size_t>(i), s, pass);
    painter.EndPass(view, clip, s, pass);
  }
}

}  // namespace chartstudies

}  // namespace nbui::chart
