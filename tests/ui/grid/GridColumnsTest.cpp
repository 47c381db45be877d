// Columns of the grid window: caption migration, widths and dragged order back into COLS,
// column behaviours attached, shared and released, and ticking cells across midnight.
#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "commands/QVPermissions.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/ui/grid/GridTestRows.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/grid/ColumnImpl.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnImpl;
using nbui::grid::ColumnSpec;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::TickingCell;

using nbconfig::QVConfig;
using plat::HDITEM;
using plat::HDI_TEXT;
using plat::HDI_WIDTH;
using plat::NMHEADER;
using plat::RECT;
using nbrt::CurrentUtcDay;
using nbcommands::QVPermissions;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::RenewCurrentDayNumber;

namespace gridtest {
namespace {

using GridColumnsTest = GridFixture;

std::vector<std::string> Captions(QVColumnedWnd2& w) {
  std::vector<std::string> captions;
  for (const auto& spec : w.GetColumnSpecs()) captions.push_back(spec.caption);
  return captions;
}

// Counts the rows it was told of.
class CountingBehaviour : public ColumnImpl {
 public:
  void OnRowAdded(const Row&) override { ++added; }
  void OnRowRemoved(const Row&) override { ++removed; }
  // Adds the rows in the batch, not the calls; since the batch is a set, a row counts once however
  // often it is named.
  void OnRowsUpdated(const std::unordered_set<Row>& rows) override { updated += static_cast<int>(rows.size()); }
  int added = 0, removed = 0, updated = 0;
};

// A window whose "THERMO" column has a behaviour that also serves "KEY".
class BehaviourWnd : public TestGridWnd {
 public:
  using TestGridWnd::TestGridWnd;
  // Asked for a column that has no behaviour yet. Null means the column gets none; listing KEY in
  // furtherColumns lets one object serve both columns, so KEY needs no behaviour of its own.
  std::shared_ptr<ColumnImpl> CreateColumnImpl(const std::shared_ptr<ColumnID>& id) override {
    ++asked;
    if (id->GetName() != "THERMO") return nullptr;
    auto b = std::make_shared<CountingBehaviour>();
    b->furtherColumns.insert(ColumnID::Get("KEY"));
    made.push_back(b);
    return b;
  }
  void OnRowAdded(const Row& row) override { QVColumnedWnd2::OnRowAdded(row); }
  void OnRowRemoved(const Row& row) override { QVColumnedWnd2::OnRowRemoved(row); }
  int asked = 0;
  // Weak, so the list records each behaviour made without keeping it alive, and expired() shows
  // when the window has let go of it.
  std::vector<std::weak_ptr<CountingBehaviour>> made;
};

// Counts its steps and answers with a result the test can switch, which separates whether
// CheckSecond stepped the cell from whether the step reported a change.
class StepCell : public TickingCell {
 public:
  bool OnSecond() override {
    ++steps;
    return changes;
  }
  int steps = 0;
  bool changes = true;
};

}  // namespace

// Sign prefixes turn into "$ Chg" or, with a percent sign, "% Chg", and the rest of the caption is
// kept. The other renames match the whole caption only: "High" becomes "Daily High" while
// "Highest" stays.
TEST_F(GridColumnsTest, CaptionsMigrateByPrefixAndRenameTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"+/- From Close", "$ Chg From Close"}, {"+ From Open", "$ Chg From Open"},
      {"- From Open", "$ Chg From Open"},     {"+/-% From Close", "% Chg From Close"},
      {"+% From Low", "% Chg From Low"},       {"Open P&L", "Intraday Unrealized P&L"},
      {"High", "Daily High"},                 {"Highest", "Highest"},
      {"Executed Trades", "Trade Count"},     {"", ""}};
  for (const auto& [stored, now] : cases) EXPECT_EQ(QVColumnedWnd2::MigrateCaption(stored), now) << stored;

  // Every load migrates while the stored caption version is below the current one.
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig* const saved = QVConfig::current;
  // The global now points at a local object, so the saved pointer must be put back before the test
  // returns. The checks in between are EXPECTs, which do not leave the test early, so the
  // restoring line is reached.
  QVConfig::current = &config;
  config.Trading().ColumnNamesVersion.value = 1;
  config.Trading().CurrentColumnNamesVersion.value = 2;
  auto& w = Open();
  w.SetColumnSpecs({ColumnSpec(ColumnID::Get("HIGH"), "High", 50.0)});
  w.LoadColumns();
  EXPECT_EQ(Captions(w), (std::vector<std::string>{"Daily High"}));
  config.Trading().ColumnNamesVersion.value = 2;
  w.SetColumnSpecs({ColumnSpec(ColumnID::Get("HIGH"), "High", 50.0)});
  w.LoadColumns();
  EXPECT_EQ(Captions(w), (std::vector<std::string>{"High"}));
  w.SetColumnSpecs({});
  w.LoadColumns();
  EXPECT_EQ(Captions(w), (std::vector<std::string>{"Name", "Key"})) << "empty columns take the kind's defaults";
  QVConfig::current = saved;
}

TEST_F(GridColumnsTest, RefusedColumnsAreDroppedAndNoneLeftFallsBackToTheDefaults) {
  auto kind = MakeKind(400, 200);
  const auto secret = ColumnID::Get("SECRET");
  ColumnDef def(secret, "Secret Thing", 50.0, "Group");
  def.permission = QVPermissions::kInvert;  // never permitted
  kind->catalogue[secret] = def;
  kind->catalogue[ColumnID::Get("KEY")] = ColumnDef(ColumnID::Get("KEY"), "Key Value", 40.0, "Group");
  auto& w = Open(std::make_unique<TestGridWnd>(nbtest::TestContext()), kind);
  w.SetColumnSpecs({ColumnSpec(secret, "Secret", 50.0), ColumnSpec(ColumnID::Get("KEY"), "Key", 40.0)});
  w.UpdateWnd();
  EXPECT_EQ(Captions(w), (std::vector<std::string>{"Key"}));
  EXPECT_EQ(w.ToolTipText(w.GetColumnSpecs()[0]), "Key Value");
  // The catalogue has no entry for KEY:7; the lookup uses the part before the colon and appends
  // the argument to the name it finds.
  EXPECT_EQ(w.ToolTipText(ColumnSpec(ColumnID::Get("KEY:7"), "Key 7", 40.0)), "Key Value:7") << "with the argument";
  EXPECT_EQ(w.ToolTipText(ColumnSpec(ColumnID::Get("UNKNOWN"), "?", 40.0)), "");
  EXPECT_EQ(w.Header()->ToolTip().GetToolCount(), 1);
  w.SetColumnSpecs({ColumnSpec(secret, "Secret", 50.0)});
  w.UpdateWnd();
  EXPECT_EQ(Captions(w), (std::vector<std::string>{"Name", "Key"}));
}

// A column's permission is read in the window's configuration: handed one in test mode, the
// window keeps the test-mode column with no logged-in trader's (a read of the global, finding
// none, would drop it).
TEST_F(GridColumnsTest, APermissionIsReadInTheHandedConfiguration) {
  // With a global configuration present, the column could survive through that one and the test
  // would prove nothing, so it stops here.
  ASSERT_EQ(QVConfig::current, nullptr);
  QVConfig handed{"other", false, nbtest::QuietSectionHosts()};
  handed.Test().TestMode.value = true;
  auto kind = MakeKind(400, 200);
  const auto tested = ColumnID::Get("TESTED");
  ColumnDef def(tested, "Tested Thing", 50.0, "Group");
  def.permission = QVPermissions::kTestMode;
  kind->catalogue[tested] = def;
  kind->catalogue[ColumnID::Get("KEY")] = ColumnDef(ColumnID::Get("KEY"), "Key Value", 40.0, "Group");
  auto& w = Open(std::make_unique<TestGridWnd>(nbtest::TestWindowContext(&handed)), kind);
  w.SetColumnSpecs({ColumnSpec(tested, "Tested", 50.0), ColumnSpec(ColumnID::Get("KEY"), "Key", 40.0)});
  w.UpdateWnd();
  EXPECT_EQ(Captions(w), (std::vector<std::string>{"Tested", "Key"}));
}

TEST_F(GridColumnsTest, HeaderWidthsAndDraggedOrderFlowBackIntoTheColumns) {
  auto& w = Open();
  auto& header = *w.Header();
  HDITEM narrow;
  narrow.mask = HDI_WIDTH;
  narrow.cxy = 2;
  header.SetItem(0, &narrow);
  // Sends the notification by hand so that the window reacts to the width of 2 and raises it to 5.
  // The struct is static because its address is used after the lambda has returned.
  w.SendMessage(WM_NOTIFY, QVColumnedWnd2::kHeaderId, [&] {
    static NMHEADER nm;
    nm.hdr.hwndFrom = header.GetSafeHwnd();
    nm.hdr.idFrom = QVColumnedWnd2::kHeaderId;
    nm.hdr.code = HDN_ITEMCHANGED;
    nm.iItem = 0;
    return reinterpret_cast<LPARAM>(&nm);
  }());
  RECT r{};
  header.GetItemRect(0, &r);
  EXPECT_EQ(r.right - r.left, 5) << "at least 5 pixels";
  // Item 1 comes first, as after a drag. The window takes up the order later, from its timer, so
  // the clock has to move before the columns change.
  const int order[] = {1, 0};
  header.SetOrderArray(2, order);
  fake.Advance(1);  // the zero-period timer
  Settle();
  EXPECT_EQ(Captions(w), (std::vector<std::string>{"Key", "Name"}));
  double five = 0;
  DpiPoints::FromPixels(5, five);
  EXPECT_DOUBLE_EQ(w.GetColumnSpecs()[1].width, five);
  header.GetItemRect(0, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(header.OrderToIndex(0), 0) << "the next apply re-creates the items in the new order";
}

// With two columns, header item 0 stands for spec 1 and item 1 for spec 0. Text, clicks and widths
// have to pass through this mapping, while the order of the specs themselves stays as it was.
TEST_F(GridColumnsTest, MirroredColumnsShowTheLastSpecFirstAndMapClicksAndWidthsBack) {
  auto window = std::make_unique<TestGridWnd>(nbtest::TestContext());
  // Set before Open so that the header is built mirrored from the start.
  window->GridImpl().columnsReversed = true;  // as a kind sets it
  auto& w = Open(std::move(window), MakeKind(400, 200));
  auto& header = *w.Header();
  char text[32] = {};
  HDITEM item;
  item.mask = HDI_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  header.GetItem(0, &item);
  EXPECT_STREQ(text, "Key");
  w.OnHeaderItemClick(0);
  EXPECT_EQ(w.GetColumnSpecs()[1].sort, 0) << "the column under the pointer sorts";
  EXPECT_EQ(w.GetColumnSpecs()[0].sort, 1);
  HDITEM wide;
  wide.mask = HDI_WIDTH;
  wide.cxy = 77;
  header.SetItem(0, &wide);
  w.SyncColumnWidthsFromHeader();
  double points = 0;
  DpiPoints::FromPixels(77, points);
  EXPECT_EQ(Captions(w), (std::vector<std::string>{"Name", "Key"}));
  EXPECT_DOUBLE_EQ(w.GetColumnSpecs()[1].width, points);
}

// A behaviour lives as long as one of its columns is shown: it is made for THERMO, held by KEY
// alone, released when both are gone, and made anew when THERMO returns.
TEST_F(GridColumnsTest, BehavioursAreAttachedSharedAndReleasedWithTheirColumns) {
  auto& w = static_cast<BehaviourWnd&>(
      Open(std::make_unique<BehaviourWnd>(nbtest::TestContext()), MakeKind(400, 200, {ColumnSpec(ColumnID::Get("NAME"), "Name", 60.0)})));
  EXPECT_EQ(w.asked, 1) << "asked once for NAME";
  w.AddRow(MakeTestRow("a", 1));
  w.AddRow(MakeTestRow("b", 2));
  Settle();

  const auto show = [&](std::vector<std::string> ids) {
    std::vector<ColumnSpec> specs;
    for (const auto& id : ids) specs.emplace_back(ColumnID::Get(id), id, 50.0);
    w.SetColumnSpecs(specs);
    w.UpdateWnd();
    Settle();
  };
  show({"NAME", "THERMO", "KEY"});
  ASSERT_EQ(w.made.size(), 1u);
  auto b = w.made[0].lock();
  // Rows a and b were added before the behaviour existed, so they have to be reported to it on
  // attaching; otherwise its count would start at 0.
  EXPECT_EQ(b->added, 2) << "starts with the window's rows";
  EXPECT_LE(w.asked, 3) << "NAME is not asked again (KEY may be asked before THERMO claims it)";
  w.AddRow(MakeTestRow("c", 3));
  Settle();
  EXPECT_EQ(b->added, 3);
  EXPECT_EQ(b->updated, 1);
  // This shared pointer would keep the behaviour alive and hide its release from the expired()
  // check below.
  b.reset();

  show({"NAME", "KEY"});  // still active through KEY
  EXPECT_FALSE(w.made[0].expired());
  w.RemoveAllRows();
  Settle();
  EXPECT_EQ(w.made[0].lock()->removed, 3);
  show({"NAME"});
  EXPECT_TRUE(w.made[0].expired()) << "released with its last column";
  show({"NAME", "THERMO"});
  EXPECT_EQ(w.made.size(), 2u) << "shown again: a new behaviour";
}

TEST_F(GridColumnsTest, TickingCellsStepOncePerSecondAndAcrossMidnight) {
  RenewCurrentDayNumber();
  const int64_t day = CurrentUtcDay();
  const int64_t second = plat::kTicksPerSecond;
  // 86398 seconds into the day is 23:59:58, two seconds before midnight.
  clock.Set(day + 86398 * second);
  TickingCell::NowSecond();
  StepCell cell;
  EXPECT_FALSE(cell.CheckSecond()) << "made this second: no step yet";
  EXPECT_EQ(cell.steps, 0);
  // One and a half seconds lead to 23:59:59.5, just one new second. The first check steps the
  // cell; the second repeats the same answer without stepping.
  clock.Advance(second + second / 2);
  EXPECT_TRUE(cell.CheckSecond());
  EXPECT_TRUE(cell.CheckSecond());
  EXPECT_EQ(cell.steps, 1) << "once per second";
  cell.changes = false;
  // The clock is now half a second past midnight while the test has not renewed the day yet, and
  // this still counts as the next second.
  clock.Advance(second);
  EXPECT_FALSE(cell.CheckSecond()) << "the next second without a change";

  // Midnight: the day is renewed and the count restarts; the cell keeps ticking.
  clock.Advance(2 * second);
  RenewCurrentDayNumber();
  ASSERT_LT(TickingCell::NowSecond(), 10u);
  const int before = cell.steps;
  // The count of seconds has restarted and stands near 2, yet the cell steps, so a differing
  // second has to be enough; waiting for a greater one would stall the cell for nearly a day. The
  // false only reflects that changes is still off.
  EXPECT_FALSE(cell.CheckSecond());
  EXPECT_EQ(cell.steps, before + 1);
  cell.changes = true;
  clock.Advance(second);
  EXPECT_TRUE(cell.CheckSecond());
  EXPECT_EQ(cell.steps, before + 2);
}

}  // namespace gridtest
