// The health record: collections, the exceeded and full reports, the history, the hourly
// report and the process statistics' figures.
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "runtime/CollectibleStat.h"
#include "runtime/ProcessStats.h"

using nbrt::CollectibleStatCategory;
using nbrt::CollectibleStatNumber;
using nbrt::CollectibleStatValue;
using nbrt::FormatStatTime;
using nbrt::LogTopProcessesFrom;
using nbrt::MakeStatHandleCount;
using nbrt::MakeStatMemUse;
using nbrt::MakeStatPageFaultRate;
using nbrt::MakeStatProcessorUsage;
using nbrt::MakeStatUserUsage;
using nbrt::PerfPrintTimer;
using nbrt::PerformanceStatistics;
using nbrt::ProcessCpuReading;
using nbrt::ProcessorThresholds;
using nbrt::RoundStatPercent;
using nbrt::StatCounters;
using nbrt::kStatNever;

namespace {

// Clock values and delays in these tests count ticks of 100 ns, so 10000 ticks make a millisecond.
constexpr int64_t kSecond = 10000000;

// A category whose next number the test sets; counts its collections.
class SetStat : public CollectibleStatCategory {
 public:
  SetStat(std::string name, uint64_t report, uint64_t print) : name_(std::move(name)), report_(report), print_(print) {}
  std::string Name() const override { return name_; }
  uint64_t ReportThreshold() const override { return report_; }
  uint64_t PrintThreshold() const override { return print_; }
  std::shared_ptr<CollectibleStatValue> Collect() override {
    ++collected;
    return std::make_shared<CollectibleStatNumber>(next, " units");
  }
  // Collect() reads this at the moment of the call, so a test sets it before collecting.
  int64_t next = 0;
  int collected = 0;

 private:
  std::string name_;
  uint64_t report_, print_;
};

// A call the collector handed to its post option. A delay of 0 marks one RunAtOnce may run; one
// with a delay stays queued until a test runs it itself.
struct Posted {
  std::function<void()> fn;
  int64_t delay;
};

// The collector with calls run by hand and a clock the test moves.
struct StatsFixture : ::testing::Test {
  StatsFixture() {
    PerformanceStatistics::Options o;
    o.post = [this](std::function<void()> fn, int64_t delay) { posted.push_back({std::move(fn), delay}); };
    o.log = [this](const std::string& category, const std::string& text) { logged.push_back(category + text); };
    o.utcNow = [this] { return now; };
    // Keeps the process's own figures out of the samples, since the tests compare whole report
    // texts and those figures change from run to run.
    o.processCategories = false;
    stats = std::make_unique<PerformanceStatistics>(std::move(o));
    // Starts the test with no undelayed call queued, so the counts RunAtOnce returns later cover
    // only what the test itself caused.
    RunAtOnce();
  }
  // Runs the calls posted without a delay, and those they post, in order.
  int RunAtOnce() {
    int ran = 0;
    for (size_t i = 0; i < posted.size();) {
      if (posted[i].delay != 0) {
        ++i;
        continue;
      }
      // The call is moved out and its entry erased before it runs, because running it may post
      // again and change the deque under any reference or index still held.
      auto fn = std::move(posted[i].fn);
      posted.erase(posted.begin() + static_cast<long>(i));
      fn();
      ++ran;
      // The scan restarts from the front after each call. With a delayed entry, A and B queued, it
      // skips the first, runs A, skips the first again, runs B and returns 2.
      i = 0;
    }
    return ran;
  }
  void Collect() {
    stats->CollectNow();
    RunAtOnce();
  }
  std::shared_ptr<SetStat> Add(const std::string& name, uint64_t report, uint64_t print) {
    auto s = std::make_shared<SetStat>(name, report, print);
    stats->AddCategory(s);
    // Whatever the addition posted has run before the category is returned, so the next Collect()
    // already includes it.
    RunAtOnce();
    return s;
  }
  size_t Delayed() const {
    // Counts only delays of exactly one second, the delay of the processor report that follows a
    // full report.
    size_t n = 0;
    for (const auto& p : posted) n += p.delay == kSecond;
    return n;
  }

  int64_t now = 1'780'000'000 * kSecond;
  std::deque<Posted> posted;
  std::vector<std::string> logged;
  // Declared last and so destroyed first: the collector's options write to the queue, the log and
  // the clock above, which must outlive it.
  std::unique_ptr<PerformanceStatistics> stats;
};

TEST_F(StatsFixture, QuietCollectionsWriteNothingAndExceededValuesAreListedAlone) {
  auto a = Add("Alpha", 10, 20);
  auto b = Add("Beta", 100, 200);
  a->next = 10;  // equal to the report threshold: not above
  b->next = 5;
  Collect();
  EXPECT_TRUE(logged.empty());
  // A quiet collection logs nothing but still leaves its sample in the history, with the time and
  // the print timer beside the added categories.
  ASSERT_EQ(stats->History().size(), 1u);
  EXPECT_EQ(stats->History().back().count("Alpha"), 1u);
  EXPECT_EQ(stats->History().back().count("Time"), 1u);
  EXPECT_EQ(stats->History().back().count("PerfPrintTimer"), 1u);

  // 11 is above the report threshold of 10 but not above the print threshold of 20, so the short
  // report is written instead of the full one.
  a->next = 11;
  Collect();
  ASSERT_EQ(logged.size(), 1u);
  // Only the exceeded value; the time and the print timer never are.
  EXPECT_EQ(logged[0], "Health:\n *\tAlpha: 11 units");
  EXPECT_EQ(Delayed(), 0u) << "no processor report without a full report";
}

TEST_F(StatsFixture, AValueAboveItsPrintThresholdWritesTheWholeSampleWithItsFlags) {
  auto a = Add("Alpha", 10, 20);
  auto b = Add("Beta", 100, 200);
  a->next = 21;
  b->next = 150;
  Collect();
  ASSERT_EQ(logged.size(), 1u);
  const std::string& text = logged[0];
  // The first column holds '!' for a value above its print threshold, the second '*' for one above
  // its report threshold. 21 passes both 10 and 20, while 150 passes 100 but not 200. Only the
  // start is compared, as the time's own text follows.
  EXPECT_EQ(text.rfind("Health:\n!*\tAlpha: 21 units\n *\tBeta: 150 units\n  \tPerfPrintTimer: Reset Timer\n  \tTime: ", 0), 0u)
      << text;
  EXPECT_EQ(text.back(), '\n');
  // The processor report follows a second later; after the collector has gone it is dropped.
  ASSERT_EQ(Delayed(), 1u);
  // Copied rather than moved, because the same call is made again once the collector is destroyed.
  std::function<void()> report = posted.front().fn;
  report();
  RunAtOnce();
  ASSERT_GE(logged.size(), 3u);  // the header and this test's own process at least
  // At most twelve entries: the full report, the header and ten processes.
  EXPECT_LE(logged.size(), 12u);
  EXPECT_EQ(logged[1].rfind("ProcessorUsageTop10", 0), 0u) << logged[1];
  const size_t written = logged.size();
  stats.reset();
  report();
  EXPECT_EQ(logged.size(), written);
}

TEST_F(StatsFixture, NamesCountsAndTheHistory) {
  // With a report threshold of 0 and no reachable print threshold, both values count as exceeded,
  // yet a full report never hides which of the two kept the name.
  auto first = Add("Same", 0, kStatNever);
  auto second = Add("Same", 0, kStatNever);
  first->next = 1;
  second->next = 2;
  Collect();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "Health:\n *\tSame: 1 units") << "the one added first keeps the name";

  // A category not in the list: nothing changes; one added twice is collected twice.
  stats->RemoveCategory(std::make_shared<SetStat>("Other", 0, 0));
  stats->AddCategory(first);
  RunAtOnce();
  Collect();
  // One collection came before, and the list now holds first, second, first, so this one adds two:
  // 1 + 2 = 3.
  EXPECT_EQ(first->collected, 3);
  stats->RemoveCategory(first);  // the first entry only
  RunAtOnce();
  Collect();
  EXPECT_EQ(first->collected, 4);

  // With the three collections above this makes 33 samples, of which the history keeps 25.
  for (int i = 0; i < 30; ++i) Collect();
  EXPECT_EQ(stats->History().size(), 25u);
}

TEST_F(StatsFixture, ImmediateRequestsCoalesceUntilTheCollectionRuns) {
  auto a = Add("Alpha", kStatNever, kStatNever);
  stats->CollectNow();
  stats->CollectNow();
  EXPECT_TRUE(stats->CollectionPending());
  EXPECT_EQ(RunAtOnce(), 1);
  EXPECT_FALSE(stats->CollectionPending());
  EXPECT_EQ(a->collected, 1);
  // The earlier run cleared the pending mark, so a new request has to post a call again instead of
  // being swallowed.
  stats->CollectNow();
  EXPECT_EQ(RunAtOnce(), 1);
}

TEST_F(StatsFixture, AFullReportComesHourlyAndOnRequest) {
  Add("Alpha", kStatNever, kStatNever);
  now += PerfPrintTimer::kPeriod;  // exactly an hour: not above
  Collect();
  EXPECT_TRUE(logged.empty());
  now += 1;
  Collect();
  ASSERT_EQ(logged.size(), 1u);
  // The leading newline ties the flags to the start of the line. The timer carries '!' without
  // '*', and it alone brings on the full report, as Alpha can never pass its thresholds.
  EXPECT_NE(logged[0].find("\n! \tPerfPrintTimer: Force Print"), std::string::npos) << logged[0];
  // The report resets the timer: the next collection is quiet again.
  Collect();
  EXPECT_EQ(logged.size(), 1u);
  // The clock has not moved since the timer was reset, so only the request itself can cause this
  // report.
  stats->ForceReport();
  RunAtOnce();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[1].find("PerfPrintTimer: Force Print"), std::string::npos);
}

TEST_F(StatsFixture, ReplacedHeartBeatStatisticsLeaveTheList) {
  PerformanceStatistics::Options o;
  o.post = [this](std::function<void()> fn, int64_t delay) { posted.push_back({std::move(fn), delay}); };
  o.log = [this](const std::string& category, const std::string& text) { logged.push_back(category + text); };
  o.utcNow = [this] { return now; };
  o.processCategories = false;
  std::vector<std::shared_ptr<SetStat>> made;
  o.heartBeats = [&](uint32_t ms) {
    // The limit is widened before the multiplication, so four times a large value cannot wrap at
    // 32 bits. For 500 the thresholds are 500 and 2000, and 700 lies between them.
    made.push_back(std::make_shared<SetStat>("HeartBeats Quote", ms, uint64_t{ms} * 4));
    made.back()->next = 700;
    return std::vector<std::shared_ptr<CollectibleStatCategory>>{made.back()};
  };
  stats = std::make_unique<PerformanceStatistics>(std::move(o));
  RunAtOnce();
  Collect();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "Health:\n *\tHeartBeats Quote: 700 units");
  stats->ResetHeartBeats(1000);
  RunAtOnce();
  Collect();
  EXPECT_EQ(logged.size(), 1u) << "the 500 ms one is gone, 700 is under 1000";
  // The count proves the removal: both statistics share a name, so a leftover could be collected
  // without showing in the report.
  EXPECT_EQ(made.front()->collected, 1);
}

TEST(ProcessStats, FiguresThresholdsAndTimeText) {
  struct Round {
    double x;
    int64_t shown;
  };
  // Halves round away from zero on both sides: 12.5 gives 13 and -12.5 gives -13.
  for (const Round& r : {Round{12.96, 13}, {12.44, 12}, {12.5, 13}, {0, 0}, {-12.5, -13}, {-12.44, -12}, {99.99, 100}})
    EXPECT_EQ(RoundStatPercent(r.x), r.shown) << r.x;

  struct Thresholds {
    int n;
    uint64_t report, print;
  };
  // The thresholds fall as processors are added, and a count of 0 is treated as one processor.
  for (const Thresholds& t : {Thresholds{1, 50, 80}, {2, 29, 47}, {4, 20, 33}, {8, 16, 25}, {16, 13, 21}, {0, 50, 80}}) {
    EXPECT_EQ(ProcessorThresholds(t.n), std::make_pair(t.report, t.print)) << t.n;
  }

  const int64_t midnight = 1'798'156'800 * kSecond;  // 2026-12-25 00:00:00 UTC
  EXPECT_EQ(FormatStatTime(midnight, 0), "12:00:00.000 AM 2026/12/25 ");
  EXPECT_EQ(FormatStatTime(midnight + 13 * 3600 * kSecond + 5 * kSecond + 42 * 10000, 0), "01:00:05.042 PM 2026/12/25 ");
  // The second argument is an offset in ticks added before formatting, so five hours back from
  // midnight also changes the date.
  EXPECT_EQ(FormatStatTime(midnight, -5 * 3600 * kSecond), "07:00:00.000 PM 2026/12/24 ");
}

TEST(ProcessStats, TheProcessFiguresComeFromOneReadingAndRatesStartAtZero) {
  int64_t now = 1'780'000'000 * kSecond;
  auto counters = std::make_shared<StatCounters>([&] { return now; });
  auto faults = MakeStatPageFaultRate(counters), cpu = MakeStatProcessorUsage(counters),
       user = MakeStatUserUsage(counters), memory = MakeStatMemUse(counters), handles = MakeStatHandleCount(counters);
  // A rate needs two readings to compare. After this single one the three rates report 0, while
  // memory and handles already have real figures.
  counters->Update();
  for (auto& rate : {faults, cpu, user}) EXPECT_EQ(rate->Collect()->Number(), 0u) << rate->Name();
  EXPECT_GT(memory->Collect()->Number(), 1u << 20);
  EXPECT_GE(handles->Collect()->Number(), 3u);
  EXPECT_EQ(memory->Collect()->Text().back(), 'b');

  // The memory threshold is strict.
  counters->current.residentBytes = 1073741824;
  EXPECT_FALSE(memory->Collect()->Number() > memory->ReportThreshold());
  counters->current.residentBytes += 1;
  EXPECT_TRUE(memory->Collect()->Number() > memory->ReportThreshold());

  // Half a second of CPU over one second on every processor: 50 %.
  counters->previous = counters->current;
  counters->previousAt = now;
  // Marks both readings as present, so the rates are worked out from the previous and current
  // values set by hand.
  counters->readings = 2;
  counters->currentAt = now + kSecond;
  // Scaled by the processor count because the figure is a share of all of them: with 4 processors,
  // 2 seconds of CPU time in one second is 50 %.
  counters->current.userTicks += kSecond / 2 * counters->processors;
  counters->current.minorFaults += 300;
  EXPECT_EQ(cpu->Collect()->Number(), 50u);
  EXPECT_EQ(user->Collect()->Text(), "50% User Time");
  EXPECT_EQ(faults->Collect()->Text(), "300 Page Faults/sec");
}

TEST(ProcessStats, TheTopProcessesReport) {
  std::vector<std::string> logged;
  auto log = [&](const std::string& category, const std::string& text) { logged.push_back(category + "|" + text); };
  std::vector<ProcessCpuReading> first, second;
  for (int pid = 1; pid <= 12; ++pid) {
    first.push_back({pid, "p" + std::to_string(pid), 0});
    // Percent of one processor: pid 12 the busiest; 3 and 4 alike keep their order.
    const int64_t used = pid == 4 ? 3 : pid;
    second.push_back({pid, "p" + std::to_string(pid), used * kSecond / 100});
  }
  second.push_back({99, "new", kSecond});  // started between the readings: no figure
  LogTopProcessesFrom(first, second, kSecond, 2, log);
  ASSERT_EQ(logged.size(), 11u);
  EXPECT_EQ(logged[0], "ProcessorUsageTop10|2 cpus");
  // Shares are of all processors together: 12 % of one is 6 % of two. For p3, 3 % becomes 1.5 and
  // rounds to 2.
  EXPECT_EQ(logged[1], "1|p12\t6");
  EXPECT_EQ(logged[9], "9|p3\t2");
  EXPECT_EQ(logged[10], "10|p4\t2");

  logged.clear();
  // Fewer than ten processes give just their own lines: the header and two entries.
  LogTopProcessesFrom({first[0], first[1]}, {second[0], second[1]}, kSecond, 2, log);
  EXPECT_EQ(logged.size(), 3u);
  logged.clear();
  LogTopProcessesFrom({}, {}, kSecond, 2, log);
  EXPECT_EQ(logged, (std::vector<std::string>{"ProcessorUsageTop10|2 cpus"}));
}

}  // namespace
