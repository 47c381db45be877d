#include "ui/frame/PerformanceStatistics.h"

PerformanceStatistics::PerformanceStatistics(std::function<void(std::function<void()>)> post,
                                             std::function<void(const std::string&)> log)
    : post_(std::move(post)), log_(std::move(log)) {}

void PerformanceStatistics::AddCategory(std::shared_ptr<CollectibleStatCategory> category) {
  std::lock_guard guard(lock_);
  categories_.push_back(std::move(category));
}

void PerformanceStatistics::CollectNow() {
  {
    std::lock_guard guard(lock_);
    if (pending_) return;
    pending_ = true;
  }
  if (post_) post_([this] { CollectAll(); });
}

void PerformanceStatistics::CollectAll() {
  std::vector<std::shared_ptr<CollectibleStatCategory>> categories;
  {
    std::lock_guard guard(lock_);
    pending_ = false;
    categories = categories_;
  }
  for (const auto& c : categories)
    if (auto sample = c->Collect(); sample && log_) log_(c->GetName() + ": " + sample->ToText());
}

bool PerformanceStatistics::CollectionPending() const {
  std::lock_guard guard(lock_);
  return pending_;
}

std::shared_ptr<PerformanceStatistics>& PerformanceStatistics::Instance() {
  static std::shared_ptr<PerformanceStatistics> stats;
  return stats;
}
