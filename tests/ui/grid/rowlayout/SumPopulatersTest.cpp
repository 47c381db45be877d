// Group rows: sums and weighted averages of their members through the group-row passes.
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Business/accounts/Position.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/rowlayout/SumPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbaccounts::Position;

using nbui::grid::COL_GREEKS_POS_DELTA;
using nbui::grid::COL_GREEKS_POS_PERC_DELTA;
using nbui::grid::COL_GREEKS_POS_TW_VEGA;
using nbui::grid::COL_GREEKS_UPOS_DELTA;
using nbui::grid::COL_GREEKS_VAL_DELTA;
using nbui::grid::COL_MARKEDPNL;
using nbui::grid::COL_NETCHANGE;
using nbui::grid::COL_OGPS;
using nbui::grid::COL_POSITION;
using nbui::grid::ColumnIDPtr;
using nbui::grid::PriceCell;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using nbmarketdata::Quote;

namespace {

using namespace SymbolRowLayoutDetails;
using rowtest::PlainRow;

struct SumPopulatersTest : ::testing::Test {
  void SetUp() override { Init(); }
  // A negative count is a short position. The position has no quote, so it suits columns that need
  // nothing but the share count.
  static PositionPtr Held(int32_t shares) {
    auto p = std::make_shared<Position>(nullptr, nullptr);
    p->shares = shares;
    return p;
  }
  // Adds or refreshes a member of the group row.
  bool Add(RowData& row, const ColumnSet& columns, const std::string& symbol, const PositionPtr& p) {
    // The count is passed without its sign, and as 1 when there is no position; the sign stays
    // readable through p.
    return UpdatePositionRowCells(columns, row, symbol, p ? std::abs(p->shares) : 1, nullptr, p, nullptr);
  }
};

TEST_F(SumPopulatersTest, AbsoluteCountsAreSummedAndReReportsReplace) {
  PlainRow group;
  const ColumnSet columns{COL_POSITION};
  CreateRowCells(columns, group);
  // Looks the cell up on every call, because CreateRowCells runs again further down and a kept
  // reference could then point to a replaced cell.
  auto position = [&] { return static_cast<const SumCell<int64_t>&>(*group.GetCell(COL_POSITION)).Result(); };
  auto longIbm = Held(100), shortMsft = Held(-50);
  EXPECT_TRUE(Add(group, columns, "IBM", longIbm));
  EXPECT_TRUE(Add(group, columns, "MSFT", shortMsft));
  // 100 for the long plus 50 for the short: a short counts by its size, not as -50.
  EXPECT_EQ(position(), 150);
  EXPECT_FALSE(Add(group, columns, "IBM", longIbm));  // same value: no change
  longIbm->shares = 300;
  // The same position reported again replaces its old figure: 300 + 50 = 350, not 100 + 50 + 300.
  EXPECT_TRUE(Add(group, columns, "IBM", longIbm));
  EXPECT_EQ(position(), 350);
  // One key text, two positions: two members.
  EXPECT_TRUE(Add(group, columns, "IBM", Held(10)));
  EXPECT_EQ(position(), 360);
  // A member taken out leaves the sum; an unknown one changes nothing.
  EXPECT_TRUE(UpdateRowCells(columns, group, "MSFT", 1, nullptr, shortMsft, nullptr));
  // The short's 50 leaves with it: 360 - 50 = 310.
  EXPECT_EQ(position(), 310);
  EXPECT_FALSE(UpdateRowCells(columns, group, "NONE", 1, nullptr, Held(5), nullptr));
  // A recount starts from zero.
  EXPECT_TRUE(CreateRowCells(columns, group));
  EXPECT_EQ(position(), 0);
  // An empty sum is shown as no text rather than as "0".
  EXPECT_EQ(group.GetCell(COL_POSITION)->GetText(), "");
}

TEST_F(SumPopulatersTest, WeightedAverageOfChangePerShare) {
  PlainRow group;
  const ColumnSet columns{COL_NETCHANGE};
  CreateRowCells(columns, group);
  auto average = [&] { return static_cast<const AverageCell&>(*group.GetCell(COL_NETCHANGE)).Result(); };
  // A flat member weighs nothing.
  auto flat = Held(0);
  Add(group, columns, "FLAT", flat);
  // With no weight at all the average is 0.0, so there is no division of zero by zero to end up in
  // the cell.
  EXPECT_EQ(average(), 0.0);
  // Drives the cell without a row or column pass, so weights and values can be given directly.
  AverageCell direct(std::make_shared<PriceCell>(0.0, std::pair{2, 2}));
  EXPECT_TRUE(direct.Set({"A", nullptr}, 100, 1.0));
  EXPECT_TRUE(direct.Set({"B", nullptr}, 300, 3.0));
  // (100 * 1.0 + 300 * 3.0) / 400 = 2.5.
  EXPECT_DOUBLE_EQ(direct.Result(), 2.5);
  EXPECT_FALSE(direct.Set({"A", nullptr}, 100, 1.0));
  // The value is the same as before and the weight alone changes, which must still be reported as
  // a change. What remains is 300 * 3.0 / 300 = 3.0.
  EXPECT_TRUE(direct.Set({"A", nullptr}, 0, 1.0));  // now flat: only B counts
  EXPECT_DOUBLE_EQ(direct.Result(), 3.0);
  EXPECT_TRUE(direct.Remove({"B", nullptr}));
  // A is still a member but weighs 0, so the total weight is back to zero and so is the average.
  EXPECT_EQ(direct.Result(), 0.0);
  // Cells compare by their averages; both are 0.0 here, so they tie although their members differ.
  EXPECT_EQ(direct.Compare(*group.GetCell(COL_NETCHANGE)), 0);
}

// Members come and go in any order, with and without positions, through the table's growth
// and the slots moved back on removal: every member is found with its last figure, a member
// taken out is gone, and the sum is the sum of what is held.
TEST(MemberTableTest, ChurnAgreesWithAnOrderedMap) {
  std::vector<PositionPtr> positions;
  for (int i = 0; i < 300; ++i) positions.push_back(std::make_shared<Position>(nullptr, nullptr));
  for (const bool withPositions : {true, false}) {
    SCOPED_TRACE(withPositions ? "positions" : "texts");
    MemberTable<int64_t> table;
    std::map<std::pair<std::string, const Position*>, int64_t> reference;
    SumCell<int64_t> sum(std::make_shared<SizeCell>(0));
    int64_t expected = 0;
    // A fixed seed gives the same sequence on every run, so a failing step can be reached again.
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
      const size_t n = random() % positions.size();
      // With positions, 300 members share the seven texts S0 to S6, so the pointer has to tell
      // them apart: n = 3 and n = 10 are both "S3". Without positions the text alone is the key.
      const std::string symbol = "S" + std::to_string(withPositions ? n % 7 : n);
      const PositionPtr& p = withPositions ? positions[n] : nullptr;
      const auto key = std::make_pair(symbol, p.get());
      if (random() % 3 == 0) {
        const bool held = reference.count(key) != 0;
        int64_t* found = table.Find(symbol, p.get());
        ASSERT_EQ(found != nullptr, held);
        if (found) {
          EXPECT_EQ(*found, reference[key]);
          table.Erase(found);
          // Read before the erase below; afterwards reference[key] would insert a fresh zero and
          // put the key back.
          expected -= reference[key];
          reference.erase(key);
        }
        // Called for absent members as well, which must leave the sum as it was.
        sum.Remove(symbol, p.get());
      } else {
        const int64_t value = static_cast<int64_t>(random() % 1000);
        // For a member already held, the table keeps the old figure and returns it with added
        // false, hence the assignment through figure below.
        auto [figure, added] = table.TryEmplace(symbol, p, value);
        ASSERT_EQ(added, reference.count(key) == 0);
        // A replaced figure counts by its difference: going from 400 to 250 adds 250 - 400 = -150.
        // The old figure must be read before reference[key] is overwritten.
        expected += value - (added ? 0 : reference[key]);
        *figure = value;
        reference[key] = value;
        sum.Set(symbol, p, value);
      }
      ASSERT_EQ(table.Size(), reference.size());
      ASSERT_EQ(sum.Result(), expected);
    }
    for (const auto& [key, value] : reference) {
      int64_t* found = table.Find(key.first, key.second);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, value);
    }
    // Every text inserted above begins with "S", so this one was never a member.
    EXPECT_EQ(table.Find("absent", nullptr), nullptr);
  }
}

// Members with and without positions share one table: each is found with its last figure
// through growth and removals, and the table alone keeps a member's position alive, for as
// long as the member stays and no longer.
TEST(MemberTableTest, PositionMembersAreKeptAliveAsLongAsTheyStay) {
  struct Held {
    // Weak on purpose: a shared pointer here would keep the position alive and hide a table that
    // let go of it too early.
    std::weak_ptr<Position> position;
    int64_t value = 0;
  };
  // On the heap so that it can be destroyed before the end of the test, while byPosition is still
  // there to look at.
  auto table = std::make_unique<MemberTable<int64_t>>();
  std::map<int, Held> byPosition;
  std::map<std::string, int64_t> byText;
  std::vector<std::weak_ptr<Position>> gone;
  std::mt19937 random(11);
  const auto check = [&] {
    ASSERT_EQ(table->Size(), byPosition.size() + byText.size());
    for (const auto& [n, held] : byPosition) {
      // The lock lasts for one turn of the loop, so the check itself leaves no owner behind.
      const PositionPtr p = held.position.lock();
      ASSERT_TRUE(p) << "member " << n << " lost its position";
      const int64_t* found = table->Find(p->symbol, p.get());
      ASSERT_NE(found, nullptr);
      ASSERT_EQ(*found, held.value);
    }
    for (const auto& [text, value] : byText) {
      const int64_t* found = table->Find(text, nullptr);
      ASSERT_NE(found, nullptr);
      ASSERT_EQ(*found, value);
    }
    for (const auto& w : gone) ASSERT_TRUE(w.expired());
  };
  for (int step = 0; step < 6000; ++step) {
    const int n = static_cast<int>(random() % 400);
    const bool erase = random() % 3 == 0;
    const auto value = static_cast<int64_t>(random() % 1000);
    // Numbers 0 to 249 are members with a position, 250 to 399 members known by text alone; both
    // kinds go into the same table.
    if (n < 250) {
      auto it = byPosition.find(n);
      PositionPtr p = it != byPosition.end() ? it->second.position.lock() : nullptr;
      if (erase) {
        // Nothing is held under this number, so the step changes nothing and its check can be
        // skipped.
        if (!p) continue;
        int64_t* found = table->Find(p->symbol, p.get());
        ASSERT_NE(found, nullptr);
        table->Erase(found);
        // Keeps a weak reference. The local p is the last owner outside the table and ends with
        // this block, so by the time check runs the position must have expired.
        gone.push_back(p);
        byPosition.erase(it);
      } else {
        if (!p) {
          // A number that was removed comes back with a new position, so its earlier entry in gone
          // must stay expired.
          p = std::make_shared<Position>(nullptr, nullptr);
          p->symbol = "P" + std::to_string(n);
        }
        auto [figure, added] = table->TryEmplace(p->symbol, p, value);
        ASSERT_EQ(added, it == byPosition.end());
        *figure = value;
        byPosition[n] = Held{p, value};
      }
    } else {
      const std::string text = "T" + std::to_string(n);
      if (erase) {
        int64_t* found = table->Find(text, nullptr);
        ASSERT_EQ(found != nullptr, byText.count(text) != 0);
        if (found) table->Erase(found);
        byText.erase(text);
      } else {
        auto [figure, added] = table->TryEmplace(text, nullptr, value);
        ASSERT_EQ(added, byText.count(text) == 0);
        *figure = value;
        byText[text] = value;
      }
    }
    // A failed ASSERT inside the lambda returns from the lambda alone; this wrapper also ends the
    // test.
    ASSERT_NO_FATAL_FAILURE(check());
  }
  table.reset();
  // Destroying the table must release the positions of the members it still held.
  for (const auto& [n, held] : byPosition) EXPECT_TRUE(held.position.expired());
}

TEST_F(SumPopulatersTest, OnlySummedColumnsGetCellsAndProfitSumsAreColoured) {
  PlainRow group;
  const ColumnSet columns{COL_MARKEDPNL, COL_GREEKS_POS_DELTA, COL_OGPS, COL_GREEKS_UPOS_DELTA};
  EXPECT_TRUE(CreateRowCells(columns, group));
  EXPECT_TRUE(group.GetCell(COL_MARKEDPNL) && group.GetCell(COL_GREEKS_POS_DELTA));
  // These two columns have no sum, so the pass leaves them without a cell instead of making an
  // empty one.
  EXPECT_FALSE(group.GetCell(COL_OGPS) || group.GetCell(COL_GREEKS_UPOS_DELTA));
  const auto& inner = static_cast<const SumCellBase&>(*group.GetCell(COL_MARKEDPNL)).inner;
  EXPECT_EQ(inner->colorMode, 1);
  EXPECT_EQ(static_cast<const SumCellBase&>(*group.GetCell(COL_GREEKS_POS_DELTA)).inner->colorMode, 0);
}

}  // namespace

namespace {

using namespace SymbolRowLayoutDetails;

TEST_F(SumPopulatersTest, DollarDeltaSumsAddTheMembersWithTheirSign) {
  PlainRow group;
  const ColumnSet columns{COL_GREEKS_VAL_DELTA, COL_GREEKS_POS_PERC_DELTA, COL_GREEKS_POS_TW_VEGA};
  CreateRowCells(columns, group);
  auto sum = [&](const ColumnIDPtr& c) { return static_cast<const SumCell<double>&>(*group.GetCell(c)).Result(); };
  auto quoted = [](int32_t shares, double delta, double underlier) {
    auto p = std::make_shared<Position>(nullptr, nullptr);
    p->shares = shares;
    p->underlierPrice = underlier;
    p->quote = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "!IBM C150");
    p->quote->delta = delta;
    p->quote->vega = 0.1;
    return p;
  };
  auto a = quoted(10, 0.5, 150), b = quoted(-4, 0.25, 150);
  // Taken from a alone; b is built the same way, so the one factor serves both members.
  const double m = a->GetMultiplier();
  EXPECT_TRUE(UpdatePositionRowCells(columns, group, "!A", 1, nullptr, a, nullptr));
  EXPECT_TRUE(UpdatePositionRowCells(columns, group, "!B", 1, nullptr, b, nullptr));
  // 10 * 0.5 - 4 * 0.25 = 4, times 150 gives 600 per unit of the multiplier; the short takes away
  // from the sum, unlike in the position column. The percent column below is a hundredth of that,
  // 6.
  EXPECT_DOUBLE_EQ(sum(COL_GREEKS_VAL_DELTA), m * (10 * 0.5 - 4 * 0.25) * 150);
  EXPECT_DOUBLE_EQ(sum(COL_GREEKS_POS_PERC_DELTA), m * (10 * 0.5 - 4 * 0.25) * 150 * 0.01);
  EXPECT_DOUBLE_EQ(sum(COL_GREEKS_POS_TW_VEGA), m * (10 - 4) * 0.1);  // no symbol data: weight 1
  // The group row's members hold these positions too, so the quotes are dropped through the
  // positions and do not wait for the row to go.
  a->quote.reset();
  b->quote.reset();
}

}  // namespace
