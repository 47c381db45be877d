/*
 * Checks how grid cells draw, read, compare and change, and how the number formatter beneath them
 * behaves. The drawing tests run tables of cells through a CellCanvas, which returns each text
 * with its place, alignment and colour; GetText is checked separately because it may differ from
 * what is drawn. State that decides a drawing, such as the current time or the two-decimal
 * setting, sits in the canvas context and is set before Draw. The other tests call Compare,
 * GetSign and the static setters directly, often at edges such as NaN and integer limits.
 */
#include "ui/grid/GridCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "GridTestSupport.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/grid/NumberText.h"

using nbui::grid::CellPtr;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::CharCell;
using nbui::grid::DatePatternMonthDay;
using nbui::grid::DayTimeCell;
using nbui::grid::DoubleCell;
using nbui::grid::ExecutionTimeCell;
using nbui::grid::MakeLongCell;
using nbui::grid::MakePriceCell;
using nbui::grid::MarginPercentageCell;
using nbui::grid::MilliTimeCell;
using nbui::grid::PercentageCell;
using nbui::grid::PriceCell;
using nbui::grid::QtyCell;
using nbui::grid::SideCell;
using nbui::grid::SignedSizeCell;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolCell;
using nbui::grid::TickCell;
using nbui::grid::TickStringCell;
using nbui::grid::TimeCell;
using nbui::grid::TimeFormatCell;

using plat::RECT;
using nbrt::DaysFromCivil;
using nbrt::FormatIntegerText;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::SignMode;

using gridtest::CellCanvas;
using gridtest::DrawnText;

namespace {
constexpr uint32_t kAtLeft = 0, kAtRight = 2, kAtCentre = 6;  // recorded alignments
constexpr COLORREF kInk = 0x102030;

// By default the cell drops the zero before the point but still shows a zero price: 0.5 with {2,
// 4} reads ".50", and 0 with {2, 2} reads ".00".
std::shared_ptr<PriceCell> Price(double v, int mn, int mx, bool leadingZero = false, bool showZero = true,
                                 bool allowTwo = true) {
  auto c = MakePriceCell(v, {mn, mx});
  c->leadingZero = leadingZero;
  c->showZero = showZero;
  c->allowTwoDecimals = allowTwo;
  return c;
}
}  // namespace

// A style lists the least and most decimals, then leading zero, grouping and sign mode. Rounding
// comes before the sign is chosen: -0.004 at two decimals becomes zero, so it reads "0.00" without
// a minus, and "+0.00" under kPlusUnlessNegative. Trailing zeros are cut back to the least count,
// so 2.0 with {0, 3} is "2" but 12.5 with {2, 4} is "12.50".
TEST(NumberTextTest, FormatsByTheNumberRule) {
  struct Case {
    double v;
    NumberStyle s;
    const char* want;
  } cases[] = {
      {12.5, {2, 4, true, true, SignMode::kMinusOnly}, "12.50"},
      {0.125, {0, 2, true, true, SignMode::kMinusOnly}, "0.13"},  // halves away from zero
      {-0.125, {0, 2, true, true, SignMode::kMinusOnly}, "-0.13"},
      {0.75, {0, 2, false, true, SignMode::kMinusOnly}, ".75"},
      {1234567.891, {0, 1, true, true, SignMode::kMinusOnly}, "1,234,567.9"},
      {1234567.891, {0, 1, true, false, SignMode::kMinusOnly}, "1234567.9"},
      {2.0, {0, 3, true, true, SignMode::kMinusOnly}, "2"},
      {-0.004, {2, 2, true, true, SignMode::kMinusOnly}, "0.00"},
      {-0.004, {2, 2, true, true, SignMode::kPlusUnlessNegative}, "+0.00"},
      {0.0, {0, 0, true, true, SignMode::kPlusIfPositive}, "0"},
      {3.0, {0, 0, true, true, SignMode::kPlusIfPositive}, "+3"},
      {NAN, {2, 2, true, true, SignMode::kMinusOnly}, "nan"},
      {-INFINITY, {2, 2, true, true, SignMode::kMinusOnly}, "-inf"},
  };
  for (const Case& c : cases) {
    NumberBuffer buf;
    EXPECT_EQ(FormatNumberText(buf, c.v, c.s), c.want) << c.v;
  }
  NumberBuffer buf;
  EXPECT_EQ(FormatIntegerText(buf, -1234567, true, SignMode::kMinusOnly), "-1,234,567");
  EXPECT_EQ(FormatIntegerText(buf, INT64_MIN, true, SignMode::kMinusOnly), "-9,223,372,036,854,775,808");
  EXPECT_EQ(FormatIntegerText(buf, 0, false, SignMode::kPlusUnlessNegative), "+0");
  // The largest numbers fit the stack buffer with grouping and decimals.
  std::string_view huge = FormatNumberText(buf, -1e308, {20, 20, true, true, SignMode::kMinusOnly});
  // 1e308 has 309 digits, exactly 103 groups of three, so the first group is full and 102 commas
  // follow. With the sign, the point and 20 decimals that makes 433 characters.
  EXPECT_EQ(huge.substr(0, 6), "-100,0");
  EXPECT_EQ(huge.size(), 1 + 309 + 102 + 1 + 20u);
}

// A split price uses one x for both texts: the whole part ends there and the fraction starts
// there, which lines up the decimal points down a column. That x follows the most decimals
// allowed, not those shown: 12.5 splits at 55 with {2, 4} and at 50 with {2, 5}, though both draw
// ".50".
TEST(GridCellsTest, DrawnTextsAndPlaces) {
  struct Case {
    const char* what;
    CellPtr cell;
    // Affects drawing only: with it on, 1.23456 is drawn in one piece as "1.23" while GetText
    // still gives "1.2346". A cell whose allowTwoDecimals is off ignores it and stays split.
    bool twoDecimals;
    // Expected texts in drawing order, whole part before fraction. An empty list means nothing is
    // drawn, which does not imply an empty GetText: the hidden zero percentage still answers
    // "0.0%".
    std::vector<DrawnText> want;
    // A null skips both comparisons, so the 1e300 row only shows that drawing such a number
    // completes; its text is measured after the loop.
    const char* text;
  } cases[] = {
      {"price split at 55%", Price(12.5, 2, 4), false, {{"12", 55, kAtRight, kInk}, {".50", 55, kAtLeft, kInk}}, "12.50"},
      {"price split at 50%", Price(12.5, 2, 5), false, {{"12", 50, kAtRight, kInk}, {".50", 50, kAtLeft, kInk}}, "12.50"},
      {"no leading zero", Price(0.5, 2, 4), false, {{".50", 55, kAtLeft, kInk}}, ".50"},
      {"two-decimal setting", Price(1.23456, 2, 4), true, {{"1.23", 95, kAtRight, kInk}}, "1.2346"},
      {"two decimals not allowed", Price(1.23456, 2, 4, false, true, false), true,
       {{"1", 55, kAtRight, kInk}, {".2346", 55, kAtLeft, kInk}}, "1.2346"},
      {"price without decimals", Price(1234, 0, 0, true), false, {{"1,234", 95, kAtRight, kInk}}, "1,234"},
      {"zero price shown", Price(0, 2, 2), false, {{".00", 55, kAtLeft, kInk}}, ".00"},
      {"zero price hidden", Price(0, 2, 2, false, false), false, {}, ""},
      {"1e300 without overflow", Price(1e300, 0, 0, true), false, {}, nullptr},
      {"size", std::make_shared<SizeCell>(int64_t{1234567}), false, {{"1,234,567", 90, kAtRight, kInk}}, "1,234,567"},
      {"zero size hidden", std::make_shared<SizeCell>(int64_t{0}), false, {}, ""},
      {"signed size", std::make_shared<SignedSizeCell>(5), false, {{"+5", 90, kAtRight, kInk}}, "+5"},
      {"signed size negative", std::make_shared<SignedSizeCell>(-5), false, {{"-5", 90, kAtRight, kInk}}, "-5"},
      {"count", MakeLongCell(1234567), false, {{"1234567", 90, kAtRight, kInk}}, "1234567"},
      {"quantity", std::make_shared<QtyCell>(1.23456), false, {{"1.235", 100, kAtRight, kInk}}, "1.235"},
      {"double aligned on its fraction strip", std::make_shared<DoubleCell>(3.5, 2, 2), false,
       {{"3", 80, kAtRight, kInk}, {".50", 80, kAtLeft, kInk}}, "3.50"},
      {"percentage with plus", std::make_shared<PercentageCell>(1.5, 2, true, true), false,
       {{"+1.50%", 50, kAtCentre, kInk}}, "+1.50%"},
      {"percentage negative", std::make_shared<PercentageCell>(-1.5, 2, true, true), false,
       {{"-1.50%", 50, kAtCentre, kInk}}, "-1.50%"},
      {"percentage rounding to zero", std::make_shared<PercentageCell>(-0.004, 2, true, true), false,
       {{"+0.00%", 50, kAtCentre, kInk}}, "+0.00%"},
      {"zero percentage hidden but its text kept", std::make_shared<PercentageCell>(0, 1, false, false), false, {},
       "0.0%"},
      {"two margin percentages", std::make_shared<MarginPercentageCell>(std::pair{25.0, 50.0}, 0, false, true), false,
       {{"25% 50%", 50, kAtCentre, kInk}}, "25%, 50%"},
      {"equal margin percentages", std::make_shared<MarginPercentageCell>(std::pair{25.0, 25.0}, 0, false, true),
       false, {{"25%", 50, kAtCentre, kInk}}, "25%"},
      {"day time over 24 hours", std::make_shared<DayTimeCell>(90061), false, {{"25:01:01", 50, kAtCentre, kInk}},
       "25:01:01"},
      {"day time zero", std::make_shared<DayTimeCell>(0), false, {}, ""},
      {"milli time", std::make_shared<MilliTimeCell>((9 * 3600 + 30 * 60 + 5) * 1000), false,
       {{"09:30:05", 50, kAtCentre, kInk}}, "09:30:05"},
      {"buy side", std::make_shared<SideCell>('B'), false, {{" Buy", 0, kAtLeft, kInk}}, "Buy"},
      {"sell side", std::make_shared<SideCell>('S'), false, {{" Sell", 0, kAtLeft, kInk}}, "Sell"},
      {"no side", std::make_shared<SideCell>('X'), false, {{" ", 0, kAtLeft, kInk}}, ""},
      {"text left with margin", std::make_shared<StringCell>("abc"), false, {{"abc", 10, kAtLeft, kInk}}, "abc"},
      {"text right", std::make_shared<StringCell>("abc", 0x26), false, {{"abc", 100, kAtRight, kInk}}, "abc"},
      {"text centred", std::make_shared<StringCell>("abc", 0x25), false, {{"abc", 55, kAtCentre, kInk}}, "abc"},
      {"symbol", std::make_shared<SymbolCell>("IBM"), false, {{"IBM", 7, kAtLeft, kInk}}, "IBM"},
      {"character", std::make_shared<CharCell>(U'\u00e9'), false, {{"\u00e9", 50, kAtCentre, kInk}}, "\u00e9"},
  };
  // One canvas serves every row, so Draw has to return just the texts of its own call, and the
  // two-decimal setting is written anew for each row.
  CellCanvas canvas;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.ctx.twoDecimals = c.twoDecimals;
    std::vector<DrawnText> drawn = canvas.Draw(*c.cell);
    if (c.text) {
      EXPECT_EQ(drawn, c.want);
      EXPECT_EQ(c.cell->GetText(), c.text);
    }
  }
  const std::string huge = Price(1e300, 0, 0, true)->GetText();
  EXPECT_EQ(huge.size(), 301 + 100u);
  EXPECT_EQ(huge.substr(0, 6), "1,000,");
}

// TimeCell chooses between time and date by age in ticks, ExecutionTimeCell by day number, so each
// row sets now and today independently. The execution rows keep now at t and move only today: the
// same day gives the time, one day later "Overnight", and a today before the execution the date.
// For TimeCell a time ahead of now does not count as recent, even by one hour.
TEST(GridCellsTest, TimesByAgeAndDay) {
  // 2024-03-07 14:30:05 UTC is 09:30:05 in the market zone (standard time).
  const int64_t t = (DaysFromCivil(2024, 3, 7) * 86400 + 14 * 3600 + 30 * 60 + 5) * 10000000LL;
  const int64_t hour = 36000000000LL;
  const int32_t day = static_cast<int32_t>(DaysFromCivil(2024, 3, 7));
  const CellTime when{CellTicks(t)};
  struct Case {
    const char* what;
    CellPtr cell;
    int64_t now;
    int32_t today;
    const char* drawn;
  } cases[] = {
      {"17 hours old: the time", std::make_shared<TimeCell>(when), t + 17 * hour, day, "09:30:05"},
      {"just under 18 hours: the time", std::make_shared<TimeCell>(when), t + TimeCell::kRecentTicks - 1, day,
       "09:30:05"},
      {"19 hours old: the date", std::make_shared<TimeCell>(when), t + 19 * hour, day + 1, "03/07/24"},
      {"still to come (a dividend date): the date", std::make_shared<TimeCell>(when), t - 30 * 24 * hour, day - 30,
       "03/07/24"},
      {"an hour ahead: the date", std::make_shared<TimeCell>(when), t - hour, day, "03/07/24"},
      {"execution today", std::make_shared<ExecutionTimeCell>(when), t, day, "09:30:05"},
      {"execution yesterday", std::make_shared<ExecutionTimeCell>(when), t, day + 1, "Overnight"},
      {"execution on a later day", std::make_shared<ExecutionTimeCell>(when), t, day - 1, "03/07/24"},
      {"own format", std::make_shared<TimeFormatCell>(when, &DatePatternMonthDay), t, day, "Mar 7, '24"},
      {"zero time", std::make_shared<TimeCell>(CellTime{}), t, day, nullptr},
  };
  CellCanvas canvas;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.ctx.nowTicks = c.now;
    canvas.ctx.today = c.today;
    std::vector<DrawnText> drawn = canvas.Draw(*c.cell);
    if (!c.drawn) {
      EXPECT_TRUE(drawn.empty());
      continue;
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, c.drawn);
    EXPECT_EQ(drawn[0].align, kAtCentre);
  }
  // The text of an old time is its date (the calendar day is not today's).
  EXPECT_EQ(TimeCell(when).GetText(), "03/07/24");
  EXPECT_EQ(TimeCell(CellTime{}).GetText(), "");
}

TEST(GridCellsTest, SignsOrderAndSetters) {
  std::vector<std::shared_ptr<TickCell>> ticks{std::make_shared<TickCell>('U'), std::make_shared<TickCell>('x'),
                                               std::make_shared<TickCell>('D'), std::make_shared<TickCell>(' ')};
  // The space enters after 'x' yet comes out before it. A stable sort leaves tied cells in place,
  // so Compare really orders these two, and both lie between 'D' and 'U'.
  std::stable_sort(ticks.begin(), ticks.end(), [](auto& a, auto& b) { return a->Compare(*b) < 0; });
  std::string order;
  for (auto& t : ticks) order += t->value;
  EXPECT_EQ(order, "D xU");
  EXPECT_EQ(TickCell('U').GetText(), "U");
  EXPECT_EQ(TickCell('q').GetText(), "");
  EXPECT_EQ(SideCell('S').GetSign(), -1);
  EXPECT_EQ(SideCell('B').Compare(TickCell('U')), -1);  // another class: by character
  // A side and a number share no ground for comparison, and the answer is a tie rather than an
  // order.
  EXPECT_EQ(SideCell('B').Compare(*MakeLongCell(1)), 0);

  EXPECT_EQ(PercentageCell(NAN, 2, false, true).GetSign(), 0);
  EXPECT_EQ(PercentageCell(-2, 2, false, true).GetSign(), -1);
  auto size = std::make_shared<SizeCell>(int64_t{-3});
  EXPECT_EQ(size->GetSign(), -1);
  size->SetSignOverride(1);
  EXPECT_EQ(size->GetSign(), 1);
  EXPECT_EQ(Price(-1, 2, 2)->GetSign(), -1);

  CellPtr price = Price(1, 2, 2);
  EXPECT_FALSE(PriceCell::SetPrice(price, 1));
  EXPECT_TRUE(PriceCell::SetPrice(price, NAN));
  EXPECT_TRUE(PriceCell::SetPrice(price, NAN));  // a NaN always differs
  // The setters return whether the cell changed. A cell of another class, like the null pointer on
  // the next line, is refused with false.
  EXPECT_FALSE(PriceCell::SetPrice(std::make_shared<DoubleCell>(1, 2, 2), 2));
  EXPECT_FALSE(DoubleCell::SetValue(CellPtr(), 2));
  EXPECT_TRUE(DoubleCell::SetValue(std::make_shared<DoubleCell>(1, 2, 2), 2));

  // NaN prices sort first ascending, like missing cells, and tie with each other.
  EXPECT_EQ(Price(NAN, 2, 2)->Compare(*Price(-1e300, 2, 2)), -1);
  // The tie matters for sorting: if a NaN came before another NaN, each would precede the other
  // and the order would be inconsistent.
  EXPECT_EQ(Price(NAN, 2, 2)->Compare(*Price(NAN, 2, 2)), 0);
  EXPECT_EQ(Price(1, 2, 2)->Compare(*Price(NAN, 2, 2)), 1);
}

// The shared comparisons of time and size cells and the tick state of price cells.
TEST(GridCellsTest, TimeAndSizeComparisonsAndPriceTickStates) {
  const auto time = [](int64_t ticks) { return TimeCell(CellTime(CellTicks(ticks))); };
  const struct {
    int64_t a, b;
    int order;
  } times[] = {{5, 5, 0}, {0, 1, -1}, {1, 0, 1}, {-1, 0, -1}, {INT64_MAX, INT64_MIN, 1}};
  // INT64_MAX against INT64_MIN needs a real comparison, since their difference overflows int64_t
  // and could show the wrong sign.
  for (const auto& c : times) EXPECT_EQ(time(c.a).Compare(time(c.b)), c.order) << c.a << " " << c.b;
  // 3000000000 does not fit a signed 32-bit integer: narrowed, it would become -1294967296 and
  // sort below 2147483647.
  const struct {
    int64_t a, b;
    int order;
  } sizes[] = {{-5, 0, -1}, {0, -5, 1}, {3000000000, 2147483647, 1}, {4294967296, 4294967296, 0}};
  for (const auto& c : sizes) EXPECT_EQ(SizeCell(c.a).Compare(SizeCell(c.b)), c.order) << c.a << " " << c.b;
  // Negative zero has its sign bit set but equals zero, so the tick must come from comparing with
  // zero and not from that bit.
  const struct {
    double price;
    int tick;
  } prices[] = {{NAN, 0}, {0.0, 0}, {-0.0, 0}, {0.01, 1}, {-0.01, -1}};
  for (const auto& c : prices) EXPECT_EQ(Price(c.price, 2, 2)->GetSign(), c.tick) << c.price;
}

TEST(GridCellsTest, TickStringDrawsAtMostTenMarks) {
  CellCanvas canvas;
  // The text colour equals the fill used below, so a mark that stands out from the blank picture
  // must bring its own colour.
  canvas.ctx.textColor = 0;
  auto pixels = [&](const std::string& ticks) {
    // The canvas is kept between calls, so it is wiped first; otherwise marks of an earlier string
    // would remain in the next picture.
    canvas.canvas->GetView().FillRect(RECT{0, 0, 400, 20}, 0);
    TickStringCell(ticks).Draw(canvas.ctx, RECT{0, 0, 200, 12});
    std::vector<uint32_t> out;
    for (int y = 0; y < 20; ++y) out.insert(out.end(), canvas.canvas->GetView().Row(y), canvas.canvas->GetView().Row(y) + 400);
    return out;
  };
  const auto blank = pixels("");
  EXPECT_EQ(std::count(blank.begin(), blank.end(), 0u), 8000);
  EXPECT_EQ(pixels("UUDUXUUUDDUU"), pixels("UUDUXUUUDD"));  // only the first ten count
  EXPECT_NE(pixels("UUDUXUUUDD"), pixels("UUDUUUUUDD"));    // the X slot stays empty
  EXPECT_NE(pixels("U"), blank);
}
