#pragma once
// The run of bars a chart shows, and the conversions between times (100-ns ticks), bar
// positions (bar i of the run spans i to i + 1, from its period's start) and pixel columns.
// Positions count whole seconds into a bar; a time in a gap between bars takes the start of
// the next bar; times before the first bar and after the last go on by whole periods.
#include <cstdint>
#include <memory>

#include "Business/charts/ChartBars.h"

namespace nbui::chart {

class ChartBarWindow {
 public:
  std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> data;
  // Stands for every bar at or past the end of the data.
  nbcharts::HistChartMessages::ChartPoint placeholder;
  int64_t first = 0, end = 0;  // the run: bars first to end - 1
  // The current time, for a last bar without a time and a run without bars.
  int64_t now = 0;

  int32_t Count() const { return static_cast<int32_t>(end - first); }
  // The bar period's code; 0: the data's own.
  int32_t period = 0;
  int32_t PeriodCode() const { return period != 0 ? period : data ? data->periodCode : 1; }
  // The start of the period of bar i of the run.
  int64_t Start(int32_t i) const;

  // Positions of the times; every output is written (-1 for all when the run is empty).
  void TimesToPositions(const int64_t* times, const int64_t* timesEnd, double* out) const;
  // The time at a position: the start of its bar (beyond the run, whole periods on from the
  // first or last bar) and its fraction of the period as whole seconds.
  int64_t TimeOfPosition(double pos) const;
  // Positions and times of pixel columns over a run drawn from `left` across `width` pixels.
  void PixelsToPositionsAndTimes(int32_t left, int32_t width, const int32_t* xs, const int32_t* xsEnd, int64_t* times,
                                 double* positions) const;

 private:
  const nbcharts::HistChartMessages::ChartPoint& Bar(int32_t i) const;
};

// The length of a bar period in seconds: 1 = 60 ... 11 = 31536000; any other code 1.
int64_t BarPeriodSeconds(int32_t code);

}  // namespace nbui::chart
