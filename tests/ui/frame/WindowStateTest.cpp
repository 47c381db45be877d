/*
 * Checks how window states and detached frames are written to text and read back, and how the
 * window ids inside those texts are kept from being handed out twice. A window state is an
 * identity followed by settings keyed by version, and a detached frame record wraps one together
 * with its edges and flags. Ids found in stored states are marked as used in `ConfigEmbed`, whose
 * allocation and copy handlers are shared by the whole process. Tests that use them therefore
 * clear them before they start and again when they end.
 */
#include "ui/frame/base/WindowState.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/frame/base/ConfigEmbed.h"
#include "ui/frame/base/StringUtil.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::InstallWindowIdHooks;
using nbui::frame::ReferencedWindowIds;
using nbui::frame::UnwrapIfOffScreen;
using nbui::frame::UnwrapLegacyCoordinate;
using nbui::frame::UnwrapLegacyRect;

using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::WindowState;
using plat::RECT;
TEST(WindowState, TextForms) {
  WindowState s;
  s.identity = "Quotes";
  s.settings = {{10, "A"}, {20, "V1:Name:x"}};
  EXPECT_EQ(s.ToString(), "Quotes`10:A`20:V1:Name:x");
  // Field 0 is the identity and the two settings are fields 1 and 2, so 3 is past the end.
  EXPECT_EQ(s.GetField(3), std::nullopt);

  WindowState odd;
  odd.identity = "a`b\\c";
  odd.settings = {{20, "V1:T:x\\2Cy`z"}};
  // Separators are escaped by their hex code: a backtick becomes \60 and a backslash \5C. Escaping
  // the backslash too keeps an escape already in the settings intact, so \2C is written as \5C2C
  // and reads back as \2C.
  EXPECT_EQ(odd.ToString(), "a\\60b\\5Cc`20:V1:T:x\\5C2Cy\\60z");
  EXPECT_EQ(WindowState::FromString(odd.ToString()), odd);

  struct Case {
    const char* text;
    const char* identity;
    std::map<int32_t, std::string> settings;
  };
  // Reading is lenient: " 7x" counts as version 7, only the first colon splits, a missing colon
  // means empty text, and a piece without a number goes to version 0.
  const Case cases[] = {
      {"", "", {}},
      {"Plain", "Plain", {}},
      {"W`20:a`20:b", "W", {{20, "b"}}},  // a later piece of the same version replaces
      {"W` 7x:t:u`-3", "W", {{7, "t:u"}, {-3, ""}}},
      {"W`nocolon`", "W", {{0, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WindowState r = WindowState::FromString(c.text);
    EXPECT_EQ(r.identity, c.identity);
    EXPECT_EQ(r.settings, c.settings);
  }
  EXPECT_EQ(WindowState::FromSettings("Q", "V1:").settings, (std::map<int32_t, std::string>{{20, "V1:"}}));
}

TEST(WindowState, CollectDollarIds) {
  WindowState s = WindowState::FromSettings("Chain", "V1:$K:1Z#,$E:,$N:12,Name:$x#,$L:a#");
  // Only keys starting with "$" whose value ends in "#" count, read in base 36 in either case: 1Z
  // is 71 and a is 10. The empty $E, the plain 12 and the Name entry are passed over.
  EXPECT_EQ(s.CollectDollarIds(), (std::vector<int32_t>{71, 10}));
  s.settings[10] = "V1:$K:1Z#";
  EXPECT_EQ(s.CollectDollarIds().size(), 2u);
  WindowState older;
  older.settings = {{20, "V1:$K:1Z#"}, {10, "x"}};
  older.settings.erase(20);
  older.settings[5] = "V1:$K:1Z#";
  older.settings[10] = "V1:$K:2#";
  EXPECT_TRUE(older.CollectDollarIds().empty());  // the newest entry is not version 20
  WindowState lower;
  // Version 25 is now the newest, so not even the ids of the version 20 entry are collected.
  lower.settings = {{20, "V1:$K:1Z#"}, {25, "V1:$K:3#"}};
  EXPECT_TRUE(lower.CollectDollarIds().empty());
  EXPECT_TRUE(WindowState::FromSettings("x", "V2:$K:1Z#").CollectDollarIds().empty());
  // What the configuration does with them: stored identities are not handed out again.
  ConfigEmbed::ClearIds();
  for (int32_t id : WindowState::FromSettings("c", "V1:$A:0#,$B:1#").CollectDollarIds()) ConfigEmbed::MarkIdUsed(id);
  EXPECT_EQ(ConfigEmbed::AllocateId(), 2);
  ConfigEmbed::ClearIds();
}

TEST(DetachedWindowState, DefaultTextAndFields) {
  DetachedWindowState d;
  EXPECT_EQ(d.ToText(), "_0r_0r_0r_0r_0_0_0_0_0_1_0");
  EXPECT_EQ(DetachedWindowState::FromText(d.ToText()), d);

  d.window = WindowState::FromSettings("Order_Entry", "V1:Name:a_b");
  d.left = 120.5;
  d.top = -8;
  d.minimisedX = 12.34567;
  d.allPages = true;
  d.maximised = true;
  const std::string text = d.ToText();
  // The underscore separates fields, so those inside the window's text become \5F, while its
  // backticks stay. Edges end in "r"; `minimisedX` doesn't and is shortened to 12.3457, which is
  // why the second write gives the same text.
  EXPECT_EQ(text, "Order\\5FEntry`20:V1:Name:a\\5Fb_120.5r_-8r_0r_0r_0_12.3457_0_1_0_1_1");
  DetachedWindowState back = DetachedWindowState::FromText(text);
  EXPECT_EQ(back.window.identity, "Order_Entry");
  EXPECT_EQ(back.minimisedX, 12.3457);
  EXPECT_EQ(back.ToText(), text);

  // Five fields: the rest keep their defaults.
  DetachedWindowState five = DetachedWindowState::FromText("W_1r_2r_3r_4r");
  EXPECT_EQ(five.bottom, 4);
  EXPECT_FALSE(five.minimised);
  EXPECT_TRUE(five.captionShown);
  // The record has twelve fields, numbered 0 to 11.
  EXPECT_EQ(d.GetField(12), std::nullopt);
}

// Coordinates are kept as written; the legacy wrap is a separate step of the frame restore.
TEST(DetachedWindowState, CoordinatesKeptAsWrittenAndLegacyUnwrap) {
  struct Case {
    const char* field;
    double stored;
    double unwrapped;
  };
  // Unwrapping brings a value into the range from -8000 up to but not including 8000 by moving it
  // 16000: -8500 + 16000 = 7500. Rounding to three decimals comes first, so 7999.9996 is already
  // 8000 and wraps to -8000.
  const Case cases[] = {
      {"-8500r", -8500, 7500}, {"8000r", 8000, -8000}, {"7999.9996r", 8000, -8000},
      {"-8000r", -8000, -8000}, {"9100.25r", 9100.25, -6899.75}, {"120.0004", 120, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    DetachedWindowState d;
    d.SetField(1, c.field);
    EXPECT_EQ(d.left, c.stored);
    EXPECT_EQ(UnwrapLegacyRect(d).left, c.unwrapped);
    EXPECT_EQ(UnwrapLegacyCoordinate(c.stored), c.unwrapped);
  }
}

TEST(StringUtil, NumbersAndWideText) {
  // A detached frame's stored edge: at most three decimals, then "r"; no sign on a zero.
  for (const auto& [edge, text] : {std::pair{0.0004, "0r"}, {-0.0004, "0r"}, {2.5, "2.5r"}, {-0.0625, "-0.063r"}}) {
    DetachedWindowState d;
    d.left = edge;
    EXPECT_EQ(d.GetField(1), text) << edge;
  }
  EXPECT_EQ(StringUtil::ToDouble3("  12.3456xyz"), 12.346);
  // Halves round away from zero, so -0.0005 becomes -0.001.
  EXPECT_EQ(StringUtil::ToDouble3("-0.0005"), -0.001);
  EXPECT_EQ(StringUtil::ToDouble3("abc"), 0);

  // The literal is split because "b" is also a hex digit and would otherwise be taken into the
  // escape before it. Each unpaired surrogate turns into U+FFFD, the bytes EF BF BD.
  const std::u16string lone = u"a\xD800" u"b\xDC00";
  EXPECT_EQ(StringUtil::WideToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(StringUtil::WideToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  // Utf16ToUtf8 stops at the unpaired surrogate; WideToUtf8 goes on.
  EXPECT_EQ(StringUtil::Utf16ToUtf8(lone.data(), lone.data() + lone.size()), "a");
}

TEST(WindowState, ConfigurationReservesStoredIdsAndCopiesPerWindowEntries) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  ConfigEmbed::ClearIds();
  ConfigEmbed::ClearCopyHandlers();
  InstallWindowIdHooks(config);
  auto& layout = *config.Layout();
  layout.Detached[0]->value[0].window = WindowState::FromSettings("Risers", "V1:$I:2#");
  layout.MouseStylePopup.value.window = WindowState::FromSettings("Order", "V1:$P:0#");
  EXPECT_EQ(ReferencedWindowIds(config), (std::set<int32_t>{0, 2}));
  layout.RnFCols.ParseRow(std::vector<std::string>{"2", "0", "COLS"});
  ASSERT_NE(layout.RnFCols.Find(2), nullptr);
  config.CollectLayoutWindowKeys();
  // Ids 0 and 2 are held by the stored states, so the free ones are 1 and then 3.
  EXPECT_EQ(ConfigEmbed::AllocateId(), 1);
  EXPECT_EQ(ConfigEmbed::AllocateId(), 3);
  // The row keyed by window id 2 is copied to id 3.
  ConfigEmbed::RunCopyHandlers(&config, 2, 3);
  EXPECT_NE(layout.RnFCols.Find(3), nullptr);
  // A copy by a window of another configuration copies nothing of this one's.
  QVConfig other("other", false, nbtest::QuietSectionHosts());
  ConfigEmbed::RunCopyHandlers(&other, 2, 5);
  EXPECT_EQ(layout.RnFCols.Find(5), nullptr);
  ConfigEmbed::ClearCopyHandlers();
  ConfigEmbed::ClearIds();
}

// The program's hooks: a layout read and the clean-up before a store start from an empty
// window-id allocation, so ids of windows that are gone come free again.
TEST(WindowState, LayoutReadsAndStoresStartFromAnEmptyIdAllocation) {
  QVConfig config("trader", true, nbtest::QuietSectionHosts());
  ConfigEmbed::ClearIds();
  ConfigEmbed::ClearCopyHandlers();
  InstallWindowIdHooks(config);
  for (int32_t id : {0, 1, 2}) ConfigEmbed::MarkIdUsed(id);
  std::istringstream text("Version 1\r\n");
  ASSERT_TRUE(config.ReadLayoutText(text));
  EXPECT_EQ(ConfigEmbed::AllocateId(), 0);
  ConfigEmbed::MarkIdUsed(1);
  config.Layout()->Detached[0]->value[0].window = WindowState::FromSettings("Risers", "V1:$I:2#");
  config.CollectLayoutWindowKeys();  // only the stored state's id stays taken
  // Of 0, 1 and 2 only the stored 2 is still taken, so allocation gives 0, 1 and then skips to 3.
  EXPECT_EQ(ConfigEmbed::AllocateId(), 0);
  EXPECT_EQ(ConfigEmbed::AllocateId(), 1);
  EXPECT_EQ(ConfigEmbed::AllocateId(), 3);
  ConfigEmbed::ClearCopyHandlers();
  ConfigEmbed::ClearIds();
}

TEST(DetachedWindowState, LegacyWrapOnlyForRectanglesOffEveryMonitor) {
  const std::vector<RECT> monitors{{0, 0, 1920, 1080}, {1920, 0, 10240, 1440}};  // a wide desktop
  DetachedWindowState wide = DetachedWindowState::FromText("_9000r_10r_9400r_300r");
  // Unwrapping would have moved 9000 to -7000, but the rectangle lies on the monitor that spans
  // 1920 to 10240.
  EXPECT_EQ(UnwrapIfOffScreen(wide, monitors).left, 9000);  // on the second monitor: kept
  DetachedWindowState old = DetachedWindowState::FromText("_-8500r_10r_-8100r_300r");
  EXPECT_EQ(UnwrapIfOffScreen(old, monitors).left, 7500);   // meets no monitor: unwrapped
  // Both edges move by 16000, so the width of 400 is kept.
  EXPECT_EQ(UnwrapIfOffScreen(old, monitors).right, 7900);
}
