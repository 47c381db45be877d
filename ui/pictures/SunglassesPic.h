#pragma once
// The mark of a hidden grid cell: a pair of sunglasses in one opaque colour, with a glare
// strip cut out of each lens. It scales with the smaller of the width and 2.5 times the
// height and sits centred.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class SunglassesPic : public nbui::draw::BitmapBits {
 public:
  explicit SunglassesPic(nbui::draw::GraphicsUnits::rgb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::rgb_color colour;
};

}  // namespace nbui::pictures
