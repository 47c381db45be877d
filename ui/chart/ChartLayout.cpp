#include "ui/chart/ChartLayout.h"

#include <algorithm>
#include <cmath>

#include "config/ConfigRecords.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/chart/AChartODParam.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/studies/DrawingTools.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/TextMeasurer.h"

using nbconfig::AChartParam;
using nbconfig::AChartStyle;

using plat::RECT;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;

namespace nbui::chart {

using nbrt::CurrentUtcDay;

using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;

int32_t ElementCount(const MsgHistChart& chart) { return static_cast<int32_t>(chart.bars.size()) + 1; }

int32_t OffDrawParamPaneRange::ValueToY(double v) const {
  const double span = top - bottom;
  if (!(span > 0)) return rect.bottom;
  const double y = rect.top + (top - v) * (rect.bottom - rect.top) / span;
  return static_cast<int32_t>(std::lround(std::clamp(y, -1e6, 1e6)));
}

double OffDrawParamPaneRange::ValueToYExact(double v) const {
  const double span = top - bottom;
  if (!(span > 0)) return rect.bottom;
  return std::clamp(rect.top + (top - v) * (rect.bottom - rect.top) / span, -1e6, 1e6);
}

double OffDrawParamPaneRange::YToValue(double y) const {
  const int32_t h = rect.bottom - rect.top;
  if (h <= 0) return bottom;
  return bottom + (rect.bottom - y) * (top - bottom) / h;
}

int32_t OffDrawParamPaneRange::SlotWidth() const { return count > 0 ? std::max(1, plotWidth / count) : 1; }

int32_t OffDrawParamPaneRange::BarToX(int32_t element) const {
  if (count <= 0) return rect.left;
  const double slot = static_cast<double>(plotWidth) / count;
  return rect.left + static_cast<int32_t>((element - first + 0.5) * slot);
}

double OffDrawParamPaneRange::NiceStep(int32_t spacing) const {
  const int32_t height = rect.bottom - rect.top;
  if (height <= 0) return 1000;
  return chartstudies::NiceGridStep(top, bottom, spacing, height);
}

void OffDrawParamPaneRange::SetGridSteps(int32_t spacing) {
  const int32_t height = rect.bottom - rect.top;
  gridStep = NiceStep(spacing);
  fineStep = NiceStep(height + 1);
  if (!(top - bottom > 0)) {
    fineRemainder = gridRemainder = -1;
    return;
  }
  // In ten-thousandths; floored so that the remainder of a negative top is not negative.
  const int64_t m = std::llround(top * 10000);
  auto remainder = [m](double step) {
    const int64_t s = std::max<int64_t>(1, std::llround(step * 10000));
    return static_cast<double>(((m % s) + s) % s) / 10000;
  };
  fineRemainder = remainder(fineStep);
  gridRemainder = remainder(gridStep);
}

RECT OffDrawParamPaneRange::LastBarsRect(int32_t bars) const {
  RECT r = rect;
  if (bars <= 0) {
    r.left = r.right;
  } else if (bars > 2) {
    r.left = rect.left + static_cast<int32_t>(static_cast<int64_t>(bars - 2) * plotWidth / bars);
  }
  return r;
}

ChartXMapping::ChartXMapping(const OffDrawParamPaneRange& pane, int32_t periodCode)
    : pane_(pane), elements_(pane.series ? ElementCount(*pane.series) : 0) {
  // A bar in progress that has not started yet (no time, or one before the last finished
  // bar's) is left out: the times end before it.
  const auto timeOf = [&](int32_t e) { return pane.series->Element(static_cast<size_t>(e)).time; };
  if (elements_ > 1 && timeOf(elements_ - 1) <= timeOf(elements_ - 2)) --elements_;
  if (elements_ == 1 && timeOf(0) == 0) elements_ = 0;
  bars_.data = pane.series;
  bars_.period = periodCode;
  bars_.first = 0;
  bars_.end = elements_;
}

double ChartXMapping::BarPosOfTime(int64_t time) const {
  if (elements_ <= 0) return 0;
  double pos = 0;
  bars_.TimesToPositions(&time, &time + 1, &pos);
  return pos - pane_.first;
}

int64_t ChartXMapping::TimeOfBarPos(double pos) const {
  if (elements_ <= 0) return 0;
  return bars_.TimeOfPosition(pos + pane_.first);
}

double ChartXMapping::XOfBarPos(double pos) const {
  const double slot = pane_.count > 0 ? static_cast<double>(pane_.plotWidth) / pane_.count : 1;
  return pane_.rect.left + pos * slot;
}

double ChartXMapping::BarPosOfX(double x) const {
  if (pane_.plotWidth <= 0) return 0;
  return (x - pane_.rect.left) * pane_.count / pane_.plotWidth;
}

std::vector<double> TimesToBarPositions(const OffDrawParamPaneRange& pane, int32_t periodCode,
                                        const std::vector<int64_t>& times) {
  ChartXMapping mapping(pane, periodCode);
  std::vector<double> out;
  out.reserve(times.size());
  for (int64_t t : times) out.push_back(mapping.BarPosOfTime(t));
  return out;
}

const OffDrawParamPaneRange* ChartLayout::Pane(int32_t kind) const {
  for (const auto& p : panes)
    if (p.kind == kind) return &p;
  return nullptr;
}

RECT ChartLayout::PlotRect() const {
  if (panes.empty()) return RECT{};
  return RECT{panes.front().rect.left, panes.front().rect.top, panes.front().rect.right, panes.back().rect.bottom};
}

namespace {

// A pane's top rounded up and its bottom rounded down to a multiple of 0.0001.
double Up4(double v) { return std::ceil(v * 10000 - 1e-6) / 10000; }
double Down4(double v) { return std::floor(v * 10000 + 1e-6) / 10000; }

}  // namespace

VisibleRange VisibleBars(const AChartParam& params, const MsgHistChart& chart) {
  const int64_t n = static_cast<int64_t>(chart.bars.size());  // the forming bar's index
  const int64_t wanted = static_cast<int64_t>(std::min<uint64_t>(params.barCount, INT32_MAX));
  const int64_t skip = static_cast<int64_t>(std::min<uint64_t>(params.barOffset, INT32_MAX));
  VisibleRange r;
  if (!(params.period < 8 && params.daysBack)) {
    const int64_t k = n + 1 < skip ? n : n - skip;
    r.end = static_cast<int32_t>(k + 1);
    r.first = static_cast<int32_t>(r.end < wanted ? 0 : r.end - wanted);
    return r;
  }
  auto dayOf = [&](int64_t i) { return FloorToBarPeriod(8, chart.Element(static_cast<size_t>(i)).time); };
  const int64_t today = CurrentUtcDay();
  int64_t d = FloorToBarPeriod(8, today);
  int64_t end = n + 1, first = n + 1, i = n + 1, counted = 0;
  // The skipped days: the range ends after the last bar of the day the walk stops in.
  while (skip > 0 && i > 0 && counted < skip) {
    --i;
    const int64_t c = dayOf(i);
    if (c < d) {
      if (d < today) ++counted;
      d = c;
      end = i + 1;
    }
  }
  first = end;
  counted = 0;
  bool stopped = i == 0;
  for (; i > 0 && !stopped; --i) {
    const int64_t c = dayOf(i - 1);
    first = i;
    if (c < d) {
      if (d < today) ++counted;
      if (counted == wanted) break;
      d = c;
    }
  }
  // Mend: the walk ends at bar 1, so a history shorter than the days counted left its first
  // bar out of view. It shows from its first bar.
  if (i == 0 && !stopped) first = 0;
  r.first = static_cast<int32_t>(first);
  r.end = static_cast<int32_t>(end);
  return r;
}

void VisibleElements(const AChartODParam& param, const MsgHistChart* chart, int32_t& first, int32_t& count) {
  first = count = 0;
  if (!chart) return;
  const VisibleRange r = VisibleBars(param.params, *chart);
  first = std::max(0, r.first);
  count = std::max(0, r.end - first);
}

SpikeBand MakeSpikeBand(const MsgHistChart* series, int32_t first, int32_t count, double multiple) {
  SpikeBand band;
  if (!series || count <= 0 || !(multiple > 0)) return band;
  // The mean and population deviation of the closes in view.
  double sum = 0, squares = 0;
  int32_t n = 0;
  for (int32_t i = first; i < first + count; ++i) {
    const double c = series->Element(static_cast<size_t>(i)).close;
    if (c == 0) continue;
    sum += c;
    ++n;
  }
  if (n == 0) return band;
  const double mean = sum / n;
  for (int32_t i = first; i < first + count; ++i) {
    const double c = series->Element(static_cast<size_t>(i)).close;
    if (c != 0) squares += (c - mean) * (c - mean);
  }
  const double deviation = std::sqrt(squares / n);
  // Closes that never move give no band: it would cut every bar to its close.
  if (!(deviation > 1e-9 * std::max(1.0, std::abs(mean)))) return band;
  band.on = true;
  band.upper = mean + deviation * multiple;
  band.lower = mean - deviation * multiple;
  return band;
}

int32_t MeasureValueLabelWidth(const nbui::draw::TextFont& font, int32_t averageWidth, double value, bool volume) {
  // The bound's whole part with four decimals, as the axis would write it.
  const double sample = std::trunc(value) + (value < 0 ? -0.1234 : 0.1234);
  const std::string text = volume ? chartstudies::FormatVolume(sample) : chartstudies::FormatValue(sample, 0.01);
  nbui::draw::TextMeasurer measurer(RECT{});
  return measurer.GetTextExtent(std::string_view(text), &font).cx + averageWidth + PointsToPixels(3 * 72.0 / 96.0);
}

int32_t ChartLabelSpacing() { return std::max(8, PointsToPixels(35 * 72.0 / 96.0)); }

ChartLayout LayoutChart(RECT client, const AChartODParam& param, std::shared_ptr<const MsgHistChart> series,
                        const std::vector<chartstudies::PlotablePtr>* studies, const chartstudies::RollingBand* liveBand,
                        const std::vector<double>* orderPrices) {
  ChartLayout out;
  out.client = client;
  const AChartStyle& style = param.style;
  // The fonts as the drawing parameters measured them.
  out.symbolFont = param.symbolFont.font;
  out.headerFont = param.textFont.font;
  out.labelFont = param.labelFont.font;
  out.labelHeight = param.labelRowHeight;
  nbui::draw::TextMeasurer measurer(RECT{});

  // A gap of 10 pixels (less below 200 pixels of width) around and between the panes: before
  // them, or half of it after them when the labels are on the left; above, between and half
  // of it below. The toolbar, header and button strips start a gap in as well.
  const int32_t width = client.right - client.left;
  const int32_t gap = width < 200 ? std::max(0, width) * 10 / 200 : 10;
  RECT area = client;
  const int32_t stripLeft = std::min<int32_t>(area.right, area.left + gap);
  if (param.showToolbar) {
    // Mend: in one row, the buttons a chart lacks the width for (a narrow window, or the tools
    // a trader added on the shared chart page) lay outside the window and could not be
    // pressed; the toolbar wraps its buttons into as many rows as the width needs, and keeps
    // one row with no button.
    const nbui::draw::TextFont& font = param.toolbarFont ? *param.toolbarFont : out.labelFont;
    // A row: the font's height and one average character.
    out.toolRowHeight = font.height + std::max<int32_t>(1, measurer.GetTextMetrics(&font).tmAveCharWidth);
    std::vector<std::string> labels;
    std::vector<std::shared_ptr<nbui::draw::BitmapBits>> pictures;
    for (const auto& b : param.toolButtons) {
      labels.push_back(b ? b->Label() : std::string());
      pictures.push_back(b ? b->image : nullptr);
    }
    const std::vector<RECT> rects = ButtonPaneLayer::PlaceButtons(RECT{stripLeft, area.top, area.right, area.bottom},
                                                                  labels, font, out.toolRowHeight, pictures);
    const int32_t rows = rects.empty() ? 1 : (rects.back().top - 2 - area.top) / out.toolRowHeight + 1;
    out.toolStrip = RECT{stripLeft, area.top, area.right, std::min(area.bottom, area.top + rows * out.toolRowHeight)};
    area.top = out.toolStrip.bottom;
  }
  if (param.showHeader) {
    // The drawing parameters give the header no height of their own: the symbol's font and
    // three pixels above and below it.
    out.headerStrip = RECT{stripLeft, area.top, area.right, area.top + out.symbolFont.height + 6};
    const int32_t boxWidth = measurer.GetTextExtent(std::string_view("WWWWWW"), &out.symbolFont).cx + 8;
    out.symbolBox = RECT{stripLeft + 2, area.top + 1, std::min<int32_t>(area.right, stripLeft + 2 + boxWidth),
                         out.headerStrip.bottom - 1};
    area.top = out.headerStrip.bottom;
  }
  if (param.showButtons) {  // a shown strip keeps its row with no button left in it
    out.buttonStrip =
        RECT{stripLeft, area.bottom - (out.headerFont.height + param.textFont.averageWidth), area.right, area.bottom};
    area.bottom = out.buttonStrip.top;
  }
  // The time axis: a label's height and 3 pixels at 96 dots per inch.
  const int32_t timeHeight =
      style.showxlabels ? measurer.GetTextExtent(std::string_view("Novembey 2008"), &out.labelFont).cy +
                              PointsToPixels(3 * 72.0 / 96.0)
                        : 0;
  int32_t first = 0, count = 0;
  VisibleElements(param, series.get(), first, count);

  // The lower panes present, in their order: a series places its pane once it has a valid
  // range, so an index (whose volume series the window leaves out) has no volume pane. A
  // layout of bars without their series takes the volume pane from the volume study.
  struct Range {
    double max = -1e300, min = 1e300;
    bool present = false;
  };
  Range ranges[6];
  bool volume = false;
  for (const auto& s : param.studies) volume |= s && s->GetKind() == &VolumePlotParam::kTag;
  ranges[3].present = volume && !studies;
  if (studies)
    for (const chartstudies::PlotablePtr& s : *studies) {
      if (!s || !s->RangeValid() || s->RangeMax() < s->RangeMin()) continue;
      const int32_t k = s->PaneKind();
      if (k < 1 || k > 5 || k == 4) continue;
      if (k == 1 && style.scaletopriceonly) continue;
      ranges[k].max = std::max(ranges[k].max, s->RangeMax());
      ranges[k].min = std::min(ranges[k].min, s->RangeMin());
      ranges[k].present = true;
    }
  static constexpr int32_t kLower[] = {2, 5, 3};
  int32_t lowerCount = 0;
  for (int32_t k : kLower) lowerCount += ranges[k].present ? 1 : 0;

  // The value ranges first: the price axis column is as wide as their bounds' labels.
  const SpikeBand spikes = param.shared.spikeCorrection ? MakeSpikeBand(series.get(), first, count, param.shared.spikeStdDev)
                                                        : SpikeBand{};
  double hi = -1e300, lo = 1e300, vol = 0;
  for (int32_t i = first; series && i < first + count; ++i) {
    const ChartPoint& b = series->Element(static_cast<size_t>(i));
    if (b.close == 0) continue;
    double high = b.high != 0 ? b.high : b.close, low = b.low != 0 ? b.low : b.close;
    if (spikes.on) {
      // The newest bar's live prints may also reach the band of the last live prices, once
      // one came in: a single price (or a run at one price) is a band of no width that
      // still holds that price. Scrolled back, the last bar in view is an older one, held to
      // the band of the closes as every other bar is.
      const bool live = liveBand && liveBand->HasPrices() && static_cast<size_t>(i) + 1 == series->ElementCount();
      high = std::min(high, live ? std::max(spikes.upper, liveBand->Upper()) : spikes.upper);
      low = std::max(low, live ? std::min(spikes.lower, liveBand->Lower()) : spikes.lower);
    }
    hi = std::max(hi, high);
    lo = std::min(lo, low);
    vol = std::max<double>(vol, static_cast<double>(b.volume));
  }
  if (ranges[1].present && hi >= lo) {
    hi = std::max(hi, ranges[1].max);
    lo = std::min(lo, ranges[1].min);
  }
  // A regression channel reaching the bars in view widens the price range to its outer lines.
  if (series && hi >= lo && !style.scaletopriceonly)
    for (const auto& study : param.studies) {
      const auto* channel = study ? dynamic_cast<const LRCPlotParam*>(study.get()) : nullptr;
      if (!channel) continue;
      size_t start = 0;
      const size_t end = channel->BarRange(*series, start);
      const size_t a = static_cast<size_t>(std::max(0, first));
      const chartstudies::ChannelFit fit =
          chartstudies::FitChannel(*series, start, end, a, a + static_cast<size_t>(std::max(0, count)), channel->Read().deviations);
      if (!fit.valid) continue;
      const double firstPos = static_cast<double>(start) - static_cast<double>(a);
      const double lastPos = std::max(static_cast<double>(end) - static_cast<double>(a) - 1, firstPos);
      if (std::max(0.0, std::min(firstPos, lastPos)) > std::min<double>(count, std::max(firstPos, lastPos))) continue;
      hi = std::max(hi, std::max(fit.startValue, fit.endValue) + fit.halfWidth);
      lo = std::min(lo, std::min(fit.startValue, fit.endValue) - fit.halfWidth);
    }
  // The shown orders' lines stay in view, as a price-pane study's values do.
  if (orderPrices && hi >= lo && !style.scaletopriceonly)
    for (double p : *orderPrices)
      if (std::isfinite(p) && p > 0) hi = std::max(hi, p), lo = std::min(lo, p);
  if (hi < lo) hi = 1, lo = 0;
  // The offset is a share of the range: a Ctrl drag over the pane's height moves the bars
  // with the pointer whatever their price.
  const double mid = (hi + lo) / 2 + (hi - lo) * param.priceOffset;
  const double half = (hi - lo) / 2 * param.priceScale;
  struct Bounds {
    int32_t kind;
    double top, bottom;
  };
  // Rounded outward; a pane narrower than 0.01 is widened by 0.005 each way.
  double priceTop = Up4(mid + half), priceBottom = Down4(mid - half);
  if (priceTop - priceBottom < 0.01 - 1e-9) {
    priceTop += 0.005;
    priceBottom -= 0.005;
  }
  std::vector<Bounds> bounds{{1, priceTop, priceBottom}};
  // The volume bars span 0 to the highest volume in view, as the volume series does; a volume
  // average shown without them keeps its own range.
  if (volume) {
    ranges[3].min = std::min(ranges[3].min, 0.0);
    ranges[3].max = std::max(ranges[3].max, vol);
  }
  for (int32_t k : kLower) {
    if (!ranges[k].present) continue;
    // 5 % padding; the volume pane keeps a bottom of 0 from a minimum of 0; a flat range keeps
    // at least 0.01.
    const double r = ranges[k].max - ranges[k].min;
    double top = Up4((ranges[k].min + ranges[k].max + 1.05 * r) / 2);
    double bottom = k == 3 && ranges[k].min == 0 ? 0 : Down4((ranges[k].min + ranges[k].max - 1.05 * r) / 2);
    if (top - bottom < 0.01) {
      top += 0.005;
      bottom -= 0.005;
    }
    bounds.push_back({k, top, bottom});
  }
  int32_t axisWidth = 0;
  if (style.showylabels)
    for (const Bounds& b : bounds)
      for (double v : {b.top, b.bottom})
        axisWidth = std::max(axisWidth, MeasureValueLabelWidth(out.labelFont, param.labelFont.averageWidth, v, b.kind == 3));

  RECT plot{area.left + gap, area.top, area.right - axisWidth, area.bottom};
  RECT column{area.right - axisWidth, area.top, area.right, area.bottom};
  if (!style.showylabelsright) {
    column = RECT{area.left, area.top, area.left + axisWidth, area.bottom};
    plot = RECT{area.left + axisWidth, area.top, area.right - gap / 2, area.bottom};
  }
  if (plot.right < plot.left) plot.right = plot.left;
  const int32_t height = std::max(0, static_cast<int32_t>(area.bottom - area.top) - timeHeight - gap / 2);
  const int32_t lowerHeight = lowerCount ? std::max(1, height / (lowerCount + 3) - gap) : 0;
  const int32_t priceHeight = std::max(1, height - lowerCount * (gap + lowerHeight) - gap);
  const int32_t extra = PointsToPixelsDirect(style.extraspace);
  auto pane = [&](int32_t kind, RECT r) {
    OffDrawParamPaneRange p;
    p.rect = r;
    p.kind = kind;
    p.first = first;
    p.count = count;
    p.plotWidth = std::max(1, static_cast<int32_t>(r.right - r.left) - extra);
    p.series = series;
    return p;
  };
  int32_t top = plot.top + gap;
  for (const Bounds& b : bounds) {
    if (b.kind != 1) top += gap;
    const int32_t h = b.kind == 1 ? priceHeight : lowerHeight;
    OffDrawParamPaneRange p = pane(b.kind, RECT{plot.left, top, plot.right, top + h});
    p.top = b.top;
    p.bottom = b.bottom;
    out.panes.push_back(p);
    top += h;
  }
  const OffDrawParamPaneRange& price = out.panes.front();
  for (auto& p : out.panes) p.SetGridSteps(ChartLabelSpacing());
  for (const auto& p : out.panes) {
    OffDrawParamPaneRange axis = p;
    axis.rect = RECT{column.left, p.rect.top, column.right, p.rect.bottom};
    axis.kind = 0;
    out.valueAxes.push_back(axis);
  }
  out.timeAxis = pane(0, RECT{plot.left, top, plot.right, top + timeHeight});
  out.timeAxis.plotWidth = price.plotWidth;
  return out;
}

}  // namespace nbui::chart
