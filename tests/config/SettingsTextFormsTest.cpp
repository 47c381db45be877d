// Text forms of structured settings: the escaped items of the delimited writer and the field
// tokenizer, the whole-map texts of keyed settings, reserves, margins, detached frame states,
// window ids and group maps.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/ConfigKeyedText.h"
#include "config/ConfigValueSTLMap.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"
#include "config/EscapeChars.h"
#include "config/L1FieldList.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "config/Watchlist.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::ConfigTimePoint;
using nbconfig::ConfigValueMapLongLong;
using nbconfig::DelimitedWriter;
using nbconfig::DetachedWindowState;
using nbconfig::FieldTokenizer;
using nbconfig::MapCodec;
using nbconfig::NBReserve;
using nbconfig::QVConfig;
using nbconfig::ValueText;
using nbconfig::WindowIdFromText;
using nbconfig::WindowIdText;
namespace cfgtext = nbconfig::cfgtext;

namespace {

// Collects the fields until ReadText returns false, which is how the tokenizer reports that none
// is left. One string serves all the reads, so this relies on ReadText replacing its content
// instead of appending to it.
std::vector<std::string> Fields(std::string_view text, char32_t sep) {
  FieldTokenizer t(text, sep);
  std::vector<std::string> out;
  std::string f;
  while (t.ReadText(f)) out.push_back(f);
  return out;
}

TEST(SettingsText, ItemsAreWrittenInTheirForms) {
  std::string out;
  DelimitedWriter w(out, U'\'');
  // The apostrophe separates items here, so the one inside the name is written as its hex code,
  // \27.
  w.AppendText("O'Brien").AppendFlag(true).AppendNumber(uint32_t{16777215}).AppendNumber(int32_t{-7});
  // Points are rounded to three decimals and lose trailing zeros: 14.2549 becomes 14.255p and 9
  // becomes 9p.
  w.AppendPoints(14.2549).AppendPoints(9).AppendColorList({255, 0, 16777215, 1, 2});
  // Time points count ten-millionths of a second and are written in seconds, so 15000000 gives 1.5
  // and 12345670 gives 1.234567.
  w.AppendTimePoint(0).AppendTimePoint(15000000).AppendTimePoint(-15000000).AppendTimePoint(12345670);
  // None of these characters is the separator, yet the bar, at sign, backslash and line ends are
  // escaped as well.
  w.AppendText("a|b@c\\d\r\n");
  EXPECT_EQ(out, "O\\27Brien'1'16777215'-7'14.255p'9p'255,0,16777215,1,2'0'1.5'-1.5'1.234567'a\\7Cb\\40c\\5Cd\\0D\\0A");
  const std::vector<std::string> want = {"O'Brien", "1", "16777215", "-7", "14.255p", "9p", "255,0,16777215,1,2",
                                         "0", "1.5", "-1.5", "1.234567", "a|b@c\\d\r\n"};
  // ReadText undoes the escapes but converts nothing, so numbers, flags and points come back as
  // the text they were written as.
  EXPECT_EQ(Fields(out, U'\''), want);
}

TEST(SettingsText, TokenizerFieldsAndReaders) {
  // Empty text, trailing separator, empty middle field.
  EXPECT_TRUE(Fields("", U'\'').empty());
  // A separator at the end opens no further field, while two in a row enclose an empty one.
  EXPECT_EQ(Fields("a'", U'\''), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Fields("a''b", U'\''), (std::vector<std::string>{"a", "", "b"}));
  // A cut-short escape ends its field; the next field is still read.
  EXPECT_EQ(Fields("x\\4'y", U'\''), (std::vector<std::string>{"x", "y"}));
  // Long escapes in either case; a code point above U+10FFFF reads as U+FFFD.
  EXPECT_EQ(Fields("\\u00e9\\U0001F600\\7c", U'\''), (std::vector<std::string>{"\xC3\xA9\xF0\x9F\x98\x80|"}));
  // The long escape takes exactly eight digits, 00110000, so the b behind them is plain text
  // although it is a hex digit too.
  EXPECT_EQ(Fields("a\\U00110000b", U'\''), (std::vector<std::string>{"a\xEF\xBF\xBD" "b"}));
  // D800 is a surrogate, which UTF-8 cannot carry, so it reads as the replacement character.
  EXPECT_EQ(Fields("\\uD800", U'\''), (std::vector<std::string>{"\xEF\xBF\xBD"}));
  // A byte that is not UTF-8 is kept when read.
  EXPECT_EQ(Fields("a\xFF'b", U'\''), (std::vector<std::string>{"a\xFF", "b"}));

  // The readers consume this text from left to right, so the reads below must keep its order:
  // three flags, three unsigned numbers, a signed one, two point sizes, two times and a last text.
  FieldTokenizer t("2'01'yes'-5' 42x'4294967297'+8'9.0p'-14.2545'1.5'-0.0000005'x", U'\'');
  // The flags and numbers start at values other than the expected results, so a reader that
  // returns true without writing its target is caught.
  bool f1 = false, f2 = true, f3 = false;
  uint32_t u1 = 9, u2 = 9, u3 = 0;
  int32_t s = 0;
  double p1 = 0, p2 = 0;
  int64_t t1 = 0, t2 = 0;
  ASSERT_TRUE(t.ReadFlag(f1) && t.ReadFlag(f2) && t.ReadFlag(f3));
  EXPECT_TRUE(f1);
  EXPECT_FALSE(f2);
  EXPECT_TRUE(f3);
  ASSERT_TRUE(t.ReadNumber(u1) && t.ReadNumber(u2) && t.ReadNumber(u3));
  EXPECT_EQ(u1, 0u);  // no sign accepted
  EXPECT_EQ(u2, 42u);
  EXPECT_EQ(u3, 1u);  // modulo 2^32
  ASSERT_TRUE(t.ReadSigned(s));
  // Unlike the unsigned reader, which gave 0 for -5, the signed one accepts a leading sign.
  EXPECT_EQ(s, 8);
  ASSERT_TRUE(t.ReadPoints(p1) && t.ReadPoints(p2));
  EXPECT_EQ(p1, 9.0);
  // The closing p may be missing, and -14.2545 is brought to three decimals.
  EXPECT_DOUBLE_EQ(p2, -14.255);
  std::string time1, time2;
  ASSERT_TRUE(t.ReadText(time1) && t.ReadText(time2));
  t1 = nbconfig::ReadTimePointText(time1);
  // In full, -0.0000005 seconds would be -5 units; the seventh digit is dropped, which leaves 0.
  t2 = nbconfig::ReadTimePointText(time2);
  EXPECT_EQ(t1, 15000000);
  EXPECT_EQ(t2, -0);  // fractions beyond six digits are not read
  std::string last;
  ASSERT_TRUE(t.ReadText(last));
  EXPECT_FALSE(t.ReadText(last));  // no further field: the target keeps its value
  EXPECT_EQ(last, "x");
}

// Every settings text form drops a byte that does not start UTF-8 when it writes a field.
TEST(SettingsText, WritersDropBytesThatAreNotUtf8) {
  using Form = std::string (*)(const std::string&);
  // Each entry puts the given text through one writer, in both the name and the value place where
  // the form has two, so one loop can hold them all to the same rule.
  const std::pair<const char*, Form> forms[] = {
      {"delimited text", [](const std::string& t) {
         // The second item shows that the writer carries on behind a dropped byte and still sets
         // its separator.
         std::string out;
         DelimitedWriter(out, U'\'').AppendText(t).AppendText("x");
         return out;
       }},
      {"level 1 field list", [](const std::string& t) {
         return nbconfig::l1FieldList{{{7, t, "L" + t}}}.ToText();
       }},
      {"keyed item", [](const std::string& t) {
         std::string out;
         nbconfig::keyedtext::AppendItem(out, t, t);
         // The item and the bare escape are joined so that one comparison covers both helpers.
         return out + nbconfig::keyedtext::Escape(t);
       }},
      {"watchlist", [](const std::string& t) {
         nbconfig::Watchlist list(t);
         list.items.emplace_back(t, 1);
         return list.ToText();
       }},
      {"slash set", [](const std::string& t) {
         std::string out;
         nbconfig::JoinEscaped(out, {t});
         return out;
       }},
  };
  for (const auto& [name, form] : forms) {
    SCOPED_TRACE(name);
    // Only the stray byte goes: its neighbours stay, and the bar is written just as it would be
    // without it.
    EXPECT_EQ(form("a\xFF" "b|"), form("ab|"));
    EXPECT_EQ(form("\xFF"), form(""));
  }
}

TEST(SettingsText, PermissionMapTexts) {
  // In the last text B has no colon and C:2:3 has one too many, so both are skipped; D:x has the
  // right shape, and its unreadable number counts as 0.
  struct Case {
    const char* text;
    std::map<std::string, int32_t> want;
  } cases[] = {
      {"EMPTY", {}},
      {"", {}},
      {"NASDAQ:15*NYSE:15*AMEX:15*FUTURES:15*OTCBB:15*OPTIONS:15*OTHER:15",
       {{"NASDAQ", 15}, {"NYSE", 15}, {"AMEX", 15}, {"FUTURES", 15}, {"OTCBB", 15}, {"OPTIONS", 15}, {"OTHER", 15}}},
      {"A:1*B*C:2:3*D:x*E\\3AF:7", {{"A", 1}, {"D", 0}, {"E:F", 7}}},  // skipped items, value 0, escaped key
  };
  using Levels = ValueText<std::map<std::string, int32_t>>;
  for (const auto& c : cases) EXPECT_EQ(Levels::Read(c.text), c.want) << c.text;
  // This map writes nothing when empty, whereas the margins map writes EMPTY; both readers take
  // either form here as an empty map or skip it.
  EXPECT_EQ(Levels::Write({}), "");
  // The star separates items, so one inside a key is escaped, and items come out in key order
  // whatever order they were given in.
  EXPECT_EQ(Levels::Write({{"B*", 1}, {"A", 15}}), "A:15*B\\2A:1");
  // Market status keys are their first character.
  using StatusLevels = ValueText<std::map<char32_t, int32_t>>;
  EXPECT_EQ(StatusLevels::Read("Halted:1*D:15"), (std::map<char32_t, int32_t>{{U'H', 1}, {U'D', 15}}));
  // Time levels: the largest key below the second of the day; 15 when there is none.
  QVConfig config("acct", false, nbtest::QuietSectionHosts());
  ConfigValueMapLongLong time(&config, "T", "34200:1*57600:15");
  // The comparison is strict. At 34200 no key lies below, so the fallback 15 applies; one second
  // later key 34200 counts and gives 1. At 57601 the 15 is the stored level of key 57600, not the
  // fallback.
  EXPECT_EQ(time.LevelBelow(34200), 15);
  EXPECT_EQ(time.LevelBelow(34201), 1);
  EXPECT_EQ(time.LevelBelow(57600), 1);
  EXPECT_EQ(time.LevelBelow(57601), 15);
  EXPECT_EQ(time.Category(), 0x40);
  EXPECT_TRUE(time.Persistent());
  EXPECT_FALSE(time.InSnapshot() || time.InLayoutExport());
}

TEST(SettingsText, RightsMapsAndMargins) {
  using Margins = ValueText<std::map<std::string, double>>;
  QVConfig config("acct", false, nbtest::QuietSectionHosts());
  auto& r = config.Rights();
  EXPECT_EQ(Margins::Write(r.DefaultMarginDay.value), "MIN:25.00*MIN-S:30.00");
  EXPECT_EQ(Margins::Read(Margins::Write(r.DefaultMarginNight.value)), r.DefaultMarginNight.value);
  EXPECT_EQ(r.DefaultMarginNight.value.size(), 6u);
  // A whole number is padded to two decimals, as in 25.00 above, while this longer fraction ends
  // at its eleventh decimal.
  EXPECT_EQ(Margins::Write({{"X", 0.123456789012}}), "X:0.12345678901");
  EXPECT_TRUE(Margins::Read("EMPTY").empty());
  EXPECT_EQ(Margins::Write({}), "EMPTY");
  using Letters = ValueText<std::map<char32_t, char32_t>>;
  EXPECT_EQ(Letters::Read(Letters::Write(r.PrimaryMarketExchanges.value)), r.PrimaryMarketExchanges.value);
  // QQ has no colon and is skipped; the lower-case key u is kept as it is.
  EXPECT_EQ(Letters::Read("N:N*QQ*u:O"), (std::map<char32_t, char32_t>{{U'N', U'N'}, {U'u', U'O'}}));
  using Codes = ValueText<std::map<char32_t, std::string>>;
  // The key is cut to its first character, a two-byte one here. The escaped star in the value does
  // not end the item, so items must be split before their escapes are undone.
  EXPECT_EQ(Codes::Read("\xC3\xA9x:A\\2AB*Q:NSDQ*Q:other"),
            (std::map<char32_t, std::string>{{U'\u00E9', "A*B"}, {U'Q', "NSDQ"}}));  // first of two keys wins
  EXPECT_EQ(r.ExchangeToMarketPerm.value.at(U'O'), "OTCBB");
  EXPECT_EQ(ValueText<std::set<std::string>>::Read("--EMPTY"), std::set<std::string>{});
}

TEST(SettingsText, RiskLogStampsAndReserves) {
  using Log = ValueText<std::map<ConfigTimePoint, std::string>>;
  // In ten-millionths of a second the first stamp is 1700000000 whole seconds. The second is 10
  // units later, which is the .000001 in its text.
  const std::map<ConfigTimePoint, std::string> log{{{17000000000000000}, "a:b"}, {{17000000000000010}, "c"}};
  EXPECT_EQ(Log::Write(log), "1700000000:a\\3Ab*1700000000.000001:c");
  EXPECT_EQ(Log::Read(Log::Write(log)), log);
  EXPECT_TRUE(Log::Read("EMPTY").empty());

  using Reserves = ValueText<std::map<std::string, NBReserve>>;
  const std::map<std::string, NBReserve> reserves{{"ARCA", {100, true, false}}, {"NSDQ", {}}};
  // An amount and two flags joined by commas; a default reserve is written out in full as 0,0,0.
  EXPECT_EQ(Reserves::Write(reserves), "ARCA:100,1,0*NSDQ:0,0,0");
  EXPECT_EQ(Reserves::Read(Reserves::Write(reserves)), reserves);
  EXPECT_TRUE(Reserves::Read("EMPTY").empty());
  // An unreadable amount counts as 0, and flags that are missing keep their defaults, so BATS
  // equals a default reserve and EDGX has just its first flag set.
  EXPECT_EQ(Reserves::Read("BATS:x*EDGX:7,yes"),
            (std::map<std::string, NBReserve>{{"BATS", {}}, {"EDGX", {7, true, false}}}));
}

TEST(SettingsText, DetachedWindowStates) {
  DetachedWindowState s;
  s.window.identity = "Level_2";
  // The identity holds an underscore, the character that also joins the pieces, and one setting
  // holds a backquote; both must survive the round trip below.
  s.window.settings = {{1, "a`b"}, {2, "c"}};
  s.left = 100;
  s.top = 12.25;
  s.right = 640.1254;  // lengths are kept to 0.001
  s.bottom = 480;
  s.minimised = true;
  s.minimisedX = 1.2345;
  s.alwaysOnTop = true;
  // Piece 0 is the window itself, so the edges start at 1. They carry a closing r, while the
  // minimised position in piece 6 has none and keeps four decimals.
  EXPECT_EQ(s.GetField(1), "100r");
  EXPECT_EQ(s.GetField(2), "12.25r");
  EXPECT_EQ(s.GetField(3), "640.125r");
  // Set to the value its text keeps, so that the state read back below can equal this one.
  s.right = 640.125;
  EXPECT_EQ(s.GetField(6), "1.2345");
  // The pieces run from 0 to 11, so 12 is past the end and gives no value instead of an empty
  // text.
  EXPECT_EQ(s.GetField(12), std::nullopt);
  const std::string text = s.ToText();
  // Cuts off the window piece and compares the eleven that follow it.
  EXPECT_EQ(text.substr(text.find("100r")), "100r_12.25r_640.125r_480r_1_1.2345_0_0_1_1_0");
  EXPECT_EQ(DetachedWindowState::FromText(text), s);
  DetachedWindowState close = s;
  close.left += 0.00001;
  // Equality allows for differences too small for the text to show: 0.00001 is far below the 0.001
  // that is kept.
  EXPECT_EQ(close, s);
  DetachedWindowState other = s;
  other.alwaysOnTop = false;
  EXPECT_FALSE(other == s);
  // Fewer than twelve pieces fill what they have.
  DetachedWindowState partial = DetachedWindowState::FromText("_5r_6r");
  // The text opens with an empty window piece, so 5 is the left edge and 6 the top; the rest keep
  // their defaults, among them a shown caption.
  EXPECT_EQ(partial.left, 5);
  EXPECT_EQ(partial.top, 6);
  EXPECT_FALSE(partial.minimised);
  EXPECT_TRUE(partial.captionShown);

  EXPECT_EQ(WindowIdText(35), "Z");
  // Ids are written in base 36 with capital letters: 35 is the last single digit and 36 is 1 * 36
  // + 0. Reading takes a small letter as well.
  EXPECT_EQ(WindowIdText(36), "10");
  EXPECT_EQ(WindowIdText(0), "0");
  EXPECT_EQ(WindowIdFromText("z"), 35u);
  EXPECT_EQ(WindowIdFromText("10"), 36u);
}

TEST(SettingsText, GroupMaps) {
  using Pairs = MapCodec<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Pairs::Write({3, 12}), "3,12");
  // With one number missing the whole pair falls back to zeros; the 3 is not kept.
  EXPECT_EQ(Pairs::Read("3"), (std::pair<int32_t, int32_t>{0, 0}));
  EXPECT_EQ(Pairs::Read("3,12"), (std::pair<int32_t, int32_t>{3, 12}));
  using Sets = MapCodec<std::set<int32_t>>;
  EXPECT_EQ(Sets::Write({4, 1, 9}), "1/4/9");
  EXPECT_EQ(Sets::Write({}), "");
  EXPECT_TRUE(Sets::Read("--EMPTY").empty());
  using Symbols = ValueText<std::map<int32_t, std::string>>;
  EXPECT_EQ(Symbols::Write({{1, "A"}, {2, "B"}}), "1:A*2:B");
  EXPECT_TRUE(Symbols::Read("EMPTY").empty());
  // Keys order numerically, pairs by first then second.
  using Spots = ValueText<std::map<std::pair<int32_t, int32_t>, std::string>>;
  EXPECT_EQ(Spots::Write({{{10, 1}, "X"}, {{2, 5}, "Y"}, {{2, 1}, "Z"}}), "2,1:Z*2,5:Y*10,1:X");
}

}  // namespace
