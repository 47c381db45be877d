#include <gtest/gtest.h>

#include <string>

#include "PngFile.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/pictures/TestPic.h"
#include "ui/draw/UIStyle.h"
#include "ui/pictures/WindowBorderPic.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

using nbui::draw::BitsView;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
using nbui::pictures::WindowBorderPic;

namespace {

WindowBorderPic MakeBorder(double radius) {
  // caption, light, dark, outside, flat body; caption height, border width, gradient height
  return WindowBorderPic(radius, 0xFF2060A0, 0xFFE0E0E0, 0xFF202020, 0, 0xFF405060, 2, 2, 8);
}

}  // namespace

TEST(WindowBorderPic, WithoutRadiusTheWholeBottomRowAndRightColumnAreDark) {
  SetUIStyle(1);
  WindowBorderPic p = MakeBorder(0);
  EXPECT_EQ(p.captionTop, GraphicsUnits::BlendRgb(0.15, 0xFF2060A0, 0));
  p.Make(9, 20);
  const BitsView v = p.GetView();
  for (int x = 0; x < 9; ++x) EXPECT_EQ(v.At(x, 19), 0xFF202020u) << x;
  for (int y = 0; y < 20; ++y) EXPECT_EQ(v.At(8, y), 0xFF202020u) << y;
  EXPECT_EQ(v.At(0, 5), 0xFFE0E0E0u);  // light left column
  EXPECT_EQ(v.At(4, 0), 0xFFE0E0E0u);  // light top row
  EXPECT_EQ(v.At(4, 12), 0xFF2060A0u); // below the gradient: the caption colour
  ClearUIStyleSettings();
}

TEST(WindowBorderPic, RoundedCornersAndTheFlatLookGolden) {
  // Classic rounded, classic square, flat with its caption bar.
  PngImage all{3 * 24, 40, std::vector<uint32_t>(3 * 24 * 40, 0)};
  const BitsView out(all.pixels.data(), all.width, all.height, RECT{0, 0, all.width, all.height});
  struct Case {
    int32_t style;
    double radius;
  } const cases[] = {{1, 5}, {1, 0}, {3, 5}};
  for (int i = 0; i < 3; ++i) {
    SetUIStyle(cases[i].style);
    WindowBorderPic p = MakeBorder(cases[i].radius);
    p.captionHeight = 6;
    p.Make(24, 40);
    out.CopyFrom(i * 24, 0, p.GetView(), RECT{0, 0, 24, 40});
  }
  ClearUIStyleSettings();
  EXPECT_EQ(CompareWithGolden("window_border_pic", all, 1), "");
}

// A detached frame's border at its real size with square corners, in the bevelled and flat looks.
TEST(WindowBorderPic, SquareCornersAtAFramesSizeGolden) {
  for (int32_t style : {1, 3}) {
    SCOPED_TRACE(style);
    SetUIStyle(style);
    WindowBorderPic p = MakeBorder(0);
    p.captionHeight = 22;
    p.borderWidth = 4;
    p.Make(320, 200);
    EXPECT_EQ(CompareWithGolden("window_border_r0_style" + std::to_string(style), CopyView(p.GetView()), 1), "");
  }
  ClearUIStyleSettings();
}

TEST(TestPic, ThreeArcsGolden) {
  nbui::pictures::TestPic p;
  p.Make(40, 40);
  EXPECT_EQ(CompareWithGolden("test_pic", CopyView(p.GetView()), 1), "");
}
