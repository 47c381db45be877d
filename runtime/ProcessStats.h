#pragma once
// The health record's own categories: this process's memory, page faults, descriptors and
// processor time (read from /proc once per collection), the drawing objects, the time of the
// sample and the hourly print timer; and the report of the busiest processes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/ProcessInfo.h"
#include "runtime/CollectibleStat.h"

namespace nbrt {

// One reading of this process for every process statistic of a collection; rates describe
// the time between the last two readings and are 0 after the first.
struct StatCounters {
  explicit StatCounters(std::function<int64_t()> now);
  void Update();

  bool HasRate() const { return readings > 1 && currentAt > previousAt; }
  // Count of events per second between the last two readings.
  double PerSecond(uint64_t before, uint64_t after) const;
  // CPU ticks between the last two readings as a percentage of all processors.
  double MachinePercent(int64_t before, int64_t after) const;

  std::function<int64_t()> now;
  int processors = 1;  // online, never 0
  int readings = 0;
  plat::ProcessStats previous, current;
  int64_t previousAt = 0, currentAt = 0;
  int openFiles = 0;
};

// x cut to one decimal and rounded to a whole number, halves away from zero.
int64_t RoundStatPercent(double x);
// Report and print thresholds of the processor statistics for n hardware threads.
std::pair<uint64_t, uint64_t> ProcessorThresholds(int n);
// "hh:mm:ss.mmm AM yyyy/m/d " in local time; the offset form is for a fixed zone.
std::string FormatStatTime(int64_t utcTicks);
std::string FormatStatTime(int64_t utcTicks, int64_t localOffsetTicks);

// A process statistic: the number its reader takes from the shared reading.
class Stat_Process : public CollectibleStatCategory {
 public:
  using Reader = std::function<int64_t(const StatCounters&)>;
  Stat_Process(std::string name, std::string suffix, std::shared_ptr<StatCounters> counters, Reader reader,
               uint64_t report, uint64_t print)
      : name_(std::move(name)), suffix_(std::move(suffix)), counters_(std::move(counters)), reader_(std::move(reader)),
        report_(report), print_(print) {}
  std::string Name() const override { return name_; }
  uint64_t ReportThreshold() const override { return report_; }
  uint64_t PrintThreshold() const override { return print_; }
  std::shared_ptr<CollectibleStatValue> Collect() override;

 private:
  std::string name_, suffix_;
  std::shared_ptr<StatCounters> counters_;
  Reader reader_;
  uint64_t report_, print_;
};

std::shared_ptr<CollectibleStatCategory> MakeStatMemUse(std::shared_ptr<StatCounters> counters);
std::shared_ptr<CollectibleStatCategory> MakeStatPageFaultRate(std::shared_ptr<StatCounters> counters);
std::shared_ptr<CollectibleStatCategory> MakeStatHandleCount(std::shared_ptr<StatCounters> counters);
std::shared_ptr<CollectibleStatCategory> MakeStatProcessorUsage(std::shared_ptr<StatCounters> counters);
std::shared_ptr<CollectibleStatCategory> MakeStatUserUsage(std::shared_ptr<StatCounters> counters);

class Stat_GDICount : public CollectibleStatCategory {
 public:
  explicit Stat_GDICount(std::function<int64_t()> count) : count_(std::move(count)) {}
  std::string Name() const override { return "GDICount"; }
  uint64_t ReportThreshold() const override { return 5000; }
  uint64_t PrintThreshold() const override { return 7000; }
  std::shared_ptr<CollectibleStatValue> Collect() override {
    return std::make_shared<CollectibleStatNumber>(count_ ? count_() : 0, " GDI Objects");
  }

 private:
  std::function<int64_t()> count_;
};

class Stat_Time : public CollectibleStatCategory {
 public:
  explicit Stat_Time(std::function<int64_t()> now) : now_(std::move(now)) {}
  std::string Name() const override { return "Time"; }
  std::shared_ptr<CollectibleStatValue> Collect() override;

 private:
  std::function<int64_t()> now_;
};

// Asks for a full report once an hour after the last one.
class PerfPrintTimer : public CollectibleStatCategory {
 public:
  static constexpr int64_t kPeriod = 3600 * plat::kTicksPerSecond;  // one hour
  PerfPrintTimer(std::function<int64_t()> now) : now_(std::move(now)), lastFull_(now_()) {}
  std::string Name() const override { return "PerfPrintTimer"; }
  uint64_t PrintThreshold() const override { return kPeriod; }
  std::shared_ptr<CollectibleStatValue> Collect() override;
  void SetLastFull(int64_t at) { lastFull_.store(at); }

 private:
  std::function<int64_t()> now_;
  std::atomic<int64_t> lastFull_;
};

// The busiest processes over a second: reads every process now, posts the second reading one
// second later and logs "ProcessorUsageTop10" with the top ten.
void LogTopProcesses(const PerformanceStatistics::Poster& post, const PerformanceStatistics::Logger& log);
// The report's entries from the two readings (exposed for tests): pid to (name, CPU ticks).
struct ProcessCpuReading {
  int pid = 0;
  std::string name;
  int64_t cpuTicks = 0;
};
void LogTopProcessesFrom(const std::vector<ProcessCpuReading>& first, const std::vector<ProcessCpuReading>& second,
                         int64_t elapsedTicks, int processors, const PerformanceStatistics::Logger& log);

}  // namespace nbrt
