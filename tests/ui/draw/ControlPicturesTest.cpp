#include <gtest/gtest.h>

#include <vector>

#include "PngFile.h"
#include "ui/draw/UIStyle.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/DefaultButton.h"
#include "ui/draw/HighlightRect.h"
#include "ui/pictures/MinimizePic.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/PictureDecorations.h"
#include "ui/draw/RoundRect.h"

using plat::RECT;
using nbui::draw::AddChart;
using nbui::draw::AddChartBars;
using nbui::draw::AddRankingStar;
using nbui::draw::BitmapBits;
using nbui::draw::DefaultButton;
using nbui::draw::DefaultDropButton;
using nbui::draw::DrawLayers;
using nbui::draw::PathBuilder;
using nbui::draw::RoundRect;
using nbui::draw::layer_base;
using nbui::pictures::ConfigPic;
using nbui::pictures::MinimizePic;

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
using nbui::draw::ToPremultipliedARGB;

namespace {
uint32_t AlphaAt(const BitmapBits& b, int x, int y) { return b.GetView().At(x, y) >> 24; }
}  // namespace

TEST(DefaultButton, Style0CubicGradientWithBorder) {
  DefaultButton b(255, 0x00FF8040, 0);
  b.Make(30, 20);
  EXPECT_EQ(AlphaAt(b, 5, 1), 12u);
  EXPECT_EQ(AlphaAt(b, 5, 18), 68u);
  for (int y : {0, 19}) EXPECT_EQ(AlphaAt(b, 10, y), 255u);
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(AlphaAt(b, 0, y), 255u);
    EXPECT_EQ(AlphaAt(b, 29, y), 255u);
  }
  EXPECT_EQ(b.GetView().At(0, 0), 0xFF4080FFu);
  EXPECT_EQ(b.GetView().At(5, 1), ToPremultipliedARGB(0x00FF8040, 12));
  EXPECT_EQ(CompareWithGolden("button_style0", CopyView(b.GetView()), 0), "");
}

TEST(DefaultButton, Style8FramedGradient) {
  DefaultButton b(200, 0x00FFFFFF, 8);
  b.Make(10, 2);  // only the transparent frame rows
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(b.GetView().At(x, y), 0u);
  b.Make(10, 10);
  EXPECT_EQ(b.GetView().At(0, 5), 0u);
  EXPECT_EQ(b.GetView().At(9, 5), 0u);
  EXPECT_EQ(AlphaAt(b, 5, 1), (70u * 1) / 10 + (9u * 200) / 10);
  EXPECT_EQ(AlphaAt(b, 5, 8), (70u * 8) / 10 + (2u * 200) / 10);
  EXPECT_EQ(CompareWithGolden("button_style8", CopyView(b.GetView()), 0), "");
}

TEST(DefaultButton, VectorStylesGolden) {
  for (bool outline : {false, true}) {
    for (int style = 1; style <= 7; ++style) {
      DefaultButton b(255, 0x00A05020, static_cast<int8_t>(style), outline);
      b.Make(40, 20);
      const std::string name = "button_style" + std::to_string(style) + (outline ? "_outline" : "");
      EXPECT_EQ(CompareWithGolden(name, CopyView(b.GetView()), 1), "") << name;
    }
  }
}

TEST(DefaultButton, VectorStyleShapes) {
  // Style 1 on 40 x 20: a rounded rectangle from (0.5, 0.5) to (38.5, 18.5).
  DefaultButton round(255, 0x00FFFFFF, 1);
  round.Make(40, 20);
  EXPECT_EQ(round.GetView().At(20, 10), 0xFFFFFFFFu);
  EXPECT_EQ(round.GetView().At(20, 1), 0xFFFFFFFFu);
  EXPECT_LT(AlphaAt(round, 39, 10), 64u);  // half a pixel outside: anti-aliased only
  EXPECT_LT(AlphaAt(round, 1, 1), 128u);  // rounded corner
  // Style 6 outlined: only the top and bottom lines.
  DefaultButton middle(255, 0x00FFFFFF, 6, true);
  middle.Make(40, 20);
  EXPECT_EQ(AlphaAt(middle, 0, 10), 0u);
  EXPECT_EQ(AlphaAt(middle, 39, 10), 0u);
  EXPECT_GT(AlphaAt(middle, 20, 0), 100u);
  EXPECT_EQ(AlphaAt(middle, 20, 10), 0u);
  // Style 2 outlined leaves its right side open.
  DefaultButton left(255, 0x00FFFFFF, 2, true);
  left.Make(40, 20);
  EXPECT_GT(AlphaAt(left, 0, 10), 100u);
  EXPECT_EQ(AlphaAt(left, 38, 10), 0u);
  // Too small for the shape, or an unknown style: transparent.
  for (int8_t style : {int8_t(1), int8_t(9)}) {
    DefaultButton b(255, 0x00FFFFFF, style);
    b.Make(style == 1 ? 1 : 20, 20);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < b.GetWidth(); ++x) ASSERT_EQ(b.GetView().At(x, y), 0u);
  }
}

TEST(DefaultButton, DropButtonDrawsItsArrowOverTheFace) {
  DefaultButton face(255, 0x00A05020, 1);
  DefaultDropButton drop(255, 0x00A05020, 1, false, 2, 0x00FFFFFF, 0.45);
  face.Make(40, 20);
  drop.Make(40, 20);
  EXPECT_EQ(drop.GetView().At(20, 10), 0xFFFFFFFFu);  // the arrow's middle
  EXPECT_EQ(drop.GetView().At(3, 10), face.GetView().At(3, 10));
  EXPECT_EQ(CompareWithGolden("drop_button", CopyView(drop.GetView()), 1), "");
}

TEST(ControlPictures, CogMinimiseAndStarGolden) {
  ConfigPic cog(0xFF303030);
  cog.Make(32, 32);
  EXPECT_EQ(cog.GetView().At(16, 16), 0u);  // the hole in the ring
  EXPECT_EQ(CompareWithGolden("config_pic", CopyView(cog.GetView()), 1), "");

  MinimizePic bar(0xFF000000);
  bar.Make(18, 18);
  EXPECT_EQ(CompareWithGolden("minimize_pic", CopyView(bar.GetView()), 1), "");

  BitmapBits star;
  star.Make(40, 40);
  std::vector<layer_base> layers;
  AddRankingStar(layers, {20, 21}, 18, 0.5, 0xFFE0A000);
  ASSERT_EQ(layers.size(), 1u);
  DrawLayers(layers, star.GetView(), RECT{0, 0, 40, 40}, false, true);
  EXPECT_EQ(star.GetView().At(16, 24), 0xFFE0A000u);  // left half filled
  EXPECT_EQ(star.GetView().At(24, 24), 0u);           // right half only outlined
  EXPECT_EQ(CompareWithGolden("ranking_star_half", CopyView(star.GetView()), 1), "");
}

// Under the classic look the vignette grows towards the ends; a picture far wider than high
// reaches past 255 there and stays opaque instead of wrapping round to a faint tint.
TEST(ControlPictures, AWideClassicHighlightClampsItsTint) {
  SetUIStyle(2);
  nbui::draw::HighlightRect wide(0x00FFFFFF);
  wide.Make(400, 4);
  EXPECT_EQ(wide.pixels[0] >> 24, 255u);
  EXPECT_EQ(wide.pixels[399] >> 24, 255u);
  EXPECT_LT(wide.pixels[2 * 400 + 200] >> 24, 8u);  // the centre stays clear
  ClearUIStyleSettings();
}

TEST(ControlPictures, FlatHighlightPicture) {
  SetUIStyle(3);
  nbui::draw::HighlightRect a(0x00FF0000);
  a.Make(20, 20);
  EXPECT_EQ(a.GetWidth(), 20);
  EXPECT_EQ(a.GetView().At(10, 10), ToPremultipliedARGB(0x00FF0000, 32));  // flat look: a faint fill
  EXPECT_EQ(a.GetView().At(0, 0), 0u);                                     // outside the rounded corner
  ClearUIStyleSettings();
}

TEST(ControlPictures, ChartDecoration) {
  std::vector<layer_base> only;
  AddChart(only, {0, 0}, 32, 0x000000FF, std::nullopt, std::nullopt);
  EXPECT_EQ(only.size(), 1u);
  std::vector<layer_base> layers;
  AddChart(layers, {4, 4}, 32, 0x000000FF, 0x00808080, 0x00FF8000);
  ASSERT_EQ(layers.size(), 3u);
  BitmapBits pic;
  pic.Make(40, 40);
  DrawLayers(layers, pic.GetView(), RECT{0, 0, 40, 40}, false, true);
  EXPECT_EQ(pic.GetView().At(1, 1), 0u);                 // outside the square
  EXPECT_GT(pic.GetView().At(30, 34) >> 24, 15u);        // shaded area near the bottom: alpha about 20
  EXPECT_EQ(CompareWithGolden("chart_decoration", CopyView(pic.GetView()), 1), "");
}

// The chart's curve at 40 from the origin: samples (3.33, 32), (13.33, 16), (23.33, 24),
// (33.33, 8), each inner corner rounded from a quarter of the way along its two segments.
TEST(ControlPictures, ChartBarsCurve) {
  PathBuilder open(true);
  AddChartBars(open, {0, 0}, 40, false);
  ASSERT_EQ(open.subpaths.size(), 1u);
  const auto& edges = open.subpaths[0].edges;
  ASSERT_FALSE(edges.empty());
  EXPECT_NEAR(edges.front().x0, 40.0 / 12, 1e-4);
  EXPECT_NEAR(edges.front().y0, 32, 1e-4);
  EXPECT_NEAR(edges[0].x1, 10.8333, 1e-3);
  EXPECT_NEAR(edges[0].y1, 20, 1e-4);
  // The last piece ends a quarter of the way to the virtual point level with the last sample.
  EXPECT_NEAR(edges.back().x1, 0.75 * (40 * (0.75 + 1.0 / 12)) + 0.25 * (40 * (1 + 1.0 / 12)), 1e-3);
  EXPECT_NEAR(edges.back().y1, 8, 1e-4);
  PathBuilder closed;
  AddChartBars(closed, {0, 0}, 40, true);
  const auto& area = closed.subpaths[0].edges;
  EXPECT_EQ(area.back().x1, area.front().x0);  // closed down the right and along the bottom
  EXPECT_EQ(area.back().y1, area.front().y0);
}

TEST(ControlPictures, RoundRectColours) {
  RoundRect rr(255, 4, 0x00FFFFFF, 0x00000000, 1);
  EXPECT_EQ(rr.GetFillColor(3, 7), 0xFFFFFFFFu);
  EXPECT_EQ(rr.GetBorderColor(0, 0), 0xFF000000u);
  rr.Make(24, 16);
  EXPECT_EQ(rr.GetView().At(12, 8), 0xFFFFFFFFu);  // inside
  EXPECT_EQ(rr.GetView().At(12, 0), 0xFF000000u);  // on the border stroke
  EXPECT_EQ(rr.GetView().At(0, 0), 0u);            // outside the rounded corner
  EXPECT_EQ(CompareWithGolden("round_rect", CopyView(rr.GetView()), 1), "");
  RoundRect tiny(255, 4, 0x00FFFFFF, 0, 1);
  tiny.Make(10, 20);  // W = 2k + 1: too small, transparent
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(tiny.GetView().At(x, y), 0u);
  // Alpha 165 of COLORREF blue, premultiplied, for every pixel asked.
  const RoundRect translucent(165, 3, 0x00FF0000, 0x00FF0000, 0.875);
  EXPECT_EQ(translucent.GetFillColor(0, 0), 0xA50000A5u);
  EXPECT_EQ(translucent.GetFillColor(17, 9), 0xA50000A5u);
  // Radius 0: a plain rectangle whose corner pixels are on the stroke, not cut away.
  RoundRect square(255, 0, 0x00FFFFFF, 0x00000000, 1);
  square.Make(10, 10);
  EXPECT_NE(square.GetView().At(0, 0), 0u);
  EXPECT_NE(square.GetView().At(9, 9), 0u);
  EXPECT_EQ(square.GetView().At(5, 5), 0xFFFFFFFFu);
}
