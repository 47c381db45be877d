// The Quotes tab against the simulated configuration server: the boxes follow the working
// set, names are added as typed and deleted, a name no box stands for survives box clicks,
// and the set goes to the server in one request when the tab is left.
#include "admin/dialog/AdminQuotesTab.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "tests/admin/dialog/AdminPageFixture.h"

using nbconfig::QVConfig;

using nbui::controls::QVCheckBox;

using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminAbout;
using nbadmin::QVFormAdminQuotes;

namespace {

using AdminQuotesTest = admintest::AdminPageFixture;

std::vector<std::string> Listed(QVFormAdminQuotes& tab) {
  std::vector<std::string> out;
  for (int i = 0; i < tab.list.GetCount(); ++i) {
    std::string text;
    tab.list.GetText(i, text);
    out.push_back(text);
  }
  return out;
}

QVCheckBox& BoxFor(QVFormAdminQuotes& tab, const std::string& permission) {
  for (auto& [box, name] : tab.boxPermission)
    if (name == permission) return *box;
  ADD_FAILURE() << permission;
  return *tab.boxPermission.begin()->first;
}

void Type(QVFormAdminQuotes& tab, const std::string& text) {
  tab.nameEdit.SetWindowText(text.c_str());
  tab.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormAdminQuotes::kNameEdit, EN_CHANGE),
                  reinterpret_cast<LPARAM>(tab.nameEdit.GetSafeHwnd()));
}

TEST_F(AdminQuotesTest, BoxesListAndTypedNamesShareOneWorkingSet) {
  LogIn({{"UserRightsAdmin", "1"}, {"MarketPerm", "NYSE/ECN:ARCA/BATS/OPTIONS"}});
  QVFormAdmin& page = Open();
  SettledRequests();
  auto& quotes = Show<QVFormAdminQuotes>(page, QVFormAdmin::kQuotesId);
  EXPECT_EQ(Listed(quotes), (std::vector<std::string>{"BATS", "ECN:ARCA", "NYSE", "OPTIONS"}));
  for (const char* on : {"NYSE", "ECN:ARCA", "OPTIONS"}) EXPECT_TRUE(BoxFor(quotes, on).checked) << on;
  EXPECT_FALSE(BoxFor(quotes, "GREEKS").checked);
  EXPECT_FALSE(quotes.addButton.IsWindowEnabled()) << "nothing typed";
  EXPECT_FALSE(quotes.deleteButton.IsWindowEnabled()) << "nothing selected";

  Type(quotes, "GREEKS");
  EXPECT_TRUE(quotes.addButton.IsWindowEnabled());
  Click(quotes.addButton);
  EXPECT_TRUE(BoxFor(quotes, "GREEKS").checked);
  EXPECT_EQ(quotes.nameEdit.GetWindowTextString(), "GREEKS") << "the edit keeps its text";

  Click(BoxFor(quotes, "OPTIONS"));
  Type(quotes, "options");
  Click(quotes.addButton);
  Click(BoxFor(quotes, "NYSE"));
  Click(BoxFor(quotes, "NYSE"));
  EXPECT_FALSE(BoxFor(quotes, "OPTIONS").checked) << "a lower-case name is another entry";
  EXPECT_EQ(Listed(quotes), (std::vector<std::string>{"BATS", "ECN:ARCA", "GREEKS", "NYSE", "options"}));

  // Delete takes the selected name only.
  quotes.OnDelete();
  EXPECT_EQ(Listed(quotes).size(), 5u);
  quotes.list.SetCurSel(4);
  quotes.SendMessage(WM_COMMAND, MAKEWPARAM(QVFormAdminQuotes::kList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(quotes.list.GetSafeHwnd()));
  EXPECT_TRUE(quotes.deleteButton.IsWindowEnabled());
  Click(quotes.deleteButton);
  EXPECT_EQ(Listed(quotes), (std::vector<std::string>{"BATS", "ECN:ARCA", "GREEKS", "NYSE"}));
  EXPECT_TRUE(SettledRequests().empty()) << "nothing before the tab is left";

  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  const std::vector<std::string> sent = SettledRequests();
  ASSERT_EQ(sent.size(), 1u) << ::testing::PrintToString(sent);
  EXPECT_NE(sent[0].find("MarketPerm"), std::string::npos) << sent[0];
  EXPECT_EQ(QVConfig::current->Rights().MarketPerm.value,
            (std::set<std::string>{"BATS", "ECN:ARCA", "GREEKS", "NYSE"}));
  // Left again unchanged: no request.
  Show<QVFormAdminQuotes>(page, QVFormAdmin::kQuotesId);
  Show<QVFormAdminAbout>(page, QVFormAdmin::kAboutId);
  EXPECT_TRUE(SettledRequests().empty());
}

}  // namespace
