// Time-window columns: the window from the column's argument and the grid's text, the
// values against the summary's window table and the high/low markers.
#include <memory>
#include <string>

#include "Business/marketdata/MarketDataHost.h"
#include "RowLayoutTestSupport.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/TimeWindowPopulaters.h"

using nbui::grid::COL_TIME_FIRST_PRICE;
using nbui::grid::COL_TIME_HIGH_PRICE;
using nbui::grid::COL_TIME_HL;
using nbui::grid::COL_TIME_NET_CHANGE;
using nbui::grid::COL_TIME_NEW_HL;
using nbui::grid::COL_TIME_PERC_CHANGE;
using nbui::grid::COL_TIME_PRICE_RANGE;
using nbui::grid::COL_TIME_VOLUME;
using nbui::grid::COL_TIME_VOL_RATE;
using nbui::grid::ColumnIDPtr;
using nbui::grid::PercentageCell;
namespace GridColor = nbui::grid::GridColor;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;

namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::SummaryData;
using nbsecmaster::SummaryWindow;

namespace {

using namespace SymbolRowLayoutDetails;
using rowtest::PlainRow;

// A column's argument and the grid's text are turned into a window number, and that number then
// picks the summary figures a cell shows. The first test checks the number alone; the others fill
// a summary by hand and read the cells that UpdateMarketDataCells makes from it. Window n is kept
// at index n - 1 of the summary's table, so "05" reads windows[4] and "10" reads windows[9].
TEST(TimeWindowTest, WindowFromTheArgumentAndTheGridsText) {
  struct Case {
    const char* argument;
    const char* gridText;
    int32_t window;
  };
  // Only the argument "Default" defers to the grid's text; an explicit argument wins over it, and
  // a column without one gives 0 even when the grid says "05". "Day" gives -1. Numbers are read
  // leniently: leading space and a plus sign are skipped, reading stops at the first other
  // character (" +7x" gives 7), text without digits gives 0, and values out of range stop at the
  // int32_t limits.
  const Case cases[] = {
      {"Default", "", 0},        // symbol rows ask for no window: the day
      {"Default", "05", 5},      // the scanner's time frame
      {"Default", "Day", -1},    {"Day", "05", -1},        {"05", "", 5},
      {"75", "", 75},            {"abc", "", 0},           {"", "05", 0},
      {" +7x", "", 7},           {"-3", "", -3},           {"99999999999999999999", "", INT32_MAX},
      {"-99999999999999999999", "", INT32_MIN},
  };
  for (const Case& c : cases) {
    const ColumnIDPtr column = std::string(c.argument).empty() ? COL_TIME_HIGH_PRICE
                                                               : COL_TIME_HIGH_PRICE->WithArgument(c.argument);
    EXPECT_EQ(TimeWindowOf(*column, c.gridText), c.window) << c.argument << " / " << c.gridText;
  }
}

struct TimeWindowPopulatersTest : rowtest::StrandFixture {
  void SetUp() override {
    StrandFixture::SetUp();
    Init();
    Run([&] {
      data = std::make_shared<MarketData::Data>(nbmarketdata::NoSessionMarketData(), "IBM");
      SummaryData& s = data->impl->summary;
      s.last = 20.50;
      s.high = 21;
      s.low = 19;
      s.previousClose = 19.75;
      s.volume = 1'500'000;
      // The ten-minute figures differ from the day's, so a cell that read the wrong set would show
      // another text.
      SummaryWindow& ten = s.windows[9];
      ten.close = 20.00;
      ten.high = 20.75;
      ten.low = 20.00;
      ten.volume = 12'345;
      s.windows[4].high = 20.60;
    });
  }
  // The text of a column's cell on a fresh row with the grid's text.
  std::string Text(const ColumnIDPtr& base, const char* argument, const char* gridText = "") {
    std::string text;
    Run([&] {
      // A new row for each call, so no cell is left over from an earlier column or window.
      PlainRow row;
      const ColumnIDPtr column = *argument ? base->WithArgument(argument) : base;
      UpdateMarketDataCells({column}, 0, row, data, nullptr, gridText);
      text = row.GetCell(column) ? row.GetCell(column)->GetText() : "<none>";
    });
    return text;
  }
  DataPtr data;
};

TEST_F(TimeWindowPopulatersTest, ValuesByWindow) {
  struct Case {
    ColumnIDPtr column;
    const char* argument;
    const char* gridText;
    const char* text;
  };
  // Windows 0, -1, 75 and the clamped maximum all show the day's high of 21.00. For "10", the
  // change is 20.50 - 20.00 = .50, which is 2.50% of 20.00, and the range is 20.75 - 20.00 = .75.
  // Volumes are shown in thousands: 12,345 gives 12.3, and the rate for "75" is the day's
  // 1,500,000 / 75 = 20,000, shown as 20.0.
  const Case cases[] = {
      {COL_TIME_HIGH_PRICE, "Default", "", "21.00"},
      {COL_TIME_HIGH_PRICE, "Default", "05", "20.60"},
      {COL_TIME_HIGH_PRICE, "Day", "05", "21.00"},
      {COL_TIME_HIGH_PRICE, "", "", "21.00"},
      {COL_TIME_HIGH_PRICE, "75", "", "21.00"},
      {COL_TIME_HIGH_PRICE, "99999999999999999999", "", "21.00"},
      {COL_TIME_NET_CHANGE, "10", "", ".50"},
      {COL_TIME_PERC_CHANGE, "10", "", "+2.50%"},
      {COL_TIME_FIRST_PRICE, "Day", "", "19.75"},
      {COL_TIME_PRICE_RANGE, "10", "", ".75"},
      {COL_TIME_VOLUME, "10", "", "12.3"},
      {COL_TIME_VOL_RATE, "75", "", "20.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(c.column, c.argument, c.gridText), c.text)
        << c.column->GetName() << ":" << c.argument << " / " << c.gridText;
}

TEST_F(TimeWindowPopulatersTest, ZeroChangesAndFirstPricesAreEmptyAndPlain) {
  Run([&] {
    SummaryData& s = data->impl->summary;
    s.windows[9].close = 0;  // no first price: no division
    PlainRow row;
    const ColumnIDPtr change = COL_TIME_NET_CHANGE->WithArgument("10");
    const ColumnIDPtr percent = COL_TIME_PERC_CHANGE->WithArgument("10");
    UpdateMarketDataCells({change, percent}, 0, row, data, nullptr, "");
    // Plain subtraction would give 20.50 here; a missing first price has to count as no change
    // instead.
    EXPECT_EQ(row.GetCell(change)->GetText(), "");
    EXPECT_EQ(static_cast<const PercentageCell&>(*row.GetCell(percent)).value, 0.0);
    EXPECT_EQ(row.GetCell(change)->colorMode, 1);
    EXPECT_NE(row.GetCell(change)->textColor, GridColor::kNeutral);
    // Up colour once it moves.
    s.windows[9].close = 20.00;
    // Last is now .50 above the first price, so the text goes from empty to a value and the pass
    // reports a change.
    EXPECT_TRUE(UpdateMarketDataCells({change}, 0, row, data, nullptr, ""));
    EXPECT_EQ(row.GetCell(change)->GetSign(), 1);
  });
}

TEST_F(TimeWindowPopulatersTest, Markers) {
  struct Case {
    bool valid;
    int8_t mark;
    const char* plain;
    const char* breaking;
  };
  // The sign picks H or L. A size of 1 shows in COL_TIME_HL alone, a size of 2 in COL_TIME_NEW_HL
  // as well. An invalid summary shows a blank whatever its mark, as does mark 0.
  for (const Case& c : {Case{false, 2, " ", " "}, Case{true, 1, "H", " "}, Case{true, -2, "L", "L"},
                        Case{true, 2, "H", "H"}, Case{true, 0, " ", " "}}) {
    Run([&] {
      data->impl->summary.valid = c.valid;
      data->impl->summary.windows[4].state = static_cast<char>(c.mark);
      // The day gets the opposite mark, so that reading the wrong field would show the wrong
      // letter.
      data->impl->summary.dayState = static_cast<char>(-c.mark);
    });
    EXPECT_EQ(Text(COL_TIME_HL, "05"), c.plain) << int(c.mark);
    EXPECT_EQ(Text(COL_TIME_NEW_HL, "05"), c.breaking) << int(c.mark);
    // The day's mark for the day.
    if (c.valid && c.mark != 0) { EXPECT_NE(Text(COL_TIME_HL, "Day"), c.plain) << int(c.mark); }
  }
}

}  // namespace
