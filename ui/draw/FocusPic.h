#pragma once
// The keyboard-focus look of drawn controls: a faint glow along the middle (classic look
// only) and, when dotted is set, a dotted focus rectangle.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw {

class FocusPic : public BitmapBits {
 public:
  explicit FocusPic(GraphicsUnits::rgb_color colour, int32_t dotted = 1) : colour(colour), dotted(dotted) {}
  void Make(int32_t width, int32_t height) override;

  GraphicsUnits::rgb_color colour;
  int32_t dotted;
};

}  // namespace nbui::draw
