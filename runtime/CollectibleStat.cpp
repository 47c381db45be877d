#include "runtime/CollectibleStat.h"

#include <algorithm>

PerformanceStatistics::PerformanceStatistics(StrandPtr strand, Printer printer)
    : strand_(std::move(strand)), shared_(std::make_shared<Shared>()) {
  shared_->printer = std::move(printer);
}

void PerformanceStatistics::AddCategory(std::shared_ptr<CollectibleStatCategory> category) {
  if (!category || !strand_) return;
  std::weak_ptr<CollectibleStatCategory> weak = category;
  strand_->Post([shared = shared_, weak] { shared->categories.push_back(weak); });
}

void PerformanceStatistics::CollectNow() {
  if (!strand_ || shared_->pending.exchange(true)) return;
  strand_->Post([shared = shared_] {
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
