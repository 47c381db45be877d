#include "ui/chart/ChartLayers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/TimeZoneInfo.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/ConfigPic.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/controls/Units.h"
#include "ui/draw/RangeRegion.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/TextMeasurer.h"

using HistChartMessages::ChartPoint;
using GraphicsUnits::ToArgb;

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const ChartPoint* ElementAt(const OffDrawParamPaneRange& p, int32_t i) {
  if (!p.series || i < 0 || i >= ElementCount(*p.series)) return nullptr;
  return &p.series->Element(static_cast<size_t>(i));
}

DateTimeParts Eastern(int64_t time) { return DateTimeParts::FromUtc(time, MarketTimeZone()); }

// Eastern dates and times of bar times with one zone conversion per hour: the zone's offsets
// are whole hours, so the minutes within a UTC hour are the local ones.
class EasternHours {
 public:
  const DateTimeParts& Parts(int64_t t) {
    static constexpr int64_t kHour = 36'000'000'000, kMinute = 600'000'000, kSecond = 10'000'000;
    const int64_t hour = t >= 0 ? t / kHour : -((-t + kHour - 1) / kHour);
    if (hour != hour_) {
      hour_ = hour;
      base_ = Eastern(hour * kHour);
    }
    const int64_t into = t - hour * kHour;
    parts_ = base_;
    parts_.time.minutes = static_cast<uint8_t>(base_.time.minutes + into / kMinute);
    parts_.time.seconds = static_cast<uint8_t>(into % kMinute / kSecond);
    parts_.time.ticks = static_cast<int32_t>(into % kSecond);
    return parts_;
  }

 private:
  int64_t hour_ = INT64_MIN;
  DateTimeParts base_, parts_;
};

}  // namespace

void DrawChartLine(const BitsView& view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, GraphicsUnits::argb_color c) {
  const RECT b = view.GetBounds();
  if (x0 == x1) {
    view.FillRect(RECT{x0, std::min(y0, y1), x0 + 1, std::max(y0, y1) + 1}, c);
    return;
  }
  if (y0 == y1) {
    view.FillRect(RECT{std::min(x0, x1), y0, std::max(x0, x1) + 1, y0 + 1}, c);
    return;
  }
  // Lines reaching far outside are cut to the view's extent first (Bresenham stays bounded).
  const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  if (dx > 100000 || -dy > 100000) return;
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    if (x0 >= b.left && x0 < b.right && y0 >= b.top && y0 < b.bottom) view.At(x0, y0) = c;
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
                     bool intraday, int32_t session)
    : DisplayElement(pane.rect.left, pane.rect.top, pane.rect.right - pane.rect.left, pane.rect.bottom - pane.rect.top),
      pane_(std::move(pane)),
      colours_(colours),
      horizontal_(horizontal),
      vertical_(vertical),
      intraday_(intraday),
      session_(session) {
  const double step = pane_.NiceStep(std::max(spacing, 8));
  if (step > 0 && pane_.top > pane_.bottom) {
    // A floored first multiple: negative ranges get their lines too.
    for (double v = std::floor(pane_.bottom / step) * step; v <= pane_.top + 1e-9 && values.size() < 200; v += step)
      if (v >= pane_.bottom - 1e-9) values.push_back(v);
  }
}

void Gridlines::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const BitsView view = canvas.GetView();
  const auto grid = ToArgb(colours_.Grid());
  if (intraday_ && pane_.series) {
    // Extended hours shaded (before 9:30 in the up colour, from 16:00 in the foreground), in
    // runs of bars; days separated by a line.
    EasternHours eastern;
    const int32_t slot = pane_.SlotWidth();
    int32_t runKind = 0, runLeft = 0, runRight = 0;
    auto flush = [&] {
      if (runKind != 0 && session_ != 0)
        view.BlendRect(RECT{runLeft, pane_.rect.top, runRight, pane_.rect.bottom},
                       ToPremultipliedARGB(runKind == 1 ? colours_.up : colours_.foreground, 40));
      runKind = 0;
    };
    int32_t lastDay = -1;
    for (int32_t i = pane_.first; i < pane_.first + pane_.count; ++i) {
      const ChartPoint* b = ElementAt(pane_, i);
      if (!b || b->time == 0) continue;
      const DateTimeParts& p = eastern.Parts(b->time);
      const int32_t minute = p.time.hours * 60 + p.time.minutes;
      const int32_t kind = minute < 570 ? 1 : minute >= 960 ? 2 : 0;
      const int32_t x = pane_.BarToX(i);
      if (kind != runKind) {
        flush();
        runKind = kind;
        runLeft = x - slot / 2;
      }
      runRight = x - slot / 2 + std::max(1, slot);
      if (lastDay != -1 && p.day != lastDay) {
        const int32_t xl = (pane_.BarToX(i - 1) + x) / 2;
        view.BlendRect(RECT{xl, pane_.rect.top, xl + 1, pane_.rect.bottom}, ToPremultipliedARGB(colours_.Grid(), 220));
      }
      lastDay = p.day;
    }
    flush();
  }
  if (horizontal_)
    for (double v : values) {
      const int32_t y = pane_.ValueToY(v);
      view.FillRect(RECT{pane_.rect.left, y, pane_.rect.left + pane_.plotWidth, y + 1}, grid);
    }
  if (vertical_) {
    // Time boundaries at least 12 pixels apart.
    EasternHours eastern;
    const int32_t spacing = 12;
    int32_t lastX = INT32_MIN;
    DateTimeParts pa;
    bool havePrevious = false;
    for (int32_t i = pane_.first; i < pane_.first + pane_.count; ++i) {
      const ChartPoint* b = ElementAt(pane_, i);
      if (!b || b->time == 0) continue;
      const DateTimeParts pb = eastern.Parts(b->time);
      const bool boundary = havePrevious && (intraday_ ? pa.day != pb.day || pa.time.hours != pb.time.hours
                                                       : pa.month != pb.month || pa.year != pb.year);
      pa = pb;
      havePrevious = true;
      if (!boundary) continue;
      const int32_t xl = (pane_.BarToX(i - 1) + pane_.BarToX(i)) / 2;
      if (lastX != INT32_MIN && xl <= lastX + spacing) continue;
      lastX = xl;
      view.FillRect(RECT{xl, pane_.rect.top, xl + 1, pane_.rect.bottom}, grid);
    }
  }
  view.FillRect(RECT{pane_.rect.left, pane_.rect.bottom - 1, pane_.rect.right, pane_.rect.bottom}, grid);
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

void SimplePlotLayer::Draw(OffDrawGraphics::Canvas& canvas) {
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

// ---- legend ------------------------------------------------------------------------------

namespace {

bool PivotLevels(const chartstudies::Plotable& s) { return s.Params().kind == 18 || s.Params().kind == 19; }

}  // namespace

LegendLayer::LegendLayer(const ChartLayout& layout, std::vector<chartstudies::PlotablePtr> series,
                         std::vector<PlotParam::Ptr> params, const PlotParam::List& selected,
                         OffDrawGraphics::TextFont font, bool labelsRight, bool everyOne)
    : DisplayElement(layout.PlotRect().left, layout.PlotRect().top, layout.PlotRect().right - layout.PlotRect().left,
                     layout.PlotRect().bottom - layout.PlotRect().top),
      font_(std::move(font)) {
  const int32_t height = font_.height + font_.height / 10;
  const int32_t gap = PointsToPixelsDirect(11.25);  // 15 pixels at 96 DPI
  const int32_t w = std::max(1, font_.height / 2);  // the space between texts, as drawn
  OffDrawGraphics::TextMeasurer measurer(RECT{});
  auto isSelected = [&](const PlotParam::Ptr& p) {
    if (!p) return false;
    const std::string text = p->Text();
    return std::any_of(selected.begin(), selected.end(), [&](const PlotParam::Ptr& q) { return q && q->Text() == text; });
  };
  for (const OffDrawParamPaneRange& pane : layout.panes) {
    int32_t y = pane.rect.top + gap;
    for (size_t i = 0; i < series.size(); ++i) {
      const chartstudies::PlotablePtr& s = series[i];
      if (!s || s->PaneKind() != pane.kind) continue;
      const PlotParam::Ptr param = i < params.size() ? params[i] : nullptr;
      const bool chosen = isSelected(param);
      if (!everyOne && !chosen) continue;
      if (y + height > pane.rect.bottom) break;
      Row row{s, pane.rect.left + (labelsRight ? PointsToPixelsDirect(2.25) : 0), y, pane.rect.left + pane.plotWidth,
              height};
      if (chosen) {
        // The button follows the texts as they read now, a square of the font's height.
        int32_t x = row.x;
        auto advance = [&](const std::string& text) {
          if (!text.empty()) x += measurer.GetTextExtent(std::string_view(text), &font_).cx + w;
        };
        advance(s->Label());
        for (int32_t k = 0; !PivotLevels(*s) && k < s->LineCount(); ++k) advance(s->LegendValueText(k));
        const int32_t side = font_.height;
        x = std::max(row.x, std::min(x, row.right - side));
        row.button = RECT{x, y + (height - side) / 2, x + side, y + (height - side) / 2 + side - 1};
        buttons_.push_back({param->Text(), row.button});
      }
      rows_.push_back(row);
      const RECT r{pane.rect.left, y, pane.rect.left + pane.plotWidth, y + height};
      bounds_ = IsRectEmpty(bounds_) ? r : RectUnion(bounds_, r);
      y += height + font_.height / 2;
    }
  }
}

RECT LegendLayer::LegendBounds(RECT r) const {
  if (IsRectEmpty(bounds_)) return r;
  return IsRectEmpty(r) ? bounds_ : RectUnion(r, bounds_);
}

void LegendLayer::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (rows_.empty() || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  const int32_t w = std::max(1, font_.height / 2);  // the space between texts
  for (const Row& row : rows_) {
    const chartstudies::Plotable& s = *row.series;
    int32_t x = row.x;
    // The texts stop before the edit button.
    const int32_t right = IsRectEmpty(row.button) ? row.right : row.button.left - 1;
    auto put = [&](const std::string& text, uint32_t colour) {
      if (text.empty() || x >= right) return;
      const SIZE size = canvas.Measurer().GetTextExtent(std::string_view(text), &font_);
      canvas.DrawTextInRect(text, &font_, colour, RECT{x, row.y, std::min(right, x + size.cx + 2), row.y + row.height},
                            0, 1);
      x += size.cx + w;
    };
    put(s.Label(), s.LineColor(0));
    for (int32_t k = 0; !PivotLevels(s) && k < s.LineCount(); ++k) put(s.LegendValueText(k), s.LineColor(k));
    if (!IsRectEmpty(row.button)) {
      OffDrawGraphics::ConfigPic cog(ToArgb(0xFFFFFF));
      cog.Make(row.button.right - row.button.left, row.button.bottom - row.button.top);
      cog.ApplyWhole(canvas.GetView(), row.button.left, row.button.top);
    }
  }
}

// ---- axis labels -------------------------------------------------------------------------

XLabelLayer::XLabelLayer(OffDrawParamPaneRange axis, OffDrawGraphics::TextFont font, ChartColours colours,
                         bool intraday)
    : DisplayElement(axis.rect.left, axis.rect.top, axis.rect.right - axis.rect.left, axis.rect.bottom - axis.rect.top),
      axis_(std::move(axis)),
      font_(std::move(font)),
      colours_(colours),
      intraday_(intraday) {}

void XLabelLayer::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap) || !axis_.series) return;
  const BitsView view = canvas.GetView();
  view.FillRect(axis_.rect, ToArgb(colours_.background));
  int32_t lastRight = INT32_MIN;
  EasternHours eastern;
  DateTimeParts pa;
  bool havePrevious = false;
  for (int32_t i = axis_.first; i < axis_.first + axis_.count; ++i) {
    const ChartPoint* b = ElementAt(axis_, i);
    if (!b || b->time == 0) continue;
    const DateTimeParts pb = eastern.Parts(b->time);
    std::string text;
    if (!havePrevious) {
      text = intraday_ ? std::to_string(pb.month) + "/" + std::to_string(pb.day) : kMonths[pb.month - 1];
    } else {
      if (intraday_ && pa.day != pb.day) text = std::to_string(pb.month) + "/" + std::to_string(pb.day);
      else if (intraday_ && pa.time.hours != pb.time.hours) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d:%02d", pb.time.hours, pb.time.minutes);
        text = buf;
      } else if (!intraday_ && pa.year != pb.year) text = std::to_string(pb.year);
      else if (!intraday_ && pa.month != pb.month) text = kMonths[pb.month - 1];
    }
    pa = pb;
    havePrevious = true;
    if (text.empty()) continue;
    const SIZE size = canvas.Measurer().GetTextExtent(std::string_view(text), &font_);
    const int32_t x = axis_.BarToX(i);
    if (x - size.cx / 2 <= lastRight + 4) continue;  // no overlap: the earlier label stays
    view.FillRect(RECT{x, axis_.rect.top, x + 1, axis_.rect.top + 3}, ToArgb(colours_.foreground));
    canvas.DrawTextInRect(text, &font_, colours_.text,
                          RECT{x - size.cx / 2 - 1, axis_.rect.top + 2, x + size.cx / 2 + 2, axis_.rect.bottom}, 1, 1);
    lastRight = x + size.cx / 2;
  }
}

YLabelLayer::YLabelLayer(OffDrawParamPaneRange axis, std::vector<double> values, OffDrawGraphics::TextFont font,
                         ChartColours colours, bool colourize, double previousClose, bool priceAxis,
                         bool volumeValues)
    : DisplayElement(axis.rect.left, axis.rect.top, axis.rect.right - axis.rect.left, axis.rect.bottom - axis.rect.top),
      axis_(std::move(axis)),
      values_(std::move(values)),
      font_(std::move(font)),
      colours_(colours),
      colourize_(colourize),
      previousClose_(previousClose),
      priceAxis_(priceAxis),
      volumeValues_(volumeValues) {}

void YLabelLayer::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const BitsView view = canvas.GetView();
  view.FillRect(axis_.rect, ToArgb(colours_.background));
  const int32_t h = font_.height + 2;
  const double range = axis_.top - axis_.bottom;
  for (double v : values_) {
    const int32_t y = axis_.ValueToY(v);
    if (y - h / 2 < axis_.rect.top || y + h / 2 > axis_.rect.bottom) continue;
    COLORREF colour = colours_.text;
    if (colourize_ && previousClose_ != 0 && axis_.series)
      colour = v > previousClose_ + 1e-8 ? colours_.up : v < previousClose_ - 1e-8 ? colours_.down : colours_.text;
    const std::string text = volumeValues_ ? FormatVolumeValue(v) : FormatPriceValue(v, range);
    canvas.DrawTextInRect(text, &font_, colour, RECT{axis_.rect.left + 4, y - h / 2, axis_.rect.right, y + h / 2}, 0, 1);
  }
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
}

// ---- strips ------------------------------------------------------------------------------

HeaderPaneLayer::HeaderPaneLayer(RECT strip, const NBAChartDraw& host, std::string symbol,
                                 OffDrawGraphics::TextFont symbolFont, OffDrawGraphics::TextFont font,
                                 ChartColours colours, RECT symbolBox)
    : DisplayElement(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top),
      host_(host),
      symbol_(std::move(symbol)),
      symbolFont_(std::move(symbolFont)),
      font_(std::move(font)),
      colours_(colours),
      symbolBox_(symbolBox) {}

std::string HeaderPaneLayer::Figures(const Level1Data& l1) {
  if (!l1.valid) return {};
  char buf[160];
  const double change = l1.previousClose != 0 ? l1.last - l1.previousClose : 0;
  if (l1.kind == 2) {
    std::snprintf(buf, sizeof buf, "%s  %+.2f  H %s  L %s", FormatPriceValue(l1.last, 1).c_str(), change,
                  FormatPriceValue(l1.high, 1).c_str(), FormatPriceValue(l1.low, 1).c_str());
  } else {
    std::snprintf(buf, sizeof buf, "%s  %+.2f  %s x %s  V %s  H %s  L %s", FormatPriceValue(l1.last, 1).c_str(),
                  change, FormatPriceValue(l1.bid, 1).c_str(), FormatPriceValue(l1.ask, 1).c_str(),
                  FormatVolumeValue(static_cast<double>(l1.volume)).c_str(), FormatPriceValue(l1.high, 1).c_str(),
                  FormatPriceValue(l1.low, 1).c_str());
  }
  return buf;
}

void HeaderPaneLayer::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  const RECT strip = Rect();
  canvas.GetView().FillRect(strip, ToArgb(colours_.background));
  int32_t figuresLeft = symbolBox_.right + 8;
  if (IsRectEmpty(symbolBox_)) {
    const SIZE symbolSize = canvas.Measurer().GetTextExtent(std::string_view(symbol_), &symbolFont_);
    canvas.DrawTextInRect(symbol_, &symbolFont_, colours_.text,
                          RECT{strip.left + 4, strip.top, strip.right, strip.bottom}, 0, 1);
    figuresLeft = strip.left + 12 + symbolSize.cx;
  }
  std::shared_ptr<const Level1Data> l1 = host_.GetLevel1();
  if (!l1 || l1->symbol != symbol_) return;
  const double change = l1->previousClose != 0 ? l1->last - l1->previousClose : 0;
  const COLORREF colour = change > 1e-8 ? colours_.up : change < -1e-8 ? colours_.down : colours_.text;
  canvas.DrawTextInRect(Figures(*l1), &font_, colour,
                        RECT{figuresLeft, strip.top, strip.right, strip.bottom}, 0, 1);
}

namespace {
constexpr int32_t kPictureGap = 4;  // between a button's picture and its label
}  // namespace

ButtonPaneLayer::ButtonPaneLayer(RECT strip, std::vector<Entry> entries, OffDrawGraphics::TextFont font,
                                 ChartColours colours)
    : DisplayElement(strip.left, strip.top, strip.right - strip.left, strip.bottom - strip.top),
      entries_(std::move(entries)),
      font_(std::move(font)),
      colours_(colours) {}

std::vector<RECT> ButtonPaneLayer::PlaceButtons(RECT strip, const std::vector<std::string>& labels,
                                                const OffDrawGraphics::TextFont& font, int32_t rowHeight,
                                                const std::vector<std::shared_ptr<OffDrawGraphics::BitmapBits>>& pictures) {
  OffDrawGraphics::TextMeasurer measurer(RECT{});
  std::vector<RECT> out;
  int32_t x = strip.left + 2, top = strip.top;
  for (size_t i = 0; i < labels.size(); ++i) {
    const std::string& label = labels[i];
    const OffDrawGraphics::BitmapBits* picture = i < pictures.size() ? pictures[i].get() : nullptr;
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

void ButtonPaneLayer::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!VisibleOverlap(canvas.GetRect(), overlap)) return;
  canvas.GetView().FillRect(Rect(), ToArgb(colours_.background));
  const BitsView view = canvas.GetView();
  for (const Entry& e : entries_) {
    if (e.selected) view.FillRect(e.rect, ToArgb(colours_.Grid()));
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
