/*
 * Supplies the votes that decide which order, leg, supervisor and divider rows an orders window
 * shows. The state filters read the row's cells, while the others look at the order, the parent
 * row, the symbol or the account. A vote of 0 leaves the decision to the other filters.
 */
#include "ui/orders/OrderFilters.h"

#include "Business/accounts/OrderSupervisor.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "ui/orders/OrderColumns.h"

using nbaccounts::Account;
using nborders::Order;
using nborders::SymData;
using nborders::SymbolDataTable;

using nbui::grid::AtomicColumnRowFilter;
using nbui::grid::AtomicColumnRowFilter2;
using nbui::grid::RowData;
namespace nbui::orders {

namespace nb_adt = nbcommon::nb_adt;

ActiveFilter::ActiveFilter() : AtomicColumnRowFilter<int64_t>(ordercols::COL_ACTIVE) {}
ExecutedFilter::ExecutedFilter() : AtomicColumnRowFilter<int64_t>(ordercols::COL_EXECUTED) {}
CancelledFilter::CancelledFilter()
    : AtomicColumnRowFilter2<int64_t, int64_t>(ordercols::COL_ACTIVE, ordercols::COL_EXECUTED) {}

// A single executed share ends the vote against the order.
int TriggeredFilter::VoteOn(const std::shared_ptr<Order>& order) {
  return order->orderType.find('T') != std::string::npos && order->executedShares == 0 ? -2 : 0;
}

int ComplexLegFilter::VoteOn(OrderLegRow& row) {
  // A leg without a parent row, or a filter without a callback, votes to hide.
  const std::shared_ptr<RowData> parent = row.GetParent();
  return parent && expanded_ && expanded_(parent) ? 5 : -5;
}

std::string LinkFilter::LinkSymbolOf(RowData* row) {
  std::string symbol;
  if (row && nb_adt::is<OrderRow>(*row)) {
    const Order& o = *static_cast<OrderRow&>(*row).key;
    symbol = o.symbol;
    // A complex order may carry no symbol of its own; its underlier then stands in.
    if (symbol.empty() && !o.legs.empty() && o.symData) symbol = ordertext::UnderlierSymbolOf(*o.symData);
  } else if (row && nb_adt::is<OrderSupervisorRow>(*row)) {
    symbol = static_cast<OrderSupervisorRow&>(*row).key->symbol;
  }
  // A leading '!' marks an option symbol, which is swapped for its underlier so that options
  // follow a link on the stock.
  if (!symbol.empty() && symbol[0] == '!') {
    const std::shared_ptr<const SymData> data = SymbolDataTable::Find(symbol);
    symbol = data && data->option ? ordertext::UnderlierSymbolOf(*data) : std::string();
  }
  return symbol;
}

int LinkFilter::Vote(const std::shared_ptr<RowData>& row) { return symbols.count(LinkSymbolOf(row.get())) ? 0 : -2; }

void SelectedAccountFilter::Count(Account* account, int delta) {
  if (!account) return;
  int& n = counts[account];
  n += delta;
  // Dropping the entry at 0 keeps no pointer to an account that nothing counts any more.
  if (n <= 0) counts.erase(account);
}

int SelectedAccountFilter::CountOf(Account* account) const {
  auto it = counts.find(account);
  return it == counts.end() ? 0 : it->second;
}

int SelectedAccountFilter::Vote(const std::shared_ptr<RowData>& row) {
  HasAccount* part = HasAccountOf(row.get());
  if (!part) return 0;
  if (!part->IsAccountLevel()) {
    if (!selected) return 0;
    return part->GetAccount() == selected ? 0 : -1;
  }
  // Dividers need grouping on, no single account selected and a count above 0.
  if (!groupByAccount || selected) return -1;
  return CountOf(part->GetAccount()) > 0 ? 1 : -1;
}

}  // namespace nbui::orders
