#pragma once
// The process health record: statistic categories (a name, two thresholds and a collect call),
// sampled every period on the statistics strand; the newest samples are kept, and "Health:"
// entries go to the debug log when a value crosses a threshold (the exceeded values, or the
// whole sample and a report of the busiest processes).
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "runtime/Strand.h"

namespace nbrt {

// A threshold no number is above.
inline constexpr uint64_t kStatNever = ~uint64_t{0};

// One sampled value; never changed once made.
class CollectibleStatValue {
 public:
  virtual ~CollectibleStatValue() = default;
  virtual std::string Text() const = 0;
  // Compared with the thresholds, unsigned and strict.
  virtual uint64_t Number() const = 0;
};

class CollectibleStatCategory {
 public:
  virtual ~CollectibleStatCategory() = default;
  // The key of the category's entry in a sample.
  virtual std::string Name() const = 0;
  // A number above it is reported ("*").
  virtual uint64_t ReportThreshold() const { return kStatNever; }
  // A number above it makes a full report ("!").
  virtual uint64_t PrintThreshold() const { return kStatNever; }
  virtual std::shared_ptr<CollectibleStatValue> Collect() = 0;
};

// A value that is one number (sign-widened), written in decimal with a suffix.
class CollectibleStatNumber : public CollectibleStatValue {
 public:
  explicit CollectibleStatNumber(int64_t n, std::string suffix = {}) : n_(n), suffix_(std::move(suffix)) {}
  std::string Text() const override { return std::to_string(n_) + suffix_; }
  uint64_t Number() const override { return static_cast<uint64_t>(n_); }
  int64_t Value() const { return n_; }

 private:
  int64_t n_;
  std::string suffix_;
};

// A sample: category name to value, names byte-wise ascending. The thresholds are kept with
// the value, so that a sample can be written after its category has gone.
struct StatSampleEntry {
  std::shared_ptr<const CollectibleStatValue> value;
  uint64_t reportThreshold = kStatNever;
  uint64_t printThreshold = kStatNever;
};
using StatSample = std::map<std::string, StatSampleEntry>;

class PerformanceStatisticsImpl;
class PerfPrintTimer;
struct StatCounters;

class PerformanceStatistics {
 public:
  // Runs a call on the statistics strand after delay 100-ns ticks (0: at once).
  using Poster = std::function<void(std::function<void()> fn, int64_t delay)>;
  // A debug-log entry: category, text.
  using Logger = std::function<void(const std::string& category, const std::string& text)>;
  // Makes the heartbeat or beacon statistics for a report threshold in milliseconds.
  using StatMaker = std::function<std::vector<std::shared_ptr<CollectibleStatCategory>>(uint32_t threshold)>;

  struct Options {
    StrandPtr strand;  // the statistics strand, with the recurring collection
    Poster post;       // instead of a strand: tests run the posted calls by hand, nothing recurs
    Logger log;
    std::function<int64_t()> utcNow;  // 100-ns ticks since 1970; unset: the system clock
    uint64_t historyDepth = 25;
    uint64_t printStride = 25;
    int64_t period = 30000 * plat::kTicksPerMs;
    // The process statistics (memory, faults, descriptors, processor) of this process.
    bool processCategories = true;
    // The window layer's live device contexts and drawing objects; unset: 0.
    std::function<int64_t()> drawingObjects;
    StatMaker heartBeats;
    StatMaker beacon;
    uint32_t heartBeatThreshold = 500;  // ms
    uint32_t beaconThreshold = 500;
  };

  explicit PerformanceStatistics(Options options);
  ~PerformanceStatistics();
  PerformanceStatistics(const PerformanceStatistics&) = delete;
  PerformanceStatistics& operator=(const PerformanceStatistics&) = delete;

  // Each only posts to the statistics strand.
  void AddCategory(std::shared_ptr<CollectibleStatCategory> category);
  // Erases the first entry holding the same object; nothing when it is not listed.
  void RemoveCategory(std::shared_ptr<CollectibleStatCategory> category);
  // Posts one collection unless one is already pending.
  void CollectNow();
  bool CollectionPending() const;
  // The next full report comes with the next collection, which is posted.
  void ForceReport();
  // The recurring collection's period (ticks); the run already scheduled keeps its time.
  void SetPeriod(int64_t period);
  // New heartbeat (or beacon) statistics replace the ones made before.
  void ResetHeartBeats(uint32_t threshold);
  void ResetBeacon(uint32_t threshold);

  // The samples kept, oldest first (statistics strand).
  const std::deque<StatSample>& History() const;

  // The application's statistics; null until the application installs them.
  static std::shared_ptr<PerformanceStatistics>& Instance();

 private:
  void Reset(std::vector<std::shared_ptr<CollectibleStatCategory>>& slot, const StatMaker& maker, uint32_t threshold);

  std::shared_ptr<PerformanceStatisticsImpl> impl_;
  std::vector<std::shared_ptr<CollectibleStatCategory>> heartBeatSlot_, beaconSlot_;
  StatMaker heartBeats_, beacon_;
};

// The lines of a sample: for each entry "\n", "!" or " ", "*" or " ", "\t", name, ": ", text.
std::string FormatStatSample(const StatSample& sample);

}  // namespace nbrt
