// The positions window's filters over one table of positions, and its account filter over
// account-grouped rows; a master row container's children.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/positions/PositionsTestSupport.h"
#include "ui/grid/MasterRowContainer.h"
#include "ui/positions/PositionFilters.h"

using nbaccounts::Account;
using nbaccounts::Position;

using nbui::grid::MasterRowContainer;
using nbui::grid::RowContainer;
using nbui::grid::RowData;
using nbui::grid::RowFilter;
namespace {

using namespace nbui::positions;
using postest::OptionData;

// Adds nothing to the shared fixture but a suite name; the tests take account, app, config and
// Hold from it.
class PositionFiltersTest : public postest::PositionsFixture {};

}  // namespace

// Votes each position against every filter at once, so a row of the table shows which filters hide
// it and which leave it alone. A vote of -1 hides the row, 0 lets it pass.
TEST_F(PositionFiltersTest, PositionFiltersHideByThePositionAlone) {
  const auto& mock = app->AddAccount("MOCK01", "Mock");
  OptionData("!IBM 240119C00150000", "IBM", true);
  struct Case {
    const char* name;
    std::shared_ptr<Position> position;
    // Hidden by: hidden, closed (show closed on), closed (off), phantom, long, short, equity, option, future, link.
    std::vector<int> votes;
  };
  auto hidden = Hold(*account, "HID", 100);
  hidden->hidden = true;
  // GE, flat with 100 shares traded, passes the closed filter only while closed positions are
  // shown. F, flat with 5 phantom shares, does not count as closed under either setting, but the
  // phantom filter hides it. The flat mock position, with neither trades nor phantom shares, is
  // hidden under both closed settings.
  const Case cases[] = {
      {"long", Hold(*account, "IBM", 100), {0, 0, 0, 0, 0, -1, 0, -1, -1, 0}},
      {"short", Hold(*account, "KO", -100), {0, 0, 0, 0, -1, 0, 0, -1, -1, -1}},
      {"flat traded", Hold(*account, "GE", 0, 0, 100), {0, 0, -1, 0, -1, -1, 0, -1, -1, -1}},
      {"flat phantom", Hold(*account, "F", 0, 5), {0, 0, 0, -1, -1, -1, 0, -1, -1, -1}},
      {"mock flat", Hold(*mock, "IBM", 0), {0, -1, -1, 0, -1, -1, 0, -1, -1, 0}},
      {"hidden", hidden, {-1, 0, 0, 0, 0, -1, 0, -1, -1, -1}},
      {"listed option", Hold(*account, OptionData("!IBM 240119C00150000", "IBM"), 2),
       {0, 0, 0, 0, 0, -1, -1, 0, -1, 0}},
      {"unlisted option", Hold(*account, OptionData("!ZZZQ 240119C00150000", "ZZZQ"), 2),
       {0, 0, 0, 0, 0, -1, -1, 0, -1, -1}},
      {"future", Hold(*account, "/ESZ4", 1), {0, 0, 0, 0, 0, -1, -1, -1, 0, -1}},
  };
  // Two instances of one filter, so that both settings vote on the same row; closedOff keeps the
  // default of showClosed, which the table expects to hide closed positions.
  auto closedOn = std::make_shared<ClosedFilter>(), closedOff = std::make_shared<ClosedFilter>();
  closedOn->showClosed = true;
  auto link = std::make_shared<PosLinkFilter>();
  // The IBM option passes this filter too, although its own symbol is not in the set.
  link->symbols = {"IBM"};
  // The order must match the columns of Case::votes, since the two vectors are compared element by
  // element.
  const std::vector<std::shared_ptr<RowFilter>> filters{
      std::make_shared<HiddenFilter>(), closedOn, closedOff, std::make_shared<PhantomFilter>(),
      std::make_shared<LongFilter>(), std::make_shared<ShortFilter>(), std::make_shared<EquityFilter>(),
      std::make_shared<OptionFilter>(), std::make_shared<FutureFilter>(), link};
  for (const Case& c : cases) {
    auto row = std::make_shared<PositionRow>(c.position, nullptr, nullptr);
    std::vector<int> votes;
    for (const auto& f : filters) votes.push_back(f->Vote(row));
    EXPECT_EQ(votes, c.votes) << c.name;
  }
  // Rows of other classes pass every filter.
  auto other = std::make_shared<AccountBlankRow>(account);
  for (const auto& f : filters) EXPECT_EQ(f->Vote(other), 0);
}

// Position rows are judged by their account and the mock setting; sum, divider and blank rows also
// depend on grouping, the selected account and the count of shown positions.
TEST_F(PositionFiltersTest, SelectedAccountFilterShowsTheAccountRowsOfAccountsWithPositions) {
  const auto& mock = app->AddAccount("MOCK01", "Mock");
  auto mine = std::make_shared<PositionRow>(Hold(*account, "IBM", 100), nullptr, nullptr);
  auto mocked = std::make_shared<PositionRow>(Hold(*mock, "IBM", 100), nullptr, nullptr);
  auto sum = std::make_shared<AccountSumRow>(account, config.get());
  auto divider = std::make_shared<AccountDividerRow>(account), mockDivider = std::make_shared<AccountDividerRow>(mock);
  auto blank = std::make_shared<AccountBlankRow>(account);
  SelectedAccountFilter f;
  struct Case {
    const char* name;
    Account* selected;
    bool group, summarize, showMock;
    int32_t shown;
    // mine, mocked, sum, divider, mock divider, blank
    std::vector<int> votes;
  };
  // The first two cases differ only in the count: at 0 the divider and blank row go, at 1 they
  // come back, and the position rows pass both times. The sum row needs grouping and summarizeAll
  // together. With one account selected its own account rows are hidden as well, even with both
  // settings on.
  const Case cases[] = {
      {"all accounts, grouped, no positions", nullptr, true, false, true, 0, {0, 0, -1, -1, -1, -1}},
      {"all accounts, grouped", nullptr, true, false, true, 1, {0, 0, -1, 0, -1, 0}},
      {"summarize all", nullptr, true, true, true, 1, {0, 0, 0, 0, -1, 0}},
      {"not grouped", nullptr, false, true, true, 1, {0, 0, -1, -1, -1, -1}},
      {"no mock positions", nullptr, true, false, false, 1, {0, -1, -1, 0, -1, 0}},
      {"one account selected", account.get(), true, true, true, 1, {0, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    // One filter serves all cases, so every setting and both counts are written each time; a value
    // left out would carry over from the case before.
    f.account = c.selected;
    f.groupByAccount = c.group;
    f.summarizeAll = c.summarize;
    f.showMock = c.showMock;
    f.EntryOf(account.get()).shownPositions = c.shown;
    // The mock account stays at 0 shown positions, which is why its divider is hidden in every
    // case, even where its position row passes.
    f.EntryOf(mock.get()).shownPositions = 0;
    std::vector<int> votes;
    for (const auto& row : std::vector<std::shared_ptr<RowData>>{mine, mocked, sum, divider, mockDivider, blank})
      votes.push_back(f.Vote(row));
    EXPECT_EQ(votes, c.votes) << c.name;
  }
  // The last case left one account selected, so this row passes although it cannot match that
  // account.
  EXPECT_EQ(f.Vote(std::make_shared<RowData>(0, true)), 0) << "rows without an account";
}

// Children are registered by address and hear only what arrives while they are registered.
TEST(MasterRowContainerTest, ForwardsToEachChildOnceAndStoresNothing) {
  struct Child : RowContainer {
    explicit Child(std::string n) : name(std::move(n)) {}
    std::string GetName() const override { return name; }
    void AddRow(const std::shared_ptr<RowData>&) override { ++adds; }
    void RemoveRow(const std::shared_ptr<RowData>&) override { ++removes; }
    void UpdateRow(const std::shared_ptr<RowData>&) override { ++updates; }
    std::string name;
    int adds = 0, removes = 0, updates = 0;
  };
  MasterRowContainer master;
  auto row = std::make_shared<RowData>(0, true);
  EXPECT_EQ(master.GetName(), "Master For:");
  master.AddRow(row);  // nobody hears it, and it is not kept
  Child a("A"), b("B");
  master.AddChild(&a);
  // The second registration of the same child must not double its calls: the total below is 3 (one
  // add, one update, one remove), not 6.
  master.AddChild(&a);
  master.AddChild(&b);
  EXPECT_EQ(a.adds, 0) << "no replay";
  master.AddRow(row);
  master.UpdateRow(row);
  master.RemoveRow(row);
  EXPECT_EQ(a.adds + a.updates + a.removes, 3);
  EXPECT_EQ(b.adds + b.updates + b.removes, 3);
  const std::string name = master.GetName();
  // The order of the children is not fixed, so both names are accepted; each child's name is
  // followed by a comma.
  EXPECT_TRUE(name == "Master For:A,B," || name == "Master For:B,A,") << name;
  Child stranger("C");
  // Removing a child that was never added leaves the others registered.
  master.RemoveChild(&stranger);
  master.RemoveChild(&a);
  master.AddRow(row);
  // One removal is enough although the child was added twice: its count stays at 1 while b, still
  // registered, reaches 2.
  EXPECT_EQ(a.adds, 1);
  EXPECT_EQ(b.adds, 2);
}
