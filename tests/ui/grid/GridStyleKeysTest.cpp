// The grid window's look as style keys: the derived named look, reading and writing a named
// look with and without the optional keys, the layout task armed once, and the settings pages.
#include <gtest/gtest.h>

#include "config/QVConfig.h"
#include "config/QVConfigStyle.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::MakeWindowSettingsPages;
using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageList;

using nbui::grid::GridSettingsPageMakers;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::ValueTp;
namespace fontstylecode = nbui::grid::fontstylecode;
using nbconfig::ColumnedStyle;
using nbconfig::QVConfig;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using nbconfig::Value;
using nbconfig::ValueAtomic;
using nbconfig::ValueDouble;
using nbconfig::ValueLong;
using nbconfig::ValueRgb;
using nbconfig::ValueString;
using nbconfig::rgb_color;
using plat::CWnd;
using nbrt::order_color;

namespace gridtest {
namespace {

using GridStyleKeysTest = GridFixture;

// Adds a count of change notices to any value type. T is taken from the base's own value member so
// that OnChanged matches the signature of whichever base is used; override makes a mismatch fail
// to compile.
template <class Base>
struct CountingValue : Base {
  using Base::Base;
  using T = decltype(Base::value);
  // The notice is counted and not passed on to Base.
  void OnChanged(const T&, bool) override { ++changes; }
  int changes = 0;
};

// Keeps the order of the list, since the tests compare order as well as names. The page pointers
// are not touched, so null pages are fine.
std::vector<std::string> SettingsPageNames(const SettingsPageList& pages) {
  std::vector<std::string> names;
  for (const auto& [name, page] : pages) names.push_back(name);
  return names;
}

}  // namespace

TEST(ColumnedStyleTest, DerivedLookFromThemeColours) {
  const ColumnedStyle s(0x000000, 0xC8FFC8, 0xFFFFFF, "Arial", 10.0);
  // Each channel is 35 percent of the second colour's: 200 gives 70 (0x46) and 255 gives 89
  // (0x59). The header text below lies halfway between the second and third colours, where 200 and
  // 255 give 228 (0xE4).
  EXPECT_EQ(s.headerBackground, 0x465946u);
  EXPECT_EQ(s.headerText, 0xE4FFE4u);
  EXPECT_EQ(s.important, 0x00FFFFu);
  EXPECT_EQ(s.special, 0xFFFF00u);
  EXPECT_EQ(s.rowLabel, 0xB4B4B4u);
  EXPECT_EQ(s.headerFace, "Arial");
  EXPECT_DOUBLE_EQ(s.headerSize, 9.0);
  EXPECT_FALSE(s.headerBold || s.headerItalic);
  EXPECT_DOUBLE_EQ(s.bodySize, 10.0);
  EXPECT_TRUE(s.bodyBold);
  EXPECT_FALSE(s.bodyItalic || s.labelAlignment);

  // Codes 1 to 4 survive reading and writing unchanged. 0 and 5 lie outside that range, read as
  // neither bold nor italic and are therefore written back as 1.
  const struct {
    int32_t code;
    bool bold, italic;
    int32_t written;
  } codes[] = {{0, false, false, 1}, {1, false, false, 1}, {2, true, false, 2},
               {3, false, true, 3},  {4, true, true, 4},   {5, false, false, 1}};
  for (const auto& c : codes) {
    EXPECT_EQ(fontstylecode::Bold(c.code), c.bold) << c.code;
    EXPECT_EQ(fontstylecode::Italic(c.code), c.italic) << c.code;
    EXPECT_EQ(fontstylecode::Code(c.bold, c.italic), c.written) << c.code;
  }
}

TEST_F(GridStyleKeysTest, RequiredKeysOnlyLeaveTheOtherPartsAlone) {
  auto& w = Open();
  auto& s = G().style;
  // 0 and 5 are values that Code never writes, one on each side of the range. They must read as
  // plain for both the body and the header.
  s.FNL.Set(0);
  s.HFNL.Set(5);
  s.BC.Set(rgb_color(0x112233));
  s.LA.Set(true);

  StyleSpec spec;
  // These three marks sit in parts fed by optional keys that this window does not have. Reading
  // must leave them as they are and not reset them to defaults.
  spec.orderEntry.labelFace = "Label";
  spec.chart.textFace = "Second";
  spec.account.orderColors.colors[0][0] = 7;
  const StyleSpec before = spec;
  // ReadStyleKeys goes from the window's keys into the spec and WriteStyleKeys goes from the spec
  // into the keys. The values expected below that were not set above are the grid's own defaults.
  QVColumnedWnd2::ReadStyleKeys(w, spec);
  EXPECT_EQ(spec.chart.background, 0x112233u);
  EXPECT_EQ(spec.chart.good, 0x64FF64u);
  EXPECT_EQ(spec.columned.headerBackground, 0x4B5846u);
  EXPECT_EQ(spec.columned.headerText, 0xCEFFFFu);
  EXPECT_TRUE(spec.columned.labelAlignment);
  EXPECT_FALSE(spec.columned.bodyBold || spec.columned.bodyItalic || spec.columned.headerBold ||
               spec.columned.headerItalic);
  EXPECT_EQ(spec.orderEntry.labelFace, "Label");
  EXPECT_EQ(spec.chart.textFace, "Second");
  EXPECT_TRUE(spec.account.orderColors == before.account.orderColors);  // no "OC" here

  // Codes 0 and 5 go back as 1; the optional parts are not written anywhere.
  spec.columned.bodySize = 11.5;
  QVColumnedWnd2::WriteStyleKeys(w, spec);
  EXPECT_EQ(s.FNL.value, 1);
  EXPECT_EQ(s.HFNL.value, 1);
  EXPECT_DOUBLE_EQ(s.FNS.Points(), 11.5);
  // Writing fills in keys that exist and does not add missing ones.
  EXPECT_EQ(w.FindValue("LFN"), nullptr);
  EXPECT_EQ(w.FindValue("OC"), nullptr);
}

TEST_F(GridStyleKeysTest, OptionalKeysTravelAndOnlyChangesNotify) {
  auto& w = Open();
  CountingValue<ValueString> lfn{"Tahoma"};
  CountingValue<ValueDouble> lfs{8.0};
  // Code 4 reads as bold and italic together, while TFL's 3 further down reads as italic alone, so
  // the two label styles cannot be mixed up unnoticed.
  CountingValue<ValueLong> lfl{4};
  CountingValue<ValueString> tfn{"Verdana"};
  ValueTp tfs{12.0};
  ValueLong tfl{3};
  CountingValue<ValueAtomic<order_color>> oc{order_color{}};
  // Starts at the grid's own default colour, so that writing back an unchanged look is no change
  // for this key either.
  CountingValue<ValueRgb> hbc{rgb_color(0x4B5846)};
  const std::pair<const char*, Value*> extra[] = {{"LFN", &lfn}, {"LFS", &lfs}, {"LFL", &lfl}, {"TFN", &tfn},
                                                  {"TFS", &tfs}, {"TFL", &tfl}, {"OC", &oc}};
  for (const auto& [key, v] : extra) w.AddEntry(key, v, 1);
  w.AddEntry("HBC", &hbc, 0);  // replaces the grid's own, to count its notices

  StyleSpec spec;
  QVColumnedWnd2::ReadStyleKeys(w, spec);
  EXPECT_EQ(spec.orderEntry.labelFace, "Tahoma");
  EXPECT_DOUBLE_EQ(spec.orderEntry.labelSize, 8.0);
  EXPECT_TRUE(spec.orderEntry.labelBold && spec.orderEntry.labelItalic);
  EXPECT_EQ(spec.chart.textFace, "Verdana");
  EXPECT_DOUBLE_EQ(spec.chart.textSize, 12.0);
  EXPECT_TRUE(spec.chart.textItalic && !spec.chart.textBold);
  EXPECT_EQ(spec.account.color1, 0x00FF00u);  // CRLONG
  EXPECT_EQ(spec.account.color2, 0x0000FFu);

  // Writing back what was read changes nothing and notifies nobody.
  QVColumnedWnd2::WriteStyleKeys(w, spec);
  // Counts never go down, so a sum of 0 means that each of them is 0.
  EXPECT_EQ(lfn.changes + lfs.changes + lfl.changes + tfn.changes + oc.changes + hbc.changes, 0);

  // Two flags change but they share one key: the code goes from 4 to 1 in a single write, hence
  // one notice.
  spec.orderEntry.labelBold = false;
  spec.orderEntry.labelItalic = false;
  spec.columned.headerBackground = 0x010101;
  // The order colours are one value under one key, so changing a single cell counts as one change
  // of the whole table.
  spec.account.orderColors.colors[3][2] = 0xABCDEF;
  spec.chart.textSize = 7.0;
  QVColumnedWnd2::WriteStyleKeys(w, spec);
  EXPECT_EQ(lfl.value, 1);
  EXPECT_EQ(lfl.changes, 1);
  EXPECT_EQ(hbc.changes, 1);
  EXPECT_EQ(oc.changes, 1);
  EXPECT_EQ(oc.value.colors[3][2], 0xABCDEFu);
  EXPECT_DOUBLE_EQ(tfs.Points(), 7.0);
  // The keys whose parts of the spec were left alone stay silent even though the same call wrote
  // others.
  EXPECT_EQ(lfn.changes + lfs.changes + tfn.changes, 0);

  // A NaN size always counts as a change.
  spec.orderEntry.labelSize = std::nan("");
  // NaN compares unequal to everything, itself included, so the second write still differs from
  // the NaN stored by the first, and both give a notice.
  QVColumnedWnd2::WriteStyleKeys(w, spec);
  QVColumnedWnd2::WriteStyleKeys(w, spec);
  EXPECT_EQ(lfs.changes, 2);
  // hbc is a local variable while the window belongs to the fixture, so the grid's own value goes
  // back under the key before hbc is destroyed.
  w.AddEntry("HBC", &G().style.HBC, 0);
}

TEST_F(GridStyleKeysTest, WritingALookArmsTheLayoutTaskOnce) {
  auto& w = Open();
  StyleSpec spec;
  QVColumnedWnd2::ReadStyleKeys(w, spec);
  // The result tells whether this call armed the task: true the first time, false while one is
  // still waiting.
  EXPECT_TRUE(w.WriteGridStyle(spec));   // equal keys: still armed
  EXPECT_FALSE(w.WriteGridStyle(spec));  // already armed
  // Waiting out the delay lets the armed task run, after which a later write can arm it again.
  Advance(QVColumnedWnd2::kRelayoutDelay);
  spec.columned.rowLabel = 0x123456;
  w.WriteStyle(&spec);
  EXPECT_EQ(COLORREF(G().style.RC.value.value), 0x123456u);
  // Without this wait a task armed by WriteStyle could still be pending, and the next call would
  // return false.
  Advance(QVColumnedWnd2::kRelayoutDelay);
  EXPECT_TRUE(w.WriteGridStyle(spec));

  // An empty spec is filled from the window, so the colour found in it must have come from the
  // keys and not from the spec that was written.
  StyleSpec back;
  w.ReadStyle(&back);
  EXPECT_EQ(back.columned.rowLabel, 0x123456u);
}

TEST_F(GridStyleKeysTest, StyleAndColumnsPagesOnlyWhenTheKindAllows) {
  // The makers are shared by the whole process, so what is set here stays in force until the test
  // clears it at its end.
  auto& makers = GridSettingsPageMakers::Instance();
  std::vector<CWnd*> parents;
  // Notes the parent and returns a null page; the page's name is still listed, which is all this
  // test looks at.
  makers.style = [&](QVColumnedWnd2&, CWnd* parent) {
    parents.push_back(parent);
    return std::shared_ptr<SettingsPage>();
  };
  makers.columns = makers.style;
  auto& w = Open();
  const auto base = SettingsPageNames(MakeWindowSettingsPages(w));
  SettingsPageList pages;
  w.AddSettingsPages(pages, &host);
  // The grid's own pages first, then the base pages.
  std::vector<std::string> want{"Columns", "Style"};
  want.insert(want.end(), base.begin(), base.end());
  EXPECT_EQ(SettingsPageNames(pages), want);
  // Each maker ran once and was given the window passed to AddSettingsPages as its parent.
  EXPECT_EQ(parents, (std::vector<CWnd*>{&host, &host}));

  auto kind = MakeKind(400, 200);
  // This one flag takes away both grid pages, Style as well as Columns, leaving just the base
  // pages.
  kind->columnsChangeable = false;
  auto& fixed = Open(std::make_unique<TestGridWnd>(nbtest::TestContext()), kind);
  EXPECT_EQ(SettingsPageNames(fixed.CreateSettingsForm()), SettingsPageNames(MakeWindowSettingsPages(fixed)));
  // Drops both functions, which hold a reference to the local parents and would outlive it in the
  // shared object.
  makers = {};
}

TEST_F(GridStyleKeysTest, ANewGridTakesTheDefaultNamedLook) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  config.Style()->AddBuiltInStyles();
  // A copy of a built-in look with two fields changed. The row label colour and the face then tell
  // "Mine" apart from the built-in look it came from, while the background checks that the
  // unchanged fields travel too.
  StyleSpec named = QVConfigStyle::BuiltInStyle("White");
  named.columned.rowLabel = 0x0A0B0C;
  named.columned.bodyFace = "Tahoma";
  config.Style()->StoreStyle("Mine", named);
  config.Style()->WindowDefaultStyleName.value = "Mine";
  auto& w = Open();
  // The look must be stored and named as the default before this call, which starts the grid
  // without any saved state of its own.
  w.InitWithoutState();
  EXPECT_EQ(COLORREF(G().style.RC.value.value), 0x0A0B0Cu);
  EXPECT_EQ(COLORREF(G().style.BC.value.value), COLORREF(named.chart.background));
  EXPECT_EQ(w.GetFontName(), "Tahoma");
}

}  // namespace gridtest
