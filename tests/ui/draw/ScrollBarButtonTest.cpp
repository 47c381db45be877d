// The scroll-bar pictures: the look each UI style makes, the change reports of SetAppearance
// and SetDirection, and the sizes at which a picture stays transparent.
#include "ui/draw/ScrollBarButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ui/draw/UIStyle.h"

using nbui::draw::BitsView;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;

namespace {

using nbui::draw::BitmapBits;
using nbui::draw::MakeScrollBarButton;
using nbui::draw::MakeScrollBarButtonWithArrow;
using nbui::draw::SimpleScrollBarButton;
using nbui::draw::SimpleScrollBarButtonWithArrow;
using nbui::draw::TradScrollBarButton;
using nbui::draw::TradScrollBarButtonWithArrow;

// True when every pixel of the picture is 0.
bool Transparent(const BitmapBits& p) {
  const BitsView v = p.GetView();
  for (int32_t y = 0; y < p.GetHeight(); ++y)
    for (int32_t x = 0; x < p.GetWidth(); ++x)
      if (v.At(x, y) != 0) return false;
  return true;
}

struct ScrollBarButtonTest : ::testing::Test {
  void TearDown() override { ClearUIStyleSettings(); }
};

TEST_F(ScrollBarButtonTest, FactoriesChooseTheLookByStyle) {
  SetUIStyle(2);
  auto thumb = MakeScrollBarButton(165, 1.75, 0xC8FFC8, 0xB8B8B8, 0x414141, 0.875);
  auto* trad = dynamic_cast<TradScrollBarButton*>(thumb.get());
  ASSERT_NE(trad, nullptr);
  EXPECT_EQ(trad->gradientDirection, 2);
  EXPECT_EQ(std::vector<int>({trad->a1, trad->a2, trad->a3, trad->a4}), std::vector<int>({8, 57, 82, 148}));
  auto arrow = MakeScrollBarButtonWithArrow(165, 0xC8FFC8, 0xB8B8B8, 0x414141, 0x000000, 1.75, 0.875);
  ASSERT_NE(dynamic_cast<TradScrollBarButtonWithArrow*>(arrow.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TradScrollBarButtonWithArrow&>(*arrow).arrowDirection, 2);

  SetUIStyle(3);
  thumb = MakeScrollBarButton(190, 1.75, 0xC8FFC8, 0xB8B8B8, 0x414141, 0.875);
  auto* simple = dynamic_cast<SimpleScrollBarButton*>(thumb.get());
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->fill, 0xC8FFC8u);
  EXPECT_EQ(simple->alpha, 190);
  EXPECT_EQ(simple->orientation, 0);
  arrow = MakeScrollBarButtonWithArrow(190, 0xC8FFC8, 0, 0, 0, 1.75, 0.875);
  auto* simpleArrow = dynamic_cast<SimpleScrollBarButtonWithArrow*>(arrow.get());
  ASSERT_NE(simpleArrow, nullptr);
  EXPECT_EQ(simpleArrow->arrowDirection, 2);
  EXPECT_EQ(simpleArrow->hot, 0);
}

TEST_F(ScrollBarButtonTest, ChangesAreReportedOnce) {
  SimpleScrollBarButtonWithArrow arrow(0xC8FFC8, 190);
  EXPECT_TRUE(arrow.SetAppearance(255, true, 0, 0xC8FFC8, 0, 0));  // hot and alpha in one call
  EXPECT_EQ(arrow.hot, 1);
  EXPECT_EQ(arrow.alpha, 255);
  EXPECT_FALSE(arrow.SetAppearance(255, true, 0, 0xC8FFC8, 0, 0));
  EXPECT_TRUE(arrow.SetDirection(0, 1, 0));
  EXPECT_FALSE(arrow.SetDirection(3, 1, 1));  // only the arrow direction counts

  // The shaded thumb only compares alpha and fill; its gradient is its direction.
  TradScrollBarButton thumb(165, 1.75, 0xC8FFC8, 0xB8B8B8, 0x414141, 0.875, 2);
  EXPECT_FALSE(thumb.SetAppearance(165, true, 0x123456, 0xC8FFC8, 0, 0));
  EXPECT_TRUE(thumb.SetAppearance(135, false, 0, 0xC8FFC8, 0xB8B8B8, 0x414141));
  EXPECT_EQ(thumb.a4, 135 * 90 / 100);
  EXPECT_TRUE(thumb.SetDirection(3, 0, 1));
  EXPECT_FALSE(thumb.SetDirection(3, 2, 0));

  TradScrollBarButtonWithArrow button(165, 1.75, 0xC8FFC8, 0xB8B8B8, 0x414141, 0.875, 2, 2, 0);
  EXPECT_TRUE(button.SetAppearance(165, false, 0x414141, 0xC8FFC8, 0xB8B8B8, 0x414141));  // the arrow colour
  EXPECT_TRUE(button.SetDirection(2, 0, 1));  // the arrow direction
}

TEST_F(ScrollBarButtonTest, TransparentPictures) {
  struct Case {
    const char* name;
    std::shared_ptr<BitmapBits> picture;
    int32_t w, h;
    bool transparent;
  };
  auto orient = [](std::shared_ptr<SimpleScrollBarButton> p, uint8_t o) {
    p->orientation = o;
    return p;
  };
  const Case cases[] = {
      {"shaded, alpha 0", std::make_shared<TradScrollBarButton>(0, 1.75, 0xC8FFC8, 0xFFFFFF, 0, 0.875, 2), 16, 40,
       true},
      {"shaded, too small for its corners", std::make_shared<TradScrollBarButton>(165, 1.75, 0xC8FFC8, 0xFFFFFF, 0,
                                                                                  0.875, 2),
       4, 40, true},
      {"shaded, drawn", std::make_shared<TradScrollBarButton>(165, 1.75, 0xC8FFC8, 0xFFFFFF, 0, 0.875, 2), 16, 40,
       false},
      {"flat thumb across 0", orient(std::make_shared<SimpleScrollBarButton>(0xC8FFC8, 255), 1), 0, 40, true},
      {"flat thumb shorter than 0.04 across", orient(std::make_shared<SimpleScrollBarButton>(0xC8FFC8, 255), 1), 50,
       2, true},
      {"flat thumb drawn", orient(std::make_shared<SimpleScrollBarButton>(0xC8FFC8, 255), 1), 16, 40, false},
  };
  for (const auto& c : cases) {
    c.picture->Make(c.w, c.h);
    EXPECT_EQ(Transparent(*c.picture), c.transparent) << c.name;
  }
}

TEST_F(ScrollBarButtonTest, FlatArrowPointsItsWayAndOutOfRangeMeansRight) {
  // The tip's side of the picture holds colour; the base's side less of it.
  const auto weight = [](const BitmapBits& p, bool rightHalf) {
    uint64_t sum = 0;
    const BitsView v = p.GetView();
    for (int32_t y = 0; y < p.GetHeight(); ++y)
      for (int32_t x = rightHalf ? p.GetWidth() / 2 + 1 : 0; x < (rightHalf ? p.GetWidth() : p.GetWidth() / 2); ++x)
        sum += v.At(x, y) >> 24;
    return sum;
  };
  for (uint8_t direction : {1, 7}) {
    SimpleScrollBarButtonWithArrow arrow(0x000000, 255);
    arrow.arrowDirection = direction;
    arrow.Make(31, 31);
    EXPECT_GT(weight(arrow, true), 0u);
    EXPECT_GT(weight(arrow, false), weight(arrow, true)) << int(direction);  // the base is wider than the tip
  }
  // While hot the arrow is cut out of a filled square: the centre is empty, the square beside it full.
  SimpleScrollBarButtonWithArrow hot(0x000000, 255);
  hot.hot = 1;
  hot.Make(31, 31);
  EXPECT_EQ(hot.GetView().At(15, 15) >> 24, 0u);
  EXPECT_EQ(hot.GetView().At(6, 15) >> 24, 255u);
}

// The ramp cubes the distance from the edge: a tall picture's products pass 32 bits and
// must not wrap (each row's alpha is the exact ramp).
TEST_F(ScrollBarButtonTest, ATallTraditionalRampDoesNotWrap) {
  SetUIStyle(2);
  TradScrollBarButton thumb(255, 1.75, 0xC8FFC8, 0xB8B8B8, 0x414141, 0.875, 2);
  thumb.Make(20, 6000);
  ASSERT_EQ(thumb.GetHeight(), 6000);
  const double half = 3000;
  for (int32_t y : {0, 1000, 2000, 2999, 3000, 4500, 5999}) {
    SCOPED_TRACE(y);
    const bool second = y >= half;
    const double e = second ? y - half : y;
    const double start = second ? thumb.a3 : thumb.a1, end = second ? thumb.a4 : thumb.a2;
    const auto expected = static_cast<uint32_t>(std::trunc(start + (end - start) * e * e * e / (half * half * half)));
    EXPECT_NEAR(static_cast<double>(thumb.GetFillColor(5, y) >> 24), expected, 1.0);
  }
}

}  // namespace
