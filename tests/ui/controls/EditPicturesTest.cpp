// The drawn edit controls' picture vocabulary: shape codes by UI style and place, pictures
// with their shades and fill, and arrow factors fixed once.
#include "ui/controls/EditPictures.h"

#include <gtest/gtest.h>

#include "ui/draw/DefaultButton.h"
#include "ui/draw/UIStyle.h"

using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;

namespace EditPictures = nbui::controls::EditPictures;

namespace {

using EditPictures::Place;

// Checks the shape codes, the arrow factors and the values carried by the pictures of the edit
// controls. The UI style is shared state, so both tests clear it when done. Shape codes follow the
// style in force at the call, while the arrow factors keep their first values.
TEST(EditPictures, ShapeCodesByStyleAndPlace) {
  struct Case {
    Place place;
    int8_t classic, newer;
  } cases[] = {{Place::SpinValue, 0, 2},  {Place::SpinUp, 0, 4},      {Place::SpinDown, 0, 5},
               {Place::RadioOnly, 0, 1},  {Place::RadioFirst, 0, 2},  {Place::RadioMiddle, 0, 6},
               {Place::RadioLast, 0, 3}};
  // Styles 1 and 2 share the classic code 0; only style 3 tells the places apart.
  for (int style : {1, 2, 3}) {
    SetUIStyle(style);
    for (const auto& c : cases) EXPECT_EQ(EditPictures::ShapeCode(c.place), style < 3 ? c.classic : c.newer) << style;
  }
  ClearUIStyleSettings();
}

TEST(EditPictures, FactorsAreFixedOnceAndPicturesCarryTheirValues) {
  EditPictures::FixArrowFactors();
  const double spin = EditPictures::SpinArrowFactor(), drop = EditPictures::DropArrowFactor();
  // An earlier test in the same process may have set the factors already, so either pair is
  // accepted, but not a mixture of the two.
  EXPECT_TRUE((spin == 0.32 && drop == 0.25) || (spin == 0.4 && drop == 0.3));
  // A later style change leaves them as they were fixed.
  SetUIStyle(spin == 0.32 ? 3 : 1);
  EXPECT_EQ(EditPictures::SpinArrowFactor(), spin);
  EXPECT_EQ(EditPictures::DropArrowFactor(), drop);
  ClearUIStyleSettings();

  auto rest = std::dynamic_pointer_cast<nbui::draw::DefaultButton>(EditPictures::RestingFace(0x123456, 2));
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->alpha, EditPictures::kRestShade);
  EXPECT_FALSE(rest->outline);
  // A face of shade 165 has an outline, which the resting face lacks.
  auto hover = std::dynamic_pointer_cast<nbui::draw::DefaultButton>(EditPictures::FaceOfShade(165, 0x123456, 2));
  EXPECT_TRUE(hover->outline);
  auto arrow = std::dynamic_pointer_cast<nbui::draw::DefaultDropButton>(
      EditPictures::RestingArrowFace(2, 0x123456, 0x000000, 0.32, 5));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->arrowDirection, 2);
  EXPECT_EQ(arrow->arrowSize, 0.32);
  EXPECT_EQ(arrow->style, 5);
  // The empty picture is a real object, not a null pointer.
  EXPECT_NE(std::dynamic_pointer_cast<nbui::draw::NullButton>(EditPictures::EmptyPicture()), nullptr);
}

}  // namespace
