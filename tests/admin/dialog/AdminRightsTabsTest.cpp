// The Rights and Features tabs against the simulated configuration server: what the user
// changes reaches the server once, when the tab is left; boxes clicked back and drop-downs
// showing a value none of their entries carries write nothing.
#include "admin/dialog/AdminRightsTabs.h"
#include "admin/dialog/AdminTradingTab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/admin/dialog/AdminPageFixture.h"
#include "ui/settings/PageParts.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using plat::CRect;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using nbui::controls::QVCheckBox;

using nbui::settings::PagePart;
namespace pageparts = nbui::settings::pageparts;

using nbrt::SetScreenDpiProvider;

using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminAbout;
using nbadmin::QVFormAdminFeatures;
using nbadmin::QVFormAdminRights;
using nbadmin::QVFormAdminTrading;

namespace {

using AdminRightsTest = admintest::AdminPageFixture;

TEST_F(AdminRightsTest, TheRightsTabWritesWhatChangedWhenLeft) {
  LogIn({{"UserRightsAdmin", "1"}, {"UserRightsOptionsRightsLevel", "9"}});
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& rights = Show<QVFormAdminRights>(page, QVFormAdmin::kRightsId);
  EXPECT_EQ(rights.boxes.size(), 29u);
  EXPECT_EQ(rights.listedStyle.GetCurSel(), 0) << "Listed: Normal";
  EXPECT_EQ(rights.optionsLevel.GetCount(), 7);
  EXPECT_EQ(rights.optionsLevel.GetCurSel(), 0) << "level 9 is no entry's: the first is shown";
  QVCheckBox& stops = BoxOf(rights.boxes, 10054);
  QVCheckBox& smart = BoxOf(rights.boxes, 10053);
  const bool smartBefore = smart.checked;
  Click(stops);
  Click(stops);  // back as it was
  Click(smart);
  EXPECT_NE(smart.checked, smartBefore);
  EXPECT_TRUE(SettledRequests().empty()) << "nothing before the tab is left";
  rights.optionsLevel.SetCurSel(3);
  rights.doneTradeAccounts.SetWindowText("ACC1/ACC2");
  Show<QVFormAdminFeatures>(page, QVFormAdmin::kFeaturesId);
  EXPECT_EQ(Keys(SettledRequests()),
            (std::vector<std::string>{"DoneTradeAccounts=ACC1|1", "DoneTradeAccounts=ACC2|1", "UserRightsOptionsRightsLevel=3",
                                      std::string("UserRightsSmartOrders=") + (smartBefore ? "0" : "1")}));
  EXPECT_EQ(QVConfig::current->Trading().DoneTradeAccounts.value, (std::set<std::string>{"ACC1", "ACC2"}));
  // Shown again and left untouched: nothing more.
  Show<QVFormAdminRights>(page, QVFormAdmin::kRightsId);
  EXPECT_EQ(rights.optionsLevel.GetCurSel(), 3);
  Show<QVFormAdminFeatures>(page, QVFormAdmin::kFeaturesId);
  EXPECT_TRUE(SettledRequests().empty());
}

TEST_F(AdminRightsTest, TheFeaturesTabShowsAnUnlistedDelayAsTheFirstEntryAndWritesTheSyncSwitch) {
  LogIn({{"TestMode", "1"}, {"TradeDeskDelay", "300"}});
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& features = Show<QVFormAdminFeatures>(page, QVFormAdmin::kFeaturesId);
  EXPECT_EQ(features.boxes.size(), 30u);
  EXPECT_EQ(features.tradeDeskDelay.GetCount(), 9);
  EXPECT_EQ(features.tradeDeskDelay.GetCurSel(), 0) << "300 is no entry's: \"0\" is shown";
  QVCheckBox& sync = BoxOf(features.boxes, 11361);
  EXPECT_TRUE(sync.checked) << "set by default";
  Click(sync);
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  EXPECT_EQ(Keys(SettledRequests()), (std::vector<std::string>{"SyncExecutorWithConfig=0", "TradeDeskDelay=0"}));
  EXPECT_EQ(QVConfig::current->Rights().TradeDeskDelay.value, 0u) << "stored as shown";
  // A delay the user picks is stored.
  Show<QVFormAdminFeatures>(page, QVFormAdmin::kFeaturesId);
  features.tradeDeskDelay.SetCurSel(2);
  PressOK();
  EXPECT_EQ(Keys(SettledRequests()), (std::vector<std::string>{"TradeDeskDelay=250"}));
}

TEST_F(AdminRightsTest, ATabMadeReadOnlyDisablesItsBoundControls) {
  LogIn({{"UserRightsAdmin", "1"}});
  QVFormAdminRights tab(host_.get(), false);
  ASSERT_TRUE(tab.Create(QVFormAdminRights::kTemplate, host_.get()));
  for (const auto& box : tab.boxes) EXPECT_FALSE(box->IsWindowEnabled()) << box->GetWindowTextString();
  EXPECT_FALSE(tab.optionsLevel.IsWindowEnabled());
  EXPECT_FALSE(tab.doneTradeAccounts.IsWindowEnabled());
  tab.DestroyWindow();
}

// Both tabs shown on the window system at 96 DPI: every box's caption fits its column in the
// page's face, and no box lies over another or past the tab; so do the trading tab's parts.
TEST(AdminRightsTabsShown, EveryCaptionFitsItsColumn) {
  plat::GuiApplication::EnsureCreated();
  ASSERT_NE(plat::CurrentBackend(), nullptr);
  SetScreenDpiProvider([] { return std::make_pair(96, 96); });
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  config.Init();
  QVConfig::current = &config;
  {
    CWnd host;
    host.CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 1200, 400), nullptr, 0);
    QVFormAdminRights rights(&host, true);
    QVFormAdminFeatures features(&host, true);
    // The trading tab's Set and Clear buttons beside the level lists, too.
    QVFormAdminTrading trading(&host, true);
    ASSERT_TRUE(rights.Create(QVFormAdminRights::kTemplate, &host));
    ASSERT_TRUE(features.Create(QVFormAdminFeatures::kTemplate, &host));
    ASSERT_TRUE(trading.Create(QVFormAdminTrading::kTemplate, &host));
    host.ShowWindow(SW_SHOW);
    for (CWnd* tab : {static_cast<CWnd*>(&rights), static_cast<CWnd*>(&features), static_cast<CWnd*>(&trading)}) {
      // At the size the administration page shows its tabs in (its sub-page area).
      tab->SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 729, 203, SWP_NOZORDER | SWP_NOACTIVATE);
      tab->ShowWindow(SW_SHOW);
      RECT client{};
      tab->GetClientRect(&client);
      const SIZE size{client.right, client.bottom};
      const std::vector<PagePart> parts = pageparts::Of(*tab);
      if (tab != &trading) EXPECT_GT(parts.size(), 29u);
      EXPECT_EQ(pageparts::Faults(parts, size), std::vector<std::string>{}) << pageparts::Describe(parts, size);
      // A push button draws its caption inside its bevel: the trading tab's Set and Clear
      // buttons keep a few pixels beside the caption (on a screen with wider letters "Clear"
      // showed as "Clea").
      if (tab == &trading)
        for (const PagePart& p : parts)
          if (p.name.ends_with(":Set") || p.name.ends_with(":Clear"))
            EXPECT_GE(p.room.cx - p.need.cx, 6) << p.name << " " << pageparts::Describe(parts, size);
      tab->ShowWindow(SW_HIDE);
    }
    rights.DestroyWindow();
    features.DestroyWindow();
    trading.DestroyWindow();
    host.DestroyWindow();
  }
  QVConfig::current = nullptr;
  SetScreenDpiProvider(nullptr);
}

}  // namespace
