// Symbol-row cells: the position column's sort order and execution times on both sides of
// the midnight reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/Position.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/grid/rowlayout/KeyedRowData.h"
#include "ui/grid/rowlayout/SymbolRowCells.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbaccounts::Position;

using nbui::grid::COL_POSITION;
using nbui::grid::CellData;
using nbui::grid::CellDrawContext;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ExecutionTimeCell;
using nbui::grid::KeyedRowData;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
using plat::RECT;
using nbrt::RenewCurrentDayNumber;

namespace {

using SymbolRowLayoutDetails::PositionCell;
using PositionRow = KeyedRowData<std::shared_ptr<Position>>;

TEST(SymbolRowCellsTest, PositionColumnSortsPhantomFlatShortsThenLongs) {
  struct Held {
    const char* name;
    int32_t shares, phantom;
  };
  // In ascending order.
  const Held order[] = {{"flat, phantom", 0, 300}, {"flat", 0, 0},     {"short 200", -200, 0},
                        {"short 50", -50, 0},      {"long 10", 10, 0}, {"long 300", 300, 0}};
  std::vector<std::shared_ptr<PositionRow>> rows;
  for (const Held& h : order) {
    auto position = std::make_shared<Position>(nullptr, nullptr);
    position->shares = h.shares;
    position->phantomShares = h.phantom;
    auto row = std::make_shared<PositionRow>(position, 0, true);
    row->SetCell(COL_POSITION, std::make_shared<PositionCell>(h.shares));
    rows.push_back(row);
  }
  auto cellOf = [](const std::shared_ptr<PositionRow>& r) -> const CellData& { return *r->GetCell(COL_POSITION); };
  std::vector<std::shared_ptr<PositionRow>> sorted(rows.rbegin(), rows.rend());
  std::stable_sort(sorted.begin(), sorted.end(), [&](auto& a, auto& b) { return cellOf(a).Compare(cellOf(b)) < 0; });
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(sorted[i], rows[i]) << order[i].name;

  // Two flat positions without phantom shares tie.
  auto flat = std::make_shared<PositionRow>(std::make_shared<Position>(nullptr, nullptr), 0, true);
  flat->SetCell(COL_POSITION, std::make_shared<PositionCell>(0));
  EXPECT_EQ(cellOf(flat).Compare(cellOf(rows[1])), 0);

  // Rows without positions: by the stored count, after cells of any other class.
  RowData plain(0, true), other(0, true);
  plain.SetCell(COL_POSITION, std::make_shared<PositionCell>(-5));
  other.SetCell(COL_POSITION, std::make_shared<PositionCell>(7));
  EXPECT_EQ(plain.GetCell(COL_POSITION)->Compare(*other.GetCell(COL_POSITION)), -1);
  EXPECT_EQ(plain.GetCell(COL_POSITION)->Compare(SizeCell(-100)), 1);
  EXPECT_EQ(plain.GetCell(COL_POSITION)->GetText(), "-5");
  EXPECT_EQ(PositionCell(0).GetText(), "0");
}

TEST(SymbolRowCellsTest, ExecutionTimeTextFollowsTheDayNumber) {
  // 14 March 2025, 13:31:05 UTC: 09:31:05 in the market zone.
  const int64_t executed = (20161LL * 86400 + 13 * 3600 + 31 * 60 + 5) * plat::kTicksPerSecond;
  plat::ManualUtcClock clock(executed + 60 * plat::kTicksPerSecond);
  plat::SetUtcClock(&clock);
  RenewCurrentDayNumber();
  ExecutionTimeCell cell{CellTime(CellTicks(executed))};
  EXPECT_EQ(cell.GetText(), "09:31:05");
  // After the midnight reset the same execution is overnight.
  clock.Advance(86400LL * plat::kTicksPerSecond);
  RenewCurrentDayNumber();
  EXPECT_EQ(cell.GetText(), "Overnight");
  // A day before the execution: the date.
  clock.Advance(-2 * 86400LL * plat::kTicksPerSecond);
  RenewCurrentDayNumber();
  EXPECT_EQ(cell.GetText(), "03/14/25");
  EXPECT_EQ(ExecutionTimeCell{CellTime()}.GetText(), "");
  plat::SetUtcClock(nullptr);
  RenewCurrentDayNumber();
}

}  // namespace

#include "ui/draw/Canvas.h"
#include "ui/grid/rowlayout/MarketMakerPopulaters.h"

namespace {

// A hidden position's cell draws the sunglasses mark in the text colour; a shown one draws
// nothing.
TEST(HiddenCellTest, SetFlagDrawsTheSunglassesMarkInTheTextColour) {
  struct Probe {
    int32_t x, y;
    bool filled;  // fully covered by the mark
  };
  // 40 x 16: the mark spans 32 x 8 pixels centred; a glare strip crosses (26, 7).
  const Probe probes[] = {{30, 8, true}, {10, 8, true}, {20, 4, true}, {0, 0, false}, {39, 15, false},
                          {26, 7, false}, {20, 11, false}};
  for (bool hidden : {true, false}) {
    nbui::draw::Canvas canvas(RECT{0, 0, 40, 16});
    std::fill(canvas.Target().pixels, canvas.Target().pixels + 40 * 16, 0u);
    CellDrawContext ctx;
    ctx.canvas = &canvas;
    ctx.textColor = 0x0000FF;  // red as a COLORREF
    SymbolRowLayoutDetails::COL_HIDDEN_Populater::HiddenCell(hidden).Draw(ctx, RECT{0, 0, 40, 16});
    for (const Probe& p : probes) {
      const uint32_t pixel = canvas.Target().pixels[p.y * 40 + p.x];
      if (hidden && p.filled)
        EXPECT_EQ(pixel, 0xFFFF0000u) << p.x << "," << p.y;
      else
        EXPECT_LT(pixel >> 24, hidden ? 0x80u : 1u) << p.x << "," << p.y << " hidden " << hidden;
    }
  }
}

// Each new cell size draws a new mark, as a column being resized does on every step; the kept
// marks stay bounded however many sizes are drawn, and every size still draws its mark.
TEST(HiddenCellTest, ManyCellSizesKeepTheDrawnMarksBounded) {
  using SymbolRowLayoutDetails::COL_HIDDEN_Populater;
  const COL_HIDDEN_Populater::HiddenCell cell(true);
  size_t most = 0;
  for (int32_t width = 20; width < 20 + 200; ++width) {
    nbui::draw::Canvas canvas(RECT{0, 0, width, 16});
    CellDrawContext ctx;
    ctx.canvas = &canvas;
    ctx.textColor = 0x0000FF;
    cell.Draw(ctx, RECT{0, 0, width, 16});
    most = std::max(most, COL_HIDDEN_Populater::HiddenCell::KeptMarks());
    const uint32_t* row = canvas.Target().pixels + 8 * width;
    ASSERT_TRUE(std::any_of(row, row + width, [](uint32_t p) { return p == 0xFFFF0000u; })) << width;
  }
  EXPECT_GE(most, 1u);
  EXPECT_LE(most, 64u);
}

}  // namespace
