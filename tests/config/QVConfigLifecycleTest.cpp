#include <algorithm>
// Load completion, traded symbols, administrator texts and the per-window clean-up.
#include <gtest/gtest.h>

#include "config/ConfigValueAggregate.h"
#include "config/QVConfig.h"
#include "config/ConfigMessages.h"
#include "config/QVConfigImpl.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/QVConfigRights.h"
#include "config/SymbolEntitlements.h"
#include "tests/support/RecordingConfigLink.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigSend;
using nbconfig::ConfigValue;
using nbconfig::ConfigValueMapLongTo;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueString;
using nbconfig::KeyPath;
using nbconfig::QVConfig;
using nbconfig::QVConfigImpl;
using nbconfig::SymbolEntitlements;
using nbconfig::kCatRoutes;
using nbconfig::kCatUser;

namespace {

using nbtest::RecordingLink;

TEST(Lifecycle, TradedSymbolsUnhideAndKeepOneEntryPerPrice) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  RecordingLink link;
  config.SetServiceLink(&link);
  auto& s = config.Settings();
  s.HiddenPositions.ParseRow(std::vector<std::string>{"AAPL", "2024_3_7"});
  config.NoteTradedSymbol("AAPL", 100, 12.3456789);
  EXPECT_EQ(s.HiddenPositions.Size(), 0u);
  EXPECT_EQ(link.deletes, (std::vector<KeyPath>{{"HiddenPositions", "AAPL"}}));
  ASSERT_NE(s.TradedStockMap.Find("AAPL"), nullptr);
  EXPECT_DOUBLE_EQ(s.TradedStockMap.Find("AAPL")->value.price, 12.345679);
  // Traded rows wait for the update path.
  for (auto& row : link.updates) EXPECT_NE(row[0], "TradedStockMap");
  EXPECT_EQ(config.PendingRows().count({"TradedStockMap", "AAPL"}), 1u);

  size_t pending = config.PendingRows().size();
  config.ForgetUnsent({"TradedStockMap", "AAPL"});
  config.NoteTradedSymbol("AAPL", 100, 12.345679);  // same shares and price: nothing
  EXPECT_EQ(config.PendingRows().size(), pending - 1);
  config.NoteTradedSymbol("MSFT", 0, 10);  // no shares: no entry
  EXPECT_EQ(s.TradedStockMap.Find("MSFT"), nullptr);
}

TEST(Lifecycle, RowsFromTheServerAreNotOfferedBack) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  RecordingLink link;
  config.SetServiceLink(&link);
  auto& s = config.Settings();
  s.SoesAutoCancel.SetSendMode(ConfigSend::kLater);
  s.SoesAutoCancel.Set(5);  // a change of ours still waiting
  ASSERT_EQ(config.PendingRows().count({"SoesAutoCancel"}), 1u);
  s.SoesAutoCancel.SetSendMode(ConfigSend::kPost);
  link.updates.clear();

  nbconfig::ConfigMessages::MsgRspUpdate row(ConfigRow{"SoesAutoCancel", "99999"});
  config.HandleMessage(&row);
  EXPECT_EQ(s.SoesAutoCancel.value, 99999u);
  EXPECT_TRUE(link.updates.empty());
  EXPECT_EQ(config.PendingRows().count({"SoesAutoCancel"}), 0u);

  s.SoesAutoCancel.Set(7);  // the trader's own changes still go out
  EXPECT_EQ(link.updates, (std::vector<ConfigRow>{{"SoesAutoCancel", "7"}}));
}

// Changes of ours wait under top-level keys before and after a map's key; each row from the
// server forgets only the waiting change of its own key path.
TEST(Lifecycle, ARowFromTheServerForgetsOnlyTheWaitingChangeOfItsKeyPath) {
  QVConfig config("trader", false, nbtest::QuietSectionHosts());
  ConfigValueString first(&config, kCatUser, "AaFirst", "", true, true, true);
  ConfigValueMapStringTo<ConfigValueString> map(&config, "MmMiddle");
  ConfigValueString last(&config, kCatUser, "ZzLast", "", true, true, true);
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{&first, &map, &last}) {
    config.Register(v);
    v->SetSendMode(ConfigSend::kLater);
  }
  first.Set("f");
  map.Put("K", "k");
  map.Put("L", "l");
  last.Set("z");
  const auto waiting = [&](const KeyPath& path) { return config.PendingRows().count(path) == 1; };

  struct Step {
    ConfigRow row;
    std::vector<KeyPath> waitingAfter;
  };
  const Step steps[] = {
      {{"MmMiddle", "K", "server"}, {{"AaFirst"}, {"MmMiddle", "L"}, {"ZzLast"}}},
      {{"MmMiddle", "M", "new"}, {{"AaFirst"}, {"MmMiddle", "L"}, {"ZzLast"}}},
      {{"ZzLast", "server"}, {{"AaFirst"}, {"MmMiddle", "L"}}},
      {{"AaFirst", "server"}, {{"MmMiddle", "L"}}},
      {{"MmMiddle", "L", "server"}, {}},
  };
  for (const Step& step : steps) {
    nbconfig::ConfigMessages::MsgRspUpdate m(step.row);
    config.HandleMessage(&m);
    EXPECT_FALSE(waiting(KeyPath(step.row.begin(), step.row.end() - 1))) << step.row[0];
    for (const KeyPath& path : step.waitingAfter) EXPECT_TRUE(waiting(path)) << step.row[0] << " " << path.back();
  }
  EXPECT_EQ(map.Find("K")->value, "server");
  EXPECT_EQ(map.Find("M")->value, "new");
  EXPECT_EQ(first.value, "server");
}

TEST(Lifecycle, EntitlementTablesFollowTheCurrentConfiguration) {
  auto* tables = SymbolEntitlements::Instance();
  {
    QVConfig config("trader", true, nbtest::QuietSectionHosts());
    EXPECT_FALSE(tables->DvpRight());
    config.Rights().UserRightsDVP.Set(true);
    config.Settings().TS_SymbolChangeNoSave.Set(true);
    EXPECT_TRUE(tables->DvpRight());
    EXPECT_TRUE(tables->SymbolChangeNoSave());
  }
  EXPECT_FALSE(tables->DvpRight());  // no reference outlives its configuration
  EXPECT_FALSE(tables->SymbolChangeNoSave());
}

TEST(Lifecycle, AdministratorHistoryShowsTheLastOrdinaryText) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  std::vector<std::string> shown;
  config.SetMessageLineHook([&](const std::string& t) { shown.push_back(t); });
  config.OnAdminHistory("Welcome", "admin");
  config.OnAdminHistory("Market open", "admin");  // a status text, not shown
  config.OnAdminHistory("*Hidden", "admin");
  config.OnAdminHistoryEnd();
  EXPECT_EQ(shown, (std::vector<std::string>{"Welcome"}));
  EXPECT_EQ(config.Impl().HistoryStatus(), 'F');

  std::vector<std::string> commands;
  config.NeighbourHooks().adminCommands = [&](const std::string& c) { commands.push_back(c); };
  config.OnAdminInfo("note [cmd]: reload now");
  config.OnAdminInfo("Market halted");
  config.OnAdminInfo("Going down at 5");
  EXPECT_EQ(commands, (std::vector<std::string>{"reload now"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"Welcome", "Going down at 5"}));
  EXPECT_EQ(config.Impl().LiveStatus(), 'H');
  EXPECT_TRUE(config.Impl().LiveTextShown());

  std::vector<int> reasons;
  config.SetTerminateHook([&](int r, const std::string&) { reasons.push_back(r); });
  config.OnAdminLogoff(true);
  config.OnAdminLogoff(false);
  EXPECT_EQ(reasons, (std::vector<int>{1, 2}));
}

TEST(Lifecycle, MigrationFixesQuoteTextsAndIncrements) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  config.Settings().Q2L2Cols.Set("Q2L2COLS:2:");
  config.Settings().Q2L1Flds.Set("BADTAG-and-long-enough");
  config.MigrateSettings();  // the wrong tag is reported, not thrown
  EXPECT_EQ(config.Settings().Q2L2Cols.value, "Q2L2COLS:2:");
  config.Settings().Q2L1Flds.Set("");
  config.MigrateSettings();
  EXPECT_EQ(config.Settings().Q2L2Cols.value, "Q2L2COLS:2:1,37,2,41,3,22,0,0,N,N,Y,N,Y,N");
  EXPECT_EQ(QVConfig::sizeDivisor, 100) << "the rounding factor's default is 2";
  QVConfig::sizeDivisor = 1000;
}

TEST(Lifecycle, PerWindowEntriesOfUnreferencedWindowsAreDropped) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  RecordingLink link;
  config.SetServiceLink(&link);
  ConfigValueMapLongTo<ConfigValueString> cols(&config, "RnFCols$");
  for (const char* id : {"1", "2", "3"}) cols.ParseRow(std::vector<std::string>{id, "cols"});
  config.AddWindowIdMap(&cols);
  std::vector<int32_t> allocated;
  bool cleared = false;
  config.SetLayoutHooks([&] { cleared = true; }, nullptr);
  config.SetWindowIdHooks([] { return std::set<int32_t>{2, 7}; }, [&](int32_t id) { allocated.push_back(id); });
  config.CollectLayoutWindowKeys();
  EXPECT_TRUE(cleared);
  EXPECT_EQ(allocated, (std::vector<int32_t>{2, 7}));
  EXPECT_EQ(cols.Keys(), (std::vector<int32_t>{2}));
  EXPECT_EQ(link.deletes, (std::vector<KeyPath>{{"RnFCols$", "1"}, {"RnFCols$", "3"}}));
}

// A copy to another trader is one checked request (the other trader's password goes with it)
// carrying the rows of the chosen categories, taken after the layout was stored; never a bulk
// update under another owner id.
TEST(Lifecycle, CategoriesGoToAnotherTraderInOneCheckedCopyAfterTheLayoutIsStored) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  RecordingLink link;
  config.SetServiceLink(&link);
  config.Settings().ShaveAmounts.ParseRow(std::vector<std::string>{"AAPL", "0.05"});
  auto has = [](const ConfigRows& rows, const ConfigRow& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  link.ready = false;
  EXPECT_FALSE(config.SendCategoryTo("other", "Other-Pw-1", kCatRoutes));
  EXPECT_TRUE(link.copies.empty());
  link.ready = true;
  bool stored = false;
  config.NeighbourHooks().storeLayout = [&] {
    stored = true;
    config.Settings().MMPrefsRevertToSoes.Set(false);  // what the screen holds, stored first
  };
  link.Clear();
  ASSERT_TRUE(config.SendCategoryTo("other", "Other-Pw-1", kCatRoutes));
  EXPECT_TRUE(stored);
  EXPECT_TRUE(link.massive.empty());
  ASSERT_EQ(link.copies.size(), 1u);
  const RecordingLink::Copy& copy = link.copies.front();
  EXPECT_EQ(copy.trader, "other");
  EXPECT_EQ(copy.password, "Other-Pw-1");
  EXPECT_EQ(copy.categories, kCatRoutes);
  // "MMPrefsRevertToSoes" and the seven venues' older reserve sizes and book-or-kill switches;
  // the command settings' SOES and through settings and their three ECN order flags: one row
  // each, the two SOES venue sets none (they are empty)
  EXPECT_EQ(copy.rows.size(), 28u);
  EXPECT_TRUE(has(copy.rows, {"MMPrefsRevertToSoes", "0"}));
  EXPECT_TRUE(has(copy.rows, {"ISLD_DefaultReserve", "0"}));
  // Values of other categories stay behind.
  EXPECT_FALSE(std::any_of(copy.rows.begin(), copy.rows.end(), [](const ConfigRow& r) { return r[0] == "SoesAutoCancel"; }));
}

TEST(Lifecycle, CloseAfterTradingCancelsNonGtcOrdersOnce) {
  int cancels = 0;
  const std::pair<const char*, int> runs[] = {
      {"D", 0},   // straight after start
      {"FD", 1},  // close after the open
      {"FDD", 1}, // a second close
      {"FG", 1},  // extended session after the open
      {"GD", 0},  // close after the extended session
      {"FXD", 1}, // an unknown letter still becomes the last status
  };
  for (auto [letters, want] : runs) {
    QVConfig fresh("trader", true, nbtest::QuietSectionHosts());
    cancels = 0;
    fresh.NeighbourHooks().cancelNonGtc = [&] { ++cancels; };
    fresh.Trading().CancelOnCloseEvents.Set(true);
    for (const char* c = letters; *c; ++c) fresh.OnMarketStatus(*c);
    EXPECT_EQ(cancels, want) << letters;
  }
  QVConfig off("trader", true, nbtest::QuietSectionHosts());
  cancels = 0;
  off.NeighbourHooks().cancelNonGtc = [&] { ++cancels; };
  off.OnMarketStatus('F');
  off.OnMarketStatus('D');
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(off.LastMarketStatus(), 'D');
}

TEST(Lifecycle, TierSizeRowsRebuildTheTable) {
  QVConfigImpl::TierSizes().clear();  // process-wide: as a fresh process has it
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  std::vector<std::string> changed;
  config.Impl().tierSizeChanged = [&](const std::string& s, int32_t n) { changed.push_back(s + "=" + std::to_string(n)); };
  for (auto row : {ConfigRow{"TS_StockMap", "AAPL", "2024_10_5_300"}, ConfigRow{"TS_StockMap", "MSFT", "2024_10_5_500"},
                   ConfigRow{"TS_StockMap", "AAPL", "2024_10_6_300"}, ConfigRow{"TS_DefaultSize", "2024_10_5_200"}}) {
    nbconfig::ConfigMessages::MsgRspUpdate m(row);
    config.HandleMessage(&m);
  }
  EXPECT_EQ(changed, (std::vector<std::string>{"AAPL=300", "MSFT=500"}));
  int ops = 0;
  config.NeighbourHooks().quoteGeneralOp = [&](int op) { ops += op == 2; };
  EXPECT_EQ(QVConfigImpl::TierSizes().at("MSFT"), 500);
  EXPECT_EQ(QVConfigImpl::DefaultTierSize(), 200);
  nbconfig::ConfigMessages::MsgRspUpdate drop(ConfigRow{"TS_StockMap", "MSFT", "2024_10_5"});  // no size: dropped
  config.HandleMessage(&drop);
  EXPECT_EQ(QVConfigImpl::TierSizes().count("MSFT"), 0u);
  EXPECT_EQ(ops, 1);
}

// A default row without a size (a bare number is read as the year) leaves the default as it
// stood: a size of -1 taken as a tier would become billions of shares.
TEST(Lifecycle, DefaultTierSizeRowWithoutASizeKeepsTheDefault) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  const std::pair<const char*, int32_t> rows[] = {
      {"2024_10_5_300", 300}, {"100", 300}, {"2024_10_5", 300}, {"2024_10_5_-2", 300}, {"2024_10_6_100", 100}};
  for (auto [text, want] : rows) {
    nbconfig::ConfigMessages::MsgRspUpdate m(ConfigRow{"TS_DefaultSize", text});
    config.HandleMessage(&m);
    EXPECT_EQ(QVConfigImpl::DefaultTierSize(), want) << '"' << text << '"';
  }
}

}  // namespace
