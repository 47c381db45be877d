#pragma once
// A hover or selection tint: a soft vignette under the classic look, a faint rounded
// rectangle under the flat look.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::draw {

class HighlightRect : public BitmapBits {
 public:
  explicit HighlightRect(GraphicsUnits::rgb_color colour) : colour(colour) {}
  void Make(int32_t width, int32_t height) override;

  GraphicsUnits::rgb_color colour;
};

}  // namespace nbui::draw
