#include "ui/grid/FIFORowCache.h"

#include <vector>

namespace nbui::grid {

FIFORowCache::~FIFORowCache() { Detach(); }

void FIFORowCache::Add(const Row& row) {
  if (row) rows_.push_back(row);
  while (capacity_ >= 0 && rows_.size() > static_cast<size_t>(capacity_)) {
    Row oldest = std::move(rows_.front());
    rows_.pop_front();
    Removed(oldest);
  }
  if (!row) return;
  // A listener may detach while it is told.
  const std::vector<FIFORowCache*> listeners(listeners_.begin(), listeners_.end());
  for (FIFORowCache* l : listeners)
    if (listeners_.count(l)) l->Add(row);
}

void FIFORowCache::SetCapacity(int32_t capacity) {
  if (capacity == capacity_) return;
  if (capacity >= 0 && capacity < capacity_) {
    capacity_ = capacity;
    Add(nullptr);
    return;
  }
  if (!source_) {
    capacity_ = capacity;
    return;
  }
  capacity_ = 0;
  Add(nullptr);
  capacity_ = capacity;
  auto source = source_;
  Detach();
  AttachTo(source);
}

void FIFORowCache::AttachTo(const std::shared_ptr<FIFORowCache>& source) {
  if (!source || source.get() == this) return;
  if (source_ != source) Detach();
  source_ = source;
  source->listeners_.insert(this);
  if (capacity_ == 0) return;
  const std::deque<Row> replay = source->rows_;
  for (const Row& r : replay) Add(r);
}

void FIFORowCache::Detach() {
  if (!source_) return;
  source_->listeners_.erase(this);
  source_.reset();
}

}  // namespace nbui::grid
