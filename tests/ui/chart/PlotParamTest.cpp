// Study parameter kinds: keys and indexes, reading study texts (unknown ones kept whole),
// copies that share nothing, the history a study needs, toggling a study on a chart, and
// the chart's title.
#include "ui/chart/PlotParam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "config/DelimitedWriter.h"

using nbconfig::AChartParam;
using nbconfig::ReadTimePointText;

using nbui::chart::ComparisonPlotParam;
using nbui::chart::ExecutionsPlotParam;
using nbui::chart::FibonacciLinesPlotParam;
using nbui::chart::LRCPlotParam;
using nbui::chart::MakeByKind;
using nbui::chart::NullPlotParam;
using nbui::chart::OrdersPlotParam;
using nbui::chart::PlotParam;
using nbui::chart::PricePlotParam;
using nbui::chart::RoundToolPrice;
using nbui::chart::SMAPlotParam;
using nbui::chart::TrendlinePlotParam;
using nbui::chart::VWAPPlotParam;
namespace chartstudies = nbui::chart::chartstudies;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace plotparamtest {

// Each key goes to its tag and back, and its place in the array must equal its kind index, so "pr"
// is 0 and "none" is 24. The array therefore has to hold an entry for each index below kKinds, in
// the same order; a kind added or moved in one place needs the same change here.
TEST(PlotParamKinds, KeysIndexesAndStudyIndexes) {
  const char* keys[] = {"pr",  "vl",  "sma", "ema", "tsma", "tma", "vwma", "vma", "bb",   "cc", "macd", "rsi", "sto",
                        "lr",  "lrs", "pc",  "tl",  "fl",   "pl",  "cpp",  "lrc", "vwap", "ex", "or",   "none"};
  // Counts the studies met so far. The conditional below advances it only for a study, so the five
  // other keys leave no gap: "sma" has kind index 2 and study index 0, "vwap" has 21 and 19. That
  // makes 20 studies, and 20 is also the value that means "not a study".
  int32_t study = 0;
  for (int32_t i = 0; i < PlotParam::kKinds; ++i) {
    SCOPED_TRACE(keys[i]);
    PlotParam::Kind kind = PlotParam::KindFromKey(keys[i]);
    EXPECT_EQ(PlotParam::KindKey(kind), keys[i]);
    EXPECT_EQ(PlotParam::KindIndex(kind), i);
    const std::string key = keys[i];
    const bool isStudy = key != "pr" && key != "vl" && key != "ex" && key != "or" && key != "none";
    EXPECT_EQ(PlotParam::StudyIndex(kind), isStudy ? study++ : 20);
  }
  // A key has to match in full and in case. A failed lookup gives the tag of the null kind rather
  // than a null pointer, so a caller can go on to use the tag.
  EXPECT_EQ(PlotParam::KindFromKey("SMA"), &NullPlotParam::kTag);
  EXPECT_EQ(PlotParam::KindFromKey("sm"), &NullPlotParam::kTag);
}

// No kind: index 25 and study index 20; the arms for it make nothing. Unknown keys and "none"
// keep the text; "ex" reads nothing after its key; every kind's text made by its arm.
TEST(PlotParamKinds, DispatchByKindIndex) {
  EXPECT_EQ(PlotParam::KindIndex(nullptr), 25);
  EXPECT_EQ(PlotParam::StudyIndex(nullptr), 20);
  // "none" is a real kind with an index of its own, one below the index a null tag gets. The table
  // of makers thus needs 26 arms, the last of which returns null.
  EXPECT_EQ(PlotParam::KindIndex(&NullPlotParam::kTag), 24);
  EXPECT_EQ(MakeByKind()[25]("sma_20"), nullptr);

  PlotParam::Ptr unknown = PlotParam::FromString("xyz_1_2");
  ASSERT_EQ(unknown->GetKind(), &NullPlotParam::kTag);
  EXPECT_EQ(unknown->Text(), "xyz_1_2");
  const PlotParam::Ptr executions = PlotParam::FromString("ex_123");
  // This is a raw pointer into the object that the shared pointer above owns, so that pointer has
  // to stay in scope while the colours are read.
  auto* ex = dynamic_cast<ExecutionsPlotParam*>(executions.get());
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->buyColour, 0x00FF00u);
  EXPECT_EQ(ex->sellColour, 0x0000FFu);

  // One text for each kind except "ex". They mix bare keys, which leave every field to its
  // default, with short and full texts, so both routes have to agree on the defaults as well.
  const char* texts[] = {"pr", "vl", "sma_20", "ema_9", "tsma_14", "tma_10", "vwma_20", "vma_20", "bb_20_2", "cc_SPY",
                         "macd_12_26_9", "rsi_14", "sto_14_3_3", "lr_20", "lrs_20", "pc", "tl", "fl", "pl", "cpp",
                         "lrc", "vwap", "or", "none_kept"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const PlotParam::Ptr made = PlotParam::FromString(text);
    const int32_t kind = PlotParam::KindIndex(made->GetKind());
    // Stops before the table is indexed with 25, the arm that makes nothing.
    ASSERT_LT(kind, 25);
    // FromString picks the kind from the key, while here the arm is called directly with the same
    // text. Equal written texts show that both ways build the same study.
    const PlotParam::Ptr byArm = MakeByKind()[static_cast<size_t>(kind)](text);
    ASSERT_TRUE(byArm);
    EXPECT_EQ(byArm->Text(), made->Text());
  }

  // Time fields: seconds with up to six decimals.
  struct Case {
    const char* field;
    int64_t ticks;
  } times[] = {{"12.5", 125000000}, {"12", 120000000}, {"1.1234567", 11234560}, {"-3.5", -35000000}};
  // A second is 10,000,000 ticks. Digits past the sixth decimal are cut, not rounded: "1.1234567"
  // gives 11,234,560, where rounding would give 11,234,570. The sign covers the fraction too, so
  // "-3.5" is -35,000,000.
  for (const Case& c : times) EXPECT_EQ(ReadTimePointText(c.field), c.ticks) << c.field;
}

TEST(PlotParamKinds, StudyTextsTakeTheirDefaultsAndWriteEveryField) {
  // The separator is part of the string, so each use below appends one whole colour field. The
  // number is 0xFFFF00 in decimal.
  const std::string yellow = "_16776960";
  // Each pair is a text as read and the full text it is written as. In "sma_20" just the period is
  // given, and the four missing fields are written out as 2, 65535, 50 and 1. A change to any
  // default therefore shows up here, and would also change how stored short texts read.
  const std::pair<std::string, std::string> cases[] = {
      {"sma_20", "sma_20_2_65535_50_1"},
      {"bb_20", "bb_20_20_65535_65535_65535_1"},
      {"bb_20_25", "bb_20_25_65535_65535_65535_1"},
      {"sma_x_3", "sma_0_3_65535_50_1"},  // an unreadable period is 0
      {"sma_-5", "sma_0_2_65535_50_1"},   // unsigned fields take no sign
      {"vwap_-2", "vwap_-2_65535_2"},     // signed ones do
      {"macd", "macd_12_26_9_65535_65535_65535_1"},
      {"sto", "sto_14_1_3_0_16715792_1052927_1"},
      {"rsi", "rsi_14_3_65535_1"},        // a short text without a period takes 14
      {"vma_10", "vma_10_3_65535_50_1"},
      {"pl", "pl_1" + yellow + yellow + yellow + yellow + yellow},
      {"pl_3", "pl_3" + yellow + yellow + yellow + yellow + yellow},  // the width comes first
      {"cpp", "cpp_1_0" + yellow + yellow + yellow + yellow + yellow + yellow + yellow + "_0"},
      {"pc", "pc_65535_1"},
      {"vl_5", "vl_5_6611300_3289855_50_2_6611300"},
      {"pr__1_6611300_3289855_80_1_6611300", "pr__1_6611300_3289855_80_1_6611300"},
      {"cc_A\\5FB_2", "cc_A\\5FB_2_65535_1_0"},  // a symbol holding "_" is escaped
      {"foo_1_2", "foo_1_2"},
  };
  for (const auto& [text, written] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PlotParam::FromString(text)->Text(), written);
    // The full form must be a fixed point: reading and writing it again changes nothing, so a
    // study does not drift over repeated saves.
    EXPECT_EQ(PlotParam::FromString(written)->Text(), written);
  }
  chartstudies::SeriesParams p;
  // SeriesOf fills the caller's struct and reports whether the study has series parameters. The
  // escape is the character's hex code, 5F for "_", and is undone here to give "A_B", while Text()
  // keeps it so that the symbol cannot split into two fields.
  ASSERT_TRUE(PlotParam::FromString("cc_A\\5FB_2")->SeriesOf(p, 8));
  EXPECT_EQ(p.symbol, "A_B");
  ASSERT_TRUE(PlotParam::FromString("sma_20")->SeriesOf(p, 8));
  EXPECT_EQ(p.period, 20u);
  EXPECT_EQ(p.barKind, 2);
  // The text holds the fraction in hundredths: the default field 50 comes out as 0.5.
  EXPECT_DOUBLE_EQ(p.fraction, 0.5);
  // A trend line has no series parameters, so the call returns false and the struct should not be
  // read.
  EXPECT_FALSE(PlotParam::FromString("tl_1_2")->SeriesOf(p, 8));
}

TEST(PlotParamKinds, StudyTextsReadBackAsWritten) {
  struct Case {
    std::string text;
    PlotParam::Kind kind;
    std::string written;  // empty: the text itself
  } cases[] = {
      {"sma_20_2_255_0.5_1", &SMAPlotParam::kTag, "sma_20_2_255_0_1"},  // "0.5" reads 0 hundredths
      {"SMA_20_2", &NullPlotParam::kTag, ""},        // keys are case-sensitive
      {"zz_1_2", &NullPlotParam::kTag, ""},          // no kind has the key
      {"", &NullPlotParam::kTag, ""},                // no key at all
      {"ex_1_2_3", &ExecutionsPlotParam::kTag, "ex_65280_255"},  // the text is not read
      {"vwap", &VWAPPlotParam::kTag, "vwap_2_65535_2"},  // the bare key: defaults only
      {"vwap_", &VWAPPlotParam::kTag, "vwap_0_65535_2"},  // an empty field reads 0
      {"pr__1_6611300_3289855_80_1_6611300", &PricePlotParam::kTag, ""},
      {"cc_MSFT_255", &ComparisonPlotParam::kTag, "cc_MSFT_255_65535_1_0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PlotParam::Ptr p = PlotParam::FromString(c.text);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetKind(), c.kind);
    // An empty expectation stands for the text itself, which also covers the row whose text is
    // empty: it has to be written back as an empty string.
    EXPECT_EQ(p->Text(), c.written.empty() ? c.text : c.written);
  }
  auto unknown = PlotParam::FromString("zz_1");
  EXPECT_EQ(unknown->DisplayName(), "Unsupported (zz_1)");
  auto ex = std::dynamic_pointer_cast<ExecutionsPlotParam>(PlotParam::FromString("ex_9"));
  ASSERT_TRUE(ex);
  EXPECT_EQ(ex->buyColour, 0x00FF00u);
  EXPECT_EQ(ex->sellColour, 0x0000FFu);
  EXPECT_EQ(std::dynamic_pointer_cast<ComparisonPlotParam>(PlotParam::FromString("cc_MSFT_255"))->Symbol(), "MSFT");
  EXPECT_EQ(std::dynamic_pointer_cast<PricePlotParam>(PlotParam::FromString("pr__1"))->OwnSymbol(), "");
  // The show flags start at the sixth field after the key. Here they are 0 and 1, so one overlay
  // is on. Without the last field the missing flags take their default of off, and ShowsAny turns
  // false.
  auto orders = std::dynamic_pointer_cast<OrdersPlotParam>(PlotParam::FromString("or_1_2_3_4_0_0_1"));
  ASSERT_TRUE(orders);
  EXPECT_TRUE(orders->ShowsAny());
  EXPECT_FALSE(std::dynamic_pointer_cast<OrdersPlotParam>(PlotParam::FromString("or_1_2_3_4_0_0"))->ShowsAny());
}

TEST(PlotParamKinds, TheHistoryAStudyNeeds) {
  struct Case {
    // Without daysBack, count and offset are added first and rounded up to a full hundred, and the
    // look-back is added after that: 90 + 15 = 105 gives 200, while 100 stays 100. With daysBack,
    // the look-back plus a whole day's bars is divided by the bars of a 330-minute day, dropping
    // the remainder, and added to the count: for one-minute bars 2 + 1440 / 330 = 6.
    int32_t period;
    uint64_t count, offset;
    bool days;
    int64_t lookBack;
    uint64_t bars;
  } cases[] = {
      {3, 1, 0, true, 50, 6},      // 1 + (50 + 288) / 66
      {8, 90, 0, false, 20, 120},  // 100 + 20
      {8, 100, 0, false, 0, 100},
      {8, 90, 15, false, 0, 200},
      {1, 2, 0, true, 0, 2 + 1440 / 330},
      {3, 100, 0, false, 0, 100},  // bars, not days: rounded to hundreds
      {0, 3, 0, true, 0, 4},
  };
  for (const Case& c : cases) {
    AChartParam p;
    p.period = c.period;
    p.barCount = c.count;
    p.barOffset = c.offset;
    p.daysBack = c.days;
    EXPECT_EQ(PlotParam::BarsToRequest(p, c.lookBack), c.bars) << c.period << " " << c.count;
  }
}

TEST(PlotParamKinds, EachKindAsksForTheHistoryItsLookBackNeeds) {
  // Three charts: 90 days (100 bars and the look-back), one day of 5-minute bars (66 to a
  // 330-minute day, 288 to a whole one) and 100 five-minute bars.
  AChartParam daily, days, bars;
  daily.period = 8;
  daily.barCount = 90;
  days.period = bars.period = 3;
  days.barCount = 1;
  days.daysBack = true;
  bars.barCount = 100;
  LRCPlotParam::Spec channel;
  channel.firstTime = 19'000 * 864'000'000'000LL;
  // The second time lies before the first, so the span has to be taken without its sign. On the
  // daily chart it adds 10 bars to 100; on the one-day chart 3168 / 66 = 48 is added to 1, which
  // gives 49.
  channel.secondTime = channel.firstTime - 10 * 864'000'000'000LL;  // ten days back
  struct Case {
    // The expected counts follow the sums of BarsToRequest with each kind's own look-back. For
    // "pr" that is 0: 90 rounds up to 100, and 1 + 288 / 66 = 5. Kinds that need no history of
    // their own give 0 on all three charts.
    std::string text;
    uint64_t daily, days, bars;
  } cases[] = {
      {"pr", 100, 5, 100},
      {"sma_50", 150, 6, 150},             // 1 + (50 + 288) / 66
      {"rsi", 114, 5, 114},                // the short text's period 14
      {"tma_5", 106, 5, 106},              // 2 x trunc(3.5001)
      {"macd_12_26_9", 126, 5, 126},       // the largest period
      {"sto_14_3_3", 120, 5, 120},         // their sum
      {"pl", 100, 5, 576},                 // two whole days of bars on an intraday chart
      {"cpp", 100, 5, 576},
      {"vwap", 0, 1, 288},                 // the day's bars, no base
      {"vma_20", 0, 1, 288},
      // Its times' span in bar periods: 10 days, or 2,880 five-minute bars.
      {LRCPlotParam::Make(channel)->Text(), 110, 1 + (2880 + 288) / 66, 2980},
      {"vl", 0, 0, 0},
      {"cc_MSFT", 0, 0, 0},
      {"tl", 0, 0, 0},
      {"none", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One study object answers for all three charts, so the result has to come from the chart
    // parameters passed in and not from anything kept from the call before.
    const PlotParam::Ptr study = PlotParam::FromString(c.text);
    EXPECT_EQ(study->HistoryBars(daily), c.daily);
    EXPECT_EQ(study->HistoryBars(days), c.days);
    EXPECT_EQ(study->HistoryBars(bars), c.bars);
  }
}

TEST(PlotParamKinds, EveryKindIsNamedAsItsListsShowIt) {
  // 2026-03-02 14:30 UTC is 9:30 Eastern on the year's 61st day.
  constexpr int64_t kOpen = 17'724'618'000'000'000, kDay = 864'000'000'000;
  // The names below write a time as two digits of year, three of day in the year, then hour and
  // minute in Eastern time: 260610930 is day 61 of 2026 at 9:30. The second point is one day later
  // and so reads 260620930.
  TrendlinePlotParam::Spec line;
  line.symbol = "AAPL";
  line.firstTime = kOpen;
  line.firstPrice = 10.5;
  line.secondTime = kOpen + kDay;
  line.secondPrice = 11.25;
  // Copies of the first line that differ in the pane alone, so any difference in the names comes
  // from it: 2 adds "change", and 4 adds no unit at all.
  TrendlinePlotParam::Spec change = line;
  change.pane = 2;
  TrendlinePlotParam::Spec noUnit = line;
  noUnit.pane = 4;
  LRCPlotParam::Spec channel;
  channel.symbol = "MSFT";
  // The Spec holds deviations as a real number, while the text holds tenths (25), and the name
  // shows 2.5 again. Bollinger bands use the same scale: "bb_20_25" is named with 2.5.
  channel.deviations = 2.5;
  channel.firstTime = kOpen;
  channel.secondTime = kOpen + kDay;
  FibonacciLinesPlotParam::Spec fib;
  fib.symbol = "IBM";
  fib.startPrice = 120;
  fib.endPrice = 100.125;
  // The specs pass through Make and Text and are read back by FromString, so a name can show just
  // what the text keeps. Prices show at least two decimals and more when needed: 120.00, but
  // 100.125.
  const std::pair<std::string, std::string> cases[] = {
      {"pr", "Price"},
      {"vl", "Volume"},
      {"sma_50", "SMA 50"},
      {"rsi", "RSI 14"},
      {"bb_20_25", "BolBand 20 2.5"},
      {"macd_12_26_9", "MACD 12 26 9"},
      {"sto_14_3_3", "STO 14 3 3"},
      {"cc_MSFT", "CC MSFT"},
      {"cpp", "Camarilla Pivots"},
      {TrendlinePlotParam::Make(line)->Text(), "TL AAPL 260610930 10.50 260620930 11.25 price"},
      {TrendlinePlotParam::Make(change)->Text(), "TL AAPL 260610930 10.50 260620930 11.25 change"},
      {TrendlinePlotParam::Make(noUnit)->Text(), "TL AAPL 260610930 10.50 260620930 11.25"},
      {LRCPlotParam::Make(channel)->Text(), "LRC 2.5 MSFT 260610930 260620930"},
      {FibonacciLinesPlotParam::Make(fib)->Text(), "FL IBM 120.00 100.125"},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(PlotParam::FromString(text)->DisplayName(), name) << text;
}

TEST(PlotParamKinds, TheWheelMovesAPeriodByWholeNotchesOrAChannelsWidth) {
  constexpr uint32_t kShift = 0x0004, kCtrl = 0x0008, kLeftButton = 0x0001;
  // Returns -1 for a missing copy, and tests the pointer before calling through it. The cast to a
  // signed type keeps -1 apart from any real period. A copy without series would give -1 too, but
  // the later ASSERT on SeriesOf fails for it.
  auto period = [](const PlotParam::Ptr& p) {
    chartstudies::SeriesParams s;
    return p && p->SeriesOf(s, 0) ? static_cast<int64_t>(s.period) : -1;
  };
  // A notch is 120 units, and the division cuts towards zero: 60 and -119 both leave the period at
  // 20, where rounding down would turn -119 into a step back. The period stops at 1: 2 less 3
  // notches is -1, which becomes 1. Studies with several periods, or none, give no copy.
  struct Case {
    const char* text;
    int16_t delta;
    int64_t period;  // -1: no copy
  } cases[] = {
      {"sma_20_2_65535_50_1", 120, 21},  {"sma", 240, 22},          {"sma_1", -120, 1},
      {"sma_2", -360, 1},                {"sma_20", 60, 20},        {"sma_20", -119, 20},
      {"ema_12", -240, 10},              {"tsma_20", 120, 21},      {"tma_20", 120, 21},
      {"vwma_20", 120, 21},              {"vma_20", 120, 21},       {"lr_20", 120, 21},
      {"lrs_20", 120, 21},               {"bb_20_20", 360, 23},     {"rsi_14", -120, 13},
      {"macd_12_26_9", 120, -1},         {"sto_14_1_3", 120, -1},   {"pc", 120, -1},
      {"vwap", 120, -1},                 {"pl", 120, -1},           {"vl", 120, -1},
      {"pr", 120, -1},                   {"tl_1_1_2_2_1_0_255_1_IBM_1", 120, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.delta));
    const PlotParam::Ptr study = PlotParam::FromString(c.text);
    // A held left button does not block the wheel. A movement of less than a notch still returns a
    // copy, with the period unchanged, so a non-null result does not mean that something moved.
    const PlotParam::Ptr copy = study->WheelClone(kLeftButton, c.delta);
    EXPECT_EQ(period(copy), c.period);
    if (!copy) continue;
    EXPECT_EQ(copy->GetKind(), study->GetKind());
    EXPECT_EQ(PlotParam::FromString(copy->Text())->Text(), copy->Text());  // it reads back as written
    // The other fields stay.
    chartstudies::SeriesParams before, after;
    // Both structs are filled inside this check, so it has to pass before the fields below are
    // compared.
    ASSERT_TRUE(study->SeriesOf(before, 0) && copy->SeriesOf(after, 0));
    EXPECT_EQ(after.colours, before.colours);
    EXPECT_EQ(after.barKind, before.barKind);
    EXPECT_EQ(after.multiple, before.multiple);
    // Shift or Ctrl held: refused.
    EXPECT_FALSE(study->WheelClone(kShift, c.delta));
    EXPECT_FALSE(study->WheelClone(kCtrl | kLeftButton, c.delta));
  }
  // A channel: a tenth of a deviation a notch, never below 0.
  const PlotParam::Ptr channel = PlotParam::FromString("lrc_20_1_2_255_1_IBM");
  // Gives -1 when there is no channel to read. That cannot pass for a real result, because the
  // width stops at 0.
  auto deviations = [](const PlotParam::Ptr& p) {
    auto* c = dynamic_cast<const LRCPlotParam*>(p.get());
    return c ? c->Read().deviations : -1;
  };
  // The text's 20 is 2.0 deviations. One notch up gives 2.1 and three down give 1.7. At -30000,
  // 250 notches would take off 25 deviations, so the result is held at 0.
  EXPECT_DOUBLE_EQ(deviations(channel->WheelClone(0, 120)), 2.1);
  EXPECT_DOUBLE_EQ(deviations(channel->WheelClone(0, -360)), 1.7);
  EXPECT_DOUBLE_EQ(deviations(channel->WheelClone(0, -30000)), 0);
  EXPECT_FALSE(channel->WheelClone(kShift, 120));
}

TEST(PlotParamKinds, ChartTitlesNameTheRangeAndHours) {
  // The order of these arguments differs from the order in the title: session comes before offset.
  // Swapping the two would compile without complaint, as both are integers.
  auto params = [](int32_t period, uint64_t count, bool days, int32_t session, uint64_t offset) {
    AChartParam p;
    p.period = period;
    p.barCount = count;
    p.daysBack = days;
    p.session = session;
    p.barOffset = offset;
    return p;
  };
  // A count of 1 takes the singular, and daysBack with a count of 0 reads "Today". Intraday titles
  // name the bar length, so the last row has two 1s: the count, then the minutes. Session 0 adds
  // nothing, and an offset other than 0 follows in brackets.
  struct Case {
    AChartParam p;
    const char* title;
  } cases[] = {
      {params(8, 90, false, 0, 0), "Chart AAPL 90 Days"},
      {params(9, 52, false, 0, 0), "Chart AAPL 52 Weeks"},
      {params(10, 1, false, 0, 0), "Chart AAPL 1 Month"},
      {params(3, 1, true, 0, 0), "Chart AAPL 1 Day 5 Minute"},
      {params(3, 0, true, 2, 0), "Chart AAPL Today 5 Minute All Hours"},
      {params(2, 60, false, 1, 0), "Chart AAPL 60 2 Minute Bars 8am to 6pm"},
      {params(1, 1, false, 0, 25), "Chart AAPL 1 1 Minute Bar (25)"},
  };
  for (const Case& c : cases) EXPECT_EQ(AChartParam::TitleText(c.p, "AAPL"), c.title);
}

}  // namespace plotparamtest

namespace plotparamtest {

// The drawing tools' and the orders overlay's texts: defaults, field forms, written forms.
TEST(ToolParams, TextsReadAndWriteTheirFields) {
  // Read's result is copied into a local, since the study made here is gone at the end of the
  // statement.
  const TrendlinePlotParam::Spec tl = std::dynamic_pointer_cast<TrendlinePlotParam>(PlotParam::FromString("tl"))->Read();
  // The default times are one and two days after tick zero, written in the text as 86400 and
  // 172800 seconds. They differ, so a line made from the bare key still has two distinct times.
  EXPECT_EQ(tl.firstTime, 864000000000);
  EXPECT_EQ(tl.secondTime, 1728000000000);
  EXPECT_EQ(tl.kind, 1);
  EXPECT_EQ(tl.colour, 0xFFFF00u);
  EXPECT_EQ(tl.width, 1);
  EXPECT_EQ(tl.pane, 1);
  EXPECT_EQ(tl.stroke, 0);
  EXPECT_EQ(tl.firstPrice, 0.0);

  // In the last row "10" and "x" read as true, so a flag need not be exactly "1" to count as on;
  // it is written back as a plain 0 or 1.
  const std::pair<std::string, std::string> cases[] = {
      {"tl", "tl_86400_0.00_172800_0.00_1_16776960_1__1_0"},
      // Whole seconds only: the half second is lost; prices two to four decimals.
      {"tl_1.5_12.5_3_12.34567_0_255_2_AB_3_2", "tl_1_12.50_3_12.3457_0_255_2_AB_3_2"},
      {"lrc", "lrc_20_86400_172800_16776960_1_"},
      {"lrc_25_1.5_-2.000250_255_1_X", "lrc_25_1.5_-2.00025_255_1_X"},  // channels keep microseconds
      {"fl_10_20", "fl_10.00_20.00_16776960_1_"},
      {"fl_10_20_255_1_X_-0-0102020-0-", "fl_10.00_20.00_255_1_X_-0-0102020-0-"},
      {"fl_10_20_255_1_X_-0-0102010-0-", "fl_10.00_20.00_255_1_X"},  // the default levels: no field
      {"or", "or_6611300_3289855_6611300_3289855_2_0_0_0_0_1_0_1"},
      {"or_1_2_3_4_2_01_10_x_1_3_1_2", "or_1_2_3_4_2_0_1_1_1_3_1_2"},  // "01" reads false
  };
  for (const auto& [text, written] : cases) EXPECT_EQ(PlotParam::FromString(text)->Text(), written) << text;

  // A levels field shorter than 13 changes its leading entries; a longer one uses 13.
  auto levels = [](const char* text) {
    // Returns the levels by value, because the study they are read from does not outlive the call.
    return std::dynamic_pointer_cast<FibonacciLinesPlotParam>(PlotParam::FromString(text))->Read().levels;
  };
  // The double underscore is an empty symbol, which has to be there for "2-" to land in the levels
  // field. Each character is one level: a digit shows it with that stroke, and "-" hides it and
  // leaves its stroke at 0. The eleven levels after these two keep their defaults.
  auto shortField = levels("fl_1_2_0_1__2-");
  EXPECT_EQ(shortField[0].stroke, 2);
  EXPECT_TRUE(shortField[0].shown);
  EXPECT_FALSE(shortField[1].shown);
  EXPECT_EQ(shortField[1].stroke, 0);
  for (size_t i = 2; i < 13; ++i) EXPECT_EQ(shortField[i], FibonacciLinesPlotParam::kDefaultLevels[i]) << i;
  // Thirteen zeros and then five dashes: if the extra characters were used, some level would be
  // hidden.
  auto longField = levels("fl_1_2_0_1__0000000000000-----");
  for (const auto& l : longField) EXPECT_TRUE(l.shown);
  EXPECT_TRUE(levels("fl_1_2_0_1__x")[0].shown);  // a non-digit shows the level solid
  EXPECT_EQ(levels("fl_1_2_0_1__x")[0].stroke, 0);

  // The flags after the fifth field are 1, 0, 0, 1, and Shows takes their position counted from 0.
  auto orders = std::dynamic_pointer_cast<OrdersPlotParam>(PlotParam::FromString("or_1_2_3_4_2_1_0_0_1"));
  EXPECT_TRUE(orders->Shows(0));
  EXPECT_FALSE(orders->Shows(1));
  EXPECT_TRUE(orders->Shows(3));
}

// Tool prices round to six decimals in 64 bits: prices above 214.75 keep their value.
TEST(ToolParams, ATrendLineInTheEarlierTextReadsAsItWasDrawn) {
  // Then: times in ticks, kind, stroke (1 dashes, 2 dots), colour, width, symbol (its "_" a
  // space) and unit.
  struct Case {
    const char* text;
    // The rows fill this struct by position, so they depend on the order of its members. The
    // stroke codes for dashes and dots are swapped between the two forms: 1 in the earlier text is
    // expected as 2, and 2 as 1.
    TrendlinePlotParam::Spec want;
  } cases[] = {
      {"tl_639000000000000000_10.5_639000006000000000_9.25_0_1_255_2_IBM_1",
       {639000000000000000, 10.5, 639000006000000000, 9.25, 0, 2, 255, 2, "IBM", 1}},
      {"tl_639000000000000000_1_639000000000000000_2_5_2_65280_1_A B_3",
       {639000000000000000, 1, 639000000000000000, 2, 5, 1, 65280, 1, "A B", 3}},
      {"tl_639000000000000000_1_639000006000000000_2_1_0_16777215_1__1",
       {639000000000000000, 1, 639000006000000000, 2, 1, 0, 0xFFFFFF, 1, "", 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TrendlinePlotParam::Spec got = TrendlinePlotParam(c.text).Read();
    EXPECT_EQ(got.firstTime, c.want.firstTime);
    EXPECT_DOUBLE_EQ(got.firstPrice, c.want.firstPrice);
    EXPECT_EQ(got.secondTime, c.want.secondTime);
    EXPECT_DOUBLE_EQ(got.secondPrice, c.want.secondPrice);
    EXPECT_EQ(got.kind, c.want.kind);
    EXPECT_EQ(got.stroke, c.want.stroke);
    EXPECT_EQ(got.colour, c.want.colour);
    EXPECT_EQ(got.width, c.want.width);
    EXPECT_EQ(got.symbol, c.want.symbol);
    EXPECT_EQ(got.pane, c.want.pane);
    // Written again in today's text, which reads back the same (to the second).
    const TrendlinePlotParam::Spec again = TrendlinePlotParam(PlotParam::FromString(c.text)->Text()).Read();
    // The times in the table are whole seconds, so writing them in seconds loses nothing and they
    // can be compared exactly.
    EXPECT_EQ(again.firstTime, c.want.firstTime);
    EXPECT_EQ(again.stroke, c.want.stroke);
    EXPECT_EQ(again.colour, c.want.colour);
    EXPECT_EQ(again.symbol, c.want.symbol);
  }
  // Today's text with times in seconds is not taken for the earlier one.
  const TrendlinePlotParam::Spec now = TrendlinePlotParam("tl_63900000000_10.50_63900000600_9.25_0_255_2_IBM_1_2").Read();
  EXPECT_EQ(now.firstTime, 639000000000000000);
  EXPECT_EQ(now.colour, 255u);
  EXPECT_EQ(now.stroke, 2);
}

TEST(ToolParams, PricesRoundToSixDecimalsAtAnySize) {
  // Halves go away from zero on both sides: 12.3456785 becomes 12.345679, and its negative mirrors
  // it.
  const std::pair<double, double> cases[] = {
      {12.3456785, 12.345679}, {-12.3456785, -12.345679}, {250.125, 250.125},
      {999999.1234564, 999999.123456}, {214.7483648, 214.748365}, {0, 0},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_NEAR(RoundToolPrice(in), want, 1e-9) << in;
    TrendlinePlotParam::Spec spec;
    spec.firstPrice = in;
    // Make stores the price in the text with at most four decimals, so the expected value is
    // rounded a second time: 12.345679 reads back as 12.3457, while 250.125 is unchanged.
    EXPECT_NEAR(TrendlinePlotParam::Make(spec)->Read().firstPrice, std::round(want * 1e4) / 1e4, 1e-9) << in;
    FibonacciLinesPlotParam::Spec fib;
    fib.startPrice = in;
    EXPECT_NEAR(RoundToolPrice(FibonacciLinesPlotParam::Make(fib)->Read().startPrice), std::round(want * 1e4) / 1e4,
                1e-9);
  }
}

TEST(ToolParams, ChannelBarRange) {
  // Bars a second apart (a channel's times keep microseconds, so whole seconds survive its text).
  constexpr int64_t kS = 10000000;
  // The current bar is kept outside the list but counts as the next index: the bars at 1 to 4
  // seconds are 0 to 3, and the one at 5 seconds is 4.
  HistChartMessages::MsgHistChart chart;
  for (int64_t t : {1, 2, 3, 4}) chart.bars.emplace_back(t * kS, 1, 1, 1, 1, 1);
  chart.currentBar = HistChartMessages::ChartPoint(5 * kS, 1, 1, 1, 1, 1);
  // The result is a half-open range. It starts at the last bar at or before the earlier time and
  // ends one past the last bar at or before the later one, in whichever order the times come. Both
  // at 2.5 seconds give [1, 2), the bar at 2 seconds. Times before the first bar still yield that
  // bar, [0, 1), so the range is not empty.
  struct Case {
    int64_t first, second;  // tenths of a second
    size_t start, end;
  } cases[] = {
      {20, 40, 1, 4}, {40, 20, 1, 4}, {25, 25, 1, 2}, {5, 6, 0, 1}, {5, 90, 0, 5}, {50, 50, 4, 5},
  };
  for (const Case& c : cases) {
    LRCPlotParam::Spec spec;
    spec.firstTime = c.first * kS / 10;
    spec.secondTime = c.second * kS / 10;
    // No row expects 99, so a call that leaves the output argument untouched fails the second
    // check. That check has to follow the first, which makes the call.
    size_t start = 99;
    EXPECT_EQ(LRCPlotParam::Make(spec)->BarRange(chart, start), c.end) << c.first << " " << c.second;
    EXPECT_EQ(start, c.start) << c.first << " " << c.second;
  }
}

}  // namespace plotparamtest
