/*
 * Lays out and paints a profit and loss curve, with price labels under the zero line and level
 * labels to the left. Update rebuilds curve, colours, pixel geometry and master labels;
 * UpdateOverlay then copies the masters into the shown maps and derives marker, crosshair and
 * readouts from the marker and mouse state. The drawing methods are const and paint from that
 * stored state: a diagram bitmap, an overlay bitmap and the label texts. UpdateOverlay has to run
 * after Update, since the marker's pixel position and labels depend on the layout computed there.
 */
#include "ui/options/PLChart.h"

#include <algorithm>
#include <cmath>

#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/Units.h"
#include "ui/draw/Edge.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::POINT;
using plat::RECT;
using plat::SIZE;

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::ToPremultipliedARGB;
using nbui::controls::PointsToPixels;

namespace nbui::options {

using nbrt::GetScreenDpi;
using nbrt::kPriceTolerance;

using nboptions::OptionProfitLoss;

using GraphicsUnits::argb_color;

using nbui::draw::PointD;

namespace {

// Premultiplied colour at an alpha, and the blend of two such colours.
argb_color ARGB(COLORREF c, uint32_t alpha) { return ToPremultipliedARGB(c, alpha); }
argb_color Mix(double w, argb_color p, argb_color q) { return GraphicsUnits::BlendRgb(w, p, q); }

// lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3, while Trunc cuts toward
// zero and turns 2.9 into 2.
int32_t R(double v) { return static_cast<int32_t>(std::lround(v)); }
int32_t Trunc(double v) { return static_cast<int32_t>(v); }

int32_t MeasuredWidth(nbui::draw::TextMeasurer& m, const nbui::draw::TextFont& font, double v) {
  return m.GetTextExtent(PLText::Measuring(v), &font).cx;
}

}  // namespace

// Update copies new parameters only when this returns true, so a field left out of the comparison
// would keep its old value in the chart after a change.
bool PLVisualParams::Differs(const PLVisualParams& o) const {
  return width != o.width || height != o.height || textColor != o.textColor || backColor != o.backColor ||
         gridColor != o.gridColor || hoverTextColor != o.hoverTextColor || frameColor != o.frameColor ||
         curveColor != o.curveColor || goodColor != o.goodColor || badColor != o.badColor || fontFace != o.fontFace ||
         fontSize != o.fontSize || lineWidth != o.lineWidth || margin != o.margin ||
         showPriceReadout != o.showPriceReadout || showLevelReadout != o.showLevelReadout;
}

// ---- number texts

std::string PLText::Format(double v, int minDecimals, int maxDecimals, bool plus) {
  double p = 1;
  for (int i = 0; i < maxDecimals; ++i) p *= 10;
  const double scaled = std::floor(std::fabs(v) * p + 0.5);
  const double whole = std::floor(scaled / p);
  double fraction = scaled - whole * p;
  std::string digits;
  if (whole < 1) {
    digits = "0";
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", whole);
    const std::string w = buf;
    for (size_t i = 0; i < w.size(); ++i) {
      // A comma goes in where the count of digits still to come is a multiple of three; the i > 0
      // test prevents a leading one, as in "123".
      if (i > 0 && (w.size() - i) % 3 == 0) digits += ',';
      digits += w[i];
    }
  }
  std::string frac;
  for (int i = 0; i < maxDecimals; ++i) {
    p /= 10;
    const int d = static_cast<int>(std::floor(fraction / p + 1e-9));
    fraction -= d * p;
    frac += static_cast<char>('0' + std::clamp(d, 0, 9));
  }
  while (static_cast<int>(frac.size()) > minDecimals && frac.back() == '0') frac.pop_back();
  std::string out;
  // Testing the rounded value instead of v keeps a sign off a printed zero: -0.004 at two decimals
  // scales to 0 and gives "0.00".
  if (scaled != 0) out = v < 0 ? "-" : plus && v > 0 ? "+" : "";
  out += digits;
  if (!frac.empty()) out += "." + frac;
  return out;
}

// Label widths are measured with this longer form, not the drawn one: 12.3456 is measured as
// "+12.3456" but drawn as "12.35", which leaves some air between neighbouring labels.
std::string PLText::Measuring(double v) { return Format(v, 2, 4, true); }
std::string PLText::Price(double v) { return Format(v, 2, 2, false); }
std::string PLText::ProfitLoss(double v) { return Format(v, 2, 2, true); }

// ---- labels

bool PLOverlap(const RECT& a, const RECT& b) {
  // The comparisons are strict, so rectangles that merely share an edge do not overlap and both
  // labels can stay.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Compares each label only with the last one kept, which relies on map order following the axis.
// With spans 0-40, 30-70 and 60-100 the second is erased, and the third stays because it is tested
// against the first.
void PLThin(PLChart::LabelMap& labels) {
  RECT last{0, 0, 0, 0};
  for (auto it = labels.begin(); it != labels.end();) {
    if (PLOverlap(it->second.rect, last)) {
      it = labels.erase(it);
    } else {
      last = it->second.rect;
      ++it;
    }
  }
}

PLChart::PLChart() = default;

// Scale factor for margins and line widths, 1.5 at 144 DPI. The width and height parameters are
// not multiplied by it, as they are already bitmap pixels.
double PLChart::U() const { return GetScreenDpi() / 96.0; }

// Flips y, because pixel rows grow downward: ymax lands on the top margin and ymin plotHeight
// below it. Both ranges must be non-zero, and yLabelColumn, plotWidth and plotHeight must already
// be set.
std::pair<double, double> PLChart::Forward(double x, double y) const {
  const double u = U();
  return {(x - xmin) * plotWidth / xRange + params.margin * u + yLabelColumn,
          (ymax - y) * plotHeight / yRange + params.margin * u};
}

// Solves Forward for x and y, so a change to one needs the matching change in the other. Nothing
// is clamped: a pixel outside the plot gives a value outside the data range.
std::pair<double, double> PLChart::Inverse(double px, double py) const {
  const double u = U();
  return {(px - params.margin * u - yLabelColumn) * xRange / plotWidth + xmin,
          ymax - (py - params.margin * u) * yRange / plotHeight};
}

PLLabel PLChart::LevelLabel(double value, double py) const {
  PLLabel l;
  // Snapping near-zero values to 0 gives them one common map key as well as an unsigned text.
  l.value = std::fabs(value) < kPriceTolerance ? 0 : value;
  l.position = py;
  l.rect.left = 0;
  l.rect.top = Trunc(py) - labelHeight / 2;
  l.rect.right = yLabelRight;
  l.rect.bottom = l.rect.top + labelHeight;
  return l;
}

// Centres the rectangle on px and may reach past the plot; Update shifts it back for the curve's
// own points. Needs font, labelHeight and xLabelTopInt from the current layout.
PLLabel PLChart::PriceLabelAt(double value, double px, nbui::draw::TextMeasurer& measurer) const {
  const int32_t w = MeasuredWidth(measurer, font, value);
  PLLabel l;
  l.value = value;
  l.position = px;
  l.rect.left = Trunc(px) - w / 2;
  l.rect.right = l.rect.left + w;
  l.rect.top = xLabelTopInt;
  l.rect.bottom = xLabelTopInt + labelHeight;
  return l;
}

void PLChart::ClearOverlay() {
  hoverPriceLabels.clear();
  hoverLevelLabels.clear();
  readoutLines.clear();
  crosshairRight = crosshairTop = crosshairBottom = 0;
}

// Only the curve depends on newData having changed. Geometry, colours and labels are redone on
// each call, so a new screen DPI takes effect even with equal data and parameters.
void PLChart::Update(const OptionProfitLoss& newData, const PLVisualParams& newParams,
                     nbui::draw::TextMeasurer& measurer) {
  if (newData.Differs(data)) {
    data = newData;
    data.BuildCurve(points, xmin, xmax, ymax, ymin);
    xRange = xmax - xmin;
    yRange = ymax - ymin;
  }
  if (newParams.Differs(params)) params = newParams;
  ClearOverlay();
  pixelPoints.clear();
  masterPriceLabels.clear();
  masterLevelLabels.clear();
  shownPriceLabels.clear();
  shownLevelLabels.clear();
  axisColor = Mix(0.5, ARGB(params.frameColor, 128), ARGB(params.gridColor, 128));
  hoverTickColor = Mix(0.5, ARGB(params.hoverTextColor, 128), ARGB(params.gridColor, 128));
  crosshairColor = Mix(0.5, ARGB(params.textColor, 64), ARGB(params.gridColor, 64));
  lineColor = Mix(0.75, ARGB(params.curveColor, 224), ARGB(params.frameColor, 192));
  rightTint = Mix(0.8, ARGB(params.goodColor, 13), ARGB(params.frameColor, 255));
  leftTint = Mix(0.8, ARGB(params.badColor, 13), ARGB(params.frameColor, 255));
  markerBandColor = ARGB(params.textColor, 60);
  // The label maps and pixel points are already empty here, so a chart without a layout keeps
  // nothing from the previous one.
  if (!HasLayout()) return;

  font = nbui::draw::TextFont{params.fontFace, PointsToPixels(params.fontSize), 400, false, false};
  double widest = 0;
  // The column must fit the longest level text, so the largest magnitude is measured, whichever
  // side of zero it is on.
  for (const auto& [x, y] : points) widest = std::max(widest, std::fabs(y));
  const SIZE extent = measurer.GetTextExtent(PLText::Measuring(widest), &font);
  labelHeight = extent.cy;
  widestLabel = extent.cx;

  const double u = U(), lw = params.lineWidth;
  // With u = 1, line width 2, margin 10, width 400 and a widest label of 50, the column is 4 + 60
  // = 64 and plotWidth is 400 - 20 - 64 = 316. plotLeft becomes 74, yTickLeft 70 and yLabelRight
  // 66.
  yLabelColumn = 2 * lw * u + 1.2 * widestLabel;
  plotWidth = params.width - 2 * params.margin * u - yLabelColumn;
  plotHeight = params.height - 2 * params.margin * u;
  // Forward reads the column and plot sizes assigned just above, so these calls cannot move ahead
  // of them.
  std::tie(plotLeft, zeroY) = Forward(xmin, 0);
  std::tie(plotRight, plotBottom) = Forward(xmax, ymin);
  plotTop = Forward(xmin, ymax).second;
  xLabelTop = zeroY + 2 * lw * u;
  xLabelTopInt = Trunc(xLabelTop + 0.5);
  yTickLeft = plotLeft - 2 * lw * u;
  yLabelRight = Trunc(yTickLeft - 2 * lw * u + 0.5);

  for (const auto& [x, y] : points) {
    const auto [px, py] = Forward(x, y);
    pixelPoints.emplace_back(px, py);
    const PLLabel level = LevelLabel(y, py);
    // emplace keeps the first entry for a key, so points at the same level share one label.
    masterLevelLabels.emplace(level.value, level);
    PLLabel price = PriceLabelAt(x, px, measurer);
    const int32_t w = price.rect.right - price.rect.left;
    // Moves only the rectangle; position keeps the true pixel, so the tick still marks the point.
    // With plotLeft 74 and a 40 wide label centred at 74, the span 54-94 becomes 74-114.
    if (price.rect.left < R(plotLeft)) {
      price.rect.left = R(plotLeft);
      price.rect.right = price.rect.left + w;
    } else if (price.rect.right > R(plotRight)) {
      price.rect.right = R(plotRight);
      price.rect.left = price.rect.right - w;
    }
    masterPriceLabels.emplace(x, price);
  }
  PLThin(masterPriceLabels);
  PLThin(masterLevelLabels);
  shownPriceLabels = masterPriceLabels;
  shownLevelLabels = masterLevelLabels;
}

void PLChart::UpdateOverlay(nbui::draw::TextMeasurer& measurer) {
  markerValue = markerPriceSet ? markerPrice : (xmin + xmax) / 2;
  markerPriceLabel = PLLabel{};
  markerLevelLabel = PLLabel{};
  ClearOverlay();
  if (!HasLayout()) return;
  // Set even when the marker lies outside the price range, because DrawOverlay splits its tint
  // here; the whole plot then gets one side's tint.
  markerPixel = Forward(markerValue, 0);
  if (xmin - kPriceTolerance < markerValue && markerValue < xmax + kPriceTolerance) {
    const double v = data.ValueAt(markerValue);
    const auto [px, py] = Forward(markerValue, v);
    markerLevelLabel = LevelLabel(v, py);
    markerPriceLabel = PriceLabelAt(markerValue, px, measurer);
  }
  // Starts again from the masters, since the previous hover pass may have erased entries from the
  // shown maps.
  shownPriceLabels = masterPriceLabels;
  shownLevelLabels = masterLevelLabels;
  auto overlapsAny = [](const PLLabel& l, const LabelMap& m) {
    for (const auto& [v, o] : m)
      if (PLOverlap(l.rect, o.rect)) return true;
    return false;
  };
  // The marker gives way to the curve's own labels, and hover labels in turn displace both further
  // down.
  if (markerPriceLabel.Present() && overlapsAny(markerPriceLabel, shownPriceLabels)) markerPriceLabel = PLLabel{};
  if (markerLevelLabel.Present() && overlapsAny(markerLevelLabel, shownLevelLabels)) markerLevelLabel = PLLabel{};

  if (!hoverActive || !(params.showPriceReadout || params.showLevelReadout)) return;
  // The crosshair first spans from the axes to the mouse; extend then stretches it to reach each
  // readout point on the curve.
  crosshairRight = std::max(plotLeft, mouseX);
  crosshairTop = std::min(zeroY, mouseY);
  crosshairBottom = std::max(zeroY, mouseY);
  const auto [g, o] = Inverse(mouseX, mouseY);
  auto extend = [this](double X, double Y) {
    crosshairRight = std::max(crosshairRight, X);
    crosshairTop = std::min(crosshairTop, Y);
    crosshairBottom = std::max(crosshairBottom, Y);
  };
  if (params.showPriceReadout) hoverPriceLabels.emplace(g, PriceLabelAt(g, mouseX, measurer));
  if (params.showLevelReadout) {
    const PLLabel l = LevelLabel(o, mouseY);
    hoverLevelLabels.emplace(l.value, l);
  }
  const double vg = data.ValueAt(g);
  const auto [X, Y] = Forward(g, vg);
  extend(X, Y);
  if (params.showPriceReadout) {
    readoutLines.push_back({plotLeft, Y, X, Y});
    const PLLabel l = LevelLabel(vg, Y);
    hoverLevelLabels.emplace(l.value, l);
  }
  if (params.showLevelReadout) {
    // Adds a vertical readout from the curve to the zero line. Two segments can report the same
    // crossing at their common point; emplace drops an equal price and PLThin a label that
    // overlaps.
    auto reach = [&](double x) {
      const auto [A, B] = Forward(x, o);
      extend(A, B);
      readoutLines.push_back({A, B, A, zeroY});
      hoverPriceLabels.emplace(x, PriceLabelAt(x, A, measurer));
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      const auto& p = points[i];
      const auto& q = points[i + 1];
      // Tests the rising and the falling case, each widened by 0.005, half of the last decimal
      // drawn, so that a level at a vertex is not missed through rounding.
      const bool crosses = (o + 0.005 > p.second && o < q.second + 0.005) || (o < p.second + 0.005 && o + 0.005 > q.second);
      if (!crosses) continue;
      // A nearly flat segment meets the level along its whole length, so both ends are reported;
      // interpolating would divide by almost zero.
      if (std::fabs(q.second - p.second) < 0.005) {
        reach(p.first);
        reach(q.first);
      } else {
        // Linear interpolation: from (100, -5) to (110, 5) at level 0 it gives 5 / 10 * 10 + 100 =
        // 105.
        reach((o - p.second) / (q.second - p.second) * (q.first - p.first) + p.first);
      }
    }
  }
  PLThin(hoverPriceLabels);
  PLThin(hoverLevelLabels);
  auto hoverOver = [](const LabelMap& hover, LabelMap& shown, PLLabel& marker) {
    for (const auto& [v, h] : hover) {
      // erase returns the next iterator, which keeps the walk valid as the map shrinks. The
      // masters stay untouched, so a later UpdateOverlay can bring the label back.
      for (auto it = shown.begin(); it != shown.end();) it = PLOverlap(it->second.rect, h.rect) ? shown.erase(it) : std::next(it);
      if (marker.Present() && PLOverlap(h.rect, marker.rect)) {
        marker = PLLabel{};
        break;
      }
    }
  };
  hoverOver(hoverPriceLabels, shownPriceLabels, markerPriceLabel);
  hoverOver(hoverLevelLabels, shownLevelLabels, markerLevelLabel);
}

// ---- drawing

int32_t PLChart::LineThickness() const { return std::max(1, R(params.lineWidth * U() * 0.5 + 0.5)); }

// Reallocates only on a size change but clears every time, so nothing from the last frame shows
// through. Callers test pixels again before they draw.
void PLChart::StartBitmap(nbui::draw::BitmapBits& bitmap) const {
  if (bitmap.GetWidth() != params.width || bitmap.GetHeight() != params.height) bitmap.Make(params.width, params.height);
  if (bitmap.pixels) std::fill(bitmap.pixels, bitmap.pixels + static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight(), 0u);
}

void PLChart::PriceTick(const BitsView& view, double position, argb_color c) const {
  const int32_t lw = LineThickness(), h1 = lw / 2, h2 = lw - h1;
  view.FillRect(RECT{R(position) - h1, R(zeroY), R(position) + h2, R(xLabelTop)}, c);
}

void PLChart::LevelTick(const BitsView& view, double position, argb_color c) const {
  const int32_t lw = LineThickness(), h1 = lw / 2, h2 = lw - h1;
  view.FillRect(RECT{R(yTickLeft), R(position) - h1, R(plotLeft), R(position) + h2}, c);
}

// Colours flagged points above the zero line with goodColor and unflagged points below it with
// badColor; the rest keep their current colour. The strict bounds keep c between 0 and 1.
argb_color PLChart::FillAt(double x, double y, argb_color current, bool flagged) const {
  if (!(plotLeft < x && x < plotRight && plotTop < y && y < plotBottom)) return current;
  const double h = plotBottom - plotTop;
  double c = 0;
  COLORREF colour = 0;
  if (y < zeroY && flagged) {
    c = (h - (y - plotTop)) / h;
    colour = params.goodColor;
  } else if (y > zeroY && !flagged) {
    c = (y - plotTop) / h;
    colour = params.badColor;
  } else {
    return current;
  }
  // Runs from about 25 near the far edge to 100 at the near one, so it fits in a byte. Halfway, c
  // = 0.5 gives 75 * 0.125 = 9.375, cut to 9, plus 25 = 34.
  const uint32_t alpha = static_cast<uint8_t>(static_cast<int32_t>(75 * c * c * c) + 25);
  return AlphaBlendARGB(ToPremultipliedARGB(colour, alpha), current);
}

namespace {

// A dart whose point lies half a size beyond the tip, notched 0.7 sizes back.
std::vector<PointD> ArrowHead(PointD from, PointD tip, double a) {
  // From (0, 0) to tip (10, 0) with size 6, the point lies at (13, 0), the notch at (8.8, 0) and
  // the barbs near (7.8, 3) and (7.8, -3).
  const double t = std::atan2(tip.y - from.y, tip.x - from.x);
  const PointD T{tip.x + a / 2 * std::cos(t), tip.y + a / 2 * std::sin(t)};
  auto at = [&](double angle, double len) { return PointD{T.x + len * std::cos(angle), T.y + len * std::sin(angle)}; };
  const double pi = 3.14159265358979323846;
  return {at(t + 5 * pi / 6, a), at(t + pi, 0.7 * a), at(t + 7 * pi / 6, a), T};
}

}  // namespace

void PLChart::DrawOptionProfitLossDiagram(nbui::draw::BitmapBits& bitmap) const {
  StartBitmap(bitmap);
  if (!HasLayout() || !bitmap.pixels) return;
  const BitsView view = bitmap.GetView();
  const int32_t lw = LineThickness(), h1 = lw / 2, h2 = lw - h1;
  view.FillRect(RECT{R(plotLeft), R(zeroY) - h1, R(plotRight), R(zeroY) + h2}, axisColor);
  view.FillRect(RECT{R(plotLeft - h1), R(plotTop), R(plotLeft) + h2, R(plotBottom)}, axisColor);
  // Ticks follow the shown labels, which UpdateOverlay changes as the mouse moves, so this bitmap
  // depends on the hover state too.
  for (const auto& [v, l] : shownPriceLabels) PriceTick(view, l.position, axisColor);
  for (const auto& [v, l] : shownLevelLabels) LevelTick(view, l.position, axisColor);

  const double u = U();
  std::vector<nbui::draw::layer_base> layers;
  nbui::draw::PathBuilder curve;
  std::vector<PointD> rest;
  for (size_t i = 1; i < pixelPoints.size(); ++i) rest.push_back({pixelPoints[i].first, pixelPoints[i].second});
  curve.AddSubpath({{pixelPoints[0].first, pixelPoints[0].second}});
  if (!rest.empty()) curve.AddSegments(rest);
  layers.emplace_back(nbui::draw::figure_attributes_function::LineArgb(
      static_cast<float>(params.lineWidth * u), lineColor,
      [this](const nbui::draw::TestPoint& p) { return FillAt(p.x, p.y, p.colour, p.inside); }));
  layers.back().AddShape(curve);
  // The fill rule changes nothing outside the plot: only the plot and the stroke's reach are
  // rendered with it.
  const int32_t reach = static_cast<int32_t>(std::ceil(params.lineWidth * u)) + 1;
  nbui::draw::DrawLayers(layers, view,
                              RECT{std::max(0, Trunc(plotLeft) - reach), std::max(0, Trunc(plotTop) - reach),
                                   std::min(bitmap.GetWidth(), Trunc(plotRight) + reach + 1),
                                   std::min(bitmap.GetHeight(), Trunc(plotBottom) + reach + 1)},
                              true, true);
  // The curve is already rendered; leaving its layer in would draw it again with the arrowheads.
  layers.clear();
  if (pixelPoints.size() >= 2) {
    layers.emplace_back(nbui::draw::figure_attributes_function::SolidArgb(lineColor, nbui::draw::surround::inside));
    const double a = 3 * params.lineWidth * u;
    auto head = [&](const std::pair<double, double>& from, const std::pair<double, double>& tip) {
      nbui::draw::PathBuilder dart;
      dart.AddSubpath(ArrowHead({from.first, from.second}, {tip.first, tip.second}, a));
      dart.ClosePath();
      layers.back().AddShape(dart);
    };
    const size_t n = pixelPoints.size();
    // An end gets a head only where its last segment slopes in pixels; a flat end stays plain.
    // With two points, both heads use the same segment in opposite directions.
    if (std::fabs(pixelPoints[0].second - pixelPoints[1].second) > 1e-8) head(pixelPoints[1], pixelPoints[0]);
    if (std::fabs(pixelPoints[n - 1].second - pixelPoints[n - 2].second) > 1e-8) head(pixelPoints[n - 2], pixelPoints[n - 1]);
  }
  if (!layers.empty()) nbui::draw::DrawLayers(layers, view, RECT{0, 0, bitmap.GetWidth(), bitmap.GetHeight()}, true, true);
}

void PLChart::DrawOverlay(nbui::draw::BitmapBits& bitmap) const {
  StartBitmap(bitmap);
  if (!HasLayout() || !bitmap.pixels) return;
  const BitsView view = bitmap.GetView();
  const int32_t w = bitmap.GetWidth(), h = bitmap.GetHeight();
  const int32_t lw = LineThickness(), h1 = lw / 2, h2 = lw - h1;
  if (markerPriceLabel.Present()) PriceTick(view, markerPriceLabel.position, axisColor);
  if (markerLevelLabel.Present()) LevelTick(view, markerLevelLabel.position, axisColor);
  if (hoverActive) {
    if (params.showPriceReadout) {
      // With both readouts on, each line stops at the extents found by UpdateOverlay; a single one
      // runs across the bitmap.
      const bool both = params.showLevelReadout;
      view.FillRect(RECT{R(mouseX) - h1, both ? R(crosshairTop) : 0, R(mouseX) + h2, both ? R(crosshairBottom) : h},
                    crosshairColor);
    }
    if (params.showLevelReadout) {
      const bool both = params.showPriceReadout;
      view.FillRect(RECT{R(plotLeft), R(mouseY) - h1, both ? R(crosshairRight) : w, R(mouseY) + h2}, crosshairColor);
    }
    for (const auto& [v, l] : hoverPriceLabels) PriceTick(view, l.position, hoverTickColor);
    for (const auto& [v, l] : hoverLevelLabels) LevelTick(view, l.position, hoverTickColor);
    const argb_color dash = Mix(0.5, hoverTickColor, ARGB(params.backColor, 255));
    for (const Line& line : readoutLines) {
      int32_t x0 = R(line.x0), x1 = R(line.x1), y0 = R(line.y0), y1 = R(line.y1);
      // The dash loops count upward, so the ends must be in ascending order.
      if (x0 > x1) std::swap(x0, x1);
      if (y0 > y1) std::swap(y0, y1);
      if (x0 == x1) {
        // Dashes and gaps are both 2 * lw long, and min cuts the last dash at the end: with lw =
        // 2, the span 10 to 20 gives 10-14 and 18-20.
        for (int32_t y = y0; y < y1; y += 4 * lw) view.FillRect(RECT{x0 - h1, y, x0 + h2, std::min(y + 2 * lw, y1)}, dash);
      } else {
        for (int32_t x = x0; x < x1; x += 4 * lw) view.FillRect(RECT{x, y0 - h1, std::min(x + 2 * lw, x1), y1 + h2}, dash);
      }
    }
  }
  const double u = U();
  // Columns a to b inclusive form the marker band. With u = 1 and the marker at 100.3 they are 100
  // and 101.
  const int32_t a = R(markerPixel.first - u / 2), b = R(markerPixel.first + u / 2);
  for (int32_t y = std::max(0, Trunc(plotTop)); y < std::min(h, Trunc(plotBottom)); ++y) {
    uint32_t* row = bitmap.pixels + static_cast<size_t>(y) * w;
    for (int32_t x = std::max(0, Trunc(plotLeft)); x < std::min(w, Trunc(plotRight)); ++x) {
      const argb_color tint = x < a ? leftTint : x > b ? rightTint : markerBandColor;
      // Blends with what the pixel already holds, so the crosshair, ticks and dashes have to be
      // painted before this pass.
      row[x] = AlphaBlendARGB(tint, row[x]);
    }
  }
}

// Label rectangles are chart-relative; origin shifts them into dest, where clip is also expressed.
// Uses the font stored by Update, and leaves the measurer holding the last text drawn.
void PLChart::DrawLabels(nbui::draw::TextMeasurer& measurer, const BitsView& dest, POINT origin, RECT clip) const {
  if (shownPriceLabels.empty() && shownLevelLabels.empty() && hoverPriceLabels.empty() && hoverLevelLabels.empty() &&
      !markerPriceLabel.Present() && !markerLevelLabel.Present())
    return;
  auto draw = [&](const PLLabel& l, bool price, COLORREF colour) {
    if (!l.Present()) return;
    const RECT r{l.rect.left + origin.x, l.rect.top + origin.y, l.rect.right + origin.x, l.rect.bottom + origin.y};
    // Labels wholly outside the clip are skipped before any text is formatted.
    if (!PLOverlap(r, clip)) return;
    measurer.SetText(price ? PLText::Price(l.value) : PLText::ProfitLoss(l.value));
    measurer.DrawTextFlags(dest, &font, GraphicsUnits::ToArgb(colour), r, price ? 1 : 2, 0);
  };
  draw(markerPriceLabel, true, params.textColor);
  for (const auto& [v, l] : shownPriceLabels) draw(l, true, params.textColor);
  draw(markerLevelLabel, false, params.textColor);
  for (const auto& [v, l] : shownLevelLabels) draw(l, false, params.textColor);
  for (const auto& [v, l] : hoverPriceLabels) draw(l, true, params.hoverTextColor);
  for (const auto& [v, l] : hoverLevelLabels) draw(l, false, params.hoverTextColor);
}

}  // namespace nbui::options
