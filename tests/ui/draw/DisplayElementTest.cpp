#include <gtest/gtest.h>

#include "CanvasTestSupport.h"

#include <algorithm>
#include <memory>

#include "ui/draw/Canvas.h"
#include "ui/draw/CanvasFilledFirst.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/FillLayer.h"

namespace PrimMath = nbui::draw::PrimMath;

using plat::CDC;
using plat::POINT;
using plat::RECT;
using plat::SIZE;

using nbui::draw::BitsView;
using nbui::draw::DEBackground;
using nbui::draw::DEConstODBitmap;
using nbui::draw::DELineBorder;
using nbui::draw::DEODBitmap;
using nbui::draw::DEShadowTextInRect;
using nbui::draw::DETemplateBorder;
using nbui::draw::DETextInRect;
using nbui::draw::FillLayer;
using nbui::draw::MakeTextInRectPoints;
using nbui::draw::BitmapBits;
using nbui::draw::Canvas;

namespace {

int Count(Canvas& c, uint32_t value) {
  int n = 0;
  const BitsView v = c.GetView();
  const RECT r = c.GetRect();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += v.At(x, y) == value;
  return n;
}

class SolidPic : public BitmapBits {
 public:
  explicit SolidPic(uint32_t c) : colour(c) {}
  void Make(int32_t w, int32_t h) override {
    BitmapBits::Make(w, h);
    ++makes;
    GetView().FillRect(RECT{0, 0, w, h}, colour);
  }
  uint32_t colour;
  int makes = 0;
};

}  // namespace

TEST(DisplayElements, CanvasIsTranslatedToItsRectangle) {
  Canvas c(RECT{100, 50, 110, 60});
  Clear(c);
  c.GetView().FillRect(RECT{0, 0, 105, 55}, 7);  // only what lies inside the canvas lands
  EXPECT_EQ(Count(c, 7), 25);
  EXPECT_EQ(c.Target().pixels[0], 7u);
  EXPECT_EQ(c.GetView().At(104, 54), 7u);
}

TEST(DisplayElements, CanvasBuffersComeFromAPerThreadPool) {
  uint32_t* first = nullptr;
  {
    Canvas a(RECT{0, 0, 8, 8});
    a.GetView().FillRect(RECT{0, 0, 8, 8}, 9);
    first = a.Target().pixels;
  }
  {
    Canvas same(RECT{20, 20, 28, 28});  // same size: the last buffer, old pixels kept
    EXPECT_EQ(same.Target().pixels, first);
    EXPECT_EQ(same.GetView().At(20, 20), 9u);
    Canvas nested(RECT{0, 0, 8, 8});  // the pool is empty now: a buffer of its own
    EXPECT_NE(nested.Target().pixels, first);
  }
  {
    Canvas other(RECT{0, 0, 5, 9});  // another size: cleared
    EXPECT_EQ(Count(other, 0), 45);
    BitmapBits tile;
    tile.Make(4, 4);
    nbui::draw::LayerCanvas layer(&tile, RECT{0, 0, 4, 4});  // borrows: the pool is untouched
  }
  // The area canvas is untranslated: its rectangle is only the area to paint.
  Canvas area(RECT{10, 10, 20, 20}, RECT{0, 0, 40, 30});
  EXPECT_EQ(area.Target().GetWidth(), 40);
  area.GetView().FillRect(area.GetRect(), 3);
  EXPECT_EQ(area.Target().pixels[10 * 40 + 10], 3u);
  EXPECT_EQ(area.Target().pixels[0], 0u);
}

TEST(DisplayElements, CanvasesFilledFirstTakeAPooledBufferWithRoomUncleared) {
  using nbui::draw::CanvasFilledFirst;
  uint32_t* block = nullptr;
  {
    CanvasFilledFirst big(RECT{0, 0, 40, 30});
    big.GetView().FillRect(RECT{0, 0, 40, 30}, 9);
    block = big.Target().pixels;
  }
  {
    // Smaller, elsewhere: the same block read at the new width, translated to its rectangle.
    CanvasFilledFirst small(RECT{100, 50, 110, 56});
    EXPECT_EQ(small.Target().pixels, block);
    EXPECT_EQ(small.Target().GetWidth(), 10);
    EXPECT_EQ(small.Target().GetHeight(), 6);
    EXPECT_EQ(Count(small, 9), 60) << "cleared";
    small.GetView().FillRect(RECT{109, 55, 110, 56}, 4);
    EXPECT_EQ(small.Target().pixels[10 * 6 - 1], 4u) << "the bottom-right pixel is the buffer's last";
    // Another at the same time has a buffer of its own; a plain canvas still starts clear.
    CanvasFilledFirst other(RECT{0, 0, 10, 6});
    EXPECT_NE(other.Target().pixels, block);
    Canvas plain(RECT{0, 0, 7, 3});
    EXPECT_EQ(Count(plain, 0), 21);
  }
  {
    // More than the block holds: a new one.
    CanvasFilledFirst larger(RECT{0, 0, 50, 30});
    EXPECT_EQ(larger.Target().GetWidth(), 50);
    larger.GetView().FillRect(RECT{0, 0, 50, 30}, 5);
    EXPECT_EQ(Count(larger, 5), 1500);
  }
}

// A device context as the window layer makes one: it records the pixels it was made over
// and whether they were still the target's when it went away.
struct FakeCanvasDc : nbui::draw::CanvasDeviceContext {
  static inline int made = 0;
  static inline bool pixelsHeldAtEnd = false;
  explicit FakeCanvasDc(BitmapBits& t) : target(t), pixels(t.pixels) { ++made; }
  ~FakeCanvasDc() override { pixelsHeldAtEnd = target.pixels == pixels; }
  CDC* Dc() override { return reinterpret_cast<CDC*>(this); }
  BitmapBits& target;
  uint32_t* pixels;
};

TEST(DisplayElements, CanvasDeviceContextIsMadeOnceAndGoesBeforeTheBuffer) {
  {
    Canvas none(RECT{0, 0, 4, 4});
    EXPECT_EQ(none.GetHdc(), nullptr);  // no window layer installed
  }
  nbui::draw::SetCanvasDcMaker([](BitmapBits& t) -> std::unique_ptr<nbui::draw::CanvasDeviceContext> {
    return std::make_unique<FakeCanvasDc>(t);
  });
  FakeCanvasDc::made = 0;
  {
    nbui::draw::CanvasWithLayer c(RECT{2, 2, 6, 6}, RECT{0, 0, 12, 10});
    CDC* dc = c.GetHdc();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(c.GetHdc(), dc);
    EXPECT_EQ(reinterpret_cast<FakeCanvasDc*>(dc)->pixels, c.Target().pixels);
    EXPECT_EQ(c.Target().GetWidth(), 12);
  }
  EXPECT_EQ(FakeCanvasDc::made, 1);
  EXPECT_TRUE(FakeCanvasDc::pixelsHeldAtEnd);
  {
    BitmapBits tile;
    tile.Make(4, 4);
    nbui::draw::LayerCanvas layer(&tile, RECT{8, 8, 12, 12});
    EXPECT_EQ(reinterpret_cast<FakeCanvasDc*>(layer.GetHdc())->pixels, tile.pixels);  // the borrowed bitmap
  }
  {
    Canvas empty(RECT{5, 5, 5, 9});
    EXPECT_EQ(empty.GetHdc(), nullptr);  // no pixels
  }
  nbui::draw::SetCanvasDcMaker(nullptr);
}

TEST(DisplayElements, BackgroundsFillOnlyTheOverlap) {
  Canvas c(RECT{0, 0, 20, 20});
  Clear(c);
  DEBackground bg(RECT{10, 10, 30, 30}, 0x00332211);
  bg.Draw(c);
  EXPECT_EQ(Count(c, 0xFF112233), 100);
  bg.visible = 0;
  Canvas d(RECT{0, 0, 20, 20});
  Clear(d);
  bg.Draw(d);
  EXPECT_EQ(Count(d, 0), 400);

  // The outline is drawn whole even when only part of the element is being painted.
  Canvas part(RECT{0, 0, 10, 10});
  Clear(part);
  DELineBorder border(RECT{0, 0, 10, 10}, 0x00FFFFFF, 0x00000000);
  border.Draw(part);
  EXPECT_EQ(Count(part, 0xFF000000), 36);
  EXPECT_EQ(Count(part, 0xFFFFFFFF), 64);
}

TEST(DisplayElements, TemplateBorderStretchesItsPictureAndGivesTheRegion) {
  auto pic = std::make_shared<BitmapBits>();
  pic->Make(9, 9);
  pic->GetView().FillRect(RECT{0, 0, 9, 9}, 0xFF00FF00);
  pic->GetView().At(0, 0) = 0;  // a transparent corner pixel
  DETemplateBorder border(SIZE{30, 20}, pic, 0);
  Canvas c(RECT{0, 0, 40, 40});
  Clear(c);
  border.Draw(c);
  EXPECT_EQ(Count(c, 0xFF00FF00), 600 - 1);
  const auto region = border.GetWindowRegion();
  ASSERT_TRUE(region.has_value());
  EXPECT_FALSE(region->Contains(0, 0));  // the transparent corner pixel
  EXPECT_TRUE(region->Contains(1, 0));
  EXPECT_TRUE(region->Contains(29, 19));
  EXPECT_FALSE(region->Contains(30, 5));
  EXPECT_FALSE(DEBackground(RECT{0, 0, 5, 5}, 0).GetWindowRegion().has_value());
}

TEST(DisplayElements, DrawnPictures) {
  auto pic = std::make_shared<SolidPic>(0xFF0000FF);
  DEODBitmap el(RECT{2, 2, 12, 8}, pic);
  Canvas c(RECT{0, 0, 20, 20});
  Clear(c);
  el.Draw(c);
  el.Draw(c);
  EXPECT_EQ(pic->makes, 1);  // re-made only when the size changes
  EXPECT_EQ(Count(c, 0xFF0000FF), 60);

  auto fixed = std::make_shared<BitmapBits>();
  fixed->Make(16, 16);
  fixed->GetView().FillRect(RECT{0, 0, 16, 16}, 0xFFFF0000);
  DEConstODBitmap centred(RECT{10, 10, 30, 20}, fixed);
  Canvas d(RECT{0, 0, 40, 40});
  Clear(d);
  centred.Draw(d);
  EXPECT_EQ(d.GetView().At(12, 7), 0xFFFF0000u);  // drawn at (x + 2, y - 3)
  EXPECT_EQ(d.GetView().At(11, 7), 0u);
  EXPECT_EQ(d.GetView().At(27, 22), 0xFFFF0000u);
  EXPECT_EQ(d.GetView().At(28, 22), 0u);
}

TEST(DisplayElements, TextLayoutFromFlags) {
  struct Case { int32_t flags, horizontal, vertical; };
  const Case cases[] = {
      {0x25, 1, 1}, {0x26, 2, 1}, {0x24, 0, 1}, {0x10, 0, 3}, {0x28, 0, 2}, {0x20, 0, 0}, {0x00, 0, 4}, {0x2A, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DETextInRect::HorizontalAlignment(c.flags), c.horizontal) << c.flags;
    EXPECT_EQ(DETextInRect::VerticalMode(c.flags), c.vertical) << c.flags;
  }
}

TEST(DisplayElements, ShadowTextShowsBackgroundShadowAndText) {
  nbui::draw::TextFont font;
  font.height = 10;
  const COLORREF bg = 0x00808080;
  DEShadowTextInRect text("AB", POINT{0, 0}, POINT{40, 20}, 1, 0x000000FF, 0x00000000, 0x25, &bg, &font);
  Canvas c(RECT{0, 0, 40, 20});
  Clear(c);
  text.Draw(c);
  EXPECT_GT(Count(c, 0xFF808080), 0);
  EXPECT_GT(Count(c, 0xFF000000), 0);
  EXPECT_GT(Count(c, 0xFFFF0000), 0);
  // Centred: the text's boxes leave the left and right margins to the background.
  for (int y = 0; y < 20; ++y) EXPECT_EQ(c.GetView().At(0, y), 0xFF808080u);
}

TEST(DisplayElements, FillLayerCoversTheClipOpaque) {
  FillLayer layer;  // colour 0 is opaque black, not transparent
  Canvas c(RECT{5, 5, 15, 15});
  Clear(c);
  layer.Draw(c);
  EXPECT_EQ(Count(c, 0xFF000000), 100);
  Canvas empty(RECT{5, 5, 5, 15});
  Clear(empty);
  layer.Draw(empty);
  EXPECT_EQ(empty.Target().pixels, nullptr);
}

TEST(DisplayElements, TextInRectInPoints) {
  const auto el = MakeTextInRectPoints(1.4, 2.5, 10.6, -2.5, nullptr, 0, 0x25);
  EXPECT_EQ(el->x, 1);
  EXPECT_EQ(el->y, 3);  // half away from zero
  EXPECT_EQ(el->width, 10);
  EXPECT_EQ(el->height, -6);
  EXPECT_TRUE(el->text.empty());
}
