/*
 * Keeps running means, exponential averages, line fits, bands, extremes and gain/loss averages
 * over a stream of numbers. In each stage Value combines the committed state with one candidate
 * input and changes nothing, while Commit folds that input in, so the value of an input is asked
 * for before it is committed. Run does both over a whole array and leaves the stage ready for
 * further single calls. The triangular and selectable averages are assembled from the simpler
 * stages. A period of 0 is accepted and yields no values.
 */
#include "ui/chart/studies/StudyMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runtime/PriceTolerance.h"

namespace nbui::chart {

using nbrt::kPriceTolerance;

namespace chartstudies {

namespace {
// Window sums are taken again exactly after this many inputs beyond the window's length.
constexpr size_t kExactAfter = 1024;
}

// ---- RingWindow --------------------------------------------------------------------------

void RingWindow::Reset(size_t capacity) {
  // A capacity of 0 is valid: Push then hands each input straight back as dropped and stores
  // nothing.
  data_.assign(capacity, 0.0);
  head_ = size_ = 0;
}

void RingWindow::Clear() { head_ = size_ = 0; }

void RingWindow::Assign(const double* x, size_t n) {
  // After Clear the first input lands in slot 0, and with n within the capacity no push drops
  // anything.
  Clear();
  double dropped = 0;
  for (size_t i = 0; i < n; ++i) Push(x[i], dropped);
}

// ---- MeanStage ---------------------------------------------------------------------------

void MeanStage::Reset(uint32_t p) {
  p_ = p;
  // One slot fewer than the period, because the newest input comes in as the argument of Value.
  // The guard keeps p = 0 from wrapping to a huge capacity.
  window_.Reset(p > 0 ? p - 1 : 0);
  sum_ = 0;
  sinceExact_ = 0;
}

bool MeanStage::Value(double x, double& out) const {
  // The candidate counts as one input, so p = 3 has its first value with two committed. Committing
  // 1 and 2 and then asking for 6 gives (3 + 6) / 3 = 3.
  if (p_ == 0 || window_.Size() + 1 < p_) return false;
  out = (sum_ + x) / p_;
  return true;
}

void MeanStage::Commit(double x) {
  // With p = 1 the window is empty and the value is the input itself, so there is no state to
  // keep.
  if (p_ <= 1) return;
  double dropped = 0;
  sum_ += x;
  // Until the window is full nothing leaves it and the sum only grows. With p = 3 and 1, 2
  // committed, committing 6 makes 9 and then takes off the dropped 1, leaving 8 for 2 and 6.
  if (window_.Push(x, dropped)) sum_ -= dropped;
  if (++sinceExact_ >= p_ + kExactAfter) {
    sinceExact_ = 0;
    double s = 0;
    for (size_t i = 0; i < window_.Size(); ++i) s += window_.At(i);
    sum_ = s;
  }
}

void MeanStage::Run(const double* x, size_t n, double* out) {
  // Until the window holds only these inputs, one at a time; then the window is the array.
  const size_t cap = window_.Capacity();
  // The first inputs may still push out values committed before this run, which are in the window
  // but not in x. After cap inputs the value to drop is x[i - cap], so the fast loop can start.
  const size_t slow = p_ <= 1 ? n : std::min(n, cap);
  for (size_t i = 0; i < slow; ++i) {
    double v = 0;
    if (Value(x[i], v)) out[i] = v;
    Commit(x[i]);
  }
  if (slow == n) return;
  const double p = p_;
  double sum = sum_;
  size_t since = sinceExact_;
  for (size_t i = slow; i < n; ++i) {
    const double xi = x[i];
    out[i] = (sum + xi) / p;
    // Add first and subtract second, as Commit does: another order would round differently and the
    // two paths would drift apart in the last digits.
    sum += xi;
    sum -= x[i - cap];
    if (++since >= p_ + kExactAfter) {
      since = 0;
      double s = 0;
      // Sums the cap inputs ending at x[i], oldest first, which is the content and order Commit
      // reads from the window after its push.
      for (size_t j = i + 1 - cap; j <= i; ++j) s += x[j];
      sum = s;
    }
  }
  sum_ = sum;
  sinceExact_ = since;
  // The fast loop never touched the window, so it is refilled with the last cap inputs; n is above
  // cap here, so they all lie in x.
  window_.Assign(x + n - cap, cap);
}

// ---- EmaStage ----------------------------------------------------------------------------

void EmaStage::Run(const double* x, size_t n, double* out) {
  if (p_ == 0 || n == 0) return;
  size_t i = 0;
  // The first input ever seeds the average unweighted, so it goes through Next. It has a value of
  // its own only when p is 1.
  if (count_ == 0) {
    const bool shows = ShowsAfter(0);
    const double v = Next(x[i++]);
    if (shows) out[0] = v;
  }
  // In locals: the stores of the values cannot touch them.
  const double keep = 1 - alpha_, alpha = alpha_;
  double average = average_;
  uint64_t count = count_;
  // Inputs before the p-th move the average but leave their slots in out untouched. With p = 3 and
  // one input committed, this loop takes the second and the next one writes from the third on.
  for (; i < n && count + 1 < p_; ++i, ++count) average = average * keep + alpha * x[i];
  for (; i < n; ++i, ++count) out[i] = average = average * keep + alpha * x[i];
  Resume(average, count);
}

void EmaStage::Reset(uint32_t p) {
  p_ = p;
  alpha_ = p > 0 ? 2.0 / (static_cast<double>(p) + 1.0) : 0;
  average_ = 0;
  count_ = 0;
}

bool EmaStage::Average(double x, double& out) const {
  if (p_ == 0) return false;
  out = count_ == 0 ? x : average_ * (1 - alpha_) + alpha_ * x;
  return true;
}

bool EmaStage::Value(double x, double& out) const {
  // For p = 0 the count test passes, and it is Average that refuses.
  return count_ + 1 >= p_ && Average(x, out);
}

void EmaStage::Commit(double x) {
  if (p_ == 0) return;
  // The member serves as both source and destination; this works because the new average is fully
  // computed from the old one before it is stored.
  Average(x, average_);
  ++count_;
}

// ---- RegressionStage ---------------------------------------------------------------------

void RegressionStage::Reset(uint32_t n) {
  n_ = n;
  const double b = n > 0 ? static_cast<double>(n) - 1 : 0;
  // Closed forms for the sums of x and x * x over 0 .. n - 1, fixed for a given n. For n = 3 they
  // are 3 and 5, which makes the denominator 3 * 5 - 3 * 3 = 6.
  sx_ = (b * b + b) * 0.5;
  const double sxx = (2 * b * b * b + 3 * b * b + b) / 6;
  d_ = static_cast<double>(n) * sxx - sx_ * sx_;
  window_.Reset(n > 0 ? n - 1 : 0);
  s_ = t_ = 0;
  sinceExact_ = 0;
}

bool RegressionStage::Value(double x, double& value, double& slope) const {
  if (n_ == 0 || window_.Size() + 1 < n_) return false;
  // A single point has a denominator of 0, so it is answered before the division.
  if (n_ == 1) {
    value = x;
    slope = 0;
    return true;
  }
  if (d_ <= kDegenerateFit) return false;
  const double n = n_;
  // The candidate sits at x = n - 1. With n = 3, 1 and 2 committed and 4 asked for, s = 3 + 4 = 7
  // and t = 2 + 2 * 4 = 10, so the slope is (30 - 21) / 6 = 1.5, the intercept about 0.833 and the
  // value about 3.833.
  const double s = s_ + x, t = t_ + (n - 1) * x;
  slope = (n * t - s * sx_) / d_;
  const double a = (s - slope * sx_) / n;
  value = slope * (n - 1) + a;
  return true;
}

void RegressionStage::Commit(double x) {
  if (n_ <= 1) return;
  const size_t before = window_.Size();
  double dropped = 0;
  if (window_.Push(x, dropped)) {
    // Sliding the window lowers the x of each remaining input by one, which takes their plain sum
    // off t_; the dropped input stood at x = 0 and added nothing. With n = 3 and 1, 2 held,
    // committing 4 gives t_ = 2 - (3 - 1) + 1 * 4 = 4. This must come before s_ changes, as it
    // needs the old sum.
    t_ = t_ - (s_ - dropped) + static_cast<double>(n_ - 2) * x;
    s_ = s_ - dropped + x;
  } else {
    // While the window fills no input moves, and the new one takes the next free x.
    t_ += static_cast<double>(before) * x;
    s_ += x;
  }
  if (++sinceExact_ >= n_ + kExactAfter) Exact();
}

void RegressionStage::Run(const double* x, size_t count, double* value, double* slope) {
  const size_t cap = window_.Capacity();
  const size_t slow = n_ <= 1 ? count : std::min(count, cap);
  for (size_t i = 0; i < slow; ++i) {
    double v = 0, b = 0;
    if (Value(x[i], v, b)) value[i] = v, slope[i] = b;
    Commit(x[i]);
  }
  if (slow == count || d_ <= kDegenerateFit) {
    for (size_t i = slow; i < count; ++i) {
      double v = 0, b = 0;
      if (Value(x[i], v, b)) value[i] = v, slope[i] = b;
      Commit(x[i]);
    }
    return;
  }
  const double n = n_, sx = sx_, d = d_, last = static_cast<double>(n_ - 2);
  double s = s_, t = t_;
  size_t since = sinceExact_;
  for (size_t i = slow; i < count; ++i) {
    const double xi = x[i];
    const double sv = s + xi, tv = t + (n - 1) * xi;
    const double b = (n * tv - sv * sx) / d;
    const double a = (sv - b * sx) / n;
    value[i] = b * (n - 1) + a;
    slope[i] = b;
    const double dropped = x[i - cap];
    // The same slide as in Commit, with t again updated before s.
    t = t - (s - dropped) + last * xi;
    s = s - dropped + xi;
    if (++since >= n_ + kExactAfter) {
      since = 0;
      double es = 0, et = 0;
      for (size_t j = 0; j < cap; ++j) {
        const double y = x[i + 1 - cap + j];
        es += y;
        et += static_cast<double>(j) * y;
      }
      s = es;
      t = et;
    }
  }
  s_ = s;
  t_ = t;
  sinceExact_ = since;
  window_.Assign(x + count - cap, cap);
}

// Takes both sums afresh from the window; its oldest input is at x = 0, as the slide in Commit
// assumes.
void RegressionStage::Exact() {
  sinceExact_ = 0;
  double s = 0, t = 0;
  for (size_t i = 0; i < window_.Size(); ++i) {
    s += window_.At(i);
    t += static_cast<double>(i) * window_.At(i);
  }
  s_ = s;
  t_ = t;
}

// ---- TriangularStage ---------------------------------------------------------------------

uint32_t TriangularStage::HalfLength(uint32_t p) {
  // Halves round up: p = 4 gives floor(3.0001) = 3 and p = 5 gives floor(3.5001) = 3, so both
  // average over 5 inputs.
  return static_cast<uint32_t>((static_cast<double>(p) + 1) * 0.5 + 0.5001);
}

void TriangularStage::Reset(uint32_t p) {
  p_ = p;
  const uint32_t n = p == 1 ? 1 : HalfLength(p);
  inner_.Reset(p == 0 ? 0 : n);
  outer_.Reset(p == 0 ? 0 : n);
}

bool TriangularStage::Value(double x, double& out) const {
  double mean = 0;
  // The outer mean is asked only once the inner one exists, so the first value comes with input 2n
  // - 1.
  return inner_.Value(x, mean) && outer_.Value(mean, out);
}

void TriangularStage::Commit(double x) {
  double mean = 0;
  // The inner mean must be read before x is committed to the inner stage; afterwards x would count
  // twice in it.
  if (inner_.Value(x, mean)) outer_.Commit(mean);
  inner_.Commit(x);
}

void TriangularStage::Run(const double* x, size_t n, double* out) {
  // The inner means of every input, then the outer mean of those that have one.
  std::vector<double> means(n, std::numeric_limits<double>::quiet_NaN());
  inner_.Run(x, n, means.data());
  // The inner run leaves slots without a mean as NaN, so the first other slot is where the outer
  // stage starts. Feeding it the leading NaNs would spoil its sum.
  size_t j = 0;
  while (j < n && std::isnan(means[j])) ++j;
  if (j < n) outer_.Run(means.data() + j, n - j, out + j);
}

// ---- BandStage ---------------------------------------------------------------------------

void BandStage::Reset(uint32_t p) {
  p_ = p;
  window_.Reset(p > 0 ? p - 1 : 0);
  reference_ = sum_ = squares_ = 0;
  sinceExact_ = 0;
}

bool BandStage::Value(double x, double& mean, double& deviation) const {
  if (p_ == 0 || window_.Size() + 1 < p_) return false;
  // Deviation does not depend on the reference, so the sums work on small differences. With p = 3,
  // reference 100 and 100, 101 committed, asking for 102 gives s = 3 and q = 5, hence a mean of
  // 101 and a deviation of sqrt(5 / 3 - 1), about 0.816.
  const double d = x - reference_;
  const double s = sum_ + d, q = squares_ + d * d;
  const double m = s / p_;
  mean = reference_ + m;
  // Rounding can take the variance of a flat window slightly below zero, and the square root would
  // then be NaN.
  deviation = std::sqrt(std::max(0.0, q / p_ - m * m));
  return true;
}

void BandStage::Commit(double x) {
  if (p_ <= 1) return;
  // The first committed input becomes the reference while both sums are still zero. Later it may
  // change only together with them, since they are measured from it.
  if (window_.Size() == 0) reference_ = x;
  double dropped = 0;
  const double d = x - reference_;
  sum_ += d;
  squares_ += d * d;
  if (window_.Push(x, dropped)) {
    const double e = dropped - reference_;
    sum_ -= e;
    squares_ -= e * e;
  }
  if (++sinceExact_ >= p_ + kExactAfter) Exact();
}

void BandStage::Run(const double* x, size_t n, double* mean, double* deviation) {
  const size_t cap = window_.Capacity();
  const size_t slow = p_ <= 1 ? n : std::min(n, cap);
  for (size_t i = 0; i < slow; ++i) {
    double m = 0, d = 0;
    if (Value(x[i], m, d)) mean[i] = m, deviation[i] = d;
    Commit(x[i]);
  }
  if (slow == n) return;
  const double p = p_;
  double reference = reference_, sum = sum_, squares = squares_;
  size_t since = sinceExact_;
  for (size_t i = slow; i < n; ++i) {
    const double d = x[i] - reference;
    const double s = sum + d, q = squares + d * d;
    const double m = s / p;
    mean[i] = reference + m;
    deviation[i] = std::sqrt(std::max(0.0, q / p - m * m));
    sum += d;
    squares += d * d;
    const double e = x[i - cap] - reference;
    sum -= e;
    squares -= e * e;
    if (++since >= p_ + kExactAfter) {
      since = 0;
      double total = 0;
      for (size_t j = i + 1 - cap; j <= i; ++j) total += x[j];
      // Moves the reference to the mean of the window, since prices may have wandered far from the
      // old one; both sums are then taken again about the new reference.
      reference = total / static_cast<double>(cap);
      sum = squares = 0;
      for (size_t j = i + 1 - cap; j <= i; ++j) {
        const double f = x[j] - reference;
        sum += f;
        squares += f * f;
      }
    }
  }
  reference_ = reference;
  sum_ = sum;
  squares_ = squares;
  sinceExact_ = since;
  window_.Assign(x + n - cap, cap);
}

void BandStage::Exact() {
  sinceExact_ = 0;
  double mean = 0;
  for (size_t i = 0; i < window_.Size(); ++i) mean += window_.At(i);
  reference_ = window_.Size() ? mean / static_cast<double>(window_.Size()) : 0;
  sum_ = squares_ = 0;
  for (size_t i = 0; i < window_.Size(); ++i) {
    const double d = window_.At(i) - reference_;
    sum_ += d;
    squares_ += d * d;
  }
}

// ---- ExtremeStage ------------------------------------------------------------------------

void ExtremeStage::Reset(uint32_t p) {
  p_ = p;
  next_ = 0;
  highs_.clear();
  lows_.clear();
  highFront_ = lowFront_ = 0;
}

bool ExtremeStage::Value(double high, double low, double& highest, double& lowest) const {
  // Only the last p - 1 committed bars matter, so the count is capped there and the live bar
  // supplies the last one.
  const uint64_t committed = std::min<uint64_t>(next_, p_ > 0 ? p_ - 1 : 0);
  if (p_ == 0 || committed + 1 < p_) return false;
  highest = high;
  lowest = low;
  // The front of each queue is the extreme of the committed window, so one comparison with the
  // live bar is enough.
  if (highFront_ < highs_.size()) highest = std::max(highest, highs_[highFront_].value);
  if (lowFront_ < lows_.size()) lowest = std::min(lowest, lows_[lowFront_].value);
  return true;
}

void ExtremeStage::Commit(double high, double low) {
  if (p_ == 0) return;
  while (highs_.size() > highFront_ && highs_.back().value <= high) highs_.pop_back();
  // Earlier bars that are no higher have just been popped, because this bar outlives them and they
  // can never be the maximum again. Highs of 5, 3, 4 leave 5, 4 in the queue, falling from front
  // to back.
  highs_.push_back({next_, high});
  while (lows_.size() > lowFront_ && lows_.back().value >= low) lows_.pop_back();
  lows_.push_back({next_, low});
  ++next_;
  Expire();
}

size_t ExtremeStage::Run(const double* high, const double* low, size_t n, double* highest, double* lowest) {
  if (p_ == 0) return n;
  const size_t window = p_;
  // The index of each extreme of the last p bars is kept; the window is scanned again only
  // when that bar leaves it (a new bar at or beyond the extreme takes its place), so most
  // bars cost two comparisons. Of equal values the newest is kept: it stays longest.
  size_t hi = 0, li = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t oldest = i + 1 >= window ? i + 1 - window : 0;
    if (i == 0 || hi < oldest) {
      hi = oldest;
      for (size_t k = oldest + 1; k <= i; ++k)
        if (high[k] >= high[hi]) hi = k;
    } else if (high[i] >= high[hi]) {
      hi = i;
    }
    if (i == 0 || li < oldest) {
      li = oldest;
      for (size_t k = oldest + 1; k <= i; ++k)
        if (low[k] <= low[li]) li = k;
    } else if (low[i] <= low[li]) {
      li = i;
    }
    if (i + 1 >= window) {
      highest[i] = high[hi];
      lowest[i] = low[li];
    }
  }
  // The committed state: the last p - 1 bars replayed at their indices.
  const size_t keep = std::min<size_t>(n, window - 1);
  // Reset puts next_ back to 0, so it is set again before the replay; the bars then keep their
  // positions in the array and next_ ends at n.
  Reset(p_);
  next_ = n - keep;
  for (size_t i = n - keep; i < n; ++i) Commit(high[i], low[i]);
  return std::min(n, window - 1);
}

void ExtremeStage::Expire() {
  // The committed window holds the last p - 1 bars.
  const uint64_t keep = p_ - 1;
  const uint64_t oldest = next_ > keep ? next_ - keep : 0;
  auto trim = [oldest](std::vector<Entry>& q, size_t& front) {
    while (front < q.size() && q[front].index < oldest) ++front;
    // Erasing only when over half the entries are dead keeps the moving cost per bar constant on
    // average.
    if (front > 64 && front * 2 > q.size()) {
      q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(front));
      front = 0;
    }
  };
  trim(highs_, highFront_);
  trim(lows_, lowFront_);
}

// ---- WilderStage -------------------------------------------------------------------------

void WilderStage::Reset(uint32_t p) {
  p_ = p;
  havePrevious_ = false;
  previous_ = 0;
  changes_ = 0;
  gain_ = loss_ = 0;
}

double WilderStage::FromAverages(double gain, double loss) {
  // Tested before the loss so that a flat market, with both averages about 0, gives 50 and not
  // 100.
  if (std::abs(gain - loss) < kPriceTolerance) return 50;
  if (std::abs(loss) <= kPriceTolerance) return 100;
  const double rs = gain / loss;
  // Equals 100 * gain / (gain + loss): a gain of 3 against a loss of 1 has rs = 3 and gives 75.
  return 100 * rs / (rs + 1);
}

bool WilderStage::Averages(double close, double& gain, double& loss) const {
  if (p_ == 0 || !havePrevious_ || changes_ + 1 < p_) return false;
  const double change = close - previous_;
  // A move within the tolerance is neither gain nor loss, yet it still counts as a change and
  // pulls both averages down.
  const double g = change > kPriceTolerance ? change : 0, l = -change > kPriceTolerance ? -change : 0;
  // The p-th change turns the sums into plain averages; each later one moves them 1 / p of the way
  // toward the new gain and loss.
  if (changes_ + 1 == p_) {
    gain = (gain_ + g) / p_;
    loss = (loss_ + l) / p_;
  } else {
    gain = gain_ + (g - gain_) / p_;
    loss = loss_ + (l - loss_) / p_;
  }
  return true;
}

bool WilderStage::Value(double close, double& out) const {
  double g = 0, l = 0;
  if (!Averages(close, g, l)) return false;
  out = FromAverages(g, l);
  return true;
}

void WilderStage::Run(const double* close, size_t n, double* out) {
  if (p_ == 0) return;
  size_t i = 0;
  // Through the seeding one at a time; then Wilder's steps in locals.
  for (; i < n && !(havePrevious_ && changes_ >= p_); ++i) {
    double v = 0;
    if (Value(close[i], v)) out[i] = v;
    Commit(close[i]);
  }
  const double p = p_;
  double gain = gain_, loss = loss_, previous = previous_;
  for (size_t j = i; j < n; ++j) {
    const double change = close[j] - previous;
    const double g = change > kPriceTolerance ? change : 0, l = -change > kPriceTolerance ? -change : 0;
    gain = gain + (g - gain) / p;
    loss = loss + (l - loss) / p;
    out[j] = FromAverages(gain, loss);
    previous = close[j];
  }
  if (i < n) {
    // Each close in the fast loop made one change. When the seeding loop used up the input, Commit
    // has already stored everything.
    changes_ += n - i;
    gain_ = gain;
    loss_ = loss;
    previous_ = previous;
  }
}

void WilderStage::Commit(double close) {
  if (p_ == 0) return;
  if (havePrevious_) {
    if (changes_ + 1 >= p_) {
      // Writes into the members it reads, which works because gain and loss are computed
      // independently. It needs the old count and the old previous close, so both are updated
      // afterwards.
      Averages(close, gain_, loss_);
    } else {
      const double change = close - previous_;
      gain_ += change > kPriceTolerance ? change : 0;
      loss_ += -change > kPriceTolerance ? -change : 0;
    }
    ++changes_;
  }
  havePrevious_ = true;
  previous_ = close;
}

// ---- AverageStage ------------------------------------------------------------------------

void AverageStage::Reset(int32_t method, uint32_t p) {
  method_ = method >= 0 && method <= 3 ? method : 0;
  // Only the chosen stage gets the period; the others are reset to 0 and hold no window.
  mean_.Reset(method_ == 0 ? p : 0);
  ema_.Reset(method_ == 1 ? p : 0);
  regression_.Reset(method_ == 2 ? p : 0);
  triangular_.Reset(method_ == 3 ? p : 0);
}

bool AverageStage::Value(double x, double& out) const {
  switch (method_) {
    case 1: return ema_.Value(x, out);
    case 2: {
      double value = 0, slope = 0;
      if (!regression_.Value(x, value, slope)) return false;
      // The line's value at the newest input plus one slope is its value at the next x.
      out = value + slope;
      return true;
    }
    case 3: return triangular_.Value(x, out);
    default: return mean_.Value(x, out);
  }
}

void AverageStage::Commit(double x) {
  switch (method_) {
    case 1: ema_.Commit(x); break;
    case 2: regression_.Commit(x); break;
    case 3: triangular_.Commit(x); break;
    default: mean_.Commit(x); break;
  }
}

void AverageStage::Run(const double* x, size_t n, double* out) {
  switch (method_) {
    case 1: ema_.Run(x, n, out); break;
    case 2: {
      // The line carried one bar ahead.
      std::vector<double> slope(n, std::numeric_limits<double>::quiet_NaN());
      regression_.Run(x, n, out, slope.data());
      for (size_t i = 0; i < n; ++i) out[i] += slope[i];
      break;
    }
    case 3: triangular_.Run(x, n, out); break;
    default: mean_.Run(x, n, out); break;
  }
}

}  // namespace chartstudies

}  // namespace nbui::chart
