#include "ui/chart/ChartLayers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

#include "Business/charts/ChartBars.h"
#include "config/StyleText.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/chart/AChartODParam.h"
#include "ui/chart/ChartTools.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/controls/Units.h"
#include "ui/draw/RangeRegion.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/TextMeasurer.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbconfig::AChartStyle;

using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::DESummary;
using nbui::draw::DisplayElement;
using nbui::draw::DrawNineGrid;
using nbui::draw::InterpolateColor;
using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbui::draw::NormalizeRect;
using nbui::draw::RectUnion;
using nbui::draw::ToPremultipliedARGB;
using nbui::draw::kUnboundedClip;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;

namespace nbui::chart {

using nbrt::DateTimeParts;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::MarketTimeZone;
using nbrt::kPriceTolerance;

using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;

using HistChartMessages::ChartPoint;
using GraphicsUnits::ToArgb;

namespace {

const ChartPoint* ElementAt(const OffDrawParamPaneRange& p, int32_t i) {
  if (!p.series || i < 0 || i >= ElementCount(*p.series)) return nullptr;
  return &p.series->Element(static_cast<size_t>(i));
}

DateTimeParts Eastern(int64_t time) { return DateTimeParts::FromUtc(time, MarketTimeZone()); }

// Eastern dates, hours and minutes of bar times with one zone conversion per hour: the zone's
// offsets are whole hours, so the minutes within a UTC hour are the local ones. Bars walked in
// order mostly stay in the hour and the minute of the one before, which costs no division.
class EasternHours {
 public:
  const DateTimeParts& Parts(int64_t t) {
    static constexpr int64_t kMinute = 60 * plat::kTicksPerSecond, kHour = 60 * kMinute;
    if (t < hourStart_ || t - hourStart_ >= kHour) {
      const int64_t hour = t >= 0 ? t / kHour : -((-t + kHour - 1) / kHour);
      hourStart_ = hour * kHour;
      base_ = Eastern(hourStart_);
      parts_ = base_;
      minuteStart_ = hourStart_;
    }
    if (t < minuteStart_ || t - minuteStart_ >= kMinute) {
      const int64_t minute = (t - hourStart_) / kMinute;
      minuteStart_ = hourStart_ + minute * kMinute;
      parts_.time.minutes = static_cast<uint8_t>(base_.time.minutes + minute);
    }
    return parts_;
  }

 private:
  int64_t hourStart_ = INT64_MAX, minuteStart_ = INT64_MAX;
  DateTimeParts base_, parts_;
};

}  // namespace

void DrawChartLine(const BitsView& view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, GraphicsUnits::argb_color c,
                   bool blend) {
  const RECT b = view.GetBounds();
  auto fill = [&](RECT r) {
    if (blend)
      view.BlendRect(r, c);
    else
      view.FillRect(r, c);
  };
  if (x0 == x1) {
    fill(RECT{x0, std::min(y0, y1), x0 + 1, std::max(y0, y1) + 1});
    return;
  }
  if (y0 == y1) {
    fill(RECT{std::min(x0, x1), y0, std::max(x0, x1) + 1, y0 + 1});
    return;
  }
  // Lines reaching far outside are cut to the view's extent first (Bresenham stays bounded).
  const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  if (dx > 100000 || -dy > 100000) return;
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    if (x0 >= b.left && x0 < b.right && y0 >= b.top && y0 < b.bottom)
      view.At(x0, y0) = blend ? AlphaBlendARGB(c, view.At(x0, y0)) : c;
    if (x0 == x1 && y0 == y1) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

uint32_t ChartColours::Grid() const {
  auto mix = [](uint32_t a, uint32_t b, int shift) {
    return ((((a >> shift) & 0xFF) + 3 * ((b >> shift) & 0xFF)) / 4) << shift;
  };
  return mix(foreground, background, 0) | mix(foreground, background, 8) | mix(foreground, background, 16);
}

std::string FormatPriceValue(double value, double range) { return chartstudies::FormatValue(value, range); }

std::string FormatVolumeValue(double value) { return chartstudies::FormatVolume(value); }

// ---- grid lines --------------------------------------------------------------------------

Gridlines::Gridlines(OffDrawParamPaneRange pane, ChartColours colours, int32_t spacing, bool horizontal, bool vertical,
                     bool intraday, int32_t session, OscillatorGuides guides, int32_t periodCode, bool labelsRight)
    : DisplayElement(pane.rect.left, pane.rect.top, pane.rect.right - pane.rect.left, pane.rect.bottom - pane.rect.top),
      pane_(std::move(pane)),
      colours_(colours),
      horizontal_(horizontal),
      vertical_(vertical),
      intraday_(intraday),
      session_(session),
      periodCode_(periodCode >= 0 ? periodCode : intraday ? 1 : 8),
      labelsRight_(labelsRight) {
  if (pane_.kind == 5) {
    if (guides.rsi) guides_.push_back({70, 50, 30});
    if (guides.stochastics) guides_.push_back({80, 50, 20});
  }
  const double step = pane_.gridStep > 0 ? pane_.gridStep : pane_.NiceStep(std::max(spacing, 8));
  if (step > 0 && pane_.top > pane_.bottom) {
    auto onGuide = [&](double v) {
      const int32_t y = pane_.ValueToY(v);
      for (const auto& g : guides_)
        for (double gv : g)
          if (pane_.ValueToY(gv) == y) return true;
      return false;
    };
    // A floored first multiple: negative ranges get their lines too.
    // Only values whose rows lie inside the pane (the bottom edge is outside).
    for (double v = std::floor(pane_.bottom / step) * step; v <= pane_.top + 1e-9 && values.size() < 200; v += step) {
      const int32_t y = pane_.ValueToY(v);
      if (y >= pane_.rect.top && y < pane_.rect.bottom && !onGuide(v)) values.push_back(v);
    }
    // The major step's values: the round step that covers the whole height, so one line or
    // none, on a row inside the pane, drawn over the label step's line at its row. A grid
    // value it meets keeps its own spelling, so that the labels know it as the same value.
    const int32_t height = pane_.rect.bottom - pane_.rect.top;
    const double majorStep = pane_.fineStep > 0 ? pane_.fineStep : height > 0 ? pane_.NiceStep(height + 1) : 0;
    if (majorStep > 0)
      for (double v = std::floor(pane_.bottom / majorStep) * majorStep; v <= pane_.top + 1e-9 && majorValues.size() < 4; v += majorStep) {
        const int32_t y = pane_.ValueToY(v);
        if (y < pane_.rect.top || y >= pane_.rect.bottom || onGuide(v)) continue;
        double value = v;
        for (double g : values)
          if (std::abs(g - v) < 1e-9) value = g;
        majorValues.push_back(value);
      }
  }
  for (const auto& g : guides_)
    for (double v : g)
      if (v <= pane_.top + 1e-9 && v >= pane_.bottom - 1e-9) {
        if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
        if (std::find(majorValues.begin(), majorValues.end(), v) == majorValues.end()) majorValues.push_back(v);
      }
  std::sort(values.begin(), values.end());
  std::sort(majorValues.begin(), majorValues.end());
}

bool Gridlines::IsGuide(double v) const {
  for (const auto& g : guides_)
    if (std::find(g.begin(), g.end(), v) != g.end()) return true;
  return false;
}

void Gridlines::DrawGuides(const BitsView& view) const {
  const RECT& r = pane_.rect;
  // Across the pane, the space right of the newest bar too.
  const int32_t right = r.right;
  const auto band = ToPremultipliedARGB(colours_.foreground, 13);
  const int32_t one = std::max(1, PointsToPixels(0.75));
  for (const auto& [high, middle, low] : guides_) {
    const int32_t yh = pane_.ValueToY(high), yl = pane_.ValueToY(low);
    if (yh >= r.top) view.BlendRect(RECT{r.left, r.top, right, std::min(yh + one, r.bottom)}, band);
    if (yl < r.bottom) view.BlendRect(RECT{r.left, std::max(yl, r.top), right, r.bottom}, band);
  }
}

namespace {

// Dash tiles: 7 scaled pixels long, the first half lit, 0.875 scaled pixels thick.
struct DashTile {
  int32_t length, on, thickness;
};
DashTile TheDashTile() {
  const int32_t length = std::max(2, PointsToPixels(7 * 0.75));
  return {length, length / 2, std::max(1, PointsToPixels(0.875 * 0.75))};
}

// a less b, as up to four rectangles.
template <typename Out>
void CutOut(const Gridlines::Line& a, RECT b, Out&& out) {
  const RECT& r = a.rect;
  if (b.left >= r.right || b.right <= r.left || b.top >= r.bottom || b.bottom <= r.top) {
    out(a);
    return;
  }
  auto piece = [&](RECT p) {
    if (p.left < p.right && p.top < p.bottom) {
      Gridlines::Line l = a;
      l.rect = p;
      out(l);
    }
  };
  const int32_t top = std::max(r.top, b.top), bottom = std::min(r.bottom, b.bottom);
  piece(RECT{r.left, r.top, r.right, top});
  piece(RECT{r.left, bottom, r.right, r.bottom});
  piece(RECT{r.left, top, std::max(r.left, b.left), bottom});
  piece(RECT{std::min(r.right, b.right), top, r.right, bottom});
}

}  // namespace

const std::vector<Gridlines::Line>& Gridlines::Lines() const {
  if (!haveLines_) {
    lines_ = MakeLines();
    haveLines_ = true;
  }
  return lines_;
}

std::vector<Gridlines::Line> Gridlines::MakeLines() const {
  std::vector<Line> lines;
  const RECT& r = pane_.rect;
  const DashTile tile = TheDashTile();
  const uint32_t grid = colours_.foreground;
  const uint32_t minor = ToPremultipliedARGB(grid, 80), major = ToPremultipliedARGB(grid, 120);
  const uint32_t border = ToPremultipliedARGB(grid, 80), separator = ToPremultipliedARGB(grid, 220);
  const uint32_t sessionOpen = ToPremultipliedARGB(colours_.up, 200), sessionClose = ToPremultipliedARGB(grid, 200);
  const int32_t spacing = PointsToPixels(12 * 0.75), one = std::max(1, PointsToPixels(0.75));
  // A line that replaces what is drawn cuts its rectangle out of the earlier ones.
  auto add = [&](RECT rect, uint32_t colour, uint8_t dash, bool replaces) {
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    if (replaces) {
      std::vector<Line> kept;
      kept.reserve(lines.size() + 4);
      for (const Line& l : lines) CutOut(l, rect, [&](const Line& piece) { kept.push_back(piece); });
      lines.swap(kept);
    }
    lines.push_back(Line{rect, colour, dash, dash == 1 ? rect.left : rect.top});
  };
  const int32_t right = r.left + pane_.plotWidth;
  auto horizontalDash = [&](int32_t y, uint32_t colour, bool replaces) {
    add(RECT{r.left, y, right, y + tile.thickness}, colour, 1, replaces);
  };
  auto verticalDash = [&](int32_t x, uint32_t colour, bool replaces) {
    add(RECT{x, r.top, x + tile.thickness, r.bottom}, colour, 2, replaces);
  };
  auto solidColumn = [&](int32_t x, uint32_t colour) { add(RECT{x, r.top, x + 1, r.bottom}, colour, 0, true); };

  // The oscillators' guides: solid at the outer values, dashed at the middle.
  for (const auto& [high, middle, low] : guides_) {
    const int32_t yh = pane_.ValueToY(high), ym = pane_.ValueToY(middle), yl = pane_.ValueToY(low);
    const uint32_t guide = ToPremultipliedARGB(grid, 120);
    if (yh >= r.top && yh < r.bottom) add(RECT{r.left, yh, right, yh + 1}, guide, 0, false);
    if (ym >= r.top && ym < r.bottom) horizontalDash(ym, major, false);
    if (yl >= r.top && yl < r.bottom) add(RECT{r.left, yl, right, yl + 1}, guide, 0, false);
  }

  // Bars from the first shown: bar i at the pane's left + c x i, c the pixels per bar.
  const int32_t n = pane_.series ? std::max(0, std::min(pane_.count, ElementCount(*pane_.series) - pane_.first)) : 0;
  const double c = n > 0 ? static_cast<double>(pane_.plotWidth) / n : 0;
  auto barX = [&](int32_t i) { return r.left + static_cast<int32_t>(std::lround(c * i)); };
  auto timeOf = [&](int32_t i) { return pane_.series->Element(static_cast<size_t>(pane_.first + i)).time; };

  if (vertical_ && n > 0) {
    // A minor line at every bar when the bars are wide apart.
    if (c > spacing)
      for (int32_t i = 0; i < n; ++i) verticalDash(barX(i), minor, false);
    // Major lines at the bars that open an hour, a day, a month or a year.
    const int32_t p = periodCode_;
    const int32_t level = p >= 1 && p <= 4 ? 7 : p >= 5 && p <= 7 ? 8 : p == 8 ? 10 : 11;
    int32_t lastX = 0;
    int64_t previousLevel = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
      const int64_t t = timeOf(i);
      const int64_t atLevel = FloorToBarPeriod(level, t);
      const bool boundary = FloorToBarPeriod(p, t) == atLevel || (i > 0 && previousLevel != atLevel);
      previousLevel = atLevel;
      if (!boundary) continue;
      const int32_t x = barX(i) - r.left;
      if (lastX != 0 && x <= lastX + spacing) continue;
      verticalDash(r.left + x, major, true);
      lastX = x;
    }
  }

  // Horizontal lines at the grid's values (the guides' rows have theirs).
  if (horizontal_)
    for (double v : values) {
      if (IsGuide(v)) continue;
      const int32_t y = pane_.ValueToY(v);
      if (y >= r.top && y < r.bottom) horizontalDash(y, minor, false);
    }
  // The major step's line replaces what is drawn at its row.
  if (horizontal_)
    for (double v : majorValues) {
      if (IsGuide(v)) continue;
      const int32_t y = pane_.ValueToY(v);
      if (y >= r.top && y < r.bottom) horizontalDash(y, major, true);
    }

  if (intraday_ && n >= 2) {
    // One walk for both: the regular session's open, its close and the next morning on a
    // chart of the extended hours (the newest bar left out), and a separator at each bar of a
    // later day, the separators added after the marks so that they replace them.
    EasternHours eastern;
    auto dayKey = [](const DateTimeParts& parts) {
      return (static_cast<int32_t>(parts.year) * 16 + parts.month) * 32 + parts.day;
    };
    const bool marks = session_ == 1 || session_ == 2;
    std::vector<int32_t> separators;
    int32_t stage = 0, lastDay = dayKey(eastern.Parts(timeOf(0)));
    for (int32_t i = 0; i < n; ++i) {
      const int64_t t = timeOf(i);
      if (t == 0) continue;
      const DateTimeParts& parts = eastern.Parts(t);
      if (marks && i + 1 < n) {
        const int32_t hour = parts.time.hours;
        if (stage == 2 && hour < 12) {
          solidColumn(barX(i), sessionClose);
          stage = 0;
        }
        if (stage == 0 && (hour >= 10 || (hour == 9 && parts.time.minutes >= 30))) {
          solidColumn(barX(i), sessionOpen);
          stage = 1;
        } else if (stage == 1 && hour >= 16) {
          solidColumn(barX(i), sessionClose);
          stage = 2;
        }
      }
      const int32_t day = dayKey(parts);
      if (i == 0 || day <= lastDay) continue;
      separators.push_back(barX(i));
      lastDay = day;
    }
    for (int32_t x : separators) solidColumn(x, separator);
  }

  // The borders: the bottom and the side of the value labels.
  add(RECT{r.left, r.bottom - one, r.right, r.bottom}, border, 0, true);
  if (labelsRight_)
    add(RECT{r.right - one, r.top, r.right, r.bottom}, border, 0, true);
  else
    add(RECT{r.left, r.top, r.left + one, r.bottom}, border, 0, true);
  return lines;
}

void Gridlines::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const BitsView view = canvas.GetView();
  if (intraday_ && pane_.series && session_ != 0) {
    // Extended hours shaded (from 4:00 to 9:30 in the up colour, from 16:00 to 4:00 in the
    // foreground), in runs of bars. The grid is drawn first over the plain background, so a
    // shade is filled in its colour over the background, not blended.
    // Mend: each bar is shaded by its own time of day. Walked as regions from one day's close
    // to the next morning, a day whose bars ended before 16:00 sent the next day's first bar
    // into the after-hours walk, which shaded that whole next day as after hours.
    EasternHours eastern;
    const int32_t slot = pane_.SlotWidth();
    const uint32_t background = ToArgb(colours_.background);
    const uint32_t shades[] = {AlphaBlendARGB(ToPremultipliedARGB(colours_.up, 40), background),
                               AlphaBlendARGB(ToPremultipliedARGB(colours_.foreground, 40), background)};
    int32_t runKind = 0, runLeft = 0, runRight = 0;
    auto flush = [&] {
      if (runKind != 0)
        view.FillRect(RECT{runLeft, pane_.rect.top, runRight, pane_.rect.bottom}, shades[runKind - 1]);
      runKind = 0;
    };
    for (int32_t i = pane_.first; i < pane_.first + pane_.count; ++i) {
      const ChartPoint* b = ElementAt(pane_, i);
      if (!b || b->time == 0) continue;
      const DateTimeParts& p = eastern.Parts(b->time);
      const int32_t minute = p.time.hours * 60 + p.time.minutes;
      const int32_t kind = minute < 240 || minute >= 960 ? 2 : minute < 570 ? 1 : 0;
      const int32_t x = pane_.BarToX(i);
      if (kind != runKind) {
        flush();
        runKind = kind;
        runLeft = x - slot / 2;
      }
      runRight = x - slot / 2 + std::max(1, slot);
    }
    flush();
  }
  DrawGuides(view);
  const RECT bounds = view.GetBounds();
  const DashTile tile = TheDashTile();
  for (const Line& l : Lines()) {
    const RECT r = IntersectRect(l.rect, bounds);
    if (r.left >= r.right || r.top >= r.bottom) continue;
    if (l.dash == 0) {
      view.BlendRect(r, l.colour);
      continue;
    }
    // Dashes: the lit first half of each tile from the line's origin, blended pixel by pixel
    // (a run of one colour underneath blends once).
    const int32_t from = l.dash == 1 ? r.left : r.top, to = l.dash == 1 ? r.right : r.bottom;
    int32_t start = (from - l.origin) % tile.length;
    if (start < 0) start += tile.length;
    uint32_t under = view.At(r.left, r.top), blended = AlphaBlendARGB(l.colour, under);
    auto blend = [&](uint32_t& pixel) {
      if (pixel != under) {
        under = pixel;
        blended = AlphaBlendARGB(l.colour, under);
      }
      pixel = blended;
    };
    int32_t rowPhase = start;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      uint32_t* row = view.Row(y);
      if (l.dash == 1) {
        int32_t phase = start;
        for (int32_t x = r.left; x < r.right; ++x) {
          if (phase < tile.on) blend(row[x]);
          if (++phase == tile.length) phase = 0;
        }
      } else {
        if (rowPhase < tile.on)
          for (int32_t x = r.left; x < r.right; ++x) blend(row[x]);
        if (++rowPhase == tile.length) rowPhase = 0;
      }
    }
  }
}

// ---- series ------------------------------------------------------------------------------

SimplePlotLayer::SimplePlotLayer(OffDrawParamPaneRange p, chartstudies::OHLCDrawPtr painter,
                                 std::shared_ptr<const chartstudies::PaintedSeries> series)
    : DisplayElement(p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top),
      pane(std::move(p)),
      painter(std::move(painter)),
      series(std::move(series)) {
  if (this->painter)
    this->painter->SetScale(pane.top, pane.bottom, pane.plotWidth, pane.rect.bottom - pane.rect.top,
                            pane.rect.right - pane.rect.left, pane.rect.left, pane.rect.top,
                            static_cast<size_t>(std::max(0, pane.count)));
}

void SimplePlotLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!painter || !series || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  const BitsView view = canvas.GetView();
  chartstudies::PaintSeries(*painter, view, IntersectRect(NormalizeRect(pane.rect), NormalizeRect(view.GetBounds())),
                            *series);
}

// ---- studies -----------------------------------------------------------------------------

bool SeriesHit(const chartstudies::Plotable& s, const OffDrawParamPaneRange& pane, RECT box) {
  const size_t n = std::min<size_t>(s.Size(), static_cast<size_t>(std::max(0, pane.count)));
  auto x = [&](size_t i) { return static_cast<double>(pane.BarToX(pane.first + static_cast<int32_t>(i))); };
  for (int32_t k = 0; k < s.LineCount(); ++k) {
    bool have = false;
    double x0 = 0, y0 = 0;
    for (size_t i = s.FirstValueIndex(); i < n; ++i) {
      const double v = s.LineValueAt(k, i);
      if (std::isnan(v)) {
        have = false;
        continue;
      }
      const double x1 = x(i), y1 = pane.ValueToY(v);
      // The segment from the previous point over the box's columns, or the lone point.
      const double a = have ? std::max<double>(x0, box.left) : x1, b = have ? std::min<double>(x1, box.right) : x1;
      if (a <= b && b >= box.left && a <= box.right) {
        auto at = [&](double xx) { return have && x1 != x0 ? y0 + (y1 - y0) * (xx - x0) / (x1 - x0) : y1; };
        const double ya = at(a), yb = at(b);
        if (std::max(ya, yb) >= box.top && std::min(ya, yb) <= box.bottom) return true;
      }
      if (x1 > box.right) break;
      have = true;
      x0 = x1;
      y0 = y1;
    }
  }
  return false;
}

bool StudyHit(const chartstudies::Plotable& s, const OffDrawParamPaneRange& pane, RECT box) {
  if (!s.SelectableByValue() || pane.count <= 0 || pane.plotWidth <= 0) return SeriesHit(s, pane, box);
  // The box's values and its bars (from the first shown bar).
  auto bar = [&](int32_t x) {
    return static_cast<int64_t>(std::floor(static_cast<double>(x - pane.rect.left) * pane.count / pane.plotWidth));
  };
  return s.HitTest(pane.YToValue(box.bottom), pane.YToValue(box.top), bar(box.left), bar(box.right));
}

// ---- legend ------------------------------------------------------------------------------

namespace {

bool PivotLevels(const chartstudies::Plotable& s) { return s.Params().kind == 18 || s.Params().kind == 19; }

}  // namespace

namespace {

constexpr int32_t kLegendFormat = 37;  // centred across and down, one line

bool SelectedIn(const PlotParam::List& selected, const PlotParam& p) {
  const std::string text = p.Text();
  return std::any_of(selected.begin(), selected.end(), [&](const PlotParam::Ptr& q) { return q && q->Text() == text; });
}

// Trend lines and channels are listed only while selected.
bool SelectedOnly(const PlotParam& p) {
  return p.GetKind() == &TrendlinePlotParam::kTag || p.GetKind() == &LRCPlotParam::kTag;
}

// A drawn tool's pane and colour.
const OffDrawParamPaneRange* ItemPane(const LegendEntry& item, const ChartLayout& layout, uint32_t& colour) {
  if (item.plotable) {
    colour = item.plotable->LineColor(0);
    return layout.Pane(item.plotable->PaneKind());
  }
  if (auto* line = dynamic_cast<const TrendlinePlotParam*>(item.param.get())) {
    const TrendlinePlotParam::Spec spec = line->Read();
    colour = spec.colour;
    return ToolPane(layout, spec.pane);
  }
  if (auto* channel = dynamic_cast<const LRCPlotParam*>(item.param.get())) colour = channel->Read().colour;
  if (auto* fib = dynamic_cast<const FibonacciLinesPlotParam*>(item.param.get())) colour = fib->Read().colour;
  return layout.Pane(1);
}

void Hide(DESummary& e) {
  e.text.clear();
  e.Place(RECT{e.x, e.y, e.x, e.y});
}

void HideItem(LegendEntry& item) {
  Hide(item.title);
  for (DESummary& v : item.values) Hide(v);
  item.button = RECT{};
}

}  // namespace

LegendLayer::LegendLayer(const ChartLayout& layout, std::vector<chartstudies::PlotablePtr> series,
                         std::vector<PlotParam::Ptr> params, const PlotParam::List& selected,
                         nbui::draw::TextFont font, bool labelsRight, bool everyOne, PlotParam::List tools,
                         int32_t periodCode, uint32_t background, uint32_t foreground)
    : DisplayElement(layout.PlotRect().left, layout.PlotRect().top, layout.PlotRect().right - layout.PlotRect().left,
                     layout.PlotRect().bottom - layout.PlotRect().top),
      layout_(layout),
      series_(std::move(series)),
      params_(std::move(params)),
      tools_(std::move(tools)),
      selected_(selected),
      font_(std::move(font)),
      labelsRight_(labelsRight),
      everyOne_(everyOne),
      periodCode_(periodCode),
      background_(background),
      buttonPicture_(std::make_shared<nbui::pictures::ConfigPic>(ButtonColour(foreground))) {
  InitProc();
  LayoutItems(layout_);
  // The window's buttons take their places from the lines as laid out now.
  for (const LegendEntry& item : items_)
    if (!IsRectEmpty(item.button)) buttons_.push_back({item.param->Text(), item.button});
}

void LegendLayer::InitProc() {
  items_.clear();
  auto element = [&] { return DESummary("", POINT{0, 0}, &font_, 0xFFFFFF, background_, kLegendFormat, 256); };
  auto add = [&](chartstudies::PlotablePtr plotable, PlotParam::Ptr param) {
    LegendEntry item{{}, element(), plotable, param, RECT{}};
    for (int32_t k = 0; plotable && k < plotable->LineCount(); ++k) item.values.push_back(element());
    HideItem(item);
    if (param && SelectedOnly(*param))
      items_.push_back(std::move(item));
    else
      items_.push_front(std::move(item));
  };
  // From the last to the first: the studies end up in their order, then the other tools,
  // then the trend lines and channels last first.
  for (size_t i = tools_.size(); i-- > 0;)
    if (tools_[i]) add(nullptr, tools_[i]);
  for (size_t i = series_.size(); i-- > 0;)
    if (series_[i]) add(series_[i], i < params_.size() ? params_[i] : nullptr);
}

bool LegendLayer::Listed(const LegendEntry& item) const {
  if (!item.param) return false;
  const PlotParam::Kind kind = item.param->GetKind();
  if (kind == &PricePlotParam::kTag || kind == &OrdersPlotParam::kTag || kind == &ExecutionsPlotParam::kTag) return false;
  const bool selected = SelectedIn(selected_, *item.param);
  return SelectedOnly(*item.param) ? selected : everyOne_ || selected;
}

void LegendLayer::LayoutItems(const ChartLayout& layout) {
  bounds_ = RECT{};
  nbui::draw::TextMeasurer measurer(RECT{});
  const nbui::draw::TextMetrics metrics = measurer.GetTextMetrics(&font_);
  const int32_t w = std::max(1, metrics.tmAveCharWidth);
  const int32_t height = font_.height + font_.height / 10;
  const int32_t gap = PointsToPixelsDirect(11.25);  // 15 pixels at 96 DPI
  std::map<int32_t, int32_t> nextY;
  for (const OffDrawParamPaneRange& pane : layout.panes) nextY[pane.kind] = pane.rect.top + gap;
  const RECT plot = layout.PlotRect();
  int32_t top = INT32_MAX, bottom = INT32_MIN;
  auto place = [&](DESummary& e, const std::string& text, int32_t x, int32_t y, uint32_t colour) {
    e.text = text;
    e.colour = colour;
    const int32_t width = text.empty() ? 0 : measurer.GetTextExtent(std::string_view(text), &font_).cx + 2 * w;
    e.Place(RECT{x, y, x + width, y + height});
    if (width > 0) {
      top = std::min(top, y);
      bottom = std::max(bottom, y + height);
    }
    return width;
  };
  for (LegendEntry& item : items_) {
    uint32_t colour = 0xFFFFFF;
    const OffDrawParamPaneRange* pane = Listed(item) ? ItemPane(item, layout, colour) : nullptr;
    if (!pane) {
      HideItem(item);
      continue;
    }
    int32_t& y = nextY[pane->kind];
    if (y + height > pane->rect.bottom || y < pane->rect.top) {
      HideItem(item);
      continue;
    }
    int32_t x = pane->rect.left + (labelsRight_ ? PointsToPixelsDirect(2.25) : 0);
    const int32_t lineY = y;
    y += height + font_.height / 2;
    int32_t last = place(item.title, item.param->GetLegendText(periodCode_, pane->top - pane->bottom), x, lineY, colour);
    const chartstudies::Plotable* s = item.plotable.get();
    for (size_t k = 0; k < item.values.size(); ++k) {
      if (!s || PivotLevels(*s) || static_cast<int32_t>(k) >= s->LineCount()) {
        Hide(item.values[k]);
        continue;
      }
      const std::string text = s->LegendValueText(static_cast<int32_t>(k));
      if (text.empty()) {
        Hide(item.values[k]);
        continue;
      }
      x += w + last;
      last = place(item.values[k], text, x, lineY, s->LineColor(static_cast<int32_t>(k)));
    }
    item.button = RECT{};
    if (SelectedIn(selected_, *item.param) && item.plotable) {
      // A square of the font's height after the last text, kept inside the plot.
      const int32_t side = font_.height;
      const int32_t right = pane->rect.left + pane->plotWidth;
      const int32_t bx = std::max(pane->rect.left, std::min(x + w + last, right - side));
      item.button = RECT{bx, lineY + (height - side) / 2, bx + side, lineY + (height - side) / 2 + side - 1};
    }
  }
  if (top < bottom) bounds_ = RECT{plot.left, top, plot.right, bottom};
}

RECT LegendLayer::LegendBounds(RECT r) const {
  if (IsRectEmpty(bounds_)) return r;
  return IsRectEmpty(r) ? bounds_ : RectUnion(r, bounds_);
}

void LegendLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (items_.empty() || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  // The newest values.
  LayoutItems(layout_);
  for (LegendEntry& item : items_) {
    // Selected ones on a box of their own.
    const bool highlighted = item.param && SelectedIn(selected_, *item.param);
    auto draw = [&](DESummary& e) {
      if (e.Rect().right <= e.Rect().left) return;
      if (highlighted)
        e.Draw(canvas);
      else
        e.DrawTextOnly(canvas);
    };
    draw(item.title);
    for (DESummary& v : item.values) draw(v);
  }
  // The edit buttons' pictures where the window's buttons were placed (their faces in every
  // state are empty).
  for (const EditButton& b : buttons_) {
    const int32_t w = b.rect.right - b.rect.left, h = b.rect.bottom - b.rect.top;
    if (buttonPicture_->GetWidth() != w || buttonPicture_->GetHeight() != h) buttonPicture_->Make(w, h);
    buttonPicture_->ApplyWhole(canvas.GetView(), b.rect.left, b.rect.top);
  }
}

// ---- axis labels -------------------------------------------------------------------------

namespace {

// The pointer's place while the crosshair is on and the pointer is over the chart.
std::shared_ptr<const MouseLoc> CrosshairAt(const AxisMarks& marks) {
  if (!marks.host) return nullptr;
  std::shared_ptr<const MouseLoc> mouse = marks.host->GetMouseLocation();
  if (!mouse || !(mouse->flags & MouseLoc::kCrosshair) || !mouse->inside) return nullptr;
  return mouse;
}

// The hover highlight's colour: the text and background colours half and half. The picture
// is a square of the label font's height, stretched over the strip beside the ticks.
COLORREF AxisHighlightColour(const ChartColours& colours) {
  return InterpolateColor(0.5, colours.text, colours.background);
}

// How far the axis ticks reach into their strip.
int32_t AxisTickLength() { return DpiPoints::ToPixels(3.5); }

bool PointIn(const RECT& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

int32_t AxisLabelHeight(const nbui::draw::TextFont& font) { return font.height + font.height / 10; }

void MakeAxisTick(nbui::draw::BitmapBits& tick, uint32_t foreground, double width, double height) {
  tick.Make(DpiPoints::ToPixels(width), DpiPoints::ToPixels(height));
  tick.GetView().FillRect(RECT{0, 0, tick.GetWidth(), tick.GetHeight()}, ToPremultipliedARGB(foreground, 100));
}

void DrawAxisBox(nbui::draw::Canvas& canvas, RECT box, const nbui::draw::TextFont& font,
                 const ChartColours& colours, std::string_view text, uint16_t pointerSide) {
  nbui::draw::DrawSummaryText(canvas, text, pointerSide, box, &font, ToPremultipliedARGB(colours.background, 255),
                                   ToPremultipliedARGB(colours.text, 255), 1, 1);
}

void DrawAxisTag(nbui::draw::Canvas& canvas, RECT box, const nbui::draw::TextFont& font,
                 const ChartColours& colours, const AxisTag& tag, uint16_t pointerSide) {
  nbui::draw::DrawSummaryText(canvas, tag.text, pointerSide, box, &font, ToPremultipliedARGB(tag.colour, 255),
                                   ToPremultipliedARGB(colours.text, 255), 1, 1);
}

XLabelLayer::XLabelLayer(OffDrawParamPaneRange axis, nbui::draw::TextFont font, ChartColours colours,
                         double labelPoints, AxisMarks marks, std::vector<AxisTag> toolTimes, Cache* cache)
    : DisplayElement(axis.rect.left, axis.rect.top, axis.rect.right - axis.rect.left, axis.rect.bottom - axis.rect.top),
      axis_(std::move(axis)),
      font_(std::move(font)),
      colours_(colours),
      labelPoints_(labelPoints),
      marks_(marks),
      toolTimes_(std::move(toolTimes)),
      highlight_(AxisHighlightColour(colours_)) {
  highlight_.Make(font_.height, font_.height);
  MakeAxisTick(tick_, colours_.foreground, 0.875, 3.5);
  LayoutLabels(cache);
}

namespace {

bool SameStripRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool LabelBoxesOverlap(const RECT& a, const RECT& b) { return !IsRectEmpty(IntersectRect(a, b)); }

// The columns [left, right) that some label boxes cover, merged, in x order. The boxes share
// their top, so a box of some height overlaps one of them where their columns meet.
class LabelColumns {
 public:
  void Add(const RECT& r) {
    if (!IsRectEmpty(r)) spans_.emplace_back(r.left, r.right);
  }
  void Finish() {
    std::sort(spans_.begin(), spans_.end());
    size_t kept = 0;
    for (const auto& s : spans_) {
      if (kept > 0 && s.first <= spans_[kept - 1].second)
        spans_[kept - 1].second = std::max(spans_[kept - 1].second, s.second);
      else
        spans_[kept++] = s;
    }
    spans_.resize(kept);
  }
  bool Meets(int32_t left, int32_t right) const {
    if (left >= right) return false;
    auto it = std::lower_bound(spans_.begin(), spans_.end(), right,
                               [](const std::pair<int32_t, int32_t>& s, int32_t x) { return s.first < x; });
    return it != spans_.begin() && std::prev(it)->second > left;
  }

 private:
  std::vector<std::pair<int32_t, int32_t>> spans_;
};

}  // namespace

// Which texts stand: at each level, from the finest, a text shows unless it overlaps the last
// shown of its level (or that one ran past the strip's end) or any text of a coarser level.
// The coarser levels' texts are few (one where a period opens); the bars' own texts are made
// only where such a box could stand: a box is at least two average characters wide, so a bar
// whose narrowest box already meets the last shown or a coarser text is passed by unmade.
void XLabelLayer::LayoutLabels(Cache* cache) {
  const RECT& r = axis_.rect;
  const int32_t n = axis_.count;
  if (!axis_.series || n <= 0) return;
  const int32_t period = axis_.series->periodCode;
  const int32_t top = r.top + DpiPoints::ToPixels(3);
  std::vector<int64_t> times(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const ChartPoint* b = ElementAt(axis_, axis_.first + i);
    times[static_cast<size_t>(i)] = b ? b->time : 0;
  }
  if (cache && cache->valid && cache->period == period && SameStripRect(cache->rect, RECT{r.left, top, r.right, r.bottom}) &&
      cache->plotWidth == axis_.plotWidth && cache->font == font_ && cache->labelPoints == labelPoints_ &&
      cache->times == times) {
    shown_ = cache->shown;
    ticks_ = cache->ticks;
    return;
  }

  nbui::draw::TextMeasurer measurer(RECT{});
  const int32_t average = std::max<int32_t>(1, measurer.GetTextMetrics(&font_).tmAveCharWidth);
  std::unordered_map<std::string, SIZE> ownExtents;
  std::unordered_map<std::string, SIZE>* extents = &ownExtents;
  if (cache) {
    if (!(cache->extentsFont == font_) || cache->extents.size() > 4096) {
      cache->extents.clear();
      cache->extentsFont = font_;
    }
    extents = &cache->extents;
  }
  auto extent = [&](const std::string& text) {
    auto it = extents->find(text);
    if (it == extents->end()) it = extents->emplace(text, measurer.GetTextExtent(std::string_view(text), &font_)).first;
    return it->second;
  };
  auto edge = [&](int32_t i) { return r.left + static_cast<int32_t>(int64_t{i} * axis_.plotWidth / n); };

  // The calendar periods' starts are functions of the Eastern day: worked out once a day.
  struct DayFloors {
    int64_t start = 0, next = 0;  // start == next: none yet
    int64_t of[4] = {};
  } day;
  auto floorOf = [&](int32_t code, int64_t t) {
    if (code < 8 || code > 11) return FloorToBarPeriod(code, t);
    if (t < day.start || t >= day.next) {
      const nbcharts::EasternDaySpan span = nbcharts::EasternDayOf(t);
      day.start = span.start;
      day.next = span.next;
      for (int32_t c = 8; c <= 11; ++c) day.of[c - 8] = FloorToBarPeriod(c, t);
    }
    return day.of[code - 8];
  };

  // The bars with a time, by time; of bars with the same time the last counts.
  bool ordered = true;
  std::vector<int32_t> dated;
  dated.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int64_t t = times[static_cast<size_t>(i)];
    if (t == 0) continue;
    if (!dated.empty() && t <= times[static_cast<size_t>(dated.back())]) ordered = false;
    dated.push_back(i);
  }
  auto byTime = [&](std::vector<int32_t>& bars) {
    if (ordered) return;
    std::stable_sort(bars.begin(), bars.end(), [&](int32_t a, int32_t b) {
      return times[static_cast<size_t>(a)] < times[static_cast<size_t>(b)];
    });
    size_t kept = 0;
    for (size_t k = 0; k < bars.size(); ++k) {
      if (k + 1 < bars.size() && times[static_cast<size_t>(bars[k + 1])] == times[static_cast<size_t>(bars[k])]) continue;
      bars[kept++] = bars[k];
    }
    bars.resize(kept);
  };
  byTime(dated);

  // The coarser levels' texts, where a bar opens the level's period: its own period starts
  // with the level's, or the bar before is of another of the level's periods.
  std::vector<int32_t> levels;
  for (int32_t level = std::max(period, 6) + 1; level <= 11; ++level)
    if (level != 9) levels.push_back(level);  // weeks give way to months
  const size_t m = levels.size();
  std::vector<std::vector<int32_t>> opens(m);
  std::vector<int64_t> before(m), zero(m);
  for (size_t k = 0; k < m; ++k) zero[k] = FloorToBarPeriod(levels[k], 0);
  for (int32_t i = 0; i < n; ++i) {
    const int64_t t = times[static_cast<size_t>(i)];
    if (t == 0) {
      before = zero;
      continue;
    }
    const int64_t own = floorOf(period, t);
    for (size_t k = 0; k < m; ++k) {
      const int64_t start = floorOf(levels[k], t);
      if (own == start || (i > 0 && before[k] != start)) opens[k].push_back(i);
      before[k] = start;
    }
  }
  std::vector<std::vector<TimeLabel>> coarser(m);
  bool finer = !dated.empty();  // a coarser text over finer ones is at the full size
  for (size_t k = 0; k < m; ++k) {
    byTime(opens[k]);
    for (int32_t i : opens[k]) {
      std::string text = chartstudies::AxisTimeLabel(levels[k], times[static_cast<size_t>(i)], true);
      const SIZE size = extent(text);
      const int32_t left = std::max<int32_t>(r.left, edge(i) - size.cx / 2);
      coarser[k].push_back(TimeLabel{edge(i), std::move(text), labelPoints_ * (finer ? 1.0 : 0.9),
                                     RECT{left, top, left + size.cx, top + size.cy}});
    }
    finer = finer || !coarser[k].empty();
  }
  // above[k]: the columns of the levels coarser than level k (0 the bars' own).
  std::vector<LabelColumns> above(m + 1);
  for (size_t k = 0; k <= m; ++k) {
    for (size_t j = k; j < m; ++j)
      for (const TimeLabel& label : coarser[j]) above[k].Add(label.rect);
    above[k].Finish();
  }
  auto show = [&](const TimeLabel& label) {
    ticks_.push_back(label.barX);
    shown_.push_back(label);
  };

  // The bars' own texts, in the small size, each centred on its bar and two average
  // characters wider than its text. Every one has some height (a text is never empty for the
  // calendar periods), so the narrowest box can stand for it.
  const bool boxesHaveHeight = period >= 0 && period <= 11 && !dated.empty() &&
                               extent(chartstudies::AxisTimeLabel(period, times[static_cast<size_t>(dated[0])], false)).cy > 0;
  const int32_t narrowest = 2 * average;
  bool haveLast = false;
  RECT last{};
  for (int32_t i : dated) {
    if (haveLast && last.right > r.right) break;
    const int32_t centre = (edge(i) + edge(i + 1)) / 2;
    if (boxesHaveHeight) {
      // Every box of this bar covers these columns.
      const int32_t from = std::max<int32_t>(r.left, centre - narrowest / 2), to = centre + (narrowest - narrowest / 2);
      if (haveLast && !IsRectEmpty(last) && from < last.right && to > last.left) continue;
      if (above[0].Meets(from, to)) continue;
    }
    std::string text = chartstudies::AxisTimeLabel(period, times[static_cast<size_t>(i)], false);
    const SIZE size = extent(text);
    const int32_t width = size.cx + 2 * average;
    const int32_t left = std::max<int32_t>(r.left, centre - width / 2);
    const RECT box{left, top, left + width, top + size.cy};
    if (haveLast && LabelBoxesOverlap(box, last)) continue;
    if (!IsRectEmpty(box) && above[0].Meets(box.left, box.right)) continue;
    haveLast = true;
    last = box;
    show(TimeLabel{edge(i), std::move(text), labelPoints_ * 0.8, box});
  }
  for (size_t k = 0; k < m; ++k) {
    const TimeLabel* previous = nullptr;
    for (const TimeLabel& label : coarser[k]) {
      if (previous && (LabelBoxesOverlap(label.rect, previous->rect) || previous->rect.right > r.right)) continue;
      if (!IsRectEmpty(label.rect) && above[k + 1].Meets(label.rect.left, label.rect.right)) continue;
      previous = &label;
      show(label);
    }
  }

  if (cache) {
    cache->period = period;
    cache->rect = RECT{r.left, top, r.right, r.bottom};
    cache->plotWidth = axis_.plotWidth;
    cache->font = font_;
    cache->labelPoints = labelPoints_;
    cache->times = std::move(times);
    cache->shown = shown_;
    cache->ticks = ticks_;
    cache->valid = true;
  }
}

RECT XLabelLayer::TimeBox(nbui::draw::Canvas& canvas, double x, const std::string& text, int32_t pad) const {
  const int32_t width = canvas.Measurer().GetTextExtent(std::string_view(text), &font_).cx + 2 * pad;
  int32_t left = static_cast<int32_t>(std::lround(x)) - width / 2;
  left = std::max<int32_t>(axis_.rect.left, std::min<int32_t>(left, axis_.rect.right - width));
  return RECT{left, axis_.rect.top, left + width, axis_.rect.bottom};
}

void XLabelLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap) || !axis_.series) return;
  const BitsView view = canvas.GetView();
  view.FillRect(axis_.rect, ToArgb(colours_.background));
  const std::shared_ptr<const MouseLoc> mouse = marks_.host ? marks_.host->GetMouseLocation() : nullptr;
  if (marks_.highlight && mouse && mouse->inside && PointIn(axis_.rect, mouse->x, mouse->y))
    DrawNineGrid(view, overlap,
                 RECT{axis_.rect.left, axis_.rect.top + AxisTickLength(), axis_.rect.right, axis_.rect.bottom},
                 highlight_.GetConstView());
  const int32_t periodCode = axis_.series->periodCode;
  const ChartXMapping mapping(axis_, periodCode);
  for (const TimeLabel& label : shown_) {
    nbui::draw::TextFont font = font_;
    font.height = std::max<int32_t>(1, PointsToPixels(label.points));
    canvas.DrawTextInRect(label.text, &font, colours_.text, label.rect, 1, 1);
  }
  for (int32_t x : ticks_)
    view.BlendFrom(x, axis_.rect.top, tick_.GetConstView(), RECT{0, 0, tick_.GetWidth(), tick_.GetHeight()});
  // The drawn tools' times, each a callout in the tool's colour under the point it marks, placed
  // over the strip's full width (bar position / bars); the tags are four average characters
  // wider than their texts, the crosshair's box two.
  const int32_t average = std::max<int32_t>(1, canvas.Measurer().GetTextMetrics(&font_).tmAveCharWidth);
  const int32_t fullWidth = axis_.rect.right - axis_.rect.left;
  std::vector<AxisTag> times = toolTimes_;
  if (live_)
    for (AxisTag& t : live_()) times.push_back(std::move(t));
  for (const AxisTag& tag : times) {
    const std::string text = tag.value != 0 ? chartstudies::FullTimeLabel(periodCode, static_cast<int64_t>(tag.value))
                                            : std::string();
    if (text.empty() || axis_.count <= 0) continue;
    AxisTag shown = tag;
    shown.text = text;
    const double position = mapping.BarPosOfTime(static_cast<int64_t>(tag.value));
    const double x = axis_.rect.left + std::round(fullWidth * position / axis_.count);
    DrawAxisTag(canvas, TimeBox(canvas, x, text, 2 * average), font_, colours_, shown, 256);  // pointing up
  }
  // The crosshair's bar, at the pointer.
  if (const std::shared_ptr<const MouseLoc> at = CrosshairAt(marks_)) {
    const int32_t bar = axis_.first + at->barIndex;
    const ChartPoint* b = at->barIndex >= 0 && at->barIndex < axis_.count ? ElementAt(axis_, bar) : nullptr;
    const std::string text = b && b->time != 0 ? chartstudies::FullTimeLabel(periodCode, b->time) : std::string();
    if (!text.empty() && at->x >= axis_.rect.left && at->x < axis_.rect.right)
      DrawAxisBox(canvas, TimeBox(canvas, at->x, text, average), font_, colours_, text, 256);  // pointing up
  }
}

YLabelLayer::YLabelLayer(OffDrawParamPaneRange axis, std::vector<double> values, nbui::draw::TextFont font,
                         ChartColours colours, bool colourize, double previousClose, bool priceAxis,
                         bool volumeValues, AxisMarks marks, std::vector<AxisTag> tags, int32_t paneKind,
                         std::vector<double> majorValues)
    : DisplayElement(axis.rect.left, axis.rect.top, axis.rect.right - axis.rect.left, axis.rect.bottom - axis.rect.top),
      axis_(std::move(axis)),
      values_(std::move(values)),
      font_(std::move(font)),
      colours_(colours),
      colourize_(colourize),
      previousClose_(previousClose),
      priceAxis_(priceAxis),
      volumeValues_(volumeValues),
      marks_(marks),
      tags_(std::move(tags)),
      paneKind_(paneKind),
      highlight_(AxisHighlightColour(colours_)) {
  highlight_.Make(font_.height, font_.height);
  MakeAxisTick(tick_, colours_.foreground, 3.5, 0.875);
  LayoutLabels(majorValues);
}

std::vector<double> YLabelLayer::ChooseLabelValues(const std::vector<double>& major, const std::vector<double>& minor,
                                                   double top, double bottom, int32_t labelHeight, int32_t height) {
  std::set<double> chosen;
  if (height <= 0) return {};
  const double span = (top - bottom) * labelHeight / height;
  const double start = bottom - span / 2;
  std::vector<double> majors = major, minors = minor;
  std::sort(majors.begin(), majors.end());
  std::sort(minors.begin(), minors.end());
  double last = start;
  for (double v : majors)
    if (v - last >= span) {
      chosen.insert(v);
      last = v;
    }
  for (double v : minors) {
    auto above = chosen.upper_bound(v);
    const double below = above == chosen.begin() ? start : *std::prev(above);
    if (v - below >= span && (above == chosen.end() || *above - v > span)) chosen.insert(v);
  }
  return {chosen.begin(), chosen.end()};
}

void YLabelLayer::LayoutLabels(const std::vector<double>& majorValues) {
  const RECT& r = axis_.rect;
  const int32_t h = AxisLabelHeight(font_), height = r.bottom - r.top;
  if (axis_.top == 0 || axis_.gridStep <= 0 || height <= 0 || axis_.gridRemainder < 0) return;
  std::vector<double> minor;
  for (double v : values_)
    if (std::find(majorValues.begin(), majorValues.end(), v) == majorValues.end()) minor.push_back(v);
  const double range = axis_.top - axis_.bottom;
  const bool rounded = std::lround(axis_.gridStep * 100000) != 0;
  RECT last{};
  for (double v : ChooseLabelValues(majorValues, minor, axis_.top, axis_.bottom, h, height)) {
    const int32_t y = axis_.ValueToY(v) - r.top;
    const double shown = rounded ? std::round(v * 100000) / 100000 : v;
    ValueLabel label{v, r.top + y, volumeValues_ ? FormatVolumeValue(shown) : FormatPriceValue(shown, range),
                     colours_.text, {}};
    if (colourize_ && previousClose_ != 0 && axis_.series)
      label.colour = v < previousClose_ - kPriceTolerance ? colours_.down : colours_.up;  // the close itself: up
    const int32_t labelTop = y >= h / 2 ? r.top + y - h / 2 : r.top;
    label.rect = marks_.labelsRight ? RECT{r.left + 3, labelTop, r.right, labelTop + h}
                                    : RECT{r.left, labelTop, r.right - 3, labelTop + h};
    if (!IsRectEmpty(IntersectRect(label.rect, last)) || label.rect.bottom > r.bottom) continue;
    last = label.rect;
    ticks_.push_back(label.lineY);
    shown_.push_back(std::move(label));
  }
}

RECT YLabelLayer::RowBox(int32_t y, int32_t h) const {
  // Centred on the row; kept, moved inside the strip, until it lies more than its height below
  // the strip's bottom or wholly above its top.
  const int32_t centred = y - h / 2;
  if (centred - axis_.rect.bottom > h || centred + h <= axis_.rect.top) return RECT{};
  const int32_t top = std::max<int32_t>(axis_.rect.top, std::min<int32_t>(centred, axis_.rect.bottom - h));
  return RECT{axis_.rect.left, top, axis_.rect.right, top + h};
}

RECT YLabelLayer::CursorBox(int32_t y, int32_t h) const {
  // Only for a row inside the strip; centred on it, kept inside.
  if (y < axis_.rect.top || y >= axis_.rect.bottom) return RECT{};
  const int32_t top = std::max<int32_t>(axis_.rect.top, std::min<int32_t>(y - h / 2, axis_.rect.bottom - h));
  return RECT{axis_.rect.left, top, axis_.rect.right, top + h};
}

std::vector<AxisTag> YLabelLayer::Tags() const {
  std::vector<AxisTag> tags = tags_;
  if (live_)
    for (AxisTag& t : live_()) tags.push_back(std::move(t));
  return tags;
}

std::vector<RECT> YLabelLayer::TagBoxes(const std::vector<AxisTag>& tags, int32_t h) const {
  std::vector<RECT> boxes(tags.size());
  std::vector<int32_t> rows(tags.size());
  std::vector<size_t> order;
  for (size_t i = 0; i < tags.size(); ++i) {
    if (tags[i].text.empty()) continue;
    rows[i] = axis_.ValueToY(tags[i].value);
    boxes[i] = RowBox(rows[i], h);
    if (!IsRectEmpty(boxes[i])) order.push_back(i);
  }
  // Mend: the values of one study lie close together (the MACD line, its signal and their
  // difference) and their boxes were drawn over each other, unreadable. Neighbours are laid
  // one under the other; pushed past the strip's bottom, they move up again from there.
  // By their values' rows (a box at the strip's edge is moved there): the higher value above.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return rows[a] != rows[b] ? rows[a] < rows[b] : tags[a].value > tags[b].value;
  });
  for (size_t k = 1; k < order.size(); ++k)
    boxes[order[k]].top = std::max<int32_t>(boxes[order[k]].top, boxes[order[k - 1]].top + h);
  int32_t limit = axis_.rect.bottom - h;
  for (size_t k = order.size(); k-- > 0;) {
    RECT& box = boxes[order[k]];
    box.top = std::max<int32_t>(axis_.rect.top, std::min(box.top, limit));
    box.bottom = box.top + h;
    limit = box.top - h;
  }
  return boxes;
}

void YLabelLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const BitsView view = canvas.GetView();
  view.FillRect(axis_.rect, ToArgb(colours_.background));
  const std::shared_ptr<const MouseLoc> mouse = marks_.host ? marks_.host->GetMouseLocation() : nullptr;
  if (marks_.highlight && priceAxis_ && mouse && mouse->inside && mouse->pane == 1 &&
      PointIn(axis_.rect, mouse->x, mouse->y))
    DrawNineGrid(view, overlap,
                 RECT{axis_.rect.left + AxisTickLength(), axis_.rect.top, axis_.rect.right, axis_.rect.bottom},
                 highlight_.GetConstView());
  const int32_t h = AxisLabelHeight(font_);
  const double range = axis_.top - axis_.bottom;
  auto format = [&](double v) { return volumeValues_ ? FormatVolumeValue(v) : FormatPriceValue(v, range); };
  for (const ValueLabel& label : shown_) canvas.DrawTextInRect(label.text, &font_, label.colour, label.rect, 1, 1);
  // The ticks stand at the side of the panes, inside the strip.
  const int32_t tickX = marks_.labelsRight ? axis_.rect.left : axis_.rect.right - DpiPoints::ToPixels(3);
  const RECT tickPart{0, 0, std::min<int32_t>(tick_.GetWidth(), axis_.rect.right - tickX), tick_.GetHeight()};
  for (int32_t y : ticks_) view.BlendFrom(tickX, y, tick_.GetConstView(), tickPart);
  // The newest close in a box.
  if (axis_.series && priceAxis_) {
    const ChartPoint& last = axis_.series->currentBar;
    if (last.close != 0) {
      const int32_t y = axis_.ValueToY(last.close);
      if (y >= axis_.rect.top && y <= axis_.rect.bottom) {
        const RECT box{axis_.rect.left, y - h / 2, axis_.rect.right, y + h / 2 + 1};
        view.FillRect(box, ToArgb(colours_.foreground));
        canvas.DrawTextInRect(FormatPriceValue(last.close, range), &font_, colours_.background,
                              RECT{box.left + 4, box.top, box.right, box.bottom}, 0, 1);
      }
    }
  }
  // The studies' newest values, each a callout in its line's colour pointing at the panes.
  const uint16_t towardsPanes = marks_.labelsRight ? 259 : 257;
  const std::vector<AxisTag> tags = Tags();
  const std::vector<RECT> boxes = TagBoxes(tags, h);
  for (size_t i = 0; i < tags.size(); ++i)
    if (!IsRectEmpty(boxes[i])) DrawAxisTag(canvas, boxes[i], font_, colours_, tags[i], towardsPanes);
  // The value under the crosshair, on its pane's axis (the snapped price on the price pane).
  if (const std::shared_ptr<const MouseLoc> at = CrosshairAt(marks_); at && at->pane == paneKind_) {
    const bool snapped = at->pane == 1 && marks_.snapPrice;
    const int32_t y = snapped ? at->snapY : at->y;
    const size_t pane = static_cast<size_t>(std::clamp(at->pane, 0, 5));
    const std::string text = format(snapped ? at->snapPrice : at->paneValue[pane]);
    const RECT box = CursorBox(y, h);
    // Pointing at the panes: left of an axis right of them, else right.
    if (!text.empty() && !IsRectEmpty(box)) DrawAxisBox(canvas, box, font_, colours_, text, towardsPanes);
  }
}

// ---- strips ------------------------------------------------------------------------------

HeaderFigureOptions HeaderFigureOptions::Of(const AChartStyle& style) {
  return {style.l1ShowPrice,  style.l1ShowChange,    style.l1ShowBidAsk,
          style.l1ShowVolume, style.l1ShowPrevClose, style.l1ShowHiLo};
}

HeaderPaneLayer::HeaderPaneLayer(RECT strip, const NBAChartDraw& host, std::string symbol,
                                 nbui::draw::TextFont symbolFont, nbui::draw::TextFont font,
                                 ChartColours colours, RECT symbolBox, HeaderFigureOptions options)
    : DisplayElement(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top),
      host_(host),
      symbol_(std::move(symbol)),
      symbolFont_(std::move(symbolFont)),
      font_(std::move(font)),
      colours_(colours),
      symbolBox_(symbolBox),
      options_(options) {}

std::vector<HeaderFigure> HeaderPaneLayer::LevelOneFigures(const Level1Data& l1, HeaderFigureOptions options,
                                                           const ChartColours& colours,
                                                           const nbui::draw::TextFont& font,
                                                           nbui::draw::TextMeasurer& measurer, int32_t left,
                                                           int32_t top, int32_t bottom, const AChartODParam* arrows) {
  std::vector<HeaderFigure> out;
  if (!l1.valid) return out;
  const int32_t h = std::max<int32_t>(1, measurer.GetTextMetrics(&font).tmAveCharWidth);
  int32_t x = left;
  // Each text as wide as itself and two average characters, at least `least` of them.
  auto add = [&](std::string text, int32_t least, uint32_t colour, int32_t placement) {
    const int32_t width =
        std::max(measurer.GetTextExtent(std::string_view(text), &font).cx + 2 * h, least * h);
    out.push_back({std::move(text), RECT{x, top, x + width, bottom}, colour, placement, nullptr});
    x += width;
  };
  const bool quoted = l1.kind != 2;  // an index has neither bid and ask nor volume
  if (options.price) {
    const chartstudies::SplitText price = chartstudies::SplitPriceText(l1.last);
    add(price.whole + ".", 9, colours.text, 2);
    add(price.fraction, 8, colours.text, 0);
  }
  if (options.change) {
    const std::shared_ptr<nbui::pictures::TriArrowPic> arrow =
        !arrows ? nullptr : l1.tick == 'U' ? arrows->upArrow : l1.tick == 'D' ? arrows->downArrow : nullptr;
    if (arrow && arrow->GetWidth() > 0) {
      const int32_t side = arrow->GetWidth();
      const int32_t y = top + (bottom - top - arrow->GetHeight()) / 2;
      out.push_back({std::string(), RECT{x, y, x + side, y + arrow->GetHeight()}, colours.text, 0, arrow});
      x += side + h;
    }
    const std::string change = chartstudies::SplitNumber(l1.change, 2, 4, true).Joined();
    add(l1.change > 0 ? "+" + change : change, 11, l1.change > 0 ? colours.up : l1.change < 0 ? colours.down : colours.text,
        0);
  }
  if (options.bidAsk && quoted)
    add(chartstudies::FormatPrice(l1.bid) + "  x  " + chartstudies::FormatPrice(l1.ask), 6, colours.text, 1);
  if (options.volume && quoted)
    add(chartstudies::SplitNumber(static_cast<double>(l1.volume), 0, 0, true).whole, 6, colours.text, 1);
  if (options.previousClose) add(chartstudies::FormatPrice(l1.previousClose), 0, colours.text, 1);
  if (options.highLow)
    add(chartstudies::FormatPrice(l1.high) + "  \\  " + chartstudies::FormatPrice(l1.low), 6, colours.text, 1);
  return out;
}

void HeaderPaneLayer::Draw(nbui::draw::Canvas& canvas) {
  // In box mode the summaries float in their box over the panes; the header keeps its figures.
  const std::vector<chartstudies::DataWindowItem> items = Summaries(host_, colours_.text);
  const RECT box = SummaryBox(host_, items, canvas.Measurer());
  if (!IsRectEmpty(box) && !IsRectEmpty(IntersectRect(box, canvas.GetRect()))) DrawSummaryBox(canvas, box, items);
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const RECT strip = Rect();
  canvas.GetView().FillRect(strip, ToArgb(colours_.background));
  int32_t figuresLeft = strip.left + DpiPoints::ToPixels(5) + (symbolBox_.right - symbolBox_.left);
  if (IsRectEmpty(symbolBox_)) {
    const SIZE symbolSize = canvas.Measurer().GetTextExtent(std::string_view(symbol_), &symbolFont_);
    canvas.DrawTextInRect(symbol_, &symbolFont_, colours_.text,
                          RECT{strip.left + 4, strip.top, strip.right, strip.bottom}, 0, 1);
    figuresLeft = strip.left + 12 + symbolSize.cx;
  }
  if (IsRectEmpty(box) && DrawSummaries(canvas, figuresLeft)) return;
  std::shared_ptr<const Level1Data> l1 = host_.GetLevel1();
  if (!l1 || l1->symbol != symbol_) return;
  const std::shared_ptr<const AChartODParam> param = host_.GetCrossHairs().param;
  for (const HeaderFigure& f : LevelOneFigures(*l1, options_, colours_, font_, canvas.Measurer(), figuresLeft,
                                               strip.top + DpiPoints::ToPixels(2), strip.bottom, param.get())) {
    if (f.picture) {
      f.picture->ApplyWhole(canvas.GetView(), f.rect.left, f.rect.top);
      continue;
    }
    if (!f.text.empty()) canvas.DrawTextInRect(f.text, &font_, f.colour, f.rect, f.placement, 1);
  }
}

std::vector<chartstudies::DataWindowItem> HeaderPaneLayer::Summaries(const NBAChartDraw& host, uint32_t colour) {
  const OffDrawParamCrossHairs cross = host.GetCrossHairs();
  std::shared_ptr<const MouseLoc> loc = host.GetMouseLocation();
  const bool crosshair = loc && (loc->flags & MouseLoc::kCrosshair);
  if (!cross.layout || !cross.param || !(crosshair || cross.param->showSummary)) return {};
  const OffDrawParamPaneRange* pane = cross.layout->Pane(1);
  if (!pane || !pane->series || pane->count <= 0) return {};
  // The bar under the pointer (the newest without a crosshair past it).
  const int32_t count = std::min(pane->count, ElementCount(*pane->series) - pane->first);
  if (count <= 0) return {};
  const int32_t bar = std::clamp(loc ? loc->barIndex : count - 1, 0, count - 1);
  // The price bar's values in the price study's line colour.
  for (const PlotParam::Ptr& study : cross.param->studies)
    if (auto* price = dynamic_cast<const PricePlotParam*>(study.get())) {
      colour = price->LineColour();
      break;
    }
  std::vector<chartstudies::DataWindowItem> items = chartstudies::PriceDataWindowItems(
      pane->series->Element(static_cast<size_t>(pane->first + bar)), cross.param->params.period, pane->top, colour);
  for (const chartstudies::PlotablePtr& series : host.plotables)
    if (series)
      for (chartstudies::DataWindowItem& item : series->DataWindowItems(static_cast<size_t>(bar))) items.push_back(std::move(item));
  return items;
}

namespace {
// The box's value column: ".0000" and "00" in the header font, each with half a character more.
struct BoxMetrics {
  int32_t h, columnWidth, pairWidth, lineHeight;
  BoxMetrics(nbui::draw::TextMeasurer& m, const nbui::draw::TextFont& font) {
    h = std::max<int32_t>(1, m.GetTextMetrics(&font).tmAveCharWidth);
    const SIZE column = m.GetTextExtent(std::string_view(".0000"), &font);
    const SIZE pair = m.GetTextExtent(std::string_view("00"), &font);
    columnWidth = column.cx + h / 2;
    pairWidth = pair.cx + h / 2;
    lineHeight = std::max<int32_t>(1, static_cast<int32_t>(column.cy) * 7 / 6);
  }
};
}  // namespace

RECT HeaderPaneLayer::SummaryBox(const NBAChartDraw& host, const std::vector<chartstudies::DataWindowItem>& items,
                                 nbui::draw::TextMeasurer& measurer) {
  const OffDrawParamCrossHairs cross = host.GetCrossHairs();
  if (items.empty() || !cross.layout || !cross.param || !cross.param->shared.summariesInInfoBox) return RECT{};
  const ChartLayout& layout = *cross.layout;
  const nbui::draw::TextFont& font = layout.headerFont;
  const BoxMetrics m(measurer, font);
  int32_t width = 0;
  for (const chartstudies::DataWindowItem& item : items) {
    const int32_t label = measurer.GetTextExtent(std::string_view(item.label + ":"), &font).cx;
    const int32_t whole = measurer.GetTextExtent(std::string_view(item.whole), &font).cx;
    // A value without decimals (the bar's time) ends a "00" before the right edge.
    width = std::max(width, item.fraction.empty() ? label + 2 * m.h + whole + m.pairWidth
                                                  : label + m.h + whole + m.h + m.columnWidth);
  }
  const int32_t height = static_cast<int32_t>(items.size()) * m.lineHeight;
  const POINT at = SummaryBoxPlace(layout, cross.param->summaryBoxX, cross.param->summaryBoxY);
  return RECT{at.x, at.y, at.x + width, at.y + height};
}

POINT HeaderPaneLayer::SummaryBoxPlace(const ChartLayout& layout, double relX, double relY) {
  // The room beside the symbol entry, the position as fractions of it (halves away from zero).
  const int32_t entryWidth = layout.symbolBox.right - layout.symbolBox.left;
  const int32_t entryHeight = layout.symbolBox.bottom - layout.symbolBox.top;
  const int32_t clientWidth = layout.client.right - layout.client.left;
  const int32_t clientHeight = layout.client.bottom - layout.client.top;
  const int32_t x = static_cast<int32_t>(std::lround((clientWidth - entryWidth) * std::max(0.0, relX)));
  const int32_t y = static_cast<int32_t>(std::lround((clientHeight - entryHeight) * std::max(0.0, relY))) + entryHeight;
  return POINT{layout.client.left + x, layout.client.top + y};
}

std::pair<double, double> HeaderPaneLayer::DragBox(const ChartLayout& layout, POINT grab, POINT press, POINT drag) {
  const int32_t entryWidth = layout.symbolBox.right - layout.symbolBox.left;
  const int32_t entryHeight = layout.symbolBox.bottom - layout.symbolBox.top;
  const int32_t clientWidth = layout.client.right - layout.client.left;
  const int32_t clientHeight = layout.client.bottom - layout.client.top;
  const int32_t freeWidth = clientWidth - entryWidth, freeHeight = clientHeight - entryHeight;
  const int32_t gx = grab.x - layout.client.left, gy = grab.y - layout.client.top;
  const int32_t x = std::max(0, std::min(freeWidth, gx + drag.x - press.x));
  const int32_t y = std::max(0, std::min(clientHeight - 3 * entryHeight, gy + drag.y - press.y - entryHeight));
  return {x / static_cast<double>(freeWidth < 2 ? 1 : freeWidth), y / static_cast<double>(freeHeight < 2 ? 1 : freeHeight)};
}

void HeaderPaneLayer::DrawSummaryBox(nbui::draw::Canvas& canvas, RECT box,
                                     const std::vector<chartstudies::DataWindowItem>& items) {
  const BitsView view = canvas.GetView();
  view.FillRect(box, ToArgb(GraphicsUnits::BlendRgb(6.0 / 7, colours_.background, colours_.text)));
  view.FrameRect(box, std::max(1, DpiPoints::ToPixels(1.0)),
                 ToArgb(GraphicsUnits::BlendRgb(0.75, colours_.background, colours_.text)), kUnboundedClip);
  const BoxMetrics m(canvas.Measurer(), font_);
  const int32_t column = box.right - m.columnWidth;
  int32_t top = box.top;
  for (const chartstudies::DataWindowItem& item : items) {
    const RECT line{box.left, top, box.right, top + m.lineHeight};
    canvas.DrawTextInRect(item.label + ": ", &font_, item.colour, RECT{line.left + m.h, line.top, column, line.bottom}, 0, 1);
    if (!item.fraction.empty()) {
      canvas.DrawTextInRect(item.whole, &font_, item.colour, RECT{line.left, line.top, column, line.bottom}, 2, 1);
      canvas.DrawTextInRect("." + item.fraction, &font_, item.colour, RECT{column, line.top, line.right, line.bottom}, 0, 1);
    } else {
      canvas.DrawTextInRect(item.whole, &font_, item.colour, RECT{line.left, line.top, line.right - m.pairWidth, line.bottom},
                            2, 1);
    }
    top += m.lineHeight;
  }
}

bool HeaderPaneLayer::DrawSummaries(nbui::draw::Canvas& canvas, int32_t left) {
  const std::vector<chartstudies::DataWindowItem> items = Summaries(host_, colours_.text);
  if (items.empty()) return false;
  // Label and ":", then the value, an average character's gap after each, while they fit.
  const RECT strip = Rect();
  const int32_t gap = canvas.Measurer().GetTextExtent(std::string_view("x"), &font_).cx;
  const int32_t top = strip.top + DpiPoints::ToPixels(1.5);
  int32_t x = left;
  for (const chartstudies::DataWindowItem& item : items) {
    const std::string value = item.fraction.empty() ? item.whole : item.whole + "." + item.fraction;
    for (const std::string& text : {item.label.empty() ? std::string() : item.label + ":", value}) {
      if (text.empty()) continue;
      const int32_t width = canvas.Measurer().GetTextExtent(std::string_view(text), &font_).cx;
      if (x + width > strip.right) return true;
      canvas.DrawTextInRect(text, &font_, item.colour, RECT{x, top, x + width, strip.bottom}, 0, 0);
      x += width + gap / 2;
    }
    x += gap;
  }
  return true;
}

namespace {
constexpr int32_t kPictureGap = 4;  // between a button's picture and its label
}  // namespace

void StripFaceStates::Set(const void* button, uint8_t face) {
  std::lock_guard lock(mutex_);
  faces_[button] = face;
}

uint8_t StripFaceStates::Get(const void* button) const {
  std::lock_guard lock(mutex_);
  const auto it = faces_.find(button);
  return it == faces_.end() ? 0 : it->second;
}

void StripFaceStates::Forget(const void* button) {
  std::lock_guard lock(mutex_);
  faces_.erase(button);
}

ButtonPaneLayer::ButtonPaneLayer(RECT strip, std::vector<Entry> entries, nbui::draw::TextFont font,
                                 ChartColours colours, std::shared_ptr<const StripFaceStates> states)
    : DisplayElement(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top),
      entries_(std::move(entries)),
      font_(std::move(font)),
      colours_(colours),
      states_(std::move(states)) {}

std::vector<RECT> ButtonPaneLayer::PlaceButtons(RECT strip, const std::vector<std::string>& labels,
                                                const nbui::draw::TextFont& font, int32_t rowHeight,
                                                const std::vector<std::shared_ptr<nbui::draw::BitmapBits>>& pictures) {
  nbui::draw::TextMeasurer measurer(RECT{});
  std::vector<RECT> out;
  int32_t x = strip.left + 2, top = strip.top;
  for (size_t i = 0; i < labels.size(); ++i) {
    const std::string& label = labels[i];
    const nbui::draw::BitmapBits* picture = i < pictures.size() ? pictures[i].get() : nullptr;
    const int32_t width = measurer.GetTextExtent(std::string_view(label), &font).cx + 12 +
                          (picture ? picture->GetWidth() + kPictureGap : 0);
    // A button that would cross the right edge starts the next row (never the first of a row).
    if (rowHeight > 0 && x > strip.left + 2 && x + width > strip.right) {
      x = strip.left + 2;
      top += rowHeight;
    }
    const int32_t bottom = rowHeight > 0 ? top + rowHeight - 2 : strip.bottom - 2;
    out.push_back(RECT{x, top + 2, x + width, bottom});
    x = out.back().right + 4;
  }
  return out;
}

void ButtonPaneLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  canvas.GetView().FillRect(Rect(), ToArgb(colours_.background));
  const BitsView view = canvas.GetView();
  for (const Entry& e : entries_) {
    const uint8_t shown = states_ && e.button ? std::min<uint8_t>(states_->Get(e.button), 2) : 0;
    if (const auto& face = e.faces[shown]) {
      const int32_t w = e.rect.right - e.rect.left, h = e.rect.bottom - e.rect.top;
      if (face->GetWidth() != w || face->GetHeight() != h) face->Make(w, h);
      face->ApplyWhole(view, e.rect.left, e.rect.top);
    } else if (e.selected && !e.faces[0]) {
      view.FillRect(e.rect, ToArgb(colours_.Grid()));
    }
    RECT text = e.rect;
    if (e.picture && e.picture->GetWidth() > 0) {
      // The picture at the button's left, centred in its height; the label right of it.
      const int32_t side = e.picture->GetWidth();
      const int32_t x = e.rect.left + 6, y = e.rect.top + (e.rect.bottom - e.rect.top - e.picture->GetHeight()) / 2;
      view.BlendFrom(x, y, e.picture->GetView(), RECT{0, 0, side, e.picture->GetHeight()});
      text.left = x + side + kPictureGap - 6;
    }
    canvas.DrawTextInRect(e.label, &font_, colours_.text, text, 1, 1);
  }
}

}  // namespace nbui::chart
