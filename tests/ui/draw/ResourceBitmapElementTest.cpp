/*
 * Draws single, masked, tiled and border bitmaps onto small canvases and compares pixels and piece
 * positions with hand-worked values. The images come from a loader that the fixture installs
 * before each test and replaces with an empty one afterwards. Since a source pixel carries its own
 * coordinates, one sampled canvas pixel shows which source pixel landed there.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"

#include <map>
#include <memory>

#include "ui/draw/Canvas.h"
#include "ui/draw/DEBitmap.h"
#include "ui/draw/ResourceBitmaps.h"

namespace ResourceBitmaps = nbui::draw::ResourceBitmaps;

using plat::POINT;
using plat::RECT;

using nbui::draw::DEBitmap;
using nbui::draw::DEBorder;
using nbui::draw::DERepeatBitmap;
using nbui::draw::BitmapBits;

namespace {

// Bitmaps by id: id 1 a 4 x 3 bitmap whose pixels encode their position, id 2 its mask
// (left half white), ids from 1300 corner and edge pieces of a border.
std::shared_ptr<const BitmapBits> Bitmap(int w, int h, uint32_t base) {
  auto b = std::make_shared<BitmapBits>();
  b->Make(w, h);
  // The low byte is y << 4 | x, so both sides must stay within 16 pixels to keep it unambiguous:
  // (3, 2) gives 0x23.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->GetView().At(x, y) = base | uint32_t(y << 4 | x);
  return b;
}

class ResourceBitmapElements : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceBitmaps::SetLoader([](int id) -> std::shared_ptr<const BitmapBits> {
      if (id == 1) return Bitmap(4, 3, 0xFF000000);
      if (id == 2) {
        auto m = std::make_shared<BitmapBits>();
        m->Make(4, 3);
        m->GetView().FillRect(RECT{0, 0, 4, 3}, 0xFF000000);
        m->GetView().FillRect(RECT{0, 0, 2, 3}, 0xFFFFFFFF);
        return m;
      }
      // The id sits above the position byte, so a drawn pixel tells which piece it came from as
      // well as where in it.
      if (id >= 1370 && id < 1400) return Bitmap(3, 2, 0xFF000000 | uint32_t(id) << 8);
      return nullptr;
    });
  }
  void TearDown() override { ResourceBitmaps::SetLoader({}); }
};

}  // namespace

TEST_F(ResourceBitmapElements, BitmapCopiedOrMasked) {
  nbui::draw::Canvas c(RECT{0, 0, 10, 10});
  Clear(c);
  c.GetView().FillRect(RECT{0, 0, 10, 10}, 0xFFABCDEF);
  DEBitmap plain(POINT{1, 1}, 1);
  EXPECT_EQ(plain.width, 4);
  plain.Draw(c);
  // Canvas (4, 3) less the origin (1, 1) is source pixel (3, 2), the bitmap's last.
  EXPECT_EQ(c.GetView().At(4, 3), 0xFF000023u);
  auto masked = DEBitmap::DEBitmapSized(POINT{5, 5}, 1, 2);
  masked->Draw(c);
  EXPECT_EQ(c.GetView().At(6, 5), 0xFF000001u);  // white mask: the bitmap
  EXPECT_EQ(c.GetView().At(7, 5), 0xFFABCDEFu);  // black mask: the destination stays
  DEBitmap missing(POINT{0, 0}, 99);
  EXPECT_EQ(missing.width, 0);
  // Passes by returning: an element without a bitmap must still be drawable.
  missing.Draw(c);
}

TEST_F(ResourceBitmapElements, RepeatStartsAtTheElementsCorner) {
  nbui::draw::Canvas c(RECT{0, 0, 20, 20});
  Clear(c);
  DERepeatBitmap tile(RECT{2, 3, 12, 9}, 1);
  tile.Draw(c);
  EXPECT_EQ(c.GetView().At(2, 3), 0xFF000000u);
  EXPECT_EQ(c.GetView().At(6, 3), 0xFF000000u);  // column 4 wraps to 0
  EXPECT_EQ(c.GetView().At(7, 7), 0xFF000011u);  // (5 % 4, 4 % 3)
  // The right edge is exclusive, so column 12 keeps the cleared value.
  EXPECT_EQ(c.GetView().At(12, 3), 0u);
}

TEST_F(ResourceBitmapElements, BorderPiecesFollowTheRectangle) {
  auto border = DEBorder::DEBorderStyled(RECT{0, 0, 20, 10}, false, false, false);  // the default set
  nbui::draw::Canvas c(RECT{0, 0, 20, 10});
  Clear(c);
  border->Draw(c);
  const auto& p = border->pieces;
  EXPECT_EQ(p[0]->x, 0);
  EXPECT_EQ(p[1]->x, 3);
  // Pieces are 3 x 2, so the top edge spans 20 - 3 - 3 = 14 and the left edge 10 - 2 - 2 = 6.
  EXPECT_EQ(p[1]->width, 14);
  EXPECT_EQ(p[2]->x, 17);
  EXPECT_EQ(p[3]->y, 2);
  EXPECT_EQ(p[3]->height, 6);
  EXPECT_EQ(p[4]->x, 17);
  EXPECT_EQ(p[6]->y, 8);
  EXPECT_EQ(p[7]->y, 8);
  EXPECT_EQ(c.GetView().At(0, 0), 0xFF000000u | 1379u << 8);    // top-left piece
  EXPECT_EQ(c.GetView().At(19, 9), 0xFF000000u | 1380u << 8 | 0x12);  // bottom-right piece
  border->x = 5;  // moved: laid out again at the next draw
  // Setting x alone moves no piece; p refers to the border's own list, so it shows the new layout
  // after this call.
  border->Draw(c);
  EXPECT_EQ(p[0]->x, 5);
}
