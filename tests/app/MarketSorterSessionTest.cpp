// What the market sorter takes from the application that made it: the scanner's position
// columns show that application's account (the selected one, else its default one).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/StartupSettings.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/sorter/MarketSorter.h"
#include "Business/sorter/SortColumns.h"
#include "tests/Business/accounts/AccountTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbaccounts::Account;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
using nbsecmaster::SummaryData;
using nbsorter::IVexscanSorterComparator;
using nbsorter::MakeSortComparator;
using nbsorter::MarketSorter;

namespace {

using namespace apptest;

constexpr int32_t kDayBoughtColumn = 93;

// Two applications one after another: the first follows its selected account, the second
// (with none selected) its default one; each column reads its own application's position.
TEST_F(AppFixture, ScannerPositionColumnsShowTheirApplicationsAccount) {
  struct Run {
    bool select;
    int64_t bought;
  };
  for (const Run& run : {Run{true, 300}, Run{false, 500}}) {
    SCOPED_TRACE(run.select ? "selected account" : "default account");
    StartupSettings settings;
    settings.Load(*store_);
    auto app = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
    Account* account = &app->DefaultAccount();
    if (run.select) {
      app->SetUser("trader7", "secret");
      account = app->FindAccount("trader7");
      ASSERT_NE(account, nullptr);
      app->SelectAccount(account);
    }
    account->GetOrCreatePosition(accttest::EquityData("IBM"))->dayBoughtShares = run.bought;
    app->CreateServices();
    MarketSorter* sorter = app->RootMarketSorter();
    ASSERT_NE(sorter, nullptr);
    std::unique_ptr<IVexscanSorterComparator> column(
        MakeSortComparator(kDayBoughtColumn, true, "", sorter->Followed()));
    ASSERT_NE(column, nullptr);
    SummaryData ibm;
    ibm.symbol = "IBM";
    EXPECT_EQ(column->Text(ibm), std::to_string(run.bought));
    column.reset();
    app->Shutdown("test", false);
    app->GetLogSession().Drain();
    app.reset();
  }
}

}  // namespace
