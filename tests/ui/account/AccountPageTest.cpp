// The "Account" settings page's handling of the row list.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/QVPermissions.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "ui/account/AccountRowsPageModel.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::grid::ColumnID;

using nbui::account::AccountRowsPageModel;
namespace AccountWnd2Category = nbui::account::AccountWnd2Category;
using nbui::account::AccountWnd2RowCatalog;
namespace accountwnd = nbui::account::accountwnd;

using namespace accountwnd;

namespace {

struct AccountPageTest : testing::Test {
  AccountWnd2RowCatalog catalog;
  // Equity rights on, test mode and the rest off.
  AccountRowsPageModel page{catalog, [](int32_t category) {
                              return category == 0 || category == AccountWnd2Category::kEquity;
                            }};
  bool Offered(const std::string& caption) const {
    return std::find(page.availableLines.begin(), page.availableLines.end(), caption) != page.availableLines.end();
  }
  void Pick(const std::string& caption) {
    auto it = std::find(page.availableLines.begin(), page.availableLines.end(), caption);
    ASSERT_NE(it, page.availableLines.end()) << caption;
    page.availableSelection = static_cast<int32_t>(it - page.availableLines.begin());
    page.OnSelectionChange();
  }
};

}  // namespace

TEST_F(AccountPageTest, OffersUnusedPermittedRowsAndDividersAlways) {
  page.Load({{ROW_BP->WithArgument("E"), "Buying Power"}, {ROW_DIVIDER, "Divider"}});
  EXPECT_FALSE(Offered("Buying Power"));
  EXPECT_TRUE(Offered("Divider"));
  EXPECT_TRUE(Offered("Remaining BP"));
  // Test mode is off: "Combined Base BP" and "Equities Long/Short Positions" are not offered.
  EXPECT_FALSE(Offered("Combined Base BP"));
  EXPECT_FALSE(Offered("Equities Long/Short Positions"));
  EXPECT_TRUE(std::is_sorted(page.availableLines.begin(), page.availableLines.end()));

  page.SetShowAll(true);
  EXPECT_TRUE(Offered("Buying Power"));
  page.SetShowAll(false);
  page.chosenSelection = 0;
  page.OnDelete();
  EXPECT_TRUE(Offered("Buying Power"));
  EXPECT_EQ(page.OfferedPresets(), std::vector<std::string>{"Equities Default"});
}

// The night trading rows follow the right of the configuration they are offered for, whichever
// configuration is the current one.
TEST(AccountRowRights, TheNightRightIsTheAskedConfigurationsOwn) {
  nbconfig::QVConfig trader("trader", true, nbtest::QuietSectionHosts()), other("other", false, nbtest::QuietSectionHosts());
  other.Rights().UserRightsNightTrading.value = true;
  using nbcommands::QVPermissions;
  EXPECT_TRUE(QVPermissions::IsPermitted(&other, AccountWnd2Category::NightRight()));
  EXPECT_FALSE(QVPermissions::IsPermitted(&trader, AccountWnd2Category::NightRight()));
  EXPECT_FALSE(QVPermissions::IsPermitted(nullptr, AccountWnd2Category::NightRight()));
}

TEST_F(AccountPageTest, CaptionsAddMoveAndPresets) {
  page.Load({{ROW_EQUITY, "Equity"}, {ColumnID::Get("ROW_FROM_ELSEWHERE"), "Odd"}, {ROW_DIVIDER, "Divider"}});
  EXPECT_EQ(page.chosenLines, (std::vector<std::string>{"Equity (Combined Equity)", "Odd (?)", "Divider"}));

  // Typing changes the selected entry's caption on every keystroke.
  page.chosenSelection = 2;
  page.OnSelectionChange();
  EXPECT_EQ(page.caption, "Divider");
  EXPECT_EQ(page.spinPosition, 0);
  page.OnCaptionChange("Totals");
  EXPECT_EQ(page.chosenLines[2], "Totals (Divider)");
  EXPECT_EQ(page.chosenSelection, 2);

  // "Add" with a chosen line selected inserts above it and keeps it selected.
  page.chosenSelection = 1;
  Pick("Remaining BP");
  page.OnAdd();
  EXPECT_EQ(page.working[1].caption, "Remaining BP");
  EXPECT_EQ(page.working[1].row, ROW_BPAVAIL->WithArgument("E"));
  EXPECT_EQ(page.chosenSelection, 2);
  EXPECT_EQ(page.working[2].caption, "Odd");

  // The up arrow moves towards the top; on the first entry it changes nothing.
  page.OnMoveSpin(page.spinPosition + 1);
  EXPECT_EQ(page.working[1].caption, "Odd");
  EXPECT_EQ(page.chosenSelection, 1);
  page.chosenSelection = 0;
  page.OnSelectionChange();
  const auto before = page.working;
  page.OnMoveSpin(page.spinPosition + 1);
  EXPECT_EQ(page.working, before);
  // The down arrow on the last changes nothing either.
  page.chosenSelection = static_cast<int32_t>(page.working.size()) - 1;
  page.OnSelectionChange();
  page.OnMoveSpin(page.spinPosition - 1);
  EXPECT_EQ(page.working, before);

  page.OnSetAs("No Such Preset");
  EXPECT_EQ(page.working, before);
  page.OnSetAs("Equities Default");
  EXPECT_EQ(page.working, catalog.presets.at("Equities Default"));
  EXPECT_EQ(page.working.size(), 18u);
}
