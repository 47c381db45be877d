// The two small picture makers: the arrow of a colour given as an integer, and a picture
// element placed by position alone.
#include <gtest/gtest.h>

#include "ui/controls/QuestionMarkPic.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/pictures/TriArrowPic.h"

using plat::POINT;
using plat::RECT;

using nbui::controls::MakeDEODBitmapAt;

namespace {

TEST(LoginPictures, ArrowFromAnIntegerColourAndElementAtAPosition) {
  auto arrow = nbui::pictures::MakeTriArrowPic(-1, true, 3, 0.25, 0.33);
  EXPECT_EQ(arrow->colour, 0xFFFFFFFFu);  // -1: opaque white
  EXPECT_EQ(arrow->direction, 3);
  EXPECT_EQ(arrow->halfFlags, 3);
  EXPECT_TRUE(arrow->stretch);
  arrow->Make(20, 20);
  ASSERT_EQ(arrow->GetWidth(), 20);
  int painted = 0;
  for (int i = 0; i < 20 * 20; ++i) painted += arrow->pixels[i] != 0;
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, 20 * 20);  // a triangle, not a filled box

  auto element = MakeDEODBitmapAt(POINT{150, 5}, arrow);
  EXPECT_EQ(element->picture, arrow);
  RECT r = element->Rect();
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 150);  // no size: its holder sizes it
  EXPECT_EQ(r.bottom, 5);
}

}  // namespace
