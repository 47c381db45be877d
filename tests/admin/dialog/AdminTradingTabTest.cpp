// The Trading tab of a trader logged in to the simulated configuration server: levels loaded
// from the stored maps (absent ones as 15), the tables' lines with their Set, Clear and
// selection, and what a save writes: exactly the markets and statuses the tab shows, from a
// read-only tab as well.
#include "admin/dialog/AdminTradingTab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/admin/dialog/AdminPageFixture.h"

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::QVConfig;

using plat::CComboBox;
using plat::CListBox;
using plat::CWnd;
using plat::SYSTEMTIME;
using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminAbout;
using nbadmin::QVFormAdminTrading;

namespace {

// Drives a real Trading tab from stored configuration rows to the requests a save sends. A test
// logs in with its rows, opens the administration page, discards the requests made so far, then
// shows the tab and works its combos, edits and lists through the helpers here. Leaving the tab or
// pressing OK saves it, and the keys and values that reach the server are compared with what the
// tab showed. The helpers send the notifications a user's click would cause, since the tab reacts
// to those.
struct AdminTradingTest : admintest::AdminPageFixture {
  // The stored levels and the user's one right.
  static ConfigRows StoredLevels(ConfigRow right) {
    // Each row holds a case the tab must settle: FUTURES and status M are missing, OPTIONS and X
    // have no combo, 20 lies outside the levels 0 to 15, and ":3" has an empty symbol.
    ConfigRows rows{{"MarketTradingPermission", "NYSE:7*NASDAQ:3*OPTIONS:1*AMEX:15*OTCBB:15*OTHER:15"},
                                 {"MarketStatusTradingPermission", "D:1*H:0*G:15*P:15*J:15*F:15*X:3"},
                                 {"TradingPermission", "20"},
                    {"SymbolTradingPermission", "IBM:7*:3"}};
    rows.push_back(std::move(right));
    return rows;
  }
  static std::string Selected(CComboBox& combo) {
    const int at = combo.GetCurSel();
    if (at < 0) return "<none>";
    std::string text;
    combo.GetLBText(at, text);
    return text;
  }
  // Finds the item by its whole text, because the position is not the level: "15:ALL" comes first.
  // No command is sent, so the tab meets the choice when it next reads its combos, at a Set or a
  // save.
  static void Pick(CComboBox& combo, const std::string& text) {
    const int at = combo.FindStringExact(-1, text.c_str());
    // A failed assertion leaves only this helper; the test itself goes on.
    ASSERT_GE(at, 0) << text;
    combo.SetCurSel(at);
  }
  // The position in Lines serves as the list index, so both must have the same order. Selecting by
  // code raises no notification in Windows, hence the explicit LBN_SELCHANGE that makes the tab
  // fill its edit and level.
  static void Select(QVFormAdminTrading& tab, CListBox& list, const std::string& line) {
    const std::vector<std::string> lines = Lines(list);
    const auto at = std::find(lines.begin(), lines.end(), line);
    ASSERT_NE(at, lines.end()) << line;
    list.SetCurSel(static_cast<int>(at - lines.begin()));
    Command(tab, list, LBN_SELCHANGE);
  }
  static void Press(QVFormAdminTrading& tab, CWnd& button) { Command(tab, button, BN_CLICKED); }
  // The id must be that of a combo on the tab, as the result is cast and dereferenced directly.
  static CComboBox& ComboOf(QVFormAdminTrading& tab, UINT id) {
    return *static_cast<CComboBox*>(tab.GetDlgItem(static_cast<int>(id)));
  }
  QVFormAdminTrading& ShowTrading(QVFormAdmin& page) { return Show<QVFormAdminTrading>(page, QVFormAdmin::kTradingId); }
};

TEST_F(AdminTradingTest, LevelsLoadAbsentAsAllAndASaveStoresWhatTheTabShows) {
  LogIn(StoredLevels({"UserRightsAdmin", "1"}));
  QVFormAdmin& page = Open();
  // Takes away what login and opening sent, so that later calls return the tab's own requests
  // alone.
  SettledRequests();
  QVFormAdminTrading& tab = ShowTrading(page);
  using T = QVFormAdminTrading;
  // One item for each level from 0 to 15. The labels add up bits: 1 is C, 2 is L and 4 is S, so 7
  // reads "7:C|L|S".
  EXPECT_EQ(ComboOf(tab, T::kGlobal).GetCount(), 16);
  EXPECT_EQ(Selected(ComboOf(tab, T::kGlobal)), "15:ALL") << "20 is no item: the first is shown";
  EXPECT_EQ(Selected(ComboOf(tab, T::kMarketCombos[0])), "7:C|L|S");
  EXPECT_EQ(Selected(ComboOf(tab, T::kMarketCombos[3])), "15:ALL") << "FUTURES absent";
  // A stored 0 is a level of its own and must not be taken for an absent entry, which would show
  // 15.
  EXPECT_EQ(Selected(ComboOf(tab, T::kStatusCombos[1])), "0:");
  EXPECT_EQ(Selected(ComboOf(tab, T::kStatusCombos[6])), "15:ALL") << "M absent";
  EXPECT_EQ(Lines(tab.symbolList), (std::vector<std::string>{":3", "IBM:7"}));

  Pick(ComboOf(tab, T::kMarketCombos[2]), "1:C");  // NASDAQ
  // Switching to another tab is enough to save the one left; OK has not been pressed yet.
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  EXPECT_EQ(Keys(SettledRequests()),
            (std::vector<std::string>{"MarketStatusTradingPermission=D:1*F:15*G:15*H:0*J:15*M:15*P:15",
                                      "MarketTradingPermission=AMEX:15*FUTURES:15*NASDAQ:1*NYSE:7*OTCBB:15*OTHER:15",
                                      "SymbolTradingPermission=IBM:7", "TradingPermission=15"}))
      << "exactly the six markets and seven statuses (OPTIONS and X gone), the empty symbol dropped, the "
         "unlisted global level stored as shown";
  // The save also updates the configuration in memory, including M, which the server had never
  // stored.
  EXPECT_EQ(QVConfig::current->Trading().TradingPermission.value, 15);
  EXPECT_EQ(QVConfig::current->Trading().MarketStatusTradingPermission.Lookup(U'M'), 15);

  // Picking an item stores it; a second save of the same values sends nothing.
  ShowTrading(page);
  Pick(ComboOf(tab, T::kGlobal), "3:C|L");
  PressOK();
  // The three maps are unchanged since the last save, so the global level goes alone.
  EXPECT_EQ(Keys(SettledRequests()), (std::vector<std::string>{"TradingPermission=3"}));
}

TEST_F(AdminTradingTest, AReadOnlyTabShowsTheLevelsAndSavesWhenLeft) {
  LogIn(StoredLevels({"TestMode", "1"}));
  QVFormAdmin& page = Open();
  SettledRequests();
  QVFormAdminTrading& tab = ShowTrading(page);
  EXPECT_FALSE(tab.editable);
  EXPECT_EQ(Selected(ComboOf(tab, QVFormAdminTrading::kMarketCombos[0])), "7:C|L|S");
  // A sample across the kinds of control: combo, edit, time picker, Set and Clear buttons, check
  // box.
  for (CWnd* control : std::initializer_list<CWnd*>{&ComboOf(tab, QVFormAdminTrading::kGlobal), &tab.symbolEdit,
                                                    &tab.timePicker, &tab.symbolSet, &tab.sizeClear,
                                                    tab.newPositionsBox.get()})
    EXPECT_FALSE(control->IsWindowEnabled()) << control->GetDlgCtrlID();
  EXPECT_TRUE(tab.symbolList.IsWindowEnabled()) << "the lists stay selectable";
  Select(tab, tab.symbolList, "IBM:7");
  EXPECT_EQ(tab.symbolEdit.GetWindowTextString(), "IBM");
  // Nothing was edited, yet the rows differ from the stored ones: FUTURES and M gain 15, OPTIONS,
  // X and the empty symbol drop out, and 20 becomes 15. NASDAQ keeps its 3.
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  PressOK();
  // Leaving the page saves it, read-only or not: the maps as the tab shows them.
  EXPECT_EQ(Keys(SettledRequests()),
            (std::vector<std::string>{"MarketStatusTradingPermission=D:1*F:15*G:15*H:0*J:15*M:15*P:15",
                                      "MarketTradingPermission=AMEX:15*FUTURES:15*NASDAQ:3*NYSE:7*OTCBB:15*OTHER:15",
                                      "SymbolTradingPermission=IBM:7", "TradingPermission=15"}));
}

TEST_F(AdminTradingTest, TablesTakeTheirLinesBySetSelectionAndClear) {
  // No levels are stored, so the tables start empty and each line below comes from a Set.
  LogIn({{"UserRightsAdmin", "1"}});
  QVFormAdmin& page = Open();
  SettledRequests();
  QVFormAdminTrading& tab = ShowTrading(page);
  using T = QVFormAdminTrading;

  // Symbols: upper-cased; refused characters never reach the edit; an empty one is not stored.
  tab.symbolEdit.SetWindowText("msft");
  // Sent as typed characters, because SetWindowText does not pass through the edit's character
  // handling.
  tab.symbolEdit.SendMessage(WM_CHAR, ' ', 0);
  tab.symbolEdit.SendMessage(WM_CHAR, '_', 0);
  // Still lower case: the symbol is upper-cased by the Set, not in the edit.
  EXPECT_EQ(tab.symbolEdit.GetWindowTextString(), "msft");
  Pick(ComboOf(tab, T::kSymbolLevel), "7:C|L|S");
  Pick(ComboOf(tab, T::kGlobal), "1:C");  // read by the Set as well
  Press(tab, tab.symbolSet);
  tab.symbolEdit.SetWindowText("");
  Press(tab, tab.symbolSet);
  EXPECT_EQ(Lines(tab.symbolList), (std::vector<std::string>{"MSFT:7"}));
  EXPECT_EQ(Selected(ComboOf(tab, T::kGlobal)), "1:C") << "the chosen level survives the refill";
  EXPECT_EQ(tab.global.value, 1);

  // Time: 14:05 at 3, selected back into the picker and its level.
  SYSTEMTIME at;
  at.wHour = 14;
  at.wMinute = 5;
  tab.timePicker.SetTime(at);
  Pick(ComboOf(tab, T::kTimeLevel), "3:C|L");
  Press(tab, tab.timeSet);
  at.wHour = 9;
  at.wMinute = 30;
  tab.timePicker.SetTime(at);
  Pick(ComboOf(tab, T::kTimeLevel), "7:C|L|S");
  Press(tab, tab.timeSet);
  // Ordered by time, not by text, which would put "14:05" before "9:30".
  EXPECT_EQ(Lines(tab.timeList), (std::vector<std::string>{"9:30=7", "14:05=3"}));
  Select(tab, tab.timeList, "14:05=3");
  // The picker stood at 9:30, so only the selection can have brought 14:05 back.
  EXPECT_EQ(tab.timePicker.Seconds(), 14 * 3600 + 5 * 60);
  EXPECT_EQ(Selected(ComboOf(tab, T::kTimeLevel)), "3:C|L");
  Press(tab, tab.timeSet);
  EXPECT_EQ(tab.timePicker.Seconds(), 14 * 3600 + 5 * 60) << "kept over a refill";

  // Price and size lines; Clear takes the selected line's key.
  tab.priceEdit.SetWindowText("0.1");
  Pick(ComboOf(tab, T::kPriceLevel), "15:ALL");
  Press(tab, tab.priceSet);
  tab.priceEdit.SetWindowText("5.125");
  Press(tab, tab.priceSet);
  // Prices show at least two decimals and keep a third: 0.1 becomes "0.10", 5.125 stays. The level
  // picked for the first Set serves the second too.
  EXPECT_EQ(Lines(tab.priceList), (std::vector<std::string>{"0.10:15", "5.125:15"}));
  Select(tab, tab.priceList, "0.10:15");
  Press(tab, tab.priceClear);
  EXPECT_EQ(Lines(tab.priceList), (std::vector<std::string>{"5.125:15"}));
  tab.sizeEdit.SetWindowText("500");
  Pick(ComboOf(tab, T::kSizeLevel), "1:C");
  Press(tab, tab.sizeSet);
  EXPECT_EQ(Lines(tab.sizeList), (std::vector<std::string>{"500:1"}));
  Press(tab, tab.sizeClear);  // nothing selected
  EXPECT_EQ(Lines(tab.sizeList), (std::vector<std::string>{"500:1"}));

  PressOK();
  const std::vector<std::string> keys = Keys(SettledRequests());
  // Looks for each row singly, so other rows may be sent as well. Times are stored as seconds of
  // the day: 9:30 is 9 * 3600 + 30 * 60 = 34200, and 14:05 is 50700, present once despite its
  // second Set.
  for (const char* want : {"OrderSizePermissions=500:1", "PriceTradingPermission=5.125:15",
                                  "SymbolTradingPermission=MSFT:7", "TimeTradingPermission=34200:7*50700:3",
                                  "TradingPermission=1"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), want), keys.end()) << want;
}

}  // namespace
