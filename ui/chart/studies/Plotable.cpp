/*
 * Turns a chart's bars into the lines of one study and keeps them current as bars and trades
 * arrive. MakeSeries picks a series by kind; Compute then resets its state, lets it prepare, and
 * fills the lines in a Batch pass or bar by bar through Step. Finished bars are committed to the
 * running state while the newest is only previewed, so Follow and ApplyTrade can redo that bar
 * without a full pass. Lines start at base_, which may lie before the first shown bar to give
 * averages their warm-up, and hold NaN where there is no value.
 */
#include "ui/chart/studies/Plotable.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/PriceTolerance.h"
#include "ui/chart/studies/StudyMath.h"
#include "ui/chart/studies/StudyTexts.h"

namespace nbui::chart {

using nbrt::kPriceTolerance;

using nbcharts::FloorToBarPeriod;
namespace HistChartMessages = nbcharts::HistChartMessages;
using nbcharts::InSession;

using HistChartMessages::ChartPoint;

namespace chartstudies {

namespace {

// Marks a missing value. NaN is unequal even to itself, so tests must go through Has and not
// through a comparison with kNone.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

bool Has(double v) { return !std::isnan(v); }

// Stops at the first element instead of wrapping below zero: 19 bars back from 100 is 81, from 10
// it is 0.
size_t Back(size_t first, uint64_t bars) { return first > bars ? first - static_cast<size_t>(bars) : 0; }

// A bar without a high or low of its own counts as flat at its close, so a zero never becomes an
// extreme.
double HighOf(const ChartPoint& b) { return b.high != 0 ? b.high : b.close; }
double LowOf(const ChartPoint& b) { return b.low != 0 ? b.low : b.close; }

}  // namespace

// ---- Plotable ----------------------------------------------------------------------------

Plotable::Plotable(SeriesParams params, int32_t lines) : params_(std::move(params)), lines_(static_cast<size_t>(lines)) {}

BarColumns BarColumns::Of(const Chart& chart) {
  BarColumns c;
  c.Fill(chart);
  return c;
}

void BarColumns::Fill(const Chart& chart, size_t from, size_t to) {
  BarColumns& c = *this;
  c.gaps = false;
  const size_t n = chart.ElementCount();
  c.close.resize(n);
  c.high.resize(n);
  c.low.resize(n);
  c.volume.resize(n);
  for (size_t e = from, end = std::min(to, n); e < end; ++e) {
    // The last element can be the pending bar, which is not in the finished vector and is fetched
    // through Element.
    const ChartPoint& b = e < chart.bars.size() ? chart.bars[e] : chart.Element(e);
    c.close[e] = b.close;
    c.high[e] = HighOf(b);
    c.low[e] = LowOf(b);
    c.volume[e] = static_cast<double>(b.volume);
    // A zero close marks an empty bar. Batch passes cannot skip one as the Step loop does, so
    // Compute drops the columns when this flag is set.
    c.gaps |= b.close == 0;
  }
}

void Plotable::Compute(const Chart& chart, size_t first, size_t end, const ComparisonCharts* comparisons,
                       const BarColumns* columns) {
  // The order of these assignments counts: ViewStart needs the clamped first_, Reset may read
  // name_, and Prepare may read comparisons_.
  chart_ = &chart;
  chartElements_ = chart.ElementCount();
  end_ = std::min(end, chartElements_);
  first_ = std::min(first, end_);
  // Values are computed from base_ but shown from first_. A 20-bar simple average shown from
  // element 100 starts at 81, so that its first shown value already has a full window.
  base_ = std::min(ViewStart(first_), first_);
  name_ = chart.Symbol();
  comparisons_ = comparisons;
  Reset();
  Prepare(chart, base_, end_);
  // Bars that are skipped, or for which a kind writes nothing, stay without a value because the
  // lines are filled with NaN beforehand.
  for (auto& line : lines_) line.assign(end_ - base_, kNone);
  // Nine is the largest line count of the kinds here, that of the Camarilla pivots. A kind with
  // more lines would need larger arrays here, in Follow and in StoreNewest.
  std::array<double*, 9> rows{};
  const size_t lines = lines_.size();
  for (size_t k = 0; k < lines; ++k) rows[k] = lines_[k].data();
  std::array<double, 9> out;
  out.fill(kNone);
  // The finished bars straight from their vector, then the newest element.
  const size_t finished = std::min(end_ > 0 ? end_ - 1 : 0, chart.bars.size());
  const ChartPoint* bars = chart.bars.data();
  // A Batch that succeeds leaves just the newest element to the loop below. One that returns false
  // must not have touched the running state, since the loop then starts again at base_.
  size_t from = base_;
  // The finished elements in one pass where the kind has one (the columns without gaps).
  if (columns && !columns->gaps && columns->close.size() >= end_ && finished > base_ &&
      Batch(*columns, base_, finished, rows.data()))
    from = finished;
  for (size_t e = from; e < end_; ++e) {
    const ChartPoint& bar = e < finished ? bars[e] : chart.Element(e);
    if (bar.close == 0) continue;  // an empty bar: no value, the state unchanged
    step_ = e;
    // The newest bar is not committed, so it can be stepped again as it changes. For a 3-bar
    // average over 10, 11 and a newest 12, the state holds 10 and 11; when the newest becomes
    // 13.5, the value is 34.5 / 3 = 11.5.
    Step(bar, e + 1 < end_, out.data());
    for (size_t k = 0; k < lines; ++k) {
      rows[k][e - base_] = out[k];
      // Step writes a slot only when it has a value, so the slots are emptied again or the next
      // bar would inherit this one's.
      out[k] = kNone;
    }
  }
  // A copy of the newest bar, which ApplyTrade updates by itself without writing to the chart.
  newest_ = end_ > 0 ? chart.Element(end_ - 1) : ChartPoint{};
  Finish();
  // The comparison charts are used during this call only; the pointer is dropped so that nothing
  // reads it later.
  comparisons_ = nullptr;
  // The inverted limits let the first value found set both ends when UpdateRange next scans the
  // view.
  rangeValid_ = false;
  rangeMax_ = -DBL_MAX;
  rangeMin_ = DBL_MAX;
}

bool Plotable::Follow(const Chart& chart, size_t first, size_t end) {
  // Following works only if the stored state ended at this chart's newest element and the new
  // window does too. The window may move forward but not back, and its warm-up must not reach
  // before base_. A false return leaves the lines as they were.
  const size_t elements = chart.ElementCount();
  if (&chart != chart_ || end_ == 0 || end != elements || end_ != chartElements_ || end < end_ || first > end ||
      first < first_ || ViewStart(first) < base_)
    return false;
  std::array<double, 9> out{};
  // The former newest bar is finished when bars were added: it enters the running state.
  for (size_t e = end_ - 1; e < end; ++e) {
    std::fill(out.begin(), out.end(), kNone);
    const ChartPoint& bar = chart.Element(e);
    step_ = e;
    // Every bar but the last is committed. Growing from 50 to 52 elements steps 49 again, now for
    // good, then 50, and previews 51. An empty bar is not stepped and stores NaN.
    if (bar.close != 0) Step(bar, e + 1 < end, out.data());
    for (size_t k = 0; k < lines_.size(); ++k) {
      // The former newest bar already has a slot and is overwritten; bars added since then are
      // appended. Since base_ stays put, slot numbers do not shift.
      if (e - base_ < lines_[k].size())
        lines_[k][e - base_] = out[k];
      else
        lines_[k].push_back(out[k]);
    }
  }
  first_ = first;
  end_ = end;
  chartElements_ = elements;
  newest_ = chart.Element(end - 1);
  return true;
}

void Plotable::ApplyTrade(int64_t time, double price, int32_t size, double vwap) {
  // Without a computed element there is no newest bar, and StoreNewest would index before the
  // start of the lines.
  if (end_ == 0) return;
  newest_.ApplyTrade(time, price, size, vwap, params_.periodCode);
  StoreNewest();
}

void Plotable::StoreNewest() {
  std::array<double, 9> out{};
  out.fill(kNone);
  // The step is a preview and overwrites one slot per line, so it can be repeated for any number
  // of trades. It relies on state that holds the bars before this one.
  step_ = end_ - 1;
  if (newest_.close != 0) Step(newest_, false, out.data());
  for (size_t k = 0; k < lines_.size(); ++k) lines_[k][end_ - 1 - base_] = out[k];
}

double Plotable::Stored(int32_t line, size_t e) const {
  // Lines and elements outside what was computed read as NaN, which lets callers pass an unchecked
  // line number.
  if (line < 0 || static_cast<size_t>(line) >= lines_.size() || e < base_ || e >= end_) return kNone;
  const auto& values = lines_[static_cast<size_t>(line)];
  return e - base_ < values.size() ? values[e - base_] : kNone;
}

size_t Plotable::FirstValueIndex() const {
  // The index counts from the first shown bar, not from base_. Size() means that the main line has
  // no value in view, and callers test for that.
  for (size_t i = 0; i < Size(); ++i)
    if (Has(Stored(MainLine(), first_ + i))) return i;
  return Size();
}

double Plotable::LineValueAt(int32_t line, size_t i) const {
  const double v = Stored(line, first_ + i);
  // A missing value becomes 0 here and can no longer be told from a true zero. Where that matters,
  // check FirstValueIndex or read Stored.
  return Has(v) ? v : 0;
}

double Plotable::CurrentValue(int32_t line) const { return end_ > first_ ? LineValueAt(line, Size() - 1) : 0; }

uint32_t Plotable::LineColor(int32_t line) const {
  return params_.colours[static_cast<size_t>(std::clamp<int32_t>(line, 0, 8))];
}

void Plotable::Widen(double v, bool& widened) {
  if (!Has(v)) return;
  // Both tests run for the same value, because the first one after a reset has to set the maximum
  // and the minimum. The flag is raised here but never lowered, so one flag can gather a whole
  // loop.
  if (v > rangeMax_) rangeMax_ = v, widened = true;
  if (v < rangeMin_) rangeMin_ = v, widened = true;
}

bool Plotable::UpdateRange() {
  bool widened = false;
  if (end_ == first_) return false;
  // Once the view has been scanned, later calls look at the newest bar alone and can widen the
  // range but not narrow it. A full scan comes back after Compute clears rangeValid_.
  if (rangeValid_) {
    for (size_t k = 0; k < lines_.size(); ++k) Widen(Stored(static_cast<int32_t>(k), end_ - 1), widened);
    return widened;
  }
  for (size_t e = first_; e < end_; ++e)
    for (size_t k = 0; k < lines_.size(); ++k) Widen(Stored(static_cast<int32_t>(k), e), widened);
  rangeValid_ = true;
  return widened;
}

void Plotable::SetRange(double max, double min) {
  rangeMax_ = max;
  rangeMin_ = min;
  rangeValid_ = true;
}

std::string Plotable::Label() const { return name_; }

std::string Plotable::LegendValueText(int32_t line) const {
  // Without this test a study that is still warming up would show 0, since CurrentValue turns a
  // missing value into zero.
  if (Size() == 0 || FirstValueIndex() >= Size()) return {};
  const double v = CurrentValue(line);
  if (PaneKind() == 3) return FormatVolume(v);
  return FormatValue(v, rangeValid_ ? rangeMax_ - rangeMin_ : 0);
}

bool Plotable::SelectableByValue() const {
  const int32_t k = params_.kind;
  return (k >= 1 && k <= 14) || k == 21;
}

bool Plotable::HitTest(double lo, double hi, int64_t b1, int64_t b2) const {
  if (params_.kind == 1) return false;  // the volume is never picked by a click
  if (lo > hi) std::swap(lo, hi);
  if (b1 > b2) std::swap(b1, b2);
  const int64_t n = static_cast<int64_t>(Size());
  // The search starts one bar before the lower index and includes the upper one: b1 = 5 and b2 = 3
  // test bars 2 to 5. Signed numbers let a negative index clamp to 0 and leave the loop empty when
  // there are no bars.
  for (int64_t i = std::max<int64_t>(b1 - 1, 0); i <= b2 && i < n; ++i) {
    const double v = ValueAt(static_cast<size_t>(i));
    if (lo <= v && v <= hi) return true;
  }
  return false;
}

std::vector<DataWindowItem> Plotable::DataWindowItems(size_t bar) const {
  std::vector<DataWindowItem> out;
  if (bar < FirstValueIndex() || bar >= Size()) return out;
  const double range = RangeMax() - RangeMin();
  // The larger of the two magnitudes, made negative: a range of -0.35 to 1.20 gives -1.20 as the
  // sample for lines that can fall below zero.
  const double signedMax = -std::max(std::abs(RangeMin()), std::abs(RangeMax()));  // room for a minus sign
  auto item = [&](int32_t line, double value, double sample, bool volume = false) {
    const SplitText v = volume ? SplitVolumeText(value) : SplitValueText(value, range);
    DataWindowItem d{Label(), v.whole, v.fraction, LineColor(line), {}};
    d.widthSample = volume ? (RangeMax() > 1e14 ? SplitVolumeText(RangeMax()).whole : "000")
                           : SplitValueText(sample, range).whole;
    out.push_back(std::move(d));
  };
  switch (params_.kind) {
    case 2: case 3: case 5: case 6: case 13: item(0, ValueAt(bar), RangeMax()); break;
    case 4: {
      // The forecast's own largest value.
      double own = ValueAt(bar);
      for (size_t i = FirstValueIndex(); i < Size(); ++i) own = std::max(own, ValueAt(i));
      item(0, ValueAt(bar), own);
      break;
    }
    case 7: item(0, ValueAt(bar), 0, true); break;
    case 14: case 21: case 11: item(0, ValueAt(bar), signedMax); break;
    case 8:
      // Upper, middle, lower.
      for (int32_t line : {2, 0, 1}) item(line, LineValueAt(line, bar), RangeMax());
      break;
    case 10:
      // The MACD, its signal, the histogram.
      for (int32_t line : {2, 1, 0}) item(line, LineValueAt(line, bar), signedMax);
      break;
    case 12:
      // %K, then %D.
      for (int32_t line : {1, 0}) item(line, LineValueAt(line, bar), signedMax);
      break;
    // The volume, comparison and previous close series override this method, and the pivots have
    // no entry, so they add nothing to the data window.
    default: break;
  }
  return out;
}

std::vector<DataWindowItem> PriceDataWindowItems(const HistChartMessages::ChartPoint& bar, int32_t periodCode,
                                                 double rangeMax, uint32_t colour) {
  // All rows share one sample taken from the top of the price range, so the time and the four
  // prices agree on their width.
  const std::string sample = SplitPriceText(rangeMax).whole;
  std::vector<DataWindowItem> out{{"", FullTimeLabel(periodCode, bar.time), "", colour, sample}};
  const std::pair<const char*, double> values[] = {{"Op", bar.open}, {"Hi", bar.high}, {"Lo", bar.low}, {"Cl", bar.close}};
  for (const auto& [label, value] : values) {
    const SplitText v = SplitPriceText(value);
    out.push_back({label, v.whole, v.fraction, colour, sample});
  }
  return out;
}

// ---- the kinds ---------------------------------------------------------------------------

namespace {

std::string WithPeriod(const char* key, uint32_t p) { return key + std::to_string(p); }

// SMA, EMA, TMA, VMA, LR, LRS, TSMA, VWMA: one line over the close (the volume for VMA).
class AverageSeries final : public Plotable {
 public:
  explicit AverageSeries(const SeriesParams& p) : Plotable(p, 1) {}
  int32_t PaneKind() const override { return kind() == 7 ? 3 : kind() == 14 ? 2 : 1; }
  std::string Label() const override {
    // Indexed by the kind number, with blanks for kinds that other classes serve. A kind added to
    // this class needs its entry here, or the lookup gives a blank or runs past the end.
    static const char* kKeys[] = {"", "", "SMA", "EMA", "TSMA", "TMA", "VWMA", "VMA", "", "", "", "", "", "LR", "LRS"};
    return WithPeriod(kKeys[kind()], params_.period);
  }
 protected:
  int32_t kind() const { return params_.kind; }
  size_t ViewStart(size_t first) const override {
    const uint64_t p = params_.period;
    // A window of p bars needs p - 1 bars before the first one shown. The triangular average runs
    // two windows of half length one after the other, so it needs twice that: a half length of 6
    // asks for 10 bars.
    switch (kind()) {
      case 3: return 0;  // the exponential average runs over the whole history
      case 5: return Back(first, p <= 1 ? 0 : 2 * (TriangularStage::HalfLength(static_cast<uint32_t>(p)) - 1));
      default: return Back(first, p > 0 ? p - 1 : 0);
    }
  }
  void Reset() override {
    const uint32_t p = params_.period;
    // Just the stage this kind uses gets the period; the others are reset to 0. The plain mean
    // serves both the closes of kind 2 and the volumes of kind 7.
    mean_.Reset(kind() == 2 || kind() == 7 ? p : 0);
    ema_.Reset(kind() == 3 ? p : 0);
    triangular_.Reset(kind() == 5 ? p : 0);
    regression_.Reset(kind() == 4 || kind() == 13 || kind() == 14 ? p : 0);
    cv_.Reset(kind() == 6 ? p : 0);
    v_.Reset(kind() == 6 ? p : 0);
    lastWeighted_ = kNone;
    leading_ = 0;
    // A symbol that begins with a dot switches the volume-weighted average off. This reads name_,
    // which Compute sets before it calls Reset.
    index_ = !name_.empty() && name_[0] == '.';
  }
  void Step(const ChartPoint& bar, bool commit, double* out) override {
    double v = 0;
    // All cases follow one pattern: Value works out the result with this bar added but leaves the
    // state alone, then Commit takes the bar in. Committing first would count the bar twice.
    switch (kind()) {
      case 2:
        if (mean_.Value(bar.close, v)) out[0] = v;
        if (commit) mean_.Commit(bar.close);
        break;
      case 7: {
        const double x = static_cast<double>(bar.volume);
        if (mean_.Value(x, v)) out[0] = v;
        if (commit) mean_.Commit(x);
        break;
      }
      case 3:
        if (ema_.Value(bar.close, v)) out[0] = v;
        if (commit) ema_.Commit(bar.close);
        break;
      case 5:
        if (triangular_.Value(bar.close, v)) out[0] = v;
        if (commit) triangular_.Commit(bar.close);
        break;
      case 4:
      case 13:
      case 14: {
        double slope = 0;
        // Kind 13 shows the regression line's value at this bar, kind 14 its slope, and kind 4 the
        // line one bar ahead: 50 with a slope of 0.5 gives 50.5.
        if (regression_.Value(bar.close, v, slope)) out[0] = kind() == 13 ? v : kind() == 14 ? slope : v + slope;
        if (commit) regression_.Commit(bar.close);
        break;
      }
      case 6: {
        // Weighted by volume; a window with less than one share in all takes the value before it.
        if (index_) break;
        const double volume = static_cast<double>(bar.volume);
        const double weighted = bar.close != 0 && bar.volume != 0 ? bar.close * volume : 0;
        double cv = 0, sv = 0;
        if (cv_.Value(weighted, cv) && v_.Value(volume, sv)) {
          // The stages return means, so the volume mean times the period gives back the window's
          // sum. The ratio of the two means equals that of the sums: closes 10 and 11 with volumes
          // 100 and 300 give 2150 / 200 = 10.75.
          const double total = sv * params_.period;
          if (total >= 1)
            out[0] = cv / sv;
          else if (Has(lastWeighted_))
            out[0] = lastWeighted_;
          else if (commit)
            ++leading_;
        }
        // The remembered average and the count of leading bars change on commit only. Otherwise
        // repeated trades in the newest bar would alter them again and again.
        if (commit) {
          if (Has(out[0])) lastWeighted_ = out[0];
          cv_.Commit(weighted);
          v_.Commit(volume);
        }
        break;
      }
      default: break;
    }
  }
  bool Batch(const BarColumns& c, size_t from, size_t to, double* const* rows) override {
    // Must give the values that Step would give with every bar committed, and leave the stages
    // ready for Step on the newest bar. Rows start at Base(), hence the shift.
    double* out = rows[0] + (from - Base());
    switch (kind()) {
      case 2: mean_.Run(c.close.data() + from, to - from, out); return true;
      case 3: ema_.Run(c.close.data() + from, to - from, out); return true;
      case 5: triangular_.Run(c.close.data() + from, to - from, out); return true;
      case 7:
        // Checked before any stage runs, because after a false return Step goes over the same bars
        // again.
        if (c.volume.size() < to) return false;
        mean_.Run(c.volume.data() + from, to - from, out);
        return true;
      case 4:
      case 13:
      case 14: {
        // The line, its slope, or the line carried one bar ahead.
        const size_t n = to - from;
        std::vector<double> other(n, kNone);
        // Run fills the line first and the slope second, so swapping the buffers puts the slope
        // directly into the row and the line into the spare one.
        if (kind() == 14) {
          regression_.Run(c.close.data() + from, n, other.data(), out);
          return true;
        }
        regression_.Run(c.close.data() + from, n, out, other.data());
        if (kind() == 4)
          for (size_t i = 0; i < n; ++i) out[i] += other[i];
        return true;
      }
      case 6: {
        // The means of close x volume and of volume in one pass each, then Step's rule bar by
        // bar (the columns have a close at every bar).
        if (c.volume.size() < to) return false;
        // True with nothing written: the row keeps the NaN that Compute filled in, which matches
        // Step's result for such a symbol.
        if (index_) return true;
        const size_t n = to - from;
        const double* close = c.close.data() + from;
        const double* volume = c.volume.data() + from;
        // Kept storage: a computation again writes no fresh pages.
        weighted_.resize(n);
        sv_.assign(n, kNone);
        double* const cv = out;  // the means of close x volume, then the average
        for (size_t i = 0; i < n; ++i) weighted_[i] = volume[i] != 0 ? close[i] * volume[i] : 0;
        cv_.Run(weighted_.data(), n, cv);
        v_.Run(volume, n, sv_.data());
        const std::vector<double>& sv = sv_;
        const double p = params_.period;
        for (size_t i = 0; i < n; ++i) {
          // During warm-up the bar is left empty and is not counted in leading_, so Finish will
          // not fill it.
          if (!Has(cv[i]) || !Has(sv[i])) {
            out[i] = kNone;
            continue;
          }
          // The product is the window's total volume, the same threshold as in Step. Since cv and
          // out are one buffer, the mean at i is read before the average replaces it.
          if (sv[i] * p >= 1)
            out[i] = cv[i] / sv[i];
          else if (Has(lastWeighted_))
            out[i] = lastWeighted_;
          else
            out[i] = kNone, ++leading_;
          if (Has(out[i])) lastWeighted_ = out[i];
        }
        return true;
      }
      default: return false;
    }
  }
  void Finish() override {
    // Leading placeholders of the weighted average take its first value.
    if (kind() != 6 || leading_ == 0) return;
    // Suppose slots 0 to 3 are warm-up, slots 4 and 5 had no volume in their windows, and slot 6
    // has the first average. Then leading_ is 2, slots 4 and 5 take slot 6's value, and 0 to 3
    // stay empty.
    auto& values = Lines()[0];
    size_t i = 0;
    while (i < values.size() && !Has(values[i])) ++i;
    if (i == values.size()) return;
    for (size_t j = i >= leading_ ? i - leading_ : 0; j < i; ++j) values[j] = values[i];
  }

 private:
  MeanStage mean_;
  EmaStage ema_;
  TriangularStage triangular_;
  RegressionStage regression_;
  // Running means of close times volume and of volume. They must be fed the same bars, or their
  // quotient would mix two windows.
  MeanStage cv_, v_;
  std::vector<double> weighted_, sv_;  // the weighted average's columns over the columns
  // The last average of a committed bar, repeated while the window holds no volume.
  double lastWeighted_ = kNone;
  size_t leading_ = 0;
  bool index_ = false;
};

// Bollinger bands: the middle, lower and upper lines.
class BandSeries final : public Plotable {
 public:
  explicit BandSeries(const SeriesParams& p) : Plotable(p, 3) {}
  uint32_t LineColor(int32_t line) const override {
    // Colours: upper, middle, lower.
    return params_.colours[line == 1 ? 2 : line == 2 ? 0 : 1];
  }
  std::string Label() const override {
    char buf[48];
    std::snprintf(buf, sizeof buf, "BolBand%u_%.1f", params_.period, params_.multiple);
    return buf;
  }

 protected:
  size_t ViewStart(size_t first) const override { return Back(first, params_.period > 0 ? params_.period - 1 : 0); }
  void Reset() override { band_.Reset(params_.period); }
  bool Batch(const BarColumns& c, size_t from, size_t to, double* const* rows) override {
    // Means into the middle line and deviations into the lower one, then the bands.
    const size_t n = to - from, o = from - Base();
    double* middle = rows[0] + o;
    double* lower = rows[1] + o;
    double* upper = rows[2] + o;
    band_.Run(c.close.data() + from, n, middle, lower);
    const double x = params_.multiple;
    for (size_t i = 0; i < n; ++i) {
      // The lower row still holds the deviation at this point, so both inputs are read before it
      // is overwritten.
      const double m = middle[i], d = lower[i];
      lower[i] = m - x * d;
      upper[i] = m + x * d;
    }
    return true;
  }
  void Step(const ChartPoint& bar, bool commit, double* out) override {
    double m = 0, d = 0;
    if (band_.Value(bar.close, m, d)) {
      // The storage order is middle, lower, upper, which LineColor and the data window map to
      // their own orders. A middle of 50, a deviation of 1.5 and a multiple of 2 give 50, 47 and
      // 53.
      out[0] = m;
      out[1] = m - params_.multiple * d;
      out[2] = m + params_.multiple * d;
    }
    if (commit) band_.Commit(bar.close);
  }

 private:
  BandStage band_;
};

// MACD: the histogram, the signal and the MACD line, seeded with the first close of the data
// so that a bar's values do not depend on the bars shown.
class MACDSeries final : public Plotable {
 public:
  explicit MACDSeries(const SeriesParams& p) : Plotable(p, 3) {}
  int32_t PaneKind() const override { return 2; }
  uint32_t LineColor(int32_t line) const override {
    // Colours: MACD, signal, histogram.
    return params_.colours[line == 0 ? 2 : line == 1 ? 1 : 0];
  }
  std::string Label() const override {
    return "MACD" + std::to_string(params_.period) + "_" + std::to_string(params_.period2) + "_" +
           std::to_string(params_.period3);
  }

 protected:
  int32_t MainLine() const override { return 2; }
  // An exponential average depends on every close since its seed, so the pass starts at the first
  // element wherever the view begins.
  size_t ViewStart(size_t) const override { return 0; }
  void Reset() override {
    fast_.Reset(params_.period);
    slow_.Reset(params_.period2);
    signal_.Reset(params_.period3);
  }
  bool Batch(const BarColumns& c, size_t from, size_t to, double* const* rows) override {
    // A zero period is left to Step. The test stands before any stage moves, as a false return
    // requires.
    if (fast_.Period() == 0 || slow_.Period() == 0 || signal_.Period() == 0) return false;
    const double* x = c.close.data();
    double* histogram = rows[0] - Base();
    double* signal = rows[1] - Base();
    double* macdLine = rows[2] - Base();
    auto store = [&](size_t e, double macd, double g) {
      histogram[e] = macd - g;
      signal[e] = g;
      macdLine[e] = macd;
    };
    size_t e = from;
    // The first close goes through Next, which seeds the averages; the recurrence below needs an
    // earlier value to build on. The next block does the same for a signal average that has no
    // input yet.
    if (e < to && fast_.Count() == 0) {
      const double macd = fast_.Next(x[e]) - slow_.Next(x[e]);
      store(e, macd, signal_.Next(macd));
      ++e;
    }
    if (e < to && signal_.Count() == 0) {
      const double macd = fast_.Next(x[e]) - slow_.Next(x[e]);
      store(e, macd, signal_.Next(macd));
      ++e;
    }
    // The three averages in locals, each past its first input.
    const double af = fast_.Alpha(), as = slow_.Alpha(), ag = signal_.Alpha();
    const double kf = 1 - af, ks = 1 - as, kg = 1 - ag;
    double f = fast_.Last(), s = slow_.Last(), g = signal_.Last();
    for (size_t i = e; i < to; ++i) {
      // The weights add up to 1: with an alpha of 0.2, a last value of 10 and a close of 15 give
      // 10 x 0.8 + 0.2 x 15 = 11.
      f = f * kf + af * x[i];
      s = s * ks + as * x[i];
      const double macd = f - s;
      g = g * kg + ag * macd;
      store(i, macd, g);
    }
    // The results go back into the stages with the number of bars taken in, so that Step can
    // continue at the newest bar. Without this the stages would still stand at the seed.
    const uint64_t steps = to > e ? to - e : 0;
    fast_.Resume(f, fast_.Count() + steps);
    slow_.Resume(s, slow_.Count() + steps);
    signal_.Resume(g, signal_.Count() + steps);
    return true;
  }
  void Step(const ChartPoint& bar, bool commit, double* out) override {
    double f = 0, s = 0, g = 0;
    // Average previews without changing the stage. If one of the three has no result, the method
    // leaves before the commits, so they take in the same bars.
    if (!fast_.Average(bar.close, f) || !slow_.Average(bar.close, s)) return;
    const double macd = f - s;
    if (!signal_.Average(macd, g)) return;
    // The histogram is the gap between the two lines: a MACD of 1.2 over a signal of 0.9 gives
    // 0.3.
    out[0] = macd - g;
    out[1] = g;
    out[2] = macd;
    if (commit) {
      fast_.Commit(bar.close);
      slow_.Commit(bar.close);
      signal_.Commit(macd);
    }
  }

 private:
  EmaStage fast_, slow_, signal_;
};

// RSI over the whole history (Wilder's smoothing).
class RSISeries final : public Plotable {
 public:
  explicit RSISeries(const SeriesParams& p) : Plotable(p, 1) {}
  int32_t PaneKind() const override { return 5; }
  std::string Label() const override { return WithPeriod("RSI", params_.period); }

 protected:
  // Wilder's smoothing carries a share of every earlier change, so a later start would make the
  // values depend on the view.
  size_t ViewStart(size_t) const override { return 0; }
  void Reset() override { wilder_.Reset(params_.period); }
  bool Batch(const BarColumns& c, size_t from, size_t to, double* const* rows) override {
    wilder_.Run(c.close.data() + from, to - from, rows[0] + (from - Base()));
    return true;
  }
  void Step(const ChartPoint& bar, bool commit, double* out) override {
    double v = 0;
    if (wilder_.Value(bar.close, v)) out[0] = v;
    if (commit) wilder_.Commit(bar.close);
  }

 private:
  WilderStage wilder_;
};

// Stochastics: %D (line 0) and the smoothed %K (line 1), shown where %D is.
class STOSeries final : public Plotable {
 public:
  explicit STOSeries(const SeriesParams& p) : Plotable(p, 2) {}
  int32_t PaneKind() const override { return 5; }
  uint32_t LineColor(int32_t line) const override { return params_.colours[line == 0 ? 1 : 0]; }
  std::string Label() const override {
    return "STO" + std::to_string(params_.period) + "_" + std::to_string(params_.period2) + "_" +
           std::to_string(params_.period3);
  }

 protected:
  int32_t MainLine() const override { return 1; }
  size_t ViewStart(size_t first) const override {
    // Three windows in a row need one bar less than their length each: periods 14, 3 and 3 need 13
    // + 2 + 2 = 17 earlier bars. The sum is taken in 64 bits and tested before 3 is subtracted, so
    // it does not wrap.
    const uint64_t warm = static_cast<uint64_t>(params_.period) + params_.period2 + params_.period3;
    return Back(first, warm >= 3 ? warm - 3 : 0);
  }
  void Reset() override {
    extremes_.Reset(params_.period);
    smooth_.Reset(params_.method, params_.period2);
    d_.Reset(params_.method, params_.period3);
  }
  void Step(const ChartPoint& bar, bool commit, double* out) override {
    double hh = 0, ll = 0;
    const double high = HighOf(bar), low = LowOf(bar);
    if (extremes_.Value(high, low, hh, ll)) {
      // A window without any spread would divide by zero, so it counts as the middle, 50.
      // Otherwise a close of 17 between 10 and 20 gives 70.
      const double raw = std::abs(hh - ll) < kPriceTolerance ? 50 : (bar.close - ll) * 100 / (hh - ll);
      double k = 0, d = 0;
      if (smooth_.Value(raw, k)) {
        // %K is written only together with %D, so the two lines start at the same bar.
        if (d_.Value(k, d)) {
          out[0] = d;
          out[1] = k;
        }
        // A stage takes in a value only once the stage before it gives one. This keeps warm-up
        // bars out of the later averages, and Batch gets the same by starting its runs at the
        // first real value.
        if (commit) d_.Commit(k);
      }
      if (commit) smooth_.Commit(raw);
    }
    if (commit) extremes_.Commit(high, low);
  }
  bool Batch(const BarColumns& c, size_t from, size_t to, double* const* rows) override {
    const size_t n = to - from;
    // The two lines hold the steps in turn: highest and lowest, then raw %K and the smoothed
    // %K, then %D of the smoothed; %K is shown where %D is.
    double* lineD = rows[0] + (from - Base());
    double* lineK = rows[1] + (from - Base());
    const size_t start = extremes_.Run(c.high.data() + from, c.low.data() + from, n, lineD, lineK);
    // No window was filled, so the rows are cleared of whatever Run may have left in them.
    if (start >= n) {
      std::fill(lineD, lineD + n, kNone);
      std::fill(lineK, lineK + n, kNone);
      return true;
    }
    const double* close = c.close.data() + from;
    for (size_t i = start; i < n; ++i) {
      // Highest and lowest are read before the raw %K replaces the highest in the same slot. After
      // this loop the lowest is no longer needed, and its row is free for the smoothed %K.
      const double hh = lineD[i], ll = lineK[i];
      lineD[i] = std::abs(hh - ll) < kPriceTolerance ? 50 : (close[i] - ll) * 100 / (hh - ll);
    }
    std::fill(lineK, lineK + n, kNone);
    smooth_.Run(lineD + start, n - start, lineK + start);
    std::fill(lineD, lineD + n, kNone);
    size_t j = start;
    while (j < n && !Has(lineK[j])) ++j;
    if (j < n) d_.Run(lineK + j, n - j, lineD + j);
    // Clears the smoothed values that come before the first %D, the same rule that Step follows.
    for (size_t i = j; i < n && !Has(lineD[i]); ++i) lineK[i] = kNone;
    return true;
  }

 private:
  ExtremeStage extremes_;
  AverageStage smooth_, d_;
};

// The VWAP the data carries: leading bars without one show nothing, later ones repeat it.
class VWAPSeries final : public Plotable {
 public:
  explicit VWAPSeries(const SeriesParams& p) : Plotable(p, 1) {}
  std::string Label() const override { return "VWAP"; }

 protected:
  void Reset() override { remembered_ = 0; }
  void Step(const ChartPoint& bar, bool commit, double* out) override {
    // A zero VWAP means that the bar carries none. With 0, 25.1, 0 the line is empty, 25.1, 25.1.
    const double v = bar.vwap != 0 ? bar.vwap : remembered_;
    if (v != 0) out[0] = v;
    if (commit) remembered_ = v;
  }

 private:
  double remembered_ = 0;
};

// Each bar's volume, for the summaries and the legend (the chart draws the bars itself).
class VolumeSeries final : public Plotable {
 public:
  explicit VolumeSeries(const SeriesParams& p) : Plotable(p, 1) {}
  int32_t PaneKind() const override { return 3; }
  std::string Label() const override { return "Vl"; }
  std::string LegendValueText(int32_t line) const override {
    return Size() == 0 ? std::string() : FormatVolume(CurrentValue(line));
  }
  // The largest finished volume in view, then any newest volume above it.
  bool UpdateRange() override {
    if (Size() == 0) return false;
    // The first call leaves out the newest bar, and later calls let it raise the top. Finished
    // volumes 500 and 800 with a newest of 1200 give 0 to 800 at first, then 0 to 1200.
    if (RangeValid()) {
      const double v = CurrentValue(0);
      if (v == 0 || (RangeMax() != 0 && RangeMax() >= v)) return false;
      SetRange(v, 0);
      return true;
    }
    double max = 0;
    for (size_t i = 0; i + 1 < Size(); ++i) max = std::max(max, ValueAt(i));
    SetRange(max, 0);
    return true;
  }
  std::vector<DataWindowItem> DataWindowItems(size_t bar) const override {
    const double v = bar < Size() ? ValueAt(bar) : 0;
    return {{"Vl", SplitNumber(v, 0, 0, true).whole, "", LineColor(0), SplitNumber(RangeMax(), 0, 0, true).whole}};
  }

 protected:
  void Reset() override {}
  void Step(const ChartPoint& bar, bool, double* out) override { out[0] = static_cast<double>(bar.volume); }
};

// The symbol's previous close from its level 1, on intraday charts; daily and longer charts
// show none. Its range is a cent either side of the newest close, so that the line never
// widens the price axis: it is drawn where it falls inside the pane.
class PrevCloseSeries final : public Plotable {
 public:
  explicit PrevCloseSeries(const SeriesParams& p) : Plotable(p, 1) {}
  std::string Label() const override { return "Prev Close"; }
  bool UpdateRange() override {
    SetRange(anchor_ + 0.01, anchor_ - 0.01);
    return false;
  }
  std::string LegendValueText(int32_t) const override {
    return FirstValueIndex() >= Size() ? std::string() : FormatValue(close_, close_);
  }
  std::vector<DataWindowItem> DataWindowItems(size_t) const override { return {}; }
  bool FillPreviousClose(double close) override {
    // The first non-zero close is kept and later ones are ignored until Reset clears it, so the
    // chart has to supply it again after a Compute. True tells that the line has changed.
    if (close_ != 0 || close == 0 || params_.periodCode >= 8) return false;
    close_ = close;
    for (auto& line : Lines()) std::fill(line.begin(), line.end(), close);
    return true;
  }

 protected:
  void Reset() override {
    close_ = 0;
    anchor_ = 0;
  }
  // The value itself is the level 1's previous close, filled in by the chart afterwards.
  void Prepare(const Chart& chart, size_t, size_t) override { anchor_ = chart.currentBar.close; }
  void Step(const ChartPoint&, bool, double* out) override {
    // Once the close is known, a newest bar that is stepped again keeps the value that was filled
    // in.
    if (close_ != 0) out[0] = close_;
  }

 private:
  double close_ = 0;
  double anchor_ = 0;
};

// Floor pivots (5 lines) and Camarilla pivots (9 lines) from the previous trading day's
// regular hours, shown from the first bar of the latest day; a new day computes again.
class PivotSeries final : public Plotable {
 public:
  explicit PivotSeries(const SeriesParams& p) : Plotable(p, p.kind == 19 ? 9 : 5) {}
  std::string Label() const override { return params_.kind == 19 ? "Camarilla Pivots" : "Pivot Lines"; }
  bool UpdateRange() override { return false; }  // the lines never scale the pane
  bool Follow(const Chart& chart, size_t first, size_t end) override {
    if (end == 0 || end > chart.ElementCount()) return false;
    const ChartPoint& newest = chart.Element(end - 1);
    // The first bar of another day makes this fail, which calls for a new computation with that
    // day's levels. A newest bar without a time does not count as a new day.
    if (newest.time != 0 && FloorToBarPeriod(8, newest.time) != day_) return false;
    return Plotable::Follow(chart, first, end);
  }

 protected:
  // The central pivot's place in the list: third of the five floor levels, fifth of the nine
  // Camarilla levels.
  int32_t MainLine() const override { return params_.kind == 19 ? 4 : 2; }
  void Reset() override {
    levels_.clear();
    day_ = INT64_MIN;
  }
  void Prepare(const Chart& chart, size_t, size_t end) override {
    // Daily and longer charts get no levels, and Step then writes nothing. Elsewhere the search
    // runs back from the end of the data, not from base_, so the previous day is found even when
    // it is out of view.
    if (params_.periodCode >= 8 || end == 0) return;
    // The latest day: that of the newest bar with a time.
    size_t e = end;
    while (e > 0 && chart.Element(e - 1).time == 0) --e;
    if (e == 0) return;
    day_ = FloorToBarPeriod(8, chart.Element(e - 1).time);
    while (e > 0 && FloorToBarPeriod(8, chart.Element(e - 1).time) == day_) --e;
    // The day range: the previous trading day and the latest, or the latest alone.
    const int64_t previous = e > 0 ? FloorToBarPeriod(8, chart.Element(e - 1).time) : INT64_MIN;
    size_t rangeFirst = e;
    while (rangeFirst > 0 && FloorToBarPeriod(8, chart.Element(rangeFirst - 1).time) == previous) --rangeFirst;
    PivotLevels l;
    bool any = false;
    // The walk goes backwards, so the first bar accepted is the day's last in regular hours and
    // supplies the close. Earlier ones only stretch the high and low.
    for (; e > 0; --e) {
      const ChartPoint& b = chart.Element(e - 1);
      if (FloorToBarPeriod(8, b.time) != previous) break;
      if (b.close == 0 || !InSession(b.time, 0)) continue;
      if (!any) {
        l.close = b.close;
        l.high = HighOf(b);
        l.low = LowOf(b);
        any = true;
      } else {
        l.high = std::max(l.high, HighOf(b));
        l.low = std::min(l.low, LowOf(b));
      }
    }
    // Without a regular-hours bar of the previous day every line lies at the open of the
    // day range's first bar.
    if (!any) l.high = l.low = l.close = chart.Element(rangeFirst).open;
    levels_ = params_.kind == 19 ? l.Camarilla() : l.Floor();
  }
  void Step(const ChartPoint& bar, bool, double* out) override {
    // Bars of earlier days get no value, so the lines begin with the latest day.
    if (levels_.empty() || FloorToBarPeriod(8, bar.time) != day_) return;
    for (size_t k = 0; k < levels_.size(); ++k) out[k] = levels_[k];
  }

 private:
  std::vector<double> levels_;
  int64_t day_ = INT64_MIN;
};

// A second symbol against the chart: its closes aligned to the chart's bars by time, scaled
// to the chart's close where it starts (performance) or fitted to the price range (overlay).
class ComparisonSeries final : public Plotable {
 public:
  explicit ComparisonSeries(const SeriesParams& p) : Plotable(p, 1) {}
  std::string Label() const override { return "CC_" + params_.symbol; }
  // The compared symbol's bars change apart from the chart's: computed again each time.
  bool Follow(const Chart&, size_t, size_t) override { return false; }
  void SetSpikeCorrection(double multiple, const RollingBand* liveBand) override {
    // Set this before Compute: Prepare works out the mean and deviation only when the multiple is
    // above zero. Reset leaves these settings in place, and the band's limits are copied, so no
    // pointer is kept.
    multiple_ = multiple > 0 ? multiple : 0;
    haveLive_ = liveBand && liveBand->HasPrices();
    if (haveLive_) liveUpper_ = liveBand->Upper(), liveLower_ = liveBand->Lower();
  }
  // With spike correction the compared closes widen the range only within the band of their
  // mean and deviation over the aligned bars; a newest value also within the band of the
  // last live prices.
  bool UpdateRange() override {
    if (aligned_.empty()) return false;
    const bool spike = multiple_ > 0 && deviation_ > 0;
    // The limits are found in the compared symbol's prices and then moved to the chart's scale.
    // Mean 50, deviation 2, multiple 3 and scale 2 without offset give 112 and 88.
    const double upper = spike ? (mean_ + deviation_ * multiple_) * scale_ + offset_ : DBL_MAX;
    const double lower = spike ? (mean_ - deviation_ * multiple_) * scale_ + offset_ : -DBL_MAX;
    const size_t gap = FirstValueIndex();
    if (gap >= Size()) return false;
    if (RangeValid()) {
      const double v = ValueAt(Size() - 1);
      // The live band can only loosen the limits. A newest price far from the older closes is let
      // through when the recent live prices reach it as well.
      const double liveUpper = haveLive_ ? std::max(upper, liveUpper_ * scale_ + offset_) : upper;
      const double liveLower = haveLive_ ? std::min(lower, liveLower_ * scale_ + offset_) : lower;
      if (v > RangeMax()) {
        // The range grows up to the limit and no further: a value of 140 against a limit of 112
        // lifts the maximum to 112 at most.
        const double max = std::min(v, liveUpper);
        if (max > RangeMax()) return SetRange(max, RangeMin()), true;
      } else if (v < RangeMin()) {
        const double min = std::max(v, liveLower);
        if (min < RangeMin()) return SetRange(RangeMax(), min), true;
      }
      return false;
    }
    double max = -DBL_MAX, min = DBL_MAX;
    for (size_t i = gap; i < Size(); ++i) {
      const double v = ValueAt(i);
      max = std::max(max, std::min(v, upper));
      min = std::min(min, std::max(v, lower));
    }
    SetRange(max, min);
    return true;
  }
  // The legend and the summaries show the compared symbol's own close, unscaled, with the
  // range taken back to its prices.
  std::string LegendValueText(int32_t) const override {
    if (Size() == 0) return {};
    const double close = Unscaled(Size() - 1);
    return Has(close) ? FormatValue(close, UnscaledRange()) : std::string();
  }
  std::vector<DataWindowItem> DataWindowItems(size_t bar) const override {
    if (bar >= Size()) return {};
    const double close = Unscaled(bar);
    if (!Has(close)) return {};
    const SplitText v = SplitValueText(close, UnscaledRange());
    return {{Label(), v.whole, v.fraction, LineColor(0),
             SplitValueText(scale_ != 0 ? (RangeMax() - offset_) / scale_ : RangeMax(), UnscaledRange()).whole}};
  }

 protected:
  void Reset() override {
    aligned_.clear();
    scale_ = 1;
    offset_ = 0;
    mean_ = deviation_ = 0;
  }
  void Prepare(const Chart& chart, size_t base, size_t end) override {
    // Without the compared symbol's chart aligned_ stays empty. Step then writes nothing and
    // UpdateRange returns false.
    if (!comparisons_) return;
    auto it = comparisons_->find(params_.symbol);
    if (it == comparisons_->end() || !it->second) return;
    size_t gap = 0;
    aligned_ = AlignComparison(chart, base, end, *it->second, gap);
    if (gap >= aligned_.size()) return;
    // The spike band: the mean and population deviation of the aligned closes.
    if (multiple_ > 0) {
      double sum = 0, squares = 0;
      size_t n = 0;
      for (size_t i = gap; i < aligned_.size(); ++i)
        if (Has(aligned_[i])) sum += aligned_[i], ++n;
      if (n > 0) {
        mean_ = sum / static_cast<double>(n);
        for (size_t i = gap; i < aligned_.size(); ++i)
          if (Has(aligned_[i])) squares += (aligned_[i] - mean_) * (aligned_[i] - mean_);
        deviation_ = std::sqrt(squares / static_cast<double>(n));
      }
    }
    // The first aligned close anchors the scale. If it is not positive, the scale stays 1 and the
    // offset 0.
    const double f0 = aligned_[gap];
    if (f0 <= 0) return;
    if (params_.mode == 1) {
      double hm = -DBL_MAX, lm = DBL_MAX, hc = -DBL_MAX, lc = DBL_MAX;
      for (size_t i = gap; i < aligned_.size(); ++i) {
        const ChartPoint& b = chart.Element(base + i);
        if (b.close == 0) continue;
        hm = std::max(hm, HighOf(b));
        lm = std::min(lm, LowOf(b));
        hc = std::max(hc, aligned_[i]);
        lc = std::min(lc, aligned_[i]);
      }
      // Maps the compared closes onto the chart's span from low to high: 40 to 50 against 90 to
      // 110 gives scale 2 and offset 10, so 50 lands on 110. A flat comparison would divide by
      // zero and stays unscaled.
      if (hc > lc && hm >= lm) {
        scale_ = (hm - lm) / (hc - lc);
        offset_ = lm - scale_ * lc;
      }
    } else if (chart.Element(base + gap).close > 0) {
      // Both symbols start at the same height: a chart close of 100 over a compared close of 25
      // gives 4, and a rise to 26 shows as 104, 4 percent on either scale.
      scale_ = chart.Element(base + gap).close / f0;
    }
  }
  void Step(const ChartPoint&, bool, double* out) override {
    // The value comes from the aligned closes and not from the bar passed in, so the slot is found
    // through the element being stepped.
    const size_t i = StepElement() - Base();
    if (i < aligned_.size() && Has(aligned_[i])) out[0] = scale_ * aligned_[i] + offset_;
  }

 private:
  // The compared close of shown point i (NaN before the comparison starts).
  double Unscaled(size_t i) const {
    const size_t k = First() + i - Base();
    return k < aligned_.size() ? aligned_[k] : kNone;
  }
  // The offset cancels out in a difference, so only the scale has to be undone.
  double UnscaledRange() const { return scale_ != 0 ? (RangeMax() - RangeMin()) / scale_ : 0; }

  std::vector<double> aligned_;
  double scale_ = 1, offset_ = 0;
  double multiple_ = 0, mean_ = 0, deviation_ = 0;
  bool haveLive_ = false;
  double liveUpper_ = 0, liveLower_ = 0;
};

}  // namespace

std::vector<double> PivotLevels::Floor() const {
  const double p = (high + low + close) / 3, r = high - low;
  // From the top down with the pivot in the middle. High 110, low 100 and close 108 give p = 106
  // and r = 10, hence 116, 112, 106, 102 and 96.
  return {p + r, 2 * p - low, p, 2 * p - high, p - r};
}

std::vector<double> PivotLevels::Camarilla() const {
  const double p = (high + low + close) / 3, r = 1.1 * (high - low);
  // The outer levels are spread around the close while the middle one is the pivot, so the list
  // need not fall steadily. For 110, 100 and 108, p is 106 but the level after it is 107.08.
  return {close + r / 2, close + r / 4, close + r / 6, close + r / 12, p,
          close - r / 12, close - r / 6, close - r / 4, close - r / 2};
}

std::vector<double> AlignComparison(const Chart& main, size_t first, size_t end, const Chart& other,
                                    size_t& leadingGap) {
  std::vector<double> out;
  leadingGap = 0;
  const size_t n = other.ElementCount();
  // Leading bars without a close are passed over, so that the comparison starts at its first real
  // price.
  size_t s = 0;
  while (s < n && other.Element(s).close == 0) ++s;
  if (s >= n) {
    out.assign(end > first ? end - first : 0, kNone);
    leadingGap = out.size();
    return out;
  }
  const int64_t start = other.Element(s).time;
  double last = other.Element(s).close;
  bool started = false;
  // Both charts are walked once side by side, which needs their times in ascending order. Compared
  // closes of 20 at 9:30 and 21 at 9:32 against chart bars from 9:29 to 9:32 give NaN, 20, 20, 21
  // and a leading gap of 1.
  for (size_t e = first; e < end; ++e) {
    const int64_t t = main.Element(e).time;
    // The comparison's bars up to this bar's time; the latest of them gives the close.
    while (s < n && other.Element(s).time <= t) {
      if (other.Element(s).close != 0) last = other.Element(s).close;
      ++s;
    }
    // After the first match, a bar with an earlier time, such as a zero one, repeats the last
    // close and does not count as part of the leading gap.
    if (!started && t < start) {
      out.push_back(kNone);
      ++leadingGap;
      continue;
    }
    started = true;
    out.push_back(last);
  }
  return out;
}

PlotablePtr MakeSeries(const SeriesParams& p) {
  // Kinds not listed give a null pointer, which callers have to expect. A series made here holds
  // no values until Compute has run.
  switch (p.kind) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 13:
    case 14: return std::make_shared<AverageSeries>(p);
    case 8: return std::make_shared<BandSeries>(p);
    case 9: return std::make_shared<ComparisonSeries>(p);
    case 10: return std::make_shared<MACDSeries>(p);
    case 11: return std::make_shared<RSISeries>(p);
    case 12: return std::make_shared<STOSeries>(p);
    case 1: return std::make_shared<VolumeSeries>(p);
    case 15: return std::make_shared<PrevCloseSeries>(p);
    case 18:
    case 19: return std::make_shared<PivotSeries>(p);
    case 21: return std::make_shared<VWAPSeries>(p);
    default: return nullptr;
  }
}

}  // namespace chartstudies

}  // namespace nbui::chart
