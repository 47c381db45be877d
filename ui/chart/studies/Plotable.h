#pragma once
// The series of a chart's studies, computed from the chart's bars. A series is computed once
// over the bars shown (with the warm-up bars it needs before them) and then kept current:
// a change of the newest bar recomputes only the newest values, and a bar that finishes
// commits it to the running state and starts the next one, both in constant time.
//
// Shown point i is element first + i of the chart (its finished bars, then its current bar).
// Each series has one or more lines; a value that does not exist reads 0.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/charts/ChartBars.h"

namespace nbui::chart {

namespace chartstudies {

class RollingBand;

// The numbers of a study record that its series computes and draws with.
struct SeriesParams {
  int32_t kind = 2;        // the kind's row in the kind table (2 "sma" ... 21 "vwap")
  uint32_t period = 20;    // the period; %K for stochastics, fast for MACD
  uint32_t period2 = 0;    // MACD slow, stochastics %K slowing
  uint32_t period3 = 0;    // MACD signal, stochastics %D
  int32_t method = 0;      // stochastics: the %D average
  double multiple = 2.0;   // Bollinger: deviations
  int32_t barKind = 2;     // 3 mountain, 5 blocks, other a line
  int32_t lineWidth = 1;
  double fraction = 0.5;   // the bar width fraction of blocks
  std::array<uint32_t, 9> colours{{0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF,
                                   0x00FFFF, 0x00FFFF}};
  std::string symbol;      // comparison: the symbol compared
  int32_t mode = 0;        // comparison: 1 overlay (fitted to the price range), 0 performance
  int32_t periodCode = 8;  // the chart's bar period
};

// One labelled value of the chart's summaries: the value as its whole part and its decimals,
// in the line's colour, and a whole part as wide as the series' values get (to size a column).
struct DataWindowItem {
  std::string label, whole, fraction;
  uint32_t colour = 0;
  std::string widthSample;
};

// The summaries of a price bar: its time, then "Op", "Hi", "Lo" and "Cl" in `colour`, each
// column as wide as `rangeMax`.
std::vector<DataWindowItem> PriceDataWindowItems(const nbcharts::HistChartMessages::ChartPoint& bar, int32_t periodCode,
                                                 double rangeMax, uint32_t colour);

using Chart = nbcharts::HistChartMessages::MsgHistChart;
using ComparisonCharts = std::map<std::string, std::shared_ptr<const Chart>>;

// A chart's elements as packed columns (a high or low of 0 reads the close, volumes as
// doubles), made once for the full computations of all of a chart's studies.
struct BarColumns {
  std::vector<double> close, high, low, volume;
  bool gaps = false;  // some element has no close
  // Filled again from the chart, keeping the storage (a refill writes no fresh pages): every
  // element, or only elements [from, to) (the others keep what they held; `gaps` tells of
  // these alone).
  void Fill(const Chart& chart, size_t from = 0, size_t to = SIZE_MAX);
  static BarColumns Of(const Chart& chart);
};

class Plotable {
 public:
  virtual ~Plotable() = default;

  // A full computation over elements [first, end) of the chart; with the chart's columns the
  // kinds that can run through the finished elements in one pass do.
  void Compute(const Chart& chart, size_t first, size_t end, const ComparisonCharts* comparisons = nullptr,
               const BarColumns* columns = nullptr);
  // The first element a full computation over elements from `first` on reads (its look-back).
  size_t ComputeStart(size_t first) const { return std::min(ViewStart(first), first); }
  // Follows the chart after its newest element changed or new elements were added, with
  // [first, end) the elements now shown; false when that needs a full computation (the
  // caller computes again). Constant time per element added.
  virtual bool Follow(const Chart& chart, size_t first, size_t end);
  // A live trade folded into the series' copy of its newest bar; the newest values follow.
  virtual void ApplyTrade(int64_t time, double price, int32_t size, double vwap);

  const std::string& Name() const { return name_; }
  // 1 price, 2 MACD and slope, 5 RSI and stochastics, 3 volume.
  virtual int32_t PaneKind() const { return 1; }
  size_t Size() const { return end_ - first_; }
  // The first shown point with a value (Size() when none has).
  size_t FirstValueIndex() const;
  // Line 0 unless the kind names another (MACD: the MACD line; stochastics: %K).
  virtual double ValueAt(size_t i) const { return LineValueAt(MainLine(), i); }
  int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
  double LineValueAt(int32_t line, size_t i) const;
  // The newest value of a line (0 without one).
  virtual double CurrentValue(int32_t line) const;
  virtual uint32_t LineColor(int32_t line) const;
  const SeriesParams& Params() const { return params_; }

  // Widens the range by the newest values when it is valid, by every shown value otherwise;
  // true when it widened.
  virtual bool UpdateRange();
  double RangeMax() const { return rangeMax_; }
  double RangeMin() const { return rangeMin_; }
  bool RangeValid() const { return rangeValid_; }
  // The newest value of a line as the legend shows it (empty without values).
  virtual std::string LegendValueText(int32_t line) const;
  // The title of the study: its kind and period ("SMA20", "BolBand20_2.0", "MACD12_26_9").
  virtual std::string Label() const;
  // The kinds picked by their values (the averages, VWAP, comparison, volume, Bollinger,
  // MACD, RSI, stochastics); the others are picked by their own rules.
  bool SelectableByValue() const;
  // Whether a shown point from b1 - 1 to b2 (the point before the range counts: a click on
  // one bar also meets the line coming from the bar before) has its value in [lo, hi].
  bool HitTest(double lo, double hi, int64_t b1, int64_t b2) const;
  // The labelled values of shown point `bar` for the chart's summaries (empty outside the
  // series' values and for the kinds that list none).
  virtual std::vector<DataWindowItem> DataWindowItems(size_t bar) const;
  // The previous close the chart knows from its level 1, for a series that found none in the
  // bars (the previous close line of a chart of today's bars); true when it took it.
  virtual bool FillPreviousClose(double) { return false; }
  // Spike correction for the kinds that keep a bad print from widening their range: the
  // band's multiple (0: off) and the band of the last live prices (none: no live prices),
  // for the computation and the range that follow.
  virtual void SetSpikeCorrection(double /*multiple*/, const RollingBand* /*liveBand*/) {}

 protected:
  explicit Plotable(SeriesParams params, int32_t lines);
  // The first element the computation reads for a first shown element.
  virtual size_t ViewStart(size_t first) const { return first; }
  virtual int32_t MainLine() const { return 0; }
  // Clears the running state.
  virtual void Reset() = 0;
  // The values of a bar into out[0 .. lines): NaN for none. With `commit` the bar is
  // finished and enters the running state; without, the state stays as it was.
  virtual void Step(const nbcharts::HistChartMessages::ChartPoint& bar, bool commit, double* out) = 0;
  // Before the bars are stepped through in a full computation, with the elements to be read.
  virtual void Prepare(const Chart&, size_t /*base*/, size_t /*end*/) {}
  // After a full computation (the kinds that fill their values afterwards).
  virtual void Finish() {}
  // The finished elements [from, to) of a full computation in one pass over the columns,
  // their values into rows[k][e - Base()], the running state left as stepping through each
  // in turn leaves it; false when the kind steps through them one by one.
  virtual bool Batch(const BarColumns& /*columns*/, size_t /*from*/, size_t /*to*/, double* const* /*rows*/) {
    return false;
  }

  // The values of element e of line k (NaN for none).
  double Stored(int32_t line, size_t e) const;
  // A range the kind fixes itself (valid from now on).
  void SetRange(double max, double min);
  std::vector<std::vector<double>>& Lines() { return lines_; }
  size_t Base() const { return base_; }
  // The element of shown point 0.
  size_t First() const { return first_; }
  // The element the running Step is for.
  size_t StepElement() const { return step_; }

  SeriesParams params_;
  std::string name_;
  const ComparisonCharts* comparisons_ = nullptr;  // during Compute only

 private:
  void StoreNewest();
  void Widen(double v, bool& widened);

  std::vector<std::vector<double>> lines_;  // per line, elements base_ .. end_ - 1
  size_t base_ = 0, first_ = 0, end_ = 0, step_ = 0;
  nbcharts::HistChartMessages::ChartPoint newest_;  // the series' copy of its newest bar
  const Chart* chart_ = nullptr;
  size_t chartElements_ = 0;
  double rangeMax_ = 0, rangeMin_ = 0;
  bool rangeValid_ = false;
};

using PlotablePtr = std::shared_ptr<Plotable>;

// The series of a kind (nullptr for kinds that have none here).
PlotablePtr MakeSeries(const SeriesParams& params);

// The floor pivot lines and the Camarilla pivots of the previous trading day's regular
// hours, drawn from the first bar of the latest day: lines R2, R1, P, S1, S2 or R4 .. S4.
struct PivotLevels {
  double high = 0, low = 0, close = 0;
  std::vector<double> Floor() const;
  std::vector<double> Camarilla() const;
};

// Aligns a comparison chart to the main chart's shown bars by time: a main bar before the
// comparison's next bar repeats the comparison's last close (its first one before it starts).
// Returns one close per shown bar, and the number of leading bars before the comparison starts.
std::vector<double> AlignComparison(const Chart& main, size_t first, size_t end, const Chart& other,
                                    size_t& leadingGap);

}  // namespace chartstudies

}  // namespace nbui::chart
