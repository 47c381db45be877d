// The indicator, the rating pictures, the perspective boxes and the two browser-window
// icons: their figures where the measures put them and the cases at the edges of their
// inputs (the window-type icons' sheet shows them at every size).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ui/pictures/BoxPics.h"
#include "ui/pictures/RankPics.h"
#include "ui/pictures/WindowTypePics.h"

using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::layer_base;
using nbui::pictures::AIChatPic;
using nbui::pictures::GrayBoxPic;
using nbui::pictures::IndicatorPic;
using nbui::pictures::MakeWindowTypePic;
using nbui::pictures::RankAnalystPic;
using nbui::pictures::RankDailyPic;
using nbui::pictures::RankHighestPic;
using nbui::pictures::VerolithPic;

namespace rank_box_chat_pics_test {

uint32_t PixelAt(const BitmapBits& b, int x, int y) { return b.pixels[y * b.GetWidth() + x]; }

std::shared_ptr<BitmapBits> Made(const char* name, int w, int h) {
  auto p = MakeWindowTypePic(name);
  if (p) p->Make(w, h);
  return p;
}

// Pixels on the figures and off them, from each picture's measures at that size.
TEST(RankBoxChatPics, FiguresWhereTheirMeasuresPutThem) {
  constexpr uint32_t kAny = 1;  // any ink
  struct Probe {
    int x, y;
    uint32_t expected;  // 0: transparent; kAny: inked; else the exact colour
  };
  struct Case {
    std::shared_ptr<BitmapBits> picture;
    const char* what;
    int w, h;
    std::vector<Probe> probes;
  };
  constexpr uint32_t red = 0xFFC01717, grey = 0xFF747474, green = 0xFF269810, gold = 0xFFEFB900, white = 0xFFFFFFFF,
                     cyan = 0xFF00CCFF;
  const Case cases[] = {
      // Width 10 about the ring from 9.5 to 19.5: solid from 4.5 to 24.5.
      {std::make_shared<IndicatorPic>(0xFF777777), "indicator", 30, 30,
       {{15, 15, 0xFF777777}, {6, 15, 0xFF777777}, {15, 23, 0xFF777777}, {2, 2, 0}, {27, 15, 0}}},
      // R = 17 about (20, 20), filled up to x 23.4; the rest of the star's inside stays clear.
      {std::make_shared<RankDailyPic>(0.6), "daily 0.6", 40, 40, {{17, 22, gold}, {26, 22, 0}, {2, 2, 0}}},
      // Radius 17 about (20, 20); clockwise from twelve o'clock red 144 degrees, then green.
      {std::make_shared<RankHighestPic>(3, 0, 2), "highest 3, 0, 2", 40, 40,
       {{29, 17, red}, {28, 26, red}, {23, 29, green}, {10, 20, green}, {20, 8, white}, {2, 2, 0}}},
      // Red 72 degrees, grey 72, green the rest.
      {std::make_shared<RankHighestPic>(3, 1, 1), "highest 3, 1, 1", 40, 40,
       {{26, 12, red}, {29, 23, grey}, {17, 29, green}, {20, 8, white}}},
      // All three angles at twelve o'clock: only the spokes.
      {std::make_shared<RankHighestPic>(0, 0, 5), "highest 0, 0, 5", 40, 40,
       {{20, 8, white}, {29, 17, 0}, {10, 20, 0}, {20, 30, 0}}},
      // No counts at all: the spokes, nothing shared out.
      {std::make_shared<RankHighestPic>(0, 0, 0), "highest 0, 0, 0", 40, 40,
       {{20, 8, white}, {29, 17, 0}, {10, 20, 0}}},
      // Percentages 30 and 60: red to 108 degrees, gold to 216, green; no spokes.
      {std::make_shared<RankHighestPic>(30.0, 60.0), "highest 30 %, 60 %", 40, 40,
       {{28, 14, red}, {23, 29, gold}, {10, 20, green}}},
      // e = 40 about (30, 50); the gauge from radius 10 to 32 shaded by x, halfway at x 30.
      {std::make_shared<RankAnalystPic>(0.75), "analyst 0.75", 60, 60,
       {{30, 30, 0xFF775612}, {30, 55, 0}, {3, 3, 0}}},
      // The needle alone points up to the right for 0.75.
      {std::make_shared<RankAnalystPic>(0.75, 0, 1), "analyst needle", 60, 60,
       {{40, 33, kAny}, {20, 33, 0}, {30, 50, kAny}, {30, 55, 0}}},
      // Side 70 at 15: the hole about (50, 48), the ring left of it, the squared top-right corner.
      {std::make_shared<VerolithPic>(), "verolith", 100, 100,
       {{50, 48, 0}, {24, 48, cyan}, {82, 17, cyan}, {18, 18, 0}, {5, 5, 0}}},
      // The bubble from y 22 to 67.5, its tail between x 36.5 and 54 at y 71; the bolt cut out at (44, 49).
      {std::make_shared<AIChatPic>(), "chat", 100, 100,
       {{20, 40, cyan}, {44, 49, 0}, {43, 71, cyan}, {60, 71, 0}, {50, 18, 0}}},
  };
  for (const Case& c : cases) {
    c.picture->Make(c.w, c.h);
    for (const Probe& at : c.probes) {
      const uint32_t got = PixelAt(*c.picture, at.x, at.y);
      if (at.expected == kAny)
        EXPECT_NE(got, 0u) << c.what << " at " << at.x << ", " << at.y;
      else
        EXPECT_EQ(got, at.expected) << std::hex << c.what << " at " << std::dec << at.x << ", " << at.y;
    }
  }
}

// A picture W x H is the square picture of the smaller side moved to its place (centred for
// the grey box, the top-left square for the others), with nothing beside it.
TEST(RankBoxChatPics, WidePicturesPlaceTheirSquare) {
  const struct {
    const char* name;
    int offset;  // of the square in the 48 x 32 picture
  } cases[] = {{"GrayBoxPic", 8}, {"BlockTradesPic", 0}, {"VerolithPic", 0}, {"AIChatPic", 0}};
  for (const auto& c : cases) {
    auto square = Made(c.name, 32, 32), wide = Made(c.name, 48, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) {
        const bool in = x >= c.offset && x < c.offset + 32;
        ASSERT_EQ(PixelAt(*wide, x, y), in ? PixelAt(*square, x - c.offset, y) : 0u) << c.name << " at " << x << ", " << y;
      }
  }
}

// The cube at 32: edge 18.54, line 0.93. The three inner lines meet at the nearest corner's
// projection, 3.8 pixels from the centre; the silhouette is filled dark grey around it.
TEST(RankBoxChatPics, GrayBoxSilhouetteAndNearCorner) {
  GrayBoxPic box;
  box.Make(32, 32);
  int inked = 0, fill = 0;
  for (int i = 0; i < 32 * 32; ++i) {
    inked += box.pixels[i] != 0;
    fill += box.pixels[i] == 0xFF606060;
  }
  EXPECT_GT(fill, 100);
  EXPECT_LT(inked, 32 * 32 / 2 + 150);  // a hexagon of circumradius about 13, not the square
  EXPECT_EQ(PixelAt(box, 1, 1), 0u);
  // A turn that hides another corner still draws one hexagon: no pixel beyond 0.9 of the side.
  box.SetRotation(0.4, -1.1);
  box.Make(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (std::hypot(x - 16, y - 16) > 16) EXPECT_EQ(PixelAt(box, x, y), 0u) << x << ", " << y;
}

// A sector of equal angles adds nothing and answers the end angle plus 1e-8; a sector across
// the turn from 3pi/2 to pi/2 covers the right half.
TEST(RankBoxChatPics, SectorAcrossTheTurn) {
  layer_base layer = layer_base::FromArgb(0xFF000000);
  EXPECT_DOUBLE_EQ(layer.AddSector({10, 10}, 8, 1.0, 1.0), 1.0 + 1e-8);
  EXPECT_TRUE(layer.edges.empty());
  EXPECT_EQ(layer.AddSector({10, 10}, 8, 3 * std::numbers::pi / 2, std::numbers::pi / 2), 0.0);
  BitmapBits bits;
  bits.Make(20, 20);
  layer.Render(bits.GetView(), RECT{0, 0, 20, 20}, false, false);
  EXPECT_EQ(PixelAt(bits, 14, 10), 0xFF000000u);
  EXPECT_EQ(PixelAt(bits, 6, 10), 0u);
}

}  // namespace rank_box_chat_pics_test
