// UI style, point sizes, text helpers and pixel view compositing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/DpiPoints.h"
#include "ui/controls/TextHelpers.h"
#include "ui/controls/Units.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/UIStyle.h"

using plat::POINT;
using plat::RECT;

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::GetUIStyle;
using nbui::draw::SetUIStyleSettings;
using nbui::draw::UIStyleName;
using nbui::controls::FormatHexByte;
using nbui::controls::FormatIntegerGrouped;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::PointsToPixelsInt;
using nbui::controls::RectInflate;
using nbui::controls::RectIntersection;
using nbui::controls::RectIsEmpty;
using nbui::controls::SplitUtf8Views;
using nbui::controls::StringWriter;
using nbui::controls::Trim;
using nbui::controls::TrimLeading;

using nbrt::FieldSpec;
using nbrt::SetScreenDpiProvider;

namespace {

// Runs small value helpers against literal expectations: the effective UI style, point-to-pixel
// rounding, rectangle arithmetic, number and text formatting, and copying or blending between two
// pixel views. The style settings and the screen DPI provider are state shared behind free
// functions, so the tests that change them reset them as their last step. The view tests build a
// new Views pair with known pixels, run one operation and then compare pixels through the same
// views.
TEST(UIStyleTest, EffectiveStyleFollowsConfigurationAndRight) {
  // Unconfigured gives 1 whatever the other columns hold. Configured, 0 and 1 stand with or
  // without the right, while 2 and 3 need it and otherwise fall back to 1: {true, 3, false} gives
  // 1, {true, 3, true} gives 3.
  struct Case {
    bool configured;
    int32_t style;
    bool right;
    int32_t want;
  } cases[] = {{false, 3, true, 1}, {true, 3, false, 1}, {true, 3, true, 3}, {true, 0, false, 0},
               {true, 0, true, 0},  {true, 1, false, 1}, {true, 2, false, 1}, {true, 2, true, 2}};
  for (const auto& c : cases) {
    if (c.configured)
      SetUIStyleSettings(c.style, c.right);
    else
      ClearUIStyleSettings();
    EXPECT_EQ(GetUIStyle(), c.want) << c.configured << " " << c.style << " " << c.right;
  }
  // The setting outlives the test body, so it is cleared for whichever test runs next in the
  // process.
  ClearUIStyleSettings();
}

TEST(UIStyleTest, Names) {
  EXPECT_EQ(UIStyleName(0), "8.0");
  EXPECT_EQ(UIStyleName(1), "8.1");
  EXPECT_EQ(UIStyleName(3), "Nimbrel Pro");
  // GetUIStyle can return 2, yet 2 has no name of its own and takes the same numbered fallback as
  // -1.
  EXPECT_EQ(UIStyleName(2), "Unrecognized_2");
  EXPECT_EQ(UIStyleName(-1), "Unrecognized_-1");
  EXPECT_EQ(UIStyleName(12345), "Unrecognized_12345");
}

TEST(UnitsTest, PointsToPixelsRoundsHalvesAwayFromZero) {
  // The result is points * dpi / 72. At 96 dpi 0.375 points is exactly 0.5 and gives 1, -0.375
  // gives -1, and 0.3 is 0.4 and gives 0. At 120 dpi 1.5 points is 2.5 and gives 3.
  struct Case {
    int dpi;
    double points;
    int32_t want;
  } cases[] = {{96, 9, 12},    {96, -9, -12},  {96, 0.375, 1}, {96, -0.375, -1}, {96, 0.3, 0},
               {120, 9, 15},   {120, -9, -15}, {120, 1.5, 3},  {144, 9, 18},     {144, 1, 2},
               {144, -0.33, -1}, {144, 0.3, 1}};
  for (const auto& c : cases) {
    // Each row installs its own provider, so a conversion still using the DPI of an earlier row
    // would fail here.
    SetScreenDpiProvider([dpi = c.dpi] { return std::pair<int, int>{dpi, dpi}; });
    EXPECT_EQ(PointsToPixels(c.points), c.want) << c.dpi << " " << c.points;
    EXPECT_EQ(PointsToPixelsDirect(c.points), c.want) << c.dpi << " " << c.points;
    EXPECT_EQ(PointsToPixelsInt(c.points), c.want);
  }
  SetScreenDpiProvider(nullptr);
}

TEST(UnitsTest, Rectangles) {
  // Equal left and right edges make a rectangle empty, and so does a bottom above the top in the
  // next check.
  EXPECT_TRUE(RectIsEmpty(RECT{5, 0, 5, 10}));
  EXPECT_TRUE(RectIsEmpty(RECT{0, 10, 5, 0}));
  EXPECT_FALSE(RectIsEmpty(RECT{0, 0, 1, 1}));
  const RECT i = RectIntersection(RECT{0, 0, 10, 10}, RECT{5, 5, 20, 20});
  EXPECT_EQ((std::vector<LONG>{i.left, i.top, i.right, i.bottom}), (std::vector<LONG>{5, 5, 10, 10}));
  // Right edges are exclusive, so rectangles that only meet at x = 10 share no pixel. The result
  // is all zeros, not the degenerate {10, 0, 10, 10}.
  const RECT none = RectIntersection(RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10});
  EXPECT_EQ((std::vector<LONG>{none.left, none.top, none.right, none.bottom}), (std::vector<LONG>{0, 0, 0, 0}));
  // Positive amounts grow and negative ones shrink, on both sides of an axis: x goes from 5..10 to
  // 3..12, y from 5..10 to 6..9.
  const RECT g = RectInflate(RECT{5, 5, 10, 10}, 2, -1);
  EXPECT_EQ((std::vector<LONG>{g.left, g.top, g.right, g.bottom}), (std::vector<LONG>{3, 6, 12, 9}));
}

std::string Grouped(uint64_t value, char32_t sep, int sign) {
  StringWriter w;
  FormatIntegerGrouped(w, value, sep, sign);
  return w.Take();
}

TEST(TextHelpersTest, IntegerAndHexFormatting) {
  // Sign mode 0 puts a plus before positive values but not before zero, 1 puts it before zero too,
  // and 2 leaves it out. A separator of 0 turns grouping off.
  EXPECT_EQ(Grouped(1234567, U',', 0), "+1,234,567");
  EXPECT_EQ(Grouped(0, 0, 0), "0");
  EXPECT_EQ(Grouped(0, 0, 1), "+0");
  EXPECT_EQ(Grouped(1234567, 0, 2), "1234567");
  EXPECT_EQ(Grouped(123, U',', 2), "123");
  // The literal is split because a hex escape takes all hex digits that follow it; unsplit, \xA0
  // would swallow the zeros.
  EXPECT_EQ(Grouped(1000, U'\u00A0', 2), "1\xC2\xA0" "000");  // the separator is UTF-8 encoded
  std::string target = "x=";
  // A writer built on an existing string appends to it, and StartLength keeps the length found at
  // construction, here the 2 of "x=".
  StringWriter w(target);
  EXPECT_EQ(w.StartLength(), 2u);
  FormatHexByte(w.Append("#"), 0xAB, 0, 2);
  FormatIntegerGrouped(w, 7, 0, 2, FieldSpec{3, '0'});
  EXPECT_EQ(target, "x=#AB007");
  EXPECT_EQ(w.Take(), "x=#AB007");
  // Take hands over the whole string, including the part that preceded the writer, and leaves the
  // target empty. The check of target therefore has to come before it.
  EXPECT_TRUE(target.empty());
}

TEST(TextHelpersTest, Trimming) {
  EXPECT_TRUE(TrimLeading(" \t").empty());
  EXPECT_EQ(TrimLeading("  a b "), "a b ");
  EXPECT_EQ(Trim("  a b \r\n"), "a b");
  EXPECT_TRUE(Trim(" \r\n\t ").empty());
  EXPECT_EQ(Trim("x"), "x");
  EXPECT_TRUE(Trim("").empty());
}

TEST(TextHelpersTest, SplitUtf8Views) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(SplitUtf8Views("a,,b", U','), (V{"a", "", "b"}));
  // Empty input gives no pieces at all, and a trailing delimiter adds no empty last piece, though
  // leading and doubled delimiters do give empty ones.
  EXPECT_EQ(SplitUtf8Views("", U','), V{});
  EXPECT_EQ(SplitUtf8Views(",a", U','), (V{"", "a"}));
  EXPECT_EQ(SplitUtf8Views("a,b,", U','), (V{"a", "b"}));
  // This delimiter takes two bytes in UTF-8, and neither may be left in a piece.
  EXPECT_EQ(SplitUtf8Views("x\u00B7y", U'\u00B7'), (V{"x", "y"}));
  // A broken byte stays in its piece; the delimiter after it is still found.
  EXPECT_EQ(SplitUtf8Views("a\xC3,b\xFF", U','), (V{"a\xC3", "b\xFF"}));
  // E2 80 starts a three-byte sequence that the comma cuts short; the comma must not be consumed
  // as its third byte.
  EXPECT_EQ(SplitUtf8Views("\xE2\x80,z", U','), (V{"\xE2\x80", "z"}));
}

// Two buffers with different strides and view origins.
struct Views {
  std::vector<uint32_t> srcBuf = std::vector<uint32_t>(7 * 6, 0);
  std::vector<uint32_t> dstBuf = std::vector<uint32_t>(9 * 8, 0x11111111u);
  // The views point into the vectors above, so the buffers must be declared first, and a copied
  // Views would still point into the original's buffers.
  BitsView src{srcBuf.data(), 7, 6, RECT{1, 1, 7, 6}};  // origin (1, 1), bounds 0..6 x 0..5
  BitsView dst{dstBuf.data(), 9, 8, RECT{2, 3, 9, 8}};  // origin (2, 3), bounds 0..7 x 0..5
  Views() {
    // Each source pixel encodes its own position, so a wrong offset shows in the value: (2, 1)
    // holds 0xFF000012.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) src.At(x, y) = 0xFF000000u | static_cast<uint32_t>(y * 16 + x);
  }
};

TEST(BitsViewTest, CopyFromClipsToBothViews) {
  struct Case {
    int32_t x, y;
    RECT srcRect;
    bool want;
    // For the point (-2, -1) and a 4 by 3 source, two columns and one row fall off the
    // destination, which leaves 0..2 by 0..2 filled from source (2, 1).
    RECT wantDst;   // destination view rectangle that receives pixels
    POINT wantSrc;  // its source top-left
  } cases[] = {
      {0, 0, RECT{0, 0, 2, 2}, true, RECT{0, 0, 2, 2}, POINT{0, 0}},
      {1, 2, RECT{3, 1, 1, 0}, true, RECT{1, 2, 3, 3}, POINT{1, 0}},    // unnormalised source rectangle
      {6, 4, RECT{0, 0, 4, 4}, true, RECT{6, 4, 7, 5}, POINT{0, 0}},    // partly outside the destination
      {-2, -1, RECT{0, 0, 4, 3}, true, RECT{0, 0, 2, 2}, POINT{2, 1}},  // negative point
      {0, 0, RECT{-3, -3, 2, 2}, true, RECT{3, 3, 5, 5}, POINT{0, 0}},  // source clipped, shift kept
      {7, 0, RECT{0, 0, 2, 2}, false, RECT{}, POINT{}},                 // wholly outside the destination
      {0, 0, RECT{6, 0, 9, 2}, false, RECT{}, POINT{}},                 // wholly outside the source
  };
  for (const auto& c : cases) {
    Views v;
    // CopyFrom rewrites the rectangle it is given, so it gets a copy and the row keeps the
    // original for the checks below.
    RECT given = c.srcRect;
    EXPECT_EQ(v.dst.CopyFrom(c.x, c.y, v.src, given), c.want) << c.x << "," << c.y;
    // The caller's rectangle is left normalised, copied or not.
    EXPECT_EQ(given.left, std::min(c.srcRect.left, c.srcRect.right));
    EXPECT_EQ(given.right, std::max(c.srcRect.left, c.srcRect.right));
    EXPECT_EQ(given.top, std::min(c.srcRect.top, c.srcRect.bottom));
    EXPECT_EQ(given.bottom, std::max(c.srcRect.top, c.srcRect.bottom));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        // Rows that expect false carry an empty wantDst, so no pixel counts as inside and the
        // whole view must keep its fill.
        const bool inside = x >= c.wantDst.left && x < c.wantDst.right && y >= c.wantDst.top && y < c.wantDst.bottom;
        const uint32_t want =
            inside ? v.src.At(c.wantSrc.x + x - c.wantDst.left, c.wantSrc.y + y - c.wantDst.top) : 0x11111111u;
        EXPECT_EQ(v.dst.At(x, y), want) << c.x << "," << c.y << " at " << x << "," << y;
      }
    // Nothing outside the destination view's rectangle was touched.
    for (int i = 0; i < 9 * 3; ++i) EXPECT_EQ(v.dstBuf[static_cast<size_t>(i)], 0x11111111u);
  }
}

TEST(BitsViewTest, BlendFromComposites) {
  Views v;
  v.src.At(0, 0) = 0x80400000u;  // half-transparent red, premultiplied
  v.src.At(1, 0) = 0;            // empty keeps the destination
  // Source x 0..2 lands on destination x 2..4 in row 1, one pixel for each blending case.
  EXPECT_TRUE(v.dst.BlendFrom(2, 1, v.src, RECT{0, 0, 3, 1}));
  EXPECT_EQ(v.dst.At(2, 1), AlphaBlendARGB(0x80400000u, 0x11111111u));
  EXPECT_EQ(v.dst.At(3, 1), 0x11111111u);
  EXPECT_EQ(v.dst.At(4, 1), v.src.At(2, 0));  // opaque replaces
  // The source view is only 6 by 5, so nothing is left after clipping: the call reports false and
  // writes nothing.
  EXPECT_FALSE(v.dst.BlendFrom(0, 0, v.src, RECT{10, 10, 12, 12}));
  EXPECT_EQ(v.dst.At(0, 0), 0x11111111u);
}

}  // namespace
