// The administration page in the settings dialog of a trader logged in to the simulated
// configuration server: which tabs an administrator, a test-mode user and neither get, one
// row of tab buttons, About first, switching tabs and the read-only tabs.
#include "admin/dialog/QVFormAdmin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "tests/admin/dialog/AdminPageFixture.h"

using plat::CRect;
using plat::CWnd;

using nbui::settings::QVOptionsDlg;

using nbadmin::QVAdminTabForm;
using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminTrace;

namespace {

using AdminPageTest = admintest::AdminPageFixture;

TEST_F(AdminPageTest, AnAdministratorGetsFourteenTabsInOneRowAboutFirst) {
  LogIn({{"UserRightsAdmin", "1"}});
  QVFormAdmin& page = Open();
  EXPECT_EQ(Captions(page), (std::vector<std::string>{"About", "Features", "Messages", "Quotes", "Rights", "Risk",
                                                      "RiskLog", "Servers", "Tables", "Test", "Trace", "Trading",
                                                      "Trading2", "Windows"}));
  EXPECT_EQ(page.rowCount, 1);
  CRect first, last;
  page.tabButtons.front()->GetWindowRect(&first);
  page.tabButtons.back()->GetWindowRect(&last);
  EXPECT_EQ(first.top, last.top) << "one row";
  EXPECT_GT(last.left, first.left);
  for (const auto& b : page.tabButtons) EXPECT_TRUE(b->IsWindowVisible()) << b->GetWindowTextString();
  // The Servers tab is on 10081; 10080 stays hidden.
  EXPECT_EQ(page.Button(QVFormAdmin::kServersId)->GetDlgCtrlID(), static_cast<int>(QVFormAdmin::kServersId));
  CWnd* unbound = page.GetDlgItem(QVFormAdmin::kUnboundServersId);
  ASSERT_NE(unbound, nullptr);
  EXPECT_FALSE(unbound->IsWindowVisible());
  EXPECT_EQ(page.currentTabButton.get(), page.Button(QVFormAdmin::kAboutId));
  for (const auto& p : page.pages) EXPECT_TRUE(dynamic_cast<QVAdminTabForm&>(*p).editable);

  // A click on a tab button selects its tab and shows its page.
  QVFormAdminTrace& trace = Show<QVFormAdminTrace>(page, QVFormAdmin::kTraceId);
  EXPECT_EQ(page.currentPage.get(), &trace);
  EXPECT_TRUE(page.currentPage->IsWindowVisible());
}

TEST_F(AdminPageTest, ATestModeUserGetsNineTabsWithThreeReadOnly) {
  LogIn({{"TestMode", "1"}});
  QVFormAdmin& page = Open();
  EXPECT_EQ(Captions(page), (std::vector<std::string>{"About", "Features", "Risk", "RiskLog", "Test", "Trace",
                                                      "Trading", "Trading2", "Windows"}));
  std::vector<std::string> readOnly;
  for (size_t i = 0; i < page.pages.size(); ++i)
    if (!dynamic_cast<QVAdminTabForm&>(*page.pages[i]).editable) readOnly.push_back(Captions(page)[i]);
  EXPECT_EQ(readOnly, (std::vector<std::string>{"Risk", "Trading", "Trading2"}));
  for (UINT id : {QVFormAdmin::kMessagesId, QVFormAdmin::kQuotesId, QVFormAdmin::kRightsId, QVFormAdmin::kServersId,
                  QVFormAdmin::kTablesId}) {
    EXPECT_EQ(page.IndexOf(page.Button(id)), -1) << id;
    EXPECT_FALSE(page.Button(id)->IsWindowVisible()) << id;
  }
}

TEST_F(AdminPageTest, NeitherRightNorTestModeOffersNoAdminTab) {
  LogIn();
  EXPECT_TRUE(QVOptionsDlg::HasPage(QVOptionsDlg::kAdmin));
  EXPECT_FALSE(QVOptionsDlg::IsTabAvailable(QVOptionsDlg::kAdmin, app_->CurrentConfig()));
  EXPECT_TRUE(QVFormAdmin::TabsFor(false, false).empty());
}

}  // namespace
