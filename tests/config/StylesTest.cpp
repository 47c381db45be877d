// Named styles: the four text forms, the built-in styles, the upgrade, restoring a working
// copy and the colour scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "SectionTestSupport.h"
#include "config/QVConfig.h"
#include "config/QVConfigStyle.h"
#include "net/NetLog.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::AChartStyle;
using nbconfig::ColumnedStyle;
using nbconfig::MixColor;
using nbconfig::OEUIStyle;
using nbconfig::QVConfig;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using nbconfig::side_colors;
namespace accountstyle = nbconfig::accountstyle;

using nbrt::ParseErr;
using nbrt::order_color;

namespace {

using namespace cfgtest;

TEST(StyleText, ChartStyleOrdersExecutionsAndSerial) {
  // The orders field: an "or" text is kept; one that is no orders parameter leaves none.
  for (const char* orders : {"sma_20", "or", "", "orx_1"}) {
    // A fresh style for each text, so that nothing set by one can show up in the next check.
    AChartStyle s;
    s.SetOrdersParamFromString(orders);
    // Starting with "or" is not enough: the bare word and orx_1 both leave no value, while the
    // full text below is kept unchanged.
    EXPECT_EQ(s.ordersParam, std::nullopt) << orders;
  }
  AChartStyle s;
  s.SetOrdersParamFromString("or_1_2_3_4_2_0_0_0");
  EXPECT_EQ(s.ordersParam, "or_1_2_3_4_2_0_0_0");

  // The executions switch, twice each way.
  const std::vector<std::string> before = s.studies;
  EXPECT_FALSE(s.ShowsExecutions());
  s.SetShowExecutions(true);
  s.SetShowExecutions(true);
  // Switching on twice must add a single entry, at the end of the list.
  EXPECT_EQ(s.studies.size(), before.size() + 1);
  EXPECT_EQ(s.studies.back(), "ex");
  EXPECT_TRUE(s.ShowsExecutions());
  s.SetShowExecutions(false);
  s.SetShowExecutions(false);
  // Switching off removes just that entry, so the other studies keep their texts and order, and a
  // second switch-off finds nothing to do.
  EXPECT_EQ(s.studies, before);

  // Every copy takes a new serial, from any thread; a move keeps it.
  AChartStyle a;
  AChartStyle b = a;
  AChartStyle c;
  c = b;
  EXPECT_NE(b.serial.value, 0u);
  EXPECT_NE(c.serial.value, b.serial.value);
  // Read before the move, so that the check does not depend on what a moved-from style holds.
  const uint32_t kept = c.serial.value;
  AChartStyle d = std::move(c);
  EXPECT_EQ(d.serial.value, kept);
  // Sized before the threads start, so the references they capture stay valid. Each thread writes
  // to its own vector and shares just the source style, which it copies from.
  std::vector<std::vector<uint32_t>> seen(4);
  std::vector<std::thread> threads;
  for (auto& out : seen)
    threads.emplace_back([&a, &out] {
      for (int i = 0; i < 2000; ++i) out.push_back(AChartStyle(a).serial.value);
    });
  for (auto& t : threads) t.join();
  std::set<uint32_t> all;
  for (const auto& out : seen) all.insert(out.begin(), out.end());
  // The set drops duplicates, so 4 threads of 2000 copies give 8000 entries only if no serial was
  // handed out twice.
  EXPECT_EQ(all.size(), 8000u);
  EXPECT_TRUE(AChartStyle::Equals(a, d));  // the serial is no part of the text
}

TEST(StyleText, FieldRules) {
  // The styles are compared through their texts; an empty text must give the same one as a style
  // made from these two colours.
  EXPECT_EQ(OEUIStyle::ToText(OEUIStyle::Parse("")), OEUIStyle::ToText(OEUIStyle(0x64E164, 0x3232FF)));
  EXPECT_EQ(ColumnedStyle::ToText(ColumnedStyle::Parse("")), ColumnedStyle::ToText(ColumnedStyle()));
  AChartStyle empty = AChartStyle::Parse("");
  EXPECT_TRUE(empty.studies.empty());
  // A missing orders field leaves the style without an orders overlay; it writes an empty field.
  EXPECT_EQ(empty.ordersParam, std::nullopt);
  const std::string emptyText = AChartStyle::ToText(empty);
  EXPECT_EQ(emptyText.substr(emptyText.size() - 6), "0''0'0") << emptyText;
  EXPECT_EQ(AChartStyle::Parse(emptyText).ordersParam, std::nullopt);

  // Just two fields are given. The buy colours belong to a later field that is absent, so they
  // keep their default.
  OEUIStyle oe = OEUIStyle::Parse("Calibri'8.25p");
  EXPECT_EQ(oe.labelFace, "Calibri");
  EXPECT_DOUBLE_EQ(oe.labelSize, 8.25);
  EXPECT_EQ(oe.buy, side_colors(0x64E164));
  // A field that is present but empty is read as 0, unlike an absent one, which keeps the default.
  EXPECT_EQ(OEUIStyle::Parse("A'8p'0'0'1''").buy.colors[0], 0u) << "an empty side colour field is black";
  // The first of the side colours is a dark shade, here about a sixteenth in each channel: 0x64
  // (100) gives 6 and 0xE1 (225) gives 14.
  EXPECT_EQ(side_colors(0x64E164).colors[0], 0x060E06u);

  // Flags, numbers and points.
  const std::pair<const char*, bool> flags[] = {{"1", true}, {"x", true}, {"10", true}, {"", false}, {"0", false}, {"0x", false}};
  // Five fields come before the flag. These cases agree with its first character deciding: 0x is
  // false though text follows, and 10 is true.
  for (auto [f, want] : flags)
    EXPECT_EQ(ColumnedStyle::Parse(std::string("0'0'0'0'0'") + f).labelAlignment, want) << f;
  // A leading space is skipped and trailing letters are ignored; a minus sign gives 0, and
  // 4294967297 wraps past 2^32 to 1.
  const std::pair<const char*, uint32_t> numbers[] = {{" 42", 42}, {"42abc", 42}, {"-1", 0}, {"4294967297", 1}};
  for (auto [n, want] : numbers) EXPECT_EQ(ColumnedStyle::Parse(n).headerBackground, want) << n;
  // Six numbers and three empty fields precede the header face A, so the size after it must land
  // in headerSize.
  ColumnedStyle c = ColumnedStyle::Parse("0'0'0'0'0'0''''A'14.2549p");
  EXPECT_DOUBLE_EQ(c.headerSize, 14.255);
  EXPECT_NE(ColumnedStyle::ToText(c).find("'14.255p'"), std::string::npos);
  EXPECT_NE(ColumnedStyle::ToText(ColumnedStyle::Parse("0'0'0'0'0'0''''A'9.0p")).find("'9p'"), std::string::npos);
  // Apostrophes in a face.
  for (const char* face : {"O\\27Brien", "O\\U00000027Brien", "O\\u0027Brien"})
    EXPECT_EQ(OEUIStyle::Parse(face).labelFace, "O'Brien") << face;
  oe.labelFace = "O'Brien";
  // The reader takes the two-, four- and eight-digit escapes, but the writer uses the two-digit
  // one. The ten characters compared include the separator after the face.
  EXPECT_EQ(OEUIStyle::ToText(oe).substr(0, 10), "O\\27Brien'");

  AChartStyle a, b;
  // The extra 0.0001 is lost in the three decimals that a size keeps, so the styles still count as
  // equal.
  b.symbolSize = 14.0001;
  EXPECT_TRUE(AChartStyle::Equals(a, b));
}

TEST(StyleText, AccountOrderColours) {
  const order_color defaults;
  // Four groups of three decimal colours; a comma follows each colour and a semicolon each group.
  EXPECT_EQ(accountstyle::OrderColorsText(defaults),
            "16777215,16777215,16777215,;65535,65535,65535,;6618980,6618980,6618980,;3289855,3289855,3289855,;");
  // Text that is not empty needs all four groups closed by semicolons, and a group holds three
  // colours or none. The first three texts lack groups or semicolons, and the last has two colours
  // in its first group.
  for (const char* bad : {"1,2,3;4,5,6;7,8,9", "1,2,3;;;", "1,2,", "1,2,;;;;"})
    EXPECT_THROW(accountstyle::ReadOrderColors(bad), ParseErr) << bad;
  // The comma after a group's third colour may be left out. Empty groups keep their defaults, so
  // the second one still starts with 65535, which is 0x00FFFF.
  auto c = accountstyle::ReadOrderColors("1,2,3;;;;");
  EXPECT_EQ(c.colors[0][2], 3u);
  EXPECT_EQ(c.colors[1][0], 0x00FFFFu);
  EXPECT_EQ(accountstyle::ReadOrderColors(";;;;"), defaults);
  EXPECT_EQ(accountstyle::ReadOrderColors(""), defaults);
}

TEST(StyleText, GraphiteCalibriBuiltInTexts) {
  StyleSpec g = QVConfigStyle::BuiltInStyle("Graphite Calibri");
  EXPECT_EQ(g.chart.symbolFace, "Calibri");
  EXPECT_DOUBLE_EQ(g.chart.symbolSize, 14.25);
  EXPECT_DOUBLE_EQ(g.chart.textSize, 11.25);
  EXPECT_EQ(g.chart.background, 0x000000u);
  EXPECT_EQ(g.chart.foreground, 0xB7B7B7u);
  EXPECT_EQ(g.chart.bad, 0x3232FFu);
  // Colours inside study texts are decimal: 6611300 is 0x64E164 and 3289855 is 0x3232FF, the same
  // value as the bad colour above.
  EXPECT_EQ(g.chart.studies, (std::vector<std::string>{"pr__1_6611300_3289855_80_1_6611300",
                                                       "vl_5_6611300_3289855_80_2_6611300"}));
  EXPECT_EQ(g.chart.ordersParam, "or_6611300_3289855_6611300_3289855_2_0_0_0");
  EXPECT_FALSE(g.chart.scaletopriceonly);
  EXPECT_FALSE(g.chart.framebars);
  EXPECT_DOUBLE_EQ(g.chart.extraspace, 12);
  EXPECT_DOUBLE_EQ(g.orderEntry.labelSize, 8.25);
  EXPECT_EQ(g.orderEntry.buy, side_colors(0x64E164));
  EXPECT_EQ(g.columned.headerBackground, 0x292929u);
  EXPECT_EQ(g.columned.headerText, 0xE9E9E9u);
  EXPECT_DOUBLE_EQ(g.columned.bodySize, 12);
  EXPECT_FALSE(g.columned.bodyBold);
  EXPECT_EQ(g.account.color1, 0x64FF64u);
  EXPECT_EQ(g.account.orderColors, order_color());
  // A fresh text differs from the stored one but reads to the same records.
  const std::string chart = AChartStyle::ToText(g.chart);
  // The match spans the end of one study and the start of the next, which shows that a semicolon
  // joins them.
  EXPECT_NE(chart.find("6611300;vl_"), std::string::npos);
  EXPECT_EQ(chart.back(), '0') << "field 37 written, no trailing separator";
  // Reading and writing once more must not change the text, so no field is lost or rounded any
  // further on a later save.
  EXPECT_EQ(AChartStyle::ToText(AChartStyle::Parse(chart)), chart);
  EXPECT_EQ(OEUIStyle::ToText(OEUIStyle::Parse(OEUIStyle::ToText(g.orderEntry))), OEUIStyle::ToText(g.orderEntry));
  // Colours are written in decimal, so 0x292929 appears as 2697513 and 0xE9E9E9 as 15329769.
  EXPECT_EQ(ColumnedStyle::ToText(g.columned), "2697513'15329769'11842740'65535'16776960'0''''Calibri'9p'0'0'Calibri'12p'0'0");
}

TEST(StyleText, StudyListKeepsTheLast20Channels) {
  AChartStyle s;
  // A new style may bring studies of its own, which would upset the counts below.
  s.studies.clear();
  for (int i = 0; i < 22; ++i) s.studies.push_back("lrc_" + std::to_string(i));
  s.studies.push_back("sma_1");
  AChartStyle back = AChartStyle::Parse(AChartStyle::ToText(s));
  // Of 22 channels the oldest two, lrc_0 and lrc_1, are dropped; the 20 left and the moving
  // average, which is outside the cap, make 21.
  ASSERT_EQ(back.studies.size(), 21u);
  EXPECT_EQ(back.studies.front(), "lrc_2");
  EXPECT_EQ(back.studies.back(), "sma_1");
  back.SetStudiesFromString("or_1_2;sma_3");
  // The new text replaces the whole list, and its or_ entry is not kept among the studies.
  EXPECT_EQ(back.studies, (std::vector<std::string>{"sma_3"}));
}

TEST(StyleText, TrendLinesAndChannelsShareTheCapOf20AndFibonacciLinesAreAllKept) {
  // 25 trend lines, 3 channels and 30 Fibonacci lines interleaved: the first 8 of the 28
  // trend lines and channels in list order are dropped.
  AChartStyle s;
  s.studies.clear();
  // Repeats the names that fall under the cap in list order, so its first eight entries are the
  // ones expected to go.
  std::vector<std::string> capped;
  for (int i = 0; i < 30; ++i) {
    if (i < 25) s.studies.push_back("tl_" + std::to_string(i)), capped.push_back(s.studies.back());
    if (i == 5 || i == 15 || i == 24) s.studies.push_back("lrc_" + std::to_string(i)), capped.push_back(s.studies.back());
    s.studies.push_back("fl_" + std::to_string(i));
  }
  const AChartStyle back = AChartStyle::Parse(AChartStyle::ToText(s));
  std::vector<std::string> expected;
  // A search through the first eight capped names that runs to its end means the study survives.
  // The names are all different, so no other study is left out by mistake.
  for (const std::string& study : s.studies)
    if (std::find(capped.begin(), capped.begin() + 8, study) == capped.begin() + 8) expected.push_back(study);
  EXPECT_EQ(back.studies, expected);
  // 20 capped studies and all 30 Fibonacci lines.
  EXPECT_EQ(back.studies.size(), 50u);
}

TEST(StyleText, StudiesComeBackAsTheyWereSaved) {
  // A comparison symbol with "_" is written escaped; saved and read again, every study's text
  // stays as it was, however many times the style is saved.
  AChartStyle s;
  s.studies = {"cc_A\\5FB_2", "tl_1", "lrc_n"};
  AChartStyle back = s;
  // The second round would expose double escaping, where the backslash of \5F is itself escaped at
  // each save.
  for (int save = 0; save < 2; ++save) {
    back = AChartStyle::Parse(AChartStyle::ToText(back));
    EXPECT_EQ(back.studies, s.studies) << "save " << save;
  }
}

TEST(StyleColours, DefaultStyleScheme) {
  StyleSpec s;
  EXPECT_EQ(s.GetColor(0x100001C), 0x262C23u);
  EXPECT_EQ(s.GetColor(0x1000041), 0x1F1F1Fu);
  EXPECT_EQ(s.GetColor(0x1000030), 0xDEE6E6u);
  EXPECT_EQ(s.GetColor(0x1000032), 0xAEB4B4u);
  s.chart.text = 0x102030;
  // The expected colour is built from what 0x1000030 gives after the change, so this checks how
  // the two are related and not a fixed number.
  EXPECT_EQ(s.GetColor(0x1000032), MixColor(0.782608695652174, s.GetColor(0x1000030), 0));
  // A plain colour passes through unchanged.
  EXPECT_EQ(s.GetColor(0x123456), 0x123456u);
  // The palette function is shared by all styles, not held in s, so it has to be cleared again
  // below or later tests would still go through this one.
  StyleSpec::ClassicPalette() = [](uint32_t id) { return id == 0x1000011 ? 0xABCDEFu : id; };
  EXPECT_EQ(s.GetColor(0x1000011), 0xABCDEFu);
  StyleSpec::ClassicPalette() = nullptr;
}

struct StyleFixture : ::testing::Test {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  SectionLink link;
  // Refers to the style section inside config, so config must be declared first: members are
  // initialised in declaration order.
  QVConfigStyle& style = *config.Style();
  // Attached before each test body, so what the body posts ends up in link.updates.
  void SetUp() override { config.SetServiceLink(&link); }
};

TEST_F(StyleFixture, SpecsNamesAndStoring) {
  // Gives the style a chart part and nothing else; the checks below show that the parts it lacks
  // are filled from a default style.
  style.AChartStyles.ParseRow(std::vector<std::string>{"only chart", AChartStyle::ToText(AChartStyle::FromColors(1, 2, 3, 4, 5, 1))});
  StyleSpec spec = style.GetStyleSpec("only chart");
  EXPECT_EQ(spec.chart.background, 1u);
  EXPECT_EQ(OEUIStyle::ToText(spec.orderEntry), OEUIStyle::ToText(StyleSpec().orderEntry));
  // An unknown name yields the defaults instead of failing.
  EXPECT_EQ(accountstyle::ToText(style.GetStyleSpec("unknown").account), accountstyle::ToText(StyleSpec().account));
  style.StoreStyle("Manuscript", QVConfigStyle::BuiltInStyle("Manuscript"));
  style.StoreStyle("lower", StyleSpec());
  style.StoreStyle("Graphite Calibri", StyleSpec());
  EXPECT_EQ(style.GetStyleNames(), (std::set<std::string>{"Graphite Calibri", "Manuscript", "lower", "only chart"}));
  size_t lowerRows = 0;
  // Adds 1 for each three-field row whose second field is the name; the size is tested first so
  // that row[1] is not read from a shorter row.
  for (const auto& row : link.updates) lowerRows += row.size() == 3 && row[1] == "lower";
  // One row goes out for each of the four parts: chart, order entry, columned and account.
  EXPECT_EQ(lowerRows, 4u) << "a new style at the defaults is stored all the same";
  link.updates.clear();
  style.StoreStyle("lower", StyleSpec());
  EXPECT_TRUE(link.updates.empty()) << "equal parts send nothing";

  style.SetWindowDefaultStyle("lower");
  StyleSpec changed;
  changed.chart.background = 0x111111;
  style.StoreStyle("lower", changed);
  // Storing under the name that the windows use changes their current style too, without setting
  // the default again.
  EXPECT_EQ(style.CurrentWindowStyle().chart.background, 0x111111u);
  style.RemoveStyle("lower");
  // The windows keep the look they had even when the style behind it is gone.
  EXPECT_EQ(style.CurrentWindowStyle().chart.background, 0x111111u);
  EXPECT_FALSE(style.HasStyle("lower"));
}

TEST_F(StyleFixture, RestoreStylesUndoesAddsRemovesAndChanges) {
  style.AChartStyles.ParseRow(std::vector<std::string>{"partial", AChartStyle::ToText(AChartStyle())});
  style.StoreStyle("kept", StyleSpec());
  // Taken while "partial" has just a chart part; its specs are complete, which is why restoring
  // later writes all four parts.
  auto saved = style.GetAllStyleSpecs();
  style.StoreStyle("added", StyleSpec());
  style.RemoveStyle("kept");
  style.RestoreStyles(saved);
  // "added" is gone because the saved copy lacks it, and "kept" is back although it was removed.
  EXPECT_EQ(style.GetStyleNames(), (std::set<std::string>{"kept", "partial"}));
  EXPECT_EQ(style.AccountStyles.entries.count("partial"), 1u) << "all four parts come back";
  // An empty copy is taken literally: it removes all the styles.
  style.RestoreStyles({});
  EXPECT_TRUE(style.GetStyleNames().empty());
}

TEST_F(StyleFixture, UpgradeFromEachVersion) {
  // Version 0: own styles completed from their chart parts, all four built-ins.
  style.AChartStyles.ParseRow(std::vector<std::string>{"Default", AChartStyle::ToText(AChartStyle::FromColors(9, 9, 9, 9, 9, 1))});
  // The fourth colour, 0x00FF00, is the one looked for below: the account part this style lacks is
  // made from its chart and takes that colour as color1.
  style.AChartStyles.ParseRow(std::vector<std::string>{"mine", AChartStyle::ToText(AChartStyle::FromColors(0xFFFFFF, 0, 0, 0x00FF00, 0xFF, 1))});
  style.UpgradeStyles();
  // The version is stored as a row of its own, and it is what makes the second upgrade below do
  // nothing.
  EXPECT_EQ(style.StyleVersions.entries.at("defstyle").value, 2);
  EXPECT_EQ(style.GetStyleNames(), (std::set<std::string>{"Default", "Graphite Calibri", "Manuscript", "White", "mine"}));
  EXPECT_EQ(style.GetStyleSpec("mine").account.color1, 0x00FF00u);
  EXPECT_EQ(style.GetStyleSpec("Default").chart.background, 0u) << "the built-in replaces a user's Default";
  link.updates.clear();
  style.UpgradeStyles();
  EXPECT_TRUE(link.updates.empty()) << "a second upgrade changes nothing";

  // Version 1: only Graphite Calibri.
  QVConfig other("trader2", true, nbtest::QuietSectionHosts());
  auto& s1 = *other.Style();
  s1.StyleVersions.ParseRow(std::vector<std::string>{"defstyle", "1"});
  s1.AChartStyles.ParseRow(std::vector<std::string>{"Manuscript", AChartStyle::ToText(AChartStyle::FromColors(7, 7, 7, 7, 7, 1))});
  s1.UpgradeStyles();
  EXPECT_EQ(s1.GetStyleNames(), (std::set<std::string>{"Graphite Calibri", "Manuscript"}));
  // The user's own Manuscript survives: from version 1 that built-in is not written again.
  EXPECT_EQ(s1.GetStyleSpec("Manuscript").chart.background, 7u);

  // Version 2: nothing.
  QVConfig third("trader3", true, nbtest::QuietSectionHosts());
  third.Style()->StyleVersions.ParseRow(std::vector<std::string>{"defstyle", "2"});
  third.Style()->UpgradeStyles();
  // At version 2 absent built-ins are not put back, so styles that a user has removed stay
  // removed.
  EXPECT_TRUE(third.Style()->GetStyleNames().empty());
}

TEST_F(StyleFixture, MalformedOrderColoursKeepThePreviousValue) {
  std::vector<std::string> lines;
  // Captures a local vector by reference, so the sink has to be taken out before the test returns.
  nbnet::SetNetLogSink([&](std::string_view c, std::string_view t, bool) { lines.push_back(std::string(c) + " " + std::string(t)); });
  // The order colours have three groups instead of four. The 1 before them is readable but not
  // applied either, since the row is taken whole or not at all.
  style.AccountStyles.ParseRow(std::vector<std::string>{"acct", "1'2'1,2,3;4,5,6;7,8,9"});
  ASSERT_EQ(style.AccountStyles.entries.count("acct"), 1u);
  EXPECT_EQ(style.AccountStyles.entries.at("acct").value.color1, 0x64FF64u) << "a new entry keeps its defaults";
  // A valid row with empty order colours, which sets color1 to 1 as the value to be preserved.
  style.AccountStyles.ParseRow(std::vector<std::string>{"acct", "1'2'"});
  style.AccountStyles.ParseRow(std::vector<std::string>{"acct", "5'6'1,2,3;;;"});
  EXPECT_EQ(style.AccountStyles.entries.at("acct").value.color1, 1u) << "the previous value stays";
  // One line for each of the two malformed rows and none for the valid one between them.
  EXPECT_EQ(lines.size(), 2u);
  nbnet::SetNetLogSink(nullptr);
}

}  // namespace
