// The symbol-row column identities, argument definitions and execution-time patterns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::grid::COL_MM_LAST_TRADE_PRICE;
using nbui::grid::COL_MM_LAST_TRADE_PRICE_C;
using nbui::grid::COL_TIME_NET_CHANGE;
using nbui::grid::COL_VOLUME;
using nbui::grid::ColumnArgsDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ExecutionTimeDatePattern;
using nbui::grid::ExecutionTimeTimePattern;
using nbui::grid::FormatTimePattern;
using nbui::grid::MarketCenterArgsDef;
using nbui::grid::TimeArgsDef;
using nbui::grid::TimeBuffer;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;

using nbconfig::QVConfig;
namespace {

std::vector<ColumnIDPtr> ColumnsInOrder() {
// Turns each name in the list into its constant followed by a comma: VOLUME becomes
// nbui::grid::COL_VOLUME. The comma after the last one is allowed in a braced list.
#define NB_TEST_COLUMN(name) nbui::grid::COL_##name,
  return {NB_SYMBOL_ROW_COLUMNS(NB_TEST_COLUMN)};
#undef NB_TEST_COLUMN
}

TEST(SymbolRowColumnsTest, NamesFollowTheCheckedInTableWithoutThePrefix) {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "symbol_row_columns.txt");
  // Without this a file that cannot be opened would look like an empty table.
  ASSERT_TRUE(in);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) expected.push_back(line);
  std::vector<std::string> names;
  // Collects addresses, not names, so two constants that share one identity would make the set
  // smaller than the table.
  std::set<const ColumnID*> distinct;
  for (const ColumnIDPtr& id : ColumnsInOrder()) {
    ASSERT_TRUE(id);
    names.push_back(id->GetName());
    distinct.insert(id.get());
  }
  // Compares the sequences, so the order of the column list has to match the file too, not just
  // its content.
  EXPECT_EQ(names, expected);
  EXPECT_EQ(distinct.size(), expected.size());
}

TEST(SymbolRowColumnsTest, EitherSpellingFindsTheConstantAndArgumentsLinkToTheirBase) {
  // Equality here is that of the pointers: both spellings must lead to the very same object, not
  // to a second column of the same name.
  EXPECT_EQ(ColumnID::Get("COL_VOLUME"), COL_VOLUME);
  EXPECT_EQ(ColumnID::Get("VOLUME"), COL_VOLUME);
  EXPECT_EQ(COL_VOLUME->GetName(), "VOLUME");

  ColumnIDPtr windowed = COL_TIME_NET_CHANGE->WithArgument("05");
  EXPECT_EQ(windowed->GetName(), "TIME_NET_CHANGE:05");
  EXPECT_EQ(windowed->GetBase(), COL_TIME_NET_CHANGE);
  // BaseOf gives a plain pointer to the same base, hence the get().
  EXPECT_EQ(SymbolRowLayoutDetails::BaseOf(windowed), COL_TIME_NET_CHANGE.get());

  // A colourised twin is its own column, with no link to the plain one.
  EXPECT_NE(COL_MM_LAST_TRADE_PRICE, COL_MM_LAST_TRADE_PRICE_C);
  // A column without an argument is its own base.
  EXPECT_EQ(COL_MM_LAST_TRADE_PRICE_C->GetBase(), COL_MM_LAST_TRADE_PRICE_C);
}

TEST(SymbolRowColumnsTest, ExecutionTimePatterns) {
  TimeBuffer buffer;
  // 3 July 2025 09:05:03 in the wall clock.
  const int64_t ticks = (20272LL * 86400 + 9 * 3600 + 5 * 60 + 3) * 10000000LL;
  EXPECT_EQ(FormatTimePattern(buffer, ticks, ExecutionTimeTimePattern), "09:05:03");
  EXPECT_EQ(FormatTimePattern(buffer, ticks, ExecutionTimeDatePattern), "07/03/25");
}

TEST(SymbolRowColumnsTest, ArgumentDefinitions) {
  TimeArgsDef time;
  const std::set<std::string>& windows = time.GetArguments(nullptr);
  // "02" to "60" are 59 windows; "Day" and "Default" make 61.
  ASSERT_EQ(windows.size(), 61u);
  EXPECT_EQ(*windows.begin(), "02");
  // The set sorts as text, where digits come before letters, so "Day" and "Default" close it and
  // "60" is third from the end. The leading zero keeps "09" ahead of "10".
  EXPECT_EQ(*std::prev(windows.end(), 3), "60");
  EXPECT_TRUE(windows.count("Day") && windows.count("Default") && windows.count("09") && windows.count("10"));
  EXPECT_FALSE(windows.count("9") || windows.count("01") || windows.count("61"));
  EXPECT_EQ(time.GetDefault(), "Default");

  MarketCenterArgsDef markets;
  EXPECT_EQ(markets.GetDefault(), "Primary");
  {
    // Lives in its own block, so the configuration is gone before the call with nullptr below.
    QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
    EXPECT_EQ(markets.GetArguments(&config), (std::set<std::string>{"Primary"}));
    // The configured centres are added to "Primary" and do not replace it.
    config.Quotes()->MarketCenters.value = {"NYSE", "ARCA"};
    // Read again on every call.
    EXPECT_EQ(markets.GetArguments(&config), (std::set<std::string>{"ARCA", "NYSE", "Primary"}));
  }
  EXPECT_EQ(markets.GetArguments(nullptr), (std::set<std::string>{"Primary"}));

  EXPECT_EQ(ColumnArgsDef::Default()->GetDefault(), "");
  // A column with the default definition offers no arguments to choose from.
  EXPECT_TRUE(ColumnArgsDef::Default()->GetArguments(nullptr).empty());
}

}  // namespace
