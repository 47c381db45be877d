// The icons' building blocks: the bar generator, the gamma blend, tables and lists of bars,
// ring segments and the needle dial, and the icons built from them at worked-out sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ui/draw/PictureBlocks.h"
#include "ui/pictures/WindowTypePics.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::AddRingSegments;
using nbui::draw::AddStripedList;
using nbui::draw::AddTextBarTable;
using nbui::draw::BitmapBits;
using nbui::draw::ColumnSpec;
using nbui::draw::DrawLayers;
using nbui::draw::GammaBlend;
using nbui::draw::NextBarDraw;
using nbui::draw::layer_base;
using nbui::pictures::CASentimentOdometerPic;
using nbui::pictures::FundamentalsPic;
using nbui::pictures::L2Pic;
using nbui::pictures::OrderEntryPic;

namespace picture_blocks_test {

uint32_t PixelAt(const BitmapBits& b, int x, int y) { return b.pixels[y * b.GetWidth() + x]; }

bool Clear(const BitmapBits& b) {
  for (int i = 0; i < b.GetWidth() * b.GetHeight(); ++i)
    if (b.pixels[i] != 0) return false;
  return true;
}

TEST(PictureBlocks, GeneratorAndGammaBlend) {
  uint32_t state = 0;
  EXPECT_EQ(NextBarDraw(state), 38u);  // 2531011 >> 16
  EXPECT_EQ(state, 38u);
  uint32_t again = 0;
  NextBarDraw(again);
  EXPECT_EQ(NextBarDraw(again), NextBarDraw(state));
  struct Case {
    double x;
    uint32_t a, b, expected;
  };
  const Case cases[] = {
      {0.95, 0, 0xFF32D732, 0x42003800},  // the faint chains
      {0.95, 0, 0xFFE04040, 0x423B1515},
      {0, 0, 0xFF32D732, 0xFF32D732},
      {0, 0, 0xFFE04040, 0xFFE04040},
      {0, 0, 0x800A800A, 0x8000800A & 0xFF00FF00},  // through the tables 128 stays and 10 turns into 0
      {1, 0xFF32D732, 0, 0xFF32D732},
  };
  for (const Case& c : cases) EXPECT_EQ(GammaBlend(c.x, c.a, c.b), c.expected) << std::hex << c.expected;
}

// Draws consumed per cell: two for a right-aligned table cell, one for every other cell,
// one for a list cell whatever its alignment; a one-row table is its header alone.
TEST(PictureBlocks, TablesAndListsTakeTheirDraws) {
  struct Case {
    std::vector<ColumnSpec> columns;
    int rows;
    bool list;
    int draws;
  };
  const Case cases[] = {
      {{{0.3, 0}, {0.4, 1}, {0.3, 2}}, 6, false, 5 * 4},
      {{{0.3, 0}, {0.4, 7}, {0.3, 0}}, 3, false, 2 * 3},
      {{{0.3, 0}, {0.4, 1}, {0.3, 2}}, 1, false, 0},
      {{{0.3, 2}, {0.7, 9}}, 5, true, 5 * 2},
  };
  for (const Case& c : cases) {
    uint32_t state = 123, expected = 123;
    for (int i = 0; i < c.draws; ++i) NextBarDraw(expected);
    std::vector<layer_base> layers;
    if (c.list)
      AddStripedList(layers, {0, 0}, c.columns, std::vector<GraphicsUnits::argb_color>(c.rows, 0xFF32D732), state, 40,
                     40);
    else
      AddTextBarTable(layers, {0, 0}, {c.columns[0], c.columns[1], c.columns[2]}, c.rows, state, 40, 40);
    EXPECT_EQ(state, expected) << c.rows << " rows";
    ASSERT_EQ(layers.size(), 1u);
    if (c.rows == 1) EXPECT_EQ(layers[0].edges.size(), 3u);  // the three header bars
  }
}

TEST(PictureBlocks, RingSegmentsAndNeedle) {
  std::vector<layer_base> layers;
  AddRingSegments(layers, {20, 20}, 16, 8, 0, 2 * std::numbers::pi, {});
  EXPECT_TRUE(layers.empty());
  AddRingSegments(layers, {20, 20}, 16, 8, 0, 2 * std::numbers::pi, {{0xFF32D732, 0}});
  EXPECT_TRUE(layers.empty());  // no weight at all
  BitmapBits full;
  full.Make(40, 40);
  AddRingSegments(layers, {20, 20}, 16, 8, 0, 2 * std::numbers::pi, {{0xFF32D732, 5}});
  DrawLayers(layers, full.GetView(), RECT{0, 0, 40, 40}, false, false);
  for (const auto& [x, y] : {std::pair{32, 20}, {20, 32}, {8, 20}, {20, 8}}) EXPECT_EQ(PixelAt(full, x, y), 0xFF32D732u);
  EXPECT_EQ(PixelAt(full, 20, 20), 0u);  // the hole
  EXPECT_EQ(PixelAt(full, 1, 1), 0u);

  // At 40 x 40 the dial's centre is (20, 28): value 0 points left, 0.5 up, 1 right.
  struct Case {
    double value;
    int x, y;
  };
  const Case cases[] = {{0, 6, 28}, {0.5, 20, 14}, {1, 34, 28}};
  for (const Case& c : cases) {
    CASentimentOdometerPic dial(c.value);
    dial.Make(40, 40);
    for (const Case& other : cases)
      EXPECT_EQ(PixelAt(dial, other.x, other.y) == 0xFFEEEEEEu, &other == &c) << c.value << " at " << other.value;
  }
}

TEST(PictureBlocks, IconsBuiltFromTheBlocks) {
  // Order keys outside the modes draw nothing.
  for (int mode : {-1, 4, 99}) {
    OrderEntryPic none(mode);
    none.Make(32, 32);
    EXPECT_TRUE(Clear(none)) << mode;
  }
  // Mode 2 at 32: s = 25.6 from y0 = 3.2; the table covers 9.6 to 28.8 (its header bars at
  // y 12.8), the keys from y 6.9 to 9.7 above it, 5.5 wide from x 5.4, 13.2 and 21.
  OrderEntryPic list(2);
  list.Make(32, 32);
  EXPECT_EQ(PixelAt(list, 8, 7), 0xFFE04040u);    // the red key's border
  EXPECT_EQ(PixelAt(list, 16, 7), 0xFFC8C8C8u);   // the grey one's
  EXPECT_EQ(PixelAt(list, 24, 7), 0xFF32D732u);   // the green one's
  EXPECT_EQ(PixelAt(list, 16, 13), 0xFF7F7F7Fu);  // a header bar
  EXPECT_EQ(PixelAt(list, 16, 30), 0u);           // below the table

  // A wide ring keeps the radii of its width (16 and 8) and is cut at the top and bottom.
  FundamentalsPic ring;
  ring.Make(40, 20);
  EXPECT_NE(PixelAt(ring, 20, 0), 0u);
  EXPECT_NE(PixelAt(ring, 34, 10), 0u);  // radius 14 on the right
  EXPECT_EQ(PixelAt(ring, 20, 10), 0u);  // the hole
  EXPECT_EQ(PixelAt(ring, 2, 10), 0u);   // beyond radius 16

  // The first palette's book: green over yellow over red on the left at 30 (s = 24).
  L2Pic book(0);
  book.Make(30, 30);
  EXPECT_EQ(PixelAt(book, 9, 8), 0xFF53B337u);
  EXPECT_EQ(PixelAt(book, 9, 17), 0xFFDAD929u);
  EXPECT_EQ(PixelAt(book, 9, 23), 0xFFD72330u);
  L2Pic unknown(3);
  unknown.Make(30, 30);
  EXPECT_TRUE(Clear(unknown));
}

}  // namespace picture_blocks_test
