#include <gtest/gtest.h>

#include <cmath>

#include "config/ConfigRecords.h"
#include "config/QVConfig.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/SeededTimeZones.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::AChartParam;
using nbconfig::AChartShared;
using nbconfig::ConfigValueAtomic;
using nbconfig::ConfigValueDatedPhantom;
using nbconfig::DatedPhantom;
using nbconfig::DatedSize;
using nbconfig::DatedValue;
using nbconfig::LOECommand;
using nbconfig::LOEShared;
using nbconfig::MockAccount;
using nbconfig::QVConfig;
using nbconfig::ValueText;
using nbconfig::WatchlistItem;
using nbconfig::kCatTradingState;
using nbconfig::kCatUser;
namespace watchlist_price = nbconfig::watchlist_price;

using nbrt::CivilFromDays;
using nbrt::DaysFromCivil;
using nbrt::kTicksPerMinute;

namespace {

// 2026-12-16 12:00 UTC
constexpr int64_t kNoonTicks = 1797422400LL * plat::kTicksPerSecond;

struct FixedClock : ::testing::Test {
  plat::ManualUtcClock clock{kNoonTicks};
  void SetUp() override { plat::SetUtcClock(&clock); }
  void TearDown() override { plat::SetUtcClock(nullptr); }
};

template <class T>
T RoundTrip(const T& v) {
  return ValueText<T>::Read(ValueText<T>::Write(v));
}

}  // namespace

TEST(Records, Dates) {
  DatedValue d{2024, 1, 5};
  EXPECT_EQ(ValueText<DatedValue>::Write(d), "2024_1_5");
  EXPECT_EQ(RoundTrip(d), d);
  EXPECT_EQ(ValueText<DatedValue>::Read("2024_1"), (DatedValue{2024, 1, 0}));
}

// The market date of tier sizes turns at Eastern midnight by the rules of the year: 04:30 UTC
// is still the day before in standard time, already the day in daylight time.
TEST_F(FixedClock, DatedSizeDayTurnsAtEasternMidnight) {
  LoadSeededTimeZones();
  struct Case {
    int y, mo, d;
    int32_t dayOffset;
  } cases[] = {
      {2006, 3, 20, -1},  // standard time until 2 April
      {2006, 4, 10, 0},
      {2006, 10, 30, -1},  // standard time again from 29 October
      {2007, 3, 20, 0},    // daylight time from 11 March
      {2007, 10, 30, 0},   // until 4 November
      {2007, 11, 10, -1},
  };
  for (const auto& c : cases) {
    const int64_t day = DaysFromCivil(c.y, c.mo, c.d);
    clock.Set((day * 1440 + 4 * 60 + 30) * kTicksPerMinute);
    int32_t y = 0, m = 0, d = 0;
    CivilFromDays(day + c.dayOffset, y, m, d);
    const DatedValue expected{static_cast<uint16_t>(y), static_cast<uint8_t>(m), static_cast<uint8_t>(d)};
    EXPECT_EQ(DatedSize::Today(), expected) << c.y << "-" << c.mo << "-" << c.d;
  }
  // Two hours after midnight UTC in winter is still the previous market day.
  clock.Set((DaysFromCivil(2026, 12, 16) * 1440 + 2 * 60) * kTicksPerMinute);
  EXPECT_EQ(DatedSize::Today(), (DatedValue{2026, 12, 15}));
}

// The text form: year, month, day and size; a date without a size reads as today's market
// date with no size, not present. Only the size decides a change.
TEST_F(FixedClock, DatedSizeTexts) {
  LoadSeededTimeZones();
  EXPECT_EQ(ValueText<DatedSize>::Write(DatedSize{{2026, 12, 5}, 200, true}), "2026_12_5_200");
  const DatedSize read = ValueText<DatedSize>::Read("2026_12_15_300");
  EXPECT_EQ(read.date, (DatedValue{2026, 12, 15}));
  EXPECT_EQ(read.size, 300);
  EXPECT_TRUE(read.present);
  const DatedSize dateOnly = ValueText<DatedSize>::Read("2025_1_2");
  EXPECT_EQ(dateOnly.date, (DatedValue{2026, 12, 16}));
  EXPECT_EQ(dateOnly.size, -1);
  EXPECT_FALSE(dateOnly.present);
  EXPECT_EQ((DatedSize{{2020, 1, 1}, 5, true}), (DatedSize{{2026, 1, 1}, 5, false}));
}

TEST_F(FixedClock, PhantomPositions) {
  EXPECT_EQ(DatedValue::Today(), (DatedValue{2026, 12, 16}));
  DatedPhantom p{{2024, 3, 7}, -200, 12.5};
  EXPECT_EQ(ValueText<DatedPhantom>::Write(p), "2024_3_7_-200_12.50");

  DatedPhantom dateOnly = ValueText<DatedPhantom>::Read("2024_3_7");
  EXPECT_EQ(dateOnly.date, (DatedValue{2026, 12, 16}));
  EXPECT_EQ(dateOnly.shares, 0);

  DatedPhantom withShares = ValueText<DatedPhantom>::Read("2024_3_7_100");
  EXPECT_EQ(withShares.date, (DatedValue{2024, 3, 7}));
  EXPECT_EQ(withShares.shares, 100);
  EXPECT_EQ(withShares.price, 0);

  // Another date alone is no change; no shares means the entry is not kept.
  QVConfig config("demo", false, nbtest::QuietSectionHosts());
  ConfigValueDatedPhantom v(&config, kCatTradingState, "PhantomStockMap", DatedPhantom{}, true, true, true);
  EXPECT_FALSE(v.IsValid());
  v.Set(p);
  EXPECT_TRUE(v.IsValid());
  DatedPhantom otherDay = p;
  otherDay.date = {2025, 1, 1};
  EXPECT_FALSE(v.Set(otherDay));

  // Prices are stored to 6 decimals: the text keeps them, and a reload compares equal.
  DatedPhantom fine{{2024, 3, 7}, 100, 12.345678};
  EXPECT_EQ(ValueText<DatedPhantom>::Write(fine), "2024_3_7_100_12.345678");
  v.Set(fine);
  EXPECT_FALSE(v.Set(ValueText<DatedPhantom>::Read(ValueText<DatedPhantom>::Write(fine))));
  EXPECT_FALSE(ValueText<DatedPhantom>::Differs(ValueText<DatedPhantom>::Read("2024_3_7_100_12.3456780"), fine));
  EXPECT_TRUE(v.Set(DatedPhantom{{2024, 3, 7}, 100, 12.345679}));
  // A price finer than the text's 6 decimals: its reload is no change either.
  DatedPhantom finer{{2024, 3, 7}, 100, 12.3456784};
  v.Set(finer);
  EXPECT_FALSE(v.Set(ValueText<DatedPhantom>::Read(ValueText<DatedPhantom>::Write(finer))));
  // A price that is no number equals nothing, itself included; nor does one past the
  // 6-decimal range equal a neighbour.
  const DatedPhantom nan{{2024, 3, 7}, 100, std::nan("")};
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE((DatedPhantom{{2024, 3, 7}, 100, 1e300}) == (DatedPhantom{{2024, 3, 7}, 100, 2e300}));
  EXPECT_TRUE((DatedPhantom{{2024, 3, 7}, 100, 1e300}) == (DatedPhantom{{2024, 3, 7}, 100, 1e300}));
}

TEST(Records, MockAccounts) {
  MockAccount a{"M1", "Mock one", {{"ABC", 10.5, 100}, {"X_Y/Z", 1.25, -5}}};
  EXPECT_EQ(RoundTrip(a), a);
  MockAccount close = a;
  close.entries[0].price += 0.000000005;
  EXPECT_EQ(close, a);
  close.entries[0].price = 10.5 + 0.00000002;
  EXPECT_FALSE(close == a);

  MockAccount empty{"M2", "none", {}};
  EXPECT_EQ(ValueText<MockAccount>::Write(empty), "M2'none'");
  EXPECT_TRUE(ValueText<MockAccount>::Read("M2'none'--EMPTY").entries.empty());
}

TEST(Records, ListOrderEntryCommands) {
  LOECommand c;
  c.name = "Buy bid";
  c.unit = 0;
  c.sizeWithClose = 300;
  c.offset = -0.01;
  c.factor = 2.5;
  EXPECT_EQ(ValueText<LOECommand>::Write(c), "Buy bid'Limit'NSDQ'NSDQ'99999'0'1'300'0'100'1'-0.01'0'0.00'0'2.50");
  EXPECT_EQ(RoundTrip(c), c);

  LOECommand partial = ValueText<LOECommand>::Read("Only name'Market");
  EXPECT_EQ(partial.name, "Only name");
  EXPECT_EQ(partial.type, "Market");
  EXPECT_EQ(partial.size, 100);  // missing trailing fields keep their defaults

  LOECommand near = c;
  near.offset += 5e-9;
  EXPECT_EQ(near, c);
  LOECommand nan = c;
  nan.factor = NAN;
  EXPECT_FALSE(nan == nan);

  EXPECT_NE(LOECommand().Describe().find("\tTarget: bid 0.00\n"), std::string::npos);
}

TEST(Records, ListOrderCommandTexts) {
  const std::string defaults = "'Limit'NSDQ'NSDQ'99999'0'1'100'1'100'1'0.00'0'0.00'0'1.00";
  EXPECT_EQ(ValueText<LOECommand>::Write(LOECommand{}), defaults);
  EXPECT_EQ(ValueText<LOECommand>::Read(defaults), LOECommand{});

  struct Case {
    std::string name, written;
  } cases[] = {
      {"it's", "it\\27s"}, {"a|b", "a\\7Cb"}, {"x@y", "x\\40y"}, {"back\\slash", "back\\5Cslash"},
      {"two\r\nlines", "two\\0D\\0Alines"},
  };
  for (const Case& c : cases) {
    LOECommand command;
    command.name = c.name;
    const std::string text = ValueText<LOECommand>::Write(command);
    EXPECT_EQ(text.substr(0, text.find('\'')), c.written) << c.name;
    EXPECT_EQ(ValueText<LOECommand>::Read(text).name, c.name);
  }

  LOECommand tiny;
  tiny.thruAmount = -0.000000000001;
  EXPECT_EQ(ValueText<LOECommand>::Write(tiny), defaults);
  LOECommand eighth;
  eighth.factor = 0.125;
  EXPECT_NE(ValueText<LOECommand>::Write(eighth).find("'0.125"), std::string::npos);

  LOECommand a, b;
  a.offset = 0.05;
  b.offset = 0.050000000001;
  EXPECT_EQ(a, b);
  a.factor = 0.5;
  b.factor = 0.5000000001;
  EXPECT_FALSE(a == b);

  LOECommand close;
  close.close = true;
  close.thruMode = 1;
  close.thruAmount = 0.05;
  const std::string d = close.Describe();
  EXPECT_EQ(d.substr(d.rfind("\t")), "\tTarget: rthru 0.05\n");
  // The labels follow their values with no blank between.
  EXPECT_NE(d.find("\tSide: CloseUnit: QtySize: 100\n\tUnitWithClose: QtySizeWithClose: 100\n"), std::string::npos);
  LOECommand absolute;
  absolute.priceBase = 0;
  EXPECT_NE(absolute.Describe().find("\tTarget: errabs 0.00\n"), std::string::npos);
  absolute.priceBase = 40;
  EXPECT_NE(absolute.Describe().find("\tTarget: 0.00\n"), std::string::npos);

  LOEShared names{4, {"semi;colon", "pipe|", "", "back\\slash", "apos'trophe"}};
  const std::string shared = ValueText<LOEShared>::Write(names);
  EXPECT_NE(shared.find("semi\\5C3Bcolon"), std::string::npos) << shared;
  const LOEShared back = ValueText<LOEShared>::Read(shared);
  EXPECT_EQ(back.number, 4);
  EXPECT_EQ(back.names, (std::vector<std::string>{"semi;colon", "pipe|", "back\\slash", "apos'trophe"}));
  EXPECT_TRUE(ValueText<LOEShared>::Read("7").names.empty());
}

// The line a command makes of a symbol, with and without a position to close.
TEST(Records, ListOrderCommandLines) {
  struct Case {
    const char* what;
    bool close;
    int32_t side, unit, unitWithClose, thruMode;
    double factor;
    bool hasPosition;
    int32_t shares;
    int32_t size, lineSide, base;
    double offset;
  } cases[] = {
      {"close long thru", true, 0, 1, 3, 0, 1.0, true, 250, 250, 1, watchlist_price::kBid, -0.05},
      {"close long rthru", true, 0, 1, 3, 1, 1.0, true, 250, 250, 1, watchlist_price::kRBid, -0.05},
      {"close short thru", true, 1, 1, 3, 0, 1.0, true, -300, 300, 0, watchlist_price::kAsk, 0.05},
      {"close short rthru", true, 1, 1, 3, 1, 1.0, true, -300, 300, 0, watchlist_price::kRAsk, 0.05},
      {"close without position", true, 0, 1, 1, 0, 1.0, false, 0, 0, 0, 0, 0},
      {"close flat position", true, 0, 1, 1, 0, 1.0, true, 0, 0, 0, 0, 0},
      {"close half of 250", true, 0, 1, 2, 0, 0.5, true, 250, 100, 1, watchlist_price::kBid, -0.05},
      {"close 0.3 of 250", true, 0, 1, 2, 0, 0.3, true, 250, 0, 1, watchlist_price::kBid, -0.05},
      {"close full factor", true, 0, 1, 2, 0, 1.0, true, 250, 250, 1, watchlist_price::kBid, -0.05},
      {"close up to tier", true, 0, 1, 0, 0, 1.0, true, 250, 200, 1, watchlist_price::kBid, -0.05},
      {"close up to quantity", true, 0, 1, 1, 0, 1.0, true, 250, 150, 1, watchlist_price::kBid, -0.05},
      {"buy by tier", false, 0, 0, 1, 0, 1.0, false, 0, 200, 0, watchlist_price::kAsk, 0.02},
      {"buy by quantity", false, 0, 1, 1, 0, 1.0, true, 500, 120, 0, watchlist_price::kAsk, 0.02},
      {"sell reduces long", false, 1, 1, 1, 0, 1.0, true, 500, 150, 1, watchlist_price::kAsk, 0.02},
      {"buy reduces short", false, 0, 0, 0, 0, 1.0, true, -90, 90, 0, watchlist_price::kAsk, 0.02},
  };
  for (const Case& c : cases) {
    LOECommand command;
    command.close = c.close;
    command.side = c.side;
    command.unit = c.unit;
    command.size = 120;
    command.unitWithClose = c.unitWithClose;
    command.sizeWithClose = 150;
    command.factor = c.factor;
    command.thruMode = c.thruMode;
    command.thruAmount = 0.05;
    command.priceBase = watchlist_price::kAsk;
    command.offset = 0.02;
    WatchlistItem line("", 1);
    line.price = 9;
    command.FillLine("IBM", line, c.hasPosition, c.shares, 200);
    EXPECT_EQ(line.symbol, "IBM") << c.what;
    EXPECT_EQ(line.size, c.size) << c.what;
    EXPECT_EQ(line.side, c.lineSide) << c.what;
    EXPECT_EQ(line.priceBase, c.base) << c.what;
    EXPECT_DOUBLE_EQ(line.offset, c.offset) << c.what;
    EXPECT_EQ(line.price, 0) << c.what;
  }
}

TEST(Records, SharedSettingsWithSemicolonLists) {
  AChartShared s;
  s.buttons = {"a;b", "c"};
  std::string text = ValueText<AChartShared>::Write(s);
  EXPECT_EQ(text, "1'1'a\\5C3Bb;c'0'0'1'4'1'0");
  EXPECT_EQ(RoundTrip(s).buttons, s.buttons);

  LOEShared l{3, {"first", "", "last"}};
  LOEShared back = RoundTrip(l);
  EXPECT_EQ(back.names, (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(ValueText<LOEShared>::Read("1'x;;y").names, (std::vector<std::string>{"x", "y"}));

  QVConfig config("demo", false, nbtest::QuietSectionHosts());
  ConfigValueAtomic<AChartShared> v(&config, kCatUser, "AChartShared", AChartShared{}, true, true, true);
  EXPECT_FALSE(v.Set(AChartShared{}));
}

TEST(Records, ChartParameterSets) {
  AChartParam p = ValueText<AChartParam>::Read("3'200'label");
  EXPECT_EQ(p.period, 3);
  EXPECT_EQ(p.barCount, 200u);
  EXPECT_EQ(p.styleName, "label");
  EXPECT_EQ(p.session, 0);
  EXPECT_TRUE(p.daysBack);
  EXPECT_EQ(p.barOffset, 0u);
  AChartParam q;
  q.barOffset = 7;
  q.session = 2;
  EXPECT_EQ(RoundTrip(q), q);
  EXPECT_LT(AChartParam::Compare(AChartParam{}, q), 0);
}
