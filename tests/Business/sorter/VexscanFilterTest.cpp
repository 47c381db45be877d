/*
 * Checks three parts of the scanner filter: the interval sets that hold its exclusions, its
 * decision on one symbol's summary, and the text form it is written to and read from. The fixture
 * owns a configuration whose rights permit three markets, and a filter takes its default markets
 * from the rights it is built with. A test that changes the rights therefore does so before it
 * builds the filter it checks. The text tests work as round trips, so writer and reader must agree
 * on field order, escaping and defaults.
 */
#include "Business/sorter/VexscanFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "tests/support/SeededTimeZones.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigRights;

using nbrt::CurrentUtcDay;

using nbsecmaster::SummaryData;

using nbsorter::IntervalSet;
using nbsorter::IsMarketCodePermitted;
using nbsorter::ReadFilterText;
using nbsorter::ScannerMarketName;
using nbsorter::ScannerRightsOf;
using nbsorter::VexscanFilter;
using nbsorter::WriteFilterText;

namespace {

using Bound = IntervalSet::Bound;

// The filter reads the rights it is handed; this configuration is not the current one.
struct FilterTest : testing::Test {
  // Must stay declared above the rights pointer: members are initialised in declaration order, and
  // the pointer is taken from this object.
  QVConfig config{"trader", false, nbtest::QuietSectionHosts()};
  const QVConfigRights* rights = &config.Rights();
  FilterTest() {
    LoadSeededTimeZones();
    // The pointer refers to this same rights object, so a later change to the permissions is seen
    // by filters built afterwards.
    config.Rights().MarketPerm.value = {"AMEX", "NASDAQ", "NYSE"};
  }
};

// Copies the set's intervals into a vector so that a test can compare the whole list at once; an
// empty bound stands for an open end.
std::vector<std::pair<Bound, Bound>> Intervals(const IntervalSet& s) {
  return {s.Intervals().begin(), s.Intervals().end()};
}

// Both ends of an interval belong to it, which is why 1 to 5 and 5 to 9 join at 5, while 1 to 5
// and 6 to 9 leave a gap and stay two.
TEST(IntervalSetTest, InsertMergesTouchingIntervals) {
  IntervalSet a;
  a.Insert(1.0, 5.0);
  a.Insert(5.0, 9.0);
  EXPECT_EQ(Intervals(a), (std::vector<std::pair<Bound, Bound>>{{1.0, 9.0}}));
  IntervalSet b;
  b.Insert(1.0, 5.0);
  b.Insert(6.0, 9.0);
  EXPECT_EQ(Intervals(b).size(), 2u);
  IntervalSet c;
  c.Insert(1.0, 5.0);
  c.Insert(7.0, 9.0);
  // Starts inside 1 to 5 and has no upper end, so it extends the first interval and swallows 7 to
  // 9: one interval from 1 upwards is left.
  c.Insert(3.0, std::nullopt);
  EXPECT_EQ(Intervals(c), (std::vector<std::pair<Bound, Bound>>{{1.0, std::nullopt}}));
  IntervalSet d;
  d.Insert(1.0, 10.0);
  d.Insert(2.0, 3.0);
  EXPECT_EQ(Intervals(d), (std::vector<std::pair<Bound, Bound>>{{1.0, 10.0}}));
  IntervalSet open;
  // Without a lower bound even -1e300 lies inside, while the upper bound is itself included: 10 is
  // in, 10.0001 is out.
  open.Insert(std::nullopt, 10.0);
  EXPECT_TRUE(open.Contains(-1e300));
  EXPECT_TRUE(open.Contains(10));
  EXPECT_FALSE(open.Contains(10.0001));
}

// Random intervals and points against a brute-force union.
TEST(IntervalSetTest, AgreesWithABruteForceUnion) {
  // The fixed seed lets a failing round be repeated with the same standard library.
  std::mt19937 random(7);
  // Each end is left open when the second distribution draws 0, one chance in six.
  std::uniform_int_distribution<int> value(-20, 20), open(0, 5);
  for (int round = 0; round < 300; ++round) {
    IntervalSet set;
    std::vector<std::pair<Bound, Bound>> added;
    // Rounds cycle through one to six intervals, so single inserts and crowded sets both occur.
    for (int i = 0, n = 1 + round % 6; i < n; ++i) {
      int x = value(random), y = value(random);
      Bound lo = open(random) == 0 ? Bound() : Bound(std::min(x, y)), hi = open(random) == 0 ? Bound() : Bound(std::max(x, y));
      set.Insert(lo, hi);
      added.emplace_back(lo, hi);
    }
    // Steps of a half probe the gaps between whole-number bounds as well as the bounds themselves,
    // and are exact in binary. Starting at -22 and ending at 22 reaches past every finite bound,
    // where only open ends can match.
    for (double x = -22; x <= 22; x += 0.5) {
      bool expected = false;
      // An open end passes its half of the test, and both comparisons include the bound, matching
      // the closed intervals of the set.
      for (const auto& [lo, hi] : added) expected |= (!lo || *lo <= x) && (!hi || x <= *hi);
      ASSERT_EQ(set.Contains(x), expected) << "round " << round << " x " << x;
    }
    // Disjoint and not touching.
    const auto list = Intervals(set);
    // Between two neighbours both facing ends must be finite, since an open one would have
    // absorbed the other interval. The strict comparison also rejects two intervals that share an
    // end and should have been merged.
    for (size_t i = 1; i < list.size(); ++i) ASSERT_TRUE(list[i - 1].second && list[i].first && *list[i - 1].second < *list[i].first);
  }
}

TEST_F(FilterTest, DefaultsAndMarkets) {
  VexscanFilter f(rights);
  // Three permitted market names yield six codes, because several codes can fall under one
  // permission.
  EXPECT_EQ(f.markets, (std::set<int32_t>{'A', 'N', 'P', 'Q', 'V', 'Z'}));
  EXPECT_TRUE(IsMarketCodePermitted(rights, 'Z'));  // absent from the code table: key 'A'
  EXPECT_FALSE(IsMarketCodePermitted(rights, 'u'));
  config.Rights().MarketPerm.value = {"NYSE"};
  // With AMEX and NASDAQ gone only 'N' is left; 'Z' goes too, as it was permitted through AMEX.
  EXPECT_EQ(VexscanFilter(rights).markets, (std::set<int32_t>{'N'}));
}

// A configuration hands its rights; without one nothing is permitted.
TEST_F(FilterTest, TheFormsReadTheRightsOfTheConfigurationHanded) {
  // Null rights are a valid argument for the filter and the permission check: both answer with no
  // markets instead of failing.
  EXPECT_EQ(ScannerRightsOf(nullptr), nullptr);
  EXPECT_TRUE(VexscanFilter(ScannerRightsOf(nullptr)).markets.empty());
  EXPECT_FALSE(IsMarketCodePermitted(ScannerRightsOf(nullptr), 'N'));
  QVConfig handed{"trader", false, nbtest::QuietSectionHosts()};
  handed.Rights().MarketPerm.value = {"NYSE"};
  // Hides the fixture's pointer of the same name, which permits three markets. A function that
  // read the wrong rights would show up here as extra codes.
  const nbconfig::QVConfigRights* rights = ScannerRightsOf(&handed);
  EXPECT_EQ(VexscanFilter(rights).markets, (std::set<int32_t>{'N'}));
  EXPECT_TRUE(IsMarketCodePermitted(rights, 'N'));
  EXPECT_EQ(ReadFilterText("", rights).markets, (std::set<int32_t>{'N'}));
  EXPECT_EQ(ScannerMarketName(rights, 'N'), ScannerMarketName(&handed.Rights(), 'N'));
}

// The pages name a market through the rights' market names: a stored name unchanged (even an
// empty one), an absent id as its letter and "XXX".
TEST_F(FilterTest, MarketNamesComeFromTheRightsMarketNames) {
  // A stored empty name must not be taken for a missing one: 'Y' stays empty, whereas 'X' has no
  // entry and becomes its letter followed by "XXX".
  config.Rights().PrimaryMarketCodes.value[U'Y'] = "";
  struct Case {
    int32_t code;
    const char* name;
  } cases[] = {{'N', "NYSE"}, {'Y', ""}, {'X', "XXXX"}};
  for (const Case& c : cases) EXPECT_EQ(ScannerMarketName(rights, c.code), c.name) << c.code;
  // Null rights behave like a table without entries, so even 'N' gets the fallback name.
  EXPECT_EQ(ScannerMarketName(nullptr, 'N'), "NXXX");
}

TEST_F(FilterTest, AcceptsStepByStep) {
  SummaryData s;
  s.last = 0.01;
  s.volume = 1;
  // Adds 630 minutes at 600000000 ticks each to the start of the current UTC day.
  const int64_t afterOpen = CurrentUtcDay() + (10 * 60 + 30) * 600000000LL;
  VexscanFilter f(rights);
  EXPECT_TRUE(f.Accepts(s, afterOpen));
  SummaryData noLast = s, noVolume = s;
  noLast.last = 0;
  noVolume.volume = 0;
  // A zero last price or a zero volume is enough to reject a summary that the default filter
  // otherwise accepts.
  EXPECT_FALSE(f.Accepts(noLast, afterOpen));
  EXPECT_FALSE(f.Accepts(noVolume, afterOpen));

  struct Case {
    const char* what;
    std::function<void(VexscanFilter&, SummaryData&)> set;
    bool passes;
  };
  // Window figures are stored from index 0, so the 5-minute window is windows[4], while the
  // exclusion maps use the minutes themselves as key; key -1 goes with the summary's own high, low
  // and last. Volume bounds count thousands: 1500 shares are 1.5, inside 0 to 2. The range case
  // has 3 - 1 = 2, inside the exclusion that starts at 1.
  const Case cases[] = {
      {"mode 3 new only, state 1", [](VexscanFilter& f, SummaryData& s) { f.highLowMode = 3; s.dayState = 1; }, false},
      {"mode 3 new only, state -2", [](VexscanFilter& f, SummaryData& s) { f.highLowMode = 3; s.dayState = -2; }, true},
      {"mode 1 any high, state 1",
       [](VexscanFilter& f, SummaryData& s) { f.highLowMode = 1; f.newHighsLowsOnly = false; s.dayState = 1; }, true},
      {"mode 2 in the 5-minute window",
       [](VexscanFilter& f, SummaryData& s) { f.highLowMode = 2; f.timeFrame = 5; s.windows[4].state = -2; }, true},
      {"indication wanted, none", [](VexscanFilter& f, SummaryData&) { f.indicationMode = 1; }, false},
      {"no indication wanted, one",
       [](VexscanFilter& f, SummaryData& s) { f.indicationMode = 2; s.indicationPrice1 = 1; s.indicationPrice2 = 2; }, false},
      {"balanced off, both zero", [](VexscanFilter& f, SummaryData&) { f.showBalanced = false; }, false},
      {"sell heavy off, buy heavy",
       [](VexscanFilter& f, SummaryData& s) { f.showSellHeavy = false; s.imbalanceFigure1 = 5; }, true},
      {"reg buy off, reg buy heavy",
       [](VexscanFilter& f, SummaryData& s) { f.showRegBuy = false; s.imbalancePairA = 5; }, false},
      {"reg buy off, equal", [](VexscanFilter& f, SummaryData&) { f.showRegBuy = false; }, true},
      {"5-minute volume under 2k excluded",
       [](VexscanFilter& f, SummaryData& s) { f.excludedVolume[5].Insert(0.0, 2.0); s.windows[4].volume = 1500; }, false},
      {"range from 1 excluded",
       [](VexscanFilter& f, SummaryData& s) { f.excludedRange[-1].Insert(1.0, std::nullopt); s.high = 3; s.low = 1; }, false},
      {"change without a first price is 0",
       [](VexscanFilter& f, SummaryData&) { f.excludedChange[-1].Insert(0.0, 0.0); }, false},
      {"percent change of 10 excluded",
       [](VexscanFilter& f, SummaryData& s) {
         // The change from 10 to 11 is 10 percent, inside the excluded 5 to 15.
         f.excludedPercentChange[-1].Insert(5.0, 15.0);
         s.previousClose = 10;
         s.last = 11;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a fresh filter and a copy of the passing summary, so its own change
    // alone decides the result.
    VexscanFilter fc(rights);
    SummaryData sc = s;
    c.set(fc, sc);
    EXPECT_EQ(fc.Accepts(sc, afterOpen), c.passes);
  }
}

TEST_F(FilterTest, EqualityAndExcludedSymbols) {
  VexscanFilter a(rights), b(rights);
  // The order in which symbols are given does not count for equality, and a lookup matches the
  // whole symbol: "IB" is not found through "IBM".
  a.SetExcludedSymbols({"MSFT", "AAPL", "IBM"});
  b.SetExcludedSymbols({"IBM", "MSFT", "AAPL"});
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a.IsExcluded("IBM"));
  EXPECT_FALSE(a.IsExcluded("IB"));
  b.excludedLast.Insert(1.0, 2.0);
  EXPECT_FALSE(a == b);
}

// The text has 24 fields separated by apostrophes, the markets last. Inside the maps the colon of
// an interval is escaped with a backslash, to tell it from the colon after the key.
TEST_F(FilterTest, TheDefaultText) {
  const std::string text =
      "-1'0'1''1'1'0.0:0.0'-1:0.0\\:0.0'1'1'-1:0.0\\:0.0'1'1'1'''0'1'1''1'1'0'A/N/P/Q/V/Z";
  EXPECT_EQ(WriteFilterText(VexscanFilter(rights)), text);
  EXPECT_EQ(WriteFilterText(ReadFilterText(text, rights)), text);
  EXPECT_TRUE(ReadFilterText(text, rights) == VexscanFilter(rights));
  EXPECT_TRUE(ReadFilterText("", rights) == VexscanFilter(rights));
}

TEST_F(FilterTest, TextsReadBack) {
  VexscanFilter f(rights);
  f.timeFrame = 5;
  f.highLowMode = 3;
  f.scrollBest = 1;
  f.markets = {'N', 'Q'};
  // The default already excludes an interval here, so the set is replaced before the test's own
  // bounds go in.
  f.excludedLast = IntervalSet();
  f.excludedLast.Insert(1.5, std::nullopt);
  f.excludedLast.Insert(std::nullopt, -10.0);
  f.excludedVolume[5].Insert(1.0, 2.0);
  f.excludedVolume[5].Insert(4.0, std::nullopt);
  f.excludedVolume[15].Insert(0.25, 0.5);
  f.excludedPercentChange[-1].Insert(std::nullopt, 1.0);
  const std::string text = WriteFilterText(f);
  // A plain asterisk separates map entries and an escaped one separates intervals of the same
  // entry. Nothing after the escaped colon of 4.0 means no upper end.
  EXPECT_NE(text.find("5:1.0\\:2.0\\*4.0\\:*15:0.25\\:0.5"), std::string::npos) << text;
  EXPECT_TRUE(ReadFilterText(text, rights) == f) << text;

  // No markets: an empty last field, read back as the default markets.
  VexscanFilter none(rights);
  none.markets.clear();
  const std::string noneText = WriteFilterText(none);
  EXPECT_EQ(noneText.back(), '\'') << noneText;
  // 23 separators still make 24 fields, so the empty market list keeps its place at the end.
  EXPECT_EQ(std::count(noneText.begin(), noneText.end(), '\''), 23) << noneText;
  EXPECT_EQ(ReadFilterText(noneText, rights).markets, VexscanFilter(rights).markets);

  // The unescaped form of maps, an open last interval and the markets' older forms.
  const VexscanFilter older = ReadFilterText("-1'0'1''0'0'5.0:0.0'EMPTY'0'1'-1:0.0:5000.0", rights);
  // In the last interval the upper 0.0 after 5.0 is read as no upper end.
  EXPECT_EQ(Intervals(older.excludedLast), (std::vector<std::pair<Bound, Bound>>{{5.0, std::nullopt}}));
  EXPECT_TRUE(older.excludedVolumeRate.empty());
  EXPECT_EQ(Intervals(older.excludedVolume.at(-1)), (std::vector<std::pair<Bound, Bound>>{{0.0, 5000.0}}));
  EXPECT_EQ(older.markets, VexscanFilter(rights).markets);  // no list: the defaults stay
  // The same 5.0:0.0 keeps its 0.0 when another interval follows it.
  EXPECT_EQ(Intervals(ReadFilterText("-1'0'0''0'0'5.0:0.0*6.0:7.0", rights).excludedLast),
            (std::vector<std::pair<Bound, Bound>>{{5.0, 0.0}, {6.0, 7.0}}));
  // Fields 1 to 6, 16 empty ones, the scroll mode, then the list.
  const std::string head = "-1'0'0''0'0" + std::string(16, '\'') + "'0'";
  // "--EMPTY" is the spelling that yields no markets, unlike an empty field, which yields the
  // defaults. In a list, a code the rights do not permit is dropped: "N/u" leaves 'N'.
  EXPECT_EQ(ReadFilterText(head + "--EMPTY", rights).markets, std::set<int32_t>{});
  EXPECT_EQ(ReadFilterText(head + "N/u", rights).markets, std::set<int32_t>{'N'});
  EXPECT_EQ(ReadFilterText(head, rights).markets, VexscanFilter(rights).markets);
}

}  // namespace
