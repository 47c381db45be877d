#include "runtime/CollectibleStat.h"

#include <algorithm>

PerformanceStatistics::PerformanceStatistics(StrandPtr strand, Printer printer)
    : PerformanceStatistics(strand ? Poster([strand](std::function<void()> fn) { strand->Post(std::move(fn)); }) : Poster(),
                            std::move(printer)) {}

PerformanceStatistics::PerformanceStatistics(Poster post, Printer printer)
    : post_(std::move(post)), shared_(std::make_shared<Shared>()) {
  shared_->printer = std::move(printer);
}

std::shared_ptr<PerformanceStatistics>& PerformanceStatistics::Instance() {
  static std::shared_ptr<PerformanceStatistics> instance;
  return instance;
}

void PerformanceStatistics::AddCategory(std::shared_ptr<CollectibleStatCategory> category) {
  if (!category || !post_) return;
  std::weak_ptr<CollectibleStatCategory> weak = category;
  post_([shared = shared_, weak] { shared->categories.push_back(weak); });
}

void PerformanceStatistics::CollectNow() {
  if (!post_ || shared_->pending.exchange(true)) return;
  post_([shared = shared_] {
    shared->pending.store(false);
    auto& list = shared->categories;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    for (const auto& weak : list) {
      std::shared_ptr<CollectibleStatCategory> c = weak.lock();
      if (!c) continue;
      std::shared_ptr<CollectibleStatValue> v = c->Collect();
      if (v && shared->printer) shared->printer(c->Name(), v->Text());
    }
  });
}
