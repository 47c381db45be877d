#pragma once
// The classic caption's palette and column-moving buttons, drawn plainly in one colour: a
// two-by-two grid of squares, and three columns with a double-headed arrow in the middle one.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::frame {

class FrameButtonPic : public nbui::draw::BitmapBits {
 public:
  enum Kind { kPalette, kMoveColumns };
  FrameButtonPic(Kind kind, nbui::draw::GraphicsUnits::argb_color colour) : kind(kind), colour(colour) {}
  void Make(int32_t width, int32_t height) override;
  const Kind kind;
  const nbui::draw::GraphicsUnits::argb_color colour;
};

}  // namespace nbui::frame
