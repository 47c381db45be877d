#include "ui/grid/ColumnSpec.h"

#include <gtest/gtest.h>

#include <cmath>

using nbui::grid::ColumnArgsDef;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::ColumnSpecListEquals;
using nbui::grid::ColumnSpecListToText;
using nbui::grid::LayoutColumnWidth;
using nbui::grid::ParseColumnSpecList;
using nbui::grid::RpRect;
using nbui::grid::Tp;
using nbui::grid::ValueColumnSpecList;
using nbui::grid::ValueTp;
using nbui::grid::kDefaultColumnWidth;

namespace {

ColumnSpec Spec(const char* id, const char* caption, double width, int sort = 1, bool flag = false) {
  return ColumnSpec(id ? ColumnID::Get(id) : nullptr, caption, width, sort, flag);
}

class CountingList : public ValueColumnSpecList {
 public:
  void OnChanged(const ColumnSpecList& old, bool notify) override {
    ++changes;
    lastNotify = notify;
  }
  int changes = 0;
  bool lastNotify = false;
};

}  // namespace

TEST(ColumnSpecTest, WritesTheListText) {
  EXPECT_EQ(ColumnSpecListToText({}), "");
  EXPECT_EQ(ColumnSpecListToText({Spec("SYMBOL", "Symbol", 60)}), "SYMBOL'Symbol'60r'1'0");
  EXPECT_EQ(ColumnSpecListToText({Spec("A", "x", 12.3456, 2, true), Spec("B", "y", 2.0), Spec("C", "z", 0.0004)}),
            "A'x'12.346r'2'1/B'y'2r'1'0/C'z'0r'1'0");
  // Field escapes, then the list's own escapes of the backslash and the slash.
  EXPECT_EQ(ColumnSpecListToText({Spec("A", "a/b'c\\d|e", 1)}), "A'a\\2Fb\\5C27c\\5C5Cd\\5C7Ce'1r'1'0");
  // Bytes that are not UTF-8 are dropped.
  EXPECT_EQ(ColumnSpecListToText({Spec("A", "a\xff" "b", 1)}), "A'ab'1r'1'0");
}

TEST(ColumnSpecTest, ReadsTheListText) {
  const double nan = std::nan("");
  struct Case {
    const char* text;
    std::vector<ColumnSpec> want;  // width compared separately: NaN equals nothing
    std::vector<double> widths;
  } cases[] = {
      {"--EMPTY", {}, {}},
      {"", {}, {}},
      {"/", {Spec(nullptr, "", nan)}, {nan}},
      {"SpecA/", {Spec("SpecA", "", nan)}, {nan}},
      {"SpecA//SpecB", {Spec("SpecA", "", nan), Spec(nullptr, "", nan), Spec("SpecB", "", nan)}, {nan, nan, nan}},
      {"SpecA'Cap", {Spec("SpecA", "Cap", nan)}, {nan}},
      {"SpecA'Cap'", {Spec("SpecA", "Cap", nan)}, {nan}},
      {"SpecA'Cap''", {Spec("SpecA", "Cap", 0)}, {0}},
      {"SpecA'Cap'75.12345r'2'1", {Spec("SpecA", "Cap", 0, 2, true)}, {75.123}},
      {"COL_SpecA' x'-3r'-1'0", {Spec("SpecA", " x", 0, -1)}, {-3}},
      {"SpecA'\\u00e9\\U0001F600\\41", {Spec("SpecA", "\xc3\xa9\xf0\x9f\x98\x80" "A", nan)}, {nan}},
      // Widths with no meaningful value read as unset.
      {"SpecA'c'nanr/SpecB'c'infr/SpecC'c'-inf/SpecD'c'1e300r",
       {Spec("SpecA", "c", 0), Spec("SpecB", "c", 0), Spec("SpecC", "c", 0), Spec("SpecD", "c", 0)},
       {nan, nan, nan, nan}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ColumnSpecList got = ParseColumnSpecList(c.text);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].GetIdName(), c.want[i].GetIdName());
      EXPECT_EQ(static_cast<bool>(got[i].id), static_cast<bool>(c.want[i].id));
      EXPECT_EQ(got[i].caption, c.want[i].caption);
      EXPECT_EQ(got[i].sort, c.want[i].sort);
      EXPECT_EQ(got[i].sideColors, c.want[i].sideColors);
      if (std::isnan(c.widths[i]))
        EXPECT_TRUE(std::isnan(got[i].width)) << got[i].width;
      else
        EXPECT_DOUBLE_EQ(got[i].width, c.widths[i]);
    }
  }
}

TEST(ColumnSpecTest, CaptionsSurviveARoundTrip) {
  for (const char* caption : {"a/b", "it's", "back\\slash", "\\2F", "a|b@c\r\nd", "--EMPTY", "\xc3\xa9t\xc3\xa9"}) {
    ColumnSpecList list{Spec("Round", caption, 50), Spec("Trip", caption, 7.5, 0)};
    ColumnSpecList back = ParseColumnSpecList(ColumnSpecListToText(list));
    EXPECT_TRUE(ColumnSpecListEquals(back, list)) << caption << " -> " << ColumnSpecListToText(list);
  }
}

TEST(ColumnSpecTest, ListValueNotifiesRealChangesAndAlwaysForUnsetWidths) {
  CountingList v;
  v.SetText("A'a'10r'1'0");
  EXPECT_EQ(v.changes, 1);
  v.SetText("A'a'10r'1'0");
  EXPECT_EQ(v.changes, 1);
  EXPECT_FALSE(v.Set(ParseColumnSpecList("A'a'10r'1'0")));
  EXPECT_TRUE(v.IsNonDefault());
  v.LoadText("A'a'10r'1'0");  // a reset always reports
  EXPECT_EQ(v.changes, 2);
  // A NaN width equals nothing, so the same text counts as a change every time.
  v.SetText("A'a");
  v.SetText("A'a");
  EXPECT_EQ(v.changes, 4);
  EXPECT_EQ(v.ToText(), "A'a'nanr'1'0");

  CountingList other;
  other.AssignFrom(v);
  EXPECT_EQ(other.changes, 1);
  EXPECT_TRUE(other.lastNotify);

  CountingList p;
  p.SetPending(ParseColumnSpecList("B'b'1r"));
  p.SetPending(ParseColumnSpecList("B'b'1r"));
  EXPECT_EQ(p.changes, 1);
  EXPECT_FALSE(p.lastNotify);
  EXPECT_EQ(p.Get().size(), 1u);
}

TEST(ColumnSpecTest, DefinitionsAndLayoutWidths) {
  ColumnDef trade(ColumnID::Get("TradeTickDef"), "^", "TradeTick", 20, "Quote");
  EXPECT_EQ(trade.defaultSpec.sort, 1);
  EXPECT_EQ(trade.CaptionFor(*ColumnID::Get("TradeTickDef")), "^");
  EXPECT_EQ(trade.NameFor(*ColumnID::Get("TradeTickDef:5")), "TradeTick:5");
  EXPECT_EQ(trade.CaptionFor(*ColumnID::Get("TradeTickDef:5")), "^:5");
  ColumnDef vol(ColumnID::Get("VolDef"), "Volume", 55, "Quote");
  EXPECT_EQ(vol.catalogueName, "Volume");
  EXPECT_EQ(vol.args, ColumnArgsDef::Default());

  const ColumnSpec unset = ParseColumnSpecList("VolDef'V'infr")[0];
  EXPECT_EQ(LayoutColumnWidth(unset, &vol), 55);
  EXPECT_EQ(LayoutColumnWidth(unset, nullptr), kDefaultColumnWidth);
  EXPECT_EQ(LayoutColumnWidth(Spec("VolDef", "V", 80), &vol), 80);
}

TEST(ColumnSpecTest, PointSizesAndRectangles) {
  EXPECT_EQ(nbui::grid::WriteTp(Tp(9)), "9p");
  EXPECT_EQ(nbui::grid::WriteTp(Tp(14.25)), "14.25p");
  EXPECT_DOUBLE_EQ(nbui::grid::ReadTp("14.2567p").value, 14.257);
  EXPECT_EQ(nbui::grid::WriteRpRect({1, 2.5, -3, 0}), "1,2.5,-3,0");
  EXPECT_EQ(nbui::grid::ReadRpRect("1,2.5,-3,0.0004"), (RpRect{1, 2.5, -3, 0}));
  EXPECT_EQ(nbui::grid::ReadRpRect("1,2,3"), RpRect{});

  ValueTp a(9), b(12);
  b.Set(Tp(14));
  a = b;
  EXPECT_EQ(a.Points(), 14);
  EXPECT_EQ(a.defaultValue.value, 12);
  EXPECT_TRUE(a.Set(Tp(std::nan(""))));
  EXPECT_TRUE(a.Set(Tp(std::nan(""))));
}
