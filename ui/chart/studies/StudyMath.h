#pragma once
// The running computations the chart's studies are made of. Each stage takes a stream of
// inputs: the finished ones are committed one by one (constant time each), and the newest,
// still changing input is only looked at, so that a live trade recomputes the newest value
// from the committed state without changing it. Window sums are taken again exactly from
// the window every thousand inputs or so, which keeps rounding from building up over long series.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nbui::chart {

namespace chartstudies {

// A least-squares fit whose denominator is this small has no slope.
constexpr double kDegenerateFit = 1e-8;

// The last `capacity` inputs, oldest first.
class RingWindow {
 public:
  explicit RingWindow(size_t capacity = 0) { Reset(capacity); }
  void Reset(size_t capacity);
  void Clear();
  // Holds the n inputs from x on (n at most the capacity), oldest first.
  void Assign(const double* x, size_t n);
  size_t Size() const { return size_; }
  size_t Capacity() const { return data_.size(); }
  // 0 the oldest.
  double At(size_t i) const {
    const size_t k = head_ + i;
    return data_[k < data_.size() ? k : k - data_.size()];
  }
  // Appends; the oldest is dropped (and returned in `dropped`) when the window is full.
  bool Push(double x, double& dropped) {
    const size_t n = data_.size();
    if (n == 0) {
      dropped = x;
      return true;
    }
    if (size_ < n) {
      const size_t k = head_ + size_++;
      data_[k < n ? k : k - n] = x;
      return false;
    }
    dropped = data_[head_];
    data_[head_] = x;
    if (++head_ == n) head_ = 0;
    return true;
  }

 private:
  std::vector<double> data_;
  size_t head_ = 0, size_ = 0;
};

// The mean of the last p inputs (p >= 1); a value once p inputs are in.
class MeanStage {
 public:
  explicit MeanStage(uint32_t p = 0) { Reset(p); }
  void Reset(uint32_t p);
  bool Value(double x, double& out) const;
  void Commit(double x);
  // n inputs each valued then committed, in one pass: out[i] the value of x[i] (left alone
  // where there is none); the state and every value as n Value and Commit calls leave them.
  void Run(const double* x, size_t n, double* out);

 private:
  uint32_t p_ = 0;
  RingWindow window_;  // the last p - 1 committed
  double sum_ = 0;
  size_t sinceExact_ = 0;
};

// The exponential average with factor 2 / (p + 1), seeded with the first input; a value from
// the p-th input on (p = 1: the input itself).
class EmaStage {
 public:
  explicit EmaStage(uint32_t p = 0) { Reset(p); }
  void Reset(uint32_t p);
  // The average whether shown or not (false before the first input of p = 0).
  bool Average(double x, double& out) const;
  bool Value(double x, double& out) const;
  void Commit(double x);
  double Alpha() const { return alpha_; }
  // Commits x and gives the average it makes (p > 0).
  double Next(double x) {
    average_ = count_ == 0 ? x : average_ * (1 - alpha_) + alpha_ * x;
    ++count_;
    return average_;
  }
  // Whether the input after `count` committed ones has a value.
  bool ShowsAfter(uint64_t count) const { return count + 1 >= p_; }
  uint64_t Count() const { return count_; }
  uint32_t Period() const { return p_; }
  double Last() const { return average_; }
  // The state a run of Next calls kept in locals.
  void Resume(double average, uint64_t count) {
    average_ = average;
    count_ = count;
  }
  // As MeanStage::Run.
  void Run(const double* x, size_t n, double* out);

 private:
  uint32_t p_ = 0;
  double alpha_ = 0;
  double average_ = 0;
  uint64_t count_ = 0;
};

// The least-squares line over the last n inputs at x = 0 .. n - 1: its value at the newest
// input and its slope. n = 1: the input, slope 0.
class RegressionStage {
 public:
  explicit RegressionStage(uint32_t n = 0) { Reset(n); }
  void Reset(uint32_t n);
  bool Value(double x, double& value, double& slope) const;
  void Commit(double x);
  // As MeanStage::Run, with the values and the slopes.
  void Run(const double* x, size_t count, double* value, double* slope);

 private:
  void Exact();
  uint32_t n_ = 0;
  double sx_ = 0, d_ = 0;
  RingWindow window_;  // the last n - 1 committed, at x = 0 .. size - 1
  double s_ = 0, t_ = 0;  // sum of y, sum of x * y
  size_t sinceExact_ = 0;
};

// The triangular average: the mean of n successive n-input means (a window of 2n - 1
// weighted 1, 2, .., n, .., 2, 1), n = floor((p + 1) / 2 + 0.5001); p = 1 the input itself.
class TriangularStage {
 public:
  explicit TriangularStage(uint32_t p = 0) { Reset(p); }
  void Reset(uint32_t p);
  bool Value(double x, double& out) const;
  void Commit(double x);
  // As MeanStage::Run.
  void Run(const double* x, size_t n, double* out);
  static uint32_t HalfLength(uint32_t p);

 private:
  uint32_t p_ = 0;
  MeanStage inner_, outer_;
};

// The mean and the population deviation of the last p inputs, from sums taken about a
// reference near the window's values (so that a narrow band over large prices keeps its digits).
class BandStage {
 public:
  explicit BandStage(uint32_t p = 0) { Reset(p); }
  void Reset(uint32_t p);
  bool Value(double x, double& mean, double& deviation) const;
  void Commit(double x);
  // As MeanStage::Run, with the means and the deviations.
  void Run(const double* x, size_t n, double* mean, double* deviation);

 private:
  void Exact();
  uint32_t p_ = 0;
  RingWindow window_;
  double reference_ = 0, sum_ = 0, squares_ = 0;
  size_t sinceExact_ = 0;
};

// The highest high and lowest low of the last p bars, over monotonic queues of the committed
// bars (each bar enters and leaves each queue once).
class ExtremeStage {
 public:
  explicit ExtremeStage(uint32_t p = 0) { Reset(p); }
  void Reset(uint32_t p);
  bool Value(double high, double low, double& highest, double& lowest) const;
  void Commit(double high, double low);
  // n bars each valued then committed, from a stage just reset: highest[i] and lowest[i]
  // where bar i has a value (from bar p - 1 on); returns that first bar (n when none).
  size_t Run(const double* high, const double* low, size_t n, double* highest, double* lowest);

 private:
  struct Entry {
    uint64_t index;
    double value;
  };
  void Expire();
  uint32_t p_ = 0;
  uint64_t next_ = 0;  // index of the next bar
  // Kept as vectors with a moving front (compacted when half is dead).
  std::vector<Entry> highs_, lows_;
  size_t highFront_ = 0, lowFront_ = 0;
};

// Wilder's averages of gains and losses over p closes; a value once p changes are in (from
// the (p + 1)-th close): 50 when both are about 0 or equal, 100 when losses are about 0.
class WilderStage {
 public:
  explicit WilderStage(uint32_t p = 0) { Reset(p); }
  void Reset(uint32_t p);
  bool Value(double close, double& out) const;
  void Commit(double close);
  // As MeanStage::Run.
  void Run(const double* close, size_t n, double* out);
  static double FromAverages(double gain, double loss);

 private:
  bool Averages(double close, double& gain, double& loss) const;
  uint32_t p_ = 0;
  bool havePrevious_ = false;
  double previous_ = 0;
  uint64_t changes_ = 0;  // committed changes
  double gain_ = 0, loss_ = 0;  // sums during the first p, then the averages
};

// One of the four averages a stochastics study smooths with: 0 simple, 1 exponential,
// 2 time-series (regression line carried one bar ahead), 3 triangular; others simple.
class AverageStage {
 public:
  AverageStage() = default;
  AverageStage(int32_t method, uint32_t p) { Reset(method, p); }
  void Reset(int32_t method, uint32_t p);
  bool Value(double x, double& out) const;
  void Commit(double x);
  // As MeanStage::Run.
  void Run(const double* x, size_t n, double* out);

 private:
  int32_t method_ = 0;
  MeanStage mean_;
  EmaStage ema_;
  RegressionStage regression_;
  TriangularStage triangular_;
};

}  // namespace chartstudies

}  // namespace nbui::chart
