/*
 * Samples a list of statistic categories, keeps the newest samples and logs the values that cross
 * a threshold. The public class holds little state of its own: most of its calls become closures
 * posted to one strand, where the impl changes its list and collects. Those closures hold the impl
 * weakly, so calls still queued when it goes do nothing. Each collection asks the categories for
 * values, stores the sample, then logs either a full report, the exceeded values or nothing.
 */
#include "runtime/CollectibleStat.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "runtime/MTSchedulable.h"
#include "runtime/ProcessStats.h"

namespace nbrt {

// The list, the history and the collections: touched on the statistics strand only.
class PerformanceStatisticsImpl : public std::enable_shared_from_this<PerformanceStatisticsImpl> {
 public:
  // Moves the caller's options away, so whoever constructs this must read what it needs from them
  // beforehand. Both minimums of 1 matter to Collect: a depth of 0 would pop an empty deque, and a
  // stride of 0 would never end the report loop.
  explicit PerformanceStatisticsImpl(PerformanceStatistics::Options& options) : options_(std::move(options)) {
    if (!options_.utcNow) options_.utcNow = [] { return plat::UtcNowTicks(); };
    options_.historyDepth = std::max<uint64_t>(1, options_.historyDepth);
    options_.printStride = std::max<uint64_t>(1, options_.printStride);
    if (!options_.post && options_.strand)
      options_.post = [strand = options_.strand](std::function<void()> fn, int64_t delay) {
        strand->Post(std::move(fn), delay);
      };
    counters_ = std::make_shared<StatCounters>(options_.utcNow);
    printTimer_ = std::make_shared<PerfPrintTimer>(options_.utcNow);
  }

  // A call that runs on the strand while the impl lives.
  void Post(std::function<void(PerformanceStatisticsImpl&)> fn, int64_t delay = 0) {
    // With neither a poster nor a strand, posted calls are dropped, additions to the category list
    // included.
    if (!options_.post) return;
    options_.post(
        [weak = weak_from_this(), fn = std::move(fn)] {
          if (auto self = weak.lock()) fn(*self);
        },
        delay);
  }

  // A poster whose calls are dropped once the impl has gone (the logger reaches the application).
  PerformanceStatistics::Poster Guarded() {
    return [weak = weak_from_this()](std::function<void()> fn, int64_t delay) {
      if (auto self = weak.lock())
        self->Post([fn = std::move(fn)](PerformanceStatisticsImpl&) { fn(); }, delay);
    };
  }

  // Separate from the constructor because weak_from_this yields an empty pointer until make_shared
  // has finished.
  void StartRecurring() {
    if (!options_.strand) return;
    recurring_ = std::make_unique<MTRecurring>(
        [weak = weak_from_this()] {
          if (auto self = weak.lock()) self->Collect();
        },
        options_.period, options_.strand);
  }

  void SetPeriod(int64_t period) {
    if (recurring_ && recurring_->Impl()) recurring_->Impl()->SetPeriod(period);
  }

  void Collect() {
    // Refreshed once, before any category is asked, as the process categories are built over these
    // same counters.
    if (options_.processCategories) counters_->Update();
    StatSample full, exceeded;
    bool printAll = false, anyExceeded = false;
    for (const auto& category : categories_) {
      std::shared_ptr<const CollectibleStatValue> value = category->Collect();
      // A category without a value is left out of this sample only; it is asked again next time.
      if (!value) continue;
      // Unsigned: a value of -1 becomes the largest number and so exceeds any threshold except
      // kStatNever.
      const uint64_t number = value->Number();
      const StatSampleEntry entry{value, category->ReportThreshold(), category->PrintThreshold()};
      const std::string name = category->Name();
      full.emplace(name, entry);
      if (number > entry.printThreshold) printAll = true;
      if (number > entry.reportThreshold) {
        exceeded.emplace(name, entry);
        anyExceeded = true;
      }
    }
    while (history_.size() >= options_.historyDepth) history_.pop_front();
    // The loop above leaves at most historyDepth - 1 samples, so this push never exceeds the
    // depth. The newest is at the back, where the report starts.
    history_.push_back(std::move(full));
    if (printAll) {
      LogTopProcesses(Guarded(), options_.log);
      printTimer_->SetLastFull(options_.utcNow());
      std::string text;
      // Walks back from the newest sample. With 25 samples and a stride of 10, k is 0, 10 and 20;
      // with a stride of 25 only the newest is written.
      for (size_t k = 0; k < history_.size(); k += options_.printStride)
        text += FormatStatSample(history_[history_.size() - 1 - k]) + "\n";
      Log("Health:", text);
    } else if (anyExceeded) {
      Log("Health:", FormatStatSample(exceeded));
    }
    // Cleared last, so a CollectNow made during a collection posts nothing more.
    pending_.store(false);
  }

  void Log(const std::string& category, const std::string& text) const {
    if (options_.log) options_.log(category, text);
  }

  PerformanceStatistics::Options options_;
  std::vector<std::shared_ptr<CollectibleStatCategory>> categories_;
  std::deque<StatSample> history_;
  // Atomic because CollectNow sets it on the caller's thread while the strand clears it.
  std::atomic<bool> pending_{false};
  std::shared_ptr<StatCounters> counters_;
  std::shared_ptr<PerfPrintTimer> printTimer_;
  std::unique_ptr<MTRecurring> recurring_;
};

// A number of 600 with a report threshold of 500 and no print threshold gives a space, then "*",
// before the tab.
std::string FormatStatSample(const StatSample& sample) {
  std::string out;
  for (const auto& [name, entry] : sample) {
    const uint64_t n = entry.value->Number();
    out += "\n";
    out += n > entry.printThreshold ? "!" : " ";
    out += n > entry.reportThreshold ? "*" : " ";
    out += "\t" + name + ": " + entry.value->Text();
  }
  return out;
}

PerformanceStatistics::PerformanceStatistics(Options options)
    : heartBeats_(options.heartBeats), beacon_(options.beacon) {
  // Copied out first, since building the impl empties the options; later steps read them from the
  // impl.
  const uint32_t heartBeat = options.heartBeatThreshold, beacon = options.beaconThreshold;
  impl_ = std::make_shared<PerformanceStatisticsImpl>(options);
  const Options& o = impl_->options_;
  AddCategory(std::make_shared<Stat_Time>(o.utcNow));
  ResetHeartBeats(heartBeat);
  ResetBeacon(beacon);
  if (o.processCategories) {
    for (auto& make : {MakeStatMemUse, MakeStatPageFaultRate, MakeStatHandleCount, MakeStatProcessorUsage,
                       MakeStatUserUsage})
      AddCategory(make(impl_->counters_));
  }
  AddCategory(impl_->printTimer_);
  if (o.processCategories) AddCategory(std::make_shared<Stat_GDICount>(o.drawingObjects));
  impl_->StartRecurring();
}

PerformanceStatistics::~PerformanceStatistics() = default;

std::shared_ptr<PerformanceStatistics>& PerformanceStatistics::Instance() {
  static std::shared_ptr<PerformanceStatistics> instance;
  return instance;
}

void PerformanceStatistics::AddCategory(std::shared_ptr<CollectibleStatCategory> category) {
  if (!category) return;
  impl_->Post([category](PerformanceStatisticsImpl& impl) { impl.categories_.push_back(category); });
}

void PerformanceStatistics::RemoveCategory(std::shared_ptr<CollectibleStatCategory> category) {
  if (!category) return;
  impl_->Post([category](PerformanceStatisticsImpl& impl) {
    auto& list = impl.categories_;
    if (auto it = std::find(list.begin(), list.end(), category); it != list.end()) list.erase(it);
  });
}

void PerformanceStatistics::CollectNow() {
  if (impl_->pending_.exchange(true)) return;
  impl_->Post([](PerformanceStatisticsImpl& impl) { impl.Collect(); });
}

bool PerformanceStatistics::CollectionPending() const { return impl_->pending_.load(); }

void PerformanceStatistics::ForceReport() {
  // One posted call does both, so no other collection runs between the reset and this one.
  impl_->Post([](PerformanceStatisticsImpl& impl) {
    impl.printTimer_->SetLastFull(0);
    impl.Collect();
  });
}

void PerformanceStatistics::SetPeriod(int64_t period) { impl_->SetPeriod(period); }

// Without a maker the old statistics stay. The slot changes on the caller's thread without a lock,
// so resets of one slot must not overlap; only the list changes are posted, removals first.
void PerformanceStatistics::Reset(std::vector<std::shared_ptr<CollectibleStatCategory>>& slot, const StatMaker& maker,
                                  uint32_t threshold) {
  if (!maker) return;
  for (auto& old : slot) RemoveCategory(old);
  slot = maker(threshold);
  for (auto& made : slot) AddCategory(made);
}

void PerformanceStatistics::ResetHeartBeats(uint32_t threshold) { Reset(heartBeatSlot_, heartBeats_, threshold); }

void PerformanceStatistics::ResetBeacon(uint32_t threshold) { Reset(beaconSlot_, beacon_, threshold); }

// Refers to the live deque, which the next collection changes.
const std::deque<StatSample>& PerformanceStatistics::History() const { return impl_->history_; }

}  // namespace nbrt
