// The frame menu's plus, laptop and desktop marks, and the strip tiles' rounded background:
// its tint rows, the lighter wash of the newer style and one shared picture per size.
#include <gtest/gtest.h>

#include "PngFile.h"
#include "ui/pictures/HaltedSymbolsPic.h"
#include "ui/draw/IndexTileBackground.h"
#include "ui/pictures/LaptopPic.h"
#include "ui/pictures/PlusPic.h"
#include "ui/draw/UIStyle.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
using nbui::draw::BitmapBits;
using nbui::draw::IndexTileBackground;
using nbui::pictures::DesktopPic;
using nbui::pictures::HaltedSymbolsPic;
using nbui::pictures::LaptopPic;
using nbui::pictures::PlusPic;

namespace {

uint32_t PixelAt(const BitmapBits& b, int x, int y) { return b.pixels[y * b.GetWidth() + x]; }

TEST(MenuMarks, PlusLaptopAndDesktopGolden) {
  PlusPic plus(0xFF202020, 0.3);
  plus.Make(20, 20);
  EXPECT_EQ(CompareWithGolden("plus_pic", CopyView(plus.GetView()), 1), "");
  EXPECT_EQ(PixelAt(plus, 10, 10) >> 24, 0xFFu);  // the crossing
  EXPECT_EQ(PixelAt(plus, 10, 4), 0u);            // above the vertical stroke (0.3 m = 6 pixels long)
  EXPECT_EQ(PixelAt(plus, 2, 2), 0u);

  LaptopPic laptop(0x202020, 0.6);
  laptop.Make(20, 20);
  EXPECT_EQ(CompareWithGolden("laptop_pic", CopyView(laptop.GetView()), 1), "");
  EXPECT_NE(PixelAt(laptop, 4, 11), 0u);   // the screen's left side, (4, 8) to (4, 13.6)
  EXPECT_NE(PixelAt(laptop, 12, 7), 0u);   // its right side, (12, 4) to (12, 9.6)
  EXPECT_EQ(PixelAt(laptop, 17, 4), 0u);

  DesktopPic desktop(0x202020, 0.5);
  desktop.Make(20, 20);
  EXPECT_EQ(CompareWithGolden("desktop_pic", CopyView(desktop.GetView()), 1), "");
  EXPECT_NE(PixelAt(desktop, 5, 10), 0u);   // the square from (5, 5) to (15, 15)
  EXPECT_NE(PixelAt(desktop, 13, 13), 0u);  // the dot
  EXPECT_EQ(PixelAt(desktop, 9, 9), 0u);
  EXPECT_EQ(PixelAt(desktop, 2, 2), 0u);
}

// At 30 x 30: e = 10, the octagon of radius 11 about the centre, the H's strokes at x 11 and
// 19 from y 9 to 21 with the bar at y 15, lines 1.2 wide; a circle of radius 13.5 for shape 1.
TEST(MenuMarks, HaltedSymbolsPicShapes) {
  const uint32_t line = 0xE2E2E2, face = 0x4040E0;  // COLORREF: red face
  HaltedSymbolsPic octagon(line, face, 0);
  octagon.Make(30, 30);
  const auto rgb = [](uint32_t argb) { return argb & 0xFFFFFF; };
  EXPECT_EQ(rgb(PixelAt(octagon, 15, 11)), rgb(GraphicsUnits::ToArgb(face)));  // inside, off the H
  EXPECT_EQ(rgb(PixelAt(octagon, 11, 12)), rgb(GraphicsUnits::ToArgb(line)));  // the left stroke
  EXPECT_EQ(rgb(PixelAt(octagon, 15, 15)), rgb(GraphicsUnits::ToArgb(line)));  // the bar
  EXPECT_EQ(PixelAt(octagon, 2, 2), 0u);                                      // outside the octagon
  EXPECT_EQ(PixelAt(octagon, 15, 2), 0u);                                     // radius 11 ends at y 4
  HaltedSymbolsPic circle(line, face, 1);
  circle.Make(30, 30);
  EXPECT_EQ(rgb(PixelAt(circle, 15, 3)), rgb(GraphicsUnits::ToArgb(face)));  // radius 13.5 reaches y 1.5
  EXPECT_EQ(PixelAt(circle, 2, 2), 0u);
  HaltedSymbolsPic letter(line, face, 7);  // any other shape: the H alone
  letter.Make(30, 30);
  EXPECT_EQ(PixelAt(letter, 15, 11), 0u);
  EXPECT_EQ(rgb(PixelAt(letter, 19, 18)), rgb(GraphicsUnits::ToArgb(line)));
  // Made again smaller, the buffer is rewritten whole.
  octagon.Make(12, 12);
  EXPECT_EQ(PixelAt(octagon, 0, 0), 0u);
}

TEST(IndexTileBackground, TintRowsTheNewerWashAndOnePicturePerSize) {
  ClearUIStyleSettings();  // the classic tints unless a case sets a style
  IndexTileBackground tile(2, 1, 2);
  tile.Make(60, 36);
  EXPECT_EQ(tile.GetFillColor(0, 0), 0x28070707u);  // alpha 40, 50/50/50 premultiplied
  struct Case {
    int32_t mode;
    int32_t style;  // 0: no configuration
    uint32_t top;
  } cases[] = {{0, 0, 0x28222822u}, {1, 0, 0x50455045u}, {2, 0, 0x28070707u}, {2, 3, 0x14111411u}, {1, 3, 0x14111411u}};
  for (const Case& c : cases) {
    if (c.style)
      SetUIStyle(c.style);
    else
      ClearUIStyleSettings();
    IndexTileBackground t(2, 1, c.mode);
    t.Make(60, 36);
    EXPECT_EQ(t.GetFillColor(10, 0), c.top) << c.mode << " " << c.style;
  }
  ClearUIStyleSettings();
  // Mode 2 brightens downwards; the corners and the border stay clear.
  EXPECT_GT(tile.GetFillColor(0, 30) & 0xFF, tile.GetFillColor(0, 0) & 0xFF);
  EXPECT_EQ(PixelAt(tile, 0, 0), 0u);
  EXPECT_NE(PixelAt(tile, 30, 18), 0u);
  EXPECT_EQ(CompareWithGolden("index_tile_background", CopyView(tile.GetView()), 1), "");

  auto a = IndexTileBackground::ForSize(60, 36);
  EXPECT_EQ(a, IndexTileBackground::ForSize(60, 36));
  EXPECT_NE(a, IndexTileBackground::ForSize(61, 36));
  EXPECT_EQ(a->GetWidth(), 60);
  EXPECT_EQ(a->tintMode, 2);
}

}  // namespace
