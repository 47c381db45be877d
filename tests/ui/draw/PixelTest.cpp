/*
 * Checks colour arithmetic, pixel fills, drawing through views, span subtraction, off-screen
 * bitmaps and dotted frames against exact pixel values. Many drawing tests use Buffer, which owns
 * the pixels, and a BitsView over them whose rectangle places the view in the buffer and may reach
 * outside it; results are then read straight from the buffer. Expected values are constants or
 * come from a slow per-pixel loop. Two tests replace the screen DPI provider, which is shared
 * state, and clear it at their end, and another counts blocks of the shared pixel arena relative
 * to the number it finds at its start.
 */
#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

#include "runtime/DpiPoints.h"
#include "runtime/MemArena.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/PixelMemory.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/PixelFill.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::NormalizeRect;
using nbui::draw::ToPremultipliedARGB;
using nbui::draw::kUnboundedClip;
using nbrt::MemArena;

using nbrt::SetScreenDpiProvider;

using GraphicsUnits::argb_color;

// Colours are premultiplied, so blending adds the top pixel to the bottom one scaled by 255 minus
// the top's alpha. For 0x80400000 over 0xFF0000FF the factor is 127/255: alpha is 128 + 127 = 255,
// red stays 0x40 and blue becomes 127, giving 0xFF40007F. In the last row 128 + 128 * 127 / 255 is
// 191.75 for all four channels, yet alpha must come out as 0xC0 and the colours as 0xBF, so both
// roundings are pinned.
TEST(AlphaBlendARGB, Cases) {
  struct Case { argb_color top, bottom, want; };
  const Case cases[] = {
      {0, 0x12345678, 0x12345678},
      {0x40302010, 0, 0x40302010},
      {0xFF102030, 0x80808080, 0xFF102030},
      {0x80400000, 0xFF0000FF, 0xFF40007F},
      {0x80808080, 0x80808080, 0xC0BFBFBF},
  };
  for (const Case& c : cases) EXPECT_EQ(AlphaBlendARGB(c.top, c.bottom), c.want) << std::hex << c.top << " " << c.bottom;
}

// x is the weight of the first colour. At 0.15 green is 0.85 * 255 = 216.75, rounded to 0xD9, and
// blue is 38.25, rounded to 0x26. Alpha is mixed like the other bytes, and weights 0 and 1 must
// return one input unchanged.
TEST(BlendRgb, BlendsAllFourBytesRoundingHalfUp) {
  struct Case {
    double x;
    uint32_t a, b, want;
  } const cases[] = {
      {0.15, 0xFF0000FF, 0xFF00FF00, 0xFF00D926},
      {1.0, 0x12345678, 0x9ABCDEF0, 0x12345678},
      {0.0, 0x12345678, 0x9ABCDEF0, 0x9ABCDEF0},
      {0.5, 0xFF000000, 0x00FFFFFF, 0x80808080},
  };
  for (const Case& c : cases) EXPECT_EQ(GraphicsUnits::BlendRgb(c.x, c.a, c.b), c.want) << c.x;
}

TEST(BlendRgbF, RoundsHalfUpAndHitsEnds) {
  // Each byte is exactly 127.5 here, so rounding down or to the nearest below would give 0x7F
  // instead of 0x80.
  EXPECT_EQ(GraphicsUnits::BlendRgbF(0.5f, 0xFF000000, 0x00FFFFFF), 0x80808080u);
  EXPECT_EQ(GraphicsUnits::BlendRgbF(0.0f, 0xFF112233, 0x44556677), 0x44556677u);
  EXPECT_EQ(GraphicsUnits::BlendRgbF(1.0f, 0xFF112233, 0x44556677), 0xFF112233u);
}

// The input holds red in its lowest byte, so red and blue change places. 0x00FF8000 is blue 255,
// green 128, red 0; at alpha 0x80 green becomes 128 * 128 / 255 = 64.25, stored as 0x40, and blue
// becomes 0x80.
TEST(ColorConversion, ColorRefAndPremultiplied) {
  EXPECT_EQ(GraphicsUnits::ToArgb(0x00332211), 0xFF112233u);
  EXPECT_EQ(ToPremultipliedARGB(0x00332211, 255), 0xFF112233u);
  EXPECT_EQ(ToPremultipliedARGB(0x00FF8000, 0x80), 0x80004080u);
}

namespace {
// Views made here write straight into px, so they must not be used after the Buffer is gone or px
// has been resized.
struct Buffer {
  int w, h;
  std::vector<uint32_t> px;
  Buffer(int w_, int h_, uint32_t fill = 0) : w(w_), h(h_), px(size_t(w_) * h_, fill) {}
  // r is given in buffer coordinates, while drawing through the view counts from r's top-left
  // corner.
  BitsView View(RECT r) { return BitsView(px.data(), w, h, r); }
  BitsView View() { return View(RECT{0, 0, w, h}); }
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
  int Count(uint32_t v) const { int n = 0; for (auto p : px) n += p == v; return n; }
};
}  // namespace

// Every pixel of the run takes the value, none beside it changes: runs shorter and longer than
// the first stores, and just past each doubling of the copies.
TEST(PixelFill, RunsOfEveryLengthTakeTheValueAndNothingBesideThem) {
  // The guard differs from all four fill values, so a stray write always shows.
  constexpr uint32_t kGuard = 0xA5A5A5A5u;
  for (const size_t n : {0u, 1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 65u, 100u, 1000u, 1921u}) {
    for (const uint32_t value : {0u, 0xFFFFFFFFu, 0x12345678u, 0x80FF0000u}) {
      // Two guard words lie on each side of the run. With n = 0 both pointers passed to the fill
      // are equal and all four words must survive.
      std::vector<uint32_t> buf(n + 4, kGuard);
      nbui::draw::FillPixels(buf.data() + 2, buf.data() + 2 + n, value);
      for (size_t i = 0; i < buf.size(); ++i) {
        const bool inside = i >= 2 && i < 2 + n;
        ASSERT_EQ(buf[i], inside ? value : kGuard) << "n " << n << " value " << std::hex << value << " at " << i;
      }
    }
  }
}

TEST(PixelFill, RowsFilledLeaveTheStrideBetweenThem) {
  constexpr uint32_t kGuard = 7;
  struct Case {
    size_t width, stride, rows;
  };
  for (const Case c : {Case{0, 5, 3}, Case{3, 5, 0}, Case{1, 1, 4}, Case{5, 5, 3}, Case{17, 40, 6}, Case{300, 301, 4}}) {
    // One guard word in front and a spare row behind catch a fill that starts early or runs a row
    // too far. Case{17, 40, 6} needs 40 * 7 + 1 = 281 words.
    std::vector<uint32_t> buf(c.stride * (c.rows + 1) + 1, kGuard);
    nbui::draw::FillPixelRows(buf.data() + 1, c.width, c.stride, c.rows, 0xFF00FF00u);
    for (size_t i = 0; i < buf.size(); ++i) {
      // The test i >= 1 must come first, because i is unsigned and i - 1 would wrap at 0. Division
      // then gives the row and the remainder the column: with stride 40, i = 58 is row 1, column
      // 17, the first pixel past a width of 17.
      const bool inside = i >= 1 && (i - 1) / c.stride < c.rows && (i - 1) % c.stride < c.width;
      ASSERT_EQ(buf[i], inside ? 0xFF00FF00u : kGuard) << "width " << c.width << " stride " << c.stride << " at " << i;
    }
  }
}

TEST(BitsView, BoundsNormaliseAndClip) {
  Buffer b(10, 10);
  // The reversed rectangle is read as {-5, -5, 5, 5}. Buffer pixel 0 therefore sits at view
  // coordinate 5, and the visible part runs from 5 to 10 on both axes.
  const RECT got = b.View(RECT{5, 5, -5, -5}).GetBounds();
  EXPECT_EQ(got.left, 5); EXPECT_EQ(got.top, 5); EXPECT_EQ(got.right, 10); EXPECT_EQ(got.bottom, 10);
  // Without overlap the bounds collapse to the buffer's origin as seen from the view, 0 - 20 and 0
  // - 30. Left equals right and top equals bottom, so a loop over them does nothing.
  const RECT outside = b.View(RECT{20, 30, 40, 50}).GetBounds();
  EXPECT_EQ(outside.left, -20); EXPECT_EQ(outside.top, -30); EXPECT_EQ(outside.right, -20); EXPECT_EQ(outside.bottom, -30);
  // A view whose rectangle lies outside its buffer writes nothing.
  b.View(RECT{20, 30, 40, 50}).FillRect(RECT{-100, -100, 100, 100}, 0xFFFFFFFF);
  EXPECT_EQ(b.Count(0), 100);
}

TEST(BitsView, FillRectReversedAndOffsetView) {
  Buffer a(12, 12), b(12, 12);
  a.View().FillRect(RECT{10, 10, 0, 0}, 0xFF0000FF);
  b.View().FillRect(RECT{0, 0, 10, 10}, 0xFF0000FF);
  EXPECT_EQ(a.px, b.px);
  Buffer c(10, 10);
  // Only view coordinates 5 to 9 fall on the buffer, as its columns and rows 0 to 4, which leaves
  // 5 * 5 = 25 of the requested pixels.
  c.View(RECT{-5, -5, 5, 5}).FillRect(RECT{0, 0, 100, 100}, 7);
  EXPECT_EQ(c.Count(7), 25);
  EXPECT_EQ(c.at(0, 0), 7u);
  EXPECT_EQ(c.at(5, 5), 0u);
}

TEST(BitsView, BlendRectComposites) {
  Buffer b(4, 4, 0xFF0000FF);
  b.View().BlendRect(RECT{1, 1, 3, 3}, 0x80400000);
  EXPECT_EQ(b.at(1, 1), 0xFF40007Fu);
  EXPECT_EQ(b.at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(b.Count(0xFF40007F), 4);
}

TEST(BitsView, FrameRect) {
  Buffer b(10, 10);
  // The thickness grows inwards: an 8 x 8 square with a 4 x 4 hole.
  b.View().FrameRect(RECT{1, 1, 9, 9}, 2, 1, kUnboundedClip);
  EXPECT_EQ(b.Count(1), 64 - 16);
  EXPECT_EQ(b.at(4, 4), 0u);
  EXPECT_EQ(b.at(2, 2), 1u);
  Buffer thick(10, 10);
  thick.View().FrameRect(RECT{0, 0, 6, 4}, 3, 1, kUnboundedClip);  // thicker than half: solid
  EXPECT_EQ(thick.Count(1), 24);
  Buffer clipped(10, 10);
  // The clip keeps columns 0 to 4: five pixels of the top row, five of the bottom row and the
  // eight rows of the left column between them.
  clipped.View().FrameRect(RECT{0, 0, 10, 10}, 1, 1, RECT{0, 0, 5, 10});
  EXPECT_EQ(clipped.Count(1), 5 + 5 + 8);
  Buffer none(10, 10);
  none.View().FrameRect(RECT{0, 0, 10, 10}, 0, 1, kUnboundedClip);
  EXPECT_EQ(none.Count(1), 0);
}

// Every pixel of the border, inside the clip and the view, blended exactly once; against a
// pixel-by-pixel reference over rectangles, thicknesses and clips that cut through them.
TEST(BitsView, BlendFrameBlendsEachBorderPixelOnce) {
  // The paint has to be translucent. A corner blended once for each strip that meets there would
  // differ from a single blend, which an opaque colour would hide.
  constexpr argb_color kBack = 0xFF204060, kPaint = 0x80402000;
  struct Case { RECT r; int32_t t; RECT clip; };
  const Case cases[] = {
      {{0, 0, 10, 10}, 2, kUnboundedClip}, {{1, 1, 9, 9}, 0, kUnboundedClip}, {{0, 0, 10, 10}, 2, {20, 20, 30, 30}},
      {{2, 3, 8, 6}, 5, kUnboundedClip},   {{-4, -3, 7, 12}, 3, {0, 0, 6, 9}},   {{8, 1, 3, 9}, 1, {0, 4, 12, 12}},
      {{0, 0, 1, 1}, 1, kUnboundedClip},   {{3, 3, 11, 11}, 4, {2, 2, 10, 10}},
  };
  for (const Case& c : cases) {
    Buffer b(10, 10), want(10, 10);
    b.View().FillRect(RECT{0, 0, 10, 10}, kBack);
    want.View().FillRect(RECT{0, 0, 10, 10}, kBack);
    b.View().BlendFrame(c.r, c.t, kPaint, c.clip);
    const RECT r = NormalizeRect(c.r);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) {
        const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        // A pixel is border if it lies within the thickness of any edge. For {2, 3, 8, 6} with
        // thickness 5 this reads x < 7 or x >= 3, which is true everywhere, so the frame turns
        // solid.
        const bool border = x < r.left + c.t || x >= r.right - c.t || y < r.top + c.t || y >= r.bottom - c.t;
        const bool clipped = x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom;
        if (c.t > 0 && inside && border && clipped) want.px[size_t(y) * 10 + x] = AlphaBlendARGB(kPaint, kBack);
      }
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x)
        ASSERT_EQ(b.at(x, y), want.at(x, y)) << "case " << (&c - cases) << " at " << x << "," << y;
  }
  Buffer ten(12, 12);
  // A 10 x 10 frame two pixels thick leaves a 6 x 6 hole: 100 - 36 = 64.
  ten.View().BlendFrame(RECT{1, 1, 11, 11}, 2, 0xFF010203, kUnboundedClip);
  EXPECT_EQ(ten.Count(0xFF010203), 64);
}

TEST(BitsView, RectanglesAtTheLimitsOfInt32) {
  Buffer b(10, 10);
  // Edges near the int32 limits must not overflow while strips and bounds are computed.
  b.View().FrameRect(RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, INT32_MAX, 1, kUnboundedClip);
  // The left strip ends at INT32_MIN + INT32_MAX = -1 and the right one starts at INT32_MAX -
  // INT32_MAX = 0, so the right strip alone covers the whole buffer. The rectangle's width itself
  // does not fit in an int32.
  EXPECT_EQ(b.Count(1), 100);
  Buffer c(10, 10);
  // With this offset, turning view coordinate 3 into a buffer coordinate already passes INT32_MAX.
  BitsView far(c.px.data(), 10, 10, RECT{INT32_MAX - 2, INT32_MAX - 2, INT32_MAX, INT32_MAX});
  far.FillRect(RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 1);
  EXPECT_EQ(c.Count(1), 0);
}

// before and after are what is left of a on either side of b; a side that b covers is an empty
// span at that end of a. Without overlap both are empty as well although a is untouched, so code
// that needs a back whole has to recognise that case itself.
TEST(SubtractSpan, Table) {
  using nbui::draw::Interval;
  struct Case { Interval a, b, before, after; };
  const Case cases[] = {
      {{0, 10}, {3, 5}, {0, 3}, {5, 10}},
      {{0, 10}, {-5, 5}, {0, 0}, {5, 10}},
      {{0, 10}, {5, 20}, {0, 5}, {10, 10}},
      {{0, 10}, {10, 20}, {0, 0}, {10, 10}},  // touching only: no overlap
      {{0, 10}, {4, 4}, {0, 0}, {10, 10}},    // empty b
  };
  for (const Case& c : cases) {
    const auto got = nbui::draw::SubtractSpan(c.a, c.b);
    EXPECT_EQ(got.before, c.before);
    EXPECT_EQ(got.after, c.after);
  }
}

TEST(BitmapBits, ApplyClipsAndBlends) {
  nbui::draw::BitmapBits pic;
  pic.Make(4, 4);
  pic.GetView().FillRect(RECT{0, 0, 4, 4}, 0x80400000);
  Buffer dst(6, 6, 0xFF0000FF);
  // Source rect reversed and partly outside the picture; point near the target's edge.
  EXPECT_TRUE(pic.Apply(dst.View(), 4, 4, RECT{6, 6, 2, 2}));
  // The source rectangle is read as {2, 2, 6, 6} and cut to the 4 x 4 picture, so 2 x 2 pixels
  // land on (4, 4) to (5, 5), the target's last corner.
  EXPECT_EQ(dst.Count(0xFF40007F), 4);
  EXPECT_EQ(dst.at(4, 4), 0xFF40007Fu);
  // At (6, 6) nothing reaches the 6 x 6 target, and the result says so.
  EXPECT_FALSE(pic.Apply(dst.View(), 6, 6, RECT{0, 0, 4, 4}));
  pic.Make(-3, 5);
  EXPECT_EQ(pic.GetWidth(), 0);
  EXPECT_FALSE(pic.ApplyWhole(dst.View(), 0, 0));
}

TEST(BitmapBits, PixelsComeFromTheArenaAndAreKeptWhileTheAreaFits) {
  MemArena* arena = nbui::draw::GetPixelMemoryGroup();
  ASSERT_NE(arena, nullptr);
  EXPECT_STREQ(arena->Name(), "OffDrawGraphics");
  EXPECT_EQ(nbui::draw::GetPixelMemoryGroup(), arena);
  // Other bitmaps may hold blocks of the shared arena, so later counts are compared with this one,
  // not with zero.
  const size_t before = arena->BlockCount();
  {
    nbui::draw::BitmapBits pic;
    pic.Make(10, 10);
    ASSERT_NE(pic.pixels, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pic.pixels) % 64, 0u);
    EXPECT_EQ(arena->BlockCount(), before + 1);
    uint32_t* const first = pic.pixels;
    pic.Make(5, 20);  // 100 pixels still fit
    EXPECT_EQ(pic.pixels, first);
    EXPECT_EQ(pic.GetWidth(), 5);
    EXPECT_EQ(pic.GetHeight(), 20);
    pic.Make(11, 10);  // larger: the old block goes back first
    EXPECT_EQ(arena->BlockCount(), before + 1);
    pic.Release();
    // A repeated Release must not give the block back twice.
    pic.Release();
    EXPECT_EQ(arena->BlockCount(), before);
    EXPECT_EQ(pic.GetWidth(), 0);
    pic.Make(0, 10);
    EXPECT_EQ(pic.pixels, nullptr);
    EXPECT_EQ(pic.CreateHBitmap(), nullptr);
    // Leaves a block in use for the destructor to return at the end of the scope.
    pic.Make(7, 7);
  }
  EXPECT_EQ(arena->BlockCount(), before);  // the destructor returns the block
}

// The limit for a side is 1000 times the DPI, and the limit itself is refused: at 96 DPI a width
// of 95999 is made and 96000 is not, while at 144 DPI 96000 is made.
TEST(BitmapBits, SizeLimitIsAThousandInchesOfTheScreen) {
  struct Case {
    int dpi;
    int32_t w, h;
    bool made;
  };
  const Case cases[] = {{96, 96000, 1, false}, {96, 95999, 1, true}, {96, 1, 96000, false},
                        {144, 96000, 1, true}, {144, 144000, 1, false}};
  for (const Case& c : cases) {
    // The second number is half the first, so the accepted width of 95999 shows that widths are
    // measured against the first; the second would stop at 48000.
    SetScreenDpiProvider([dpi = c.dpi] { return std::make_pair(dpi, dpi / 2); });
    nbui::draw::BitmapBits pic;
    pic.Make(c.w, c.h);
    EXPECT_EQ(pic.pixels != nullptr, c.made) << c.dpi << " " << c.w << "x" << c.h;
    EXPECT_EQ(pic.GetWidth(), c.made ? c.w : 0);
  }
  // The loop uses EXPECT, not ASSERT, so a failing case still reaches this line and its DPI is not
  // left behind for later tests.
  SetScreenDpiProvider(nullptr);
}

// The focus frame's dashes by the screen: one pixel every other row and column at 96 DPI, two
// pixels thick in runs of three at 192, nothing below about 55. The phase comes from the row
// and column numbers, and pixels beyond the view are skipped.
TEST(BitsView, DottedFramesByTheScreen) {
  struct Case {
    int dpi;
    RECT frame;
    std::vector<std::pair<int, int>> set, clear;
  };
  // At 192 DPI rows 3 to 5 are set and row 6 is clear again, and (2, 3) is clear because the frame
  // is two pixels thick. In the last case row 1 is four rows below the frame's top at -3, so a
  // phase counted from the frame would leave (9, 1) clear.
  const Case cases[] = {
      {96, {2, 2, 10, 8}, {{2, 3}, {9, 5}, {3, 2}, {5, 7}}, {{2, 2}, {2, 4}, {4, 2}, {5, 5}, {1, 3}}},
      {192, {0, 0, 12, 12}, {{0, 3}, {1, 4}, {11, 5}, {10, 3}, {4, 0}, {4, 1}, {4, 11}}, {{0, 6}, {2, 3}, {4, 2}, {6, 0}}},
      {40, {0, 0, 12, 12}, {}, {{0, 1}, {1, 0}, {0, 3}, {3, 0}}},
      // Reaching past the top and left of the buffer: the right and bottom edges are drawn.
      {96, {-3, -3, 10, 10}, {{9, 1}, {1, 9}}, {{9, 0}, {0, 9}, {0, 0}, {5, 5}}},
  };
  for (const Case& c : cases) {
    SetScreenDpiProvider([dpi = c.dpi] { return std::make_pair(dpi, dpi); });
    std::vector<uint32_t> pixels(12 * 12, 0);
    BitsView view(pixels.data(), 12, 12, RECT{0, 0, 12, 12});
    // The colour has red in its low byte, so drawn pixels read back as 0xFFFF0000.
    nbui::draw::DrawDottedFrameRgb(view, 0x0000FF, c.frame);
    for (auto [x, y] : c.set) EXPECT_EQ(pixels[y * 12 + x], 0xFFFF0000u) << c.dpi << " at " << x << ", " << y;
    for (auto [x, y] : c.clear) EXPECT_EQ(pixels[y * 12 + x], 0u) << c.dpi << " at " << x << ", " << y;
  }
  SetScreenDpiProvider(nullptr);
}
