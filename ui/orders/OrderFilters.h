#pragma once
// The orders window's row filters. Votes: the state filters +1 (active, executed, nothing
// either way), an untriggered trigger order -2, a leg row +5 while its order row is expanded
// and -5 otherwise, a symbol outside the linked set -2, and the account filter -1 for other
// accounts' rows and +1/-1 for the dividers. The window hides a row on a tie.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "ui/grid/RowFilterTemplates.h"
#include "ui/orders/OrderRows.h"

namespace nbaccounts { class Account; }
namespace nborders { class Order; }

namespace nbui::orders {

class ActiveFilter : public nbui::grid::AtomicColumnRowFilter<int64_t> {
 public:
  ActiveFilter();
 protected:
  int VoteOn(const int64_t& active) override { return active > 0 ? 1 : 0; }
};

class ExecutedFilter : public nbui::grid::AtomicColumnRowFilter<int64_t> {
 public:
  ExecutedFilter();
 protected:
  int VoteOn(const int64_t& executed) override { return executed > 0 ? 1 : 0; }
};

class CancelledFilter : public nbui::grid::AtomicColumnRowFilter2<int64_t, int64_t> {
 public:
  CancelledFilter();
 protected:
  int VoteOn(const int64_t& active, const int64_t& executed) override { return active == 0 && executed == 0 ? 1 : 0; }
};

// An order of a type holding "T" that has not executed yet.
class TriggeredFilter : public nbui::grid::KeyedRowFilter<std::shared_ptr<nborders::Order>> {
 protected:
  int VoteOn(const std::shared_ptr<nborders::Order>& order) override;
};

class ComplexLegFilter : public nbui::grid::TypedRowFilter<OrderLegRow> {
 public:
  using Expanded = std::function<bool(const std::shared_ptr<nbui::grid::RowData>& orderRow)>;
  explicit ComplexLegFilter(Expanded expanded) : expanded_(std::move(expanded)) {}
 protected:
  int VoteOn(OrderLegRow& row) override;
 private:
  Expanded expanded_;
};

class LinkFilter : public nbui::grid::RowFilter {
 public:
  int Vote(const std::shared_ptr<nbui::grid::RowData>& row) override;
  // The symbol a row is linked by: an option's underlier as the symbol table knows it (empty
  // when it does not), a complex order's underlier.
  static std::string LinkSymbolOf(nbui::grid::RowData* row);
  std::set<std::string> symbols;
};

class SelectedAccountFilter : public nbui::grid::RowFilter {
 public:
  int Vote(const std::shared_ptr<nbui::grid::RowData>& row) override;
  void Count(nbaccounts::Account* account, int delta);
  int CountOf(nbaccounts::Account* account) const;

  std::unordered_map<nbaccounts::Account*, int> counts;
  nbaccounts::Account* selected = nullptr;
  bool groupByAccount = false;
};

}  // namespace nbui::orders
