#pragma once
// Statistics categories: a name, two thresholds and a collect call that samples a value.
// PerformanceStatistics keeps the registered categories on its strand and samples them on
// request; each sampled line goes to its printer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Strand.h"

class CollectibleStatValue {
 public:
  virtual ~CollectibleStatValue() = default;
  virtual std::string Text() const = 0;
  virtual int64_t Number() const { return 0; }
};

class CollectibleStatCategory {
 public:
  virtual ~CollectibleStatCategory() = default;
  virtual std::string Name() const = 0;
  // -1: no threshold.
  virtual int32_t FirstThreshold() const { return -1; }
  virtual int32_t SecondThreshold() const { return -1; }
  virtual std::shared_ptr<CollectibleStatValue> Collect() = 0;
};

// A value that is one number.
class CollectibleStatNumber : public CollectibleStatValue {
 public:
  explicit CollectibleStatNumber(int64_t n) : n_(n) {}
  std::string Text() const override { return std::to_string(n_); }
  int64_t Number() const override { return n_; }

 private:
  int64_t n_;
};

class PerformanceStatistics {
 public:
  using Printer = std::function<void(const std::string& name, const std::string& text)>;
  using Poster = std::function<void(std::function<void()>)>;
  PerformanceStatistics(StrandPtr strand, Printer printer);
  // post runs a call on the statistics strand (tests run them by hand).
  PerformanceStatistics(Poster post, Printer printer);

  // Adds the category on the statistics strand; categories that are gone are dropped.
  void AddCategory(std::shared_ptr<CollectibleStatCategory> category);
  // Posts one collection unless one is already pending.
  void CollectNow();
  bool CollectionPending() const { return shared_->pending.load(); }

  // The application's statistics; null until the application installs them.
  static std::shared_ptr<PerformanceStatistics>& Instance();

 private:
  struct Shared {
    std::vector<std::weak_ptr<CollectibleStatCategory>> categories;
    std::atomic<bool> pending{false};
    Printer printer;
  };
  Poster post_;
  std::shared_ptr<Shared> shared_;
};
