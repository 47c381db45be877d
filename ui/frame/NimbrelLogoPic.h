#pragma once
// The product logo of the main frame's caption: a mark (a diamond in the first colour,
// outlined in the fourth) and the product name in the text colour, drawn to the size asked.
#include <cstdint>
#include <string>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace OffDrawGraphics {

class NimbrelLogoPic : public BitmapBits {
 public:
  NimbrelLogoPic(uint8_t mode, GraphicsUnits::argb_color colour1, GraphicsUnits::argb_color colour2,
                 GraphicsUnits::argb_color textColour, GraphicsUnits::argb_color colour4)
      : mode(mode), colour1(colour1), colour2(colour2), textColour(textColour), colour4(colour4) {}
  void Make(int32_t width, int32_t height) override;

  static constexpr const char* kName = "Nimbrel";
  const uint8_t mode;
  const GraphicsUnits::argb_color colour1, colour2, textColour, colour4;
};

}  // namespace OffDrawGraphics
