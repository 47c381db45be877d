#include <gtest/gtest.h>

#include <vector>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/NineGrid.h"

using OffDrawGraphics::BitmapBits;

namespace {

// Every pixel unique and opaque, so copies can be traced back to their source.
void FillNumbered(BitmapBits& pic, int w, int h) {
  pic.Make(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pic.GetView().At(x, y) = 0xFF000000u | (uint32_t(y) << 8) | uint32_t(x);
}

uint32_t Src(int x, int y) { return 0xFF000000u | (uint32_t(y) << 8) | uint32_t(x); }

}  // namespace

TEST(NineGrid, CornersKeptEdgesAndCentreRepeated) {
  BitmapBits pic, dst;
  FillNumbered(pic, 9, 9);
  dst.Make(100, 40);
  DrawNineGrid(dst.GetView(), RECT{0, 0, 100, 40}, RECT{0, 0, 100, 40}, pic.GetView());
  const BitsView v = dst.GetView();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(v.At(x, y), Src(x, y));
      EXPECT_EQ(v.At(96 + x, 36 + y), Src(5 + x, 5 + y));
    }
  for (int x = 4; x < 96; ++x) {
    EXPECT_EQ(v.At(x, 0), Src(4, 0));
    EXPECT_EQ(v.At(x, 39), Src(4, 8));
  }
  for (int y = 4; y < 36; ++y) {
    EXPECT_EQ(v.At(0, y), Src(0, 4));
    EXPECT_EQ(v.At(99, y), Src(8, 4));
    EXPECT_EQ(v.At(50, y), Src(4, 4));
  }
}

TEST(NineGrid, EvenPictureAndClip) {
  BitmapBits pic, dst;
  FillNumbered(pic, 20, 10);  // 10 x 5 corners
  dst.Make(60, 30);
  DrawNineGrid(dst.GetView(), RECT{30, 0, 60, 30}, RECT{5, 5, 55, 25}, pic.GetView());
  const BitsView v = dst.GetView();
  EXPECT_EQ(v.At(45, 20), Src(10, 5));  // first row and column of the bottom-right corner
  EXPECT_EQ(v.At(54, 24), Src(19, 9));
  EXPECT_EQ(v.At(10, 10), 0u);          // left of the clip: untouched
  EXPECT_EQ(v.At(30, 5), Src(10, 0));   // top edge repeats column 10
}

TEST(NineGrid, TargetSmallerThanTwoCornersDrawsOnlyCorners) {
  BitmapBits pic, dst;
  FillNumbered(pic, 20, 20);  // 10 x 10 corners
  dst.Make(30, 30);
  DrawNineGrid(dst.GetView(), RECT{0, 0, 30, 30}, RECT{0, 0, 12, 12}, pic.GetView());
  const BitsView v = dst.GetView();
  EXPECT_EQ(v.At(0, 0), Src(0, 0));
  EXPECT_EQ(v.At(11, 11), Src(19, 19));  // bottom-right corner placed at (2, 2), drawn over
  EXPECT_EQ(v.At(2, 2), Src(10, 10));
  EXPECT_EQ(v.At(12, 5), 0u);
}
