#pragma once
// The halted mark: a letter H on an octagon (shape 0) or a circle (shape 1) in the face
// colour; any other shape draws the H alone. Drawn in the centred square of the smaller side.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"

namespace nbui::pictures {

class HaltedSymbolsPic : public nbui::draw::BitmapBits {
 public:
  HaltedSymbolsPic(nbui::draw::GraphicsUnits::rgb_color line, nbui::draw::GraphicsUnits::rgb_color face, int32_t shape)
      : line(line), face(face), shape(shape) {}
  void Make(int32_t width, int32_t height) override;

  nbui::draw::GraphicsUnits::rgb_color line;
  nbui::draw::GraphicsUnits::rgb_color face;
  int32_t shape;
};

}  // namespace nbui::pictures
