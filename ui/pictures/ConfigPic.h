#pragma once
// The settings cog wheel: a ring with seven teeth.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class ConfigPic : public nbui::draw::BitmapBits {
 public:
  explicit ConfigPic(nbui::draw::GraphicsUnits::argb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::argb_color colour;
};

}  // namespace nbui::pictures
