#pragma once
// Row filters over one row class, over a keyed row's key, and over the typed values of one or
// two cells. Each answers 0 (no say) for a row it cannot read.
#include <cstdint>
#include <memory>

#include "ui/grid/ColumnID.h"
#include "ui/grid/RowContainer.h"
#include "ui/grid/RowData.h"
#include "ui/grid/rowlayout/KeyedRowData.h"

namespace nbui::grid {

// Rows of exactly one case of the row family.
template <class R>
class TypedRowFilter : public RowFilter {
 public:
  int Vote(const std::shared_ptr<RowData>& row) final {
    if (!row || !nbcommon::nb_adt::is<R>(*row)) return 0;
    return VoteOn(static_cast<R&>(*row));
  }

 protected:
  virtual int VoteOn(R& row) = 0;
};

// Rows keyed by a K (a shared pointer to a business object); the vote reads the key.
template <class K>
class KeyedRowFilter : public RowFilter {
 public:
  int Vote(const std::shared_ptr<RowData>& row) final {
    const auto* keyed = dynamic_cast<const KeyedRowData<K>*>(row.get());
    return keyed && keyed->key ? VoteOn(keyed->key) : 0;
  }

 protected:
  virtual int VoteOn(const K& key) = 0;
};

// The value of one column's cell, when it is a CellDataAtomic<T>.
template <class T>
class AtomicColumnRowFilter : public RowFilter {
 public:
  explicit AtomicColumnRowFilter(ColumnIDPtr column) : column_(std::move(column)) {}
  int Vote(const std::shared_ptr<RowData>& row) final {
    const T* v = ValueOf(row, column_);
    return v ? VoteOn(*v) : 0;
  }

  static const T* ValueOf(const std::shared_ptr<RowData>& row, const ColumnIDPtr& column) {
    if (!row) return nullptr;
    const CellPtr& cell = row->GetCell(column);
    if (!cell || cell->ValueType() != CellDataAtomic<T>::Type()) return nullptr;
    return &static_cast<const CellDataAtomic<T>&>(*cell).value;
  }

 protected:
  virtual int VoteOn(const T& value) = 0;

 private:
  ColumnIDPtr column_;
};

// The values of two columns' cells.
template <class A, class B>
class AtomicColumnRowFilter2 : public RowFilter {
 public:
  AtomicColumnRowFilter2(ColumnIDPtr first, ColumnIDPtr second) : first_(std::move(first)), second_(std::move(second)) {}
  int Vote(const std::shared_ptr<RowData>& row) final {
    const A* a = AtomicColumnRowFilter<A>::ValueOf(row, first_);
    const B* b = AtomicColumnRowFilter<B>::ValueOf(row, second_);
    return a && b ? VoteOn(*a, *b) : 0;
  }

 protected:
  virtual int VoteOn(const A& a, const B& b) = 0;

 private:
  ColumnIDPtr first_, second_;
};

}  // namespace nbui::grid
