// Position rows and sums: colours, closeout entries and submenu, phantom shares, hiding with
// the menu's marks, sum rows over long, short and all positions, test symbols, heights and
// the grouping casts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Business/accounts/AccountMessages.h"
#include "Business/marketdata/Quote.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Menu.h"
#include "tests/support/FakeMessageLog.h"
#include "tests/ui/positions/PositionsTestSupport.h"
#include "ui/grid/rowlayout/SumPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/positions/PositionRows.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbaccounts::Position;
using nborders::SymData;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbui::grid::COL_ACCOUNTID;
using nbui::grid::COL_CHANGE_PERCENT_CLOSE;
using nbui::grid::COL_NUM_EXECUTIONS;
using nbui::grid::COL_PHANTOM;
using nbui::grid::COL_POSITION;
using nbui::grid::COL_SHARESTRADED;
using nbui::grid::COL_SYMBOL;
using nbui::grid::CellPtr;
using nbui::grid::ColumnIDPtr;
using nbui::grid::RowData;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbconfig::DatedSize;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::MF_BYPOSITION;
using plat::MF_GRAYED;
namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

namespace {

using namespace nbui::positions;
using postest::OptionData;
using postest::PumpPending;

// What an account tells its observers.
class Listener : public Observer {
 public:
  std::string GetName() const override { return "listener"; }
  void HandleMessage(const Message* m) override { types.push_back(m->type); }
  std::vector<uint32_t> types;
};

class PositionRowsTest : public postest::PositionsFixture {
 protected:
  void SetUp() override {
    PositionsFixture::SetUp();
  }
  void TearDown() override {
    PositionRowHooks::Instance().Reset();
    PositionsFixture::TearDown();
  }
  QVConfig& Current() { return *QVConfig::current; }
  nbtest::FakeMessageLog messages;
};

int64_t SumOf(const RowData& row, const ColumnIDPtr& column) {
  const CellPtr& cell = row.GetCell(column);
  if (!cell || !nb_adt::is<SymbolRowLayoutDetails::SumCell<int64_t>>(*cell)) return -1;
  return static_cast<const SymbolRowLayoutDetails::SumCell<int64_t>&>(*cell).Result();
}

}  // namespace

TEST_F(PositionRowsTest, TextColourDimsHiddenAndFlatPositionsWithoutPhantomShares) {
  struct Case {
    int32_t shares, phantom, traded;
    bool hidden;
    uint32_t colour;
  };
  const Case cases[] = {{100, 0, 100, false, kPlainText}, {0, 0, 100, false, kDimmedText},
                        {0, 5, 100, false, kPlainText},   {100, 0, 100, true, kDimmedText},
                        {-200, 0, 0, false, kPlainText},  {0, -3, 0, true, kDimmedText}};
  for (const Case& c : cases) {
    auto p = Hold(*account, "IBM", c.shares, c.phantom, c.traded);
    p->hidden = c.hidden;
    EXPECT_EQ(PositionRow(p, nullptr, nullptr).GetTextColor(), c.colour) << c.shares << "/" << c.phantom << "/" << c.hidden;
  }
}

TEST_F(PositionRowsTest, CloseoutEntriesKeepOnlyStrictlyGrowingShareCounts) {
  using Entries = std::vector<std::pair<std::string, int32_t>>;
  struct Case {
    std::shared_ptr<const SymData> data;
    int32_t shares;
    Entries expected;
  };
  const auto option = OptionData("!IBM 240119C00150000", "IBM");
  const Case cases[] = {
      {option, 3, {{"50% = 1", kCmdClose50}, {"75% = 2", kCmdClose75}, {"100% = 3", kCmdClose100}}},
      {option, 250, {{"25% = 62", kCmdClose25}, {"50% = 125", kCmdClose50}, {"75% = 187", kCmdClose75},
                     {"100% = 250", kCmdClose100}}},
      {postest::EquityData("IBM"), 250, {{"50% = 100", kCmdClose50}, {"100% = 250", kCmdClose100}}},
      {postest::EquityData("IBM"), -300, {{"50% = 100", kCmdClose50}, {"75% = 200", kCmdClose75},
                                          {"100% = 300", kCmdClose100}}},
      {postest::EquityData("IBM"), 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CloseoutEntries(Hold(*account, c.data, c.shares)), c.expected) << c.data->symbol << " " << c.shares;
}

TEST_F(PositionRowsTest, CloseoutSubmenuIsGreyedWhenFlatAndAbsentForMockAccounts) {
  Current().Rights().UserRightsPositionsOrderEntry.Set(true, false);
  PositionRow open(Hold(*account, "IBM", 300), app.get(), nullptr), flat(Hold(*account, "MSFT", 0, 0, 100), app.get(), nullptr);
  const auto& mock = app->AddAccount("MOCK01", "Mock");
  PositionRow mocked(Hold(*mock, "IBM", 300), app.get(), nullptr);
  int32_t at = 0;
  for (auto* row : {&open, &flat, &mocked}) {
    CMenu menu;
    menu.CreatePopupMenu();
    row->AddMenuItems(&menu, at);
    if (row == &mocked) {
      EXPECT_EQ(menu.GetMenuItemCount(), 0);
      continue;
    }
    ASSERT_EQ(menu.GetMenuItemCount(), 1);
    std::string title;
    menu.GetMenuString(0, title, MF_BYPOSITION);
    EXPECT_EQ(title, "Closeout " + row->symbol + " (" + account->name + ")") << "two accounts: the id follows";
    const bool greyed = (menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED) != 0;
    EXPECT_EQ(greyed, row == &flat);
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), row == &flat ? 0 : 3);
  }
  // Without the right: nothing.
  Current().Rights().UserRightsPositionsOrderEntry.Set(false, false);
  CMenu none;
  none.CreatePopupMenu();
  open.AddMenuItems(&none, at);
  EXPECT_EQ(none.GetMenuItemCount(), 0);
}

TEST_F(PositionRowsTest, PhantomCommandsKeepThePhantomMapAndApplyMockExecutions) {
  auto& phantoms = account->config ? account->config->Settings().PhantomStockMap : Current().Settings().PhantomStockMap;
  auto& hidden = account->config ? account->config->Settings().HiddenPositions : Current().Settings().HiddenPositions;
  auto p = Hold(*account, "IBM", 100, 3, 100);
  p->last = 12.5;
  PositionRow row(p, app.get(), nullptr);
  // Without the right nothing happens.
  Current().Rights().UserRightsPhantom.Set(false, false);
  row.OnCommand(kCmdPhantomAdd, {});
  EXPECT_EQ(p->phantomShares, 3);
  Current().Rights().UserRightsPhantom.Set(true, false);

  // Add: stored with today's date at the last price, the symbol unhidden.
  hidden.Put("IBM", DatedSize::Today());
  p->hidden = true;
  row.OnCommand(kCmdPhantomAdd, {});
  EXPECT_EQ(p->phantomShares, 4);
  ASSERT_NE(phantoms.Find("IBM"), nullptr);
  EXPECT_EQ(phantoms.Find("IBM")->value.shares, 4);
  EXPECT_DOUBLE_EQ(phantoms.Find("IBM")->value.price, 12.5);
  EXPECT_EQ(hidden.Find("IBM"), nullptr);
  EXPECT_FALSE(p->hidden);

  // Close: -(phantom shares), the entry removed; again with none does nothing.
  row.OnCommand(kCmdPhantomClose, {});
  EXPECT_EQ(p->phantomShares, 0);
  EXPECT_EQ(phantoms.Find("IBM"), nullptr);
  row.OnCommand(kCmdPhantomClose, {});
  EXPECT_EQ(p->phantomShares, 0);

  // Remove to -1, then Add back to 0: the entry goes again.
  row.OnCommand(kCmdPhantomRemove, {});
  EXPECT_EQ(phantoms.Find("IBM")->value.shares, -1);
  row.OnCommand(kCmdPhantomAdd, {});
  EXPECT_EQ(p->phantomShares, 0);
  EXPECT_EQ(phantoms.Find("IBM"), nullptr);
}

TEST_F(PositionRowsTest, HideAllSelectedLeavesHiddenRowsAndUnhideAllSelectedLeavesShownRows) {
  auto& hidden = account->config ? account->config->Settings().HiddenPositions : Current().Settings().HiddenPositions;
  auto a = Hold(*account, "AAA", 100), b = Hold(*account, "BBB", 100);
  a->hidden = true;
  PositionRow ra(a, nullptr, &messages), rb(b, nullptr, &messages);
  Listener listener;
  attachment held = account->AttachReturningAttachment(&listener, {ObserverSet::kAll});
  auto marks = std::make_shared<PositionMenuMarks>();
  OpenRowMenuMarks() = marks;

  // "Hide All Selected" from a shown row.
  *marks = {true, false};
  ra.OnCommand(kCmdHide, {});
  rb.OnCommand(kCmdHide, {});
  EXPECT_TRUE(a->hidden);
  EXPECT_TRUE(b->hidden);
  EXPECT_NE(hidden.Find("BBB"), nullptr);
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"BBB hidden"}));

  // "Unhide All Selected" from a hidden row, with one row shown again first.
  b->hidden = false;
  *marks = {true, true};
  ra.OnCommand(kCmdHide, {});
  rb.OnCommand(kCmdHide, {});
  EXPECT_FALSE(a->hidden);
  EXPECT_FALSE(b->hidden) << "a shown row stays shown";
  EXPECT_EQ(messages.Texts().back(), "AAA unhidden");

  // The menu's window gone: the row acts alone.
  marks.reset();
  rb.OnCommand(kCmdHide, {});
  EXPECT_TRUE(b->hidden);
  PumpPending();
  EXPECT_NE(std::count(listener.types.begin(), listener.types.end(), AccountMessages::kPositionChange), 0);
  EXPECT_NE(std::count(listener.types.begin(), listener.types.end(), AccountMessages::kPositionRedraw), 0);
}

TEST_F(PositionRowsTest, SumRowsTotalLongShortAndAllAndTakeReReportsAndRemovals) {
  const SymbolRowLayoutDetails::ColumnSet columns{COL_POSITION, COL_SYMBOL};
  WindowSumRow all("All", [](const PositionPtr&) { return true; }, 10, config.get());
  WindowSumRow longs("Long", [](const PositionPtr& p) { return p->shares > 0; }, 8, config.get());
  WindowSumRow shorts("Short", [](const PositionPtr& p) { return p->shares < 0; }, 9, config.get());
  auto ibm = Hold(*account, "IBM", 300), ko = Hold(*account, "KO", -200), test = Hold(*account, "ZVZZT.TEST", 50);
  std::vector<std::shared_ptr<RowData>> rows{std::make_shared<PositionRow>(ibm, nullptr, nullptr), std::make_shared<PositionRow>(ko, nullptr, nullptr),
                                             std::make_shared<PositionRow>(test, nullptr, nullptr), std::make_shared<RowData>(0, true)};
  for (auto* sum : {&all, &longs, &shorts}) sum->Rebuild(columns, rows);
  EXPECT_EQ(SumOf(all, COL_POSITION), 500) << "test symbols stay out";
  EXPECT_EQ(SumOf(longs, COL_POSITION), 300);
  EXPECT_EQ(SumOf(shorts, COL_POSITION), 200);
  EXPECT_EQ(all.GetCell(COL_SYMBOL)->GetText(), "All");

  // A re-report replaces the member's figure; a position that turned short moves.
  ibm->shares = 100;
  EXPECT_TRUE(all.Include(columns, ibm));
  EXPECT_EQ(SumOf(all, COL_POSITION), 300);
  ibm->shares = -100;
  longs.Include(columns, ibm);
  shorts.Include(columns, ibm);
  EXPECT_EQ(SumOf(longs, COL_POSITION), 0);
  EXPECT_EQ(SumOf(shorts, COL_POSITION), 300);
  EXPECT_TRUE(all.Exclude(columns, ko));
  EXPECT_EQ(SumOf(all, COL_POSITION), 100);

  // With "TestStockStats" on the test symbol counts.
  Current().Test().TestStockStats.Set(true, false);
  all.Include(columns, test);
  EXPECT_EQ(SumOf(all, COL_POSITION), 150);
}

// A sum row keeps each position's last share in every column it sums: through a churn of
// changes, positions turning in and out, a column set without one column for a while and a
// column added, its totals are those of a row made afresh from the positions it counts.
TEST_F(PositionRowsTest, SumRowsKeepEachPositionsSharesLikeARowMadeAfresh) {
  using SymbolRowLayoutDetails::AverageCell;
  using SymbolRowLayoutDetails::ColumnSet;
  const ColumnSet full{COL_POSITION, COL_PHANTOM, COL_CHANGE_PERCENT_CLOSE, COL_SYMBOL};
  const ColumnSet narrow{COL_POSITION, COL_CHANGE_PERCENT_CLOSE};
  ColumnSet wide = full;
  wide.insert(COL_SHARESTRADED);
  const auto test = [](const PositionPtr& p) { return p->shares > 0; };
  WindowSumRow sum("Long", test, 8, config.get());
  std::vector<PositionPtr> positions;
  for (int i = 0; i < 60; ++i) positions.push_back(Hold(*account, "S" + std::to_string(i), 100 * (i % 3) - 50));
  std::vector<std::shared_ptr<RowData>> rows;
  for (const PositionPtr& p : positions) rows.push_back(std::make_shared<PositionRow>(p, nullptr, nullptr));
  sum.Rebuild(full, rows);
  std::mt19937 random(5);
  const auto average = [](const RowData& row) {
    const CellPtr& cell = row.GetCell(COL_CHANGE_PERCENT_CLOSE);
    return cell && nb_adt::is<AverageCell>(*cell) ? static_cast<const AverageCell&>(*cell).Result() : -1.0;
  };
  const auto agrees = [&](const ColumnSet& columns, const std::string& when) {
    std::vector<std::shared_ptr<RowData>> counted;
    for (size_t i = 0; i < positions.size(); ++i)
      if (test(positions[i])) counted.push_back(rows[i]);
    WindowSumRow fresh("Long", test, 8, config.get());
    fresh.Rebuild(columns, counted);
    for (const ColumnIDPtr& column : columns)
      if (column != COL_SYMBOL && column != COL_CHANGE_PERCENT_CLOSE)
        EXPECT_EQ(SumOf(sum, column), SumOf(fresh, column)) << when << ", column " << column->GetName();
    EXPECT_NEAR(average(sum), average(fresh), 1e-9) << when;
  };
  // One member's change: its figures move, it may turn short (out) or long (in) again.
  const auto change = [&](const ColumnSet& columns, bool mayTurn, bool phantom) {
    const PositionPtr& p = positions[random() % positions.size()];
    if (mayTurn) {
      p->shares = static_cast<int32_t>(random() % 400) - 150;
    } else if (test(p)) {
      p->shares = 1 + static_cast<int32_t>(random() % 300);
    } else {
      return;
    }
    if (phantom) p->phantomShares = static_cast<int32_t>(random() % 50);
    p->dayTradedShares = std::abs(p->shares) + static_cast<int32_t>(random() % 20);
    if (random() % 4 == 0) {
      p->quote.reset();
    } else {
      if (!p->quote) p->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), p->symbol);
      p->quote->previousClose = 10 + static_cast<double>(random() % 10);
      p->quote->last = 10 + static_cast<double>(random() % 10);
    }
    if (random() % 5 == 0)
      sum.Exclude(columns, p);  // its row hidden
    else
      sum.Include(columns, p);
  };
  for (int step = 0; step < 3000; ++step) change(full, true, true);
  // Hidden rows come back with their next change, as a pass brings them.
  const auto pass = [&](const ColumnSet& columns) {
    for (const PositionPtr& p : positions) sum.Include(columns, p);
  };
  pass(full);
  agrees(full, "after the churn");
  // A while without the phantom column: members already counted change, not their phantoms.
  for (int step = 0; step < 500; ++step) change(narrow, false, false);
  pass(narrow);
  agrees(narrow, "without the phantom column");
  pass(full);
  agrees(full, "with the phantom column back");
  // A new column: every record grows by a share.
  pass(wide);
  agrees(wide, "with a new column");
  for (int step = 0; step < 2000; ++step) change(wide, true, true);
  pass(wide);
  agrees(wide, "after the churn over the new column");
  for (const PositionPtr& p : positions) p->quote.reset();
}

// A sum row's table of kept positions agrees with an ordered map through a churn of entries,
// counts and removals that crowd its probe runs and reuse its records: each entry keeps its
// count flag and its shares, a record comes back empty, and a record keeps its position alive
// exactly while the position stays.
TEST_F(PositionRowsTest, KeptPositionsAgreeWithAnOrderedMapThroughChurn) {
  using SymbolRowLayoutDetails::MemberShare;
  struct Kept {
    bool counted = false;
    std::vector<uint64_t> bits;
  };
  PositionShares table;
  table.Clear(2);
  std::vector<PositionPtr> positions;
  for (int i = 0; i < 300; ++i) positions.push_back(std::make_shared<Position>(postest::EquityData("K" + std::to_string(i)), nullptr));
  std::map<const Position*, Kept> want;
  const auto agrees = [&](const std::string& when) {
    ASSERT_EQ(table.Size(), want.size()) << when;
    for (const PositionPtr& p : positions) {
      PositionShares::Entry* e = table.Find(p.get());
      const auto w = want.find(p.get());
      ASSERT_EQ(e != nullptr, w != want.end()) << when;
      // The test's own handle, the record's while the position stays.
      EXPECT_EQ(p.use_count(), e ? 2 : 1) << when;
      if (!e) continue;
      EXPECT_EQ(e->counted, w->second.counted) << when;
      const MemberShare* shares = table.SharesOf(*e);
      for (size_t k = 0; k < table.Width(); ++k) {
        const uint64_t bits = k < w->second.bits.size() ? w->second.bits[k] : 0;
        EXPECT_EQ(shares[k].bits, bits) << when << ", share " << k;
        EXPECT_EQ(shares[k].held, bits != 0) << when << ", share " << k;
      }
    }
  };
  uint64_t x = 777;
  for (int step = 0; step < 12000; ++step) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    const PositionPtr& p = positions[(x >> 33) % positions.size()];
    const uint64_t pick = (x >> 20) % 8;
    if (pick < 3) {
      if (PositionShares::Entry* e = table.Find(p.get())) table.Erase(e);
      want.erase(p.get());
    } else {
      PositionShares::Entry* e = table.Enter(p);
      Kept& k = want[p.get()];
      if (pick == 3) e->counted = k.counted = !k.counted;
      const size_t column = (x >> 40) % table.Width();
      const uint64_t bits = 1 + (x >> 45) % 1000;
      table.SharesOf(*e)[column] = MemberShare{bits, 1, true};
      k.bits.resize(table.Width());
      k.bits[column] = bits;
    }
    if (step == 6000) table.Widen(3);  // every record grows by a share not held
    if (step % 1499 == 0) agrees("step " + std::to_string(step));
  }
  agrees("after the churn");
  table.Clear(3);
  want.clear();
  agrees("cleared");
}

// Sum rows fed over a stamped column set, two rows sharing each change's figures, total as
// rows made afresh from the positions they count: through a churn, a set without a column for a
// while and a set with a new column. The stamp changes with the set and only with it.
TEST_F(PositionRowsTest, SumRowsOverAStampedColumnSetAgreeWithRowsMadeAfresh) {
  using SymbolRowLayoutDetails::AverageCell;
  using SymbolRowLayoutDetails::ColumnSet;
  const ColumnSet fullSet{COL_POSITION, COL_PHANTOM, COL_CHANGE_PERCENT_CLOSE, COL_SHARESTRADED};
  SumColumns full, narrow, wide;
  full.Assign(fullSet);
  const uint64_t fullStamp = full.Stamp();
  full.Assign(fullSet);
  EXPECT_EQ(full.Stamp(), fullStamp) << "the same columns keep their stamp";
  narrow.Assign({COL_POSITION, COL_CHANGE_PERCENT_CLOSE});
  ColumnSet wideSet = fullSet;
  wideSet.insert(COL_NUM_EXECUTIONS);
  wide.Assign(fullSet);
  wide.Assign(wideSet);
  EXPECT_NE(wide.Stamp(), fullStamp);
  EXPECT_NE(narrow.Stamp(), fullStamp);

  const auto isLong = [](const PositionPtr& p) { return p->shares > 0; };
  const auto isAny = [](const PositionPtr& p) { return p->shares != 0; };
  WindowSumRow longs("Long", isLong, 8, config.get()), all("All", isAny, 10, config.get());
  std::vector<PositionPtr> positions;
  for (int i = 0; i < 50; ++i) positions.push_back(Hold(*account, "T" + std::to_string(i), 100 * (i % 3) - 50));
  std::vector<std::shared_ptr<RowData>> rows;
  for (const PositionPtr& p : positions) rows.push_back(std::make_shared<PositionRow>(p, nullptr, nullptr));
  longs.Rebuild(full, rows);
  all.Rebuild(full, rows);
  PositionFigures figures;
  std::mt19937 random(11);
  const auto average = [](const RowData& row) {
    const CellPtr& cell = row.GetCell(COL_CHANGE_PERCENT_CLOSE);
    return cell && nb_adt::is<AverageCell>(*cell) ? static_cast<const AverageCell&>(*cell).Result() : -1.0;
  };
  const auto agrees = [&](const SumColumns& columns, const std::string& when) {
    for (const auto& [sum, test] : {std::pair<WindowSumRow*, WindowSumRow::Test>{&longs, isLong}, {&all, isAny}}) {
      std::vector<std::shared_ptr<RowData>> counted;
      for (size_t i = 0; i < positions.size(); ++i)
        if (test(positions[i])) counted.push_back(rows[i]);
      WindowSumRow fresh(sum->name, test, 8, config.get());
      fresh.Rebuild(columns.Set(), counted);
      for (const ColumnIDPtr& column : columns.Set())
        if (column != COL_CHANGE_PERCENT_CLOSE)
          EXPECT_EQ(SumOf(*sum, column), SumOf(fresh, column)) << sum->name << " " << when << ", " << column->GetName();
      EXPECT_NEAR(average(*sum), average(fresh), 1e-9) << sum->name << " " << when;
    }
  };
  // A change of one position, placed in both rows with the figures worked out once.
  const auto place = [&](const SumColumns& columns, const PositionPtr& p, bool shown) {
    figures.Reset();
    for (WindowSumRow* sum : {&longs, &all}) shown ? sum->Include(columns, p, &figures) : sum->Exclude(columns, p);
  };
  // Without `turns` a position keeps the side of its shares and stays shown (a row keeps the
  // shares of columns it does not sum, as a cell keeps its members while not summed).
  const auto churn = [&](const SumColumns& columns, int steps, bool turns) {
    for (int step = 0; step < steps; ++step) {
      const PositionPtr& p = positions[random() % positions.size()];
      // Shares of 0 leave both rows; a share may stay as it was.
      if (!turns && p->shares != 0)
        p->shares = (p->shares > 0 ? 1 : -1) * (1 + static_cast<int32_t>(random() % 4) * 50);
      else if (turns && random() % 3 != 0)
        p->shares = static_cast<int32_t>(random() % 7) * 50 - 150;
      p->phantomShares = static_cast<int32_t>(random() % 3);
      p->dayTradedShares = static_cast<int32_t>(random() % 4) * 10;
      p->executionCount = static_cast<int32_t>(random() % 5);
      if (random() % 4 == 0) {
        p->quote.reset();
      } else {
        if (!p->quote) p->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), p->symbol);
        p->quote->previousClose = 10 + static_cast<double>(random() % 4);
        p->quote->last = 10 + static_cast<double>(random() % 4);
      }
      place(columns, p, !turns || random() % 6 != 0);
    }
    for (const PositionPtr& p : positions) place(columns, p, true);
  };
  churn(full, 2000, true);
  agrees(full, "after the churn");
  churn(narrow, 400, false);
  agrees(narrow, "without two columns");
  churn(full, 10, false);
  agrees(full, "with them back");
  churn(wide, 2000, true);
  agrees(wide, "with a new column");
  for (const PositionPtr& p : positions) p->quote.reset();
}

// The percent sums read each member's own quote: a member with a quote counts by its shares,
// one without leaves the average.
TEST_F(PositionRowsTest, SumRowsAverageThePercentChangeOfTheMembersQuotes) {
  const SymbolRowLayoutDetails::ColumnSet columns{COL_CHANGE_PERCENT_CLOSE};
  WindowSumRow all("All", [](const PositionPtr&) { return true; }, 10, config.get());
  auto ibm = Hold(*account, "IBM", 100), ko = Hold(*account, "KO", -300), ge = Hold(*account, "GE", 500);
  struct Member {
    PositionPtr position;
    double close, last;  // close 0: no quote
  };
  const Member members[] = {{ibm, 10, 11}, {ko, 20, 26}, {ge, 0, 0}};
  for (const Member& m : members) {
    if (m.close == 0) continue;
    m.position->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), m.position->symbol);
    m.position->quote->previousClose = m.close;
    m.position->quote->last = m.last;
  }
  std::vector<std::shared_ptr<RowData>> rows;
  for (const Member& m : members) rows.push_back(std::make_shared<PositionRow>(m.position, nullptr, nullptr));
  all.Rebuild(columns, rows);
  const CellPtr& cell = all.GetCell(COL_CHANGE_PERCENT_CLOSE);
  ASSERT_TRUE(cell && nb_adt::is<SymbolRowLayoutDetails::AverageCell>(*cell));
  // (100 x 10% + 300 x 30%) / 400
  EXPECT_DOUBLE_EQ(static_cast<const SymbolRowLayoutDetails::AverageCell&>(*cell).Result(), 25.0);
}

TEST_F(PositionRowsTest, AccountAndUnderlierRowsGroupRankAndHeights) {
  const auto ibmOption = OptionData("!IBM 240119C00150000", "IBM");
  auto stock = Hold(*account, "IBM", 100), option = Hold(*account, ibmOption, 2);
  auto underlier = UnderlierOf(*stock);
  AccountSumRow sum(account, config.get());
  UnderlierSumRow group(account, underlier, config.get());
  AccountDividerRow divider(account);
  AccountBlankRow blank(account);
  PositionRow row(stock, nullptr, nullptr);
  WindowSumRow all("All", [](const PositionPtr&) { return true; }, 10, config.get());
  struct Case {
    RowData* row;
    int32_t rank, height;
    bool accountLevel, sum, underlierPart;
  };
  const Case cases[] = {{&divider, 50, 16, true, false, false},         {group.divider.get(), 75, 4, false, false, true},
                        {&row, 100, 12, false, false, true},            {&group, 120, 18, false, false, true},
                        {&blank, 140, 12, true, false, false},          {&sum, 150, 28, true, true, false}};
  for (const Case& c : cases) {
    AccountGrouping* g = AccountGrouping::Cast(c.row);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GroupRank(), c.rank);
    EXPECT_EQ(g->GetAccount(), account.get());
    EXPECT_EQ(g->IsAccountLevel(), c.accountLevel);
    EXPECT_EQ(g->IsAccountSum(), c.sum);
    EXPECT_EQ(UnderlierGrouping::Cast(c.row) != nullptr, c.underlierPart) << c.rank;
    EXPECT_EQ(c.row->GetHeight(12), c.height) << c.rank;
  }
  EXPECT_EQ(AccountGrouping::Cast(&all), nullptr);
  EXPECT_EQ(all.GetHeight(12), 12);
  // The underlier group takes the stock and its options; the test compares underlier symbols.
  EXPECT_TRUE(group.test(stock));
  EXPECT_TRUE(group.test(option));
  EXPECT_FALSE(group.test(Hold(*account, "KO", 100)));
  EXPECT_EQ(group.GetCell(COL_SYMBOL)->GetText(), "IBM");
  EXPECT_EQ(sum.GetCell(COL_ACCOUNTID)->GetText(), account->name);
  group.members.insert(stock.get());
  EXPECT_TRUE(group.RemoveMember(stock.get()));
  EXPECT_FALSE(group.RemoveMember(stock.get()));
}

TEST_F(PositionRowsTest, DottedRuleTilesAreSharedPerColourOffsetAndHeight) {
  auto a = UnderlierSumRow::Tile(0x808081, 1, 18);
  const size_t made = UnderlierSumRow::TileCount();
  auto b = UnderlierSumRow::Tile(0x808081, 1, 18), c = UnderlierSumRow::Tile(0x808081, 2, 18);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_LE(UnderlierSumRow::TileCount(), made + 1);
  EXPECT_EQ(a->GetHeight(), 18);
}
