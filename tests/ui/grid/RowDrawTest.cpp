#include <gtest/gtest.h>

#include "GridTestSupport.h"
#include "Business/accounts/Position.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "tests/support/HeapAllocationCounter.h"
#include "tests/ui/grid/GridTestRows.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/RowData.h"
#include "ui/grid/rowlayout/KeyedRowData.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

#if defined(__SANITIZE_THREAD__)
// Qt's raster pool frees, on its own thread, blocks Qt made on ours, through the operators
// HeapAllocationCounter.h puts in this binary. The pool's hand-off is inside Qt, which is not
// instrumented: only the free is seen, and reads as a race with the allocation. Suppressed in
// this binary alone (the suppressions file is every binary's), the one that draws through the
// pool with the counting operators in place.
extern "C" const char* __tsan_default_suppressions() { return "race:tests/support/HeapAllocationCounter.h\n"; }
#endif

using nbaccounts::Position;
using nbui::grid::CellPtr;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbui::grid::DayTimeCell;
using nbui::grid::ExecutionTimeCell;
using nbui::grid::GridColorResolver;
using nbui::grid::KeyedRowData;
using nbui::grid::DoubleCell;
using nbui::grid::MakePriceCell;
using nbui::grid::SizeCell;
using nbui::grid::PercentageCell;
using nbui::grid::RowData;
using nbui::grid::RowDrawArgs;
using nbui::grid::SymbolCell;
using nbui::grid::TimeCell;
namespace GridColor = nbui::grid::GridColor;

using nbconfig::QVConfig;
using plat::CRect;
using plat::RECT;

using nbrt::CurrentUtcDay;
using nbrt::DaysFromCivil;

using gridtest::CellCanvas;
using gridtest::DrawnText;

namespace {

struct StyleColors : GridColorResolver {
  COLORREF ResolveColor(uint32_t c) const override {
    switch (c) {
      case GridColor::kText: return 0x0000AA;
      case GridColor::kUp: return 0x00AA00;
      case GridColor::kRule: return 0x777777;
      case GridColor::kBackground: return 0xFFFFFF;
      default: return 0x123456;
    }
  }
};

class DimRow : public RowData {
 public:
  DimRow() : RowData(0, true) {}
  bool IsDimmed() const override { return true; }
};

}  // namespace

TEST(RowDrawTest, RowsDrawTheirCellsInTheirColumnsWithResolvedColours) {
  CellCanvas canvas;
  StyleColors colors;
  canvas.ctx.colors = &colors;
  canvas.ctx.backgroundColor = 0xFFFFFF;
  const auto sym = ColumnID::Get("DrawSym"), size = ColumnID::Get("DrawSize"), none = ColumnID::Get("DrawNone");
  std::vector<ColumnSpec> columns{ColumnSpec(sym, "", 50), ColumnSpec(size, "", 50), ColumnSpec(none, "", 50)};
  std::vector<std::pair<int32_t, int32_t>> spans{{0, 60}, {60, 160}, {160, 200}};

  RowData row(0, true);
  row.SetCell(sym, std::make_shared<SymbolCell>("IBM"));
  auto up = std::make_shared<SizeCell>(int64_t{100});
  up->SetColorMode(1);
  row.SetCell(size, up);
  RowDrawArgs args{&canvas.ctx, RECT{0, 0, 200, 20}, RECT{0, 0, 200, 20}, &columns, &spans, true};
  gridtest::TextLog().clear();
  row.DrawRow(args);
  // The second cell starts after its one-pixel rule and takes the up colour by its sign.
  EXPECT_EQ(gridtest::TextLog(),
            (std::vector<DrawnText>{{"IBM", 7, 0, 0x0000AA}, {"100", 150, 2, 0x00AA00}}));
  EXPECT_EQ(canvas.canvas->GetView().Row(5)[60] & 0xFFFFFF, 0x777777u);
  EXPECT_EQ(canvas.ctx.textColor, 0x102030u);  // restored after each cell

  // Clipped by the update rectangle: only the first column draws.
  args.updateRect = RECT{0, 0, 50, 20};
  gridtest::TextLog().clear();
  row.DrawRow(args);
  ASSERT_EQ(gridtest::TextLog().size(), 1u);

  // Comparison colours win over the sign; a dimmed row mixes 70 % toward the background.
  DimRow dim;
  auto compared = std::make_shared<SizeCell>(int64_t{5});
  compared->compareOn = true;
  compared->compareValue = 1;
  compared->compareReference = 2;
  compared->colorBelow = 0x000000;
  dim.SetCell(size, compared);
  args.updateRect = args.rowRect;
  gridtest::TextLog().clear();
  dim.DrawRow(args);
  ASSERT_EQ(gridtest::TextLog().size(), 1u);
  EXPECT_EQ(gridtest::TextLog()[0].colour, 0x4D4D4Du);  // 0.3 of white
}

TEST(RowDrawTest, SideColouredColumnsOfPositionRowsFollowTheSignedSize) {
  using PositionRow = KeyedRowData<std::shared_ptr<Position>>;
  CellCanvas canvas;
  StyleColors colors;
  canvas.ctx.colors = &colors;
  canvas.ctx.longColor = 0x00CC00;
  canvas.ctx.shortColor = 0x0000CC;
  const auto size = ColumnID::Get("DrawSideSize");
  std::vector<std::pair<int32_t, int32_t>> spans{{0, 100}};
  struct Case {
    const char* name;
    bool positionRow;
    int32_t shares;
    bool sideColors;
    bool compared;
    COLORREF expected;
  };
  const Case cases[] = {
      {"long", true, 100, true, false, 0x00CC00},
      {"short, whatever the cell's own mode", true, -5, true, false, 0x0000CC},
      {"flat: the cell's own colour", true, 0, true, false, 0x00AA00},
      {"column without side colours", true, -5, false, false, 0x00AA00},
      {"row without a position", false, -5, true, false, 0x00AA00},
      {"comparison first", true, -5, true, true, 0x000000},
  };
  for (const Case& c : cases) {
    std::vector<ColumnSpec> columns{ColumnSpec(size, "", 100, 1, c.sideColors)};
    std::shared_ptr<RowData> row;
    if (c.positionRow) {
      auto position = std::make_shared<Position>(nullptr, nullptr);
      position->shares = c.shares;
      row = std::make_shared<PositionRow>(position, 0, true);
    } else {
      row = std::make_shared<RowData>(0, true);
    }
    auto cell = std::make_shared<SizeCell>(int64_t{7});
    cell->SetColorMode(3);  // the sign's colour: up
    cell->compareOn = c.compared;
    cell->compareValue = 1;
    cell->compareReference = 2;
    cell->colorBelow = 0x000000;
    row->SetCell(size, cell);
    // The row lets its cells choose only through the column or the cell's mode.
    RowDrawArgs args{&canvas.ctx, RECT{0, 0, 100, 20}, RECT{0, 0, 100, 20}, &columns, &spans, false};
    gridtest::TextLog().clear();
    row->DrawRow(args);
    ASSERT_EQ(gridtest::TextLog().size(), 1u) << c.name;
    EXPECT_EQ(gridtest::TextLog()[0].colour, c.expected) << c.name;
  }
}

TEST(RowDrawTest, DrawingNumberCellsDoesNotAllocate) {
  CellCanvas canvas;
  // The plain engine renderer: the recording one keeps copies of the texts.
  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
  canvas.canvas = std::make_unique<nbui::draw::Canvas>(RECT{0, 0, 400, 20});
  canvas.ctx.canvas = canvas.canvas.get();
  const CellTime noon{CellTicks((DaysFromCivil(2024, 3, 7) * 86400 + 17 * 3600) * 10000000LL)};
  canvas.ctx.nowTicks = noon.time_since_epoch().count();
  std::vector<CellPtr> cells{MakePriceCell(1234.5678, {2, 4}), std::make_shared<SizeCell>(int64_t{1234567}),
                             std::make_shared<PercentageCell>(-1.5, 2, true, true), std::make_shared<DoubleCell>(3.25, 2, 2),
                             std::make_shared<DayTimeCell>(90061), std::make_shared<TimeCell>(noon),
                             MakePriceCell(1e300, {2, 2})};
  auto drawAll = [&] {
    for (const CellPtr& c : cells) c->Draw(canvas.ctx, RECT{0, 0, 380, 20});
  };
  drawAll();  // the text surface and the renderer are made on first use
  gridtest::TextLog().reserve(64);
  gridtest::TextLog().clear();
  const long before = nbtest::ThreadAllocations();
  drawAll();
  EXPECT_EQ(nbtest::ThreadAllocations() - before, 0);
}

namespace {
using GridChangeSetTest = gridtest::GridFixture;
using WindowRowDrawTest = gridtest::GridFixture;
}  // namespace

// The change set reuses the nodes of the passes before: a steady stream of row updates
// allocates nothing where it is recorded.
TEST_F(GridChangeSetTest, RecordingUpdatesReusesTheNodesOfEarlierPasses) {
  auto& w = Open(400, ListHeightFor(10));
  std::vector<std::shared_ptr<RowData>> rows;
  for (int i = 0; i < 40; ++i) rows.push_back(gridtest::MakeTestRow("r" + std::to_string(i), i));
  for (const auto& row : rows) w.AddRow(row);
  Settle();
  // One pass of updates gives the set its buckets.
  for (const auto& row : rows) w.UpdateRow(row);
  Settle();
  for (int round = 0; round < 3; ++round) {
    const long before = nbtest::ThreadAllocations();
    for (const auto& row : rows) w.UpdateRow(row);
    // Twice the same row in one pass keeps one entry.
    w.UpdateRow(rows[0]);
    EXPECT_EQ(nbtest::ThreadAllocations() - before, 0) << "round " << round;
    EXPECT_EQ(G().changedRows.size(), rows.size());
    Settle();
    EXPECT_TRUE(G().changedRows.empty());
  }
  EXPECT_EQ(Lines().size(), rows.size());
}

// Rows drawn by a window take the market day and the two-decimal setting of the program.
TEST_F(WindowRowDrawTest, CellsDrawWithTheMarketDayAndTheTwoDecimalSetting) {
  QVConfig* const saved = QVConfig::current;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig::current = &config;
  struct Restore {
    QVConfig* config;
    ~Restore() {
      nbui::draw::TextRenderer::SetFactory(nullptr);
      QVConfig::current = config;
    }
  } restore{saved};
  auto& w = static_cast<gridtest::TestGridWnd&>(Open(std::make_unique<gridtest::TestGridWnd>(nbtest::TestContext()),
      MakeKind(400, ListHeightFor(3), {ColumnSpec(ColumnID::Get("NAME"), "Name", 100.0),
                                       ColumnSpec(ColumnID::Get("KEY"), "Key", 100.0)})));
  // Executions at ten in the morning of the market day and of the day before.
  const int64_t morning = CurrentUtcDay() + 10 * 3600 * plat::kTicksPerSecond;
  const auto row = [&](const std::string& name, int64_t executed) {
    auto r = gridtest::MakeTestRow(name, 0);
    auto price = MakePriceCell(1.23456, {2, 4});
    price->allowTwoDecimals = true;
    r->SetCell(ColumnID::Get("NAME"), price);
    r->SetCell(ColumnID::Get("KEY"), std::make_shared<ExecutionTimeCell>(CellTime{CellTicks(executed)}));
    return r;
  };
  w.AddRow(row("today", morning));
  w.AddRow(row("yesterday", morning - 24 * 3600 * plat::kTicksPerSecond));
  Settle();
  ASSERT_EQ(Lines(), (std::vector<std::string>{"today", "yesterday"}));

  nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<gridtest::RecordingTextRenderer>(); });
  const auto drawn = [&] {
    gridtest::TextLog().clear();
    CRect client;
    w.ListBox()->GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.ListBox()->Draw(canvas);
    std::vector<std::string> texts;
    for (const auto& t : gridtest::TextLog()) texts.push_back(t.text);
    return texts;
  };
  // Price split at its decimal point, execution time: per row.
  auto texts = drawn();
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 2), (std::vector<std::string>{"1", ".2346"}));
  EXPECT_NE(texts[2].find(':'), std::string::npos) << "today's execution shows its time: " << texts[2];
  EXPECT_EQ(texts[2].find('/'), std::string::npos) << texts[2];
  EXPECT_EQ(texts[5], "Overnight");
  config.Layout()->twoDecCol.Set(true);
  texts = drawn();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "1.23") << "prices up to two decimals";
  EXPECT_EQ(texts[2], "1.23");
}
