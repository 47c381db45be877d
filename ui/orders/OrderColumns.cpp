/*
 * Registers the order columns by name and lists them, both from one macro list, so a column's
 * place in the vector equals its Col value.
 */
#include "ui/orders/OrderColumns.h"

using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;

namespace nbui::orders {

namespace ordercols {
#define NB_ORDER_COLUMN_DEFINE(name) const ColumnIDPtr name = ColumnID::Get(#name);
NB_ORDER_COLUMNS(NB_ORDER_COLUMN_DEFINE)
#undef NB_ORDER_COLUMN_DEFINE

const std::vector<ColumnIDPtr>& AllOrderColumns() {
#define NB_ORDER_COLUMN_ENTRY(name) name,
  static const std::vector<ColumnIDPtr> all{NB_ORDER_COLUMNS(NB_ORDER_COLUMN_ENTRY)};
#undef NB_ORDER_COLUMN_ENTRY
  return all;
}
}  // namespace ordercols

}  // namespace nbui::orders
