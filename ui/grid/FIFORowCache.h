#pragma once
// A bounded first-in-first-out row cache: the newest rows, oldest evicted first. A cache
// may attach to a source cache and then receives the source's rows (a replay on attaching,
// then every new one). A tracker shows exactly its rows in a grid window.
#include <cstdint>
#include <deque>
#include <memory>
#include <set>

namespace nbui::grid {

class RowData;

class FIFORowCache {
 public:
  using Row = std::shared_ptr<RowData>;

  explicit FIFORowCache(int32_t capacity) : capacity_(capacity) {}
  virtual ~FIFORowCache();
  FIFORowCache(const FIFORowCache&) = delete;
  FIFORowCache& operator=(const FIFORowCache&) = delete;

  // Appends a set row, evicts down to the capacity (negative: unbounded) and passes the row
  // on to the attached caches.
  virtual void Add(const Row& row);
  // A row evicted.
  virtual void Removed(const Row& row) {}

  void SetCapacity(int32_t capacity);
  int32_t GetCapacity() const { return capacity_; }
  // Attaches to source and, unless this cache keeps nothing, replays its rows oldest first.
  void AttachTo(const std::shared_ptr<FIFORowCache>& source);
  void Detach();

  const std::deque<Row>& Rows() const { return rows_; }

 private:
  int32_t capacity_;
  std::shared_ptr<FIFORowCache> source_;
  std::set<FIFORowCache*> listeners_;
  std::deque<Row> rows_;
};

// A cache bound to a grid window (anything with AddRow and RemoveRow of a row): rows it
// keeps are added to the window, rows it evicts removed from it.
template <class Window>
class FIFORowTracker : public FIFORowCache {
 public:
  FIFORowTracker(Window* window, int32_t capacity) : FIFORowCache(capacity), window_(window) {}
  void Add(const Row& row) override {
    if (row) window_->AddRow(row);
    FIFORowCache::Add(row);
  }
  void Removed(const Row& row) override { window_->RemoveRow(row); }

 private:
  Window* window_;
};

}  // namespace nbui::grid
