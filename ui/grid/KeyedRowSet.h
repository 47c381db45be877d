#pragma once
// One shared row per business object, handed to every attached row container: a map from
// the object (by address) to its row, and the containers that hear of each row added and,
// when the set goes, removed. The map keeps the object alive while its row is in the set.
// The caches of the orders and positions windows hold one per row kind. Single thread.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/grid/RowContainer.h"

namespace nbui::grid {

template <class Key, class Row>
class KeyedRowSet {
 public:
  using KeyPtr = std::shared_ptr<Key>;
  using RowPtr = std::shared_ptr<Row>;
  // Makes the row of a key; by default Row(key).
  using Maker = std::function<RowPtr(const KeyPtr& key)>;

  KeyedRowSet() = default;
  explicit KeyedRowSet(Maker maker) : maker_(std::move(maker)) {}
  KeyedRowSet(const KeyedRowSet&) = delete;
  KeyedRowSet& operator=(const KeyedRowSet&) = delete;

  // Every remaining row leaves every container (rows in key order, containers in list order).
  ~KeyedRowSet() {
    auto rows = std::move(rows_);
    rows_.clear();
    for (const auto& [key, row] : rows)
      for (RowContainer* c : containers_) c->RemoveRow(row);
  }

  // Adds the container once, then offers it every row in key order (again when it was there).
  void Attach(RowContainer* container) {
    if (!container) return;
    if (std::find(containers_.begin(), containers_.end(), container) == containers_.end())
      containers_.push_back(container);
    for (const auto& [key, row] : rows_) container->AddRow(row);
  }
  // The container hears no more; its rows stay with it.
  void Detach(RowContainer* container) { std::erase(containers_, container); }

  // The key's row, made and offered to every container when it has none.
  RowPtr FindOrCreate(const KeyPtr& key) {
    if (!key) return nullptr;
    if (auto it = rows_.find(key); it != rows_.end()) return it->second;
    RowPtr row;
    if (maker_)
      row = maker_(key);
    else if constexpr (std::is_constructible_v<Row, const KeyPtr&>)  // rows made from the key alone
      row = std::make_shared<Row>(key);
    if (!row) return nullptr;
    rows_.emplace(key, row);
    for (RowContainer* c : containers_) c->AddRow(row);
    return row;
  }
  // The key's row, or null.
  RowPtr Find(const KeyPtr& key) const {
    auto it = rows_.find(key);
    return it == rows_.end() ? nullptr : it->second;
  }
  // Takes the key's row out of every container and the set; false when it had none.
  bool Remove(const KeyPtr& key) {
    auto it = rows_.find(key);
    if (it == rows_.end()) return false;
    RowPtr row = it->second;
    for (RowContainer* c : containers_) c->RemoveRow(row);
    rows_.erase(it);
    return true;
  }
  // Tells every container that the row changed.
  void Update(const RowPtr& row) const {
    for (RowContainer* c : containers_) c->UpdateRow(row);
  }

  const std::map<KeyPtr, RowPtr>& Rows() const { return rows_; }
  const std::vector<RowContainer*>& Containers() const { return containers_; }
  size_t Size() const { return rows_.size(); }

 private:
  Maker maker_;
  std::vector<RowContainer*> containers_;
  std::map<KeyPtr, RowPtr> rows_;
};

}  // namespace nbui::grid
