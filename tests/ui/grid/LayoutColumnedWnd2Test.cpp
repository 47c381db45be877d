/*
 * Checks a new layout's defaults and column lookups, the rewriting of old font settings, and the
 * tally that turns filter votes into a yes or no. The font and vote tests walk tables of cases and
 * build new objects for each, so no case depends on the one before. Counting subclasses of the
 * config values let the font test check change notifications as well as final values.
 */
#include "ui/grid/LayoutColumnedWnd2.h"

#include <gtest/gtest.h>

#include <climits>

using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::FilterVoteTally;
using nbui::grid::LayoutColumnedWnd2;
using nbui::grid::SubstituteLegacyFonts;
using nbui::grid::Tp;
using nbui::grid::ValueTp;

using nbconfig::ValueAtomic;
namespace {
// Counts OnChanged calls, so a test can check that a value already right was not announced as
// changed.
template <class T>
class Counted : public ValueAtomic<T> {
 public:
  explicit Counted(T v) : ValueAtomic<T>(v) {}
  void OnChanged(const T&, bool) override { ++changes; }
  int changes = 0;
};
class CountedTp : public ValueTp {
 public:
  explicit CountedTp(double v) : ValueTp(v) {}
  void OnChanged(const Tp&, bool) override { ++changes; }
  int changes = 0;
};
}  // namespace

TEST(LayoutColumnedWnd2Test, DefaultsAndLookups) {
  LayoutColumnedWnd2 layout;
  EXPECT_EQ(layout.listFontName, "Arial");
  EXPECT_EQ(layout.listFontSize, 9.0);
  EXPECT_EQ(layout.listFontStyle, 2);
  EXPECT_EQ(layout.headerFontStyle, 1);
  EXPECT_TRUE(layout.headerShown && layout.headerAllowed && layout.sortByHeader && layout.wheelScrolling);
  EXPECT_FALSE(layout.cascadeAllowed || layout.multipleSelection || layout.variableLineHeights);
  EXPECT_EQ(layout.verticalScroll, LayoutColumnedWnd2::kScrollAsNeeded);
  EXPECT_NE(layout.AsLayout2(), nullptr);

  auto vol = ColumnID::Get("LayoutVol");
  layout.catalogue[vol] = ColumnDef(vol, "Volume", 55, "Quote");
  layout.catalogue[ColumnID::Get("LayoutAsk")] = ColumnDef(ColumnID::Get("LayoutAsk"), "Ask", 40, "Quote");
  layout.columnSets["Default"] = {layout.catalogue[vol].defaultSpec};
  // The id with the suffix :10 has no entry of its own and resolves to the one for LayoutVol.
  EXPECT_EQ(layout.FindColumn(ColumnID::Get("LayoutVol:10"))->catalogueName, "Volume");
  EXPECT_EQ(layout.FindColumn(ColumnID::Get("LayoutNone")), nullptr);
  EXPECT_EQ(layout.FindColumnSet("Default")->size(), 1u);
  EXPECT_EQ(layout.catalogue.begin()->first->GetName(), "LayoutAsk");  // ordered by name
}

TEST(LayoutColumnedWnd2Test, LegacyFontsAreReplacedAndTheHeaderFollows) {
  struct Case {
    const char* name;
    int32_t style;
    double points;
    int32_t px;
    const char* wantName;
    int32_t wantStyle;
  } cases[] = {
      {"TS 09", 2, 9, 12, "Arial Narrow", 2},
      {"MS Sans Serif", 3, 9, 12, "Microsoft Sans Serif", 3},
      {"TS 15 Bold", 1, 9, 12, "Arial", 1},
      {"TS 15 Retro", 1, 9, 12, "Courier New", 1},
      {"Verdana", 5, 9, 12, "Arial", 1},
      {"Verdana", 5, 12, 16, "Arial", 2},
      {"NBSmallFont", 2, 12, 16, "Arial", 1},
      {"NBFont", 1, 7, 9, "Arial", 2},
      {"Tahoma", 4, 10, 13, "Tahoma", 4},
  };
  // Size matters as well as name: Verdana with style 5 ends as Arial style 1 at 9 points and 12
  // px, but style 2 at 12 points and 16 px.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counted<std::string> name(c.name), headerName("");
    Counted<int32_t> style(c.style), headerStyle(3);
    CountedTp size(c.points), headerSize(0);
    SubstituteLegacyFonts(name, size, style, headerName, headerSize, headerStyle, c.px);
    EXPECT_EQ(name.value, c.wantName);
    EXPECT_EQ(style.value, c.wantStyle);
    EXPECT_EQ(name.changes, std::string(c.name) != c.wantName ? 1 : 0);
    EXPECT_EQ(style.changes, c.style != c.wantStyle ? 1 : 0);
    EXPECT_EQ(headerName.value, c.wantName);
    // The header takes the list size less 1.5 points, so 9 gives 7.5.
    EXPECT_DOUBLE_EQ(headerSize.Points(), c.points - 1.5);
    EXPECT_EQ(headerStyle.value, 1);
    // A second pass changes nothing.
    SubstituteLegacyFonts(name, size, style, headerName, headerSize, headerStyle, c.px);
    // The counts span both passes: one notification for each header value in the first, none in
    // the second.
    EXPECT_EQ(headerName.changes + headerSize.changes + headerStyle.changes, 3);
  }
}

TEST(LayoutColumnedWnd2Test, StrongestFilterVoteDecides) {
  struct Case {
    std::vector<int32_t> votes;
    bool defaultAdmission;
    bool want;
  } cases[] = {
      {{5, -3}, false, true},  {{3, -5}, true, false},        {{4, -4}, true, true},   {{4, -4}, false, false},
      {{}, true, true},        {{0, 0}, false, false},         {{-1}, true, false},     {{1, 0, -1, 2}, false, true},
      {{INT_MAX, INT_MIN}, true, false},
  };
  // Equal strengths, no votes or only zeros leave the default in force. INT_MIN is stronger than
  // INT_MAX by one, so that pair rejects; its magnitude does not fit in an int32_t, so plain
  // negation would overflow.
  for (const Case& c : cases) {
    FilterVoteTally tally;
    for (int32_t v : c.votes) tally.Add(v);
    EXPECT_EQ(tally.Admits(c.defaultAdmission), c.want) << ::testing::PrintToString(c.votes);
  }
}
