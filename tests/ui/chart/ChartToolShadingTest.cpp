// The shading of drawn tools' filled figures: the gradient's alphas by selection, bands
// fading from their top, an ellipse and a rectangle with their anti-aliased outlines as
// golden images.
#include <gtest/gtest.h>

#include "tests/ui/draw/PngFile.h"
#include "ui/chart/ChartTools.h"
#include "ui/draw/BitsView.h"

namespace charttoolshadingtest {

struct Picture {
  PngImage image;
  Picture(int32_t w, int32_t h) {
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w * h), 0xFF000000u);
  }
  BitsView View() { return BitsView(image.pixels.data(), image.width, image.height, RECT{0, 0, image.width, image.height}); }
  uint32_t At(int32_t x, int32_t y) const { return image.pixels[static_cast<size_t>(y * image.width + x)]; }
};

TEST(ChartToolShading, TheGradientIsDensestAtItsTopAndSelectionRaisesIt) {
  const GradientFill resting(240, 0x00FFFF, 0, 0, 100), selected(255, 0x00FFFF, 0, 0, 100);
  EXPECT_EQ(resting.lowAlpha, 28);
  EXPECT_EQ(resting.highAlpha, 57);
  EXPECT_EQ(selected.lowAlpha, 30);
  EXPECT_EQ(selected.highAlpha, 61);
  EXPECT_EQ(resting.FillAt(0), ToPremultipliedARGB(0x00FFFF, 57));
  EXPECT_EQ(resting.FillAt(100), ToPremultipliedARGB(0x00FFFF, 28));
  // A band: every pixel of a row alike, fading downwards; nothing outside it or the clip.
  Picture p(60, 100);
  ShadeBand(p.View(), RECT{10, 0, 40, 100}, RECT{0, 0, 30, 100}, resting);
  EXPECT_EQ(p.At(10, 20), p.At(29, 20));
  EXPECT_EQ(p.At(30, 20), 0xFF000000u);
  EXPECT_EQ(p.At(9, 20), 0xFF000000u);
  EXPECT_GT(GraphicsUnits::Green(p.At(15, 5)), GraphicsUnits::Green(p.At(15, 95)));
}

TEST(ChartToolShading, EllipsesAndRectanglesAreShadedInsideTheirOutlines) {
  Picture ellipse(80, 60), rectangle(80, 60);
  const std::vector<OffDrawGraphics::PointD> ring = EllipsePoints(20, 15, 60, 45);
  ASSERT_FALSE(ring.empty());
  ShadeFigure(ellipse.View(), RECT{0, 0, 80, 60}, chartstudies::ClosedFigure(ring),
              GradientFill(240, 0xFFFF00, 1.75, 9, 42));
  ShadeFigure(rectangle.View(), RECT{0, 0, 80, 60},
              chartstudies::ClosedFigure({{15, 10}, {65, 10}, {65, 50}, {15, 50}}),
              GradientFill(255, 0x00FFFF, 2.625, 10, 40));
  // Inside the fill, on the outline the stroke colour, outside untouched.
  EXPECT_EQ(rectangle.At(40, 30), AlphaBlendARGB(GradientFill(255, 0x00FFFF, 2.625, 10, 40).FillAt(30), 0xFF000000u));
  EXPECT_EQ(rectangle.At(40, 10), AlphaBlendARGB(ToPremultipliedARGB(0x00FFFF, 220), 0xFF000000u));
  EXPECT_EQ(rectangle.At(5, 30), 0xFF000000u);
  EXPECT_EQ(ellipse.At(2, 2), 0xFF000000u);
  EXPECT_EQ(CompareWithGolden("tool_shading_ellipse", ellipse.image, 0), "");
  EXPECT_EQ(CompareWithGolden("tool_shading_rectangle", rectangle.image, 0), "");
}

}  // namespace charttoolshadingtest
