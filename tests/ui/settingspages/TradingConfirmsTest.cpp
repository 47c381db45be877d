// The Trading tab and its Confirms page in the settings dialog, logged in to the simulated
// configuration server: the tab opens on Confirms, the page shows the stored values, an edit
// reaches the server as exactly its rows, an untouched OK and a Cancel send nothing, and the
// closeout-confirm question.
#include "config/QVConfig.h"
#include "ui/settingspages/TradingPages.h"

#include <gtest/gtest.h>

#include "config/QVConfigTrading.h"
#include "tests/ui/settingspages/TradingTabFixture.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;

using nbui::settings::QVOptionsDlg;
using nbui::settingspages::QVFormTrading;
using nbui::settingspages::QVFormTradingConfirmsHTML;

namespace {

using settingstest::TradingTabFixture;

// Drives the Confirms page through the real settings dialog and checks three places after each
// action: the boxes on the page, the settings in memory and the requests sent. Each round opens
// the dialog anew, edits by element id and ends with OK or Cancel, so a later round starts from
// what the earlier one stored. The closeout question is answered by a function put into the page,
// so no message box opens.
class TradingConfirms : public TradingTabFixture {
 protected:
  QVFormTradingConfirmsHTML& OpenConfirms() {
    OpenDialog(QVOptionsDlg::kTrading);
    // No button is clicked here, unlike in OpenSubPage: the tab opens on this page by itself. The
    // check below proves that Confirms() is the very page being shown, not a second one.
    QVFormTradingConfirmsHTML& page = Tab().Confirms();
    EXPECT_EQ(Tab().currentPage.get(), &page);
    EXPECT_TRUE(WaitLoaded(page));
    return page;
  }
  QVConfigTrading& Trading() { return QVConfig::current->Trading(); }
};

TEST_F(TradingConfirms, TheTabOpensOnConfirmsAndItsButtonsSwitchSubPages) {
  LogIn();
  ASSERT_TRUE(QVOptionsDlg::IsTabAvailable(QVOptionsDlg::kTrading, app_->CurrentConfig()));
  OpenDialog(QVOptionsDlg::kTrading);
  QVFormTrading& tab = Tab();
  ASSERT_NE(tab.currentTabButton, nullptr);
  EXPECT_EQ(tab.currentTabButton.get(), tab.confirmsButton.get());
  EXPECT_EQ(tab.confirmsButton->GetDlgCtrlID(), static_cast<int>(QVFormTrading::kConfirmsId));
  // The cast gives null both for no page and for a page of another type, so one check covers both.
  EXPECT_NE(dynamic_cast<QVFormTradingConfirmsHTML*>(tab.currentPage.get()), nullptr);
}

TEST_F(TradingConfirms, LoadShowsTheStoredValues) {
  // Rows left out here, such as the one behind "confirm-l2-order-cancel", show the value the
  // setting has without a stored row.
  LogIn({{"OrderConfirm", "1"}, {"CloseoutConfirm", "0"}, {"autoHedge", "1"},
         {"ExecutionSelectedSound", "3"}, {"WarnConfigConnLost", "1"}});
  QVFormTradingConfirmsHTML& page = OpenConfirms();
  struct Row {
    const char* id;
    bool on;
  };
  // autoHedge is one number behind three radios: the stored 1 checks "single-order" and leaves the
  // other two off.
  const Row rows[] = {{"confirm-new-orders", true},
                      {"confirm-closeouts", false},
                      {"confirm-l2-order-cancel", true},
                      {"show-leg-data", false},
                      {"hold-enter-key-to-repeat-orders", false},
                      {"auto-hedge-none", false},
                      {"auto-hedge-single-order", true},
                      {"auto-hedge-cross-order", false},
                      {"executor-connection-lost", true},
                      {"config-connection-lost", true}};
  for (const Row& row : rows) EXPECT_EQ(IsChecked(page, row.id), row.on) << row.id;
  EXPECT_EQ(Chosen(page, "play-sound-on-executions"), "3");
}

TEST_F(TradingConfirms, EditsReachTheServerAsExactlyTheirRowsAndUntouchedOrCancelSendsNothing) {
  LogIn();
  SettledRequests();
  {
    OpenConfirms();
    PressOK();
    EXPECT_TRUE(SettledRequests().empty()) << "an untouched OK";
  }
  {
    QVFormTradingConfirmsHTML& page = OpenConfirms();
    Click(page, "confirm-new-orders");
    Click(page, "auto-hedge-none");
    Choose(page, "play-sound-on-executions", "4");
    PressCancel();
    EXPECT_TRUE(SettledRequests().empty()) << "Cancel";
    // False is the value from before the click, so the click reached the page and went no further.
    EXPECT_FALSE(Trading().OrderConfirm.value);
  }
  {
    QVFormTradingConfirmsHTML& page = OpenConfirms();
    // A click toggles. This one turns the box on only because the cancelled click above was
    // dropped; had it been kept, the box would go off here and the check for true would fail.
    Click(page, "confirm-new-orders");
    Click(page, "auto-hedge-none");
    Click(page, "hold-enter-key-to-repeat-orders");
    Choose(page, "play-sound-on-executions", "4");
    PressOK();
    const std::vector<std::string> sent = SettledRequests();
    EXPECT_TRUE(Trading().OrderConfirm.value);
    EXPECT_EQ(Trading().autoHedge.value, 0);
    EXPECT_EQ(Trading().ExecutionSelectedSound.value, 4);
    // This value belongs to the general settings, not the trading ones, so one OK on this page
    // writes to two groups.
    EXPECT_TRUE(QVConfig::current->Settings().AllowEnterKeyRepeats.value);
    // The count and the search below work together: four lines, and each of the four keys found in
    // one of them. The order of the lines is left open.
    ASSERT_EQ(sent.size(), 4u) << ::testing::PrintToString(sent);
    for (const char* key : {"OrderConfirm", "autoHedge", "ExecutionSelectedSound", "AllowEnterKeyRepeats"}) {
      bool found = false;
      for (const auto& line : sent) found = found || line.find(key) != std::string::npos;
      EXPECT_TRUE(found) << key << " in " << ::testing::PrintToString(sent);
    }
  }
}

TEST_F(TradingConfirms, AnAutoHedgeOutsideTheRadiosIsKept) {
  LogIn({{"autoHedge", "5"}});
  QVFormTradingConfirmsHTML& page = OpenConfirms();
  for (const char* id : {"auto-hedge-none", "auto-hedge-single-order", "auto-hedge-cross-order"})
    EXPECT_FALSE(IsChecked(page, id)) << id;
  // With no radio checked, the save must leave the number alone. Reading "none checked" as 0 would
  // turn the stored 5 into "none".
  PressOK();
  EXPECT_EQ(Trading().autoHedge.value, 5);
}

TEST_F(TradingConfirms, UncheckingCloseoutConfirmsAsksAndOnlyOKTakesItOff) {
  LogIn();
  struct Case {
    int answer;
    bool keptOn;
  };
  // The order of the cases matters. Answer 2 (Cancel) leaves the setting on, so the next round
  // again starts with a checked box; answer 1 (OK) stores it off, and a round after that would
  // fail the first assertion.
  for (const Case c : {Case{2, true}, Case{1, false}}) {
    QVFormTradingConfirmsHTML& page = OpenConfirms();
    std::vector<std::string> asked;
    page.ask = [&](const std::string& text, int type) {
      // Text and box type are kept as one string, so a single comparison checks both.
      asked.push_back(text + "/" + std::to_string(type));
      return c.answer;
    };
    ASSERT_TRUE(IsChecked(page, "confirm-closeouts"));
    Click(page, "confirm-closeouts");
    // Exactly one question: putting the check back after a Cancel must not ask again.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::string(QVFormTradingConfirmsHTML::kCloseoutQuestion) + "/1");
    EXPECT_EQ(IsChecked(page, "confirm-closeouts"), c.keptOn) << c.answer;
    PressOK();
    EXPECT_EQ(Trading().CloseoutConfirm.value, c.keptOn) << c.answer;
  }
  // Stored off now: checking it never asks.
  QVFormTradingConfirmsHTML& page = OpenConfirms();
  bool asked = false;
  // Notes the call and answers 1, so a question asked by mistake shows up in the flag and not as a
  // box left unchecked.
  page.ask = [&](const std::string&, int) { return (asked = true), 1; };
  Click(page, "confirm-closeouts");
  EXPECT_FALSE(asked);
  EXPECT_TRUE(IsChecked(page, "confirm-closeouts"));
}

}  // namespace
