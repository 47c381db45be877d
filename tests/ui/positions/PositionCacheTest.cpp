// The position cache under a running application: which positions get rows, one cache and
// one row object for every window, coalesced flushes, deletions (also of positions that no
// longer qualify), accounts that come later, column use, quote updates and the P&L rate keys.
// The flush runs when the test says; its arming is counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Business/ApplicationMessages.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "tests/support/TestWindowContext.h"
#include "tests/ui/positions/PositionsTestSupport.h"
#include "ui/grid/MasterRowContainer.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/positions/PositionCache.h"

namespace AccountMessages = nbaccounts::AccountMessages;

using nbui::grid::COL_NET_OPENPL;
using nbui::grid::COL_POS_SIZE_LIMIT;
using nbui::grid::COL_PRICE;
using nbui::grid::MasterRowContainer;
using nbui::grid::RowContainer;
using nbui::grid::RowData;
using nbconfig::MockAccount;
using nbconfig::QVConfig;
namespace AppMessages = nbconfig::AppMessages;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::positions::PositionCache;

namespace {

using namespace nbui::positions;
using postest::PumpPending;

// What a window's row container hears.
class Rows : public RowContainer {
 public:
  explicit Rows(std::string name = "rows") : name_(std::move(name)) {}
  std::string GetName() const override { return name_; }
  void AddRow(const std::shared_ptr<RowData>& row) override { added.push_back(row); }
  void RemoveRow(const std::shared_ptr<RowData>& row) override { removed.push_back(row); }
  void UpdateRow(const std::shared_ptr<RowData>& row) override { updated.push_back(row); }
  size_t Updates(const std::shared_ptr<RowData>& row) const { return std::count(updated.begin(), updated.end(), row); }
  std::vector<std::shared_ptr<RowData>> added, removed, updated;

 private:
  std::string name_;
};

class PositionCacheTest : public postest::PositionsFixture {
 protected:
  void SetUp() override {
    PositionsFixture::SetUp();
    PositionCache::TimedFlush() = false;
  }
  void TearDown() override {
    PositionCache::TimedFlush() = true;
    PositionsFixture::TearDown();
  }
  // A cache after its first rescan and flush.
  std::shared_ptr<PositionCache> Started() {
    auto cache = PositionCache::Get(nbtest::TestSession());
    PumpPending();
    cache->Flush();
    return cache;
  }
  static void Changed(PositionCache& cache, const PositionPtr& p) {
    AccountMessages::MsgPositionChange m(p);
    cache.HandleMessage(&m);
  }
  static void Deleted(PositionCache& cache, const PositionPtr& p) {
    AccountMessages::MsgPositionDeleted m(p);
    cache.HandleMessage(&m);
  }
  static std::shared_ptr<RowData> RowOf(PositionCache& cache, const PositionPtr& p) { return cache.rows.Find(p); }
};

}  // namespace

TEST_F(PositionCacheTest, OnlyQualifyingPositionsGetRowsAndEveryWindowSharesThem) {
  struct Case {
    const char* symbol;
    int32_t shares, phantom, traded;
    bool row;
  };
  const Case cases[] = {{"LONG", 100, 0, 100, true},   {"SHORT", -100, 0, 100, true}, {"PHAN", 0, 5, 0, true},
                        {"TRADED", 0, 0, 200, true},   {"NONE", 0, 0, 0, false}};
  for (const Case& c : cases) Hold(*account, c.symbol, c.shares, c.phantom, c.traded);
  const auto& mock = app->AddAccount("MOCK01", "Mock");
  Hold(*mock, "MOCKFLAT", 0);

  auto cache = Started();
  EXPECT_EQ(PositionCache::Get(nbtest::TestSession()), cache);
  for (const Case& c : cases)
    EXPECT_EQ(RowOf(*cache, account->positions.at(c.symbol)) != nullptr, c.row) << c.symbol;
  EXPECT_NE(RowOf(*cache, mock->positions.at("MOCKFLAT")), nullptr) << "every position of a mock account";

  Rows a("A"), b("B");
  cache->AttachWindow(&a);
  cache->AttachWindow(&b);
  EXPECT_EQ(a.added.size(), 5u);
  EXPECT_EQ(a.added, b.added) << "the same row objects";
  const std::string master = static_cast<MasterRowContainer&>(*cache).MasterRowContainer::GetName();
  EXPECT_TRUE(master == "Master For:A,B," || master == "Master For:B,A,") << master;
  EXPECT_EQ(cache->GetName(), "Position Cache");

  // A new row reaches both windows once, through the master.
  auto late = Hold(*account, "LATE", 300);
  Changed(*cache, late);
  cache->Flush();
  EXPECT_EQ(std::count(a.added.begin(), a.added.end(), RowOf(*cache, late)), 1);
  EXPECT_EQ(std::count(b.added.begin(), b.added.end(), RowOf(*cache, late)), 1);
  cache->DetachWindow(&a);
  cache->DetachWindow(&b);

  // The last holder gone, the cache goes; the next one starts from a rescan.
  std::weak_ptr<PositionCache> weak = cache;
  cache.reset();
  PumpPending();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(PositionCache::Find(), nullptr);
  EXPECT_NE(RowOf(*Started(), late), nullptr);
}

TEST_F(PositionCacheTest, FiftyChangesWithinOneBurstGiveOneFlushAndOneUpdate) {
  auto p = Hold(*account, "IBM", 100);
  auto cache = Started();
  Rows rows;
  cache->AttachWindow(&rows);
  const auto row = RowOf(*cache, p);
  ASSERT_NE(row, nullptr);
  const int32_t arms = cache->flushArms;
  p->hidden = true;  // the colour changes once
  for (int i = 0; i < 50; ++i) Changed(*cache, p);
  EXPECT_EQ(cache->flushArms, arms + 1);
  cache->Flush();
  EXPECT_EQ(rows.Updates(row), 1u);
  // Nothing changed since: a further change updates nothing.
  Changed(*cache, p);
  cache->Flush();
  EXPECT_EQ(rows.Updates(row), 1u);
  cache->DetachWindow(&rows);
}

TEST_F(PositionCacheTest, DeletedPositionsLoseTheirRowsAndComeBackOnlyAfterTheFlush) {
  auto kept = Hold(*account, "IBM", 100), gone = Hold(*account, "KO", 200), fresh = Hold(*account, "GE", 300);
  auto cache = Started();
  Rows rows;
  cache->AttachWindow(&rows);

  // Deleted and changed again before the flush: no row in that flush.
  Deleted(*cache, fresh);
  cache->rows.Remove(fresh);  // as if it never had one
  Changed(*cache, fresh);
  cache->Flush();
  EXPECT_EQ(RowOf(*cache, fresh), nullptr);
  Changed(*cache, fresh);
  cache->Flush();
  EXPECT_NE(RowOf(*cache, fresh), nullptr) << "accepted after the flush";

  // A position that no longer qualifies still loses its row when it is deleted.
  const auto goneRow = RowOf(*cache, gone);
  gone->shares = 0;
  Deleted(*cache, gone);
  cache->Flush();
  EXPECT_EQ(RowOf(*cache, gone), nullptr);
  EXPECT_EQ(std::count(rows.removed.begin(), rows.removed.end(), goneRow), 1);

  // A deletion of a position that neither qualifies nor has a row removes nothing.
  auto never = Hold(*account, "NONE", 0);
  const size_t removed = rows.removed.size();
  Deleted(*cache, never);
  cache->Flush();
  EXPECT_EQ(rows.removed.size(), removed);
  EXPECT_NE(RowOf(*cache, kept), nullptr);
  cache->DetachWindow(&rows);
}

TEST_F(PositionCacheTest, AccountsAddedLaterAreObservedOnce) {
  auto cache = Started();
  // A trading account that comes after the cache: its positions and changes reach it.
  const auto& later = app->AddAccount("LATE01", "Late");
  later->kind = 1;
  PumpPending();
  EXPECT_TRUE(cache->attachedAccounts.count("LATE01"));
  auto p = Hold(*later, "IBM", 100);
  later->NotifyObservers(AccountMessages::MsgPositionChange::Make(p));
  PumpPending();
  EXPECT_TRUE(cache->pendingUpdates.count(p));
  cache->Flush();
  EXPECT_NE(RowOf(*cache, p), nullptr);

  // A mock account of "MockAccounts": attached once, whichever way it arrives.
  const auto& mock = app->AddAccount("MOCK02", "Mock");
  QVConfig::current->Settings().MockAccounts.Put("MOCK02", MockAccount{"MOCK02", "Mock", {}});
  cache->AttachMockAccounts();
  PumpPending();
  cache->AttachMockAccounts();
  EXPECT_TRUE(cache->attachedAccounts.count("MOCK02"));
  Rows rows;
  cache->AttachWindow(&rows);
  auto mp = Hold(*mock, "MSFT", 0);
  mock->NotifyObservers(AccountMessages::MsgPositionChange::Make(mp));
  PumpPending();
  cache->Flush();
  EXPECT_EQ(std::count(rows.added.begin(), rows.added.end(), RowOf(*cache, mp)), 1);
  cache->DetachWindow(&rows);
}

TEST_F(PositionCacheTest, ColumnUseCountsTellWhenAColumnComesAndGoes) {
  auto cache = Started();
  EXPECT_TRUE(cache->AddColumnUse(COL_PRICE));
  EXPECT_FALSE(cache->AddColumnUse(COL_PRICE));
  EXPECT_TRUE(cache->columnsInUse.count(COL_PRICE));
  EXPECT_FALSE(cache->RemoveColumnUse(COL_PRICE));
  EXPECT_TRUE(cache->RemoveColumnUse(COL_PRICE));
  EXPECT_FALSE(cache->RemoveColumnUse(COL_PRICE));
  EXPECT_TRUE(cache->columnsInUse.empty());
  EXPECT_TRUE(cache->columnUse.empty());
}

TEST_F(PositionCacheTest, AQuoteUpdateReachesEveryAccountHoldingTheSymbol) {
  const auto& second = app->AddAccount("SECOND", "Second");
  auto mine = Hold(*account, "IBM", 100), theirs = Hold(*second, "IBM", -50), other = Hold(*account, "KO", 100);
  auto cache = Started();
  QuoteMessages::MsgRspL1Update update;
  update.text = "IBM";
  cache->HandleMessage(&update);
  EXPECT_TRUE(cache->pendingUpdates.count(mine));
  EXPECT_TRUE(cache->pendingUpdates.count(theirs));
  EXPECT_FALSE(cache->pendingUpdates.count(other));
}

TEST_F(PositionCacheTest, RateKeysRefreshEveryRowOnlyWhileANetColumnIsShown) {
  auto p = Hold(*account, "IBM", 100);
  auto cache = Started();
  auto& trading = QVConfig::current->Trading();
  AppMessages::MsgConfigChange rate(&trading.PLBaseRateOpt);
  cache->HandleMessage(&rate);
  EXPECT_TRUE(cache->pendingUpdates.empty()) << "no net column in use";
  cache->AddColumnUse(COL_NET_OPENPL);
  cache->HandleMessage(&rate);
  EXPECT_TRUE(cache->pendingUpdates.count(p));
  cache->Flush();
  // Only the exact key: another value does nothing.
  AppMessages::MsgConfigChange other(&trading.PLShowNet);
  cache->HandleMessage(&other);
  EXPECT_TRUE(cache->pendingUpdates.empty());
  // The short size limit refreshes only while its column is shown.
  AppMessages::MsgConfigChange limit(&trading.ShortPositionSizeLimit);
  cache->HandleMessage(&limit);
  EXPECT_TRUE(cache->pendingUpdates.empty());
  cache->AddColumnUse(COL_POS_SIZE_LIMIT);
  cache->HandleMessage(&limit);
  EXPECT_TRUE(cache->pendingUpdates.count(p));
}
