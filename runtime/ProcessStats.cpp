/*
 * Turns readings of the operating system's process counters into health-record values.
 * StatCounters::Update() takes one reading and keeps the one before it; the categories made by the
 * MakeStat functions then read that shared state, so Update() has to run before they are
 * collected, and two updates must pass before a rate is more than 0. Percentages are shares of the
 * whole machine, not of one processor. The report of the busiest processes is separate: it
 * compares two readings of every process and touches no StatCounters.
 */
#include "runtime/ProcessStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"

namespace nbrt {

StatCounters::StatCounters(std::function<int64_t()> clock) : now(std::move(clock)) {
  processors = std::max(1, plat::ProcessInfo::ProcessorCount());
}

void StatCounters::Update() {
  // Moved before the read, so a failed read leaves both readings equal and the rates of this
  // interval come out as 0.
  previous = current;
  previousAt = currentAt;
  if (std::optional<plat::ProcessStats> self = plat::ProcessInfo::Self()) current = *self;
  currentAt = now();
  openFiles = std::max(0, plat::ProcessInfo::OpenFileCount());
  ++readings;
}

double StatCounters::PerSecond(uint64_t before, uint64_t after) const {
  // The counts are unsigned: without the second test a counter that went down would wrap to a huge
  // rate. HasRate() also keeps the divisor above 0.
  if (!HasRate() || after < before) return 0;
  // The clock counts 100-ns ticks, 1e7 a second: 300 events over 20,000,000 ticks give 150 a
  // second.
  return static_cast<double>(after - before) * 1e7 / static_cast<double>(currentAt - previousAt);
}

double StatCounters::MachinePercent(int64_t before, int64_t after) const {
  if (!HasRate() || after < before) return 0;
  // CPU time and clock share a unit, so it cancels out: 5,000,000 CPU ticks over 10,000,000
  // elapsed on 4 processors is 50% of one and 12.5% of the machine.
  return static_cast<double>(after - before) * 100.0 / static_cast<double>(currentAt - previousAt) / processors;
}

int64_t RoundStatPercent(double x) {
  // Casting NaN or an infinity to an integer is undefined, so both become 0.
  if (!std::isfinite(x)) return 0;
  // Works in tenths, with integer division dropping the rest: 12.5 gives (5 + 125) / 10 = 13 and
  // 12.46 gives (5 + 124) / 10 = 12. Division truncates toward zero, so the negative side mirrors
  // this with -5 and ceil: -2.5 gives -3.
  if (x >= 0) return (5 + static_cast<int64_t>(std::floor(10 * x))) / 10;
  return (-5 + static_cast<int64_t>(std::ceil(10 * x))) / 10;
}

std::pair<uint64_t, uint64_t> ProcessorThresholds(int n) {
  // The thresholds fall as threads are added, because a busy thread is a smaller share of a larger
  // machine. One thread gives 50 and 80; eight give a scale of about 3.08, so 16 and 25. An n of
  // 0, which hardware_concurrency() may return, counts as 1.
  const double scale = std::log(static_cast<double>(std::max(1, n))) + 1;
  return {static_cast<uint64_t>(50 / scale), static_cast<uint64_t>(80 / scale)};
}

std::string FormatStatTime(int64_t utcTicks, int64_t localOffsetTicks) {
  const DateTimeParts p = DateTimeParts::FromLocalTicks(utcTicks + localOffsetTicks);
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour = p.time.hours % 12 == 0 ? 12 : p.time.hours % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d %s %d/%d/%d ", hour, p.time.minutes, p.time.seconds,
                static_cast<int>(p.time.ticks / plat::kTicksPerMs), p.time.hours >= 12 ? "PM" : "AM", p.year, p.month,
                p.day);
  return text;
}

std::string FormatStatTime(int64_t utcTicks) {
  const std::time_t seconds = static_cast<std::time_t>(utcTicks / plat::kTicksPerSecond);
  std::tm local{};
  // Asks for the offset in force at that moment, not now, so a time on the other side of a
  // daylight-saving change is still shown correctly.
  localtime_r(&seconds, &local);
  return FormatStatTime(utcTicks, int64_t{local.tm_gmtoff} * plat::kTicksPerSecond);
}

std::shared_ptr<CollectibleStatValue> Stat_Process::Collect() {
  return std::make_shared<CollectibleStatNumber>(reader_(*counters_), suffix_);
}

// Thresholds are 1 GiB and 1.5 GiB of resident memory.
std::shared_ptr<CollectibleStatCategory> MakeStatMemUse(std::shared_ptr<StatCounters> counters) {
  return std::make_shared<Stat_Process>(
      "MemUse", "b", std::move(counters),
      [](const StatCounters& c) { return static_cast<int64_t>(c.current.residentBytes); }, 0x40000000, 0x60000000);
}

std::shared_ptr<CollectibleStatCategory> MakeStatPageFaultRate(std::shared_ptr<StatCounters> counters) {
  return std::make_shared<Stat_Process>(
      "PageFaultRate", " Page Faults/sec", std::move(counters),
      [](const StatCounters& c) {
        // The cast drops the fraction, so fewer than one fault a second reads as 0.
        return static_cast<int64_t>(c.PerSecond(c.previous.PageFaults(), c.current.PageFaults()));
      },
      1000000, 5000000);
}

// A level, not a rate, so it has a figure from the first reading on.
std::shared_ptr<CollectibleStatCategory> MakeStatHandleCount(std::shared_ptr<StatCounters> counters) {
  return std::make_shared<Stat_Process>(
      "Handles", " Handles", std::move(counters), [](const StatCounters& c) { return int64_t{c.openFiles}; }, 1500,
      3000);
}

std::shared_ptr<CollectibleStatCategory> MakeStatProcessorUsage(std::shared_ptr<StatCounters> counters) {
  // Fixed when the category is made; the percentage itself divides by the processor count held in
  // the counters.
  const auto [report, print] = ProcessorThresholds(static_cast<int>(std::thread::hardware_concurrency()));
  return std::make_shared<Stat_Process>(
      "ProcessorUsage", "% Processor Time", std::move(counters),
      [](const StatCounters& c) {
        return RoundStatPercent(c.MachinePercent(c.previous.userTicks + c.previous.kernelTicks,
                                                 c.current.userTicks + c.current.kernelTicks));
      },
      report, print);
}

std::shared_ptr<CollectibleStatCategory> MakeStatUserUsage(std::shared_ptr<StatCounters> counters) {
  const auto [report, print] = ProcessorThresholds(static_cast<int>(std::thread::hardware_concurrency()));
  return std::make_shared<Stat_Process>(
      "UserModeUsage", "% User Time", std::move(counters),
      [](const StatCounters& c) { return RoundStatPercent(c.MachinePercent(c.previous.userTicks, c.current.userTicks)); },
      report, print);
}

namespace {

// 100-ns ticks between 1601, where Windows file times begin, and 1970.
constexpr int64_t kFileTimeFrom1970 = 116444736000000000;

// The text is local time, while the number is the same instant in UTC as a file time.
class TimeStatValue : public CollectibleStatValue {
 public:
  explicit TimeStatValue(int64_t at) : at_(at) {}
  std::string Text() const override { return FormatStatTime(at_); }
  uint64_t Number() const override { return static_cast<uint64_t>(at_ + kFileTimeFrom1970); }

 private:
  int64_t at_;
};

class PrintTimerValue : public CollectibleStatValue {
 public:
  explicit PrintTimerValue(int64_t elapsed) : elapsed_(elapsed) {}
  std::string Text() const override { return elapsed_ > PerfPrintTimer::kPeriod ? "Force Print" : "Reset Timer"; }
  uint64_t Number() const override { return static_cast<uint64_t>(elapsed_); }

 private:
  int64_t elapsed_;
};

// A process that ends between the listing and its own read yields nothing and is skipped.
std::vector<ProcessCpuReading> ReadAllProcesses() {
  std::vector<ProcessCpuReading> out;
  for (int pid : plat::ProcessInfo::ProcessIds())
    if (std::optional<plat::ProcessStats> s = plat::ProcessInfo::Read(pid))
      out.push_back({pid, s->name, s->userTicks + s->kernelTicks});
  return out;
}

}  // namespace

std::shared_ptr<CollectibleStatValue> Stat_Time::Collect() { return std::make_shared<TimeStatValue>(now_()); }

std::shared_ptr<CollectibleStatValue> PerfPrintTimer::Collect() {
  // Collecting does not restart the period: the elapsed time keeps growing until SetLastFull() is
  // called.
  return std::make_shared<PrintTimerValue>(now_() - lastFull_.load());
}

void LogTopProcessesFrom(const std::vector<ProcessCpuReading>& first, const std::vector<ProcessCpuReading>& second,
                         int64_t elapsedTicks, int processors, const PerformanceStatistics::Logger& log) {
  processors = std::max(1, processors);
  std::vector<std::pair<std::string, double>> busy;
  // A process that started or ended between the readings has no figure: it is left out.
  for (const ProcessCpuReading& now : second) {
    auto before = std::find_if(first.begin(), first.end(), [&](const ProcessCpuReading& r) { return r.pid == now.pid; });
    // A CPU count lower than before cannot be the same process going on, as when a pid is reused,
    // so it is left out too.
    if (before == first.end() || elapsedTicks <= 0 || now.cpuTicks < before->cpuTicks) continue;
    // Still a percentage of one processor; the division by processors comes when the line is
    // logged, so 100 here shows as 25 on 4 processors.
    busy.emplace_back(now.name, static_cast<double>(now.cpuTicks - before->cpuTicks) * 100.0 / elapsedTicks);
  }
  std::stable_sort(busy.begin(), busy.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (!log) return;
  log("ProcessorUsageTop10", std::to_string(processors) + " cpus");
  for (size_t i = 0; i < busy.size() && i < 10; ++i)
    log(std::to_string(i + 1), busy[i].first + "\t" + std::to_string(RoundStatPercent(busy[i].second / processors)));
}

void LogTopProcesses(const PerformanceStatistics::Poster& post, const PerformanceStatistics::Logger& log) {
  if (!post) return;
  // Shared, so that copying the posted function does not copy the whole list.
  auto first = std::make_shared<std::vector<ProcessCpuReading>>(ReadAllProcesses());
  if (first->empty()) return;
  const int processors = std::max(1, plat::ProcessInfo::ProcessorCount());
  const int64_t started = plat::UtcNowTicks();
  post(
      [first, processors, started, log] {
        // The elapsed time is measured, since the posted function may run later than the second
        // asked for.
        LogTopProcessesFrom(*first, ReadAllProcesses(), plat::UtcNowTicks() - started, processors, log);
      },
      plat::kTicksPerSecond);
}

}  // namespace nbrt
