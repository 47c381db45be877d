/*
 * Keeps a bounded queue of shared rows and passes every addition and drop on to the attached
 * views. A cache can itself be a view of another cache, with source_ and sinks_ linking the two
 * ends. FIFORowTracker uses this to keep a window's rows in step with the queue.
 */
#include "Business/alerts/FIFORowCache.h"

#include <algorithm>

namespace nbalerts {

namespace msgrows {

const std::string& RowData::Cell(const std::string& column) const {
  static const std::string kEmpty;
  auto it = cells_.find(column);
  return it == cells_.end() ? kEmpty : it->second;
}

// Unlinks both directions, so no linked cache keeps a pointer to this one.
FIFORowCache::~FIFORowCache() {
  if (source_) source_->Detach(this);
  for (FIFORowCache* sink : sinks_) sink->source_ = nullptr;
}

void FIFORowCache::DropFront() {
  // Holds the row while the views handle its removal, though the queue has already let it go.
  RowPtr old = std::move(rows_.front());
  rows_.pop_front();
  for (size_t i = 0; i < views_.size(); ++i) views_[i]->OnRowDropped(old);
}

// A negative capacity means no limit.
void FIFORowCache::Trim() {
  while (capacity_ >= 0 && rows_.size() > static_cast<size_t>(capacity_)) DropFront();
}

void FIFORowCache::AddRow(const RowPtr& row) {
  if (!row || capacity_ == 0) return;
  rows_.push_back(row);
  // Trimming first lets views hear of the drop before the addition, so they don't exceed the
  // capacity either.
  Trim();
  for (size_t i = 0; i < views_.size(); ++i) views_[i]->OnRowAdded(row);
}

void FIFORowCache::Attach(FIFORowView* view) {
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
  if (auto* cache = dynamic_cast<FIFORowCache*>(view); cache && cache != this) {
    cache->source_ = this;
    sinks_.push_back(cache);
  }
  // Replays a copy, oldest first, so a callback that changes rows_ cannot invalidate the loop.
  for (const RowPtr& r : std::deque<RowPtr>(rows_)) view->OnRowAdded(r);
}

void FIFORowCache::Detach(FIFORowView* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  if (auto it = std::find(sinks_.begin(), sinks_.end(), view); it != sinks_.end()) {
    (*it)->source_ = nullptr;
    sinks_.erase(it);
  }
}

void FIFORowCache::OnRowDropped(const RowPtr& row) {
  // Fed by a source, the cache holds the newest of the source's rows in the source's order:
  // the row the source drops (its oldest) is held here only as the oldest row here.
  if (rows_.empty() || rows_.front() != row) return;
  // With rows 3 to 5 held here, a source dropping row 1 never gets this far.
  DropFront();
}

void FIFORowCache::SetCapacity(int capacity) {
  bool grows = capacity < 0 || (capacity_ >= 0 && capacity > capacity_);
  capacity_ = capacity;
  // Rows trimmed here may still be in the source, so a larger cache empties itself and is refilled
  // by Attach. Without emptying, the replay would duplicate rows.
  if (grows && source_) {
    // Detach clears source_, so the pointer is saved first.
    FIFORowCache* source = source_;
    while (!rows_.empty()) DropFront();
    source->Detach(this);
    source->Attach(this);
    return;
  }
  Trim();
}

class FIFORowTracker::Sink : public FIFORowView {
 public:
  explicit Sink(RowContainer& window) : window_(window) {}
  void OnRowAdded(const RowPtr& row) override { window_.AddRow(row); }
  void OnRowDropped(const RowPtr& row) override { window_.RemoveRow(row); }

 private:
  RowContainer& window_;
};

FIFORowTracker::FIFORowTracker(RowContainer& window, int capacity)
    : FIFORowCache(capacity), sink_(std::make_unique<Sink>(window)) {
  Attach(sink_.get());
}

// sink_ is destroyed before the base class, whose views_ would still point to it.
FIFORowTracker::~FIFORowTracker() { Detach(sink_.get()); }

}  // namespace msgrows

}  // namespace nbalerts
