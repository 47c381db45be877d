#pragma once
// Rows of the grid windows as plain data, and the bounded first-in-first-out stores that feed
// them: a cache keeps the newest rows and tells its attached views of every row added and
// every row dropped; a tracker is such a cache bound to one window's row container.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace nbalerts {

// The message rows live in their own namespace so that their names never meet the grid
// library's rows and containers of the same names in one program.
namespace msgrows {

// One grid row: text cells keyed by column name ("COL_MESSAGE", ...).
class RowData {
 public:
  virtual ~RowData() = default;
  const std::string& Cell(const std::string& column) const;
  void SetCell(const std::string& column, std::string text) { cells_[column] = std::move(text); }
  const std::map<std::string, std::string>& Cells() const { return cells_; }
  // The row's colour id; 0x1000000 for none.
  virtual uint32_t ColorId() const { return 0x1000000; }

 private:
  std::map<std::string, std::string> cells_;
};
using RowPtr = std::shared_ptr<const RowData>;

// What a window's grid offers its row sources.
class RowContainer {
 public:
  virtual ~RowContainer() = default;
  virtual void AddRow(const RowPtr& row) = 0;
  virtual void RemoveRow(const RowPtr& row) = 0;
  virtual void UpdateRow(const RowPtr& row) = 0;
};

class FIFORowView {
 public:
  virtual ~FIFORowView() = default;
  virtual void OnRowAdded(const RowPtr& row) = 0;
  virtual void OnRowDropped(const RowPtr& row) = 0;
};

class FIFORowCache : public FIFORowView {
 public:
  // A negative capacity keeps every row.
  explicit FIFORowCache(int capacity) : capacity_(capacity) {}
  ~FIFORowCache() override;
  FIFORowCache(const FIFORowCache&) = delete;
  FIFORowCache& operator=(const FIFORowCache&) = delete;

  // Appends at the back, drops the oldest rows beyond the capacity (telling the views), then
  // hands the row to every view.
  void AddRow(const RowPtr& row);
  // Replays the rows held to the view, then keeps it informed. A cache attached to another
  // cache remembers it as its source.
  void Attach(FIFORowView* view);
  void Detach(FIFORowView* view);
  // Shrinking drops the oldest rows; growing a cache fed by a source empties it and attaches
  // it again, so that the source replays what it holds.
  void SetCapacity(int capacity);
  int Capacity() const { return capacity_; }
  const std::deque<RowPtr>& Rows() const { return rows_; }
  size_t ViewCount() const { return views_.size(); }

  // As the view of a source cache.
  void OnRowAdded(const RowPtr& row) override { AddRow(row); }
  void OnRowDropped(const RowPtr& row) override;

 private:
  void DropFront();
  void Trim();

  int capacity_;
  std::deque<RowPtr> rows_;
  std::vector<FIFORowView*> views_;
  FIFORowCache* source_ = nullptr;  // the cache this one is attached to
  std::vector<FIFORowCache*> sinks_;  // caches attached to this one, told when it goes
};

// A cache bound to one window's rows: every row it takes is added to the container, every
// row it drops removed from it.
class FIFORowTracker : public FIFORowCache {
 public:
  FIFORowTracker(RowContainer& window, int capacity);
  ~FIFORowTracker() override;

 private:
  class Sink;
  std::unique_ptr<Sink> sink_;
};

}  // namespace msgrows

}  // namespace nbalerts
