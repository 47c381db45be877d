// The Trading2 tab's position limits and number limits, and the RiskLog tab's lines, for a
// trader logged in to the simulated configuration server.
#include "admin/dialog/AdminLimitTabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/admin/dialog/AdminPageFixture.h"

using nbconfig::QVConfig;

using plat::CListBox;
using plat::CWnd;
using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminRiskLog;
using nbadmin::QVFormAdminTrading2;

namespace {

struct AdminLimitsTest : admintest::AdminPageFixture {
  static void Press(CWnd& tab, CWnd& button) { Command(tab, button, BN_CLICKED); }
  static void Select(CWnd& tab, CListBox& list, int index) {
    list.SetCurSel(index);
    Command(tab, list, LBN_SELCHANGE);
  }
  static void Type(CWnd& edit, const std::string& text) {
    edit.SetWindowText("");
    for (char c : text) edit.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  static void SetAndSize(QVFormAdminTrading2& tab, const std::string& symbol, const std::string& size) {
    tab.symbolEdit.SetWindowText(symbol.c_str());
    tab.sizeEdit.SetWindowText(size.c_str());
  }
};

TEST_F(AdminLimitsTest, PositionLimitsAreSetUpperCaseClearedAcrossColumnsAndSavedAsMaps) {
  LogIn({{"UserRightsAdmin", "1"}, {"ShortPositionSizeLimit", "ibm", "300"}});
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& tab = Show<QVFormAdminTrading2>(page, QVFormAdmin::kTrading2Id);
  using T = QVFormAdminTrading2;
  EXPECT_EQ(Lines(tab.lists[T::kShort]), (std::vector<std::string>{"ibm:300"}));

  SetAndSize(tab, "ibm", "500");
  Press(tab, tab.setButtons[T::kLong]);
  SetAndSize(tab, "msft", "0");
  Press(tab, tab.setButtons[T::kLong]);
  SetAndSize(tab, "", "100");
  Press(tab, tab.setButtons[T::kBoth]);
  EXPECT_EQ(Lines(tab.lists[T::kLong]), (std::vector<std::string>{"IBM:500"})) << "stored as the monitor looks it up";
  EXPECT_EQ(Lines(tab.lists[T::kBoth]), std::vector<std::string>{});

  // A line selected in one column fills both edits; Clear in another removes that symbol,
  // an old lower-case entry included.
  Select(tab, tab.lists[T::kLong], 0);
  EXPECT_EQ(tab.symbolEdit.GetWindowTextString(), "IBM");
  EXPECT_EQ(tab.sizeEdit.GetWindowTextString(), "500");
  Select(tab, tab.lists[T::kShort], 0);
  Press(tab, tab.clearButtons[T::kShort]);
  EXPECT_EQ(Lines(tab.lists[T::kShort]), std::vector<std::string>{});

  // Number edits take only their characters: no minus for the order limits, one for the
  // rights maxima.
  Type(tab.maxPosSize, "-12");
  EXPECT_EQ(tab.maxPosSize.GetWindowTextString(), "12");
  Type(tab.l1AbsMax, "-7");
  EXPECT_EQ(tab.l1AbsMax.GetWindowTextString(), "-7");
  EXPECT_EQ(tab.listOrderLimit.GetWindowTextString(), "50") << "the order limits load their values";
  Type(tab.listOrderLimit, "75");
  PressOK();
  const std::vector<std::string> keys = Keys(SettledRequests());
  for (const char* want : {"GrayBoxL1LimitAbs=-7", "MaximumPositionSize=12.00", "ListOrderLimit=75"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), want), keys.end()) << want;
  EXPECT_EQ(QVConfig::current->Trading().LongPositionSizeLimit.value, (std::map<std::string, int32_t>{{"IBM", 500}}));
  EXPECT_TRUE(QVConfig::current->Trading().ShortPositionSizeLimit.value.empty());
  EXPECT_EQ(QVConfig::current->Trading().ShortPositionSizeLimit.Lookup("IBM", 0), 0);
}

TEST_F(AdminLimitsTest, AReadOnlyTrading2TabChangesNothing) {
  LogIn({{"TestMode", "1"}, {"LongPositionSizeLimit", "AAPL", "200"}});
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& tab = Show<QVFormAdminTrading2>(page, QVFormAdmin::kTrading2Id);
  using T = QVFormAdminTrading2;
  EXPECT_FALSE(tab.listOrderLimit.IsWindowEnabled());
  EXPECT_FALSE(tab.setButtons[T::kLong].IsWindowEnabled());
  EXPECT_TRUE(tab.symbolEdit.IsWindowEnabled());
  SetAndSize(tab, "AAPL", "900");
  Press(tab, tab.setButtons[T::kLong]);
  EXPECT_EQ(Lines(tab.lists[T::kLong]), (std::vector<std::string>{"AAPL:200"}));
  PressOK();
  EXPECT_EQ(Keys(SettledRequests()), std::vector<std::string>{});
}

TEST_F(AdminLimitsTest, TheRiskLogListsItsEntriesInTimeOrderInMarketTime) {
  // 18:05:09 UTC on 3 July 2024 is 14:05:09 in New York; 00:30 UTC on 10 January is the
  // evening before there.
  LogIn({{"TestMode", "1"},
         {"RiskLog", "1720029909", "Loss limit"},
         {"RiskLog", "1704846600.5", "earlier"}});
  QVFormAdmin& page = Open();
  auto& tab = Show<QVFormAdminRiskLog>(page, QVFormAdmin::kRiskLogId);
  EXPECT_EQ(Lines(tab.lines),
            (std::vector<std::string>{"01/09/2024-19:30:00:earlier", "07/03/2024-14:05:09:Loss limit"}));
}

TEST_F(AdminLimitsTest, AnEmptyRiskLogListsNothing) {
  LogIn({{"TestMode", "1"}});
  QVFormAdmin& page = Open();
  EXPECT_EQ(Show<QVFormAdminRiskLog>(page, QVFormAdmin::kRiskLogId).lines.GetCount(), 0);
}

}  // namespace
