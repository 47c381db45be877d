#pragma once
// A grid row that keeps its key, a shared pointer to the business object it stands for.
#include <memory>

#include "ui/grid/RowData.h"

namespace nbui::grid {

template <class K>
class KeyedRowData : public RowData {
 public:
  KeyedRowData(K key, int32_t kind, bool selectable) : RowData(kind, selectable), key(std::move(key)) {}

  // Rows of one key type order by the key objects' addresses, others by arrival.
  int CompareSequence(const RowData& other) const override {
    if (const auto* keyed = dynamic_cast<const KeyedRowData<K>*>(&other)) {
      const auto a = key.get(), b = keyed->key.get();
      return std::less<>()(a, b) ? -1 : (std::less<>()(b, a) ? 1 : 0);
    }
    return RowData::CompareSequence(other);
  }

  K key;
};

}  // namespace nbui::grid
