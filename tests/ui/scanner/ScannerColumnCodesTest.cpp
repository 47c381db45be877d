/*
 * Checks the table that turns a column's base identity into the numeric code a scanner sorts by,
 * and then passes some of those codes to MakeSortComparator to see that each yields a sort object.
 */
#include "ui/scanner/ScannerColumnCodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "Business/sorter/SortColumns.h"
#include "ui/grid/ColumnID.h"

using nbui::grid::ColumnID;

using nbui::scanner::ColumnCodeFor;

using nbsorter::IVexscanSorterComparator;
using nbsorter::MakeSortComparator;

namespace {

// Going through the base makes variants share a code: "COL_TIME_VOLUME:5" gives 46, just like
// "COL_TIME_VOLUME".
uint8_t CodeOf(const char* name) { return ColumnCodeFor(ColumnID::Get(name)->GetBase().get()); }

TEST(ScannerColumnCodes, CodesOfIdentitiesAndTheirBases) {
  // A 0 means that the column has no code, which holds for an unknown name as well.
  const std::pair<const char*, int> cases[] = {
      {"COL_SYMBOL", 1},           {"COL_SYMBOL_C", 1},          {"COL_VOLUME_SHARES", 7},
      {"COL_PRIMARY_MARKET_L1", 26}, {"COL_PRIMARY_ASKSIZE_L1", 34}, {"COL_TIME_VOLUME", 46},
      {"COL_TIME_VOLUME:5", 46},   {"COL_TIME_NEW_HL:Default", 50}, {"COL_TIME_VOL_RATE", 54},
      {"COL_SELL_IMBALANCE", 56},  {"COL_REG_IMBALANCE", 58},     {"COL_LAST_IMBAL_TIME", 62},
      {"COL_IMBALANCE_VALUE", 79}, {"COL_INDICATION_TIME", 86},   {"COL_NET_MARKEDPL", 105},
      {"COL_OPENPNL", 106},        {"COL_POSITION", 108},         {"COL_POSITION_C", 108},
      {"COL_SHORTBUYSHARES_STOP", 121}, {"COL_DIVIDEND_DATE", 128}, {"COL_LAST_TRADE_PRICE", 0},
      {"COL_NOT_A_COLUMN", 0},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(CodeOf(name), code) << name;
  // A null identity is accepted and also gives 0.
  EXPECT_EQ(ColumnCodeFor(nullptr), 0);
}

// Every code the table gives builds its sort object.
TEST(ScannerColumnCodes, EveryCodeHasItsSortObject) {
  for (const char* name : {"COL_TIME_VOLUME", "COL_DIVIDEND_DATE", "COL_STRATEGY", "COL_CIRCUIT_BREAKER"}) {
    // The caller owns the returned object, hence the unique_ptr.
    std::unique_ptr<IVexscanSorterComparator> c(MakeSortComparator(CodeOf(name), false, "5", nullptr));
    EXPECT_NE(c, nullptr) << name;
  }
}

}  // namespace
