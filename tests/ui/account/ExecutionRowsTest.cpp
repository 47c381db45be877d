// The executions window's lines: every column of a fill's line and of a leg's line, the sums,
// the source and instrument texts and the time text across the session start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Business/Application.h"
#include "Business/StartupSettings.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/ui/grid/GridTestSupport.h"
#include "ui/account/ExecutionRows.h"
#include "tests/support/FakeConfigHosts.h"

using nborders::Execution;
using nborders::IsBuySide;
using nborders::OptionInfo;
using nborders::RootInfo;
using nborders::SymData;
namespace bpm = nbaccounts::bpm;

using nbui::grid::CellPtr;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnIDPtr;
using nbui::grid::DoubleCell;
using nbui::grid::QtyCell;
using nbui::grid::RowData;
using nbui::grid::SideCell;
using nbui::grid::TimeCell;
using nbui::account::ExecutionRow;
using nbui::account::ExecutionSumRow;
namespace executions = nbui::account::executions;

using nbrt::DateTimeParts;
using nbrt::DaysFromCivil;
using nbrt::kTicksPerDay;

namespace nb_adt = nbcommon::nb_adt;

namespace OptionInfoTexts = nbsecmaster::OptionInfoTexts;

using namespace executions;

namespace {

// Builds fills and strategy legs by hand, turns them into grid rows and compares the cells with
// figures worked out in tables of cases. Stock and Call make the symbol data, Fill puts an
// execution on it, and a leg wraps such an execution with its own price, quantity and
// requirements. The rows are read back through CellValue and Text, which give a missing cell a
// value of its own. Sum rows take the same kinds of input and add them up. The time cases also
// need an application object, since its tradingDayTime decides which fills read as overnight.
std::shared_ptr<const SymData> Stock(const std::string& symbol) {
  auto d = std::make_shared<SymData>();
  d->symbol = symbol;
  d->valid = true;
  return d;
}

// The underlier must not be null, as its symbol is read for the root, the option info and the
// option's own symbol. The expiry is fixed, so the text 310117 in the symbol has to agree with the
// date set below. The strike is cut to a whole number in the symbol only: 150 gives "!IBM
// 310117C150", while 152.5 would read 152 there.
std::shared_ptr<const SymData> Call(const std::shared_ptr<const SymData>& underlier, double strike) {
  auto root = std::make_shared<RootInfo>();
  root->root = root->underlying = underlier->symbol;
  auto info = std::make_shared<OptionInfo>();
  info->root = root;
  info->strike = strike;
  info->putCall = info->type = 'C';
  // Leg totals of an option are scaled by this: two contracts at 1.5 show as 2 * 1.5 * 100 = 300.
  info->contractMultiplier = 100;
  info->underlierSymbol = underlier->symbol;
  info->expiryLocal = DateTimeParts(2031, 1, 17, 0, 0, 0, 0);
  auto d = std::make_shared<SymData>();
  d->symbol = "!" + underlier->symbol + " 310117C" + std::to_string(static_cast<int>(strike));
  d->valid = true;
  d->option = info;
  d->underlier = underlier;
  return d;
}

// A fill of |shares| at price with the account's flags.
std::shared_ptr<Execution> Fill(const std::shared_ptr<const SymData>& s, char side, int32_t shares, double price) {
  auto e = std::make_shared<Execution>(s, nullptr);
  e->side = side;
  // Sells carry negative shares while the amount below stays positive. An 'S' fill of 100 at 10.5
  // therefore holds -100 and 1050, and its line has to work out the -1050 it shows.
  e->shares = IsBuySide(side) ? shares : -shares;
  e->amount = shares * price;
  e->sequence = 41;
  e->orderId = 7;
  e->market = "NSDQ";
  e->contra = "ARCA";
  e->liquidity = 'A';
  return e;
}

// A cell that is not a DoubleCell gives -999999, a figure no case expects, so a wrong cell type
// cannot pass for an expected zero.
double CellValue(const RowData& row, const ColumnIDPtr& id) {
  auto* cell = nb_adt::case_cast<DoubleCell>(row.GetCell(id).get());
  return cell ? cell->value : -999999;
}
std::string Text(const RowData& row, const ColumnIDPtr& id) {
  const CellPtr& cell = row.GetCell(id);
  return cell ? cell->GetText() : "<none>";
}

// Ticks are 100 nanoseconds, ten million to the second, counted in UTC. The 64-bit factor comes
// last because the seconds of a day fit an int but their ticks do not.
int64_t Utc(int y, int mo, int d, int h, int mi, int s) {
  return DaysFromCivil(y, mo, d) * kTicksPerDay + ((h * 60 + mi) * 60 + s) * int64_t{10'000'000};
}

// A session whose trading day starts at the time: the lines of its window read it.
class ExecutionTimeTest : public apptest::AppFixture {};

}  // namespace

// Each case sets both the day figures and the carried-in cost, so the overnight flag alone decides
// which of them shows. A day fill shows its requirement and its signed amount with an overnight
// total of 0; an overnight fill shows only the cost, 925 here. The sides 'C' and 'F' display as
// buys, 'G' and 'T' as sells.
TEST(ExecutionRowTest, AFillsLineShowsItsFiguresByTheOvernightFlagAndTheSide) {
  const auto ibm = Stock("IBM");
  struct Case {
    char side;
    bool overnight;
    char reportFlag;
    bool external;
    bool opening;
    const char* source;
    double requirement, total, overnightTotal;
    const char* sideText;
    const char* direction;
  } cases[] = {
      // 100 at 10.5 with a requirement of 525 and a carried-in cost of 9.25 a share.
      {'B', false, 0, false, true, "Intraday", 525, 1050, 0, "B", "Opening"},
      {'S', false, 1, false, false, "Intraday (H)", 525, -1050, 0, "S", "Closing"},
      {'G', false, 0, false, true, "Intraday", 525, -1050, 0, "S", "Opening"},
      {'C', true, 1, false, true, "Overnight", 0, 0, 925, "B", "Opening"},
      {'F', true, 0, false, true, "Overnight-Not Historical", 0, 0, 925, "B", "Opening"},
      {'T', false, 0, true, true, "Intraday External", 525, -1050, 0, "S", "Opening"},
  };
  for (const Case& c : cases) {
    auto e = Fill(ibm, c.side, 100, 10.5);
    e->isOvernight = c.overnight;
    // The flag reads differently by session: 1 adds "(H)" to a day fill but leaves "Overnight"
    // plain, and it is 0 that turns an overnight fill into "Overnight-Not Historical".
    e->reportFlag = c.reportFlag;
    e->fromHiddenLeg = c.external;
    e->isOpening = c.opening;
    e->bpValue = 525;
    // 925 over 100 shares gives the 9.25 expected in the overnight price column, which is filled
    // for day fills too.
    e->costAmount = 925;
    e->closedBy = 12;
    ExecutionRow row(e, true, nullptr);
    SCOPED_TRACE(std::string(1, c.side) + (c.overnight ? " overnight" : " day"));
    EXPECT_EQ(Text(row, COL_EXECUTIONSOURCE), c.source);
    EXPECT_DOUBLE_EQ(CellValue(row, COL_INTRADAYREQUIREMENT), c.requirement);
    EXPECT_DOUBLE_EQ(CellValue(row, COL_INITIALREQUIREMENT), 0);
    EXPECT_DOUBLE_EQ(CellValue(row, COL_NIGHTMAINTREQUIREMENT), 0);
    EXPECT_DOUBLE_EQ(CellValue(row, COL_TOTALPRICE), c.total);
    EXPECT_DOUBLE_EQ(CellValue(row, COL_OVERNIGHTTOTALPRICE), c.overnightTotal);
    EXPECT_DOUBLE_EQ(CellValue(row, COL_PRICE), 10.5);
    EXPECT_DOUBLE_EQ(CellValue(row, COL_OVERNIGHTPRICE), 9.25);
    EXPECT_EQ(Text(row, COL_SIDE), SideCell(c.sideText[0]).GetText());
    EXPECT_EQ(Text(row, COL_ISOPENING), c.direction);
    // The quantity is shown without its sign, so a sell that holds -100 shares still reads 100.
    EXPECT_EQ(Text(row, COL_QTY), QtyCell(100).GetText());
    EXPECT_EQ(Text(row, COL_INSTRUMENT), "IBM");
    EXPECT_EQ(Text(row, COL_EXECUTIONID), "41");
    EXPECT_EQ(Text(row, COL_PARENTREFERENCEID), "7");
    EXPECT_EQ(Text(row, COL_CLOSINGEXEC), "12");
    EXPECT_EQ(Text(row, COL_LIQUIDITY), "A");
    EXPECT_EQ(Text(row, COL_MARKET), "NSDQ");
    EXPECT_EQ(Text(row, COL_CONTRA), "ARCA");
    EXPECT_EQ(Text(row, COL_STRATEGYGROUP), "");
    EXPECT_EQ(Text(row, COL_HEDGEPIN), "");
    EXPECT_EQ(Text(row, COL_HEDGECOVERED), "");
    // The count covers every column of the row, so adding or dropping a column means changing it
    // here.
    EXPECT_EQ(row.Cells().size(), 23u);
    EXPECT_EQ(row.GetTextColor(), 0x1000018u);
    EXPECT_TRUE(row.IsSelectable());
  }
  // A mock execution is marked by its report flag.
  auto mock = Fill(ibm, 'B', 1, 1);
  mock->reportFlag = 2;
  EXPECT_TRUE(IsMockExecution(*mock));
  EXPECT_FALSE(IsMockExecution(*Fill(ibm, 'B', 1, 1)));
}

// The state picks the formula, covered picks the pair of requirement figures, and dayFraction
// takes its share off: an uncovered reserved leg with 0.25 shows 500 * 0.75 = 375 and 400 * 0.75 =
// 300. Overnight legs show only the maintenance figure, taken from the covered or uncovered
// amount. A closing leg has no requirement at all, and neither it nor an opening leg has an
// overnight total. State 9 is outside the named ones used here and gets an empty direction, with
// its figures still filled in.
TEST(ExecutionRowTest, ALegsLineFollowsTheLegFormulas) {
  const auto ibm = Stock("IBM");
  const auto call = Call(ibm, 150);
  struct Case {
    uint8_t state;
    bool overnight;
    bool covered;
    double reduction;
    bool option;
    char side;
    // requirement, initial, maintenance, total, overnight total
    double figures[5];
    const char* direction;
    const char* closing;
  } cases[] = {
      // covered 300/200 (requirement/initial), uncovered 500/400; 2 units at 1.5, cost 1.25.
      {bpm::kClosing, false, false, 0, false, 'S', {0, 0, 0, -3, 0}, "Closing", "88"},
      {bpm::kOpening, false, false, 0, false, 'B', {500, 400, 0, 3, 0}, "Opening", "88"},
      {bpm::kOpening, false, true, 0.5, false, 'B', {150, 100, 0, 3, 0}, "Opening", "88"},
      {bpm::kHeld, false, true, 0, true, 'B', {300, 200, 0, 300, 250}, "Opened", "88"},
      {bpm::kHeld, true, false, 0, true, 'G', {0, 0, 400, -300, -250}, "Opened", "88"},
      {bpm::kReserved, false, false, 0.25, false, 'C', {375, 300, 0, 3, 2.5}, "To Close", "88"},
      {bpm::kClosedToday, false, false, 0, false, 'S', {500, 0, 0, -3, -2.5}, "Closed", "12"},
      {bpm::kClosedToday, true, true, 0, false, 'F', {0, 0, 200, 3, 2.5}, "Closed", "12"},
      {9, false, true, 0, false, 'B', {300, 200, 0, 3, 2.5}, "", "88"},
  };
  for (const Case& c : cases) {
    // Fill knows no contract multiplier, so an option's amount is stored as 3, and the 300 of the
    // table has to come from the row.
    auto e = Fill(c.option ? call : ibm, c.side, 2, 1.5);
    e->isOvernight = c.overnight;
    // The cost is 1.25 a unit, which gives overnight totals of 2.5 for the stock and 250 for the
    // option.
    e->costAmount = 2 * 1.25;
    // Both closing references are set, to different numbers. The row shows this one only for legs
    // closed today and the leg's closingOrder, 88, in the other states.
    e->closedBy = 12;
    bpm::ModelExec g;
    g.execution = e;
    g.name = "covered_call7";
    g.price = 1.5;
    g.quantity = 2;
    g.reqCovered = 300;
    g.mntCovered = 200;
    g.reqUncovered = 500;
    g.mntUncovered = 400;
    g.dayFraction = c.reduction;
    // Differs from the 7 that Fill stores as the order id, so the parent reference column shows
    // which of the two was read.
    g.orderNumber = 31;
    g.closingOrder = 88;
    g.strategy = bpm::kCoveredCall;
    g.side = c.side;
    g.state = c.state;
    g.covered = c.covered;
    // Set together with kHeld, so the "Pin" text is expected on exactly those legs.
    g.fixed = c.state == bpm::kHeld;
    ExecutionRow row(g, true, nullptr);
    SCOPED_TRACE("state " + std::to_string(c.state) + (c.overnight ? " overnight" : ""));
    // The order must match that of the figures array, since the loop below pairs the two by index.
    const ColumnIDPtr ids[5] = {COL_INTRADAYREQUIREMENT, COL_INITIALREQUIREMENT, COL_NIGHTMAINTREQUIREMENT,
                                COL_TOTALPRICE, COL_OVERNIGHTTOTALPRICE};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(CellValue(row, ids[i]), c.figures[i], 1e-9) << ids[i]->GetName();
    EXPECT_EQ(Text(row, COL_ISOPENING), c.direction);
    EXPECT_EQ(Text(row, COL_CLOSINGEXEC), c.closing);
    EXPECT_EQ(Text(row, COL_STRATEGYGROUP), "covered_call7");
    EXPECT_EQ(Text(row, COL_EXECUTIONHEDGETYPE), "covered call");
    EXPECT_EQ(Text(row, COL_PARENTREFERENCEID), "31");
    EXPECT_EQ(Text(row, COL_HEDGEPIN), c.state == bpm::kHeld ? "Pin" : "");
    EXPECT_EQ(Text(row, COL_HEDGECOVERED), c.covered ? "" : "uncovered");
    EXPECT_EQ(Text(row, COL_SIDE), SideCell(IsBuySide(c.side) ? 'B' : 'S').GetText());
    ASSERT_TRUE(row.leg);
    // The row has to keep a leg object of its own, because g lives only for one pass of the loop.
    EXPECT_NE(row.leg.get(), &g);
  }
  // 7 is the last type checked by name, and 8 shows the text given to a value that has none.
  EXPECT_STREQ(HedgeTypeText(7), "unhedged");
  EXPECT_STREQ(HedgeTypeText(8), "other");
}

// The flag changes both kinds of instrument. With it an option is prefixed by its underlier and a
// stock shows its symbol; without it the option is the bare description and the stock only the
// word "Stock".
TEST(ExecutionRowTest, TheInstrumentCarriesTheUnderlierOnlyWithoutAFilter) {
  const auto ibm = Stock("IBM");
  const auto call = Call(ibm, 150);
  const std::string description = OptionInfoTexts::GetDescription(*call->option);
  EXPECT_EQ(ExecutionRow::InstrumentText(call.get(), true), "IBM " + description);
  EXPECT_EQ(ExecutionRow::InstrumentText(call.get(), false), description);
  EXPECT_EQ(ExecutionRow::InstrumentText(ibm.get(), true), "IBM");
  EXPECT_EQ(ExecutionRow::InstrumentText(ibm.get(), false), "Stock");
}

// The requirement of 400 comes from the day fill alone and the maintenance of 70 from the held
// overnight leg. The total price leaves out the overnight sale, whose 600 would otherwise be taken
// off 1000 + 20, and the overnight total takes costs with their sign, -550 + 15.
TEST(ExecutionRowTest, SumsAddEveryLineSinceTheResetAndShowRequirementsOnlyWhenAsked) {
  const auto ibm = Stock("IBM");
  ExecutionSumRow withRequirements(true), without(false);
  auto day = Fill(ibm, 'B', 100, 10);
  day->bpValue = 400;
  auto night = Fill(ibm, 'S', 50, 12);
  night->isOvernight = true;
  night->costAmount = 550;
  bpm::ModelExec leg;
  leg.execution = Fill(ibm, 'B', 10, 2);
  leg.execution->isOvernight = true;
  leg.execution->costAmount = 15;
  leg.quantity = 10;
  leg.price = 2;
  leg.side = 'B';
  leg.state = bpm::kHeld;
  leg.mntCovered = 70;
  leg.covered = 1;
  // Both rows must add up the same figures. The constructor's flag decides only whether the three
  // requirement cells exist, as checked after the loop.
  for (ExecutionSumRow* sum : {&withRequirements, &without}) {
    sum->AddExecution(*day);
    sum->AddExecution(*night);
    sum->AddModelExec(leg);
    EXPECT_DOUBLE_EQ(sum->Requirement(), 400);
    EXPECT_DOUBLE_EQ(sum->Initial(), 0);
    EXPECT_DOUBLE_EQ(sum->Maintenance(), 70);
    EXPECT_DOUBLE_EQ(sum->TotalPrice(), 1000 + 20);
    EXPECT_DOUBLE_EQ(sum->TotalPriceOvernight(), -550 + 15);
    EXPECT_FALSE(sum->IsSelectable());
  }
  EXPECT_TRUE(withRequirements.GetCell(COL_INTRADAYREQUIREMENT));
  EXPECT_FALSE(without.GetCell(COL_INTRADAYREQUIREMENT));
  EXPECT_FALSE(without.GetCell(COL_INITIALREQUIREMENT));
  EXPECT_FALSE(without.GetCell(COL_NIGHTMAINTREQUIREMENT));
  EXPECT_TRUE(without.GetCell(COL_TOTALPRICE));
  without.ResetSums();
  EXPECT_DOUBLE_EQ(without.TotalPrice(), 0);
  // The grid's cell and the sum must still be one object after a reset, or later additions would
  // not appear in the row.
  EXPECT_EQ(without.GetCell(COL_TOTALPRICE).get(), without.totalPriceSum.get());
}

TEST_F(ExecutionTimeTest, TheTimeTextIsOvernightUpToTheSessionStartAndEasternAfter) {
  const int64_t start = Utc(2024, 3, 7, 5, 0, 0);  // 00:00 Eastern (standard time)
  nbbusiness::Application session(nbbusiness::StartupSettings(), nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  // Has to be set before any time cell is made, since the cell compares its ticks with this start.
  session.tradingDayTime = start;
  struct Case {
    int64_t ticks;
    const char* text;
  } cases[] = {
      {0, ""},
      {start, "Overnight"},
      {start - kTicksPerDay, "Overnight"},
      {Utc(2024, 3, 7, 14, 31, 5), "09:31:05"},
      {Utc(2024, 7, 8, 13, 31, 5), "09:31:05"},  // daylight time
  };
  // The start itself still counts as overnight, and zero ticks give an empty text. 14:31:05 UTC in
  // March and 13:31:05 UTC in July both read 09:31:05, because Eastern time is five hours behind
  // in winter and four in summer.
  for (const Case& c : cases) EXPECT_EQ(ExecutionRow::ExecutionTimeCell(c.ticks, &session).GetText(), c.text) << c.ticks;

  // Drawn as the grid's time cell: the time of day, the date form 18 hours and more back.
  gridtest::CellCanvas canvas;
  for (int64_t age : {int64_t{3600}, int64_t{19 * 3600}}) {
    // Now is ten hours after the session start, so the 19-hour-old fill lies nine hours before it.
    // Its text would be the overnight one, yet its drawing must equal that of a plain time cell.
    canvas.ctx.nowTicks = start + 10 * 3600 * int64_t{10'000'000};
    const int64_t t = canvas.ctx.nowTicks - age * 10'000'000;
    const auto own = canvas.Draw(ExecutionRow::ExecutionTimeCell(t, &session));
    const auto grid = canvas.Draw(TimeCell(CellTime(CellTicks(t))));
    // Two empty drawings would compare equal, so an empty one has to stop the test first.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own, grid) << age;
  }
}
