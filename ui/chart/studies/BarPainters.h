#pragma once
// The painters that draw one series into the chart's pixel view: price bars (OHLC bars,
// candles, blocks, a line, a mountain), volume, averages and the studies' lines. The layer
// scales a painter to its pane (SetScale) and then calls it for every point; each point draws
// only its own slot (bars) or the two half segments beside its centre (lines), so a redraw
// of the newest two points after a live trade matches a full draw.
//
// Colours are colour words (0x00BBGGRR), drawn at alpha 220 unless said otherwise.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Business/charts/ChartBars.h"
#include "platform/core/WinTypes.h"
#include "ui/chart/studies/Plotable.h"

namespace nbui::draw {
class BitsView;
}  // namespace nbui::draw

namespace nbui::chart {

namespace chartstudies {

// What a painter reads of the series it draws. Point i is the i-th shown point.
class PaintedSeries {
 public:
  virtual ~PaintedSeries() = default;
  virtual size_t Size() const = 0;
  virtual size_t FirstValueIndex() const = 0;
  virtual double ValueAt(size_t i) const = 0;
  // Line k of the kinds with several lines (line 0 is ValueAt for the others).
  virtual double LineValueAt(int32_t line, size_t i) const { return line == 0 ? ValueAt(i) : 0; }
  virtual double CurrentValue(int32_t line) const { return Size() > 0 ? LineValueAt(line, Size() - 1) : 0; }
  virtual bool IsUpBar(size_t /*i*/) const { return true; }
  virtual bool IsSelected() const { return false; }
  virtual std::string_view Name() const = 0;
  // The bar record of point i: the price series' own; others read an empty bar.
  virtual nbcharts::HistChartMessages::ChartPoint Bar(size_t /*i*/) const { return {}; }
};

// The price or the volume of a chart's shown elements [first, first + count).
class ChartBarsSeries final : public PaintedSeries {
 public:
  ChartBarsSeries(std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> chart, size_t first, size_t count,
                  bool volume, bool selected = false);
  size_t Size() const override { return count_; }
  size_t FirstValueIndex() const override { return 0; }
  // The close, or the volume.
  double ValueAt(size_t i) const override;
  // Price: closed at or above its open (within the price tolerance); volume: closed above the close before it.
  bool IsUpBar(size_t i) const override;
  bool IsSelected() const override { return selected_; }
  std::string_view Name() const override;
  nbcharts::HistChartMessages::ChartPoint Bar(size_t i) const override;

 private:
  std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> chart_;
  size_t first_, count_;
  bool volume_, selected_;
};

// A study's series.
class PlotableSeries final : public PaintedSeries {
 public:
  PlotableSeries(PlotablePtr series, bool selected) : series_(std::move(series)), selected_(selected) {}
  size_t Size() const override { return series_->Size(); }
  size_t FirstValueIndex() const override { return series_->FirstValueIndex(); }
  double ValueAt(size_t i) const override { return series_->ValueAt(i); }
  double LineValueAt(int32_t line, size_t i) const override { return series_->LineValueAt(line, i); }
  double CurrentValue(int32_t line) const override { return series_->CurrentValue(line); }
  bool IsSelected() const override { return selected_; }
  std::string_view Name() const override { return series_->Name(); }
  const Plotable& Series() const { return *series_; }

 private:
  PlotablePtr series_;
  bool selected_;
};

class OHLCDraw {
 public:
  virtual ~OHLCDraw() = default;
  // Draws point i inside clip (view coordinates).
  virtual void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const;
  // The pane's value range, its drawing area (less the label margin), its full width and
  // origin, and the number of points its slots are made for.
  void SetScale(double maximum, double minimum, int32_t plotWidth, int32_t height, int32_t width, int32_t left,
                int32_t top, size_t points);
  virtual int32_t PassCount() const { return 1; }
  // Whole-pane painters draw here; the others draw nothing.
  virtual void DrawAll(const nbui::draw::BitsView& view, plat::RECT clip, const PaintedSeries& series) const;
  // More points than plot columns: the points whose slots start in one pixel column are
  // drawn together, as one span from the column's highest to its lowest value.
  bool Dense() const { return static_cast<int64_t>(points_) > plotWidth; }
  // Draws the points [first, end) of pixel column x; by default each point alone.
  virtual void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end,
                          const PaintedSeries& series, int32_t pass) const;
  virtual void BeginPass(const nbui::draw::BitsView&, plat::RECT, const PaintedSeries&, int32_t) const {}
  virtual void EndPass(const nbui::draw::BitsView&, plat::RECT, const PaintedSeries&, int32_t) const {}

  // The slot of point i: [x0, x1).
  void Slot(size_t i, int32_t& x0, int32_t& x1) const;
  // The centre of point i (also before the first and past the last).
  int32_t Centre(int64_t i) const;
  // The row of a value: through the scale (line painters), or by the range (bars and blocks).
  int32_t Row(double v) const;
  int32_t RowByRange(double v) const;
  size_t Points() const { return points_; }

  double maximum = 1, minimum = 0, scale = 1;
  int32_t plotWidth = 0, height = 0, width = 0, left = 0, top = 0;
  int32_t referenceX = 0;  // the right edge of the slots: a layer redraws from here on a partial draw

 protected:
  size_t points_ = 0;
};

using OHLCDrawPtr = std::shared_ptr<OHLCDraw>;

// Frame mode of the candles, blocks and the MACD histogram: the stored switch or a selected series.
struct BarFrame {
  uint32_t colour = 0xC8FFC8;
  bool on = false;
};

class PriceBar : public OHLCDraw {
 public:
  PriceBar(uint32_t up, uint32_t down, int32_t lineWidth, double fraction)
      : up_(up), down_(down), lineWidth_(lineWidth), fraction_(fraction) {}
  void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const override;
  void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& series,
                  int32_t pass) const override;

 private:
  uint32_t up_, down_;
  int32_t lineWidth_;
  double fraction_;
};

class CandleBar : public OHLCDraw {
 public:
  CandleBar(uint32_t up, uint32_t down, BarFrame frame, int32_t lineWidth, double fraction, bool hollow)
      : up_(up), down_(down), frame_(frame), lineWidth_(lineWidth), fraction_(fraction), hollow_(hollow) {}
  void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const override;
  void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& series,
                  int32_t pass) const override;

 private:
  uint32_t up_, down_;
  BarFrame frame_;
  int32_t lineWidth_;
  double fraction_;
  bool hollow_;
};

// A block from the row of 0 to the value.
class SimpleBar : public OHLCDraw {
 public:
  SimpleBar(uint32_t up, uint32_t down, BarFrame frame, double fraction)
      : up_(up), down_(down), frame_(frame), fraction_(fraction) {}
  void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const override;
  void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& series,
                  int32_t pass) const override;

 private:
  uint32_t up_, down_;
  BarFrame frame_;
  double fraction_;
};

class LineBar : public OHLCDraw {
 public:
  LineBar(uint32_t colour, double lineWidth) : colour_(colour), lineWidth_(lineWidth) {}
  void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const override;
  void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& series,
                  int32_t pass) const override;

 protected:
  // False when the point draws nothing (fewer than two points, past the end, before the values).
  bool Drawn(size_t i, const PaintedSeries& series) const;
  // The half segments of line k on both sides of point i's centre, stroked with the pen
  // (one point wider when selected) and anti-aliased; with a fill, the pixels between the
  // line and the base value take it first.
  void DrawSegment(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t line,
                   uint32_t colour, bool mountainFill = false, double base = 0) const;
  // Strokes the segments over span (one fill below the line at lineY(x) for a mountain); pixel
  // centres in rows [solidTop, solidBottom] are known to lie on a segment.
  template <class Segments, class LineY>
  void StrokeRows(const nbui::draw::BitsView& view, plat::RECT span, const Segments& segments, LineY lineY, uint32_t colour,
                  bool selected, bool mountainFill, double base, double solidTop, double solidBottom) const;
  // Line k over pixel column x holding the points [first, end): the span of their values,
  // joined to the last point of the column before and the first of the column after.
  void DrawColumnSegment(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end,
                         const PaintedSeries& series, int32_t line, uint32_t colour, bool mountainFill = false,
                         double base = 0) const;

  uint32_t colour_;
  double lineWidth_;
};

// A line over a fill down to its base value, alpha 52 at the pane's bottom rising to 132 at its top.
class MountainBar : public LineBar {
 public:
  MountainBar(uint32_t colour, double lineWidth, double base) : LineBar(colour, lineWidth), base_(base) {}
  void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const override;
  void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& series,
                  int32_t pass) const override;
  // The fill's alpha in row y of the pane.
  uint32_t FillAlpha(int32_t y) const;

 private:
  double base_;
};

// Lines 0 (middle), 1 (lower), 2 (upper) of the Bollinger series: lower, upper, then the middle on top.
class BolBandBar : public LineBar {
 public:
  BolBandBar(uint32_t middle, double lineWidth, uint32_t upper, uint32_t lower)
      : LineBar(middle, lineWidth), upper_(upper), lower_(lower) {}
  void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const override;
  void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& series,
                  int32_t pass) const override;

 private:
  uint32_t upper_, lower_;
};

// The histogram (line 0) at alpha 128 from the row of 0, then the signal (1) and MACD (2) lines.
class MACDBar : public LineBar {
 public:
  MACDBar(uint32_t macd, double lineWidth, uint32_t signal, uint32_t histogram, BarFrame frame)
      : LineBar(macd, lineWidth), signal_(signal), histogram_(histogram), frame_(frame) {}
  void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const override;
  void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& series,
                  int32_t pass) const override;

 private:
  uint32_t signal_, histogram_;
  BarFrame frame_;
};

// %D (line 0), then %K (ValueAt) on top.
class STOBar : public LineBar {
 public:
  STOBar(uint32_t k, double lineWidth, uint32_t d) : LineBar(k, lineWidth), d_(d) {}
  void DrawBar(const nbui::draw::BitsView& view, plat::RECT clip, size_t i, const PaintedSeries& series, int32_t pass) const override;
  void DrawColumn(const nbui::draw::BitsView& view, plat::RECT clip, int32_t x, size_t first, size_t end, const PaintedSeries& series,
                  int32_t pass) const override;

 private:
  uint32_t d_;
};

// Levels across the pane from the first point with a value: R2, R1, P, S1, S2 (pivot lines)
// or R4 .. S4 (the nine of the other pivots), each in its own colour.
class PivotLinesBar : public OHLCDraw {
 public:
  PivotLinesBar(std::vector<uint32_t> colours, int32_t lineWidth) : colours_(std::move(colours)), lineWidth_(lineWidth) {}
  int32_t PassCount() const override { return 0; }
  void DrawAll(const nbui::draw::BitsView& view, plat::RECT clip, const PaintedSeries& series) const override;

 private:
  std::vector<uint32_t> colours_;
  int32_t lineWidth_;
};
using CPPBar = PivotLinesBar;

// The painter of a study's series by its kind and bar kind (averages: 3 mountain, 5 blocks,
// else a line; RSI: 3 mountain), with the chart's foreground and "Frame Bars" for the frames.
OHLCDrawPtr MakeStudyPainter(const Plotable& series, BarFrame frame);
// The price painter of a bar kind: 1 candles, 6 hollow candles, 2 a line, 3 a mountain,
// 5 blocks, any other OHLC bars.
OHLCDrawPtr MakePricePainter(int32_t barKind, uint32_t up, uint32_t down, uint32_t lineColour, int32_t lineWidth,
                             double fraction, BarFrame frame);
// Volume: 2 a line, 3 a mountain, any other blocks.
OHLCDrawPtr MakeVolumePainter(int32_t barKind, uint32_t up, uint32_t down, uint32_t lineColour, int32_t lineWidth,
                              double fraction, BarFrame frame);

// Draws the points of the series whose slots meet clip (one more on each side for the
// joining lines) through the painter, after its whole-pane drawing.
void PaintSeries(const OHLCDraw& painter, const nbui::draw::BitsView& view, plat::RECT clip, const PaintedSeries& series);

}  // namespace chartstudies

}  // namespace nbui::chart
