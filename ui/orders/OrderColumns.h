#pragma once
// The orders window's 38 column identities, registered at start in this order. COL_SYMBOL is
// the same identity the symbol rows of the other grid windows use.
#include <cstddef>
#include <vector>

#include "ui/grid/ColumnID.h"

namespace nbui::orders {

#define NB_ORDER_COLUMNS(X)                                                                                 \
  X(COL_TIME) X(COL_SYMBOL) X(COL_RAW_SYMBOL) X(COL_QUANTITY) X(COL_EO_PRICE) X(COL_PRICE) X(COL_SIDE)      \
  X(COL_MARKET) X(COL_MARKETORLIMIT) X(COL_CONTRA) X(COL_PNL) X(COL_NET_PNL) X(COL_TYPE) X(COL_ORDERID)    \
  X(COL_REFERENCEID) X(COL_TIF) X(COL_STATE) X(COL_INFO) X(COL_ADDED_LIQUIDITY) X(COL_REMOVED_LIQUIDITY)    \
  X(COL_LIQUIDITY) X(COL_ACTIVE) X(COL_EXECUTED) X(COL_ORIGINAL_SHARES) X(COL_TOTAL_CLOSED_PL)             \
  X(COL_POSATTIME) X(COL_EQUITYRUNNINGTRADED) X(COL_EXECENTER_TIME) X(COL_TOTAL_ADDED_LIQUIDITY)            \
  X(COL_TOTAL_REMOVED_LIQUIDITY) X(COL_POSAFTERORDER) X(COL_ACCOUNTID) X(COL_ACCOUNTDESC)                   \
  X(COL_CREATEDLINKID) X(COL_CREATEDLINKDESC) X(COL_CANCELLEDLINKID) X(COL_CANCELLEDLINKDESC)               \
  X(COL_STOPLIMITPRICE)

namespace ordercols {
#define NB_ORDER_COLUMN_DECLARE(name) extern const nbui::grid::ColumnIDPtr name;
NB_ORDER_COLUMNS(NB_ORDER_COLUMN_DECLARE)
#undef NB_ORDER_COLUMN_DECLARE
// Every order column, in registration order.
const std::vector<nbui::grid::ColumnIDPtr>& AllOrderColumns();
// The columns by their place in that order.
#define NB_ORDER_COLUMN_ENUM(name) name,
enum class Col : size_t { NB_ORDER_COLUMNS(NB_ORDER_COLUMN_ENUM) Count };
#undef NB_ORDER_COLUMN_ENUM
}  // namespace ordercols

}  // namespace nbui::orders
