// The symbol-row column catalogue against its checked-in table, its permissions, argument
// definitions and the "Options" standard layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "ui/grid/rowlayout/SymbolRowCatalogue.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::grid::COL_ADDED_LIQUIDITY_EXEC;
using nbui::grid::COL_HIDDEN;
using nbui::grid::COL_MM_CHANGE_LOW;
using nbui::grid::COL_OPT_DESC;
using nbui::grid::COL_PHANTOM;
using nbui::grid::COL_SYMBOL;
using nbui::grid::COL_TIME_HL;
using nbui::grid::COL_TIME_VOLUME;
using nbui::grid::COL_TRADETICK;
using nbui::grid::COL_UNDERLYING;
using nbui::grid::COL_VOLUME;
using nbui::grid::ColumnArgsDef;
using nbui::grid::ColumnCatalogue;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpecList;
using nbui::grid::LayoutColumnedWnd2;

using nbconfig::QVConfig;
using nbcommands::QVPermissions;
namespace {

struct Entry {
  std::string id, category, name, caption;
  double width;
};

std::vector<Entry> CheckedInTable() {
  // Found beside this source through __FILE__, so the source folder must be there at run time. A
  // file that cannot be opened gives an empty table, which the size check in the test catches.
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "symbol_row_catalogue.tsv");
  std::vector<Entry> out;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string field; std::getline(s, field, '\t');) f.push_back(field);
    // Four fields mean the caption was left out altogether: id, category, name, width gets "" at
    // index 3, which moves the width to index 4. Two tabs in a row already give an empty field and
    // arrive here as five.
    if (f.size() == 4) f.insert(f.begin() + 3, "");  // an empty caption
    // A line with another number of fields is dropped without a message and shows up as a wrong
    // table size. A width that does not start with a number makes stod throw.
    if (f.size() == 5) out.push_back({f[0], f[1], f[2], f[3], std::stod(f[4])});
  }
  return out;
}

struct SymbolRowCatalogueTest : ::testing::Test {
  // Each test fills a layout of its own, so nothing carries over from one test to the next.
  void SetUp() override { ColumnCatalogue::AddSymbolRowColumns(layout); }
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  LayoutColumnedWnd2 layout;
};

TEST_F(SymbolRowCatalogueTest, EntriesMatchTheTableByCategory) {
  const std::vector<Entry> table = CheckedInTable();
  ASSERT_EQ(table.size(), 229u);
  // With equal sizes, finding each table row in the catalogue below also shows that the catalogue
  // has no entry the table lacks, provided the ids are distinct.
  ASSERT_EQ(layout.catalogue.size(), 229u);
  std::map<std::string, int> perCategory;
  std::map<std::string, int> names;
  std::set<std::pair<std::string, std::string>> namesInCategory;
  for (const Entry& e : table) {
    const ColumnDef* def = layout.FindColumn(ColumnID::Get(e.id));
    // Stops the test here because def is dereferenced in the following lines.
    ASSERT_TRUE(def) << e.id;
    EXPECT_EQ(def->group, e.category) << e.id;
    EXPECT_EQ(def->catalogueName, e.name) << e.id;
    EXPECT_EQ(def->defaultSpec.caption, e.caption) << e.id;
    EXPECT_EQ(def->defaultSpec.width, e.width) << e.id;
    EXPECT_EQ(def->defaultSpec.sort, 1) << e.id;
    ++perCategory[e.category];
    ++names[e.name];
    // insert answers false for a pair already present, so a name may come back in another category
    // but not within its own.
    EXPECT_TRUE(namesInCategory.insert({e.category, e.name}).second) << e.name;
  }
  // Whole maps are compared, so a new or misspelt category fails as well as a wrong count. The
  // counts add up to the 229 entries above.
  EXPECT_EQ(perCategory, (std::map<std::string, int>{{"Positions", 47},
                                                      {"Level 1", 50},
                                                      {"Level 1 (Colorized)", 16},
                                                      {"Time & Sales", 4},
                                                      {"Change", 21},
                                                      {"Options", 22},
                                                      {"Greeks", 30},
                                                      {"Imbalance", 24},
                                                      {"Pre-Opening Indications", 3},
                                                      {"Time Frame", 11},
                                                      {"MM Change", 1}}));
  // Names used in more than one category; a further repeated name has to be added to the expected
  // set deliberately.
  std::set<std::string> twice;
  for (const auto& [name, n] : names)
    if (n > 1) twice.insert(name);
  EXPECT_EQ(twice, (std::set<std::string>{"Ask", "Bid"}));

  const ColumnDef* hidden = layout.FindColumn(COL_HIDDEN);
  EXPECT_EQ(hidden->defaultSpec.caption, "");
  EXPECT_EQ(hidden->defaultSpec.width, 22);
  EXPECT_EQ(layout.FindColumn(COL_TRADETICK)->defaultSpec.caption, "^");
  EXPECT_EQ(layout.FindColumn(COL_ADDED_LIQUIDITY_EXEC)->catalogueName, "Added Liqudity (Executions)");
}

TEST_F(SymbolRowCatalogueTest, PermissionsAndArguments) {
  int testMode = 0, options = 0, greeks = 0;
  for (const auto& [id, def] : layout.catalogue) {
    // The comparison adds 1 or 0, so each counter ends as the number of columns under that
    // permission.
    testMode += def.permission == QVPermissions::kTestMode;
    options += def.permission == QVPermissions::kOptions;
    greeks += def.permission == QVPermissions::kGreeks;
    const bool timeFrame = def.group == "Time Frame";
    // Holds in both directions: each time-frame column takes its argument in minutes, and no
    // column of another category does.
    EXPECT_EQ(def.argumentInMinutes, timeFrame) << id->GetName();
    if (timeFrame) { EXPECT_EQ(def.args->GetArguments(nullptr).size(), 61u); }
  }
  EXPECT_EQ(testMode, 7);
  EXPECT_EQ(options, 22);
  EXPECT_EQ(greeks, 30);
  // One shared time-window definition; the market-centre entry has its own kind.
  EXPECT_EQ(layout.FindColumn(COL_TIME_HL)->args, layout.FindColumn(COL_TIME_VOLUME)->args);
  EXPECT_TRUE(layout.FindColumn(COL_MM_CHANGE_LOW)->args->GetArguments(nullptr).count("Primary"));
  EXPECT_EQ(layout.FindColumn(COL_VOLUME)->args, ColumnArgsDef::Default());

  // The phantom right, switched at run time.
  const int32_t phantom = layout.FindColumn(COL_PHANTOM)->permission;
  // The checks below switch the right behind this permission, so the column must really carry one.
  ASSERT_NE(phantom, 0);
  config.Rights().UserRightsPhantom.value = true;
  EXPECT_TRUE(QVPermissions::IsPermitted(&config, phantom));
  // The same configuration and permission are asked again with just the right changed, so an
  // answer remembered from the first call would fail.
  config.Rights().UserRightsPhantom.value = false;
  EXPECT_FALSE(QVPermissions::IsPermitted(&config, phantom));
  // Another configuration than the current one answers by its own right.
  QVConfig other("other", false, nbtest::QuietSectionHosts());
  other.Rights().UserRightsPhantom.value = true;
  EXPECT_TRUE(QVPermissions::IsPermitted(&other, phantom));
  // Without a configuration there is no right to read, and the answer is a refusal.
  EXPECT_FALSE(QVPermissions::IsPermitted(nullptr, phantom));
}

TEST_F(SymbolRowCatalogueTest, OptionsStandardLayout) {
  // The permission belongs to the layout as a whole and is kept apart from those of its columns.
  EXPECT_EQ(layout.columnSetPermissions.at("Options"), QVPermissions::kTestMode);
  const ColumnSpecList& options = layout.columnSets.at("Options");
  // Must come before front, back and the index below, which are undefined on a list that is too
  // short.
  ASSERT_EQ(options.size(), 21u);
  EXPECT_EQ(options.front().id, COL_SYMBOL);
  EXPECT_EQ(options.front().caption, "Symbol");
  // The symbol column is the one exception to the sort value 1 that the catalogue gives its
  // columns and that the loop below expects of the rest.
  EXPECT_EQ(options.front().sort, 0);
  EXPECT_EQ(options[1].id, COL_UNDERLYING);
  EXPECT_EQ(options.back().id, COL_OPT_DESC);
  for (size_t i = 1; i < options.size(); ++i) EXPECT_EQ(options[i].sort, 1);
}

}  // namespace
