#pragma once
// A push pin with a slot cut out of its head: pointing down when pinned, left otherwise.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::frame {

class PinPic : public nbui::draw::BitmapBits {
 public:
  PinPic(nbui::draw::GraphicsUnits::argb_color colour, bool pinned) : colour(colour), pinned(pinned) {}
  void Make(int32_t width, int32_t height) override;
  const nbui::draw::GraphicsUnits::argb_color colour;
  const bool pinned;
};

}  // namespace nbui::frame
