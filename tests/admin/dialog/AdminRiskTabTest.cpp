// The Risk tab of an administrator logged in to the simulated configuration server: rule
// texts composed by the editor, lines parsed back into it, new actions in the account's risk
// monitor, and the lines saved as the "Risk" setting, which the monitor then runs.
#include "admin/dialog/AdminRiskTab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Business/accounts/RiskMonitor.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/admin/dialog/AdminPageFixture.h"

using nbaccounts::RiskMonitor;

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::QVConfig;
using plat::CComboBox;
using plat::CWnd;
using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminRisk;

namespace {

// The comparison is passed as a number, and the cases pin 0 to <, 2 to =, 3 to >=, 6 to >< and 7
// to <>. Of these, only 6 and 7 write the second value, so 6 with 1 and 2 gives ><1.00,2.00. An
// empty name or parameter drops its dot as well, and values are written with two decimals.
TEST(AdminRiskRuleText, TheEditorComposesComparisonRules) {
  const struct {
    const char *name, *source, *parameter;
    uint32_t comparison;
    double first, second;
    const char *action, *text;
  } cases[] = {
      {"a", "MPNL", "", 0, -500, 0, "Popup:Loss", "CMP.a-MPNL<-500.00:Popup:Loss"},
      {"", "VALUE", "", 6, 1, 2, "NULL", "CMP-VALUE><1.00,2.00:NULL"},
      {"", "VALUE", "", 3, 10, 0, "NULL", "CMP-VALUE>=10.00:NULL"},
      {"", "NULL", "", 2, 0, 0, "NULL", "CMP-NULL=0.00:NULL"},
      {"x,y", "SHARES", "POS", 7, 100, 500, "NewPositions:off", "CMP.x,y-SHARES.POS<>100.00,500.00:NewPositions:off"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QVFormAdminRisk::ComparisonRuleText(c.name, c.source, c.parameter, c.comparison, c.first, c.second, c.action),
              c.text);
}

struct AdminRiskTest : admintest::AdminPageFixture {
  // Selecting a line from code does not notify the parent window, so the helper sends the
  // notification that makes the tab parse the line.
  static void Select(QVFormAdminRisk& tab, int index) {
    tab.rules.SetCurSel(index);
    Command(tab, tab.rules, LBN_SELCHANGE);
  }
  static void Type(QVFormAdminRisk& tab, CWnd& edit, const std::string& text) {
    edit.SetWindowText(text.c_str());
    Command(tab, edit, EN_CHANGE);
  }
  // The search covers the whole list and needs the full text. A failed assertion ends only this
  // helper, not the calling test, which then goes on with the old choice.
  static void Choose(QVFormAdminRisk& tab, CComboBox& combo, const std::string& text) {
    const int at = combo.FindStringExact(-1, text.c_str());
    ASSERT_GE(at, 0) << text;
    combo.SetCurSel(at);
    Command(tab, combo, CBN_SELCHANGE);
  }
  // No selection gives a text of its own, so a failed comparison shows it plainly instead of
  // reading an entry at index -1.
  static std::string Selected(CComboBox& combo) {
    const int at = combo.GetCurSel();
    std::string text = "<none>";
    if (at >= 0) combo.GetLBText(at, text);
    return text;
  }
  // The first line parses as a comparison and the second does not, so each kind of the editor gets
  // one. The keys 1 and 5 leave a gap on purpose for the save, and the last row decides whether
  // the tab may be edited.
  static ConfigRows Rules(ConfigRow right) {
    return {{"Risk", "1", "CMP.n-MPNL<-1000.00:TradingLevel:1"}, {"Risk", "5", "ABC-1"}, std::move(right)};
  }
};

TEST_F(AdminRiskTest, LinesParseIntoTheEditorAndTheComposedRulesReachTheMonitor) {
  LogIn(Rules({"UserRightsAdmin", "1"}));
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& tab = Show<QVFormAdminRisk>(page, QVFormAdmin::kRiskId);
  RiskMonitor* monitor = tab.Monitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(Lines(tab.rules), (std::vector<std::string>{"CMP.n-MPNL<-1000.00:TradingLevel:1", "ABC-1"}));

  // Parsing splits CMP.n-MPNL<-1000.00:TradingLevel:1 at the first colon after the value: the
  // action keeps its own colon and the value is the number -1000.
  Select(tab, 0);
  EXPECT_EQ(tab.kind.value, 0);
  EXPECT_TRUE(tab.comparisonBox->checked);
  EXPECT_EQ(tab.nameEdit.GetWindowTextString(), "n");
  EXPECT_EQ(Selected(tab.sourceCombo), "MPNL");
  EXPECT_EQ(Selected(tab.comparisonCombo), "<");
  EXPECT_EQ(tab.first.value, -1000);
  EXPECT_EQ(Selected(tab.actionCombo), "TradingLevel:1");
  // A line that is no comparison rule switches the kind to 1 and goes unchanged into the free
  // text.
  Select(tab, 1);
  EXPECT_EQ(tab.kind.value, 1);
  EXPECT_TRUE(tab.freeTextBox->checked);
  EXPECT_EQ(tab.freeTextEdit.GetWindowTextString(), "ABC-1");

  // A new action joins the monitor's catalogue and the drop-down.
  Type(tab, tab.newActionTextEdit, "Loss");
  // Only "Loss" was typed; the action that appears is "Popup:Loss", so the button adds the prefix
  // of the action kind in force.
  Command(tab, tab.addActionButton, BN_CLICKED);
  Choose(tab, tab.actionCombo, "Popup:Loss");
  const auto& actions = monitor->GetActions();
  EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [](const auto& a) { return a->GetText() == "Popup:Loss"; }));

  // Composed from the controls: kind, name, source, comparison, value.
  Command(tab, *tab.comparisonBox, BN_CLICKED);
  Type(tab, tab.nameEdit, "a");
  Choose(tab, tab.sourceCombo, "MPNL");
  Choose(tab, tab.comparisonCombo, "<");
  Type(tab, tab.firstEdit, "-500");
  tab.rules.SetCurSel(-1);
  Command(tab, tab.updateButton, BN_CLICKED);
  Command(tab, tab.deleteButton, BN_CLICKED);
  EXPECT_EQ(tab.rules.GetCount(), 2) << "Update and Delete without a selection do nothing";
  // The composed rule goes to the end, index 2. Deleting index 1 then moves it up to 1, where the
  // selection has to stay for the Update further down.
  Command(tab, tab.addRuleButton, BN_CLICKED);
  tab.rules.SetCurSel(1);
  Command(tab, tab.deleteButton, BN_CLICKED);
  EXPECT_EQ(Lines(tab.rules), (std::vector<std::string>{"CMP.n-MPNL<-1000.00:TradingLevel:1", "CMP.a-MPNL<-500.00:Popup:Loss"}));
  EXPECT_EQ(tab.rules.GetCurSel(), 1) << "the line now at the deleted one's place";
  Type(tab, tab.nameEdit, "b");
  Command(tab, tab.updateButton, BN_CLICKED);
  Command(tab, tab.addRuleButton, BN_CLICKED);

  // The save numbers the rules by their place in the list: the stored keys 1 and 5 are gone and 0,
  // 1 and 2 take their place.
  PressOK();
  SettledRequests();
  EXPECT_EQ(QVConfig::current->Trading().Risk.value,
            (std::map<int32_t, std::string>{{0, "CMP.n-MPNL<-1000.00:TradingLevel:1"},
                                            {1, "CMP.b-MPNL<-500.00:Popup:Loss"},
                                            {2, "CMP.b-MPNL<-500.00:Popup:Loss"}}));
  // The monitor rebuilds its rules when the setting's change is handled.
  EXPECT_TRUE(apptest::PumpUntil([&] {
    // The count alone would not show that the new texts arrived, so the second rule is also
    // searched for its limit.
    const std::vector<std::string> running = monitor->GetRules();
    return running.size() == 3 && running[1].find("-500") != std::string::npos;
  })) << ::testing::PrintToString(monitor->GetRules());
}

TEST_F(AdminRiskTest, AReadOnlyRiskTabLeavesTheRulesAsTheyWere) {
  // With this row in place of the administrator's right the dialog still opens, but the tab's
  // controls are disabled.
  LogIn(Rules({"TestMode", "1"}));
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& tab = Show<QVFormAdminRisk>(page, QVFormAdmin::kRiskId);
  EXPECT_FALSE(tab.addRuleButton.IsWindowEnabled());
  EXPECT_FALSE(tab.nameEdit.IsWindowEnabled());
  // The line is taken straight out of the list box, past the disabled buttons. If the save read a
  // read-only tab, it would now store one rule instead of two and send a request.
  tab.rules.DeleteString(0);
  PressOK();
  EXPECT_EQ(Keys(SettledRequests()), std::vector<std::string>{});
  EXPECT_EQ(QVConfig::current->Trading().Risk.value.size(), 2u);
}

}  // namespace
