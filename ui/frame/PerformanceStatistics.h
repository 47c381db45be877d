#pragma once
// Least form of the application's performance statistics: categories registered by their
// owners and collected on the statistics strand, each sample logged. Samples come from a
// category's Collect; CollectNow asks for one collection pass and posts it only when none is
// pending.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CollectibleStatValue {
 public:
  virtual ~CollectibleStatValue() = default;
  virtual std::string ToText() const = 0;
  virtual int64_t Get() const = 0;
};

class CollectibleStatCategory {
 public:
  virtual ~CollectibleStatCategory() = default;
  virtual std::string GetName() const = 0;
  virtual int64_t GetThreshold() const = 0;  // nanoseconds
  virtual int64_t GetSecond() const = 0;     // nanoseconds
  virtual std::shared_ptr<CollectibleStatValue> Collect() = 0;
};

class PerformanceStatistics {
 public:
  // post runs a call on the statistics strand; log writes one line.
  PerformanceStatistics(std::function<void(std::function<void()>)> post,
                        std::function<void(const std::string&)> log);
  void AddCategory(std::shared_ptr<CollectibleStatCategory> category);
  // Posts one collection unless one is pending.
  void CollectNow();
  // One collection pass: each category's sample, logged as "name: text".
  void CollectAll();
  bool CollectionPending() const;

  // The application's statistics; null until the application installs them.
  static std::shared_ptr<PerformanceStatistics>& Instance();

 private:
  std::function<void(std::function<void()>)> post_;
  std::function<void(const std::string&)> log_;
  mutable std::mutex lock_;
  bool pending_ = false;
  std::vector<std::shared_ptr<CollectibleStatCategory>> categories_;
};
