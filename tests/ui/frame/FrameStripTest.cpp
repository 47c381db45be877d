// The field strip as tables: the default new strip, malformed entries, the classic strip's
// placements and tooltips, and the edges and visibility of placed field windows.
#include "ui/frame/main/FrameStrip.h"

#include <gtest/gtest.h>

#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "tests/support/FakeConfigHosts.h"

using plat::RECT;

using nbconfig::QVConfig;
namespace cfgtext = nbconfig::cfgtext;

using namespace nbui::frame::FrameStrip;

namespace {

// Unescapes a config list entry by entry and returns as many entries as it got, so names and
// abbreviations stay in step with the types list, which is passed on without unescaping.
std::vector<std::string> Unescaped(const std::vector<std::string>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(cfgtext::ReadEscaped(s));
  return out;
}

}  // namespace

// Runs the default config lists through the builder and compares the whole strip. The three lists
// are read side by side: entry i of names, abbreviations and types together describe field i.
TEST(FrameStripTest, TheDefaultListsGiveTheDefaultFieldsAtTheirPositions) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  auto& s = config.Settings();
  auto fields = BuildIndexFieldSpecs(Unescaped(s.IndexWndFieldNames.Get()), Unescaped(s.IndexWndFieldSymAbbrs.Get()),
                                     s.IndexWndFieldTypes.Get());
  // The 13 default fields; x advances 96.5 after an index, 61.5 after an account.
  const struct {
    // The doubled ampersand belongs to the label text, where Win32-style captions draw "&&" as a
    // single "&". The abbreviation used for lookups is written with one, as in "MP&L".
    const char* label;
    bool index;
    double left;
  } expected[] = {{"MP&&L", false, 5},   {"DJIA", true, 66.5},    {"Exp", false, 163},  {"S&&PF", true, 224.5},
                  {"Cnt", false, 321},   {"NdxF", true, 382.5},   {"M Avg", false, 479}, {"Val", false, 540.5},
                  {"Compx", true, 602},  {"Pos", false, 698.5},   {"Pend", false, 760},  {"PM", false, 821.5},
                  {"HPM", false, 883}};
  // An assert rather than an expect, because the loop below indexes 13 fields and would read past
  // a shorter vector.
  ASSERT_EQ(fields.size(), 13u);
  for (size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(fields[i].label, expected[i].label) << i;
    EXPECT_EQ(fields[i].isIndex, expected[i].index) << i;
    EXPECT_DOUBLE_EQ(fields[i].left, expected[i].left) << i;
    // Widths are 95 for an index and 60 for an account field, which leaves a gap of 1.5 between
    // fields. So the second field starts at 5 + 60 + 1.5 = 66.5 and the third at 66.5 + 95 + 1.5 =
    // 163.
    EXPECT_DOUBLE_EQ(fields[i].right - fields[i].left, expected[i].index ? 95 : 60) << i;
  }
  EXPECT_EQ(fields[0].accountCode, 1);
  EXPECT_EQ(fields[1].abbreviation, ".INDU");
  EXPECT_EQ(fields[7].longName, "Initial Margin (BP in Use, Positions Only)");
}

// Six parallel entries of which two survive. Entries 0 and 1 split into one and three parts, entry
// 4 has an abbreviation without an account code, and entry 5 has a type that is neither "symbol"
// nor "acc_info".
TEST(FrameStripTest, MalformedEntriesAreLeftOutWithoutTakingRoom) {
  // The bytes C3 9B are the UTF-8 form of U+00DB, which parts a name just as "|" does. The next
  // entry holds the lone byte DB, which is not valid UTF-8 but is accepted as a separator as well.
  const std::vector<std::string> names = {"Only one part", "Two|Parts|Three", "Dow\xC3\x9B DJIA", "Bad\xDB" "X",
                                          "Acct | Q", "Odd | O"};
  const std::vector<std::string> abbrs = {"MP&L", "Exp", ".INDU", " Cnt ", "Nope", "Pos"};
  const std::vector<std::string> types = {"acc_info", "acc_info", "symbol", "acc_info", "acc_info", "other"};
  auto fields = BuildIndexFieldSpecs(names, abbrs, types);
  ASSERT_EQ(fields.size(), 2u);
  // The field number is the zero-based position in the config lists, not in the result: the first
  // surviving field came from entry 2 and keeps that number.
  EXPECT_EQ(fields[0].fieldNumber, 2);
  EXPECT_EQ(fields[0].label, "DJIA");
  EXPECT_DOUBLE_EQ(fields[0].left, 5);
  EXPECT_EQ(fields[1].fieldNumber, 3);  // a stray 0xDB byte parts the name too
  // The abbreviation was given as " Cnt " with blanks around it and still finds its code.
  EXPECT_EQ(fields[1].accountCode, 3);
  // Only the surviving index field before it takes room: 5 + 95 + 1.5 = 101.5. The two entries
  // dropped ahead of that one did not move the start away from 5.
  EXPECT_DOUBLE_EQ(fields[1].left, 101.5);
  EXPECT_FALSE(ListsMatch(13, 13, 12));
  EXPECT_TRUE(ListsMatch(13, 13, 13));
}

// The lookup matches the exact text, case included, and answers -1 for a miss or an empty
// abbreviation. Two abbreviations may share a code, as HPM and CPM do with 25, so a code can't be
// mapped back to one abbreviation.
TEST(FrameStripTest, AccountCodesByAbbreviation) {
  const std::pair<const char*, int32_t> table[] = {{"MP&L", 1}, {"F BP", 11}, {"Cntrcts", 21}, {"HPM", 25},
                                                   {"CPM", 25},  {"mp&l", -1}, {"", -1},     {"BP ", -1}};
  for (const auto& [abbr, code] : table) EXPECT_EQ(AccountFigureCode(abbr), code) << abbr;
}

TEST(FrameStripTest, TheDefaultClassicStripAndItsTooltips) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  auto placements = ParseClassicPlacements(config.Settings().IndexBarDefinitionVh.Get());
  ASSERT_EQ(placements.size(), 13u);
  // Turns the placements into rectangles in the same order, so rects[i] belongs to placements[i].
  // Fields in a row are 2 pixels apart (203 to 205), both rows span 12 to 1020, and the second row
  // lies 21 pixels below the first.
  auto rects = ClassicFieldRects(placements, 0, 20);
  const struct {
    int32_t type;
    RECT r;
  } expected[] = {{1, {12, 1, 203, 18}},    {2, {205, 1, 327, 18}},   {3, {329, 1, 445, 18}},
                  {4, {447, 1, 579, 18}},   {5, {581, 1, 786, 18}},   {6, {788, 1, 868, 18}},
                  {7, {870, 1, 1020, 18}},  {16, {12, 22, 203, 39}},  {17, {205, 22, 389, 39}},
                  {18, {391, 22, 579, 39}}, {19, {581, 22, 786, 39}}, {20, {788, 22, 937, 39}},
                  {21, {939, 22, 1020, 39}}};
  for (size_t i = 0; i < 13; ++i) {
    EXPECT_EQ(placements[i].type, expected[i].type) << i;
    EXPECT_EQ(rects[i].left, expected[i].r.left) << i;
    EXPECT_EQ(rects[i].top, expected[i].r.top) << i;
    EXPECT_EQ(rects[i].right, expected[i].r.right) << i;
    EXPECT_EQ(rects[i].bottom, expected[i].r.bottom) << i;
  }
  // Position and type differ: placement 11 is the field of type 20, since types 8 to 15 are not
  // placed by default.
  EXPECT_EQ(placements[11].symbol, ".SPX");
  auto labels = ParseCatalogueLabels(config.Settings().IndexBarFieldsVh.Get());
  // Labels are looked up by type, not by position in the strip. The 22 entries therefore serve
  // types 0 to 21, and the label of type 16 is at index 16 although that field is placed eighth.
  ASSERT_EQ(labels.size(), 22u);
  EXPECT_EQ(labels[1], "MP&&L");
  EXPECT_EQ(labels[16], "DJIA");

  EXPECT_EQ(ClassicTooltip(0), " ");
  EXPECT_EQ(ClassicTooltip(22), "Click to Enter Equity");
  EXPECT_EQ(ClassicTooltip(23), "");  // past the table: empty, never read beyond it
  EXPECT_EQ(ClassicTooltip(-1), "");
  // The kind follows from the type number alone, also for numbers such as 15 and 40 that the
  // default strip doesn't place.
  EXPECT_EQ(ClassicKindOf(15), ClassicKind::Account);
  EXPECT_EQ(ClassicKindOf(19), ClassicKind::Index);
  EXPECT_EQ(ClassicKindOf(21), ClassicKind::Time);
  EXPECT_EQ(ClassicKindOf(40), ClassicKind::UserIndex);
  // Malformed groups are left out; the order is by row, then x.
  auto odd = ParseClassicPlacements("3,1,50,,x,0,10,,2,0,300,,1,0,100,,9");
  // Groups are parted by ",," and read as type, row, x. "x,0,10" has no numeric type and "9" lacks
  // its row and x, so both drop out. Type 1 (row 0, x 100) then comes before type 2 (row 0, x
  // 300), and type 3 (row 1, x 50) is last in spite of its small x.
  ASSERT_EQ(odd.size(), 3u);
  EXPECT_EQ(odd[0].type, 1);
  EXPECT_EQ(odd[1].type, 2);
  EXPECT_EQ(odd[2].type, 3);
}

TEST(FrameStripTest, EdgesOverflowAndVisibility) {
  // The frame starts at x = 100, not 0, so window rectangles and the frame are compared in the
  // same coordinates; a window at x = 40 lies left of it.
  const RECT frame{100, 0, 1100, 80};
  // No windows: no edges (nothing to read past), no overflow, nothing shown.
  FieldEdges none = LayoutIndexFields({}, frame);
  EXPECT_TRUE(none.edges.empty());
  FieldVisibility v = RefreshFields(none.edges, {}, frame, 2, 15);
  EXPECT_FALSE(v.leftOverflow || v.rightOverflow);

  // All inside: both buttons hidden, all shown.
  std::vector<RECT> inside = {{105, 25, 200, 61}, {202, 25, 262, 61}};
  FieldEdges e = LayoutIndexFields(inside, frame);
  // The edges are the left side of each window followed by the right side of the last one, so two
  // windows give three values.
  EXPECT_EQ(e.edges, (std::vector<int32_t>{105, 202, 262}));
  EXPECT_EQ(e.insideLeft, 105);
  EXPECT_EQ(e.insideRight, 262);
  // With no window outside the frame, the outside range keeps its starting value, the lowest int,
  // which marks it as empty.
  EXPECT_EQ(e.outsideRight, INT_MIN);
  v = RefreshFields(e.edges, inside, frame, 2, 15);
  EXPECT_FALSE(v.leftOverflow || v.rightOverflow);
  EXPECT_EQ(v.shown, (std::vector<bool>{true, true}));

  // Past the right edge: the right button shows and the range shrinks by gap + button; a
  // window straddling that edge is hidden, not clipped.
  std::vector<RECT> wide = {{105, 25, 200, 61}, {1000, 25, 1090, 61}, {1092, 25, 1187, 61}};
  e = LayoutIndexFields(wide, frame);
  EXPECT_EQ(e.edges.back(), 1187);
  // The third window starts at 1092, within the frame, but ends at 1187, past 1100. Ending beyond
  // the edge is enough to count as outside.
  EXPECT_EQ(e.outsideLeft, 1092);
  v = RefreshFields(e.edges, wide, frame, 2, 15);
  EXPECT_TRUE(v.rightOverflow);
  EXPECT_FALSE(v.leftOverflow);
  // The usable right limit is 1100 - (2 + 15) = 1083. The middle window ends at 1090, so it is
  // hidden although it would fit in the bare frame.
  EXPECT_EQ(v.shown, (std::vector<bool>{true, false, false}));

  // Shifted left past the frame: the left button shows.
  std::vector<RECT> shifted = {{40, 25, 135, 61}, {137, 25, 197, 61}};
  v = RefreshFields(LayoutIndexFields(shifted, frame).edges, shifted, frame, 2, 15);
  EXPECT_TRUE(v.leftOverflow);
  // The first window runs from 40 to 135 across the frame's left edge at 100 and is hidden whole.
  // The second starts at 137, clear of that edge even with 17 pixels taken off for gap and button.
  EXPECT_EQ(v.shown, (std::vector<bool>{false, true}));
}
