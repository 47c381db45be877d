#include "runtime/DpiPoints.h"

#include <gtest/gtest.h>

using plat::POINT;
using plat::RECT;
using plat::SIZE;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;
using nbrt::DrawTextFormat;
using nbrt::GetScreenDpi;
using nbrt::MakeRect;
using nbrt::RectFromCorners;
using nbrt::RectHeight;
using nbrt::SetScreenDpiProvider;

namespace {

class DpiPointsTest : public ::testing::Test {
 protected:
  void UseDpi(int x, int y) {
    SetScreenDpiProvider([x, y] { return std::pair<int, int>{x, y}; });
  }
  void TearDown() override { SetScreenDpiProvider(nullptr); }
};

TEST_F(DpiPointsTest, DefaultIs96AndConversionsAreIdentity) {
  SetScreenDpiProvider(nullptr);
  EXPECT_EQ(GetScreenDpi(), 96);
  EXPECT_EQ(DpiPoints::ToPixels(10), 10);
  EXPECT_EQ(DpiPoints::ToPixels(10.5), 11);
  EXPECT_EQ(DpiPoints::ToPixelsCached(7), 7);
  double pts = 0;
  DpiPoints::FromPixels(13, pts);
  EXPECT_DOUBLE_EQ(pts, 13.0);
}

TEST_F(DpiPointsTest, LargerAxisAndRoundingAt144Dpi) {
  UseDpi(96, 120);
  EXPECT_EQ(GetScreenDpi(), 120);
  UseDpi(144, 144);
  struct Case {
    double points;
    int32_t pixels;
  } cases[] = {{10, 15}, {10.1, 15}, {-10.1, -15}, {1, 2}, {0.3, 0}, {0.4, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(DpiPoints::ToPixels(c.points), c.pixels) << c.points;
    EXPECT_EQ(DpiPoints::ToPixelsCached(c.points), c.pixels) << c.points;
    int32_t out = 0;
    DpiPoints::FromValue(c.points, out);
    EXPECT_EQ(out, c.pixels);
  }
  EXPECT_DOUBLE_EQ(DpiPoints::ToPixelsExact(10.1), 15.15);
  double pts = 0;
  DpiPoints::FromPixels(1, pts);
  EXPECT_DOUBLE_EQ(pts, 0.667);
  DpiPoints::FromPixels(-1, pts);
  EXPECT_DOUBLE_EQ(pts, -0.667);

  SIZE s = DpiSize::ToPixels(10, 20);
  EXPECT_EQ(s.cx, 15);
  EXPECT_EQ(s.cy, 30);
  RECT r = DpiRect::ToPixels(2, 4, 10, 10.1);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.bottom, 15);
}

TEST_F(DpiPointsTest, UnreadableScreenCountsAsZero) {
  UseDpi(0, 0);
  EXPECT_EQ(GetScreenDpi(), 0);
  double pts = 5;
  DpiPoints::FromPixels(10, pts);
  EXPECT_EQ(pts, 0.0);  // no division by zero
}

TEST(ScreenHelpersTest, RectanglesAndTextFormats) {
  RECT r = MakeRect(10, 20, 30, 40);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 60);
  EXPECT_EQ(RectHeight(r), 40);
  RECT c = RectFromCorners(POINT{50, 5}, POINT{10, 25});
  EXPECT_EQ(c.left, 10);
  EXPECT_EQ(c.top, 5);
  EXPECT_EQ(c.right, 50);
  EXPECT_EQ(c.bottom, 25);

  struct Case {
    int h, v;
    UINT flags;
  } cases[] = {{1, 1, 0x25}, {0, 4, 0}, {2, 2, 0x2A}, {0, 3, 0x10}, {1, 9, 0x21}, {7, 0, 0x20}};
  for (const auto& f : cases) EXPECT_EQ(DrawTextFormat(f.h, f.v), f.flags) << f.h << "," << f.v;
}

}  // namespace
