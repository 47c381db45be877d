#pragma once
// The push-button face of the classic look: a cubic ramp of the colour, a solid frame
// and a sheen along the middle.
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw {

class SolidButton : public BitmapBits {
 public:
  SolidButton(uint8_t alpha, GraphicsUnits::rgb_color colour) : colour(colour), alpha(alpha) {}
  void Make(int32_t width, int32_t height) override;

  GraphicsUnits::rgb_color colour;
  uint8_t alpha;
};

// Distance from p to the segment a-b.
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by);

}  // namespace nbui::draw
