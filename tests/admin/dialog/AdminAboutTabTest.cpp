// The About tab: the rows in their order with groups repeating under one name and empty
// groups left out, the market state texts, and the tab as a test-mode user sees it.
#include "admin/dialog/AdminAboutTab.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfig.h"
#include "tests/admin/dialog/AdminPageFixture.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using nbadmin::AboutRows;
using nbadmin::AdminAboutFacts;
using nbadmin::GatherAboutFacts;
using nbadmin::MarketStateText;
using nbadmin::QVFormAdmin;
using nbadmin::QVFormAdminAbout;
using nbbusiness::Application;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The rows from the named one on, count of them.
Rows From(const Rows& rows, const std::string& name, size_t count) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].first == name) return Rows(rows.begin() + i, rows.begin() + std::min(rows.size(), i + count));
  return {};
}

TEST(AboutRows, GroupsRepeatUnderOneNameAndEmptyOnesGiveNoRow) {
  AdminAboutFacts f;
  f.addresses = {"10.0.0.1", "10.0.0.2", "192.168.1.9"};
  f.modulePath = "/opt/nimbrel/Nimbrel";
  f.autoCancels = {"ARCA", "NSDQ"};
  f.ecnsIoc = {"BATS"};
  f.ecnDigits = {{"ARCA", 4}};
  const Rows rows = AboutRows(f);
  EXPECT_EQ(rows.front(), (std::pair<std::string, std::string>{"Version", ""}));
  EXPECT_EQ(From(rows, "IP Address", 4), (Rows{{"IP Address", "10.0.0.1"},
                                               {"", "10.0.0.2"},
                                               {"", "192.168.1.9"},
                                               {"Module Path", "/opt/nimbrel/Nimbrel"}}));
  // No EvenLotMMs: the ECNsIOC rows follow the AutoCancels rows.
  EXPECT_EQ(From(rows, "AutoCancels", 3), (Rows{{"AutoCancels", "ARCA"}, {"", "NSDQ"}, {"ECNsIOC", "BATS"}}));
  EXPECT_EQ(From(rows, "ECN Digits", 2), (Rows{{"ECN Digits", "ARCA:4"}, {"Quote Delay", "0"}}));
  const struct {
    char letter;
    const char* text;
  } states[] = {{'D', "Closed"}, {'J', "Closed"}, {'F', "Open"}, {'G', "Extended Session"},
                {'H', "Halted"}, {'P', "Preopen"}, {'I', ""},     {0, ""}};
  for (const auto& s : states) EXPECT_EQ(MarketStateText(s.letter), s.text) << s.letter;
}

using AdminAboutTest = admintest::AdminPageFixture;

TEST_F(AdminAboutTest, ATestModeUserSeesTheRowsFilledOnceWithAdminNo) {
  LogIn({{"TestMode", "1"}, {"MarketPerm", "NYSE/NASDAQ"}});
  QVFormAdmin& page = Open();
  auto& about = page.PageOf<QVFormAdminAbout>(page.Button(QVFormAdmin::kAboutId));
  ASSERT_EQ(page.currentPage.get(), &about);
  Rows shown;
  for (int i = 0; i < about.list.GetItemCount(); ++i)
    shown.emplace_back(about.list.GetItemText(i, 0), about.list.GetItemText(i, 1));
  EXPECT_EQ(From(shown, "Admin", 1), (Rows{{"Admin", "No"}}));
  EXPECT_EQ(From(shown, "MarketPerm", 1), (Rows{{"MarketPerm", "NASDAQ/NYSE"}}));
  EXPECT_EQ(From(shown, "Version", 1), (Rows{{"Version", Application::GetVersionText()}}));
  EXPECT_EQ(From(shown, "Connection", 2), (Rows{{"Connection", "Local"}, {"Executor", "Direct"}}));
  EXPECT_FALSE(From(shown, "Module Path", 1).at(0).second.empty());
  EXPECT_EQ(shown.size(), AboutRows(GatherAboutFacts(app_.get(), QVConfig::current)).size());
}

// The ECN rows are the house books of the session the tab reads, also while another
// application exists.
TEST_F(AdminAboutTest, TheEcnRowsAreTheHouseBooksOfTheTabsSession) {
  LogIn();
  auto record = std::make_shared<nbmarketdata::GlobalQuoteData>();
  record->houseIds = {"HSE1", "HSE2"};
  SetQuoteData(record);
  std::filesystem::create_directories(DataFolder() / "other");
  Application other(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder() / "other");
  ASSERT_EQ(Application::Get(), &other);
  EXPECT_EQ(From(AboutRows(GatherAboutFacts(app_.get(), config_.get())), "ECNs", 2),
            (Rows{{"ECNs", "HSE1"}, {"", "HSE2"}}));
}

// "Trader ID" is the default account's own identifier, empty when it carries none.
TEST_F(AdminAboutTest, TheTraderIdIsTheDefaultAccountsIdentifier) {
  LogIn();
  ASSERT_FALSE(app_->UserName().empty());
  for (const std::string id : {"TRD7", ""}) {
    app_->DefaultAccount().name = id;
    EXPECT_EQ(GatherAboutFacts(app_.get(), QVConfig::current).traderId, id);
  }
}

}  // namespace
