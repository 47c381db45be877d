#pragma once
// The chain-link picture: a framed square (modes 1 and 2) and a three-piece chain along the
// up-right diagonal, drawn with a body-coloured rim (modes 0 and 1) or thin (mode 3).
// Mode 0 is the bare rimmed chain (cursors), mode 2 the square alone.
#include <cstdint>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/Edge.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/PictureBlocks.h"

namespace nbui::frame {

class LinkPic : public nbui::draw::BitmapBits {
 public:
  LinkPic(int32_t mode, nbui::draw::GraphicsUnits::rgb_color line, nbui::draw::GraphicsUnits::rgb_color body, nbui::draw::GraphicsUnits::rgb_color frame)
      : mode(mode), lineColour(line), bodyColour(body), frameColour(frame) {}
  void Make(int32_t width, int32_t height) override;

  int32_t mode;
  nbui::draw::GraphicsUnits::rgb_color lineColour;
  nbui::draw::GraphicsUnits::rgb_color bodyColour;
  nbui::draw::GraphicsUnits::rgb_color frameColour;
};

}  // namespace nbui::frame
